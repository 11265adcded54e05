#pragma once

// The bound on the pictures a page decodes. A picture's pixels are decoded
// whole (four bytes each) before any scaling, so a small file naming a huge
// size would take gigabytes. The bound is judged on what Qt will decode:
// the reader Qt picks for the bytes, and every image the file holds (each
// entry of an icon, each frame of a GIF, every raster an SVG embeds), read
// from their own headers without decoding them.

#include <QByteArray>
#include <QSize>
#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

constexpr qint64 cst_maxImagePixels = 40LL * 1000 * 1000;
// The largest SVG text (after decompression) read to judge it.
constexpr qint64 cst_maxSvgBytes = 8LL * 1024 * 1024;
// How deep pictures may be embedded in one another (an SVG in an SVG).
constexpr int cst_maxImageNesting = 3;
// The most SVG text (read or inflated) judging one picture takes, every
// SVG it embeds together: each level of nesting may hold a whole text.
constexpr qint64 cst_maxSvgTotalBytes = cst_maxSvgBytes * (cst_maxImageNesting + 1);

enum class ImageVerdict {
    Fits,
    // Missing, unreadable, or not in a format whose size can be bounded.
    Unknown,
    // More pixels than cst_maxImagePixels, all images it holds together.
    Large,
    // An SVG naming something outside itself (a file, an address).
    Outside,
};

// Whether a picture of that size may be decoded; an unknown size may.
TESYRA_DATAMODEL_EXPORT bool imageSizeFits(const QSize& size);

// What the picture file at path would take to decode; a file unchanged
// (size and times) since it was last judged keeps its verdict.
TESYRA_DATAMODEL_EXPORT ImageVerdict checkImageFile(const QString& path);

// The same for picture bytes, as QImage::fromData reads them.
TESYRA_DATAMODEL_EXPORT ImageVerdict checkImageData(const QByteArray& data);

// Whether the picture file at path may be decoded: checkImageFile gives Fits.
TESYRA_DATAMODEL_EXPORT bool imageFileFits(const QString& path);

// Whether picture bytes held in memory (a web picture's) may be decoded:
// checkImageData gives Fits.
TESYRA_DATAMODEL_EXPORT bool imageDataFits(const QByteArray& data);

} // namespace tesyra::datamodel
