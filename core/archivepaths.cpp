#include "core/archivepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include "common/logmanager.h"
#include "common/safename.h"
#include "datamodel/tesyrapath.h"

namespace tesyra::core {

using common::LogManager;
using datamodel::TesyraPath;

namespace {

QString separator()
{
    return QString(QDir::separator());
}

} // namespace

QString ArchivePaths::packagePath()
{
    return TesyraPath::getTempPath();
}

QString ArchivePaths::packageName(const QString& name, bool result)
{
    static const QStringList archive { QStringLiteral(".zip") };
    static const QStringList either { QStringLiteral(".json"), QStringLiteral(".zip") };
    const QStringList& suffixes = result ? either : archive;
    QString base = name;
    for (bool found = true; found;) {
        found = false;
        for (const QString& suffix : suffixes) {
            if (base.endsWith(suffix)) {
                base.chop(suffix.size());
                found = true;
            }
        }
    }
    return base;
}

QString ArchivePaths::courseArchive(const QString& login, const QString& name)
{
    const QString base = packageName(name, false);
    if (!common::isSafePathComponent(login)) {
        LogManager::GetInstance().errorLog(
            QStringLiteral("Cannot make archive path of \"%1\" : login \"%2\" is not a valid folder name")
                .arg(name, login));
        return QString();
    }
    if (!common::isSafePathComponent(base)) {
        LogManager::GetInstance().errorLog(
            QStringLiteral("Cannot make archive path : \"%1\" is not a valid package name").arg(name));
        return QString();
    }
    return TesyraPath::getBackupPath() + separator() + login + separator() + base + QStringLiteral(".zip");
}

QString ArchivePaths::kidFolder(int kidDatabaseId)
{
    return TesyraPath::getBackupPath() + separator() + QStringLiteral("student_%1").arg(kidDatabaseId);
}

QString ArchivePaths::kidResult(int kidDatabaseId, const QString& name)
{
    const QString base = packageName(name, true);
    if (!common::isSafePathComponent(base)) {
        LogManager::GetInstance().errorLog(
            QStringLiteral("Cannot make result path : \"%1\" is not a valid package name").arg(name));
        return QString();
    }
    return kidFolder(kidDatabaseId) + separator() + base + QStringLiteral(".json");
}

int ArchivePaths::removeSaveLeftovers(const QDateTime& archivesBefore, const QDateTime& resultsBefore)
{
    // A save file's temporary name: the file's name and six letters or digits.
    static const QRegularExpression archive(QStringLiteral("^[^/]+\\.zip\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression result(QStringLiteral("^[^/]+\\.json\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression kid(QStringLiteral("^student_-?\\d+$"));
    int removed = 0;
    const QDir backup(TesyraPath::getBackupPath());
    const QFileInfoList folders = backup.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        const bool results = kid.match(folder.fileName()).hasMatch();
        const QRegularExpression& leftover = results ? result : archive;
        const QDateTime& before = results ? resultsBefore : archivesBefore;
        if (!before.isValid())
            continue;
        const QFileInfoList files =
            QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& file : files) {
            if (!leftover.match(file.fileName()).hasMatch() || file.lastModified() >= before)
                continue;
            if (QFile::remove(file.filePath())) {
                ++removed;
                LogManager::GetInstance().infoLog(
                    QStringLiteral("Removed %1, left by an interrupted save").arg(file.filePath()),
                    LogManager::cst_log_app_name);
            }
        }
    }
    return removed;
}

namespace {

// archive, a dot and six letters or digits, then suffix; a name no file has.
QString freeNameBeside(const QString& archive, const QString& suffix)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString name;
    do {
        QString tag;
        const QByteArray random = QUuid::createUuid().toRfc4122();
        for (int i = 0; i < 6; ++i)
            tag.append(letters.at(quint8(random.at(i)) % letters.size()));
        name = archive + QLatin1Char('.') + tag + suffix;
    } while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
    return name;
}

} // namespace

QString ArchivePaths::incomingArchive(const QString& archive)
{
    return freeNameBeside(archive, QStringLiteral(".zip"));
}

QString ArchivePaths::keptArchive(const QString& archive)
{
    return freeNameBeside(archive, QString());
}

QString ArchivePaths::newPackageName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tesyra::core
