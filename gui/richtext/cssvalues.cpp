/*
 * Turns the parsed values of style declarations into colours, brushes, lengths, fonts and box
 * measures. Free read functions interpret single values, the Declaration methods add caching, and
 * ValueExtractor runs through a list of declarations in order, so that a later one overwrites an
 * earlier one. A cache keeps lengths with their unit and colours as palette roles where possible,
 * so both are resolved again with the font and palette at hand. Em and ex lengths need the font,
 * so the extract methods that read lengths call extractFontOnce first, and the first font
 * extraction is kept for all later calls.
 */
#include "gui/richtext/cssvalues.h"

#include <QFontMetrics>
#include <QGradient>
#include <QImageReader>
#include <QPixmap>

#include <cmath>
#include <limits>
#include <type_traits>

// The typed caches of the readers that answer integers. A plain int in a
// declaration's cache is always a palette role (colour and brush readers);
// every other integer reading carries its own type, so that one reader never
// takes another's integer for its own.
namespace tesyra::gui::css::cached {
// Holds int(Qt::Alignment). Stored as a bare int it would be taken for a palette role by
// colorValue and brushValue.
struct Alignment
{
    int value = 0;
};
// Keeps the table's address beside the entry, because an entry number means something only within
// its own table and a declaration can be asked through different tables.
struct Table
{
    const NameTable* table = nullptr;
    int value = 0;
};
struct StyleFeatures
{
    int value = 0;
};
// Holds one entry per value read, at most four, before the expansion to four sides. An int entry
// is a palette role; a QColor entry is a colour, invalid if the value could not be read. The type
// of its own keeps the list apart from the plain QVariantList that brushValues and the length
// readers store.
struct Colors
{
    QVariantList entries;
};
} // namespace tesyra::gui::css::cached

// qMetaTypeId and QVariant::fromValue need these declarations. They have to stand at global scope
// and ahead of the first use, since each one specialises a Qt template.
Q_DECLARE_METATYPE(tesyra::gui::css::cached::Alignment)
Q_DECLARE_METATYPE(tesyra::gui::css::cached::Table)
Q_DECLARE_METATYPE(tesyra::gui::css::cached::StyleFeatures)
Q_DECLARE_METATYPE(tesyra::gui::css::cached::Colors)

namespace tesyra::gui::css {

// Infinities end up at the limits. NaN needs the test of its own, because every comparison with it
// is false and qBound would return one of the limits instead of 0.
double boundedLength(double value)
{
    if (std::isnan(value))
        return 0;
    return qBound(-cst_maxLength, value, cst_maxLength);
}

// The range is tested before rounding, as converting a double that does not fit into an int is
// undefined. 2.5 gives 3 and 1e12 gives the largest int.
int boundedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return qRound(value);
}

// Floating point values take the rounding and clamping path above; for other types QVariant's own
// conversion applies.
int boundedInt(const QVariant& value)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float)
        return boundedInt(value.toDouble());
    return value.toInt();
}

