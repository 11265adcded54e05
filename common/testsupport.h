#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

// Helpers shared by the tests of every library.
namespace tesyra::test {

// The file's bytes, empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the whole file, making its folder first; false on any failure.
bool writeFile(const QString& path, const QByteArray& bytes);
// The file's JSON object, empty when it cannot be read or holds no object.
QJsonObject readJsonObject(const QString& path);

// The files under the folders (searched to every depth) that hold secret or
// one of alsoTexts, as UTF-8 or UTF-16 text, or a Base64 text that
// PasswordTool's key decrypts to secret. Folders that do not exist are skipped.
QStringList filesHoldingSecret(const QStringList& folders, const QString& secret,
                               const QStringList& alsoTexts = QStringList());

// The permission bits of the file at path (as 0600), -1 when it is missing.
int fileMode(const QString& path);

// A user record as an older version stored it under the login's key: the
// password scrambled, the interface language given by its code and name.
QByteArray olderUserRecord(const QString& login, const QString& scrambled,
                           const QString& languageId = QStringLiteral("en"),
                           const QString& languageName = QStringLiteral("English"));

// Delivers the events already posted to this thread, and those that they
// post in turn (a few rounds), without waiting for any time to pass: the
// sentinel for "no late signal" once the work that could send one is over.
void deliverPostedEvents(int rounds = 3);

// Makes folder (which exists) read-only, as a locked folder refuses new
// files: its mode, and for root, whom modes do not stop, the immutable
// attribute (where root may not set it, the folder is moved aside to
// "<folder>.aside" and a file stands in its place). Read-write again, as it
// was, with readOnly false.
bool setFolderReadOnly(const QString& folder, bool readOnly);
// A small file system of its own on folder (made when missing), filled up:
// the data of a file written there finds no room. Only where the test may
// mount one (as root); false otherwise. freeDisk() makes room again and
// fillDisk() fills it once more; unmountDisk() takes it away with what it holds.
bool mountFullDisk(const QString& folder);
bool freeDisk(const QString& folder);
bool fillDisk(const QString& folder);
bool unmountDisk(const QString& folder);

// Collects the lines given to LogManager while it lives: by level, and all
// of them in order as "LEVEL message" (ERROR, WARNING, INFO, DEBUG, BENCH).
class LogLines
{
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // The ordered lines that match the regular expression.
    QStringList matching(const QString& pattern) const;

    QStringList errors;
    QStringList warnings;
    QStringList infos;
    QStringList debugs;
    QStringList benchmarks;
    QStringList lines;

private:
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tesyra::test
