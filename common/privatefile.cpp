#include "common/privatefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>

#include "common/savefile.h"

namespace tesyra::common {

namespace {

const QFileDevice::Permissions cst_file_mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions cst_folder_mode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void setError(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

// Why writing the file failed. A write that took part of the bytes before
// the disk filled up leaves Qt without the system's reason ("Unknown
// error"): a disk without room for the file is said so.
QString writeFailure(const QString& reason, const QString& file, qint64 size)
{
    const QStorageInfo storage(QFileInfo(file).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < std::max<qint64>(size, 64 * 1024))
        return QStringLiteral("the disk is full");
    return reason;
}

} // namespace

bool PrivateFile::write(const QString& file, const QByteArray& data, QString* errorText)
{
    SaveFile out(file);
    if (!out.open()) {
        setError(errorText, out.errorString());
        return false;
    }
    // A write held in the buffer fails only when it reaches the disk: flush
    // and check before the commit.
    if (out.write(data) != data.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        setError(errorText, writeFailure(out.errorString(), file, data.size()));
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit()) {
        setError(errorText, writeFailure(out.errorString(), file, data.size()));
        return false;
    }
    return true;
}

bool PrivateFile::copy(const QString& source, const QString& target, QString* errorText)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(errorText, in.errorString());
        return false;
    }
    // The copy is made under its temporary name, then linked to its own
    // name, which fails when that is taken.
    SaveFile out(target);
    if (!out.open()) {
        setError(errorText, out.errorString());
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFileDevice::NoError || !in.atEnd() || !out.flush() || out.error() != QFileDevice::NoError) {
        setError(errorText, in.error() != QFileDevice::NoError ? in.errorString() : out.errorString());
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit(false)) {
        setError(errorText, out.errorString());
        return false;
    }
    return true;
}

QString PrivateFile::withSuffix(const QString& file, const QString& suffix)
{
    const QFileInfo info(file);
    const QString name = SaveFile::fitName(info.fileName(), QString(), suffix);
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : file.left(slash + 1) + name;
}

QString PrivateFile::freeStampedName(const QString& file, const QString& tag)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString suffix = QStringLiteral(".%1-%2").arg(tag, stamp);
    QString target = withSuffix(file, suffix);
    for (int i = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++i) {
        if (i >= 100)
            return QString();
        target = withSuffix(file, suffix + QStringLiteral("-%1").arg(i));
    }
    return target;
}

bool PrivateFile::makeFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    if (!QDir().mkdir(path))
        return QFileInfo(path).isDir();
    return QFile::setPermissions(path, cst_folder_mode);
}

void PrivateFile::prepareSettingsFile()
{
    const QString file = QSettings().fileName();
    if (file.isEmpty())
        return;
    // A store made by an older version is narrowed; later writes keep the
    // mode of the file they replace.
    if (QFileInfo(file).isFile()) {
        QFile::setPermissions(file, cst_file_mode);
        return;
    }
    if (QFileInfo::exists(file))
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile created(file);
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        created.setPermissions(cst_file_mode);
}

QString PrivateFile::setAside(const QString& file)
{
    const QString target = freeStampedName(file, QStringLiteral("unreadable"));
    if (target.isEmpty() || !QFile::rename(file, target))
        return QString();
    return target;
}

} // namespace tesyra::common
