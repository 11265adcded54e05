/*
 * Manages a private temporary folder and offers helpers for paths, URLs and file copies. The
 * constructor chooses the folder, puts a lock file into it and then, on Unix, clears what ended
 * processes left behind; the destructor gives up the lock and removes the folder if no other lock
 * is held. Which entries may be deleted is decided from these lock files, and their names and
 * those of staging folders carry the process id for that purpose. Temporary file names draw on one
 * stamp shared by all instances in the process.
 */
#include "common/pathtool.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSet>
#include <QSettings>
#include <QUrl>

#include <atomic>
#include <memory>

#include "common/logmanager.h"
#include "common/savefile.h"
#include "common/settingskeys.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tesyra::common {

namespace {

const QString cst_tempFolderName = QStringLiteral("tesyra");
// The leading dot hides locks and staging folders. Directory scans therefore need QDir::Hidden to
// see them, and isCourseFile() uses the dot to tell them from courses.
const QString cst_lockPrefix = QStringLiteral(".lock-");
const QString cst_stagingPrefix = QStringLiteral(".staging-");
const QStringList cst_mediaFolders { QStringLiteral("resources"), QStringLiteral("definitions"),
                                     QStringLiteral("images"), QStringLiteral("videos"), QStringLiteral("preview") };

// Last stamp handed out by getTempFilePath, shared by every instance.
std::atomic<qint64> s_lastStamp { 0 };
// Gives each tool in one process its own lock name, such as ".lock-4711-0" and ".lock-4711-1".
std::atomic<int> s_lockSequence { 0 };

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(static_cast<qulonglong>(geteuid()));
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

#ifdef Q_OS_UNIX
// Callback for nftw(). Returning 0 continues the walk even when an entry could not be removed. The
// callers pass FTW_DEPTH, so a folder comes after its contents and is empty by then, and
// FTW_MOUNT, so the walk stays on one file system.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // FTW_PHYS hands over links themselves: remove() deletes the link only.
    ::remove(path);
    return 0;
}

// True when path is still a real folder owned by us.
bool isOurFolder(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}
#endif

} // namespace

PathTool& PathTool::GetInstance()
{
    // Built on the first call and destroyed at process exit, where the destructor gives up the
    // lock.
    static std::unique_ptr<PathTool> instance(new PathTool(QDir::tempPath()));
    return *instance;
}

QObject* PathTool::qmlInstance(QQmlEngine*, QJSEngine*)
{
    PathTool& tool = GetInstance();
    // The unique_ptr owns the tool; if the QML engine owned it as well, it would be deleted twice.
    QQmlEngine::setObjectOwnership(&tool, QQmlEngine::CppOwnership);
    return &tool;
}

PathTool::PathTool(const QString& parentFolder)
    : QObject(nullptr)
    , m_tempPath(choosePrivateFolder(parentFolder, cst_tempFolderName))
{
    if (m_tempPath.isEmpty()) {
        // No folder could be made: names still point where it would be, and
        // nothing is removed at the end.
        m_tempPath = QFileInfo(parentFolder + QDir::separator() + cst_tempFolderName).absoluteFilePath();
        return;
    }
    // releaseUse() removes the folder only with this flag set. The fallback name above may point
    // to a folder of somebody else.
    m_ownsFolder = true;
    // Must come before the cleaning: it sets m_lockPath, by which the scan recognises our own
    // lock, and it shows other tools that the folder is in use.
    registerUse();
    removeStaleEntries();
}

PathTool::~PathTool()
{
    releaseUse();
}

// Makes the folder or accepts an existing one. On Unix the result is true only for a real folder
// of the effective user with mode exactly 0700. The mode of an existing folder is not corrected:
// one with 0755 is refused, and the caller tries another name.
bool PathTool::makePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    bool created = false;
    if (::mkdir(native.constData(), 0700) == 0)
        created = true;
    else if (errno != EEXIST)
        return false;

    // O_NOFOLLOW refuses a link in place of the folder; everything after works
    // on the folder we opened, not on the name.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (ok && created && (st.st_mode & 07777) != 0700) {
        // The umask may have taken bits away from the folder we just made.
        ok = ::fchmod(fd, 0700) == 0 && ::fstat(fd, &st) == 0;
    }
    // The mask includes the setuid, setgid and sticky bits, so a folder with mode 01700 is refused
    // too.
    ok = ok && (st.st_mode & 07777) == 0700;
    ::close(fd);
    return ok;
#else
    QDir().mkdir(path);
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
#endif
}

