/*
 * Fixes the numbers that stand for CSS words once they are parsed. A word goes with one of the
 * tables to lookupName(), and the quint64 that comes back is cast to the matching enum or, for
 * pseudo-classes, kept as a bit mask. Nothing checks that cast, so each enumerator must equal the
 * id written in its table row. The value 0 is kept for words that were not found. Known values can
 * also be turned back into text, through knownValueName().
 */
#pragma once

// Name tables of the CSS engine: every property name, keyword value and
// pseudo-class name the engine reads gets a numeric id through one lookup.

#include <QString>
#include <QtGlobal>

#include "gui/gui_global.h"

namespace tesyra::gui::css {

// Property ids; the enumerators are the camel-cased property names.
enum class PropertyId : int {
    // What the cast gives after a failed lookup. The parser still keeps the property's text in
    // that case.
    Unknown = 0,
    BackgroundColor = 1,
    Color = 2,
    Float = 3,
    Font = 4,
    FontFamily = 5,
    FontSize = 6,
    FontStyle = 7,
    FontWeight = 8,
    Margin = 9,
    MarginBottom = 10,
    MarginLeft = 11,
    MarginRight = 12,
    MarginTop = 13,
    // The Qt enumerators stand for names that begin with "-qt-"; the leading hyphen is dropped.
    QtBlockIndent = 14,
    QtListIndent = 15,
    QtParagraphType = 16,
    QtTableType = 17,
    QtUserState = 18,
    TextDecoration = 19,
    TextIndent = 20,
    TextUnderlineStyle = 21,
    VerticalAlign = 22,
    WhiteSpace = 23,
    SelectionColor = 24,
    SelectionBackgroundColor = 25,
    Border = 26,
    BorderLeft = 27,
    BorderRight = 28,
    BorderTop = 29,
    BorderBottom = 30,
    Padding = 31,
    PaddingLeft = 32,
    PaddingRight = 33,
    PaddingTop = 34,
    PaddingBottom = 35,
    PageBreakBefore = 36,
    PageBreakAfter = 37,
    AlternateBackgroundColor = 38,
    BorderLeftStyle = 39,
    BorderRightStyle = 40,
    BorderTopStyle = 41,
    BorderBottomStyle = 42,
    BorderStyle = 43,
    BorderLeftColor = 44,
    BorderRightColor = 45,
    BorderTopColor = 46,
    BorderBottomColor = 47,
    BorderColor = 48,
    BorderLeftWidth = 49,
    BorderRightWidth = 50,
    BorderTopWidth = 51,
    BorderBottomWidth = 52,
    BorderWidth = 53,
    BorderTopLeftRadius = 54,
    BorderTopRightRadius = 55,
    BorderBottomLeftRadius = 56,
    BorderBottomRightRadius = 57,
    BorderRadius = 58,
    Background = 59,
    BackgroundOrigin = 60,
    BackgroundClip = 61,
    BackgroundRepeat = 62,
    BackgroundPosition = 63,
    BackgroundAttachment = 64,
    BackgroundImage = 65,
    BorderImage = 66,
    Spacing = 67,
    Width = 68,
    Height = 69,
    MinWidth = 70,
    MinHeight = 71,
    MaxWidth = 72,
    MaxHeight = 73,
    Image = 74,
    Left = 75,
    Right = 76,
    Top = 77,
    Bottom = 78,
    SubcontrolOrigin = 79,
    SubcontrolPosition = 80,
    Position = 81,
    QtStyleFeatures = 82,
    QtBackgroundRole = 83,
    ListStyleType = 84,
    ListStyle = 85,
    ImagePosition = 86,
    TextAlign = 87,
    Outline = 88,
    OutlineOffset = 89,
    OutlineWidth = 90,
    OutlineColor = 91,
    OutlineStyle = 92,
    OutlineRadius = 93,
    OutlineTopLeftRadius = 94,
    OutlineTopRightRadius = 95,
    OutlineBottomLeftRadius = 96,
    OutlineBottomRightRadius = 97,
    FontVariant = 98,
    TextTransform = 99,
    QtListNumberPrefix = 100,
    QtListNumberSuffix = 101,
    LineHeight = 102,
    QtLineHeightType = 103,
    // This id and the next belong to the two appended table rows, which match only in their exact
    // lower-case spelling.
    WordSpacing = 104,
    LetterSpacing = 105,
};

// Known keyword values (the data of a ValueKnownIdentifier value).
enum class KnownValue : int {
    // Not in the table. The parser stores a word without an id as a ValueIdentifier with its text,
    // not as a known value.
    Unknown = 0,
    Normal = 1,
    Pre = 2,
    Nowrap = 3,
    PreWrap = 4,
    Small = 5,
    Medium = 6,
    Large = 7,
    XLarge = 8,
    XxLarge = 9,
    Italic = 10,
    Oblique = 11,
    Bold = 12,
    Underline = 13,
    Overline = 14,
    LineThrough = 15,
    Sub = 16,
    Super = 17,
    Left = 18,
    Right = 19,
    Top = 20,
    Bottom = 21,
    Center = 22,
    Native = 23,
    Solid = 24,
    Dotted = 25,
    Dashed = 26,
    DotDash = 27,
    DotDotDash = 28,
    Double = 29,
    Groove = 30,
    Ridge = 31,
    Inset = 32,
    Outset = 33,
    Wave = 34,
    Middle = 35,
    Auto = 36,
    Always = 37,
    None = 38,
    Transparent = 39,
    Disc = 40,
    Circle = 41,
    Square = 42,
    Decimal = 43,
    LowerAlpha = 44,
    UpperAlpha = 45,
    LowerRoman = 46,
    UpperRoman = 47,
    SmallCaps = 48,
    Uppercase = 49,
    Lowercase = 50,
    // Palette colour roles 0 to 16, in Qt's role order.
    WindowText = 51,
    Button = 52,
    Light = 53,
    Midlight = 54,
    Dark = 55,
    Mid = 56,
    Text = 57,
    BrightText = 58,
    ButtonText = 59,
    Base = 60,
    Window = 61,
    Shadow = 62,
    Highlight = 63,
    HighlightedText = 64,
    Link = 65,
    LinkVisited = 66,
    // End of the run of palette roles: 67 - 51 = 16. An id of this run minus WindowText is the
    // role number, which holds only while the seventeen ids stay contiguous and in this order.
    AlternateBase = 67,
    Disabled = 68,
    Active = 69,
    Selected = 70,
    On = 71,
    // The highest id. The range check in knownValueName() and its index array both end at 72, so a
    // further value means extending both.
    Off = 72,
};

// Pseudo-class bits (one bit each; "on"/"checked" and "off"/"unchecked" share).
namespace PseudoClass {
// No bit set, as parsePseudo() stores it for a name that is not in the table.
constexpr quint64 Unknown = 0;
constexpr quint64 Enabled = Q_UINT64_C(1) << 0;
constexpr quint64 Disabled = Q_UINT64_C(1) << 1;
constexpr quint64 Pressed = Q_UINT64_C(1) << 2;
constexpr quint64 Focus = Q_UINT64_C(1) << 3;
constexpr quint64 Hover = Q_UINT64_C(1) << 4;
constexpr quint64 Checked = Q_UINT64_C(1) << 5;
constexpr quint64 Unchecked = Q_UINT64_C(1) << 6;
constexpr quint64 Indeterminate = Q_UINT64_C(1) << 7;
constexpr quint64 Unspecified = Q_UINT64_C(1) << 8; // no pseudo-class at all
constexpr quint64 Selected = Q_UINT64_C(1) << 9;
constexpr quint64 Horizontal = Q_UINT64_C(1) << 10;
constexpr quint64 Vertical = Q_UINT64_C(1) << 11;
constexpr quint64 Window = Q_UINT64_C(1) << 12;
constexpr quint64 HasChildren = Q_UINT64_C(1) << 13;
constexpr quint64 HasSiblings = Q_UINT64_C(1) << 14;
constexpr quint64 Default = Q_UINT64_C(1) << 15;
constexpr quint64 First = Q_UINT64_C(1) << 16;
constexpr quint64 Last = Q_UINT64_C(1) << 17;
constexpr quint64 Middle = Q_UINT64_C(1) << 18;
constexpr quint64 OnlyOne = Q_UINT64_C(1) << 19;
constexpr quint64 PreviousSelected = Q_UINT64_C(1) << 20;
constexpr quint64 NextSelected = Q_UINT64_C(1) << 21;
constexpr quint64 Flat = Q_UINT64_C(1) << 22;
constexpr quint64 Left = Q_UINT64_C(1) << 23;
constexpr quint64 Right = Q_UINT64_C(1) << 24;
constexpr quint64 Top = Q_UINT64_C(1) << 25;
constexpr quint64 Bottom = Q_UINT64_C(1) << 26;
constexpr quint64 Exclusive = Q_UINT64_C(1) << 27;
constexpr quint64 NonExclusive = Q_UINT64_C(1) << 28;
constexpr quint64 NoFrame = Q_UINT64_C(1) << 29;
constexpr quint64 ReadOnly = Q_UINT64_C(1) << 30;
constexpr quint64 Active = Q_UINT64_C(1) << 31;
// From here on the bits lie above the low 32, so a mask must stay in a quint64; a 32-bit integer
// would lose them.
constexpr quint64 Closable = Q_UINT64_C(1) << 32;
constexpr quint64 Movable = Q_UINT64_C(1) << 33;
constexpr quint64 Floatable = Q_UINT64_C(1) << 34;
constexpr quint64 Minimized = Q_UINT64_C(1) << 35;
constexpr quint64 Maximized = Q_UINT64_C(1) << 36;
// Bits 37 and 38 have no constant.
constexpr quint64 Editable = Q_UINT64_C(1) << 39;
constexpr quint64 AdjoinsItem = Q_UINT64_C(1) << 40;
constexpr quint64 Closed = Q_UINT64_C(1) << 41;
constexpr quint64 Open = Q_UINT64_C(1) << 42;
constexpr quint64 EditFocus = Q_UINT64_C(1) << 43;
constexpr quint64 Alternate = Q_UINT64_C(1) << 44;
} // namespace PseudoClass

// These five enums number the rows of their own tables, whose order by name differs from the order
// here.
enum class Origin : int { Unknown = 0, Padding = 1, Border = 2, Content = 3, Margin = 4 };
// Plain alternatives, not flags: RepeatX | RepeatY would be 2 | 3 = 3, which is RepeatY and not
// RepeatXY.
enum class Repeat : int { Unknown = 0, NoRepeat = 1, RepeatX = 2, RepeatY = 3, RepeatXY = 4 };
// As the enums are scoped, the enumerator Repeat does not clash with the enum Repeat above.
enum class TileMode : int { Unknown = 0, Round = 1, Stretch = 2, Repeat = 3 };
enum class PositionMode : int { Unknown = 0, Static = 1, Relative = 2, Absolute = 3, Fixed = 4 };
enum class Attachment : int { Unknown = 0, Fixed = 1, Scroll = 2 };
// Unscoped, so the values convert to int and can be combined as bits: 1 | 2 = 3 stands for both
// features.
enum StyleFeature : int {
    StyleFeatureNone = 0,
    StyleFeatureBackgroundColor = 1,
    StyleFeatureBackgroundGradient = 2,
};

// One row of a name table: a Latin-1 name (at most 31 characters) and its id.
struct NameRecord
{
    // The size includes the terminating null. A longer literal in a row does not compile.
    char name[32];
    // 64 bits wide because the pseudo-class rows store masks up to 1 << 44; the other tables need
    // only small numbers.
    quint64 id;
};

// A constant table of rows sorted by name (the property table ends with two
// rows outside that order, found by an exact comparison of their own).
struct NameTable
{
    // Points to a static array and owns nothing. lookupName() compares this pointer to recognise
    // the property table, so a table over a copy of those rows would be searched as an ordinary
    // one.
    const NameRecord* rows;
    // Counts the two appended rows of the property table as well; lookupName() takes them off
    // before its search.
    int count;
};

// A const at namespace scope is local to its source file unless it is declared extern, so the
// definitions need these declarations in view.
TESYRA_GUI_EXPORT extern const NameTable propertyTable;
TESYRA_GUI_EXPORT extern const NameTable knownValueTable;
TESYRA_GUI_EXPORT extern const NameTable pseudoClassTable;
TESYRA_GUI_EXPORT extern const NameTable originTable;
TESYRA_GUI_EXPORT extern const NameTable repeatTable;
TESYRA_GUI_EXPORT extern const NameTable tileModeTable;
TESYRA_GUI_EXPORT extern const NameTable positionTable;
TESYRA_GUI_EXPORT extern const NameTable attachmentTable;
TESYRA_GUI_EXPORT extern const NameTable styleFeatureTable;

// The id of `name` in `table` (letter case ignored), 0 when it is not there.
TESYRA_GUI_EXPORT quint64 lookupName(const QString& name, const NameTable& table);

// The name of a known value id (1 to 72), empty for any other id.
TESYRA_GUI_EXPORT QString knownValueName(int id);

} // namespace tesyra::gui::css
