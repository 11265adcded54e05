#pragma once

#include <QDateTime>
#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// Where course archives and kid result files live:
// "<backup>/<login>/<package>.zip" for the archive of a course and
// "<backup>/student_<databaseId>/<package>.json" for the results of a kid.
// A path is "" (with a logged reason) when the login or the package name is
// not one plain path component.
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
    // being checked ("<archive>.<6 letters or digits>.zip"), and for the
    // archive it replaces while the model is written
    // ("<archive>.<6 letters or digits>", a save leftover's form).
    static QString incomingArchive(const QString& archive);
    static QString keptArchive(const QString& archive);
    // Removes what a save killed between its last write and its rename
    // left beside the files of these folders: "<package>.zip.XXXXXX" in a
    // login's folder last written before archivesBefore, and
    // "<package>.json.XXXXXX" in a kid's last written before resultsBefore
    // (an invalid time: none of them). Nothing else is touched. The number
    // of files removed.
    static int removeSaveLeftovers(const QDateTime& archivesBefore, const QDateTime& resultsBefore);
};

} // namespace tesyra::core