// Tries up to three names under the parent. For user id 1000 these are "tesyra", then
// "tesyra-1000", then, on Unix, "tesyra-1000-" with six random characters. An empty result means
// that none could be used.
QString PathTool::choosePrivateFolder(const QString& parentFolder, const QString& name)
{
    const QString shared = parentFolder + QDir::separator() + name;
    if (makePrivateFolder(shared))
        return QFileInfo(shared).absoluteFilePath();

    const QString own = shared + QLatin1Char('-') + userId();
    LogManager& log = LogManager::GetInstance();
    if (makePrivateFolder(own)) {
        log.warningLog(QStringLiteral("Folder %1 is not a private folder of this user, using %2")
                           .arg(QDir::toNativeSeparators(shared), QDir::toNativeSeparators(own)));
        return QFileInfo(own).absoluteFilePath();
    }

#ifdef Q_OS_UNIX
    // mkdtemp() writes the chosen characters over the six X, so it needs this writable buffer,
    // which then holds the real name.
    QByteArray pattern = QFile::encodeName(own + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data())) {
        const QString unique = QFile::decodeName(pattern);
        // The folder exists by now, so this call only checks owner and mode.
        if (makePrivateFolder(unique)) {
            log.warningLog(QStringLiteral("Folders %1 and %2 are not private folders of this user, using %3")
                               .arg(QDir::toNativeSeparators(shared), QDir::toNativeSeparators(own),
                                    QDir::toNativeSeparators(unique)));
            return QFileInfo(unique).absoluteFilePath();
        }
    }
#endif
    log.errorLog(QStringLiteral("Cannot create a private folder in %1").arg(QDir::toNativeSeparators(parentFolder)));
    return QString();
}

void PathTool::registerUse()
{
    // One lock file per running tool: the folder is removed only by the last
    // tool of all processes that share it.
    m_lockPath = m_tempPath + QLatin1Char('/') + cst_lockPrefix + QString::number(QCoreApplication::applicationPid())
                 + QLatin1Char('-') + QString::number(s_lockSequence.fetch_add(1));
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(m_lockPath);
    // O_CLOEXEC keeps the descriptor out of programs we start; an inherited one would hold the
    // lock after this process has ended.
    m_lockFd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The system drops the lock when the process ends, even after a crash. That is how others tell
    // a leftover lock file from one in use.
    if (m_lockFd >= 0 && ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
#else
    // The file stays open as long as the tool lives, because being open is what marks it as used
    // here.
    m_lockFile = new QFile(m_lockPath);
    if (!m_lockFile->open(QIODevice::WriteOnly)) {
        delete m_lockFile;
        m_lockFile = nullptr;
    }
#endif
}

void PathTool::removeStaleEntries()
{
#ifdef Q_OS_UNIX
    // The removals below work by name, so the folder is checked again first.
    if (!isOurFolder(QFile::encodeName(m_tempPath)))
        return;
    // The locks of ended processes go; a process id with a live lock keeps
    // its staging folders.
    QSet<QString> live;
    // Only collected during the scan: the set of live process ids is complete after the last
    // entry, and the lock of a staging folder's process may come later than the folder.
    QStringList staging;
    // Working copies (unpacked and new courses, temporary files) carry no
    // process id: they are known to be left by ended processes only when no
    // other tool uses the folder.
    QStringList others;
    bool othersLive = false;
    QDirIterator it(m_tempPath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name.startsWith(cst_stagingPrefix)) {
            staging.append(path);
            continue;
        }
        if (!name.startsWith(cst_lockPrefix)) {
            others.append(path);
            continue;
        }
        // Trying our own lock through a second descriptor would fail like a foreign one and would
        // set othersLive, so the working copies would be kept.
        if (path == m_lockPath)
            continue;
        const QByteArray lock = QFile::encodeName(path);
        const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A lock that cannot be examined counts as in use, which keeps the working copies.
            othersLive = true;
            continue;
        }
        // Getting the lock proves that its owner has ended. The file is unlinked while we still
        // hold it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(lock.constData());
        } else {
            // From ".lock-4711-0" the prefix goes, and the first field of "4711-0" is the process
            // id "4711".
            live.insert(name.mid(cst_lockPrefix.size()).section(QLatin1Char('-'), 0, 0));
            othersLive = true;
        }
        ::close(fd);
    }
    // Our own lock was skipped above, but other tools in this process may have staging folders.
    live.insert(QString::number(QCoreApplication::applicationPid()));
    for (const QString& path : staging) {
        // Reads the name built by stagingFolderPattern(): ".staging-4711-1700000000000-Ab12Cd"
        // gives "4711".
        const QString pid = QFileInfo(path).fileName().mid(cst_stagingPrefix.size()).section(QLatin1Char('-'), 0, 0);
        if (!live.contains(pid))
            ::nftw(QFile::encodeName(path).constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH | FTW_MOUNT);
    }
    if (!othersLive) {
        for (const QString& path : others)
            ::nftw(QFile::encodeName(path).constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH | FTW_MOUNT);
    }
