/*
 * Turns CSS words into numeric ids, and known-value ids back into words. Each row array is
 * constant and is wrapped, with its length, in one of the NameTable objects that callers hand to
 * lookupName(), which returns 0 for a name it cannot find. The binary search there relies on the
 * row order, so a new row has to go in at its alphabetical place. knownValueName() goes the other
 * way through knownValueRowOfId, which holds row indexes and therefore has to follow each change
 * in the order of knownValueRows. Nothing here is modified at run time, so lookups can come in any
 * order.
 */
#include "gui/richtext/cssnames.h"

namespace tesyra::gui::css {

namespace {

// The ids are the PropertyId numbers, to which the parser casts the lookup result. Of the 105
// rows, 0 to 102 are in name order and 103 and 104 are the appended ones. A new row for the sorted
// part must not land in the last two places, because lookupName() treats those by position.
const NameRecord propertyRows[] = {
    { "-qt-background-role", 83 },
    { "-qt-block-indent", 14 },
    { "-qt-line-height-type", 103 },
    { "-qt-list-indent", 15 },
    { "-qt-list-number-prefix", 100 },
    { "-qt-list-number-suffix", 101 },
    { "-qt-paragraph-type", 16 },
    { "-qt-style-features", 82 },
    { "-qt-table-type", 17 },
    { "-qt-user-state", 18 },
    { "alternate-background-color", 38 },
    { "background", 59 },
    { "background-attachment", 64 },
    { "background-clip", 61 },
    { "background-color", 1 },
    { "background-image", 65 },
    { "background-origin", 60 },
    { "background-position", 63 },
    { "background-repeat", 62 },
    { "border", 26 },
    { "border-bottom", 30 },
    { "border-bottom-color", 47 },
    { "border-bottom-left-radius", 56 },
    { "border-bottom-right-radius", 57 },
    { "border-bottom-style", 42 },
    { "border-bottom-width", 52 },
    { "border-color", 48 },
    { "border-image", 66 },
    { "border-left", 27 },
    { "border-left-color", 44 },
    { "border-left-style", 39 },
    { "border-left-width", 49 },
    { "border-radius", 58 },
    { "border-right", 28 },
    { "border-right-color", 45 },
    { "border-right-style", 40 },
    { "border-right-width", 50 },
    { "border-style", 43 },
    { "border-top", 29 },
    { "border-top-color", 46 },
    { "border-top-left-radius", 54 },
    { "border-top-right-radius", 55 },
    { "border-top-style", 41 },
    { "border-top-width", 51 },
    { "border-width", 53 },
    { "bottom", 78 },
    { "color", 2 },
    { "float", 3 },
    { "font", 4 },
    { "font-family", 5 },
    { "font-size", 6 },
    { "font-style", 7 },
    { "font-variant", 98 },
    { "font-weight", 8 },
    { "height", 69 },
    { "image", 74 },
    { "image-position", 86 },
    { "left", 75 },
    { "line-height", 102 },
    { "list-style", 85 },
    { "list-style-type", 84 },
    { "margin", 9 },
    { "margin-bottom", 10 },
    { "margin-left", 11 },
    { "margin-right", 12 },
    { "margin-top", 13 },
    { "max-height", 73 },
    { "max-width", 72 },
    { "min-height", 71 },
    { "min-width", 70 },
    { "outline", 88 },
    { "outline-bottom-left-radius", 96 },
    { "outline-bottom-right-radius", 97 },
    { "outline-color", 91 },
    { "outline-offset", 89 },
    { "outline-radius", 93 },
    { "outline-style", 92 },
    { "outline-top-left-radius", 94 },
    { "outline-top-right-radius", 95 },
    { "outline-width", 90 },
    { "padding", 31 },
    { "padding-bottom", 35 },
    { "padding-left", 32 },
    { "padding-right", 33 },
    { "padding-top", 34 },
    { "page-break-after", 37 },
    { "page-break-before", 36 },
    { "position", 81 },
    { "right", 76 },
    { "selection-background-color", 25 },
    { "selection-color", 24 },
    { "spacing", 67 },
    { "subcontrol-origin", 79 },
    { "subcontrol-position", 80 },
    { "text-align", 87 },
    { "text-decoration", 19 },
    { "text-indent", 20 },
    { "text-transform", 99 },
    { "text-underline-style", 21 },
    { "top", 77 },
    { "vertical-align", 22 },
    { "white-space", 23 },
    { "width", 68 },
    { "word-spacing", 104 },
    { "letter-spacing", 105 },
};

// The ids are the KnownValue numbers. A hyphen sorts before the letters, which is why
// "lower-roman" comes before "lowercase" and "dot-dash" before "dotted". Inserting a row moves all
// later rows down by one, and their indexes in knownValueRowOfId have to be raised with them.
const NameRecord knownValueRows[] = {
    { "active", 69 },       { "alternate-base", 67 },
    { "always", 37 },       { "auto", 36 },
    { "base", 60 },         { "bold", 12 },
    { "bottom", 21 },       { "bright-text", 58 },
    { "button", 52 },       { "button-text", 59 },
    { "center", 22 },       { "circle", 41 },
    { "dark", 55 },         { "dashed", 26 },
    { "decimal", 43 },      { "disabled", 68 },
    { "disc", 40 },         { "dot-dash", 27 },
    { "dot-dot-dash", 28 }, { "dotted", 25 },
    { "double", 29 },       { "groove", 30 },
    { "highlight", 63 },    { "highlighted-text", 64 },
    { "inset", 32 },        { "italic", 10 },
    { "large", 7 },         { "left", 18 },
    { "light", 53 },        { "line-through", 15 },
    { "link", 65 },         { "link-visited", 66 },
    { "lower-alpha", 44 },  { "lower-roman", 46 },
    { "lowercase", 50 },    { "medium", 6 },
    { "mid", 56 },          { "middle", 35 },
    { "midlight", 54 },     { "native", 23 },
    { "none", 38 },         { "normal", 1 },
    { "nowrap", 3 },        { "oblique", 11 },
    { "off", 72 },          { "on", 71 },
    { "outset", 33 },       { "overline", 14 },
    { "pre", 2 },           { "pre-wrap", 4 },
    { "ridge", 31 },        { "right", 19 },
    { "selected", 70 },     { "shadow", 62 },
    { "small", 5 },         { "small-caps", 48 },
    { "solid", 24 },        { "square", 42 },
    { "sub", 16 },          { "super", 17 },
    { "text", 57 },         { "top", 20 },
    { "transparent", 39 },  { "underline", 13 },
    { "upper-alpha", 45 },  { "upper-roman", 47 },
    { "uppercase", 49 },    { "wave", 34 },
    { "window", 61 },       { "window-text", 51 },
    { "x-large", 8 },       { "xx-large", 9 },
};

// Row of each known value id 1 to 72 in knownValueRows.
const int knownValueRowOfId[72] = { 41, 48, 42, 49, 54, 35, 26, 70, 71, 25, 43, 5,  63, 47, 29, 58, 59, 27,
                                    51, 61, 6,  10, 39, 56, 19, 13, 17, 18, 20, 21, 50, 24, 46, 67, 37, 3,
                                    2,  40, 62, 16, 11, 57, 14, 32, 64, 33, 65, 55, 66, 34, 69, 8,  28, 38,
                                    12, 36, 60, 7,  9,  4,  68, 53, 22, 23, 30, 31, 1,  15, 0,  52, 45, 44 };

// The ids are single bits, so several pseudo-classes can be combined in one mask. "checked" and
// "on" both give bit 5, "off" and "unchecked" both bit 6, and the id no longer tells which word
// was written. Bit 8, Unspecified, has no row, so no name yields it.
const NameRecord pseudoClassRows[] = {
    { "active", Q_UINT64_C(1) << 31 },
    { "adjoins-item", Q_UINT64_C(1) << 40 },
    { "alternate", Q_UINT64_C(1) << 44 },
    { "bottom", Q_UINT64_C(1) << 26 },
    { "checked", Q_UINT64_C(1) << 5 },
    { "closable", Q_UINT64_C(1) << 32 },
    { "closed", Q_UINT64_C(1) << 41 },
    { "default", Q_UINT64_C(1) << 15 },
    { "disabled", Q_UINT64_C(1) << 1 },
    { "edit-focus", Q_UINT64_C(1) << 43 },
    { "editable", Q_UINT64_C(1) << 39 },
    { "enabled", Q_UINT64_C(1) << 0 },
    { "exclusive", Q_UINT64_C(1) << 27 },
    { "first", Q_UINT64_C(1) << 16 },
    { "flat", Q_UINT64_C(1) << 22 },
    { "floatable", Q_UINT64_C(1) << 34 },
    { "focus", Q_UINT64_C(1) << 3 },
    { "has-children", Q_UINT64_C(1) << 13 },
    { "has-siblings", Q_UINT64_C(1) << 14 },
    { "horizontal", Q_UINT64_C(1) << 10 },
    { "hover", Q_UINT64_C(1) << 4 },
    { "indeterminate", Q_UINT64_C(1) << 7 },
    { "last", Q_UINT64_C(1) << 17 },
    { "left", Q_UINT64_C(1) << 23 },
    { "maximized", Q_UINT64_C(1) << 36 },
    { "middle", Q_UINT64_C(1) << 18 },
    { "minimized", Q_UINT64_C(1) << 35 },
    { "movable", Q_UINT64_C(1) << 33 },
    { "next-selected", Q_UINT64_C(1) << 21 },
    { "no-frame", Q_UINT64_C(1) << 29 },
    { "non-exclusive", Q_UINT64_C(1) << 28 },
    { "off", Q_UINT64_C(1) << 6 },
    { "on", Q_UINT64_C(1) << 5 },
    { "only-one", Q_UINT64_C(1) << 19 },
    { "open", Q_UINT64_C(1) << 42 },
    { "pressed", Q_UINT64_C(1) << 2 },
    { "previous-selected", Q_UINT64_C(1) << 20 },
    { "read-only", Q_UINT64_C(1) << 30 },
    { "right", Q_UINT64_C(1) << 24 },
    { "selected", Q_UINT64_C(1) << 9 },
    { "top", Q_UINT64_C(1) << 25 },
    { "unchecked", Q_UINT64_C(1) << 6 },
    { "vertical", Q_UINT64_C(1) << 11 },
    { "window", Q_UINT64_C(1) << 12 },
};

// Rows go by name and ids by the Origin enum: "padding" stands last but has id 1.
const NameRecord originRows[] = {
    { "border", 2 },
    { "content", 3 },
    { "margin", 4 },
    { "padding", 1 },
};

// "repeat-xy" has to stand before "repeat-y" although its id is the higher one, since the search
// compares names.
const NameRecord repeatRows[] = {
    { "no-repeat", 1 },
    { "repeat-x", 2 },
    { "repeat-xy", 4 },
    { "repeat-y", 3 },
};

// The ids are those of TileMode.
const NameRecord tileModeRows[] = {
    { "repeat", 3 },
    { "round", 1 },
    { "stretch", 2 },
};

const NameRecord positionRows[] = {
    { "absolute", 3 },
    { "fixed", 4 },
    { "relative", 2 },
    { "static", 1 },
};

// "fixed" is 1 here but 4 in positionRows, so an id has meaning only together with its table.
const NameRecord attachmentRows[] = {
    { "fixed", 1 },
    { "scroll", 2 },
};

// "none" has the id 0, which is also the answer for a missing name, so lookupName() cannot tell
// the two apart.
const NameRecord styleFeatureRows[] = {
    { "background-color", 1 },
    { "background-gradient", 2 },
    { "none", 0 },
};

// The array is taken by reference so that its length N is deduced at compile time. The counts in
// the tables below follow the rows by themselves, and passing a plain pointer does not compile.
template <int N>
constexpr int rowCount(const NameRecord (&)[N])
{
    return N;
}

// The two rows appended to the property table, outside its name order.
constexpr int propertyAppendedRows = 2;

} // namespace

// The initialisers are constant expressions, so the tables are ready before any dynamic
// initialisation runs and can be used from the constructors of static objects.
const NameTable propertyTable = { propertyRows, rowCount(propertyRows) };
const NameTable knownValueTable = { knownValueRows, rowCount(knownValueRows) };
const NameTable pseudoClassTable = { pseudoClassRows, rowCount(pseudoClassRows) };
const NameTable originTable = { originRows, rowCount(originRows) };
const NameTable repeatTable = { repeatRows, rowCount(repeatRows) };
const NameTable tileModeTable = { tileModeRows, rowCount(tileModeRows) };
const NameTable positionTable = { positionRows, rowCount(positionRows) };
const NameTable attachmentTable = { attachmentRows, rowCount(attachmentRows) };
const NameTable styleFeatureTable = { styleFeatureRows, rowCount(styleFeatureRows) };

// Halves the range until the name is hit. For "static" in positionTable the range 0 to 3 tries row
// 1 "fixed", then row 2 "relative", then row 3, and returns 1.
quint64 lookupName(const QString& name, const NameTable& table)
{
    int count = table.count;
    // The property table is recognised by the address of its rows, not by their content.
    if (table.rows == propertyRows) {
        // The appended rows answer only to their exact spelling.
        count -= propertyAppendedRows;
        // With 105 rows, count is now 103 and this loop looks at rows 103 and 104.
        // "Letter-Spacing" misses here because of its capitals, and the search below stops short
        // of these rows, so the result is 0.
        for (int i = count; i < table.count; ++i) {
            if (name == QLatin1String(table.rows[i].name))
                return table.rows[i].id;
        }
    }
    int low = 0;
    // For a table without rows this is -1 and the loop is skipped.
    int high = count - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        // The comparison must order names in the same way as the rows are sorted, or the search
        // would drop the wrong half.
        const int c = QString::compare(QLatin1String(table.rows[middle].name), name, Qt::CaseInsensitive);
        if (c == 0)
            return table.rows[middle].id;
        // A negative result means that this row sorts before the name, so it and the rows above it
        // are ruled out.
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

QString knownValueName(int id)
{
    // Guards the array index below; KnownValue::Unknown ends here too. The limit has to grow
    // together with knownValueRowOfId.
    if (id < 1 || id > 72)
        return QString();
    // Ids start at 1 and the array at 0. Id 12 reads entry 11, which holds 5, and row 5 is "bold".
    return QLatin1String(knownValueRows[knownValueRowOfId[id - 1]].name);
}

} // namespace tesyra::gui::css
