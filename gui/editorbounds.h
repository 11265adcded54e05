#pragma once

// The ranges of the text editor's own controls, and the bounding of rich
// text that comes into the editor from outside (a paste) to them: a value
// beyond a control's range is brought to its nearest end, a format no
// control can make (a gradient, a picture behind text, a line height of
// another kind, a font that is not installed) is dropped, and a picture
// that would be fetched from an address is left out. What no control sets
// (margins, indents, picture and table sizes) is kept within what a text
// block can show.

#include <QString>

#include "gui/gui_global.h"

class QTextDocument;
class QTextFormat;

namespace tesyra::gui {

// The size box, in points.
constexpr int cst_minFontPointSize = 6;
constexpr int cst_maxFontPointSize = 96;
// The same sizes in pixels at 96 dots per inch.
constexpr int cst_minFontPixelSize = 8;
constexpr int cst_maxFontPixelSize = 128;
// HTML's seven font sizes, as size steps around the medium one.
constexpr int cst_minFontSizeAdjustment = -2;
constexpr int cst_maxFontSizeAdjustment = 4;
// The spacing boxes, in pixels.
constexpr int cst_minWordSpacing = -10;
constexpr int cst_maxWordSpacing = 50;
constexpr int cst_minLetterSpacing = -5;
constexpr int cst_maxLetterSpacing = 30;
// The line height box, as a factor of the single line height.
constexpr double cst_minLineHeight = 1.0;
constexpr double cst_maxLineHeight = 3.0;
// Margins, paddings, borders and text indents, in pixels.
constexpr int cst_maxPastedMargin = 100;
// Block and list indents, in steps.
constexpr int cst_maxPastedIndent = 8;
// The longer side of a picture, and a table's or frame's width, in pixels.
constexpr int cst_maxPastedSide = 2048;

// Brings every format of document within the bounds above and removes the
// pictures whose names are addresses (any scheme but "file", or "//...").
TESYRA_GUI_EXPORT void boundPastedDocument(QTextDocument* document);

// One format's values (character, block, list, frame, table, cell or
// picture) brought within the bounds.
TESYRA_GUI_EXPORT void boundPastedFormat(QTextFormat& format);

// Whether a picture name would be fetched rather than read from the course.
TESYRA_GUI_EXPORT bool isAddressName(const QString& name);

} // namespace tesyra::gui