#endif
}

// The process id must stay the first field after the prefix, since removeStaleEntries() reads it
// from there to spare the folders of live processes.
QString PathTool::stagingFolderPattern() const
{
    return m_tempPath + QLatin1Char('/') + cst_stagingPrefix + QString::number(QCoreApplication::applicationPid())
           + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral("-XXXXXX");
}

// Accepts a file lying directly in a media folder of a course. For "/c/images/a.png" the media
// folder is "/c/images" and the course is "/c", which must be courseFolder or a direct child of
// the temporary folder. "/c/images/sub/a.png" fails because "sub" is no media folder.
bool PathTool::isCourseFile(const QString& path, const QString& courseFolder) const
{
    const QString local =
        path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(path).toLocalFile() : path;
    const QFileInfo info(local);
    if (local.isEmpty() || !info.isAbsolute() || !info.isFile())
        return false;
    // Resolves links and ".." first, so a link inside a media folder is judged by the place of its
    // target.
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        return false;
    const QFileInfo media(QFileInfo(real).absolutePath());
    if (!cst_mediaFolders.contains(media.fileName()))
        return false;
    const QFileInfo course(media.absolutePath());
    // The left side comes from a canonical path, so the right side must be canonical too. A
    // courseFolder that does not exist gives an empty path and matches nothing.
    if (!courseFolder.isEmpty() && course.absoluteFilePath() == QFileInfo(courseFolder).canonicalFilePath())
        return true;
    // A course unpacked or made in the private temporary folder; staging
    // folders and locks are hidden and hold no course.
    const QString temp = QFileInfo(m_tempPath).canonicalFilePath();
    return !temp.isEmpty() && course.absolutePath() == temp && !course.fileName().startsWith(QLatin1Char('.'));
}

// Gives up our lock and removes the folder if no other tool holds one. The first lock found in use
// ends the method and leaves the removal to its owner.
void PathTool::releaseUse()
{
    if (!m_ownsFolder)
        return;
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(m_tempPath);
    // Our own lock goes first; still held, it would look like a tool in use in the loop below and
    // the folder would stay.
    if (m_lockFd >= 0) {
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    if (!isOurFolder(folder))
        return;

    // A lock that can be taken belongs to a process that has ended. No name
    // filter: this also runs at process exit, after Qt's regular expression
    // caches may be gone.
    QDirIterator it(m_tempPath, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(cst_lockPrefix))
            continue;
        const QByteArray lock = QFile::encodeName(path);
        const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale)
            ::unlink(lock.constData());
        ::close(fd);
        if (!stale)
            return;
    }
    ::nftw(folder.constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH | FTW_MOUNT);
#else
    if (m_lockFile) {
        // Closed before removing, since an open file cannot be deleted here.
        m_lockFile->close();
        m_lockFile->remove();
        delete m_lockFile;
        m_lockFile = nullptr;
    }
    // An open lock file cannot be deleted: one that can belongs to an ended process.
    QDirIterator it(m_tempPath, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        // A failed removal means that another tool still has the file open, so the folder stays.
        if (it.fileName().startsWith(cst_lockPrefix) && !QFile::remove(path))
            return;
    }
    const QFileInfo info(m_tempPath);
    // A link in place of the folder is left alone, so its target is not emptied.
    if (info.isDir() && !info.isSymLink())
        QDir(m_tempPath).removeRecursively();
#endif
}

bool PathTool::isFile(const QString& path) const
{
    return QFileInfo(path).isFile();
}

// Asks about the folder, not the file, so path may name a file that does not exist yet.
bool PathTool::canWrite(const QString& path) const
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() && folder.isWritable();
}

QString PathTool::getFileName(const QUrl& url) const
{
    // Decodes percent escapes: "my%20clip.mp4" gives "my clip.mp4".
    return url.fileName(QUrl::FullyDecoded);
}

QString PathTool::getFileName(const QString& path) const
{
    return QFileInfo(path).fileName();
}

QString PathTool::getAbsolutePath(const QUrl& url) const
{
    return QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).absoluteFilePath());
}

