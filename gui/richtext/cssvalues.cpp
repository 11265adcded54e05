#include "gui/richtext/cssvalues.h"

namespace tesyra::gui::css {

QColor Declaration::colorValue(const QPalette &) const { return QColor(); }
void Declaration::colorValues(QColor *colors, const QPalette &) const { for (int i = 0; i < 4; ++i) colors[i] = QColor(); }
QBrush Declaration::brushValue(const QPalette &) const { return QBrush(); }
void Declaration::brushValues(QBrush *brushes, const QPalette &) const { for (int i = 0; i < 4; ++i) brushes[i] = QBrush(); }
bool Declaration::intValue(int *, const char *) const { return false; }
bool Declaration::realValue(qreal *, const char *) const { return false; }
QSize Declaration::sizeValue() const { return QSize(); }
QRect Declaration::rectValue() const { return QRect(); }
BorderStyle Declaration::styleValue() const { return BorderStyle::None; }
void Declaration::styleValues(BorderStyle *styles) const { for (int i = 0; i < 4; ++i) styles[i] = BorderStyle::None; }
Qt::Alignment Declaration::alignmentValue() const { return Qt::AlignLeft | Qt::AlignTop; }
Attachment Declaration::attachmentValue() const { return Attachment::Unknown; }
Origin Declaration::originValue() const { return Origin::Unknown; }
PositionMode Declaration::positionValue() const { return PositionMode::Unknown; }
Repeat Declaration::repeatValue() const { return Repeat::Unknown; }
int Declaration::styleFeaturesValue() const { return 0; }
QString Declaration::uriValue() const { return QString(); }
QIcon Declaration::iconValue() const { return QIcon(); }
void Declaration::borderImageValue(QString *image, int *cuts, TileMode *horizontal, TileMode *vertical) const
{
    image->clear();
    for (int i = 0; i < 4; ++i) cuts[i] = -1;
    *horizontal = *vertical = TileMode::Stretch;
}

ValueExtractor::ValueExtractor(const QVector<Declaration> &declarations, const QPalette &palette)
    : declarations(declarations), palette(palette) {}

bool ValueExtractor::extractFont(QFont *, int *) { return false; }
bool ValueExtractor::extractBox(int *, int *, int *) { return false; }
bool ValueExtractor::extractBorder(int *, QBrush *, BorderStyle *, QSize *) { return false; }
bool ValueExtractor::extractOutline(int *, QBrush *, BorderStyle *, QSize *, int *) { return false; }
bool ValueExtractor::extractBackground(QBrush *, QString *, Repeat *, Qt::Alignment *, Origin *, Attachment *, Origin *) { return false; }
bool ValueExtractor::extractGeometry(int *, int *, int *, int *, int *, int *) { return false; }
bool ValueExtractor::extractPosition(int *, int *, int *, int *, Origin *, Qt::Alignment *, PositionMode *, Qt::Alignment *) { return false; }
bool ValueExtractor::extractPalette(QBrush *, QBrush *, QBrush *, QBrush *) { return false; }
bool ValueExtractor::extractImage(QIcon *, Qt::Alignment *, QSize *) { return false; }
int ValueExtractor::extractStyleFeatures() { return 0; }
int ValueExtractor::lengthValue(const Declaration &) { return 0; }

} // namespace tesyra::gui::css
