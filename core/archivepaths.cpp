/*
 * Builds the paths of course archives and kid result files below the backup folder, and sweeps
 * away temporary files that interrupted saves left there. Names from outside lose their suffixes
 * and are tested as single path components before they enter a path; a refused one gives an empty
 * path and an error log, so callers must test for that. The functions share no state, but the
 * folder name kidFolder builds and the pattern in removeSaveLeftovers must agree.
 */
#include "core/archivepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include "common/logmanager.h"
#include "common/safename.h"
#include "common/savefile.h"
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

// Strips every trailing suffix, with exact case, so that a caller can append exactly one. With
// result set, "a.json.zip" becomes "a"; without it only ".zip" goes and "a.json" remains.
QString ArchivePaths::packageName(const QString& name, bool result)
{
    static const QStringList archive { QStringLiteral(".zip") };
    static const QStringList either { QStringLiteral(".json"), QStringLiteral(".zip") };
    const QStringList& suffixes = result ? either : archive;
    QString base = name;
    // Removing one suffix can expose another, so the passes go on until one finds nothing. For
    // "a.json.zip" the first pass takes ".zip", the second ".json", and the third ends the loop.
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
    // The stripped name is tested, not the given one: "...zip" looks harmless but leaves "..".
    if (!common::isSafePathComponent(base)) {
        LogManager::GetInstance().errorLog(
            QStringLiteral("Cannot make archive path : \"%1\" is not a valid package name").arg(name));
        return QString();
    }
    return TesyraPath::getBackupPath() + separator() + login + separator() + base + QStringLiteral(".zip");
}

// For id 7 the folder is student_7. A new form of this name needs the same change in the pattern
// of removeSaveLeftovers, or result folders get the cutoff meant for archives.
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
    // A name too long for a file name with ".json" gets a shortened one.
    return kidFolder(kidDatabaseId) + separator() + common::SaveFile::fitName(base, QString(), QStringLiteral(".json"));
}

// Removes a file only if it was last modified before the cutoff of its folder, so a save begun at
// or after that moment keeps its temporary file. Returns the number of files removed; one that
// cannot be removed is skipped without a log.
int ArchivePaths::removeSaveLeftovers(const QDateTime& archivesBefore, const QDateTime& resultsBefore)
{
    static const QRegularExpression kid(QStringLiteral("^student_-?\\d+$"));
    // The home (the configuration), the backup folder and each folder in it
    // (a login's model and archives, a kid's results and their copies).
    struct Place
    {
        QString path;
        QDateTime before;
    };
    QList<Place> places { { TesyraPath::getHomePath(), archivesBefore },
                          { TesyraPath::getBackupPath(), archivesBefore } };
    // Linked folders are left out, so the sweep does not reach files outside the backup folder
    // through them.
    const QFileInfoList folders =
        QDir(TesyraPath::getBackupPath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders)
        places.append({ folder.filePath(), kid.match(folder.fileName()).hasMatch() ? resultsBefore : archivesBefore });

    int removed = 0;
    for (const Place& place : qAsConst(places)) {
        // An invalid date switches off the sweep for the places that use it.
        if (!place.before.isValid())
            continue;
        // Hidden is needed for names that begin with a dot. System lets in special entries as
        // well, which the isFile() test below drops again.
        const QFileInfoList files =
            QDir(place.path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QFileInfo& file : files) {
            // Only the names the program gives its temporary files.
            if (!common::SaveFile::isTemporaryName(file.fileName()) || file.isSymLink() || !file.isFile()
                || file.lastModified() >= place.before)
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

// A name no file has, in the form of the program's own temporary files
// beside archive, so that the start removes it when a run ended before it
// was renamed or removed.
QString freeNameBeside(const QString& archive)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString pattern = common::SaveFile::temporaryPattern(archive);
    QString name;
    // Repeats until neither a file nor a link has the name; a link without a target does not count
    // as existing and needs its own test.
    do {
        QString tag;
        const QByteArray random = QUuid::createUuid().toRfc4122();
        // Uses the first six bytes of the UUID, which are random and lie before its fixed version
        // bits. The remainder picks one of 36 characters: byte 37 gives index 1, "b".
        for (int i = 0; i < 6; ++i)
            tag.append(letters.at(quint8(random.at(i)) % letters.size()));
        // The tag takes the place of the last six characters of the pattern, so the length stays
        // the same.
        name = pattern.left(pattern.size() - tag.size()) + tag;
    } while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
    return name;
}

} // namespace

// No file is created and each call draws another name, so the caller must keep the returned path
// and use it soon.
QString ArchivePaths::incomingArchive(const QString& archive)
{
    return freeNameBeside(archive);
}

QString ArchivePaths::keptArchive(const QString& archive)
{
    return freeNameBeside(archive);
}

// Gives 36 characters, hexadecimal digits and hyphens, which fit a file name as they are.
QString ArchivePaths::newPackageName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tesyra::core
