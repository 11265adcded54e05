/*
 * Builds test input in memory: an image encoded through a buffer, a gzip stream made with zlib,
 * and an icon header put before ready image bytes.
 */
#include "testpictures.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace tesyra::test {

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray gzipped(const QByteArray& data)
{
    z_stream stream {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound() gives the worst-case size, so the single deflate() call below can finish.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

QByteArray iconAround(const QByteArray& image)
{
    // Six header bytes and one 16-byte entry. The size bytes at offsets 6 and 7 stay 0, which the
    // icon format reads as 256.
    QByteArray icon(22, '\0');
    uchar* d = reinterpret_cast<uchar*>(icon.data());
    qToLittleEndian<quint16>(1, d + 2); // type: icon
    qToLittleEndian<quint16>(1, d + 4); // one entry
    qToLittleEndian<quint16>(1, d + 10); // planes
    qToLittleEndian<quint16>(32, d + 12); // bits per pixel
    qToLittleEndian<quint32>(quint32(image.size()), d + 14);
    qToLittleEndian<quint32>(22, d + 18); // offset of the image
    return icon + image;
}

} // namespace tesyra::test