namespace {

// ---------------------------------------------------------------- helpers

inline KnownValue knownValue(const Value& value)
{
    // Other kinds give Unknown, so callers can switch on the result without checking the value's
    // kind first.
    return value.kind == ValueKnownIdentifier ? KnownValue(value.data.toInt()) : KnownValue::Unknown;
}

// Asks for the exact type and uses none of QVariant's conversions, so a cache left by another
// reader counts as no cache. *out is written only on success.
template <typename T>
bool cachedAs(const Declaration& declaration, T* out)
{
    const QVariant& cache = declaration.d->cache;
    if (!cache.isValid() || cache.userType() != qMetaTypeId<T>())
        return false;
    *out = cache.value<T>();
    return true;
}

// Four-sided expansion: top, right, bottom, left from one to four values.
template <typename T>
void expandFour(T* out, int count, const T& fallback)
{
    // With no value read, the contents of out are not meaningful yet, so all four slots are filled
    // from the fallback.
    if (count <= 0) {
        for (int i = 0; i < 4; ++i)
            out[i] = fallback;
        return;
    }
    // The first count slots are already set, and out must have room for four. One value 1 becomes
    // 1 1 1 1, two values 1 2 become 1 2 1 2, and three values 1 2 3 become 1 2 3 2; four stay as
    // they are.
    if (count == 1)
        out[3] = out[2] = out[1] = out[0];
    else if (count == 2) {
        out[2] = out[0];
        out[3] = out[1];
    } else if (count == 3) {
        out[3] = out[1];
    }
}

// Out-of-range components are refused, not clamped, and *color is left as it was.
bool colorFromComponents(bool rgb, int a, int b, int c, int alpha, QColor* color)
{
    if (alpha < 0 || alpha > 255)
        return false;
    if (rgb) {
        if (a < 0 || a > 255 || b < 0 || b > 255 || c < 0 || c > 255)
            return false;
        *color = QColor::fromRgb(a, b, c, alpha);
    } else {
        // Hue runs up to 359, and -1 is QColor's mark for a colour without hue. Saturation and
        // value share the 0 to 255 range of the RGB parts.
        if (a < -1 || a > 359 || b < 0 || b > 255 || c < 0 || c > 255)
            return false;
        *color = QColor::fromHsv(a, b, c, alpha);
    }
    return true;
}

// Reports a fixed colour, a palette role, or a reading with its kind left at the default when the
// value is no colour. Roles are not resolved here, so the reading can be cached and used with
// another palette later.
ColorReading readColor(const Value& value)
{
    ColorReading reading;
    switch (value.kind) {
    case ValueIdentifier:
    case ValueString:
        // QVariant converts the text to a QColor. The kind becomes Color even for a name Qt does
        // not know; the colour itself is then invalid.
        reading.color = QVariant(value.data.toString()).value<QColor>();
        reading.kind = ColorReading::Color;
        return reading;
    case ValueColor:
        reading.color = value.data.userType() == QMetaType::QBrush ? value.data.value<QBrush>().color()
                                                                   : value.data.value<QColor>();
        reading.kind = ColorReading::Color;
        return reading;
    case ValueKnownIdentifier:
        if (knownValue(value) == KnownValue::Transparent) {
            reading.color = QColor(Qt::transparent);
            reading.kind = ColorReading::Color;
        }
        return reading;
    case ValueFunction:
        break;
    default:
        return reading;
    }
    const QStringList function = value.data.toStringList();
    if (function.count() != 2)
        return reading;
    const QString& name = function.at(0);
    if (name.compare(QLatin1String("palette"), Qt::CaseInsensitive) == 0) {
        // The distance from WindowText is used as the role number, so the KnownValue entries from
        // WindowText to AlternateBase must keep the order of QPalette::ColorRole. Inserting an
        // entry in between would shift all roles behind it.
        const int id = int(lookupName(function.at(1).trimmed(), knownValueTable));
        if (id >= int(KnownValue::WindowText) && id <= int(KnownValue::AlternateBase)) {
            reading.role = id - int(KnownValue::WindowText);
            reading.kind = ColorReading::Role;
        }
        return reading;
    }
    // A name beginning with "rgb" is read as red, green and blue; for any other name the
    // components are taken as hue, saturation and value.
    const bool rgb = name.startsWith(QLatin1String("rgb"));
    const bool rgba = name.startsWith(QLatin1String("rgba"));
    Parser parser(function.at(1));
    QVector<Value> values;
    if (!parser.testExpr() || !parser.parseExpr(&values))
        return reading;
    // The commas are entries of the list too: three components make five entries and four make
    // seven. The components therefore sit at 0, 2, 4 and 6, which is why the loop below steps by i
    // * 2.
    if (values.count() < 5)
        return reading;
    double component[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < 4 && i * 2 < qMin(7, values.count()); ++i) {
        const Value& entry = values.at(i * 2);
        // A percentage is taken as a share of 255, so 20% becomes 51. Anything that is neither a
        // number nor a percentage gives up the whole colour.
        if (entry.kind == ValueNumber)
            component[i] = entry.data.toDouble();
        else if (entry.kind == ValuePercentage)
            component[i] = entry.data.toDouble() * 2.55;
        else
            return reading;
    }
    const auto integer = [](double d) { return boundedInt(d); };
    int alpha = 255;
    // Without a fourth component the colour is opaque. For rgba an alpha that rounds to 0 or 1 is
    // a fraction: 0.5 rounds to 1 and is then recomputed as trunc(127.5) = 127, and 1 becomes 255.
    // Larger numbers are used directly on the 0 to 255 scale.
    if (values.count() >= 7) {
        alpha = integer(component[3]);
        if (rgba && alpha <= 1)
            alpha = boundedInt(std::trunc(boundedLength(component[3]) * 255));
    }
    QColor color;
    if (!colorFromComponents(rgb, integer(component[0]), integer(component[1]), integer(component[2]), alpha, &color))
        return reading;
    reading.color = color;
    reading.kind = ColorReading::Color;
    return reading;
}

// A role is looked up in the palette on each call, so a cached role follows the palette passed in.
// A reading of any other kind gives an invalid colour.
QColor resolveColor(const ColorReading& reading, const QPalette& palette)
{
    switch (reading.kind) {
    case ColorReading::Color:
        return reading.color;
    case ColorReading::Role:
        return palette.color(QPalette::ColorRole(reading.role));
    default:
        return QColor();
    }
}

// Tries the value as a colour or role first and then as a gradient function. The palette is needed
// only for gradient stops that name a role. Every early return happens before the brush is set, so
// a malformed gradient yields no brush instead of a partial one.
BrushReading readBrush(const Value& value, const QPalette& palette)
{
    BrushReading reading;
    const ColorReading color = readColor(value);
    if (color.kind == ColorReading::Color) {
        reading.brush = QBrush(color.color);
        reading.kind = BrushReading::Brush;
        return reading;
    }
    if (color.kind == ColorReading::Role) {
        reading.role = color.role;
        reading.kind = BrushReading::Role;
        return reading;
    }
    if (value.kind != ValueFunction)
        return reading;
    const QStringList function = value.data.toStringList();
    if (function.count() != 2)
        return reading;
    // The position in this array selects the case in the switch further down, so the two must be
    // kept in the same order.
    static const char* const gradients[] = { "qlineargradient", "qradialgradient", "qconicalgradient", "qgradient" };
    const QString name = function.at(0).toLower();
    int type = -1;
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(gradients[i]))
            type = i;
    }
    if (type < 0)
        return reading;

    QHash<QString, qreal> numbers;
    QGradientStops stops;
    int spread = -1;
    bool dependsOnPalette = false;
    Parser parser(function.at(1));
    // The arguments are pairs such as "x1:0, y1:0, stop:0 red". A comma after a pair is consumed
    // if it is there but is not required.
    while (parser.hasNext()) {
        parser.skipSpace();
        if (!parser.test(IDENT))
            return reading;
        const QString attribute = parser.lexem();
        parser.skipSpace();
        if (!parser.test(COLON))
            return reading;
        parser.skipSpace();
        if (attribute.compare(QLatin1String("stop"), Qt::CaseInsensitive) == 0) {
            // A stop has two terms, the position and then the colour, as in "stop:0.5 white".
            // Stops are collected in the order in which they are written.
            Value position;
            Value stopColor;
            if (parser.next() == NO_TOKEN || !parser.parseTerm(&position))
                return reading;
            parser.skipSpace();
            if (parser.next() == NO_TOKEN || !parser.parseTerm(&stopColor))
                return reading;
            // QGradient stores plain colours, so a role has to be resolved right here. The flag
            // remembers that the finished brush fits only this palette.
            const ColorReading stop = readColor(stopColor);
            if (stop.kind == ColorReading::Role)
                dependsOnPalette = true;
            const qreal at = position.data.toReal();
            // Positions outside 0..1 are no stops (Qt would drop them too).
            if (at >= 0 && at <= 1)
                stops.append(QGradientStop(at, resolveColor(stop, palette)));
        } else {
            Value term;
            if (parser.next() == NO_TOKEN || !parser.parseTerm(&term))
                return reading;
            if (attribute.compare(QLatin1String("spread"), Qt::CaseInsensitive) == 0) {
                // The index is cast to QGradient::Spread below, whose values for pad, reflect and
                // repeat are 0, 1 and 2. An unknown word leaves spread at -1, and the gradient
                // then keeps its default.
                static const char* const spreads[] = { "pad", "reflect", "repeat" };
                for (int i = 0; i < 3; ++i) {
                    if (term.toString() == QLatin1String(spreads[i]))
                        spread = i;
                }
            } else {
                numbers[attribute] = term.data.toReal();
            }
        }
        parser.skipSpace();
        parser.test(COMMA);
    }

    // A coordinate that was not given reads as 0, the value a QHash returns for a missing qreal.
    const auto number = [&numbers](const char* key) { return numbers.value(QLatin1String(key)); };
    QGradient gradient;
    switch (type) {
    case 0:
        gradient = QLinearGradient(number("x1"), number("y1"), number("x2"), number("y2"));
        break;
    case 1:
        gradient = QRadialGradient(number("cx"), number("cy"), number("radius"), number("fx"), number("fy"));
        break;
    case 2:
        gradient = QConicalGradient(number("cx"), number("cy"), number("angle"));
        break;
    default:
        return reading;
    }
    // In this mode coordinates are fractions of the painted object's bounding box, so x2 = 1 means
    // its right edge whatever its width.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setStops(stops);
    if (spread >= 0)
        gradient.setSpread(QGradient::Spread(spread));
    reading.brush = QBrush(gradient);
    // The separate kind tells callers not to cache a brush that has colours of the current palette
    // baked in.
    reading.kind = dependsOnPalette ? BrushReading::PaletteDependentBrush : BrushReading::Brush;
    return reading;
}

// A palette-dependent brush already carries the colours of the palette that readBrush was given,
// so it is returned unchanged; only a role is looked up here.
QBrush resolveBrush(const BrushReading& reading, const QPalette& palette)
{
    switch (reading.kind) {
    case BrushReading::Brush:
    case BrushReading::PaletteDependentBrush:
        return reading.brush;
    case BrushReading::Role:
        return QBrush(palette.color(QPalette::ColorRole(reading.role)));
    default:
        return QBrush();
    }
}

