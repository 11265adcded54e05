#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include "core/core_global.h"

namespace tesyra::core {

// What a page shows besides text: whether a file or an address is an image
// or a video, an image written out for the page to load, and the plain text
// of rich text.
class TESYRA_CORE_EXPORT MediaFiles
{
public:
    // Judged by the file's bytes.
    static bool isImage(const QString& file);
    // A local address by its file's bytes; a remote one when its file name
    // holds ".png", ".jpeg", ".jpg", ".svg" or ".tiff".
    static bool isImageUrl(const QUrl& url);
    // By the last suffix, any letter case: WEBM, MP4 or OGV.
    static bool isVideo(const QString& file);
    static bool isVideoUrl(const QUrl& url);
    // Writes an image (or what converts to one) as a PNG under the
    // temporary folder; its path, or "" when there is no image or the write
    // fails.
    static QString writeImageToTempPath(const QVariant& imageData);
    static QString rawText(const QString& richText);
};

} // namespace tesyra::core
