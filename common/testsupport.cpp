/*
 * Gives tests their file access, a search for secrets left on disk, a way to drain the event
 * queue, a record of log lines, and folders or disks that refuse writes. Failures come back as
 * return values, so the caller has to check them. The folder and disk helpers change real state of
 * the machine, which lasts until undone: setFolderReadOnly() with false, or unmountDisk() after
 * mountFullDisk(). Some of them act differently for root, whom file modes do not stop.
 */
#include "common/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/logmanager.h"
#include "common/passwordtool.h"

namespace tesyra::test {

using common::LogManager;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The result is not needed: if the folder could not be made, open() fails below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QJsonObject readJsonObject(const QString& path)
{
    // Bad JSON gives a null document, and object() of that or of an array is empty.
    return QJsonDocument::fromJson(readFile(path)).object();
}

namespace {

bool holdsText(const QByteArray& bytes, const QString& text)
{
    // Every byte array contains the empty text, so each file would count as a hit.
    if (text.isEmpty())
        return false;
    // The text's code units in the machine's byte order, two bytes each, without a byte order
    // mark.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
}

bool holdsScrambled(const QByteArray& bytes, const QString& secret)
{
    static const QRegularExpression base64(QStringLiteral("[A-Za-z0-9+/]{8,}={0,2}"));
    const common::PasswordTool tool;
    auto it = base64.globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext()) {
        const QString text = it.next().captured();
        // Only what has the scrambled form's version byte is tried.
        const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
        // The size check comes first, so at(0) has a byte to read. A first byte of 3 means that
        // the text starts with A and then one of w to /, which drops most ordinary words before
        // any decryption.
        if (raw.size() > 2 && raw.at(0) == 3 && tool.decrypt(text) == secret)
            return true;
    }
    return false;
}

} // namespace

QStringList filesHoldingSecret(const QStringList& folders, const QString& secret, const QStringList& alsoTexts)
{
    QStringList found;
    for (const QString& folder : folders) {
        // A path that names a plain file is skipped as well.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Hidden takes in dot files, which the iterator would otherwise leave out.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Folders may overlap, for instance one inside another; a file is still listed once.
            if (found.contains(path))
                continue;
            const QByteArray bytes = readFile(path);
            bool holds = holdsText(bytes, secret) || holdsScrambled(bytes, secret);
            // These are looked for as plain text only, not in scrambled form.
            for (const QString& text : alsoTexts)
                holds = holds || holdsText(bytes, text);
            if (holds)
                found << path;
        }
    }
    return found;
}