// Combines up to two position words, in either order, and centres the axis that the words leave
// open. Reading stops at the first value that is not a known identifier.
Qt::Alignment readAlignment(const Value* values, int count)
{
    Qt::Alignment a[2] = { {}, {} };
    for (int i = 0; i < qMin(2, count); ++i) {
        if (values[i].kind != ValueKnownIdentifier)
            break;
        switch (knownValue(values[i])) {
        case KnownValue::Left:
            a[i] = Qt::AlignLeft;
            break;
        case KnownValue::Right:
            a[i] = Qt::AlignRight;
            break;
        case KnownValue::Top:
            a[i] = Qt::AlignTop;
            break;
        case KnownValue::Bottom:
            a[i] = Qt::AlignBottom;
            break;
        case KnownValue::Center:
            a[i] = Qt::AlignCenter;
            break;
        default:
            break;
        }
    }
    const auto leftOrRight = [](Qt::Alignment x) { return x == Qt::AlignLeft || x == Qt::AlignRight; };
    // A "center" beside a definite word belongs to the other axis: in "center left" it becomes
    // AlignVCenter, in "center top" AlignHCenter. AlignCenter covers both axes and would otherwise
    // be mixed with the other flag.
    if (a[0] == Qt::AlignCenter && a[1] && a[1] != Qt::AlignCenter)
        a[0] = leftOrRight(a[1]) ? Qt::AlignVCenter : Qt::AlignHCenter;
    // The same for a missing or centred second word: "left" and "left center" both give AlignLeft
    // with AlignVCenter, and "top" gives AlignTop with AlignHCenter. A lone "center" is left out
    // here because it already covers both axes.
    if ((!a[1] || a[1] == Qt::AlignCenter) && a[0] != Qt::AlignCenter)
        a[1] = leftOrRight(a[0]) ? Qt::AlignVCenter : Qt::AlignHCenter;
    return a[0] | a[1];
}

// Unknown is the answer for any value that names no border style. borderValue depends on it to
// notice that the style was omitted.
BorderStyle readBorderStyle(const Value& value)
{
    switch (knownValue(value)) {
    case KnownValue::None:
        return BorderStyle::None;
    case KnownValue::Dotted:
        return BorderStyle::Dotted;
    case KnownValue::Dashed:
        return BorderStyle::Dashed;
    case KnownValue::Solid:
        return BorderStyle::Solid;
    case KnownValue::Double:
        return BorderStyle::Double;
    case KnownValue::DotDash:
        return BorderStyle::DotDash;
    case KnownValue::DotDotDash:
        return BorderStyle::DotDotDash;
    case KnownValue::Groove:
        return BorderStyle::Groove;
    case KnownValue::Ridge:
        return BorderStyle::Ridge;
    case KnownValue::Inset:
        return BorderStyle::Inset;
    case KnownValue::Outset:
        return BorderStyle::Outset;
    case KnownValue::Native:
        return BorderStyle::Native;
    default:
        return BorderStyle::Unknown;
    }
}

// Reads a value's text as an integer (or real), the unit removed first.
template <typename T>
bool readNumber(const Value& value, T* out, const char* unit)
{
    // With a unit, the value must be a length ending in that unit: "12px" read with "px" gives 12,
    // and a bare "12" is refused. Without a unit the whole text has to be a number, so there
    // "12px" fails.
    QString text = value.toString();
    if (unit) {
        if (value.kind != ValueLength)
            return false;
        const QLatin1String suffix(unit);
        if (!text.endsWith(suffix, Qt::CaseInsensitive))
            return false;
        text.chop(suffix.size());
    }
    bool ok = false;
    T result;
    // The int version accepts whole numbers only, so "1.5px" fails for int but reads as 1.5 for a
    // real. *out keeps its old value on failure, which lets callers preset a default.
    if constexpr (std::is_same_v<T, int>)
        result = text.toInt(&ok);
    else
        result = boundedLength(text.toDouble(&ok));
    if (ok)
        *out = result;
    return ok;
}

