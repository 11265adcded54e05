#include "datamodel/imagebounds.h"

#include <QBuffer>
#include <QImageReader>

namespace tesyra::datamodel {

bool imageSizeFits(const QSize& size)
{
    if (!size.isValid())
        return true;
    return qint64(size.width()) * qint64(size.height()) <= cst_maxImagePixels;
}

bool imageFileFits(const QString& path)
{
    // Only the header is read: size() decodes nothing.
    QImageReader reader(path);
    return imageSizeFits(reader.size());
}

bool imageDataFits(const QByteArray& data, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return true;
    QImageReader reader(&buffer);
    if (reader.canRead())
        return imageSizeFits(reader.size());
    if (format.isEmpty())
        return true;
    // The name's format, as a reader that is given the address would try it.
    buffer.seek(0);
    QImageReader named(&buffer, format);
    return imageSizeFits(named.size());
}

} // namespace tesyra::datamodel
