#include "common/privatefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>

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
QString writeFailure(const QFileDevice& out, const QString& file, qint64 size)
{
    const QStorageInfo storage(QFileInfo(file).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < std::max<qint64>(size, 64 * 1024))
        return QStringLiteral("the disk is full");
    return out.errorString();
}

} // namespace

bool PrivateFile::write(const QString& file, const QByteArray& data, QString* errorText)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(errorText, out.errorString());
        return false;
    }
    // Before the first byte: the temporary file becomes the file.
    if (!out.setPermissions(cst_file_mode)) {
        setError(errorText, out.errorString());
        out.cancelWriting();
        return false;
    }
    // A write held in the buffer fails only when it reaches the disk, and
    // commit() would still put the short file in place: flush and check first.
    if (out.write(data) != data.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        setError(errorText, writeFailure(out, file, data.size()));
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        setError(errorText, writeFailure(out, file, data.size()));
        return false;
    }
    return true;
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
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = QStringLiteral("%1.unreadable-%2").arg(file, stamp);
    for (int i = 1; QFileInfo::exists(target) && i < 100; ++i)
        target = QStringLiteral("%1.unreadable-%2-%3").arg(file, stamp).arg(i);
    if (QFileInfo::exists(target) || !QFile::rename(file, target))
        return QString();
    return target;
}

} // namespace tesyra::common