QString PathTool::getAbsolutePath(const QString& path) const
{
    const QString local = path.contains(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path;
    return QDir::toNativeSeparators(QFileInfo(local).absoluteFilePath());
}

QUrl PathTool::toUrl(const QString& path) const
{
    // An existing file wins over reading the text as a URL, in which '#' or '%' in a file name
    // would have a special meaning.
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    return QUrl(path, QUrl::TolerantMode);
}

QUrl PathTool::toLocalUrl(const QString& path) const
{
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    // Unlike toUrl(), text that names no existing file gives an empty URL.
    return QUrl();
}

QString PathTool::getSuffix(const QUrl& url) const
{
    // Takes the part after the last dot: "a.tar.gz" gives "gz".
    return QFileInfo(QFileInfo(url.toLocalFile()).absoluteFilePath()).suffix();
}

QString PathTool::getSuffix(const QString& path) const
{
    return QFileInfo(path).suffix();
}

QString PathTool::getTempPath() const
{
    return m_tempPath;
}

QString PathTool::uniqueTempName(const QString& suffix) const
{
    // The later of now and the last stamp plus one, so two calls never share a name.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 last = s_lastStamp.load();
    qint64 stamp;
    do {
        // With now and last both 1000 the stamp is 1001. If another thread stored a stamp in
        // between, the exchange fails, loads that stamp into last, and the loop computes again.
        stamp = qMax(now, last + 1);
    } while (!s_lastStamp.compare_exchange_weak(last, stamp));
    const QString name = QStringLiteral("%1.%2").arg(QString::number(stamp), suffix);
    return QFileInfo(m_tempPath + QDir::separator() + name).absoluteFilePath();
}

QString PathTool::getTempFilePath(const QString& suffix) const
{
    return uniqueTempName(suffix);
}

QString PathTool::getTempImagePath() const
{
    return uniqueTempName(QStringLiteral("png"));
}

QString PathTool::getCurrentPath(const QString& key) const
{
    QSettings settings;
    // A key that was never stored gives a null string, without a default path.
    if (settings.contains(key))
        return settings.value(key).toString();
    return QString();
}

QString PathTool::getCurrentPath() const
{
    return getCurrentPath(settings::cst_current_path);
}

void PathTool::setCurrentPath(QString path, const QString& key)
{
    // Only the last component goes: "/data/data" keeps "/data/".
    const QString last = QDir(path).dirName();
    // Searches from the end, where the last component stands: in "/data/data" it is found at 6,
    // not at 1. The root folder has no name, so "/" is stored unchanged.
    const int at = last.isEmpty() ? -1 : path.lastIndexOf(last);
    if (at >= 0)
        path.remove(at, last.size());
    QSettings settings;
    settings.setValue(key, path);
}

void PathTool::setCurrentPath(const QString& path)
{
    setCurrentPath(path, settings::cst_current_path);
}

bool PathTool::copy(const QString& source, const QString& destination, bool overwrite) const
{
    // The destination takes only a complete copy of another file: the bytes
    // go to a temporary file that then takes the destination's name.
    const QFileInfo from(source);
    if (!from.isFile())
        return false;
    const QFileInfo to(destination);
    // exists() follows links and is false for one whose target is gone; isSymLink() catches that
    // case, so such a link also counts as an existing destination.
    if (!overwrite && (to.exists() || to.isSymLink()))
        return false;
    // Canonical paths show that both names mean the same file even when one goes through a link.
    if (to.isDir() || (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()))
        return false;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    SaveFile out(destination);
    if (!out.open())
        return false;
    QByteArray chunk;
    // Reads blocks of up to 65536 bytes. An empty result means either the end or a read error, so
    // in.error() is checked after the loop.
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (in.error() != QFileDevice::NoError || !out.flush())
        out.cancelWriting();
    if (!out.commit(overwrite))
        return false;
    // The result is not checked: the copy counts as done even if the permissions could not be
    // carried over.
    QFile::setPermissions(destination, in.permissions());
    return true;
}

bool PathTool::copy(const QString& source, const QString& destination) const
{
    return copy(source, destination, false);
}

QString PathTool::getSeparator() const
{
    return QString(QDir::separator());
}

QString PathTool::removeAccents(const QString& text) const
{
    // Form D splits a letter from its accent: "é" becomes "e" followed by U+0301, and the filter
    // below drops the second.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    // Text without anything to split is returned whole, so the filter does not touch it: "a-0"
    // stays "a-0", while "é-0" becomes "e".
    if (decomposed == text)
        return text;
    // Keeps what the class [a-zA-Z1-9\s_] matches: the combining accents, the
    // digit 0 and every other character go.
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '1' && u <= '9') || u == '_' || c.isSpace())
            plain.append(c);
    }
    return plain;
}

bool PathTool::exists(const QUrl& url) const
{
    // A URL that is not a local file gives an empty path, and the answer is false.
    return QFileInfo::exists(url.toLocalFile());
}

bool PathTool::exists(const QString& file) const
{
    return QFileInfo::exists(file);
}

} // namespace tesyra::common
