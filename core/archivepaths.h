#pragma once

#include <QDateTime>
#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// Where course archives and kid result files live:
// "<backup>/<login>/<package>.zip" for the archive of a course and
// "<backup>/student_<databaseId>/<package>.json" for the results of a kid.
// A path is "" (with a logged reason) when the login or the package name is
// not one plain path component. A result file's name that would not fit a
// file name is shortened (common::SaveFile::fitName).
class TESYRA_CORE_EXPORT ArchivePaths
{
public:
    // The folder course archives are downloaded and unpacked into.
    static QString packagePath();
    static QString courseArchive(const QString& login, const QString& name);
    static QString kidFolder(int kidDatabaseId);
    static QString kidResult(int kidDatabaseId, const QString& name);
    // A fresh package name (a UUID without braces).
    static QString newPackageName();
    // name without its trailing ".zip" (and ".json" with results) suffixes:
    // "abc.zip.zip" gives "abc", "a.zipb" stays as it is.
    static QString packageName(const QString& name, bool result);
    // A free name beside the course archive at archive for a download
    // being checked, and for the archive it replaces while the model is
    // written: both of the program's own temporary form
    // (common::SaveFile::isTemporaryName), so removeSaveLeftovers takes
    // what a run that ended early left.
    static QString incomingArchive(const QString& archive);
    static QString keptArchive(const QString& archive);
    // Removes what saves killed before their end left: the program's own
    // temporary files (common::SaveFile) in the home folder, the backup
    // folder and each folder in it, last written before resultsBefore in a
    // kid's folder and before archivesBefore elsewhere (an invalid time:
    // none of them). Nothing else is touched, whatever its name. The number
    // of files removed.
    static int removeSaveLeftovers(const QDateTime& archivesBefore, const QDateTime& resultsBefore);
};

} // namespace tesyra::core
