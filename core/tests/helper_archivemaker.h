#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Test archives written by Python's zipfile (make_archive.py of this
// folder), so that entry names, links and damage are exactly as given.
namespace archivemaker {

QJsonObject file(const QString& name, const QString& data = QString());
QJsonObject folder(const QString& name);
QJsonObject symlink(const QString& name, const QString& target);
QJsonObject corrupt(const QString& name, const QString& data);
// size zero bytes (or random bytes), deflated.
QJsonObject zeros(const QString& name, qint64 size);
QJsonObject randomBytes(const QString& name, qint64 size);

// Writes path with entries in that order; false (with a warning) on failure
// or when the maker takes longer than timeoutMs.
bool make(const QString& path, const QJsonArray& entries, int timeoutMs = 30000);

} // namespace archivemaker
