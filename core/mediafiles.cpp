/*
 * Stateless helpers that class files and addresses as images or videos, by content for image files
 * and by name for remote images and videos, and turn image data or rich text into a PNG path or
 * plain text.
 */
#include "core/mediafiles.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTextDocument>

#include "common/pathtool.h"

namespace tesyra::core {

bool MediaFiles::isImage(const QString& file)
{
    return !QImageReader::imageFormat(file).isEmpty();
}

bool MediaFiles::isImageUrl(const QUrl& url)
{
    if (url.isLocalFile())
        return isImage(url.toLocalFile());
    // A remote address is not fetched, so its name has to decide. Text after the suffix does no
    // harm: "a.png_large" matches.
    const QString name = url.fileName();
    static const char* const suffixes[] = { ".png", ".jpeg", ".jpg", ".svg", ".tiff" };
    for (const char* suffix : suffixes) {
        if (name.contains(QLatin1String(suffix)))
            return true;
    }
    return false;
}

bool MediaFiles::isVideo(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toUpper();
    return suffix == QLatin1String("WEBM") || suffix == QLatin1String("MP4") || suffix == QLatin1String("OGV");
}

bool MediaFiles::isVideoUrl(const QUrl& url)
{
    // An address that is not a local file gives an empty path, hence no suffix and false.
    return isVideo(url.toLocalFile());
}

QString MediaFiles::writeImageToTempPath(const QVariant& imageData)
{
    QImage image;
    if (imageData.userType() == QMetaType::QImage) {
        image = imageData.value<QImage>();
    } else if (imageData.canConvert<QImage>()) {
        // convert() changes the variant it is called on, so it works on a copy.
        QVariant converted = imageData;
        if (converted.convert(QMetaType::QImage))
            image = converted.value<QImage>();
    }
    if (image.isNull())
        return QString();

    const QString path = common::PathTool::GetInstance().getTempFilePath(QStringLiteral("png"));
    QImageWriter writer(path);
    if (!writer.write(image))
        return QString();
    return path;
}

QString MediaFiles::rawText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toRawText();
}

} // namespace tesyra::core
