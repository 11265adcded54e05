#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "core/archivetask.h"
#include "core/core_global.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Unpacks a course archive into a folder, reads its "data.json" and turns
// every media reference into an absolute path inside that folder. Runs on
// its own thread; the owner reads the outcome after the thread has ended.
//
// Entries that are absolute, hold a ".." component or are symbolic links
// are never written: nothing lands outside the destination.
//
// Hostile archives are bounded by limits read from the settings when the
// reader is made (defaults in brackets): the bytes written over all entries
// ("archive_max_total_size", 4 GiB), the number of entries
// ("archive_max_entries", 100000), the size of "data.json"
// ("archive_max_document_size", 256 MB) and, for an entry of more than
// 1 MB, the ratio of its unpacked to its compressed size
// ("archive_max_ratio", 200). Sizes are counted as the bytes are written,
// never taken from the archive. An archive over a limit fails the read and
// leaves nothing behind.
class TESYRA_CORE_EXPORT PackageReader : public ArchiveTask
{
    Q_OBJECT
public:
    struct Limits
    {
        qint64 maxTotalSize;
        qint64 maxEntries;
        qint64 maxDocumentSize;
        qint64 maxRatio;
    };
    static const QString cst_setting_max_total_size;
    static const QString cst_setting_max_entries;
    static const QString cst_setting_max_document_size;
    static const QString cst_setting_max_ratio;
    static const Limits cst_default_limits;
    // Entries up to this size are never refused for their ratio.
    static const qint64 cst_ratio_threshold;
    // The limits of the settings; a missing or non-positive value gives the
    // default.
    static Limits limitsFromSettings();

    // Reads the archive at archivePath as a course without unpacking it:
    // its directory, every entry (sizes and checksums), under the limits of
    // the settings, and its "data.json" as a package. False, with the
    // reason and its kind, when it is no whole course.
    static bool checkArchive(const QString& archivePath, QString* error = nullptr, Failure* failure = nullptr);

    PackageReader(const QString& archivePath, const QString& destination, QThread* parent = nullptr);
    ~PackageReader() override;

    void run() override;

    datamodel::Package getPackage() const;
    // Hands the package read over to into without copying a page (into's
    // content takes its place here). into must belong to the thread the
    // reader was made in, where run() leaves the pages.
    void takePackage(datamodel::Package& into);
    const Limits& limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    // Whether a text beyond the display bounds is replaced by the notice
    // (true, the default) or kept as it is, for an editor that saves it.
    bool boundTexts() const { return m_boundTexts; }
    void setBoundTexts(bool bound) { m_boundTexts = bound; }

private:
    // Unpacks every safe entry; false on a failure that ends the read.
    bool extract(const QString& target, QStringList& files, QStringList& folders);
    // Makes relative (a folder below target, "" for target itself) and its
    // parents, refusing links and files in their place.
    bool makeFolder(const QString& target, const QString& relative, QStringList& folders);
    void readDocument(const QString& target, datamodel::Package& package);
    QString getAbsolutePath(const QString& folder, const QString& value) const;

    QString m_archivePath;
    QString m_destination;
    datamodel::Package m_package;

    // Folders below the target already checked or made during this run.
    QSet<QString> m_knownFolders;
    Limits m_limits;
    bool m_boundTexts = true;
};

} // namespace tesyra::core