LengthData readLength(const Value& value)
{
    LengthData length;
    QString text = value.toString();
    if (text.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        length.unit = LengthData::UnitPx;
    else if (text.endsWith(QLatin1String("ex"), Qt::CaseInsensitive))
        length.unit = LengthData::UnitEx;
    else if (text.endsWith(QLatin1String("em"), Qt::CaseInsensitive))
        length.unit = LengthData::UnitEm;
    if (length.unit != LengthData::UnitNone)
        text.chop(2);
    length.number = boundedLength(text.toDouble());
    return length;
}

quint64 lookupText(const Value& value, const NameTable& table)
{
    return lookupName(value.toString(), table);
}

// ---------------------------------------------------------------- font readers

bool readFontSize(QFont* font, int* adjustment, const Value& value)
{
    // Size keywords leave the font alone and report a step from -1 for small to 3 for xx-large
    // through *adjustment. Lengths in pt or px are set on the font directly and leave *adjustment
    // as it is.
    switch (knownValue(value)) {
    case KnownValue::Small:
        *adjustment = -1;
        return true;
    case KnownValue::Medium:
        *adjustment = 0;
        return true;
    case KnownValue::Large:
        *adjustment = 1;
        return true;
    case KnownValue::XLarge:
        *adjustment = 2;
        return true;
    case KnownValue::XxLarge:
        *adjustment = 3;
        return true;
    default:
        break;
    }
    if (value.kind != ValueLength)
        return false;
    QString text = value.toString();
    // Point sizes may be fractional. A pt length counts as read even when its number is not
    // positive; the font then keeps its size.
    if (text.endsWith(QLatin1String("pt"), Qt::CaseInsensitive)) {
        text.chop(2);
        const qreal size = boundedLength(text.toDouble());
        if (size > 0) // Qt refuses sizes of zero and below
            font->setPointSizeF(size);
        return true;
    }
    if (text.endsWith(QLatin1String("px"), Qt::CaseInsensitive)) {
        text.chop(2);
        // Pixel sizes are whole numbers because QFont::setPixelSize takes an int, so "12.5px" is
        // refused and the font is unchanged.
        bool ok = false;
        const int size = text.toInt(&ok);
        if (ok && size > 0)
            font->setPixelSize(size);
        return ok;
    }
    return false;
}

bool readFontStyle(QFont* font, const Value& value)
{
    switch (knownValue(value)) {
    case KnownValue::Normal:
        font->setStyle(QFont::StyleNormal);
        return true;
    case KnownValue::Italic:
        font->setStyle(QFont::StyleItalic);
        return true;
    case KnownValue::Oblique:
        font->setStyle(QFont::StyleOblique);
        return true;
    default:
        return false;
    }
}

bool readFontWeight(QFont* font, const Value& value)
{
    switch (knownValue(value)) {
    case KnownValue::Normal:
        font->setWeight(QFont::Normal);
        return true;
    case KnownValue::Bold:
        font->setWeight(QFont::Bold);
        return true;
    default:
        break;
    }
    if (value.kind != ValueNumber)
        return false;
    // Maps style sheet weights to QFont's 0 to 99 scale by a division by eight: 400 gives 50 and
    // 700 gives 87, while 900 would give 112 and is cut to 99.
    font->setWeight(qBound(0, boundedInt(value.data) / 8, 99));
    return true;
}

// Joins the words from start onwards with single spaces and begins afresh after each comma: Times
// New Roman, serif becomes "Times New Roman,serif". An empty word ends the list, and if nothing
// was collected the font keeps its family. A start beyond the last value is harmless, as the loop
// then does not run.
void readFontFamily(QFont* font, const QVector<Value>& values, int start)
{
    QString family;
    bool addSpace = false;
    for (int i = start; i < values.count(); ++i) {
        const Value& value = values.at(i);
        if (value.kind == ValueComma) {
            family += QLatin1Char(',');
            addSpace = false;
            continue;
        }
        const QString text = value.data.toString();
        if (text.isEmpty())
            break;
        if (addSpace)
            family += QLatin1Char(' ');
        family += text;
        addSpace = true;
    }
    if (!family.isEmpty())
        font->setFamily(family);
}

void readFontShorthand(QFont* font, int* adjustment, const QVector<Value>& values)
{
    // The shorthand first resets style, weight and size step, so that settings from earlier
    // declarations do not shine through where it leaves them out. -255 lies outside the -1 to 3
    // that the size keywords produce and so marks that no keyword was read.
    font->setStyle(QFont::StyleNormal);
    font->setWeight(QFont::Normal);
    *adjustment = -255;
    int i = 0;
    // Style and weight may come in any order and number. In "bold italic 12px Arial" the loop
    // passes the first two values and stops at 12px, which is a length and so neither of them.
    for (; i < values.count(); ++i) {
        if (readFontStyle(font, values.at(i)))
            continue;
        if (!readFontWeight(font, values.at(i)))
            break;
    }
    if (i < values.count()) {
        // The value that ended the loop is tried as the size and is used up even if it is none;
        // the family always begins with the value after it.
        readFontSize(font, adjustment, values.at(i));
        readFontFamily(font, values, i + 1);
    }
}

// Lines add up over the values and to what the font already has, while "none" clears all three.
// The order counts: "underline none" ends without a line, "none underline" with one.
void readTextDecoration(QFont* font, const QVector<Value>& values)
{
    for (const Value& value : values) {
        switch (knownValue(value)) {
        case KnownValue::Underline:
            font->setUnderline(true);
            break;
        case KnownValue::Overline:
            font->setOverline(true);
            break;
        case KnownValue::LineThrough:
            font->setStrikeOut(true);
            break;
        case KnownValue::None:
            font->setUnderline(false);
            font->setOverline(false);
            font->setStrikeOut(false);
            break;
        default:
            break;
        }
    }
}

// Word and letter spacing: a number in pt or px. Fractional pixels are read
// too, so that the spacing the exporter writes ("1.5px") reads back.
bool readSpacing(const Value& value, qreal* out)
{
    QString text = value.toString();
    if (!text.endsWith(QLatin1String("pt"), Qt::CaseInsensitive)
        && !text.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        return false;
    // Both units are two characters long, so one chop serves either. *out is written only if the
    // rest is a number.
    text.chop(2);
    bool ok = false;
    const qreal number = boundedLength(text.toDouble(&ok));
    if (ok)
        *out = number;
    return ok;
}

} // namespace

// ---------------------------------------------------------------- declaration readers

QColor Declaration::colorValue(const QPalette& palette) const
{
    // A bare int in the cache is a palette role and is looked up anew on each call; only a fixed
    // colour is returned as stored. The cache is reached through d, which is why a const method
    // can fill it.
    const QVariant& cache = d->cache;
    if (cache.userType() == QMetaType::Int)
        return palette.color(QPalette::ColorRole(cache.toInt()));
    if (cache.userType() == QMetaType::QColor)
        return cache.value<QColor>();
    if (d->values.count() != 1)
        return QColor();
    const ColorReading reading = readColor(d->values.first());
    // A value that is no colour is not cached, so it is read again at the next call and gives an
    // invalid colour.
    if (reading.kind == ColorReading::Role)
        d->cache = reading.role;
    else if (reading.kind == ColorReading::Color)
        d->cache = reading.color;
    return resolveColor(reading, palette);
}

void Declaration::colorValues(QColor* colors, const QPalette& palette) const
{
    QVariantList entries;
    // The cached entries keep roles as ints, so the palette passed in now decides their colours,
    // not the one used when the cache was filled.
    if (d->cache.userType() == qMetaTypeId<cached::Colors>()) {
        entries = d->cache.value<cached::Colors>().entries;
    } else {
        const int count = qMin(4, d->values.count());
        for (int i = 0; i < count; ++i) {
            const ColorReading reading = readColor(d->values.at(i));
            if (reading.kind == ColorReading::Role)
                entries.append(reading.role);
            else
                entries.append(reading.kind == ColorReading::Color ? reading.color : QColor());
        }
        d->cache = QVariant::fromValue(cached::Colors { entries });
    }
    // colors must have room for four entries. Fewer values are spread over the sides by
    // expandFour, and a declaration without values makes all four invalid.
    const int count = qMin(4, entries.count());
    for (int i = 0; i < count; ++i) {
        const QVariant& entry = entries.at(i);
        if (entry.userType() == QMetaType::Int)
            colors[i] = palette.color(QPalette::ColorRole(entry.toInt()));
        else
            colors[i] = entry.value<QColor>();
    }
    expandFour(colors, count, QColor());
}

QBrush Declaration::brushValue(const QPalette& palette) const
{
    // Works like colorValue, but with QBrush as the cached type. Each of the two readers ignores
    // the other's fixed value and overwrites it, while a role can be shared.
    const QVariant& cache = d->cache;
    if (cache.userType() == QMetaType::Int)
        return QBrush(palette.color(QPalette::ColorRole(cache.toInt())));
    if (cache.userType() == QMetaType::QBrush)
        return cache.value<QBrush>();
    if (d->values.count() != 1)
        return QBrush();
    const BrushReading reading = readBrush(d->values.first(), palette);
    // A gradient with palette colours is deliberately not cached: it would keep showing the old
    // colours after a palette change. It is built again at every call.
    if (reading.kind == BrushReading::Role)
        d->cache = reading.role;
    else if (reading.kind == BrushReading::Brush)
        d->cache = reading.brush;
    return resolveBrush(reading, palette);
}

void Declaration::brushValues(QBrush* brushes, const QPalette& palette) const
{
    const int count = qMin(4, d->values.count());
    QVariantList entries;
    // A list cached earlier is used only if its length equals the number of values; otherwise it
    // is dropped and filled from the start.
    if (d->cache.userType() == QMetaType::QVariantList)
        entries = d->cache.toList();
    bool store = entries.count() != count;
    if (store)
        entries = QVariantList();
    for (int i = 0; i < count; ++i) {
        const QVariant entry = i < entries.count() ? entries.at(i) : QVariant();
        if (entry.userType() == QMetaType::Int) {
            brushes[i] = QBrush(palette.color(QPalette::ColorRole(entry.toInt())));
            continue;
        }
        if (entry.userType() == QMetaType::QBrush) {
            brushes[i] = entry.value<QBrush>();
            continue;
        }
        // Entries that are neither a role nor a brush are read from the value again. These are new
        // entries and those stored as invalid QVariants, namely palette-dependent gradients and
        // unreadable values.
        const BrushReading reading = readBrush(d->values.at(i), palette);
        brushes[i] = resolveBrush(reading, palette);
        QVariant kept;
        if (reading.kind == BrushReading::Role)
            kept = reading.role;
        else if (reading.kind == BrushReading::Brush)
            kept = reading.brush;
        // After a restart the list grows by one entry per pass, so i is then equal to its length
        // and append puts the entry in its proper place.
        if (i < entries.count())
            entries[i] = kept;
        else
            entries.append(kept);
        store = true;
    }
    if (store)
        d->cache = entries;
    expandFour(brushes, count, QBrush());
}

bool Declaration::intValue(int* out, const char* unit) const
{
    // Exactly one value is expected; with none or several, *out stays untouched and false is
    // returned.
    if (d->values.count() != 1)
        return false;
    return readNumber(d->values.first(), out, unit);
}

bool Declaration::realValue(qreal* out, const char* unit) const
{
    if (d->values.count() != 1)
        return false;
    return readNumber(d->values.first(), out, unit);
}

// Takes whole pixels only. One value serves both directions, so "10px" gives 10 by 10; a part that
// cannot be read becomes 0. The result does not depend on font or palette, so the finished QSize
// can be cached.
QSize Declaration::sizeValue() const
{
    if (d->cache.userType() == QMetaType::QSize)
        return d->cache.toSize();
    int x = 0;
    int y = 0;
    if (!d->values.isEmpty() && !readNumber(d->values.at(0), &x, "px"))
        x = 0;
    if (d->values.count() > 1) {
        if (!readNumber(d->values.at(1), &y, "px"))
            y = 0;
    } else {
        y = x;
    }
    const QSize size(x, y);
    d->cache = size;
    return size;
}

QRect Declaration::rectValue() const
{
    if (d->values.count() != 1)
        return QRect();
    if (d->cache.userType() == QMetaType::QRect)
        return d->cache.toRect();
    const Value& value = d->values.first();
    if (value.kind != ValueFunction)
        return QRect();
    const QStringList function = value.data.toStringList();
    if (function.count() != 2 || function.at(0) != QLatin1String("rect"))
        return QRect();
    // The four numbers are separated by spaces, not commas, and go to QRect as x, y, width and
    // height: "0 0 10 20" is 10 wide and 20 high. Unless all four are whole numbers the result is
    // a null rectangle, which is not cached.
    const QStringList parts = function.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.count() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return QRect();
    }
    const QRect rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    d->cache = rect;
    return rect;
}

