#include "core/archivepaths.h"

#include <QDir>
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

QString ArchivePaths::newPackageName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tesyra::core
