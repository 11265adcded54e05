/*
 * Prepares and starts the web service with a course archive of a size that should not be held in
 * memory. makeArchive() writes the archive, writeSeed() splices it as Base64 into the text of the
 * default seed, and start() passes the resulting file to the server.
 * generatedInstallerDifference() stands apart: it recomputes the expected content of a file block
 * by block and compares.
 */
#include "helper_largeseed.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "helper_archivemaker.h"

namespace largeseed {

bool makeArchive(const QString& path, qint64 size, int timeoutMs)
{
    // archivemaker::randomBytes() would ask for deflate, so the large entry is spelled out here to
    // leave that flag off.
    return archivemaker::make(path,
                              QJsonArray { archivemaker::file(QStringLiteral("data.json"), QStringLiteral("{}")),
                                           QJsonObject { { "name", "videos/large.bin" }, { "random", double(size) } } },
                              timeoutMs);
}

bool writeSeed(const QString& seedPath, const QString& archivePath, int course,
               const std::function<void(QJsonObject&)>& edit)
{
    QFile source(ServerProcess::sourceDir() + QStringLiteral("/platform/webservice/seed.json"));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QJsonObject seed = QJsonDocument::fromJson(source.readAll()).object();
    if (edit)
        edit(seed);
    // The archive's place, filled in while writing.
    const QString marker = QStringLiteral("@archive@");
    QJsonArray courses = seed.value("courses").toArray();
    bool found = false;
    for (int i = 0; i < courses.size(); ++i) {
        QJsonObject entry = courses.at(i).toObject();
        if (entry.value("id").toInt() == course) {
            entry.remove("archive");
            entry.insert("archiveBase64", marker);
            // The array handed out a copy, so the changed entry has to be put back, just as the
            // array itself is put back into seed below.
            courses[i] = entry;
            found = true;
        }
    }
    seed.insert("courses", courses);

    const QByteArray text = QJsonDocument(seed).toJson(QJsonDocument::Compact);
    // The first occurrence counts, so the seed must not hold the marker text earlier on. The JSON
    // quotes around the marker stay in place and enclose the Base64 text.
    const int at = text.indexOf(marker.toUtf8());
    QFile archive(archivePath);
    QFile out(seedPath);
    if (!found || at < 0 || !archive.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.left(at));
    // Whole groups of three bytes, so that the pieces' Base64 joins up.
    while (!archive.atEnd())
        out.write(archive.read(3 * 1024 * 1024).toBase64());
    // The marker is plain ASCII, so its length in characters is also its length in the UTF-8 bytes
    // of text.
    out.write(text.mid(at + marker.size()));
    return out.flush();
}

bool start(ServerProcess& service, const QString& seedPath, int timeoutMs)
{
    return service.start(QStringLiteral("platform/webservice/server.py"),
                         { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-on-eof"),
                           QStringLiteral("--seed"), seedPath },
                         timeoutMs);
}

QString generatedInstallerDifference(const QString& path, const QString& name, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    if (file.size() != size)
        return QStringLiteral("%1 bytes instead of %2").arg(file.size()).arg(size);
    // A last block begun counts as a block. Each is compared with a full 65536 bytes, so size has
    // to be a multiple of that for a match.
    for (qint64 block = 0; block * 65536 < size; ++block) {
        // A SHA-256 digest has 32 bytes, and 32 * 2048 = 65536 fills one block.
        const QByteArray expected =
            QCryptographicHash::hash(QStringLiteral("%1:%2").arg(name).arg(block).toUtf8(), QCryptographicHash::Sha256)
                .repeated(2048);
        if (file.read(65536) != expected)
            return QStringLiteral("block %1 differs").arg(block);
    }
    return QString();
}

} // namespace largeseed