BorderStyle Declaration::styleValue() const
{
    if (d->values.count() != 1)
        return BorderStyle::None;
    return readBorderStyle(d->values.first());
}

// styles must have room for four entries. A word that is no style is passed on as Unknown, whereas
// a declaration without values gives None on all sides.
void Declaration::styleValues(BorderStyle* styles) const
{
    const int count = qMin(4, d->values.count());
    for (int i = 0; i < count; ++i)
        styles[i] = readBorderStyle(d->values.at(i));
    expandFour(styles, count, BorderStyle::None);
}

Qt::Alignment Declaration::alignmentValue() const
{
    // With no values or more than two, the top left corner is the answer, and the cache is neither
    // read nor written.
    if (d->values.isEmpty() || d->values.count() > 2)
        return Qt::AlignLeft | Qt::AlignTop;
    if (d->cache.userType() == qMetaTypeId<cached::Alignment>())
        return Qt::Alignment(d->cache.value<cached::Alignment>().value);
    const Qt::Alignment alignment = readAlignment(d->values.constData(), d->values.count());
    d->cache = QVariant::fromValue(cached::Alignment { int(alignment) });
    return alignment;
}

namespace {

// The value's entry in the table, cached with the table it was looked up in.
int tableReading(const Declaration& declaration, const Value& value, const NameTable& table)
{
    const QVariant& cache = declaration.d->cache;
    // Tables are compared by address, so a reading made with another table is replaced. The cache
    // does not record which value was read; that works because the callers here pass the
    // declaration's first value.
    if (cache.userType() == qMetaTypeId<cached::Table>() && cache.value<cached::Table>().table == &table)
        return cache.value<cached::Table>().value;
    const int id = int(lookupText(value, table));
    declaration.d->cache = QVariant::fromValue(cached::Table { &table, id });
    return id;
}

int tableValue(const Declaration& declaration, const NameTable& table)
{
    // Anything but a single value gives 0, which the callers cast to their enum just like an entry
    // found in the table.
    if (declaration.d->values.count() != 1)
        return 0;
    return tableReading(declaration, declaration.d->values.first(), table);
}

// The left side's border (of a shorthand read into it) on the other three.
void sameOnAllSides(int* widths, BorderStyle* styles, QBrush* brushes)
{
    // Slot 3 is the left side and the source, so the loop fills only slots 0 to 2. The caller must
    // have written slot 3 of all three arrays before.
    for (int i = 0; i < 3; ++i) {
        widths[i] = widths[3];
        styles[i] = styles[3];
        brushes[i] = brushes[3];
    }
}

} // namespace

Attachment Declaration::attachmentValue() const
{
    return Attachment(tableValue(*this, attachmentTable));
}

Origin Declaration::originValue() const
{
    return Origin(tableValue(*this, originTable));
}

PositionMode Declaration::positionValue() const
{
    return PositionMode(tableValue(*this, positionTable));
}

Repeat Declaration::repeatValue() const
{
    return Repeat(tableValue(*this, repeatTable));
}

// Each word is looked up by itself and the results are or-ed together, so the order of the words
// and repeated words make no difference.
int Declaration::styleFeaturesValue() const
{
    if (d->cache.userType() == qMetaTypeId<cached::StyleFeatures>())
        return d->cache.value<cached::StyleFeatures>().value;
    int features = StyleFeatureNone;
    for (const Value& value : qAsConst(d->values))
        features |= int(lookupText(value, styleFeatureTable));
    d->cache = QVariant::fromValue(cached::StyleFeatures { features });
    return features;
}

QString Declaration::uriValue() const
{
    if (d->values.isEmpty() || d->values.first().kind != ValueUri)
        return QString();
    return d->values.first().data.toString();
}

QIcon Declaration::iconValue() const
{
    if (d->cache.userType() == QMetaType::QIcon)
        return d->cache.value<QIcon>();
    QIcon icon;
    const QVector<Value>& values = d->values;
    int i = 0;
    // The value is a list of URIs, each followed by at most two words for mode and state and by an
    // optional comma. The first entry that does not begin with a URI ends the list, and the icon
    // keeps what was gathered so far.
    while (i < values.count()) {
        if (values.at(i).kind != ValueUri)
            break;
        const QString file = values.at(i).data.toString();
        ++i;
        QIcon::Mode mode = QIcon::Normal;
        QIcon::State state = QIcon::Off;
        // Mode and state may come in either order, and a word that is neither is stepped over. A
        // third word is not consumed, so the outer loop meets it in place of a URI and stops.
        for (int j = 0; j < 2 && i < values.count() && values.at(i).kind == ValueKnownIdentifier; ++j, ++i) {
            switch (knownValue(values.at(i))) {
            case KnownValue::Normal:
                mode = QIcon::Normal;
                break;
            case KnownValue::Disabled:
                mode = QIcon::Disabled;
                break;
            case KnownValue::Active:
                mode = QIcon::Active;
                break;
            case KnownValue::Selected:
                mode = QIcon::Selected;
                break;
            case KnownValue::On:
                state = QIcon::On;
                break;
            case KnownValue::Off:
                state = QIcon::Off;
                break;
            default:
                break;
            }
        }
        if (icon.isNull())
            icon = QIcon(file);
        else
            icon.addPixmap(QPixmap(file), mode, state);
        if (i < values.count() && values.at(i).kind == ValueComma)
            ++i;
    }
    // The icon is cached even if it is null, so the list is not worked through again for this
    // declaration.
    d->cache = icon;
    return icon;
}

