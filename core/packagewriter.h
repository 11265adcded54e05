#pragma once

#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include "core/archivetask.h"
#include "core/core_global.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Packs a package into a course archive: gives its media plain file names
// in the archive's media folders, writes "data.json" into a staging folder
// of its own and compresses the folder with the media. Runs on its own
// thread; the owner reads the outcome after written() or finished().
class TESYRA_CORE_EXPORT PackageWriter : public ArchiveTask
{
    Q_OBJECT
public:
    PackageWriter(const QString& archivePath, const datamodel::Package& package, QThread* parent = nullptr);
    ~PackageWriter() override;

    void run() override;

signals:
    // End of a run that was not stopped, whether the archive was written or not.
    void written();

private:
    // The name under which the media file value is stored in the archive
    // folder, or value itself when it names no local file (web addresses
    // stay); "" for a local file that may not be packed.
    QString copyFile(const QString& folder, const QString& value);
    // Only the files of the package's own folders, and of the other course
    // folders of the private temporary folder (media pasted from another
    // course), go into an archive: media an author picks are copied into
    // the course's folders first.
    // info is the file's QFileInfo.
    bool isPackable(const QString& file, const QFileInfo& info);
    // Packs source into folder under name, or under a numbered variant of
    // name when another file already took it; the same file is stored once.
    // The stored name, or "" after a failure.
    QString store(const QString& folder, const QFileInfo& source, const QString& name);
    void gather(datamodel::Package& package);
    bool compress(const QString& staging);
    bool failed() const { return !m_failure.isEmpty(); }
    void forget();

    QString m_archivePath;
    datamodel::Package m_package;

    // State of one run: the entry names taken (lower case), the name of
    // each file per folder, the media to pack (file, entry name) and the
    // first failure.
    QSet<QString> m_stored;
    QHash<QString, QString> m_origins;
    QVector<QPair<QString, QString>> m_entries;
    QString m_failure;
    QString m_courseFolder;
    // Whether the plain files of a folder may be packed, by the folder's
    // path: its real path is looked up once, not for every file in it.
    QHash<QString, bool> m_packableFolders;
};

} // namespace tesyra::core
