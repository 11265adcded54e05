/*
 * Unpacks a course archive into a folder and builds a Package from its 'data.json', or checks an
 * archive without writing anything. run() drives a read: extract() writes the entries while an
 * UnpackBudget counts their bytes, readDocument() parses the document and turns media names into
 * absolute paths, and the result is swapped into m_package under m_mutex, where getPackage() and
 * takePackage() find it. extract() lists the files and folders it makes, so that a failed or
 * stopped extraction can be undone. checkArchive() applies the same entry rules and limits in
 * memory.
 */
#include "core/packagereader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

#include "common/logmanager.h"
#include "common/safename.h"
#include "common/translator.h"
#include "core/settingskeys.h"
#include "core/ziparchive.h"
#include "datamodel/richtextbounds.h"

namespace tesyra::core {

const QString PackageReader::cst_setting_max_total_size = settings::cst_archive_max_total_size;
const QString PackageReader::cst_setting_max_entries = settings::cst_archive_max_entries;
const QString PackageReader::cst_setting_max_document_size = settings::cst_archive_max_document_size;
const QString PackageReader::cst_setting_max_ratio = settings::cst_archive_max_ratio;
const PackageReader::Limits PackageReader::cst_default_limits { settings::cst_archive_max_total_size_default,
                                                                settings::cst_archive_max_entries_default,
                                                                settings::cst_archive_max_document_size_default,
                                                                settings::cst_archive_max_ratio_default };
// Small repetitive entries compress very well, so the ratio is not tested until an entry has
// unpacked to more than this.
const qint64 PackageReader::cst_ratio_threshold = 1024 * 1024;

namespace {

// The text after the last "/" or "\".
QString lastComponent(const QString& path)
{
    // A missing separator gives -1, so the larger index is the last separator of either kind:
    // "a/b\c" gives "c". A path that ends in one gives "".
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Judged by the text alone, so a Windows path counts as absolute on Unix too.
bool isAbsolute(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true;
    // A drive letter: "C:/...", "C:\..." or drive-relative "C:...".
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
}

// getAbsolutePath() leaves such a value as it stands, except for a local file address, which gets
// here through its "://".
bool isWebReference(const QString& value)
{
    return value.startsWith(QLatin1String("data:image")) || value.startsWith(QLatin1String("www."))
           || value.startsWith(QLatin1String("http")) || value.startsWith(QLatin1String("ftp"))
           || value.contains(QLatin1String("://")) || value.endsWith(QLatin1String(".com"));
}

// An entry that must not be written: absolute, with a ".." component
// (either separator), or a symbolic link.
bool isUnsafeEntry(const QString& name, const ZipReader::Entry& info)
{
    if (isAbsolute(name))
        return true;
    int start = 0;
    // Runs one step past the end to close the last component too: in "a/.." it starts at 2 and
    // ends at i == 4, two dots, so the entry is refused. A name such as "..." has three characters
    // and passes.
    for (int i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name.at(i) == QLatin1Char('/') || name.at(i) == QLatin1Char('\\')) {
            if (i - start == 2 && name.at(start) == QLatin1Char('.') && name.at(start + 1) == QLatin1Char('.'))
                return true;
            start = i + 1;
        }
    }
    if (info.isSymbolicLink())
        return true;
    // Made on Unix with a file type other than a regular file or a folder.
    const quint32 type = (info.externalAttributes >> 16) & 0170000u;
    // The upper 16 bits of the attributes hold the Unix mode when the high byte of versionMadeBy
    // is 3. Mode 0100644 leaves 0100000, a regular file, and passes; a named pipe leaves 0010000
    // and is refused. Type 0 means that the archive does not say, and passes.
    return (info.versionMadeBy >> 8) == 3 && type != 0 && type != 0100000u && type != 0040000u;
}

// Zero, a negative number or text that is no number gives the fallback, so a setting cannot switch
// a limit off.
qint64 positiveSetting(const QSettings& settings, const QString& key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = settings.value(key, fallback).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// What the entries of one archive may unpack to, counted as the bytes
// come, never taken from the archive: the limits' reason, and its kind,
// once one is passed.
class UnpackBudget
{
public:
    UnpackBudget(const PackageReader::Limits& limits, const QString& archivePath, qint64 archiveSize)
        : m_limits(limits)
        , m_archivePath(archivePath)
        , m_archiveSize(std::max<qint64>(1, archiveSize))
    {
    }

    // False once the archive holds too many entries.
    bool addEntry()
    {
        // Counted before the test: with a limit of 3 the fourth call fails. Both callers call this
        // before they skip an entry, so skipped ones count too.
        if (++m_entries <= m_limits.maxEntries)
            return true;
        m_limit = Translator::tr("Cannot extract %1 : the archive holds more than %2 entries")
                      .arg(m_archivePath)
                      .arg(m_limits.maxEntries);
        m_failure = ArchiveTask::Failure::Oversized;
        return false;
    }

    // Must come before the first count() of an entry: it restarts the entry's own count and leaves
    // the archive's total. An entry that declares 1 GB compressed in an archive of 10 kB is taken
    // as 10 kB, so a false size does not loosen the ratio; a size that turns negative in the
    // conversion becomes 1.
    void beginEntry(const QString& name, quint64 compressedSize, bool document)
    {
        m_name = name;
        // The declared compressed size is bounded by the archive's.
        m_compressed = std::max<qint64>(1, std::min<qint64>(qint64(compressedSize), m_archiveSize));
        m_document = document;
        m_written = 0;
    }

    // False once the bytes of the entry so far pass a limit.
    bool count(qint64 bytes)
    {
        m_written += bytes;
        m_total += bytes;
        QString limit;
        if (m_total > m_limits.maxTotalSize) {
            limit = Translator::tr("the archive unpacks to more than %1 bytes").arg(m_limits.maxTotalSize);
            m_failure = ArchiveTask::Failure::Oversized;
        } else if (m_document && m_written > m_limits.maxDocumentSize) {
            limit = Translator::tr("'data.json' is larger than %1 bytes").arg(m_limits.maxDocumentSize);
            m_failure = ArchiveTask::Failure::TooLarge;
        } else if (m_written > PackageReader::cst_ratio_threshold
                   && double(m_written) / double(m_compressed) > double(m_limits.maxRatio)) {
            // Were maxRatio 200, an entry of 10,000 compressed bytes would fail past 2,000,000
            // bytes. One of 1,000 would reach 200 times at 200,000 bytes, but fails only past the
            // threshold of 1 MiB.
            limit = Translator::tr("entry %1 expands more than %2 times").arg(m_name).arg(m_limits.maxRatio);
            m_failure = ArchiveTask::Failure::Oversized;
        }
        if (limit.isEmpty())
            return true;
        // Kept after the read ends, so that callers can tell a passed limit from a damaged entry;
        // they look at limit() before they judge the read's own result.
        m_limit = Translator::tr("Cannot extract %1 : %2").arg(m_archivePath, limit);
        return false;
    }

    // The error of the limit passed, empty while none is.
    const QString& limit() const { return m_limit; }
    ArchiveTask::Failure failure() const { return m_failure; }

private:
    PackageReader::Limits m_limits;
    QString m_archivePath;
    qint64 m_archiveSize;
    qint64 m_entries = 0;
    // Over all entries so far; the next entry does not reset it.
    qint64 m_total = 0;
    qint64 m_written = 0;
    // At least 1, as count() divides by it.
    qint64 m_compressed = 1;
    bool m_document = false;
    QString m_name;
    QString m_limit;
    ArchiveTask::Failure m_failure = ArchiveTask::Failure::None;
};

// Why the package document bytes are no package: the error of the reader
// and its kind. reason is what Package::fromJson said.
QString documentError(const QString& archivePath, const QByteArray& bytes, const QString& reason,
                      ArchiveTask::Failure* failure)
{
    // A document beyond the package limits says which; a broken one
    // keeps the usual message.
    if (reason.startsWith(QLatin1String("offset "))) {
        // The bytes are parsed once more because reason is only text, and the kind of the error is
        // needed to tell nesting that is too deep from damage. failure is written without a test,
        // so it must not be null.
        QJsonParseError parseError;
        QJsonDocument::fromJson(bytes, &parseError);
        *failure = parseError.error == QJsonParseError::DeepNesting ? ArchiveTask::Failure::TooDeep
                                                                    : ArchiveTask::Failure::Damaged;
        return Translator::tr("Cannot read 'data.json' in archive %1 : invalid format ").arg(archivePath);
    }
    *failure = ArchiveTask::Failure::TooLarge;
    return Translator::tr("Cannot read 'data.json' in archive %1 : %2").arg(archivePath, reason);
}

// Removes every file and then every folder a failed read made (deepest
// first, only when empty), whatever fails on the way.
void removeCreated(QStringList files, const QStringList& folders)
{
    // An archive may hold the same name twice, and its file is then listed twice.
    files.removeDuplicates();
    for (const QString& file : files)
        QFile::remove(file);
    // makeFolder() lists a parent before its children, so going backwards empties a folder before
    // it is removed. One that still holds something else stays, as rmdir() refuses it.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        QDir().rmdir(*it);
}

// A file an entry unpacks into, readable and writable by its owner only.
// On Unix it is written with the system's calls: a file of a small entry
// then costs its open, its mode, one write and its close.
class OutputFile
{
public:
    explicit OutputFile(const QString& path)
        : m_path(path)
    {
    }
    // Two copies would close the same file.
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
#ifdef Q_OS_UNIX
    // Covers the early returns. The result of close() is lost here, so a writer that must know
    // whether its data arrived calls close() itself.
    ~OutputFile()
    {
        close();
    }

    // A new file; false when anything is in its place.
    bool create()
    {
        // O_EXCL also fails on a symbolic link, even one that leads nowhere, so nothing is written
        // through a link.
        return open(O_CREAT | O_EXCL);
    }
    bool replace()
    {
        // This open follows a symbolic link; extract() removes a link before it gets here.
        return open(O_CREAT | O_TRUNC);
    }
    bool limitToOwner()
    {
        // The mode given to open() counts only for a file it creates; a replaced file would keep
        // its old, perhaps wider, mode.
        return ::fchmod(m_fd, S_IRUSR | S_IWUSR) == 0;
    }
    bool isOpen() const
    {
        return m_fd >= 0;
    }

    bool write(const char* data, qint64 count)
    {
        while (count > 0) {
            // The system may take less than asked: if it takes 5,000 of 8,192 bytes, the next
            // round offers the other 3,192. A result of 0 ends the loop as a failure, since it
            // would otherwise go on for ever.
            const ssize_t done = ::write(m_fd, data, size_t(count));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            data += done;
            count -= done;
        }
        return true;
    }

    // False when the system reports a failure of the file's last writes.
    bool close()
    {
        if (m_fd < 0)
            return true;
        const int result = ::close(m_fd);
        // Cleared whatever close() said: on Linux the descriptor is gone even after EINTR, and
        // closing its number again could hit a file another thread has just opened.
        m_fd = -1;
        return result == 0 || errno == EINTR;
    }

private:
    bool open(int flags)
    {
        const QByteArray name = QFile::encodeName(m_path);
        do {
            // O_CLOEXEC keeps the descriptor out of programs started while the file is open.
            m_fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | flags, S_IRUSR | S_IWUSR);
        } while (m_fd < 0 && errno == EINTR);
        return m_fd >= 0;
    }

    QString m_path;
    int m_fd = -1;
#else
    bool create()
    {
        return m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    bool replace()
    {
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }
    bool limitToOwner()
    {
        return m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool isOpen() const
    {
        return m_file.isOpen();
    }
    bool write(const char* data, qint64 count)
    {
        return m_file.write(data, count) == count;
    }
    bool close()
    {
        if (!m_file.isOpen())
            return true;
        m_file.close();
        return m_file.error() == QFileDevice::NoError;
    }

private:
    QString m_path;
    // Built from m_path, which must therefore stay declared before it.
    QFile m_file { m_path };
#endif
};

// Moves the objects that package holds (its pages, their blocks and
// strokes, its definitions) to thread: the objects made on the reader's
// thread then belong to the thread that takes the package, which can hold
// them without a copy.
void handToThread(datamodel::Package& package, QThread* thread)
{
    // A QObject can be moved only from the thread it belongs to, so this runs on the reader's
    // thread, before another thread can reach the package.
    if (thread == QThread::currentThread())
        return;
    for (datamodel::Page& page : package.pageList().ref()) {
        page.moveToThread(thread);
        page.blockList().moveToThread(thread);
        for (datamodel::Block* block : page.blockList().ref())
            block->moveToThread(thread);
        page.lineList().moveToThread(thread);
        for (datamodel::Line& line : page.lineList().ref())
            line.moveToThread(thread);
    }
    for (datamodel::Definition& definition : package.definitionList().ref())
        definition.moveToThread(thread);
}

} // namespace

PackageReader::Limits PackageReader::limitsFromSettings()
{
    const QSettings settings;
    // The values fill Limits by position, so their order must follow its fields.
    return { positiveSetting(settings, cst_setting_max_total_size, cst_default_limits.maxTotalSize),
             positiveSetting(settings, cst_setting_max_entries, cst_default_limits.maxEntries),
             positiveSetting(settings, cst_setting_max_document_size, cst_default_limits.maxDocumentSize),
             positiveSetting(settings, cst_setting_max_ratio, cst_default_limits.maxRatio) };
}

// Both error and failure may be null. Nothing is written to disk: the document is gathered in
// memory and the package parsed from it is dropped.
bool PackageReader::checkArchive(const QString& archivePath, QString* error, Failure* failure)
{
    const auto fail = [&](const QString& text, Failure kind) {
        if (error)
            *error = text;
        if (failure)
            *failure = kind;
        return false;
    };
    ZipReader zip(archivePath);
    const ZipReader::Status status = zip.open();
    if (status == ZipReader::Status::Empty)
        return fail(Translator::tr("Archive %1 is empty").arg(archivePath), Failure::Damaged);
    if (status != ZipReader::Status::Ok)
        return fail(Translator::tr("Cannot open archive file %1").arg(archivePath), Failure::Damaged);

    // Entries land where the reader would put them, below a folder of
    // this name; those it skips are skipped here too.
    const QString prefix = QStringLiteral("/course/");
    UnpackBudget budget(limitsFromSettings(), archivePath, zip.archiveSize());
    QByteArray document;
    bool found = false;
    ZipReader::Entry info;
    while (zip.next(info)) {
        if (!budget.addEntry())
            return fail(budget.limit(), budget.failure());
        const QString& name = info.name;
        if (isUnsafeEntry(name, info) || name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue;
        const QString path = QDir::cleanPath(prefix + name);
        if (!path.startsWith(prefix))
            continue;
        // The cleaned path is compared, so "./data.json" is the document too, as it is when
        // unpacked.
        const bool isDocument = path.mid(prefix.size()) == cst_data;
        if (isDocument) {
            found = true;
            // A second entry of the same name replaces the first, just as the later file replaces
            // the earlier one on disk.
            document.clear();
        }
        budget.beginEntry(name, info.compressedSize, isDocument);
        // Other entries are read as well, though their bytes are only counted: the limits work on
        // real sizes, and damage to an entry shows only when it is read.
        const bool read = zip.read(info, [&](const char* data, qint64 count) {
            if (isDocument)
                document.append(data, int(count));
            return budget.count(count);
        });
        if (!budget.limit().isEmpty())
            return fail(budget.limit(), budget.failure());
        if (!read)
            return fail(Translator::tr("Cannot extract %1 : %2")
                            .arg(archivePath, Translator::tr("entry %1 is damaged").arg(name)),
                        Failure::Damaged);
    }
    if (zip.damaged())
        return fail(Translator::tr("Cannot read archive file %1").arg(archivePath), Failure::Damaged);
    if (!found)
        return fail(Translator::tr("Cannot find 'data.json' in archive %1").arg(archivePath), Failure::Damaged);
    datamodel::Package package;
    QString reason;
    if (!package.fromJson(document, &reason)) {
        Failure kind = Failure::Damaged;
        const QString text = documentError(archivePath, document, reason, &kind);
        return fail(text, kind);
    }
    return true;
}

// The limits are read once, here; a setting changed later applies to the next reader.
PackageReader::PackageReader(const QString& archivePath, const QString& destination, QThread* parent)
    : ArchiveTask(parent)
    , m_archivePath(archivePath)
    , m_destination(destination)
    , m_limits(limitsFromSettings())
{
}

PackageReader::~PackageReader() = default;

datamodel::Package PackageReader::getPackage() const
{
    QMutexLocker lock(&m_mutex);
    return datamodel::Package(m_package);
}

void PackageReader::takePackage(datamodel::Package& into)
{
    QMutexLocker lock(&m_mutex);
    // No copy is made. What into held before lands in m_package and stays there until the next
    // run() empties it.
    into.swap(m_package);
}

void PackageReader::run()
{
    QElapsedTimer timer;
    timer.start();
    beginRun();
    {
        QMutexLocker lock(&m_mutex);
        // Emptied first, so that a failed run does not leave the package of an earlier one to be
        // taken.
        m_package.clean();
    }
    // Folders may have gone since the last run, by its own clean-up for one, so what it knew no
    // longer counts.
    m_knownFolders.clear();

    datamodel::Package package;
    package.clean();

    // extract() compares cleaned paths with this one by their text, so it must be absolute and
    // clean itself.
    const QString target = QDir::cleanPath(QFileInfo(m_destination).absoluteFilePath());
    QStringList files;
    QStringList folders;
    const bool extracted = extract(target, files, folders);
    if (!extracted || isStopped()) {
        // A stopped read has no usable result.
        if (extracted)
            setResult(false);
        removeCreated(files, folders);
    } else {
        const QDir resources(target + QLatin1Char('/') + cst_resources);
        if (resources.exists()) {
            // Read from the disk and not from the archive, so files that were in the folder before
            // are listed too.
            const QFileInfoList entries =
                resources.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries)
                package.resourcesList().append(QDir::toNativeSeparators(entry.absoluteFilePath()));
        }
        // Makes those folders the archive did not bring; the ones it did are already known and
        // cost nothing.
        for (const QString& folder : { cst_definitions, cst_images, cst_videos, cst_preview })
            makeFolder(target, folder, folders);
        readDocument(target, package);
        // thread() is the thread this object belongs to, not the one that executes run(). The move
        // must come before the swap, after which another thread may take the package.
        handToThread(package, thread());
        // Locked only for the swap, so getPackage() does not wait while the archive is unpacked
        // and parsed.
        QMutexLocker lock(&m_mutex);
        m_package.swap(package);
    }

    common::LogManager::GetInstance().benchmarkLog(
        QStringLiteral("Read %1 in %2 ms").arg(QFileInfo(m_archivePath).completeBaseName()).arg(timer.elapsed()));
}

bool PackageReader::extract(const QString& target, QStringList& files, QStringList& folders)
{
    ZipReader zip(m_archivePath);
    const ZipReader::Status status = zip.open();
    if (status == ZipReader::Status::Empty) {
        setError(Translator::tr("Archive %1 is empty").arg(m_archivePath), Failure::Damaged);
        return false;
    }
    if (status != ZipReader::Status::Ok) {
        setError(Translator::tr("Cannot open archive file %1").arg(m_archivePath), Failure::Damaged);
        return false;
    }
    // Set before the entries are read, so that it cannot overwrite an error reported below.
    setOutcome(true, QString());

    if (!makeFolder(target, QString(), folders)) {
        setError(Translator::tr("Cannot extract %1").arg(target));
        return false;
    }

    // With the slash at its end, "/tmp/course2/a" does not pass for a path below "/tmp/course".
    const QString prefix = target + QLatin1Char('/');
    UnpackBudget budget(m_limits, m_archivePath, zip.archiveSize());
    bool ok = true;
    // The entry's own bytes (sizes, checksum) are wrong, not the disk.
    bool damagedEntry = false;
    ZipReader::Entry info;
    while (ok && zip.next(info)) {
        if (!budget.addEntry()) {
            setError(budget.limit(), budget.failure());
            return false;
        }
        const QString& name = info.name;
        if (isUnsafeEntry(name, info))
            continue;
        const QString path = QDir::cleanPath(prefix + name);
        // An entry named "." cleans to the target itself, without the slash, and is skipped here.
        if (!path.startsWith(prefix))
            continue;

        const QString relative = path.mid(prefix.size());
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        if (isFolder) {
            ok = makeFolder(target, relative, folders);
        } else {
            const int slash = relative.lastIndexOf(QLatin1Char('/'));
            ok = makeFolder(target, slash < 0 ? QString() : relative.left(slash), folders);
            OutputFile out(path);
            // A new file is made without looking first; only when something
            // is already in its place is that looked at.
            bool opened = ok && out.create();
            if (ok && !opened) {
                const QFileInfo existing(path);
                // Tested before isDir(), which follows links and is true for a link to a folder.
                // The link itself is removed, so the entry is not written to where it points.
                if (existing.isSymLink())
                    ok = QFile::remove(path);
                else if (existing.isDir())
                    ok = false;
            }
            if (ok) {
                if (!opened)
                    opened = out.replace();
                // The mode is narrowed before the first byte is written, so others cannot open the
                // file while it fills.
                ok = opened && out.limitToOwner();
                // Listed even when opening or writing it fails, so that a half-written file goes
                // with the failed read.
                files.append(path);
                budget.beginEntry(name, info.compressedSize, relative == cst_data);
                if (ok) {
                    ok = zip.read(info, [&](const char* data, qint64 count) {
                        return out.write(data, count) && budget.count(count);
                    });
                    // A failed read that the function above did not refuse means wrong bytes in
                    // the archive; a refusal means the disk or a limit.
                    damagedEntry = !ok && !zip.refused();
                }
                if (!budget.limit().isEmpty()) {
                    out.close();
                    setError(budget.limit(), budget.failure());
                    return false;
                }
                // close() stands first in the test so that it runs even after a failure; a write
                // error it reports fails the entry.
                if (out.isOpen())
                    ok = out.close() && ok;
            }
        }
        // A stop leaves the loop with ok still true; run() asks isStopped() itself and then
        // removes the files.
        if (!ok)
            setError(Translator::tr("Cannot extract %1").arg(path), damagedEntry ? Failure::Damaged : Failure::None);
        else if (isStopped())
            break;
    }
    // next() ends the loop both after the last entry and at a broken one; damaged() tells which.
    if (ok && zip.damaged()) {
        setError(Translator::tr("Cannot read archive file %1").arg(m_archivePath), Failure::Damaged);
        ok = false;
    }
    return ok;
}

// For "a/b" this makes the target, then "a", then "a/b", each listed after its parent, the order
// removeCreated() relies on. A symbolic link at any level below the target is refused, so no entry
// is unpacked through one.
bool PackageReader::makeFolder(const QString& target, const QString& relative, QStringList& folders)
{
    if (m_knownFolders.contains(relative))
        return true;
    if (relative.isEmpty()) {
        // A target made here goes again with a failed read.
        const bool existed = QFileInfo(target).isDir();
        if (!QDir().mkpath(target))
            return false;
        if (!existed)
            folders.append(target);
    } else {
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        if (!makeFolder(target, slash < 0 ? QString() : relative.left(slash), folders))
            return false;
        const QString path = target + QLatin1Char('/') + relative;
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        // A link that leads nowhere does not "exist" either, which is why links are tested first.
        if (!info.exists()) {
            if (!QDir().mkdir(path))
                return false;
            folders.append(path);
        } else if (!info.isDir()) {
            return false;
        }
    }
    m_knownFolders.insert(relative);
    return true;
}

void PackageReader::readDocument(const QString& target, datamodel::Package& package)
{
    const QString dataPath = target + QLatin1Char('/') + cst_data;
    if (!QFileInfo::exists(dataPath)) {
        setError(Translator::tr("Cannot find 'data.json' in archive %1").arg(m_archivePath), Failure::Damaged);
        return;
    }
    QFile data(dataPath);
    if (!data.open(QIODevice::ReadOnly)) {
        setError(Translator::tr("Cannot open 'data.json' in archive %1").arg(m_archivePath), Failure::Damaged);
        return;
    }
    const QByteArray bytes = data.readAll();
    data.close();
    QString reason;
    if (!package.fromJson(bytes, &reason)) {
        Failure failure = Failure::Damaged;
        const QString error = documentError(m_archivePath, bytes, reason, &failure);
        setError(error, failure);
        return;
    }

    package.setName(QFileInfo(m_archivePath).fileName().section(QLatin1Char('.'), 0, 0));
    package.setDirectory(target);
    package.pageList().updateId();

    const QString definitions = target + QLatin1Char('/') + cst_definitions;
    const QString images = target + QLatin1Char('/') + cst_images;
    const QString videos = target + QLatin1Char('/') + cst_videos;
    const QString previews = target + QLatin1Char('/') + cst_preview;

    datamodel::DefinitionList& definitionList = package.definitionList();
    for (int i = 0; i < definitionList.size() && !isStopped(); ++i) {
        datamodel::Definition& definition = definitionList.at(i);
        if (!definition.image().isEmpty())
            definition.setImage(getAbsolutePath(definitions, definition.image()));
    }

    datamodel::PageList& pages = package.pageList();
    for (int i = 0; i < pages.size() && !isStopped(); ++i) {
        datamodel::Page& page = pages.at(i);
        // A page that names no preview gets one by its position, counted from 0: the third page
        // looks for "preview_2.jpeg".
        const QString preview = page.preview().isEmpty() ? QStringLiteral("preview_%1.jpeg").arg(i) : page.preview();
        page.setPreview(getAbsolutePath(previews, preview));
        if (!page.backgroundImage().isEmpty())
            page.setBackgroundImage(getAbsolutePath(images, page.backgroundImage()));

        mapBlockMedia(page.blockList(), [&](Media media, const QString& value) {
            return getAbsolutePath(media == Media::Image ? images : videos, value);
        });
    }
    // A text a page could not lay out in time is replaced by a notice.
    if (!isStopped() && m_boundTexts)
        datamodel::boundPackageTexts(package, Translator::tr("This text is too large to be shown."));
}

// Both "C:\old\a.png" and "img/a.png" become "a.png" in folder, so media paths from another
// machine work here. A web address comes back unchanged.
QString PackageReader::getAbsolutePath(const QString& folder, const QString& value) const
{
    QString text = isAbsolute(value) ? lastComponent(value) : value;
    if (isWebReference(text)) {
        // A local file address is a path like any other; the rest stays.
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isLocalFile())
            return text;
        text = url.toLocalFile();
    }
    // Only a file of the folder itself: no subfolder, no way out of it.
    text = lastComponent(text);
    // A name that fails the check gives "", and the definition, page or block then refers to no
    // file.
    if (!common::isSafePathComponent(text))
        return QString();
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + text);
}

} // namespace tesyra::core
