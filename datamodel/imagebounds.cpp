#include "datamodel/imagebounds.h"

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

} // namespace tesyra::datamodel
