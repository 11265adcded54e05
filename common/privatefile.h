#pragma once

#include <QByteArray>
#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// Files and folders that hold a user's private data (names, answers,
// scrambled passwords): readable by their owner only, whatever the umask.
class TESYRA_COMMON_EXPORT PrivateFile
{
public:
    // Writes the whole of data to file, mode 0600, through a temporary file
    // (SaveFile) that replaces the old one only once everything is written.
    // False, with the reason in *errorText, on any failure (the old content
    // stays).
    static bool write(const QString& file, const QByteArray& data, QString* errorText = nullptr);
    // Copies source to target, mode 0600, the same way; an existing target
    // is never replaced. False, with the reason in *errorText, on any
    // failure (no target made).
    static bool copy(const QString& source, const QString& target, QString* errorText = nullptr);
    // "<file>" + suffix when that name fits a file system's 255 bytes, else
    // the file's name shortened (SaveFile::fitName) to fit with it.
    static QString withSuffix(const QString& file, const QString& suffix);
    // A name for a copy of file, withSuffix(file, "." + tag + "-<date-time>"),
    // with "-<n>" added when that one is taken; empty when all are taken.
    static QString freeStampedName(const QString& file, const QString& tag);
    // Makes the folder (not its parents) mode 0700 when it does not exist;
    // true when it is a folder afterwards.
    static bool makeFolder(const QString& path);
    // Makes the settings store file of a default-constructed QSettings,
    // empty and mode 0600, when it does not exist yet, so that the first
    // value written never lands in a file others can read; an existing
    // store is narrowed to 0600.
    static void prepareSettingsFile();
    // Renames an unreadable file to "<file>.unreadable-<date-time>[-n]"
    // (freeStampedName) so a new one can take its place; the new name, or
    // empty when it could not be moved.
    static QString setAside(const QString& file);
};

} // namespace tesyra::common
