#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

#include "helper_serverprocess.h"

// The content web service stand-in started with a seed too large to post:
// the default seed of the source tree in which one course carries a large
// archive, written to a file and given to the service when it starts.
namespace largeseed {

// A stored archive of "data.json" and "videos/large.bin" of size random
// bytes: it is as large as its content.
bool makeArchive(const QString& path, qint64 size, int timeoutMs = 600000);

// Writes to seedPath the default seed in which course carries the archive
// at archivePath, after edit (if any) changed the seed. The archive goes in
// piece by piece and is never held whole in memory.
bool writeSeed(const QString& seedPath, const QString& archivePath, int course,
               const std::function<void(QJsonObject&)>& edit = {});

// Starts the stand-in on 127.0.0.1 with the seed at seedPath; reading a
// large seed takes a while.
bool start(ServerProcess& service, const QString& seedPath, int timeoutMs = 180000);

// Empty when path holds the installer the stand-in generates for an update
// with "installerGenerated": size bytes, block k the SHA-256 of
// "<name>:<k>" repeated 2048 times. What differs otherwise.
QString generatedInstallerDifference(const QString& path, const QString& name, qint64 size);

} // namespace largeseed
