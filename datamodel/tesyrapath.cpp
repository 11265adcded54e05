#include "datamodel/tesyrapath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/pathtool.h"
#include "common/privatefile.h"

namespace tesyra::datamodel {

bool TesyraPath::_portable = false;

namespace {

QString parentFolder()
{
    return QDir::cleanPath(
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath());
}

QString homeParent()
{
    return TesyraPath::isPortable() ? parentFolder() : QDir::home().absolutePath();
}

} // namespace

bool TesyraPath::isPortable()
{
    return _portable;
}

QString TesyraPath::getHomePath()
{
    return homeParent() + QDir::separator() + QStringLiteral(".tesyra");
}

QString TesyraPath::getBackupPath()
{
    return getHomePath() + QDir::separator() + QStringLiteral("backup");
}

QString TesyraPath::getTempPath()
{
    // The path tool owns the folder and chose it under its safety rules; the
    // usual text is kept when it chose the usual folder.
    const QString folder = common::PathTool::GetInstance().getTempPath();
    const QString usual = QDir::tempPath() + QDir::separator() + QStringLiteral("tesyra");
    if (QDir::cleanPath(QFileInfo(usual).absoluteFilePath()) == QDir::cleanPath(folder))
        return usual;
    return folder;
}

QString TesyraPath::getDataPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../data");
}

QString TesyraPath::getTranslationPath()
{
    return QDir::cleanPath(
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../resources/translations"))
            .absoluteFilePath());
}

void TesyraPath::makePath(bool portable)
{
    _portable = portable;
    // Kids' names and answers live here: private to this user when made.
    common::PrivateFile::makeFolder(getHomePath());
    common::PrivateFile::makeFolder(getBackupPath());

    // The temporary folders are private: a real folder of this user, mode
    // 0700, never a link.
    const QString temp = getTempPath();
    if (temp.isEmpty())
        return;
    if (!QFileInfo(temp).isDir())
        common::PathTool::makePrivateFolder(temp);
    const QString preview = temp + QDir::separator() + QStringLiteral("preview");
    if (!QFileInfo(preview).isDir())
        common::PathTool::makePrivateFolder(preview);
}

} // namespace tesyra::datamodel
