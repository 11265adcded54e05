#pragma once

// The bound on the pictures a page decodes. A picture's pixels are decoded
// whole (four bytes each) before any scaling, so a small file naming a huge
// size would take gigabytes: the size is read from the header first.

#include <QByteArray>
#include <QSize>
#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

constexpr qint64 cst_maxImagePixels = 40LL * 1000 * 1000;

// Whether a picture of that size may be decoded; an unknown size may.
TESYRA_DATAMODEL_EXPORT bool imageSizeFits(const QSize& size);

// Whether the picture file at path may be decoded: false when its header
// gives more than cst_maxImagePixels pixels. A file whose header tells no
// size (or no picture) is left to the reader, which then refuses it.
TESYRA_DATAMODEL_EXPORT bool imageFileFits(const QString& path);

// The same for a picture held in memory (a web picture's bytes), with the
// format named by its address when its bytes tell none.
TESYRA_DATAMODEL_EXPORT bool imageDataFits(const QByteArray& data, const QByteArray& format = QByteArray());

} // namespace tesyra::datamodel
