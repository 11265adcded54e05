#pragma once

// Typed readings of declarations and the extractor that reads all the
// declarations of one node into fonts, boxes, borders and backgrounds.

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QMetaType>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QVector>

#include "gui/gui_global.h"
#include "gui/richtext/cssparser.h"

namespace tesyra::gui::css {

// Lengths read from style sheets and HTML stay within this many pixels (and
// points) either way, so that no reading overflows an int downstream.
constexpr double cst_maxLength = 1000000;

// The value within +-cst_maxLength; 0 for NaN.
TESYRA_GUI_EXPORT double boundedLength(double value);
// The value rounded to the nearest int, saturated at the int range; 0 for NaN.
TESYRA_GUI_EXPORT int boundedInt(double value);
// A parsed value as an int: real numbers through boundedInt(double).
TESYRA_GUI_EXPORT int boundedInt(const QVariant& value);

struct TESYRA_GUI_EXPORT LengthData
{
    enum Unit : int { UnitNone = 0, UnitPx = 1, UnitEx = 2, UnitEm = 3 };
    double number = 0;
    Unit unit = UnitNone;
};

// A brush reading: a brush, a palette colour role, or a brush whose
// gradient stops use palette roles (kept out of caches).
struct TESYRA_GUI_EXPORT BrushReading
{
    enum Kind : int { Invalid = 0, Brush = 1, Role = 2, PaletteDependentBrush = 3 };
    QBrush brush;
    int role = QPalette::NoRole;
    Kind kind = Invalid;
};

struct TESYRA_GUI_EXPORT ColorReading
{
    enum Kind : int { Invalid = 0, Color = 1, Role = 2 };
    QColor color;
    int role = QPalette::NoRole;
    Kind kind = Invalid;
};

struct TESYRA_GUI_EXPORT BorderData
{
    LengthData width;
    BorderStyle style = BorderStyle::Unknown;
    BrushReading brush;
};

struct TESYRA_GUI_EXPORT BackgroundData
{
    BrushReading brush;
    QString image;
    Repeat repeat = Repeat::Unknown;
    Qt::Alignment alignment;
};

class TESYRA_GUI_EXPORT ValueExtractor
{
public:
    explicit ValueExtractor(const QVector<Declaration>& declarations, const QPalette& palette = QPalette());

    // Each walks the declarations in order (a later one overrides an earlier
    // one) and answers whether any declaration it handles was present.
    // Four-sided outputs are top, right, bottom, left; radii are top-left,
    // top-right, bottom-left, bottom-right.
    bool extractFont(QFont* font, int* fontSizeAdjustment);
    bool extractBox(int* margins, int* paddings, int* spacing = nullptr);
    bool extractBorder(int* widths, QBrush* brushes, BorderStyle* styles, QSize* radii);
    bool extractOutline(int* widths, QBrush* brushes, BorderStyle* styles, QSize* radii, int* offsets);
    bool extractBackground(QBrush* brush, QString* image, Repeat* repeat, Qt::Alignment* alignment, Origin* origin,
                           Attachment* attachment, Origin* clip);
    bool extractGeometry(int* width, int* height, int* minWidth, int* minHeight, int* maxWidth, int* maxHeight);
    bool extractPosition(int* left, int* top, int* right, int* bottom, Origin* origin, Qt::Alignment* position,
                         PositionMode* mode, Qt::Alignment* textAlignment);
    bool extractPalette(QBrush* foreground, QBrush* selectedForeground, QBrush* selectedBackground,
                        QBrush* alternateBackground);
    bool extractImage(QIcon* icon, Qt::Alignment* alignment, QSize* size);
    int extractStyleFeatures();

    // Pixels of the first value of one declaration.
    int lengthValue(const Declaration& declaration);

    QVector<Declaration> declarations;
    QFont font;
    int fontSizeAdjustment = 0;
    int fontState = 0;
    QPalette palette;

private:
    int lengthValue(const LengthData& length) const;
    void lengthValues(const Declaration& declaration, int* out);
    QSize sizeValue(const Declaration& declaration);
    void sizeValues(const Declaration& declaration, QSize* radii);
    bool borderValue(const Declaration& declaration, int* width, BorderStyle* style, QBrush* brush);
    void extractFontOnce();
};

} // namespace tesyra::gui::css

Q_DECLARE_METATYPE(tesyra::gui::css::LengthData)
Q_DECLARE_METATYPE(tesyra::gui::css::BorderData)
Q_DECLARE_METATYPE(tesyra::gui::css::BackgroundData)
