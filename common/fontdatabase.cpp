/*
 * Walks a folder tree depth first and registers its TrueType files with Qt. Each load() starts
 * with an empty visited set, which the recursive calls share by reference.
 */
#include "common/fontdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

namespace tesyra::common {

namespace {

// visited holds the canonical folders already walked, so a link back up the
// tree cannot make the walk endless.
bool loadFolder(const QString& folder, QSet<QString>& visited)
{
    bool result = true;
    const QDir dir(folder);
    if (!dir.exists())
        return result;
    // canonicalPath() resolves symbolic links, so two paths to one folder compare equal.
    const QString canonical = dir.canonicalPath();
    if (visited.contains(canonical))
        return result;
    visited.insert(canonical);

    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // The call stands left of && so that it runs whatever result already holds.
            result = loadFolder(entry.absoluteFilePath(), visited) && result;
        } else if (entry.isFile()) {
            const QString path = QDir::toNativeSeparators(entry.absoluteFilePath());
            // suffix() is the part after the last dot, so "a.b.ttf" matches.
            if (entry.suffix().toUpper() == QLatin1String("TTF"))
                QFontDatabase::addApplicationFont(path);
        }
    }
    return result;
}

} // namespace

FontDatabase::FontDatabase(QObject* parent)
    : QObject(parent)
{
}

bool FontDatabase::load(const QString& folder)
{
    QSet<QString> visited;
    return loadFolder(folder, visited);
}

} // namespace tesyra::common
