/*
 * Runs arbitrary bytes through the package reader as an archive file and serializes the resulting
 * package, so that both steps are exercised; the results are not checked.
 */
#include "helper_fuzzarchive.h"

#include <QDir>
#include <QFile>

#include "core/packagereader.h"

namespace fuzzentry {

void archive(const QByteArray& bytes, const QString& work)
{
    const QString path = work + QStringLiteral("/input.zip");
    const QString folder = work + QStringLiteral("/unpack");
    {
        // The block closes the file, and so flushes it, before the reader opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
    }
    tesyra::core::PackageReader reader(path, folder);
    reader.run();
    reader.getPackage().toJson(QJsonDocument::Compact);
    QDir(folder).removeRecursively();
    QFile::remove(path);
}

} // namespace fuzzentry
