#pragma once

#include <QByteArray>

class QImage;

// Picture bytes the tests of several libraries build.
namespace tesyra::test {

// The image in that format (as QImage::save writes it).
QByteArray encodedImage(const QImage& image, const char* format);

// The data compressed as a gzip stream (an svgz's form).
QByteArray gzipped(const QByteArray& data);

// An icon of one entry around image: its directory says 256 x 256, one
// plane, 32 bits.
QByteArray iconAround(const QByteArray& image);

} // namespace tesyra::test
