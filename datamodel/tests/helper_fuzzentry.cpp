/*
 * Feeds arbitrary bytes to the readers of packages, models, configurations and images. What is
 * read successfully is also written out again, and a package's strokes are hit-tested. The first
 * two entries return nothing and so reveal only crashes or escaping exceptions, while imageBounds
 * answers false when a verdict contradicts the decoder or changes on a second look.
 */
#include "helper_fuzzentry.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "common/exception.h"
#include "datamodel/configuration.h"
#include "datamodel/imagebounds.h"
#include "datamodel/package.h"
#include "datamodel/tesyramodel.h"

namespace fuzzentry {

void package(const QByteArray& bytes)
{
    tesyra::datamodel::Package package;
    if (!package.fromJson(bytes))
        return;
    const tesyra::datamodel::PageList& pages = package.pageList();
    for (int i = 0; i < pages.size(); ++i) {
        const tesyra::datamodel::LineList& lines = pages.at(i).lineList();
        // The eraser's hit tests, at the origin and at the ends of the range.
        lines.contains(0, 0, 5);
        // The lowest int is written as a difference because 2147483648 does not fit an int
        // literal.
        lines.contains(2147483647, -2147483647 - 1, 5);
        lines.contains(0, 0);
    }
    package.toJson(QJsonDocument::Compact);
}

void model(const QByteArray& bytes)
{
    tesyra::datamodel::TesyraModel model;
    try {
        model.fromJson(bytes);
        model.toJson(QJsonDocument::Compact);
    } catch (const tesyra::common::Exception&) {
        // Not JSON: refused as designed.
    }
    tesyra::datamodel::Configuration configuration;
    // A separate try, so that bytes the model refuses still reach the configuration.
    try {
        configuration.fromJson(bytes);
        configuration.toJson(QJsonDocument::Compact);
    } catch (const tesyra::common::Exception&) {
    }
}

bool imageBounds(const QByteArray& bytes)
{
    using tesyra::datamodel::ImageVerdict;
    bool sound = true;
    // Only a Fits verdict is compared with the size the image reader reports; a refusal is
    // accepted as it is.
    if (tesyra::datamodel::checkImageData(bytes) == ImageVerdict::Fits) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        sound = tesyra::datamodel::imageSizeFits(QImageReader(&buffer).size());
    }
    // Shared by all calls and removed when the program exits.
    static QTemporaryDir folder;
    if (!folder.isValid())
        return sound;
    // A fresh name each time: a file judged before keeps its verdict.
    static quint64 serial = 0;
    const QString stem = folder.filePath(QString::number(++serial));
    // The same bytes are tried under each suffix, since the name can influence which format is
    // assumed.
    static const char* const suffixes[] = { ".png", ".ico", ".svg", ".svgz", "" };
    for (const char* suffix : suffixes) {
        const QString path = stem + QLatin1String(suffix);
        {
            // The inner scope closes the file, so its bytes are flushed before the check reads it.
            // A failed write skips this suffix.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                continue;
        }
        const ImageVerdict verdict = tesyra::datamodel::checkImageFile(path);
        // Judged again unchanged: the kept verdict.
        if (tesyra::datamodel::checkImageFile(path) != verdict)
            sound = false;
        if (verdict == ImageVerdict::Fits && !tesyra::datamodel::imageSizeFits(QImageReader(path).size()))
            sound = false;
        QFile::remove(path);
    }
    return sound;
}

} // namespace fuzzentry
