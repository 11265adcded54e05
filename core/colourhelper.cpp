/*
 * Stateless helpers that turn a colour into text, figures or a contrasting colour.
 */
#include "core/colourhelper.h"

namespace tesyra::core {

QString ColourHelper::htmlCode(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return QStringLiteral("#00000000");
    return color.name(QColor::HexRgb);
}

QColor ColourHelper::complementary(const QColor& color)
{
    // Grey 126 gives 3 * 129 = 387 and so white; grey 127 gives 3 * 128 = 384 and so black. Alpha
    // plays no part.
    const int sum = (255 - color.red()) + (255 - color.green()) + (255 - color.blue());
    return sum >= 387 ? QColor(Qt::white) : QColor(Qt::black);
}

bool ColourHelper::isValid(const QString& name)
{
    return QColor::isValidColor(name);
}

bool ColourHelper::isValid(const QColor& color)
{
    return color.isValid();
}

bool ColourHelper::same(const QColor& color1, const QColor& color2)
{
    // QColor compares the colour model and alpha too, so an HSV colour differs from its RGB
    // equivalent.
    return color1 == color2;
}

double ColourHelper::hue(const QColor& color)
{
    return color.hueF();
}

double ColourHelper::saturation(const QColor& color)
{
    return color.saturationF();
}

double ColourHelper::lightness(const QColor& color)
{
    return color.lightnessF();
}

} // namespace tesyra::core