void Declaration::borderImageValue(QString* image, int* cuts, TileMode* horizontal, TileMode* vertical) const
{
    *image = uriValue();
    // -1 in all four slots means that no cuts were given. The tile modes start as Stretch, so a
    // declaration with only an image is complete at the return below.
    for (int i = 0; i < 4; ++i)
        cuts[i] = -1;
    *horizontal = *vertical = TileMode::Stretch;
    const QVector<Value>& values = d->values;
    const int count = values.count();
    if (count < 2)
        return;
    if (values.at(1).kind == ValueNumber) {
        int n = 0;
        // Up to four numbers follow the image and are spread over the sides like other four-sided
        // values: cuts of 3 5 become 3 5 3 5. At least one number is known to be there, so the
        // fallback is not needed.
        for (; n < 4 && 1 + n < count && values.at(1 + n).kind == ValueNumber; ++n)
            cuts[n] = values.at(1 + n).data.toString().toInt();
        expandFour(cuts, n, 0);
    }
    // The tile words are read from the end, because the number of cuts before them varies. Of two
    // words the first is horizontal and the second vertical; a single word serves both.
    if (values.last().kind == ValueIdentifier) {
        *vertical = TileMode(lookupText(values.last(), tileModeTable));
        if (values.at(count - 2).kind == ValueIdentifier)
            *horizontal = TileMode(lookupText(values.at(count - 2), tileModeTable));
        else
            *horizontal = *vertical;
    }
}

// ---------------------------------------------------------------- extractor

ValueExtractor::ValueExtractor(const QVector<Declaration>& declarations, const QPalette& palette)
    : declarations(declarations)
    , palette(palette)
{
}

// Ex and em are measured with the member font, so extractFont or extractFontOnce has to run first
// for the declared font to count. With a font height of 20, 1.5em gives 30 pixels. The product is
// bounded again because the multiplication can exceed the limit that readLength applied.
int ValueExtractor::lengthValue(const LengthData& length) const
{
    qreal pixels = length.number;
    if (length.unit == LengthData::UnitEx)
        pixels *= QFontMetrics(font).xHeight();
    else if (length.unit == LengthData::UnitEm)
        pixels *= QFontMetrics(font).height();
    return qRound(boundedLength(pixels));
}

// Caches the number with its unit instead of the pixels, so the same declaration can be measured
// against another font later. Only the first value is used; a declaration without values gives 0.
int ValueExtractor::lengthValue(const Declaration& declaration)
{
    LengthData length;
    if (cachedAs(declaration, &length))
        return lengthValue(length);
    if (declaration.d->values.isEmpty())
        return 0;
    length = readLength(declaration.d->values.first());
    declaration.d->cache = QVariant::fromValue(length);
    return lengthValue(length);
}

// Writes all four slots of out. The list is cached after the expansion, so it has four entries
// even if one value was written, and the units stay in it to be measured on each call.
void ValueExtractor::lengthValues(const Declaration& declaration, int* out)
{
    const QVariant& cache = declaration.d->cache;
    QVariantList list;
    // Both the count and the type of the first entry are checked, since brush lists and the
    // two-entry lists of sizeValue are stored as QVariantList too.
    if (cache.userType() == QMetaType::QVariantList && cache.toList().count() == 4
        && cache.toList().first().userType() == qMetaTypeId<LengthData>()) {
        list = cache.toList();
    } else {
        LengthData lengths[4];
        const int count = qMin(4, declaration.d->values.count());
        for (int i = 0; i < count; ++i)
            lengths[i] = readLength(declaration.d->values.at(i));
        expandFour(lengths, count, LengthData());
        for (const LengthData& length : lengths)
            list.append(QVariant::fromValue(length));
        declaration.d->cache = list;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = lengthValue(list.at(i).value<LengthData>());
}

QSize ValueExtractor::sizeValue(const Declaration& declaration)
{
    const QVariant& cache = declaration.d->cache;
    LengthData x;
    LengthData y;
    if (cache.userType() == QMetaType::QVariantList && cache.toList().count() == 2
        && cache.toList().first().userType() == qMetaTypeId<LengthData>()) {
        const QVariantList list = cache.toList();
        x = list.at(0).value<LengthData>();
        y = list.at(1).value<LengthData>();
    } else {
        const QVector<Value>& values = declaration.d->values;
        if (!values.isEmpty())
            x = readLength(values.at(0));
        // A single length is used for both directions, so "5px" gives 5 by 5.
        y = values.count() > 1 ? readLength(values.at(1)) : x;
        declaration.d->cache = QVariantList { QVariant::fromValue(x), QVariant::fromValue(y) };
    }
    return QSize(lengthValue(x), lengthValue(y));
}

// One size applies to all four corners: "5px 10px" means 5 wide and 10 high at each corner, not
// different corners.
void ValueExtractor::sizeValues(const Declaration& declaration, QSize* radii)
{
    const QSize size = sizeValue(declaration);
    for (int i = 0; i < 4; ++i)
        radii[i] = size;
}

// Reads width, style and brush in this fixed order, each of which may be left out: "1px solid red"
// fills all three and "solid red" leaves the width at 0. Outputs that are not given are reset, not
// kept, so the shorthand replaces earlier settings. The result is true in every case.
bool ValueExtractor::borderValue(const Declaration& declaration, int* width, BorderStyle* style, QBrush* brush)
{
    BorderData data;
    if (cachedAs(declaration, &data)) {
        *width = lengthValue(data.width);
        *style = data.style;
        *brush = resolveBrush(data.brush, palette);
        return true;
    }
    *width = 0;
    *style = BorderStyle::None;
    *brush = QBrush(QColor());
    // The cached copy starts with the same defaults as the outputs, so a later call that takes the
    // cache returns the same result as this first one.
    data.style = BorderStyle::None;
    data.brush.brush = QBrush(QColor());
    data.brush.kind = BrushReading::Brush;
    const QVector<Value>& values = declaration.d->values;
    int i = 0;
    if (i < values.count() && (values.at(i).kind == ValueLength || values.at(i).kind == ValueNumber)) {
        data.width = readLength(values.at(i));
        *width = lengthValue(data.width);
        ++i;
    }
    if (i < values.count()) {
        const BorderStyle read = readBorderStyle(values.at(i));
        // A value that names no style is not consumed, so the next step can read it as the brush.
        if (read != BorderStyle::Unknown) {
            data.style = read;
            *style = read;
            ++i;
        }
    }
    if (i < values.count()) {
        data.brush = readBrush(values.at(i), palette);
        *brush = resolveBrush(data.brush, palette);
    }
    // A gradient with palette colours keeps the whole declaration out of the cache, width and
    // style included, as they are stored together.
    if (data.brush.kind != BrushReading::PaletteDependentBrush)
        declaration.d->cache = QVariant::fromValue(data);
    return true;
}

// Makes the member font ready for em and ex lengths. The local copies only serve as output;
// extractFont stores the result in the members. This extraction starts from the member font, and
// once it has run, a later extractFont returns its result.
void ValueExtractor::extractFontOnce()
{
    if (fontState != 0)
        return;
    QFont own = font;
    int adjustment = -255;
    extractFont(&own, &adjustment);
}

// Applies the font declarations on top of the font passed in *out and remembers the outcome. The
// first call decides: later calls overwrite *out with the stored font and do not look at what it
// held. A caller whose starting font matters should therefore call this before any extract method
// that needs lengths.
bool ValueExtractor::extractFont(QFont* out, int* adjustment)
{
    if (fontState != 0) {
        *out = font;
        *adjustment = fontSizeAdjustment;
        return fontState == 1;
    }
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        const QVector<Value>& values = declaration.d->values;
        if (values.isEmpty())
            continue;
        const Value& value = values.first();
        switch (declaration.d->propertyId) {
        case PropertyId::FontSize:
            readFontSize(out, adjustment, value);
            break;
        case PropertyId::FontStyle:
            readFontStyle(out, value);
            break;
        case PropertyId::FontWeight:
            readFontWeight(out, value);
            break;
        case PropertyId::FontFamily:
            readFontFamily(out, values, 0);
            break;
        case PropertyId::Font:
            readFontShorthand(out, adjustment, values);
            break;
        case PropertyId::TextDecoration:
            readTextDecoration(out, values);
            break;
        case PropertyId::FontVariant:
            if (knownValue(value) == KnownValue::Normal)
                out->setCapitalization(QFont::MixedCase);
            else if (knownValue(value) == KnownValue::SmallCaps)
                out->setCapitalization(QFont::SmallCaps);
            break;
        // Shares QFont's single capitalization setting with font-variant above, so of the two
        // properties the one declared later wins.
        case PropertyId::TextTransform:
            if (knownValue(value) == KnownValue::None)
                out->setCapitalization(QFont::MixedCase);
            else if (knownValue(value) == KnownValue::Uppercase)
                out->setCapitalization(QFont::AllUppercase);
            else if (knownValue(value) == KnownValue::Lowercase)
                out->setCapitalization(QFont::AllLowercase);
            break;
        case PropertyId::WordSpacing: {
            qreal spacing = 0;
            if (readSpacing(value, &spacing))
                out->setWordSpacing(spacing);
            break;
        }
        case PropertyId::LetterSpacing: {
            qreal spacing = 0;
            if (readSpacing(value, &spacing))
                out->setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            break;
        }
        default:
            continue;
        }
        // Reached for every property handled above, even if its value could not be read; the
        // default case skips it. The result thus tells that a font property is present, not that
        // the font changed.
        found = true;
    }
    font = *out;
    fontSizeAdjustment = *adjustment;
    // 0 means not extracted yet, 1 extracted with font declarations and 2 extracted without any.
    // The last two make later calls return the stored font.
    fontState = found ? 1 : 2;
    return found;
}

