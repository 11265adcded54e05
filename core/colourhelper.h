#pragma once

#include <QColor>
#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// The colour services of the pages.
class TESYRA_CORE_EXPORT ColourHelper
{
public:
    // "#rrggbb" (alpha dropped); "#00000000" for an invalid or fully
    // transparent colour.
    static QString htmlCode(const QColor& color);
    // White on dark colours, black on light ones: white when the sum of the
    // inverted red, green and blue reaches 387.
    static QColor complementary(const QColor& color);
    static bool isValid(const QString& name);
    static bool isValid(const QColor& color);
    static bool same(const QColor& color1, const QColor& color2);
    // Hue, saturation and lightness from 0 to 1 (hue -1 for greys).
    static double hue(const QColor& color);
    static double saturation(const QColor& color);
    static double lightness(const QColor& color);
};

} // namespace tesyra::core
