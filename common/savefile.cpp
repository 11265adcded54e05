/*
 * Writes go to a temporary file beside the target, and commit() moves that file onto the target's
 * name. open() must come first: it makes the temporary file, and m_temp stays set until a commit
 * succeeds. commit() flushes, syncs on Unix, and then links or renames, in that order. A step that
 * fails there goes through fail(), which keeps the first reason in m_error and removes the
 * temporary file.
 */
#include "common/savefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

namespace tesyra::common {

namespace {

const QString cst_marker = QStringLiteral(".tesyra-tmp-");
const QString cst_placeholder = QStringLiteral("XXXXXX");

int utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

} // namespace

SaveFile::SaveFile(const QString& file)
    : m_file(file)
{
}

SaveFile::~SaveFile()
{
    if (m_temp) {
        m_temp->close();
        if (m_temp->autoRemove())
            m_temp->remove();
    }
}

// The prefix and suffix are kept whole; just the name gives way. With "." and the 18-byte marker
// suffix, a name of up to 236 bytes passes unchanged.
QString SaveFile::fitName(const QString& name, const QString& prefix, const QString& suffix)
{
    if (utf8Size(prefix + name + suffix) <= cst_name_limit)
        return prefix + name + suffix;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts a hidden name, not an extension, so ".profile" counts as all
    // stem.
    QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString tag =
        QLatin1Char('~')
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    // An extension that leaves no room is cut with the rest.
    if (utf8Size(prefix + tag + extension + suffix) >= cst_name_limit)
        extension.clear();
    QString stem = name.left(name.size() - extension.size());
    // For a 300-byte ASCII name ending in ".txt", with "." and the marker suffix, this is 255 - (1
    // + 9 + 4 + 18) = 223, and the result fills exactly 255 bytes.
    const int budget = cst_name_limit - utf8Size(prefix + tag + extension + suffix);
    // Cut whole characters, a surrogate pair never in two.
    while (!stem.isEmpty() && utf8Size(stem) > budget) {
        stem.chop(1);
        if (!stem.isEmpty() && QChar(stem.back()).isHighSurrogate())
            stem.chop(1);
    }
    return prefix + stem + tag + extension + suffix;
}

QString SaveFile::temporaryPattern(const QString& file)
{
    // The same folder keeps the later rename within one file system, and the placeholder sits in
    // the suffix because fitName() does not cut that.
    const QFileInfo info(file);
    return info.absolutePath() + QLatin1Char('/')
           + fitName(info.fileName(), QStringLiteral("."), cst_marker + cst_placeholder);
}

bool SaveFile::isTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tesyra-tmp-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

bool SaveFile::open()
{
    m_cancelled = false;
    m_error.clear();
    if (QFileInfo(m_file).isDir()) {
        m_error = QStringLiteral("%1 is a folder").arg(m_file);
        return false;
    }
    m_temp = std::make_unique<QTemporaryFile>(temporaryPattern(m_file));
    m_temp->setAutoRemove(true);
    // Made owner-only (0600) by QTemporaryFile.
    if (!m_temp->open()) {
        m_error = m_temp->errorString();
        // A null m_temp marks the object as not open: write() then gives -1 and commit() fails
        // with the m_error set above.
        m_temp.reset();
        return false;
    }
    return true;
}

QFile* SaveFile::device() const
{
    return m_temp.get();
}

qint64 SaveFile::write(const char* data, qint64 size)
{
    if (!m_temp)
        return -1;
    return m_temp->write(data, size);
}

qint64 SaveFile::write(const QByteArray& data)
{
    return write(data.constData(), data.size());
}

bool SaveFile::flush()
{
    if (!m_temp)
        return false;
    return m_temp->flush();
}

QFileDevice::FileError SaveFile::error() const
{
    return m_temp ? m_temp->error() : QFileDevice::OpenError;
}

QString SaveFile::errorString() const
{
    // The device's own error while it has one: a short write is no error,
    // the write that follows says why.
    if (m_temp && m_temp->error() != QFileDevice::NoError)
        return m_temp->errorString();
    if (!m_error.isEmpty())
        return m_error;
    return m_temp ? m_temp->errorString() : QString();
}

void SaveFile::cancelWriting()
{
    m_cancelled = true;
}

// Needs m_temp. The closed m_temp stays in place, so a second commit() stops at its isOpen() test
// and keeps the first reason.
void SaveFile::fail(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
    m_temp->close();
    m_temp->remove();
}

bool SaveFile::commit(bool replace)
{
    if (!m_temp || !m_temp->isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 is not open").arg(m_file);
        return false;
    }
    if (m_cancelled) {
        fail(QStringLiteral("writing %1 was cancelled").arg(m_file));
        return false;
    }
    // fsync() sees just what has left Qt's buffer, so the flush comes first; error() also catches
    // an earlier failed write that the caller ignored.
    if (!m_temp->flush() || m_temp->error() != QFileDevice::NoError) {
        fail(m_temp->errorString());
        return false;
    }
#ifdef Q_OS_UNIX
    // On the disk before its name is the file's.
    if (::fsync(m_temp->handle()) != 0) {
        fail(qt_error_string(errno));
        return false;
    }
#endif
    // Asked for before close(), because an unnamed temporary file receives its name in this call.
    const QString temporary = m_temp->fileName();
    m_temp->close();
#ifdef Q_OS_UNIX
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(m_file);
    if (!replace) {
        // A link fails on a name that is taken; where the file system has
        // no links, a rename into a name that is free.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            m_temp->setAutoRemove(false);
            m_temp.reset();
            return true;
        }
        // Saved at once, since the checks below make system calls that can change errno.
        const int reason = errno;
        // isSymLink() catches a link whose target is missing, for which exists() is false.
        if (reason == EEXIST || QFileInfo::exists(m_file) || QFileInfo(m_file).isSymLink()) {
            fail(qt_error_string(EEXIST));
            return false;
        }
    }
    // rename() swaps the name in one step, so a reader finds the old file or the new one.
    if (::rename(from.constData(), to.constData()) != 0) {
        fail(qt_error_string(errno));
        return false;
    }
#else
    if (QFileInfo::exists(m_file) && (!replace || !QFile::remove(m_file))) {
        fail(QStringLiteral("cannot replace %1").arg(m_file));
        return false;
    }
    if (!QFile::rename(temporary, m_file)) {
        fail(QStringLiteral("cannot rename %1 to %2").arg(temporary, m_file));
        return false;
    }
#endif
    m_temp->setAutoRemove(false);
    m_temp.reset();
    return true;
}

} // namespace tesyra::common
