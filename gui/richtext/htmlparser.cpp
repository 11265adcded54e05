/*
 * Turns HTML text into a flat list of nodes linked by index, with an untagged root at index 0.
 * parse() scans the text once: plain text and decoded entities are added to the last node, and a
 * '<' hands over to parseTag(). An opening tag gets a node, then its parent is settled, formats
 * are inherited, and style rules and attributes are applied, in that order, because inheritance
 * reads the finished parent. Closing tags and childless elements add a nameless node that collects
 * the text after them. Depth, nearest block and ancestor bit masks are stored in each node, so
 * most ancestor questions need no climb.
 */
#include "gui/richtext/htmlparser.h"

#include <QColor>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tesyra {
namespace gui {

namespace {

// bisect() searches this table, so the names must stay lower case and in byte order; an entry out
// of place can make itself or its neighbours impossible to find. "qt" shares the id of "body", but
// a node keeps its own tag name, and closing tags are matched by that name.
const QTextHtmlElement elementTable[] = {
    { "a", Html_a, DisplayInline },
    { "address", Html_address, DisplayInline },
    { "b", Html_b, DisplayInline },
    { "big", Html_big, DisplayInline },
    { "blockquote", Html_blockquote, DisplayBlock },
    { "body", Html_body, DisplayBlock },
    { "br", Html_br, DisplayInline },
    { "caption", Html_caption, DisplayBlock },
    { "center", Html_center, DisplayBlock },
    { "cite", Html_cite, DisplayInline },
    { "code", Html_code, DisplayInline },
    { "dd", Html_dd, DisplayBlock },
    { "dfn", Html_dfn, DisplayInline },
    { "div", Html_div, DisplayBlock },
    { "dl", Html_dl, DisplayBlock },
    { "dt", Html_dt, DisplayBlock },
    { "em", Html_em, DisplayInline },
    { "font", Html_font, DisplayInline },
    { "h1", Html_h1, DisplayBlock },
    { "h2", Html_h2, DisplayBlock },
    { "h3", Html_h3, DisplayBlock },
    { "h4", Html_h4, DisplayBlock },
    { "h5", Html_h5, DisplayBlock },
    { "h6", Html_h6, DisplayBlock },
    { "head", Html_head, DisplayNone },
    { "hr", Html_hr, DisplayBlock },
    { "html", Html_html, DisplayInline },
    { "i", Html_i, DisplayInline },
    { "img", Html_img, DisplayInline },
    { "kbd", Html_kbd, DisplayInline },
    { "li", Html_li, DisplayBlock },
    { "link", Html_link, DisplayNone },
    { "meta", Html_meta, DisplayNone },
    { "nobr", Html_nobr, DisplayInline },
    { "ol", Html_ol, DisplayBlock },
    { "p", Html_p, DisplayBlock },
    { "pre", Html_pre, DisplayBlock },
    { "qt", Html_body, DisplayBlock },
    { "s", Html_s, DisplayInline },
    { "samp", Html_samp, DisplayInline },
    { "script", Html_script, DisplayNone },
    { "small", Html_small, DisplayInline },
    { "span", Html_span, DisplayInline },
    { "strong", Html_strong, DisplayInline },
    { "style", Html_style, DisplayNone },
    { "sub", Html_sub, DisplayInline },
    { "sup", Html_sup, DisplayInline },
    { "table", Html_table, DisplayTable },
    { "tbody", Html_tbody, DisplayTable },
    { "td", Html_td, DisplayBlock },
    { "tfoot", Html_tfoot, DisplayTable },
    { "th", Html_th, DisplayBlock },
    { "thead", Html_thead, DisplayTable },
    { "title", Html_title, DisplayNone },
    { "tr", Html_tr, DisplayTable },
    { "tt", Html_tt, DisplayInline },
    { "u", Html_u, DisplayInline },
    { "ul", Html_ul, DisplayBlock },
    { "var", Html_var, DisplayInline },
};
const int elementCount = int(sizeof(elementTable) / sizeof(elementTable[0]));

// Also searched by bisect(), with case significant: capitals sort before small letters, so
// "Dagger" and "dagger" are separate entries and "dArr" comes before "dagger". Each code must fit
// one UTF-16 unit, because parseEntity() builds a single QChar from it.
const QTextHtmlEntity entityTable[] = {
    { "AElig", 0x00c6 },    { "AMP", 0x0026 },     { "Aacute", 0x00c1 },  { "Acirc", 0x00c2 },   { "Agrave", 0x00c0 },
    { "Alpha", 0x0391 },    { "Aring", 0x00c5 },   { "Atilde", 0x00c3 },  { "Auml", 0x00c4 },    { "Beta", 0x0392 },
    { "Ccedil", 0x00c7 },   { "Chi", 0x03a7 },     { "Dagger", 0x2021 },  { "Delta", 0x0394 },   { "ETH", 0x00d0 },
    { "Eacute", 0x00c9 },   { "Ecirc", 0x00ca },   { "Egrave", 0x00c8 },  { "Epsilon", 0x0395 }, { "Eta", 0x0397 },
    { "Euml", 0x00cb },     { "GT", 0x003e },      { "Gamma", 0x0393 },   { "Iacute", 0x00cd },  { "Icirc", 0x00ce },
    { "Igrave", 0x00cc },   { "Iota", 0x0399 },    { "Iuml", 0x00cf },    { "Kappa", 0x039a },   { "LT", 0x003c },
    { "Lambda", 0x039b },   { "Mu", 0x039c },      { "Ntilde", 0x00d1 },  { "Nu", 0x039d },      { "OElig", 0x0152 },
    { "Oacute", 0x00d3 },   { "Ocirc", 0x00d4 },   { "Ograve", 0x00d2 },  { "Omega", 0x03a9 },   { "Omicron", 0x039f },
    { "Oslash", 0x00d8 },   { "Otilde", 0x00d5 },  { "Ouml", 0x00d6 },    { "Phi", 0x03a6 },     { "Pi", 0x03a0 },
    { "Prime", 0x2033 },    { "Psi", 0x03a8 },     { "QUOT", 0x0022 },    { "Rho", 0x03a1 },     { "Scaron", 0x0160 },
    { "Sigma", 0x03a3 },    { "THORN", 0x00de },   { "Tau", 0x03a4 },     { "Theta", 0x0398 },   { "Uacute", 0x00da },
    { "Ucirc", 0x00db },    { "Ugrave", 0x00d9 },  { "Upsilon", 0x03a5 }, { "Uuml", 0x00dc },    { "Xi", 0x039e },
    { "Yacute", 0x00dd },   { "Yuml", 0x0178 },    { "Zeta", 0x0396 },    { "aacute", 0x00e1 },  { "acirc", 0x00e2 },
    { "acute", 0x00b4 },    { "aelig", 0x00e6 },   { "agrave", 0x00e0 },  { "alefsym", 0x2135 }, { "alpha", 0x03b1 },
    { "amp", 0x0026 },      { "and", 0x2227 },     { "ang", 0x2220 },     { "apos", 0x0027 },    { "aring", 0x00e5 },
    { "asymp", 0x2248 },    { "atilde", 0x00e3 },  { "auml", 0x00e4 },    { "bdquo", 0x201e },   { "beta", 0x03b2 },
    { "brvbar", 0x00a6 },   { "bull", 0x2022 },    { "cap", 0x2229 },     { "ccedil", 0x00e7 },  { "cedil", 0x00b8 },
    { "cent", 0x00a2 },     { "chi", 0x03c7 },     { "circ", 0x02c6 },    { "clubs", 0x2663 },   { "cong", 0x2245 },
    { "copy", 0x00a9 },     { "crarr", 0x21b5 },   { "cup", 0x222a },     { "curren", 0x00a4 },  { "dArr", 0x21d3 },
    { "dagger", 0x2020 },   { "darr", 0x2193 },    { "deg", 0x00b0 },     { "delta", 0x03b4 },   { "diams", 0x2666 },
    { "divide", 0x00f7 },   { "eacute", 0x00e9 },  { "ecirc", 0x00ea },   { "egrave", 0x00e8 },  { "empty", 0x2205 },
    { "emsp", 0x2003 },     { "ensp", 0x2002 },    { "epsilon", 0x03b5 }, { "equiv", 0x2261 },   { "eta", 0x03b7 },
    { "eth", 0x00f0 },      { "euml", 0x00eb },    { "euro", 0x20ac },    { "exist", 0x2203 },   { "fnof", 0x0192 },
    { "forall", 0x2200 },   { "frac12", 0x00bd },  { "frac14", 0x00bc },  { "frac34", 0x00be },  { "frasl", 0x2044 },
    { "gamma", 0x03b3 },    { "ge", 0x2265 },      { "gt", 0x003e },      { "hArr", 0x21d4 },    { "harr", 0x2194 },
    { "hearts", 0x2665 },   { "hellip", 0x2026 },  { "iacute", 0x00ed },  { "icirc", 0x00ee },   { "iexcl", 0x00a1 },
    { "igrave", 0x00ec },   { "image", 0x2111 },   { "infin", 0x221e },   { "int", 0x222b },     { "iota", 0x03b9 },
    { "iquest", 0x00bf },   { "isin", 0x2208 },    { "iuml", 0x00ef },    { "kappa", 0x03ba },   { "lArr", 0x21d0 },
    { "lambda", 0x03bb },   { "lang", 0x2329 },    { "laquo", 0x00ab },   { "larr", 0x2190 },    { "lceil", 0x2308 },
    { "ldquo", 0x201c },    { "le", 0x2264 },      { "lfloor", 0x230a },  { "lowast", 0x2217 },  { "loz", 0x25ca },
    { "lrm", 0x200e },      { "lsaquo", 0x2039 },  { "lsquo", 0x2018 },   { "lt", 0x003c },      { "macr", 0x00af },
    { "mdash", 0x2014 },    { "micro", 0x00b5 },   { "middot", 0x00b7 },  { "minus", 0x2212 },   { "mu", 0x03bc },
    { "nabla", 0x2207 },    { "nbsp", 0x00a0 },    { "ndash", 0x2013 },   { "ne", 0x2260 },      { "ni", 0x220b },
    { "not", 0x00ac },      { "notin", 0x2209 },   { "nsub", 0x2284 },    { "ntilde", 0x00f1 },  { "nu", 0x03bd },
    { "oacute", 0x00f3 },   { "ocirc", 0x00f4 },   { "oelig", 0x0153 },   { "ograve", 0x00f2 },  { "oline", 0x203e },
    { "omega", 0x03c9 },    { "omicron", 0x03bf }, { "oplus", 0x2295 },   { "or", 0x2228 },      { "ordf", 0x00aa },
    { "ordm", 0x00ba },     { "oslash", 0x00f8 },  { "otilde", 0x00f5 },  { "otimes", 0x2297 },  { "ouml", 0x00f6 },
    { "para", 0x00b6 },     { "part", 0x2202 },    { "percnt", 0x0025 },  { "permil", 0x2030 },  { "perp", 0x22a5 },
    { "phi", 0x03c6 },      { "pi", 0x03c0 },      { "piv", 0x03d6 },     { "plusmn", 0x00b1 },  { "pound", 0x00a3 },
    { "prime", 0x2032 },    { "prod", 0x220f },    { "prop", 0x221d },    { "psi", 0x03c8 },     { "quot", 0x0022 },
    { "rArr", 0x21d2 },     { "radic", 0x221a },   { "rang", 0x232a },    { "raquo", 0x00bb },   { "rarr", 0x2192 },
    { "rceil", 0x2309 },    { "rdquo", 0x201d },   { "real", 0x211c },    { "reg", 0x00ae },     { "rfloor", 0x230b },
    { "rho", 0x03c1 },      { "rlm", 0x200f },     { "rsaquo", 0x203a },  { "rsquo", 0x2019 },   { "sbquo", 0x201a },
    { "scaron", 0x0161 },   { "sdot", 0x22c5 },    { "sect", 0x00a7 },    { "shy", 0x00ad },     { "sigma", 0x03c3 },
    { "sigmaf", 0x03c2 },   { "sim", 0x223c },     { "spades", 0x2660 },  { "sub", 0x2282 },     { "sube", 0x2286 },
    { "sum", 0x2211 },      { "sup", 0x2283 },     { "sup1", 0x00b9 },    { "sup2", 0x00b2 },    { "sup3", 0x00b3 },
    { "supe", 0x2287 },     { "szlig", 0x00df },   { "tau", 0x03c4 },     { "there4", 0x2234 },  { "theta", 0x03b8 },
    { "thetasym", 0x03d1 }, { "thinsp", 0x2009 },  { "thorn", 0x00fe },   { "tilde", 0x02dc },   { "times", 0x00d7 },
    { "trade", 0x2122 },    { "uArr", 0x21d1 },    { "uacute", 0x00fa },  { "uarr", 0x2191 },    { "ucirc", 0x00fb },
    { "ugrave", 0x00f9 },   { "uml", 0x00a8 },     { "upsih", 0x03d2 },   { "upsilon", 0x03c5 }, { "uuml", 0x00fc },
    { "weierp", 0x2118 },   { "xi", 0x03be },      { "yacute", 0x00fd },  { "yen", 0x00a5 },     { "yuml", 0x00ff },
    { "zeta", 0x03b6 },     { "zwj", 0x200d },     { "zwnj", 0x200c },
};
const int entityCount = int(sizeof(entityTable) / sizeof(entityTable[0]));

// Numeric references 128 to 159 read through the Windows-1252 code page.
const ushort windowsLatin1Extended[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

// Byte-order comparison of a QString with a Latin-1 table name.
int compareName(const QString& name, const char* tableName)
{
    const int n = name.size();
    int i = 0;
    for (; i < n && tableName[i]; ++i) {
        const ushort a = name.at(i).unicode();
        const ushort b = uchar(tableName[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter sorts first: "h" against "h1" gives -1,
    // and "h12" against "h1" gives 1.
    if (i < n)
        return 1;
    return tableName[i] ? -1 : 0;
}

// Binary search for an exact name in a table sorted by compareName() order. Returns null when
// there is no match, which includes an empty name. T only needs a member called name.
template <typename T>
const T* bisect(const T* table, int count, const QString& name)
{
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareName(name, table[mid].name);
        if (c == 0)
            return &table[mid];
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// Maps an element id to one bit of a 64-bit mask. A negative id gives no bit, so it never matches
// a mask; ids must stay below 64 or the shift is undefined.
inline quint64 kindBit(int kind)
{
    return kind >= 0 ? (quint64(1) << kind) : 0;
}

// Gives tags outside the element table a bit taken from the low six bits of their hash. Two names
// can share a bit, so a set bit means "maybe an ancestor" and a clear bit means "certainly not".
// parseCloseTag() computes the same bit and must stay in step.
inline quint64 nameBit(const QTextHtmlParserNode& node)
{
    if (node.element != Html_unknown || node.tagName.isEmpty())
        return 0;
    return quint64(1) << (qHash(node.tagName) & 63);
}

bool readReal(const QString& text, qreal* out)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

// Hands out the static table itself, so the caller must not free it; count may be null.
const QTextHtmlElement* htmlElementTable(int* count)
{
    if (count)
        *count = elementCount;
    return elementTable;
}

const QTextHtmlEntity* htmlEntityTable(int* count)
{
    if (count)
        *count = entityCount;
    return entityTable;
}

// ---------------------------------------------------------------- node

QTextHtmlParserNode::QTextHtmlParserNode()
    : floatPosition(QTextFrameFormat::InFlow)
    , listStyleGiven(false)
    , lineHeightTypeGiven(false)
    , lineHeightFromNumber(false)
    , listIndentGiven(false)
    , emptyParagraph(false)
    , textFrame(false)
    , rootFrame(false)
    , displayMode(DisplayInline)
    , hasLink(false)
    , borderBrush(Qt::darkGray)
{
}

// Tells whether this element may sit directly under the given parent. resolveParent() climbs until
// this holds, which is how omitted end tags work: a new tr opened inside a td passes the td and
// its tr and stops at the table or table section.
bool QTextHtmlParserNode::allowedInContext(int parentElement) const
{
    switch (element) {
    case Html_body:
        return parentElement != Html_head;
    case Html_dt:
    case Html_dd:
        return parentElement == Html_dl;
    case Html_tr:
        return parentElement == Html_table || parentElement == Html_thead || parentElement == Html_tbody
               || parentElement == Html_tfoot;
    case Html_td:
    case Html_th:
        return parentElement == Html_tr;
    case Html_thead:
    case Html_tbody:
    case Html_tfoot:
    case Html_caption:
        return parentElement == Html_table;
    default:
        return true;
    }
}

// Needs ancestorKinds, so setParentCaches() must have run for this node. Any ul or ol further up
// counts, not only the direct parent.
bool QTextHtmlParserNode::isNestedList(const QTextHtmlParser*) const
{
    if (!isListStart())
        return false;
    return (ancestorKinds & (kindBit(Html_ul) | kindBit(Html_ol))) != 0;
}

// True for empty text as well. A line separator counts as content although isSpace() accepts it,
// because that character is the text of a br node.
bool QTextHtmlParserNode::hasOnlyWhitespace() const
{
    for (const QChar c : text) {
        if (!c.isSpace() || c == QChar::LineSeparator)
            return false;
    }
    return true;
}

// Sets the node's starting formats from its parent and its element. It runs before style rules and
// attributes, so those can replace what is set here. The parent must be final and fully resolved,
// and this node's ancestor masks must be filled in, since the list case reads them.
void QTextHtmlParserNode::initializeProperties(const QTextHtmlParserNode* parent, const QTextHtmlParser* parser)
{
    charFormat = parent->charFormat;

    // The html element starts left to right whatever its parent says; the others take a direction
    // only if the parent has one set.
    if (element == Html_html)
        blockFormat.setLayoutDirection(Qt::LeftToRight);
    else if (parent->blockFormat.hasProperty(QTextFormat::LayoutDirection))
        blockFormat.setLayoutDirection(parent->blockFormat.layoutDirection());

    // Hidden content stays hidden all the way down: a p inside head loses its block mode here.
    // resolveNode() therefore works out nearestBlock again after this call.
    if (parent->displayMode == DisplayNone)
        displayMode = DisplayNone;

    // Alignment on a table places the table itself, so its rows and sections do not inherit it. A
    // caption does.
    if (parent->element != Html_table || element == Html_caption) {
        if (parent->blockFormat.hasProperty(QTextFormat::BlockAlignment))
            blockFormat.setAlignment(parent->blockFormat.alignment());
        else
            blockFormat.clearProperty(QTextFormat::BlockAlignment);
    }

    // Background passes only between inline nodes, and from a row to its cells. Elsewhere the
    // copied brush is removed, so that a block's background is not repeated on the nodes inside
    // it.
    if ((displayMode != DisplayInline || parent->displayMode != DisplayInline)
        && !(isTableCell() && parent->element == Html_tr))
        charFormat.clearProperty(QTextFormat::BackgroundBrush);

    listStyle = parent->listStyle;
    whiteSpace = parent->whiteSpace;
    // The name came along with the copied character format; left in place, each descendant would
    // repeat the same anchor name.
    charFormat.clearProperty(QTextFormat::AnchorName);

    // Margins are not inherited here, as margin() adds up the ancestors itself. Padding starts at
    // -1, so an explicit 0 can be told apart from a padding that was never set.
    for (int i = 0; i < 4; ++i) {
        margin[i] = 0;
        padding[i] = -1;
    }
    floatPosition = QTextFrameFormat::InFlow;

    auto setMargins = [this](int top, int bottom) {
        margin[QTextHtmlParser::MarginTop] = top;
        margin[QTextHtmlParser::MarginBottom] = bottom;
    };
    // Replaces the inherited step and does not add to it: big inside h1 ends at 1, not 4.
    auto adjust = [this](int a) { charFormat.setProperty(QTextFormat::FontSizeAdjustment, a); };

    switch (element) {
    case Html_a:
        // Attributes are stored as key, value, key, value. Only a non-empty href makes the node a
        // link; a plain named anchor leaves hasLink false.
        for (int i = 0; i + 1 < attributes.count(); i += 2) {
            if (attributes.at(i).compare(QLatin1String("href"), Qt::CaseInsensitive) == 0
                && !attributes.at(i + 1).isEmpty()) {
                hasLink = true;
                break;
            }
        }
        charFormat.setAnchor(true);
        break;
    case Html_big:
        adjust(1);
        break;
    case Html_small:
        adjust(-1);
        break;
    case Html_h1:
        adjust(3);
        setMargins(18, 12);
        break;
    case Html_h2:
        adjust(2);
        setMargins(16, 12);
        break;
    case Html_h3:
        adjust(1);
        setMargins(14, 12);
        break;
    case Html_h4:
        adjust(0);
        setMargins(12, 12);
        break;
    case Html_h5:
        adjust(-1);
        setMargins(12, 4);
        break;
    case Html_p:
    case Html_pre:
        setMargins(12, 12);
        break;
    case Html_ul:
    case Html_ol:
        // A list inside another list gets no top and bottom margin, so nested items do not open
        // gaps in the outer list.
        if (!isNestedList(parser))
            setMargins(12, 12);
        break;
    case Html_br:
        // The break is stored as text of the br node. Text that follows the tag goes to a separate
        // nameless node, made at the end of parseTag().
        text = QString(QChar::LineSeparator);
        break;
    case Html_blockquote:
        setMargins(12, 12);
        // Side margins add up through margin(), so a blockquote inside a blockquote is indented by
        // 80.
        margin[QTextHtmlParser::MarginLeft] = 40;
        margin[QTextHtmlParser::MarginRight] = 40;
        break;
    case Html_dl:
        setMargins(8, 8);
        break;
    case Html_dd:
        margin[QTextHtmlParser::MarginLeft] = 30;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- parser

QTextHTMLElements QTextHtmlParser::lookupElement(const QString& element)
{
    // The comparison respects case, so callers pass a lower-cased name, as parseCloseTag() does.
    const QTextHtmlElement* e = bisect(elementTable, elementCount, element);
    return e ? e->id : Html_unknown;
}

// Starts again from a single root node, and drops the margin cache and the editor flag of an
// earlier run. Whitespace goes into the nodes unchanged. Input that ends in the middle of a tag is
// accepted, since the scanning loops stop at textLength.
void QTextHtmlParser::parse(const QString& text, const QTextDocument* resourceDoc)
{
    nodes.clear();
    nodes.emplace_back();
    marginCache.clear();
    htmlText = text;
    readPosition = 0;
    textLength = htmlText.length();
    editorDocument = false;
    resourceDocument = resourceDoc;
    resetStyleCaches();

    // The pointer stays usable for the whole loop because htmlText is not modified while it is
    // being scanned.
    const QChar* data = htmlText.constData();
    while (readPosition < textLength) {
        const QChar c = data[readPosition++];
        if (c == QLatin1Char('<')) {
            parseTag();
        } else if (c == QLatin1Char('&')) {
            // parseEntity() starts after the '&' and returns a plain "&" when nothing matches, so
            // the character is not lost.
            nodes.back().text += parseEntity();
        } else {
            // The first character is already consumed, so the run starts one position back. It is
            // appended in one piece up to the next '<' or '&'.
            const int start = readPosition - 1;
            while (readPosition < textLength && data[readPosition] != QLatin1Char('<')
                   && data[readPosition] != QLatin1Char('&'))
                ++readPosition;
            nodes.back().text.append(data + start, readPosition - start);
        }
    }
}

int QTextHtmlParser::depth(int i) const
{
    return at(i).nodeDepth;
}

int QTextHtmlParser::topMargin(int i) const
{
    // The root reports no margin, whatever its node holds.
    return i ? at(i).margin[MarginTop] : 0;
}

int QTextHtmlParser::bottomMargin(int i) const
{
    return i ? at(i).margin[MarginBottom] : 0;
}

// Returns the summed left or right margin of a node and its enclosing blocks; other sides give 0.
// A dd (30) in a dl (0) in a blockquote (40) gives 70. Call it once the margins are final: the
// sums are rebuilt here only when the cache size no longer fits the node count.
int QTextHtmlParser::margin(int i, int side) const
{
    if (i == 0 || (side != MarginLeft && side != MarginRight))
        return 0;
    const int n = count();
    // Two slots for each node: left at 2k and right at 2k + 1.
    if (int(marginCache.size()) != 2 * n) {
        // Parents always have lower indices than their children.
        marginCache.assign(size_t(2 * n), 0);
        for (int k = 1; k < n; ++k) {
            const QTextHtmlParserNode& node = at(k);
            // Inline and hidden nodes and table cells keep 0, and that also cuts the chain: blocks
            // inside a cell start counting from the cell, not from the margins outside the table.
            if ((node.displayMode != DisplayBlock && node.displayMode != DisplayTable) || node.isTableCell())
                continue;
            marginCache[size_t(2 * k)] = node.margin[MarginLeft] + marginCache[size_t(2 * node.parent)];
            marginCache[size_t(2 * k + 1)] = node.margin[MarginRight] + marginCache[size_t(2 * node.parent + 1)];
        }
    }
    return marginCache[size_t(2 * i + (side == MarginRight ? 1 : 0))];
}

// Despite the name, the node itself counts too: a tr node is a "child of" tr. The root is never a
// match.
bool QTextHtmlParser::nodeIsChildOf(int i, QTextHTMLElements kind) const
{
    if (i == 0)
        return false;
    const QTextHtmlParserNode& node = at(i);
    return node.element == kind || (node.ancestorKinds & kindBit(kind)) != 0;
}

void QTextHtmlParser::dumpHtml()
{
    // Prints one line for each node, indented by four spaces per level; newlines are escaped so
    // that a node's text cannot break the layout.
    for (int i = 0; i < count(); ++i) {
        QString line(depth(i) * 4, QLatin1Char(' '));
        line += at(i).tagName;
        line += QLatin1Char(':');
        QString t = at(i).text;
        t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        line += t;
        qDebug().noquote() << line;
    }
}

// Derives the stored ancestor data from the parent in one step. The parent's own values must
// already be set, and node.parent must be final, as a later change of parent would leave them
// stale.
void QTextHtmlParser::setParentCaches(int i)
{
    QTextHtmlParserNode& node = nodes[size_t(i)];
    if (i == 0) {
        node.nodeDepth = 0;
        node.ancestorKinds = 0;
        node.ancestorNames = 0;
        node.nearestBlock = 0;
        return;
    }
    const QTextHtmlParserNode& parent = nodes[size_t(node.parent)];
    node.nodeDepth = parent.nodeDepth + 1;
    // The root is kept out of the masks, in line with climbing loops that stop at index 0.
    if (node.parent == 0) {
        node.ancestorKinds = 0;
        node.ancestorNames = 0;
    } else {
        // The masks describe the ancestors only, not the node itself, so a test that should
        // include the node must compare its element or name as well.
        node.ancestorKinds = parent.ancestorKinds | kindBit(parent.element);
        node.ancestorNames = parent.ancestorNames | nameBit(parent);
    }
    // A block, table or hidden node is its own nearest block; inline nodes pass on the parent's.
    node.nearestBlock = node.displayMode != DisplayInline ? i : parent.nearestBlock;
}

void QTextHtmlParser::eatSpace()
{
    const QChar* data = htmlText.constData();
    // isSpace() also accepts the paragraph separator, so it is excluded explicitly and stays in
    // the text.
    while (readPosition < textLength && data[readPosition].isSpace() && data[readPosition] != QChar::ParagraphSeparator)
        ++readPosition;
}

// Appends a node, or overwrites the last one when that is a nameless node with nothing worth
// keeping. This may move or replace nodes, so references taken before the call must not be used
// after it. The new node is not yet in its parent's child list; resolveParent() does that for
// tagged nodes.
QTextHtmlParserNode* QTextHtmlParser::newNode(int parent)
{
    bool reuse = false;
    if (nodes.size() > 1) {
        const QTextHtmlParserNode& lastNode = nodes.back();
        if (lastNode.tagName.isEmpty()) {
            if (lastNode.text.isEmpty()) {
                // Without text the nameless node carries nothing, for example the one left between
                // two adjacent tags.
                reuse = true;
            } else if (lastNode.text.length() == 1 && lastNode.text.at(0).isSpace()) {
                // A single space is dropped only next to something that is not inline. Starting
                // before the space, the loop climbs out of inline nodes until it reaches a sibling
                // or a non-inline node: the space in "</p> <p>" goes, while the one in "</b> <i>"
                // stays, as it separates words.
                int n = last() - 1;
                while (n > 0 && at(n).parent != lastNode.parent && at(n).displayMode == DisplayInline)
                    n = at(n).parent;
                reuse = at(n).displayMode != DisplayInline;
            }
        }
    }
    if (reuse)
        nodes.back() = QTextHtmlParserNode();
    else
        nodes.emplace_back();
    nodes.back().parent = parent;
    return &nodes.back();
}

// Handles everything after a '<': comments and declarations, closing tags, and opening tags. For
// an opening tag the order matters: the name decides the element, the element decides the parent,
// and the parent supplies the inherited formats.
void QTextHtmlParser::parseTag()
{
    eatSpace();

    if (hasPrefix(QLatin1Char('!'))) {
        parseExclamationTag();
        // Whitespace after a comment or declaration is skipped, unless the last node preserves
        // whitespace or the document was marked as editor output by its meta tag.
        const QTextHtmlParserNode& lastNode = nodes.back();
        if (lastNode.whiteSpace != QTextHtmlParserNode::WhiteSpacePre
            && lastNode.whiteSpace != QTextHtmlParserNode::WhiteSpacePreWrap && !editorDocument)
            eatSpace();
        return;
    }

    if (hasPrefix(QLatin1Char('/'))) {
        // The style sheet text is complete only now, and it must be read before parseCloseTag()
        // adds another node at the end.
        if (nodes.back().element == Html_style)
            addInlineStyleSheet(nodes.back().text);
        parseCloseTag();
        return;
    }

    // A nameless node only holds text and cannot be a parent, so climb to the nearest tagged node
    // or the root.
    int p = last();
    while (p && at(p).tagName.isEmpty())
        p = at(p).parent;

    newNode(p);
    QString name = parseWord().toLower();
    QStringList attributes;
    // Attributes need a space after the name; in "<br/>" the slash is left for the loop that looks
    // for the closing '>'.
    if (readPosition < textLength && htmlText.at(readPosition).isSpace())
        parseAttributes(&attributes);
    {
        // The reference is limited to this block because resolveParent() can insert nodes and
        // shift this one to a higher index.
        QTextHtmlParserNode& node = nodes.back();
        node.tagName = name;
        if (const QTextHtmlElement* e = bisect(elementTable, elementCount, name)) {
            node.element = e->id;
            node.displayMode = e->displayMode;
        } else {
            node.element = Html_unknown;
            node.displayMode = DisplayInline;
        }
        node.attributes = attributes;
    }

    // From the general to the specific: place the node, inherit from its parent, apply the style
    // rules, then apply the tag's own attributes, so that the attributes have the last word.
    resolveParent();
    resolveNode();
    applyStyleRules(last());
    applyAttributes(nodes.back().attributes);

    bool tagClosed = false;
    const QChar* data = htmlText.constData();
    // Skips whatever parseAttributes() left over. A '/' met on the way marks the element as closed
    // by its own tag.
    while (readPosition < textLength && data[readPosition] != QLatin1Char('>')) {
        if (data[readPosition] == QLatin1Char('/'))
            tagClosed = true;
        ++readPosition;
    }
    if (readPosition < textLength)
        ++readPosition;

    const QTextHtmlParserNode& node = nodes.back();
    // One newline directly after the opening tag is not content when whitespace is preserved:
    // "<pre>", newline, "abc" yields "abc". At least one more character must follow the newline
    // for it to be dropped.
    if ((node.whiteSpace == QTextHtmlParserNode::WhiteSpacePre
         || node.whiteSpace == QTextHtmlParserNode::WhiteSpacePreWrap)
        && node.isBlock() && textLength - readPosition >= 2 && data[readPosition] == QLatin1Char('\n'))
        ++readPosition;

    // Nothing may be nested in this element, so the text after it needs a new nameless sibling;
    // otherwise it would be added to the br or img node itself.
    if (node.mayNotHaveChildren() || tagClosed) {
        // Copied first, because newNode() may move the node that the reference points to.
        const int parent = node.parent;
        newNode(parent);
        resolveNode();
    }
}

// Ends an element by opening a nameless node beside it, which collects the text that follows. The
// elements between the last node and the match are closed along with it. A closing tag without an
// open partner changes nothing, so "<b>x</b></b>" is accepted.
void QTextHtmlParser::parseCloseTag()
{
    ++readPosition;
    const QString tag = parseWord().toLower().trimmed();
    // The rest of the tag is consumed before any early return below, so an ignored closing tag
    // leaves no characters behind in the text.
    while (readPosition < textLength) {
        if (htmlText.at(readPosition++) == QLatin1Char('>'))
            break;
    }

    int p = last();
    if (tag.isEmpty()) {
        // Only a text-only node has an empty tag name, and it is always the last one.
        if (!at(p).tagName.isEmpty())
            return;
    } else {
        // A childless element is followed at once by its nameless node, so for "<img></img>" the
        // match sits one index back and is not an ancestor of the last node.
        if (p > 1 && at(p - 1).tagName == tag && at(p - 1).mayNotHaveChildren())
            p = p - 1;
        // Quick rejection through the ancestor caches before climbing.
        const QTextHtmlParserNode& start = at(p);
        // The masks leave out the node itself, so they are consulted only when its own name
        // differs.
        if (start.tagName != tag) {
            const QTextHTMLElements kind = lookupElement(tag);
            if (kind != Html_unknown) {
                if (!(start.ancestorKinds & kindBit(kind)))
                    return;
            } else {
                // Only a clear bit is conclusive. Another unknown tag can share the same hash bit,
                // so the climb below still compares names.
                if (!(start.ancestorNames & (quint64(1) << (qHash(tag) & 63))))
                    return;
            }
        }
        while (p && at(p).tagName != tag)
            p = at(p).parent;
        // Reached when a mask bit was set for another reason, for example "</qt>" while only a
        // body element is open: both have the same id but not the same name.
        if (!p)
            return;
    }

    const QTextHtmlParserNode& matched = at(p);
    if ((matched.whiteSpace == QTextHtmlParserNode::WhiteSpacePre
         || matched.whiteSpace == QTextHtmlParserNode::WhiteSpacePreWrap)
        && matched.isBlock()) {
        // Counterpart of the newline dropped after the opening tag: one trailing newline is
        // removed, and further ones stay.
        QString& t = nodes.back().text;
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
    }

    newNode(at(p).parent);
    resolveNode();
}

// Skips a comment or a declaration and stores none of it. A comment ends at the first "-->", so a
// '>' inside it does no harm; if the end is missing, the rest of the text is skipped. Anything
// else ends at the first '>'.
void QTextHtmlParser::parseExclamationTag()
{
    ++readPosition;
    if (hasPrefix(QLatin1Char('-')) && hasPrefix(QLatin1Char('-'), 1)) {
        readPosition += 2;
        const int end = htmlText.indexOf(QLatin1String("-->"), readPosition);
        readPosition = end < 0 ? textLength : end + 3;
    } else {
        while (readPosition < textLength) {
            if (htmlText.at(readPosition++) == QLatin1Char('>'))
                break;
        }
    }
}

// Reads a reference after its '&', either a name such as "amp" or a number such as "#8364" or
// "#x20AC". On failure it goes back to the position after the '&' and returns "&", so "A & B"
// comes through unchanged.
QString QTextHtmlParser::parseEntity()
{
    const int recover = readPosition;
    QString entity;
    bool failed = false;
    while (readPosition < textLength) {
        const QChar c = htmlText.at(readPosition++);
        // At most nine characters are read, including the ';'. That is just enough for "thetasym;"
        // and "#x10FFFF;", and it keeps a stray '&' from scanning far ahead.
        if (c.isSpace() || readPosition - recover > 9) {
            failed = true;
            break;
        }
        if (c == QLatin1Char(';'))
            break;
        entity += c;
    }
    // Running into the end of the text does not count as a failure, so a final "&amp" without its
    // semicolon is still decoded.
    if (!failed && !entity.isEmpty()) {
        if (const QTextHtmlEntity* e = bisect(entityTable, entityCount, entity))
            return QString(QChar(e->code));
        if (entity.length() > 1 && entity.at(0) == QLatin1Char('#')) {
            QStringRef rest = entity.midRef(1);
            int base = 10;
            if (rest.startsWith(QLatin1Char('x')) || rest.startsWith(QLatin1Char('X'))) {
                rest = rest.mid(1);
                base = 16;
            }
            bool ok = false;
            uint uc = rest.toUInt(&ok, base);
            // toUInt() accepts a leading sign, which a character reference must not have, so
            // "#+65" is refused here.
            if (ok && !rest.isEmpty() && rest.at(0) != QLatin1Char('+') && rest.at(0) != QLatin1Char('-')) {
                // The table starts at 128, so "&#128;" reads entry 0 and becomes the euro sign,
                // 0x20ac.
                if (uc >= 128 && uc <= 159)
                    uc = windowsLatin1Extended[uc - 128];
                if (uc > 0x10FFFF)
                    uc = QChar::ReplacementCharacter;
                QString str;
                // Code points above 0xFFFF need two UTF-16 units: 0x1F600 becomes 0xD83D followed
                // by 0xDE00.
                if (QChar::requiresSurrogates(uc)) {
                    str += QChar(QChar::highSurrogate(uc));
                    str += QChar(QChar::lowSurrogate(uc));
                } else {
                    str = QChar(uc);
                }
                return str;
            }
        }
    }
    readPosition = recover;
    return QStringLiteral("&");
}

// Reads a tag name, an attribute name or a value. Quotes are consumed but not returned, and '>' or
// spaces inside them do not end the word. The result is empty, with nothing consumed, if the text
// is at a delimiter.
QString QTextHtmlParser::parseWord()
{
    QString word;
    const QChar* data = htmlText.constData();
    if (hasPrefix(QLatin1Char('"'))) {
        ++readPosition;
        while (readPosition < textLength) {
            const QChar c = data[readPosition++];
            if (c == QLatin1Char('"'))
                break;
            // Entities are decoded inside double quotes and in bare words, while single-quoted
            // text is copied as it stands.
            if (c == QLatin1Char('&'))
                word += parseEntity();
            else
                word += c;
        }
    } else if (hasPrefix(QLatin1Char('\''))) {
        ++readPosition;
        const int end = htmlText.indexOf(QLatin1Char('\''), readPosition);
        // Without a closing quote, the word takes all of the remaining text.
        if (end < 0) {
            word = htmlText.mid(readPosition);
            readPosition = textLength;
        } else {
            word = htmlText.mid(readPosition, end - readPosition);
            readPosition = end + 1;
        }
    } else {
        while (readPosition < textLength) {
            const QChar c = data[readPosition];
            // A slash ends a bare word only in front of '>', so an unquoted value such as a/b/c
            // stays whole.
            if (c == QLatin1Char('>') || (c == QLatin1Char('/') && hasPrefix(QLatin1Char('>'), 1))
                || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace())
                break;
            ++readPosition;
            if (c == QLatin1Char('&'))
                word += parseEntity();
            else
                word += c;
        }
    }
    return word;
}

// Appends keys and values strictly in pairs, so the list keeps an even length, as
// applyAttributes() requires. Keys are lower-cased and values keep their case.
void QTextHtmlParser::parseAttributes(QStringList* attributes)
{
    while (readPosition < textLength) {
        eatSpace();
        if (hasPrefix(QLatin1Char('>')) || hasPrefix(QLatin1Char('/')))
            break;
        const QString key = parseWord().toLower();
        // An empty key means parseWord() could not move forward, for instance at a '=' or '<'.
        // Leaving the loop here prevents it from running forever.
        if (key.isEmpty())
            break;
        eatSpace();
        // An attribute without a value counts as "1", while one with an explicitly empty value is
        // dropped together with its key.
        QString value = QStringLiteral("1");
        if (hasPrefix(QLatin1Char('='))) {
            ++readPosition;
            eatSpace();
            value = parseWord();
        }
        if (value.isEmpty())
            continue;
        *attributes << key << value;
    }
}

// Finds the final parent of the newest node and enters the node in that parent's child list. It
// can insert nodes in front of the new one, so afterwards the node must be reached through last()
// and not through an earlier index or reference.
void QTextHtmlParser::resolveParent()
{
    int idx = last();
    int p = nodes[size_t(idx)].parent;
    const QTextHTMLElements element = nodes[size_t(idx)].element;

    // Missing table structure is inserted before the node (it is the last one).
    auto insertBefore = [this, &idx](int parent, const QString& tag, QTextHTMLElements kind) {
        QTextHtmlParserNode record;
        record.tagName = tag;
        record.element = kind;
        record.parent = parent;
        nodes.push_back(std::move(record));
        // Moves the record from the end to the new node's place and pushes that node up by one.
        // With a td at index 2, the table takes 2 and the td moves to 3; the tr then takes 3 and
        // the td ends at 4. No stored child index goes stale, because the new node is not in a
        // child list yet.
        std::rotate(nodes.begin() + idx, nodes.end() - 1, nodes.end());
        const int inserted = idx;
        ++idx;
        setParentCaches(inserted);
        return inserted;
    };

    // A cell outside any row gets both a table and a row, so that the later climb finds a valid
    // parent.
    if (element == Html_td && !nodeIsChildOf(p, Html_tr)) {
        const int table = insertBefore(p, QStringLiteral("table"), Html_table);
        const int tr = insertBefore(table, QStringLiteral("tr"), Html_tr);
        nodes[size_t(tr)].childIndex = 0;
        nodes[size_t(table)].children.append(tr);
        p = tr;
    } else if (element == Html_tr && !nodeIsChildOf(p, Html_table)) {
        p = insertBefore(p, QStringLiteral("table"), Html_table);
    }

    // A new paragraph ends an open one, even from within inline elements: in "<p><b>a<p>b" the
    // nearest block of b is the first p, so p becomes the parent here and the next step moves up
    // to its parent.
    if (element == Html_p) {
        const int n = at(p).nearestBlock;
        if (!(n && at(n).isBlock() && at(n).element == Html_p))
            ; // p stays the provisional parent
        else
            p = n;
    }

    // Directly nested p or li elements become siblings. An li in an inner list is not affected, as
    // its parent is the ul or ol.
    if ((element == Html_p || element == Html_li) && element == at(p).element)
        p = at(p).parent;

    const QTextHtmlParserNode& node = nodes[size_t(idx)];
    // Climbs past parents that cannot hold this element. The root is accepted without a check, so
    // the loop ends for misplaced tags too.
    while (p && (!node.allowedInContext(at(p).element) || at(p).mayNotHaveChildren()))
        p = at(p).parent;

    QTextHtmlParserNode& n = nodes[size_t(idx)];
    n.parent = p;
    // The index must be taken before the append, while the size still equals the new node's
    // position.
    n.childIndex = at(p).children.size();
    nodes[size_t(p)].children.append(idx);
}

// Completes the last node once its parent is known. The ancestor masks come first because
// initializeProperties() asks whether a list is nested; nearestBlock is then set again because
// that call can change the display mode to none.
void QTextHtmlParser::resolveNode()
{
    const int i = last();
    setParentCaches(i);
    QTextHtmlParserNode& node = nodes[size_t(i)];
    node.initializeProperties(&nodes[size_t(node.parent)], this);
    node.nearestBlock = node.displayMode != DisplayInline ? i : at(node.parent).nearestBlock;
}

// ---------------------------------------------------------------- attributes

namespace {

// An unknown name is logged and the invalid colour is returned, so callers have to expect one.
QColor namedColor(const QString& value)
{
    QColor c;
    c.setNamedColor(value);
    if (!c.isValid())
        qWarning("QTextHtmlParser::applyAttributes: Unknown color name '%s'", value.toLatin1().constData());
    return c;
}

// Reads "50" as 50 fixed units and "50%" as 50 percent. Other forms, such as "50px", leave the
// length as it was.
void readLengthAttribute(QTextLength* length, const QString& text)
{
    qreal v;
    if (readReal(text, &v)) {
        *length = QTextLength(QTextLength::FixedLength, v);
        return;
    }
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
        if (readReal(t, &v))
            *length = QTextLength(QTextLength::PercentageLength, v);
    }
}

void readRealAttribute(qreal* number, const QString& text)
{
    qreal v;
    if (readReal(text, &v))
        *number = v;
}

// The result tells the caller whether number was written; the span attributes are clamped only in
// that case.
bool readIntAttribute(int* number, const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        *number = v;
    return ok;
}

} // namespace

// Applies key and value pairs to the last node in source order, so a later attribute overrides an
// earlier one that sets the same property. Each key is first handled for its element and then as a
// general attribute, so for example align also works on tables and images.
void QTextHtmlParser::applyAttributes(const QStringList& attributes)
{
    if (attributes.count() % 2 == 1)
        return;
    const int idx = last();
    QString linkHref;
    QString linkType;
    bool seenQtRichTextName = false;

    for (int i = 0; i < attributes.count(); i += 2) {
        const QString key = attributes.at(i);
        QString value = attributes.at(i + 1);
        QTextHtmlParserNode* node = &nodes[size_t(idx)];

        switch (node->element) {
        case Html_font:
            if (key == QLatin1String("size") && !value.isEmpty()) {
                int n = value.toInt();
                const QChar first = value.at(0);
                // A signed size is relative already, while a plain one is measured from 3: "+2"
                // and "5" both give 2, and "3" gives 0.
                if (first != QLatin1Char('+') && first != QLatin1Char('-'))
                    n -= 3;
                node->charFormat.setProperty(QTextFormat::FontSizeAdjustment, n);
            } else if (key == QLatin1String("face")) {
                node->charFormat.setProperty(QTextFormat::FontFamily, value);
            } else if (key == QLatin1String("color")) {
                node->charFormat.setForeground(namedColor(value));
            }
            break;
        case Html_ol:
        case Html_ul:
            if (key == QLatin1String("type")) {
                // Set for unknown values too; in that case the inherited list style stays in
                // place. Single letters respect case, as "a" and "A" are different numberings,
                // while the style words do not.
                node->listStyleGiven = true;
                if (value == QLatin1String("1")) {
                    node->listStyle = QTextListFormat::ListDecimal;
                } else if (value == QLatin1String("a")) {
                    node->listStyle = QTextListFormat::ListLowerAlpha;
                } else if (value == QLatin1String("A")) {
                    node->listStyle = QTextListFormat::ListUpperAlpha;
                } else if (value == QLatin1String("i")) {
                    node->listStyle = QTextListFormat::ListLowerRoman;
                } else if (value == QLatin1String("I")) {
                    node->listStyle = QTextListFormat::ListUpperRoman;
                } else {
                    const QString v = value.toLower();
                    if (v == QLatin1String("square"))
                        node->listStyle = QTextListFormat::ListSquare;
                    else if (v == QLatin1String("disc"))
                        node->listStyle = QTextListFormat::ListDisc;
                    else if (v == QLatin1String("circle"))
                        node->listStyle = QTextListFormat::ListCircle;
                    else if (v == QLatin1String("none"))
                        node->listStyle = QTextListFormat::ListStyleUndefined;
                }
            }
            break;
        case Html_a:
            if (key == QLatin1String("href"))
                node->charFormat.setProperty(QTextFormat::AnchorHref, value);
            else if (key == QLatin1String("name"))
                node->charFormat.setAnchorName(value);
            break;
        case Html_img:
            if (key == QLatin1String("src") || key == QLatin1String("source")) {
                node->imageSource = value;
            } else if (key == QLatin1String("width")) {
                // Preset before reading, so a value that is not a plain number, such as "50%",
                // leaves -2 and not an older width.
                node->imageWidth = -2;
                readRealAttribute(&node->imageWidth, value);
            } else if (key == QLatin1String("height")) {
                node->imageHeight = -2;
                readRealAttribute(&node->imageHeight, value);
            }
            break;
        case Html_tr:
        case Html_body:
            if (key == QLatin1String("bgcolor"))
                node->charFormat.setBackground(namedColor(value));
            else if (key == QLatin1String("background"))
                node->applyBackgroundImage(value, resourceDocument);
            break;
        case Html_th:
        case Html_td:
            if (key == QLatin1String("width")) {
                readLengthAttribute(&node->width, value);
            } else if (key == QLatin1String("bgcolor")) {
                node->charFormat.setBackground(namedColor(value));
            } else if (key == QLatin1String("background")) {
                node->applyBackgroundImage(value, resourceDocument);
            } else if (key == QLatin1String("rowspan")) {
                // Clamped to at least 1, so rowspan="0" becomes 1, and to cst_maxSpan, so a huge
                // number cannot inflate the table.
                if (readIntAttribute(&node->rowSpan, value))
                    node->rowSpan = qBound(1, node->rowSpan, cst_maxSpan);
            } else if (key == QLatin1String("colspan")) {
                if (readIntAttribute(&node->columnSpan, value))
                    node->columnSpan = qBound(1, node->columnSpan, cst_maxSpan);
            }
            break;
        case Html_table:
            if (key == QLatin1String("border"))
                readRealAttribute(&node->tableBorder, value);
            else if (key == QLatin1String("bgcolor"))
                node->charFormat.setBackground(namedColor(value));
            else if (key == QLatin1String("background"))
                node->applyBackgroundImage(value, resourceDocument);
            else if (key == QLatin1String("cellspacing"))
                readRealAttribute(&node->cellSpacing, value);
            else if (key == QLatin1String("cellpadding"))
                readRealAttribute(&node->cellPadding, value);
            else if (key == QLatin1String("width"))
                readLengthAttribute(&node->width, value);
            else if (key == QLatin1String("height"))
                readLengthAttribute(&node->height, value);
            break;
        case Html_meta:
            if (key == QLatin1String("name") && value == QLatin1String("qrichtext"))
                seenQtRichTextName = true;
            // The flag is local to this tag and the pairs come in source order, so name has to
            // stand before content in the same meta tag. From then on parseTag() keeps the
            // whitespace after comments and declarations.
            if (key == QLatin1String("content") && value == QLatin1String("1") && seenQtRichTextName)
                editorDocument = true;
            break;
        case Html_hr:
            if (key == QLatin1String("width"))
                readLengthAttribute(&node->width, value);
            break;
        case Html_link:
            // Only noted here, because href and type may come in either order; the import is
            // decided after the loop.
            if (key == QLatin1String("href"))
                linkHref = value;
            else if (key == QLatin1String("type"))
                linkType = value;
            break;
        default:
            break;
        }

        node = &nodes[size_t(idx)];
        if (key == QLatin1String("style")) {
            parseStyleAttributeOf(idx, value);
        } else if (key == QLatin1String("align")) {
            value = value.toLower();
            bool alignmentSet = true;
            // AlignAbsolute keeps left and right physical; without it, Qt swaps them in
            // right-to-left paragraphs.
            if (value == QLatin1String("left"))
                node->blockFormat.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            else if (value == QLatin1String("right"))
                node->blockFormat.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            else if (value == QLatin1String("center"))
                node->blockFormat.setAlignment(Qt::AlignHCenter);
            else if (value == QLatin1String("justify"))
                node->blockFormat.setAlignment(Qt::AlignJustify);
            else
                alignmentSet = false;
            // On an image, left and right also make it float beside the text. "middle" and "top"
            // are not block alignments, so they arrive with alignmentSet false and set the
            // vertical position instead.
            if (node->element == Html_img) {
                if (alignmentSet) {
                    if (value == QLatin1String("left"))
                        node->floatPosition = QTextFrameFormat::FloatLeft;
                    else if (value == QLatin1String("right"))
                        node->floatPosition = QTextFrameFormat::FloatRight;
                } else if (value == QLatin1String("middle")) {
                    node->charFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                } else if (value == QLatin1String("top")) {
                    node->charFormat.setVerticalAlignment(QTextCharFormat::AlignTop);
                }
            }
        } else if (key == QLatin1String("valign")) {
            value = value.toLower();
            if (value == QLatin1String("top"))
                node->charFormat.setVerticalAlignment(QTextCharFormat::AlignTop);
            else if (value == QLatin1String("middle"))
                node->charFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (value == QLatin1String("bottom"))
                node->charFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
        } else if (key == QLatin1String("dir")) {
            value = value.toLower();
            if (value == QLatin1String("ltr"))
                node->blockFormat.setLayoutDirection(Qt::LeftToRight);
            else if (value == QLatin1String("rtl"))
                node->blockFormat.setLayoutDirection(Qt::RightToLeft);
        } else if (key == QLatin1String("title")) {
            node->charFormat.setProperty(QTextFormat::TextToolTip, value);
        } else if (key == QLatin1String("id")) {
            // An id makes any element an anchor. It uses the same property as the name attribute
            // of an a tag, so if both are given, the later one wins.
            node->charFormat.setAnchor(true);
            node->charFormat.setAnchorName(value);
        }
    }

    // A linked sheet is loaded only when there is a document to get it from and the type is
    // exactly "text/css"; a link without a type is ignored.
    if (resourceDocument && nodes[size_t(idx)].element == Html_link && !linkHref.isEmpty()
        && linkType == QLatin1String("text/css"))
        importStyleSheet(linkHref);
}

} // namespace gui
} // namespace tesyra