void deliverPostedEvents(int rounds)
{
    // Three rounds carry a chain of three events, each posted by the handler of the one before.
    for (int i = 0; i < rounds; ++i) {
        // A queued call posted now runs after everything posted before it.
        bool delivered = false;
        // Lives in this thread, so its call joins this thread's queue.
        QObject sentinel;
        QMetaObject::invokeMethod(
            &sentinel, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() called outside a running event loop leaves deleteLater() requests
        // waiting, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

LogLines::LogLines()
{
    LogManager& log = LogManager::GetInstance();
    // Builds the slot for one level. It keeps this and a pointer to that level's list, so the
    // object must stay at its address while connected; the class cannot be copied.
    const auto record = [this](QStringList* level, const char* name) {
        return [this, level, name](const QString& message, const QString&) {
            *level << message;
            lines << QLatin1String(name) + QLatin1Char(' ') + message;
        };
    };
    m_connections << QObject::connect(&log, &LogManager::error, record(&errors, "ERROR"));
    m_connections << QObject::connect(&log, &LogManager::warning, record(&warnings, "WARNING"));
    m_connections << QObject::connect(&log, &LogManager::info, record(&infos, "INFO"));
    m_connections << QObject::connect(&log, &LogManager::debug, record(&debugs, "DEBUG"));
    m_connections << QObject::connect(&log, &LogManager::benchmark, record(&benchmarks, "BENCH"));
}

QStringList LogLines::matching(const QString& pattern) const
{
    // The pattern may match anywhere in a line; "^ERROR " picks a level.
    return lines.filter(QRegularExpression(pattern));
}

LogLines::~LogLines()
{
    // The connections have no receiver object that would end them. Left in place, the next log
    // line would write into a destroyed object.
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}

namespace {

const char* const cst_filler = "/.filler";

// Sets or clears the immutable attribute of path.
bool setImmutable(const QString& path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that the other attributes survive. A file system without
    // such flags fails here.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

bool setFolderReadOnly(const QString& folder, bool readOnly)
{
    const QString aside = folder + QStringLiteral(".aside");
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The folder set aside marks that a file stands in its place. That file must go first, since
    // it holds the name.
    if (!readOnly && QFileInfo(aside).isDir()) {
        if (!QFile::remove(folder) || !QDir().rename(aside, folder))
            return false;
    }
    if (!QFileInfo(folder).isDir())
        return false;
    // An immutable folder's mode cannot change.
    if (!readOnly && ::geteuid() == 0)
        setImmutable(folder, false);
    // This sets the whole mode, 0500 or 0700, so group and others get no access.
    if (!QFile::setPermissions(folder, readOnly ? open & ~QFileDevice::WriteOwner : open))
        return false;
    // Done when opening up, when the mode is enough because the user is not root, or when the
    // attribute was set.
    if (!readOnly || ::geteuid() != 0 || setImmutable(folder, true))
        return true;
    // Root without the right to set the attribute: the folder goes aside
    // with what it holds, and a file stands in its place.
    QFile::setPermissions(folder, open);
    if (!QDir().rename(folder, aside))
        return false;
    // Below a plain file not even root can create anything. NewOnly fails if the name has been
    // taken again.
    QFile stand(folder);
    return stand.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool mountFullDisk(const QString& folder)
{
    if (::geteuid() != 0 || !QDir().mkpath(folder))
        return false;
    const QByteArray target = QFile::encodeName(folder);
    // The mount covers whatever the folder held until it is unmounted.
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
        return false;
    const bool full = fillDisk(folder);
    // A failed call leaves no mount behind.
    if (!full)
        ::umount2(target.constData(), MNT_DETACH);
    return full;
}

bool fillDisk(const QString& folder)
{
    // Zeros until the disk is full.
    QFile filler(folder + QLatin1String(cst_filler));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(4096, '\0');
    bool full = false;
    // flush() sends each block to the file system, so missing room shows at once. A 64k disk
    // refuses the 17th block at the latest; the limit of 1024 blocks, 4 MiB, keeps a roomier disk
    // from being filled and gives false.
    for (int i = 0; i < 1024 && !full; ++i)
        full = filler.write(block) != block.size() || !filler.flush();
    filler.close();
    return full;
}

bool freeDisk(const QString& folder)
{
    // False when there is no filler to remove.
    return QFile::remove(folder + QLatin1String(cst_filler));
}

bool unmountDisk(const QString& folder)
{
    // Detaching works even while files on the disk are still open.
    return ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
}

int fileMode(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Drops the file type bits: 0100600 becomes 0600.
    return int(st.st_mode & 07777);
}

QByteArray olderUserRecord(const QString& login, const QString& scrambled, const QString& languageId,
                           const QString& languageName)
{
    // Numbers are stored as strings too. The key accesLevel is part of the record as spelled.
    const QJsonObject user { { "id", "7" },
                             { "mail", login },
                             { "password", scrambled },
                             { "firstName", "Older" },
                             { "lastName", "Record" },
                             { "token", "" },
                             { "accesLevel", "1" },
                             { "currentLanguage", QJsonObject { { "id", languageId }, { "name", languageName } } } };
    return QJsonDocument(QJsonObject { { "user", user } }).toJson(QJsonDocument::Compact);
}

} // namespace tesyra::test