// Slots run top, right, bottom, left. Sides without a declaration keep the caller's values, so
// defaults must be set beforehand. "margin: 4px" followed by "margin-left: 9px" gives 4 4 4 9, and
// the reverse order gives 4 on all sides.
bool ValueExtractor::extractBox(int* margins, int* paddings, int* spacing)
{
    extractFontOnce();
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::PaddingTop:
            paddings[0] = lengthValue(declaration);
            break;
        case PropertyId::PaddingRight:
            paddings[1] = lengthValue(declaration);
            break;
        case PropertyId::PaddingBottom:
            paddings[2] = lengthValue(declaration);
            break;
        case PropertyId::PaddingLeft:
            paddings[3] = lengthValue(declaration);
            break;
        case PropertyId::Padding:
            lengthValues(declaration, paddings);
            break;
        case PropertyId::MarginTop:
            margins[0] = lengthValue(declaration);
            break;
        case PropertyId::MarginRight:
            margins[1] = lengthValue(declaration);
            break;
        case PropertyId::MarginBottom:
            margins[2] = lengthValue(declaration);
            break;
        case PropertyId::MarginLeft:
            margins[3] = lengthValue(declaration);
            break;
        case PropertyId::Margin:
            lengthValues(declaration, margins);
            break;
        case PropertyId::Spacing:
            // spacing may be null; the property then still counts as found.
            if (spacing)
                *spacing = lengthValue(declaration);
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

// Sides are in the order top, right, bottom, left, but the corners in radii run top left, top
// right, bottom left, bottom right. Each array needs four entries, and slots that no declaration
// names keep their contents.
bool ValueExtractor::extractBorder(int* widths, QBrush* brushes, BorderStyle* styles, QSize* radii)
{
    extractFontOnce();
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::BorderTopWidth:
            widths[0] = lengthValue(declaration);
            break;
        case PropertyId::BorderRightWidth:
            widths[1] = lengthValue(declaration);
            break;
        case PropertyId::BorderBottomWidth:
            widths[2] = lengthValue(declaration);
            break;
        case PropertyId::BorderLeftWidth:
            widths[3] = lengthValue(declaration);
            break;
        case PropertyId::BorderWidth:
            lengthValues(declaration, widths);
            break;

        case PropertyId::BorderTopColor:
            brushes[0] = declaration.brushValue(palette);
            break;
        case PropertyId::BorderRightColor:
            brushes[1] = declaration.brushValue(palette);
            break;
        case PropertyId::BorderBottomColor:
            brushes[2] = declaration.brushValue(palette);
            break;
        case PropertyId::BorderLeftColor:
            brushes[3] = declaration.brushValue(palette);
            break;
        case PropertyId::BorderColor:
            declaration.brushValues(brushes, palette);
            break;

        case PropertyId::BorderTopStyle:
            styles[0] = declaration.styleValue();
            break;
        case PropertyId::BorderRightStyle:
            styles[1] = declaration.styleValue();
            break;
        case PropertyId::BorderBottomStyle:
            styles[2] = declaration.styleValue();
            break;
        case PropertyId::BorderLeftStyle:
            styles[3] = declaration.styleValue();
            break;
        case PropertyId::BorderStyle:
            declaration.styleValues(styles);
            break;

        case PropertyId::BorderTopLeftRadius:
            radii[0] = sizeValue(declaration);
            break;
        case PropertyId::BorderTopRightRadius:
            radii[1] = sizeValue(declaration);
            break;
        case PropertyId::BorderBottomLeftRadius:
            radii[2] = sizeValue(declaration);
            break;
        case PropertyId::BorderBottomRightRadius:
            radii[3] = sizeValue(declaration);
            break;
        case PropertyId::BorderRadius:
            sizeValues(declaration, radii);
            break;

        case PropertyId::BorderTop:
            borderValue(declaration, &widths[0], &styles[0], &brushes[0]);
            break;
        case PropertyId::BorderRight:
            borderValue(declaration, &widths[1], &styles[1], &brushes[1]);
            break;
        case PropertyId::BorderBottom:
            borderValue(declaration, &widths[2], &styles[2], &brushes[2]);
            break;
        case PropertyId::BorderLeft:
            borderValue(declaration, &widths[3], &styles[3], &brushes[3]);
            break;
        case PropertyId::Border:
            // The shorthand is read into the left slot and copied from there to the others, so it
            // replaces every side set before it. A border-left after it changes slot 3 alone.
            borderValue(declaration, &widths[3], &styles[3], &brushes[3]);
            sameOnAllSides(widths, styles, brushes);
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

// Follows extractBorder, with the same side and corner order, and adds offsets as four lengths.
// There is no shorthand for a single side here, so each width, colour and style declaration fills
// all four slots.
bool ValueExtractor::extractOutline(int* widths, QBrush* brushes, BorderStyle* styles, QSize* radii, int* offsets)
{
    extractFontOnce();
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::OutlineWidth:
            lengthValues(declaration, widths);
            break;
        case PropertyId::OutlineColor:
            declaration.brushValues(brushes, palette);
            break;
        case PropertyId::OutlineStyle:
            declaration.styleValues(styles);
            break;
        case PropertyId::OutlineTopLeftRadius:
            radii[0] = sizeValue(declaration);
            break;
        case PropertyId::OutlineTopRightRadius:
            radii[1] = sizeValue(declaration);
            break;
        case PropertyId::OutlineBottomLeftRadius:
            radii[2] = sizeValue(declaration);
            break;
        case PropertyId::OutlineBottomRightRadius:
            radii[3] = sizeValue(declaration);
            break;
        case PropertyId::OutlineRadius:
            sizeValues(declaration, radii);
            break;
        case PropertyId::OutlineOffset:
            lengthValues(declaration, offsets);
            break;
        case PropertyId::Outline:
            borderValue(declaration, &widths[3], &styles[3], &brushes[3]);
            sameOnAllSides(widths, styles, brushes);
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

bool ValueExtractor::extractBackground(QBrush* brush, QString* image, Repeat* repeat, Qt::Alignment* alignment,
                                       Origin* origin, Attachment* attachment, Origin* clip)
{
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        const QVector<Value>& values = declaration.d->values;
        if (values.isEmpty())
            continue;
        const Value& value = values.first();
        switch (declaration.d->propertyId) {
        case PropertyId::BackgroundColor:
            *brush = declaration.brushValue();
            break;
        case PropertyId::BackgroundImage:
            // Another kind of value leaves *image as it is, although the property still counts as
            // found.
            if (value.kind == ValueUri)
                *image = value.data.toString();
            break;
        // Looks at the first value alone, whereas repeatValue answers 0 if there are several.
        case PropertyId::BackgroundRepeat:
            *repeat = Repeat(tableReading(declaration, value, repeatTable));
            break;
        case PropertyId::BackgroundPosition:
            *alignment = declaration.alignmentValue();
            break;
        case PropertyId::BackgroundAttachment:
            *attachment = declaration.attachmentValue();
            break;
        case PropertyId::BackgroundOrigin:
            *origin = declaration.originValue();
            break;
        // The clip area is read through the same table as the origin, so both accept the same
        // words.
        case PropertyId::BackgroundClip:
            *clip = declaration.originValue();
            break;
        // The shorthand sets brush, image, repeat and alignment together, with defaults for those
        // it does not mention, so it overrides earlier single properties. Attachment, origin and
        // clip are not touched.
        case PropertyId::Background: {
            BackgroundData data;
            if (!cachedAs(declaration, &data)) {
                data.repeat = Repeat::RepeatXY;
                data.alignment = Qt::AlignLeft | Qt::AlignTop;
                for (int i = 0; i < values.count(); ++i) {
                    const Value& v = values.at(i);
                    if (v.kind == ValueUri) {
                        data.image = v.data.toString();
                        continue;
                    }
                    if (knownValue(v) == KnownValue::None) {
                        data.image.clear();
                        continue;
                    }
                    if (knownValue(v) == KnownValue::Transparent) {
                        data.brush.brush = QBrush(Qt::transparent);
                        data.brush.kind = BrushReading::Brush;
                    }
                    const Repeat r = Repeat(lookupText(v, repeatTable));
                    if (r != Repeat::Unknown) {
                        data.repeat = r;
                        continue;
                    }
                    if (v.kind == ValueKnownIdentifier) {
                        // A position can have two words, so a known identifier that follows is
                        // read along with this one and then stepped over. Read by itself, the
                        // "top" of "left top" would replace the pair by top and horizontal centre.
                        const int count =
                            i + 1 < values.count() && values.at(i + 1).kind == ValueKnownIdentifier ? 2 : 1;
                        const Qt::Alignment a = readAlignment(values.constData() + i, count);
                        if (a) {
                            data.alignment = a;
                            i += count - 1;
                            continue;
                        }
                    }
                    data.brush = readBrush(v, palette);
                }
                // As in borderValue, a brush that holds palette colours keeps the whole shorthand
                // out of the cache.
                if (data.brush.kind != BrushReading::PaletteDependentBrush)
                    declaration.d->cache = QVariant::fromValue(data);
            }
            *brush = resolveBrush(data.brush, palette);
            *image = data.image;
            *repeat = data.repeat;
            *alignment = data.alignment;
            break;
        }
        default:
            continue;
        }
        found = true;
    }
    return found;
}

// Outputs of properties that are not declared keep the caller's values. The font comes first
// because sizes may be given in em or ex.
bool ValueExtractor::extractGeometry(int* width, int* height, int* minWidth, int* minHeight, int* maxWidth,
                                     int* maxHeight)
{
    extractFontOnce();
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::Width:
            *width = lengthValue(declaration);
            break;
        case PropertyId::Height:
            *height = lengthValue(declaration);
            break;
        case PropertyId::MinWidth:
            *minWidth = lengthValue(declaration);
            break;
        case PropertyId::MinHeight:
            *minHeight = lengthValue(declaration);
            break;
        case PropertyId::MaxWidth:
            *maxWidth = lengthValue(declaration);
            break;
        case PropertyId::MaxHeight:
            *maxHeight = lengthValue(declaration);
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

bool ValueExtractor::extractPosition(int* left, int* top, int* right, int* bottom, Origin* origin,
                                     Qt::Alignment* position, PositionMode* mode, Qt::Alignment* textAlignment)
{
    extractFontOnce();
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::Left:
            *left = lengthValue(declaration);
            break;
        case PropertyId::Top:
            *top = lengthValue(declaration);
            break;
        case PropertyId::Right:
            *right = lengthValue(declaration);
            break;
        case PropertyId::Bottom:
            *bottom = lengthValue(declaration);
            break;
        case PropertyId::SubcontrolOrigin:
            *origin = declaration.originValue();
            break;
        case PropertyId::SubcontrolPosition:
            *position = declaration.alignmentValue();
            break;
        case PropertyId::Position:
            *mode = declaration.positionValue();
            break;
        // Uses the same reader as positions, so "left" also carries vertical centring: the result
        // is AlignLeft with AlignVCenter.
        case PropertyId::TextAlign:
            *textAlignment = declaration.alignmentValue();
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

// The values here are brushes, so selection and text colours can be gradients or palette roles. No
// lengths are involved, and so no font is extracted.
bool ValueExtractor::extractPalette(QBrush* foreground, QBrush* selectedForeground, QBrush* selectedBackground,
                                    QBrush* alternateBackground)
{
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::Color:
            *foreground = declaration.brushValue(palette);
            break;
        case PropertyId::SelectionColor:
            *selectedForeground = declaration.brushValue(palette);
            break;
        case PropertyId::SelectionBackgroundColor:
            *selectedBackground = declaration.brushValue(palette);
            break;
        case PropertyId::AlternateBackgroundColor:
            *alternateBackground = declaration.brushValue(palette);
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

bool ValueExtractor::extractImage(QIcon* icon, Qt::Alignment* alignment, QSize* size)
{
    bool found = false;
    for (const Declaration& declaration : qAsConst(declarations)) {
        switch (declaration.d->propertyId) {
        case PropertyId::Image: {
            *icon = declaration.iconValue();
            const QVector<Value>& values = declaration.d->values;
            if (!values.isEmpty() && values.first().kind == ValueUri) {
                QImageReader reader(values.first().data.toString());
                // QImageReader::size can often answer from the file header. Formats that do not
                // report a size return an invalid one, and only then is the whole image decoded.
                QSize imageSize = reader.size();
                if (!imageSize.isValid())
                    imageSize = reader.read().size();
                *size = imageSize;
            }
            break;
        }
        case PropertyId::ImagePosition:
            *alignment = declaration.alignmentValue();
            break;
        default:
            continue;
        }
        found = true;
    }
    return found;
}

// The last declaration of the property wins as a whole; flags of earlier ones are replaced, not
// merged.
int ValueExtractor::extractStyleFeatures()
{
    int features = StyleFeatureNone;
    for (const Declaration& declaration : qAsConst(declarations)) {
        if (declaration.d->propertyId == PropertyId::QtStyleFeatures)
            features = declaration.styleFeaturesValue();
    }
    return features;
}

} // namespace tesyra::gui::css
