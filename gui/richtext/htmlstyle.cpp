// Style and attribute resolution of the HTML parser: element defaults, style
// sheets (style elements, linked sheets, imports), style attributes and the
// CSS declarations that reach a node.
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <cmath>

#include "gui/richtext/css.h"
#include "gui/richtext/htmlparser.h"

namespace tesyra {
namespace gui {

using css::Declaration;
using css::KnownValue;
using css::PropertyId;

// Inheritable style sheet declarations of one node and its ancestors, for
// its children; valid for one state of the parser's style sheets.
struct QTextHtmlStyleCache
{
    // StyleData::version starts at 1 and only grows, so a cache still at 0 is never taken as
    // valid.
    quint64 version = 0;
    // Ordered from the outermost ancestor to the node itself. Declarations are applied in list
    // order, so a nearer node overrides a farther one.
    QVector<Declaration> chain;
};

// Lets the CSS selector engine walk the parser's node array. A node handle is just an index for
// parser->at(), and index 0, the root, doubles as the null node, so a walk up the parents ends
// there.
class QTextHtmlStyleSelector : public css::StyleSelector
{
public:
    explicit QTextHtmlStyleSelector(const QTextHtmlParser* parser)
        : parser(parser)
    {
        nameCase = Qt::CaseInsensitive;
    }

    QString nodeAttribute(NodePtr node, const QString& name) const override
    {
        // The list is flat: name, value, name, value. The bound i + 1 < count skips a trailing
        // name without a value: with "class", "x", "id" only index 0 is tested. If a name occurs
        // twice, the first one wins.
        const QStringList& attributes = parser->at(node.id).attributes;
        for (int i = 0; i + 1 < attributes.count(); i += 2) {
            if (attributes.at(i) == name)
                return attributes.at(i + 1);
        }
        return QString();
    }
    bool nodeHasAttributes(NodePtr node) const override { return !parser->at(node.id).attributes.isEmpty(); }
    QStringList nodeElementNames(NodePtr node) const override
    {
        return QStringList(parser->at(node.id).tagName.toLower());
    }
    bool nodeIsNull(NodePtr node) const override { return node.id == 0; }
    NodePtr nodeParent(NodePtr node) const override
    {
        NodePtr parent;
        // The null node has no parent to look up, so its handle stays as default-constructed.
        if (node.id)
            parent.id = parser->at(node.id).parent;
        return parent;
    }
    NodePtr nodePreviousSibling(NodePtr node) const override
    {
        NodePtr sibling;
        if (!node.id)
            return sibling;
        const QTextHtmlParserNode& n = parser->at(node.id);
        // Nodes directly under the root (parent 0) and first children (childIndex 0) report no
        // previous sibling.
        if (!n.parent || n.childIndex <= 0)
            return sibling;
        const QVector<int>& children = parser->at(n.parent).children;
        // childIndex is used only if the parent's list really holds this node at that place.
        // Otherwise the neighbour could be the wrong node, so no sibling is reported.
        if (n.childIndex < children.size() && children.at(n.childIndex) == node.id)
            sibling.id = children.at(n.childIndex - 1);
        return sibling;
    }
    // Handles are plain indexes that own nothing, so duplicating one is a copy and releasing one
    // needs no work.
    NodePtr nodeDuplicate(NodePtr node) const override { return node; }
    void nodeRelease(NodePtr) const override { }

private:
    // Not owned. The parser owns this selector through its StyleData.
    const QTextHtmlParser* parser;
};

struct QTextHtmlParser::StyleData
{
    // Address and parsed sheet, in the order of loading. importStyleSheet() compares the address
    // to load each sheet only once.
    QVector<QPair<QString, css::StyleSheet>> externalStyleSheets;
    QVector<css::StyleSheet> inlineStyleSheets;
    quint64 version = 1; // changes whenever a sheet is added
    // Null until sheetsChanged() runs for the first time, so check hasSheets() before using it.
    std::unique_ptr<QTextHtmlStyleSelector> selector;
    quint64 selectorVersion = 0;
    QHash<QString, QVector<Declaration>> styleAttributes; // parsed style attributes by text
    // Indexed by element number, for example defaults[Html_b].
    QVector<Declaration> defaults[Html_NumElements];
    bool defaultsMade = false;
    // Kept apart from defaults because an anchor gets these only if it has a link.
    QVector<Declaration> linkDefaults;

    // True also means that the selector exists: both places that append a sheet call
    // sheetsChanged() straight afterwards. Keep that pairing when adding another way to load
    // sheets.
    bool hasSheets() const { return !externalStyleSheets.isEmpty() || !inlineStyleSheets.isEmpty(); }
};

namespace {

Declaration makeDeclaration(const char* property, PropertyId id, css::Value value, bool inheritable = true)
{
    Declaration decl;
    decl.d->property = QLatin1String(property);
    decl.d->propertyId = id;
    decl.d->values.append(value);
    decl.d->inheritable = inheritable;
    return decl;
}

// Stores the keyword as an int, the form that keyword() and setListStyle() read back.
css::Value known(KnownValue v)
{
    css::Value value;
    value.kind = css::ValueKnownIdentifier;
    value.data = int(v);
    return value;
}

Declaration knownDeclaration(const char* property, PropertyId id, KnownValue v, bool inheritable = true)
{
    return makeDeclaration(property, id, known(v), inheritable);
}

// The family depends on the platform, so it is asked from the font database instead of being a
// fixed name.
css::Value fixedPitchFamily()
{
    css::Value value;
    value.kind = css::ValueString;
    value.data = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return value;
}

// Appends to the lists, so it may run only once for each StyleData; defaultsMade sees to that. The
// link colour is taken from the palette at that moment, and a later palette change does not reach
// these lists.
void makeDefaults(QVector<Declaration>* defaults, QVector<Declaration>* linkDefaults)
{
    {
        css::Value link;
        link.kind = css::ValueColor;
        link.data = QGuiApplication::palette().link().color();
        linkDefaults->append(makeDeclaration("color", PropertyId::Color, link));
        linkDefaults->append(knownDeclaration("text-decoration", PropertyId::TextDecoration, KnownValue::Underline));
    }
    defaults[Html_u].append(knownDeclaration("text-decoration", PropertyId::TextDecoration, KnownValue::Underline));
    defaults[Html_s].append(knownDeclaration("text-decoration", PropertyId::TextDecoration, KnownValue::LineThrough));
    for (QTextHTMLElements e : { Html_em, Html_i, Html_cite, Html_address, Html_var, Html_dfn })
        defaults[e].append(knownDeclaration("font-style", PropertyId::FontStyle, KnownValue::Italic));
    for (QTextHTMLElements e : { Html_b, Html_strong })
        defaults[e].append(knownDeclaration("font-weight", PropertyId::FontWeight, KnownValue::Bold));
    const KnownValue headingSizes[] = { KnownValue::XxLarge, KnownValue::XLarge, KnownValue::Large, KnownValue::Medium,
                                        KnownValue::Small };
    // Counts on the enumerators from Html_h1 on being consecutive: h = 0 gives h1 the size
    // XxLarge, h = 4 gives h5 the size Small.
    for (int h = 0; h < 5; ++h) {
        QVector<Declaration>& d = defaults[Html_h1 + h];
        d.append(knownDeclaration("font-weight", PropertyId::FontWeight, KnownValue::Bold));
        d.append(knownDeclaration("font-size", PropertyId::FontSize, headingSizes[h], false));
    }
    defaults[Html_big].append(knownDeclaration("font-size", PropertyId::FontSize, KnownValue::Large, false));
    defaults[Html_small].append(knownDeclaration("font-size", PropertyId::FontSize, KnownValue::Small, false));
    defaults[Html_th].append(knownDeclaration("font-weight", PropertyId::FontWeight, KnownValue::Bold));
    defaults[Html_th].append(knownDeclaration("text-align", PropertyId::TextAlign, KnownValue::Center));
    defaults[Html_center].append(knownDeclaration("text-align", PropertyId::TextAlign, KnownValue::Center));
    defaults[Html_td].append(knownDeclaration("text-align", PropertyId::TextAlign, KnownValue::Left));
    defaults[Html_ul].append(knownDeclaration("list-style", PropertyId::ListStyle, KnownValue::Disc));
    defaults[Html_ol].append(knownDeclaration("list-style", PropertyId::ListStyle, KnownValue::Decimal));
    for (QTextHTMLElements e : { Html_code, Html_tt, Html_kbd, Html_samp, Html_pre })
        defaults[e].append(makeDeclaration("font-family", PropertyId::FontFamily, fixedPitchFamily()));
    defaults[Html_pre].append(knownDeclaration("white-space", PropertyId::WhiteSpace, KnownValue::Pre));
    defaults[Html_br].append(knownDeclaration("white-space", PropertyId::WhiteSpace, KnownValue::PreWrap));
    defaults[Html_nobr].append(knownDeclaration("white-space", PropertyId::WhiteSpace, KnownValue::Nowrap));
    defaults[Html_sub].append(knownDeclaration("vertical-align", PropertyId::VerticalAlign, KnownValue::Sub));
    defaults[Html_sup].append(knownDeclaration("vertical-align", PropertyId::VerticalAlign, KnownValue::Super));
}

// Anything that is not a keyword, such as a length or a string, becomes Unknown, so the switches
// on the result take their default branch.
KnownValue keyword(const css::Value& v)
{
    return v.kind == css::ValueKnownIdentifier ? KnownValue(v.data.toInt()) : KnownValue::Unknown;
}

bool onMainThread()
{
    // The cast gives null both without an application object and with one that has no GUI. The
    // second test then does not run, so instance() is not null there.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
           && QCoreApplication::instance()->thread() == QThread::currentThread();
}

} // namespace

QTextHtmlParser::QTextHtmlParser()
    : styles(new StyleData)
{
}

// Defined here, where StyleData is a complete type, so that its owner can delete it.
QTextHtmlParser::~QTextHtmlParser() = default;

void QTextHtmlParser::applyStyleRules(int i)
{
    nodes[size_t(i)].applyCssDeclarations(declarationsForNode(i), resourceDocument);
}

void QTextHtmlParser::resetStyleCaches()
{
    // The other methods use styles without a null check, so a missing object has to be created
    // here.
    if (!styles)
        styles.reset(new StyleData);
    // Sheets stay between parses; the per-parse caches go.
    styles->styleAttributes.clear();
    // Makes the caches still held by nodes stale at once, without visiting the nodes.
    ++styles->version;
}

// Returns the declarations from weakest to strongest: what ancestors pass on from style sheets,
// the element's defaults, then the sheet rules matching the node itself. With body { color: red }
// a link still gets the palette's link colour, because its default comes after the inherited red;
// a rule a { color: green } comes last and beats both.
QVector<Declaration> QTextHtmlParser::declarationsForNode(int i) const
{
    StyleData* s = styles.get();
    // Filled on first use instead of in the constructor, since the defaults need the application's
    // palette and fonts.
    if (!s->defaultsMade) {
        makeDefaults(s->defaults, &s->linkDefaults);
        s->defaultsMade = true;
    }
    const QTextHtmlParserNode& node = at(i);
    QVector<Declaration> result;
    if (node.element == Html_a) {
        if (node.hasLink)
            result = s->linkDefaults;
    } else if (node.element >= 0) {
        // A negative element number would index outside the array, so such a node starts with no
        // defaults.
        result = s->defaults[node.element];
    }
    // Without sheets there is nothing to match or inherit, and the selector may still be null.
    if (!s->hasSheets())
        return result;

    // Lets rules written for a:link match, but only on anchors that really have a link.
    const char* extraPseudo = (node.element == Html_a && node.hasLink) ? "link" : nullptr;
    const QVector<Declaration> own =
        s->selector->declarationsForNode(css::StyleSelector::NodePtr { nullptr, i }, extraPseudo);
    // Takes the parent's chain and not this node's: own already holds all that matches here,
    // including declarations that are not inheritable. The reference points into the cache of the
    // parent node, so its content is copied into the result.
    const QVector<Declaration>& inherited = styleCacheFor(node.parent).chain;
    if (inherited.isEmpty()) {
        result += own;
        return result;
    }
    QVector<Declaration> all;
    all.reserve(inherited.size() + result.size() + own.size());
    all += inherited;
    all += result;
    all += own;
    return all;
}

// Returns the inheritable chain of node i, building missing or stale caches on the way. It loops
// instead of recursing, so deep nesting does not use up the stack. Call it only when hasSheets()
// is true, because the fill loop uses the selector. The reference lasts until that node's cache is
// replaced.
const QTextHtmlStyleCache& QTextHtmlParser::styleCacheFor(int i) const
{
    static const QTextHtmlStyleCache empty;
    // The root matches no rules and ends every parent chain, so it shares one empty cache.
    if (i == 0)
        return empty;
    StyleData* s = styles.get();
    auto valid = [s](const QTextHtmlParserNode& n) { return n.styleCache && n.styleCache->version == s->version; };
    // Walk up to the nearest node with a valid cache, then fill downwards.
    std::vector<int> todo;
    for (int n = i; n && !valid(at(n)); n = at(n).parent)
        todo.push_back(n);
    for (auto it = todo.rbegin(); it != todo.rend(); ++it) {
        const int n = *it;
        const QTextHtmlParserNode& node = at(n);
        // The parent's cache is valid by now: it either stopped the walk above or was filled in
        // the previous round. This is why the order of filling matters.
        const QVector<Declaration>& parentChain = node.parent ? at(node.parent).styleCache->chain : empty.chain;
        auto cache = std::make_shared<QTextHtmlStyleCache>();
        cache->version = s->version;
        const char* extraPseudo = (node.element == Html_a && node.hasLink) ? "link" : nullptr;
        const QVector<Declaration> own =
            s->selector->declarationsForNode(css::StyleSelector::NodePtr { nullptr, n }, extraPseudo);
        QVector<Declaration> inheritable;
        // Declarations that are not inheritable count for the node alone; declarationsForNode()
        // adds them there.
        for (const Declaration& d : own) {
            if (d.d->inheritable)
                inheritable.append(d);
        }
        if (inheritable.isEmpty()) {
            // QVector shares its data between copies, so a node that adds nothing to the chain
            // costs no copy of the elements.
            cache->chain = parentChain;
        } else {
            // A declaration record that comes again later has no effect at its
            // earlier place: drop it there, so the chain stays bounded.
            QSet<const void*> later;
            // Records are told apart by the address of their shared data, not by content. If one
            // div rule matches ten nested divs, the chain holds its record once, not ten times;
            // two separate rules with equal text both stay.
            for (const Declaration& d : inheritable)
                later.insert(d.d.data());
            cache->chain.reserve(parentChain.size() + inheritable.size());
            for (const Declaration& d : parentChain) {
                if (!later.contains(d.d.data()))
                    cache->chain.append(d);
            }
            // The node's own declarations go last, so that they override those of its ancestors.
            cache->chain += inheritable;
        }
        node.styleCache = std::move(cache);
    }
    return *at(i).styleCache;
}

// Has to run after every change to either list of sheets: it makes the node caches stale and
// rebuilds the selector's list from both.
void QTextHtmlParser::sheetsChanged()
{
    StyleData* s = styles.get();
    ++s->version;
    if (!s->selector)
        s->selector.reset(new QTextHtmlStyleSelector(this));
    // Matches the medium that the import rules are tested for.
    s->selector->medium = QStringLiteral("screen");
    s->selector->sheets.clear();
    for (const auto& external : s->externalStyleSheets)
        s->selector->sheets.append(external.second);
    // Sheets from style elements follow all external ones, whatever their order in the document.
    s->selector->sheets += s->inlineStyleSheets;
}

// Adds the sheet before following its imports, and each import that loads calls sheetsChanged()
// again. Equal texts are not merged: the same style element twice gives two sheets.
void QTextHtmlParser::addInlineStyleSheet(const QString& text)
{
    css::Parser parser(text);
    css::StyleSheet sheet;
    parser.parse(&sheet, Qt::CaseInsensitive);
    sheet.origin = css::StyleSheetOriginAuthor;
    styles->inlineStyleSheets.append(sheet);
    sheetsChanged();
    resolveStyleSheetImports(sheet);
}

void QTextHtmlParser::importStyleSheet(const QString& href)
{
    // Sheets are fetched through the document, so without one there is nothing to load.
    if (!resourceDocument)
        return;
    // Depth-first in document order, without recursion: a sheet is followed
    // by the sheets it imports.
    QStringList pending(href);
    // Takes from the end, so the list works as a stack. If A imports B and C, and B imports D, the
    // sheets are added as A, B, D, C.
    while (!pending.isEmpty()) {
        const QString address = pending.takeLast();
        bool present = false;
        // Besides saving work, this ends import cycles: if A imports B and B imports A, the second
        // A is found here and skipped. Addresses are compared as plain text, so two spellings of
        // one address count as two sheets.
        for (const auto& external : styles->externalStyleSheets) {
            if (external.first == address) {
                present = true;
                break;
            }
        }
        if (present)
            continue;
        const QVariant res = resourceDocument->resource(QTextDocument::StyleSheetResource, QUrl(address));
        QString text;
        // The document may deliver text or raw bytes; bytes are read as UTF-8. Any other type
        // leaves the text empty.
        if (res.type() == QVariant::String)
            text = res.toString();
        else if (res.type() == QVariant::ByteArray)
            text = QString::fromUtf8(res.toByteArray());
        // A sheet that is empty or did not load is not recorded, so a later reference to it asks
        // the document again.
        if (text.isEmpty())
            continue;
        css::Parser parser(text);
        css::StyleSheet sheet;
        parser.parse(&sheet, Qt::CaseInsensitive);
        // Recorded before its imports are taken from the stack, which the check for cycles relies
        // on.
        styles->externalStyleSheets.append(qMakePair(address, sheet));
        sheetsChanged();
        QStringList imports;
        for (const css::ImportRule& rule : sheet.importRules) {
            // An import without a media list applies everywhere; one meant only for print is
            // skipped.
            if (rule.media.isEmpty() || rule.media.contains(QLatin1String("screen"), Qt::CaseInsensitive))
                imports.append(rule.href);
        }
        // Pushed in reverse, so that the first import lies on top and is loaded first.
        for (int k = imports.size() - 1; k >= 0; --k)
            pending.append(imports.at(k));
    }
}

// Starts the imports of a sheet from a style element. Deeper levels are handled inside
// importStyleSheet().
void QTextHtmlParser::resolveStyleSheetImports(const css::StyleSheet& sheet)
{
    for (const css::ImportRule& rule : sheet.importRules) {
        if (rule.media.isEmpty() || rule.media.contains(QLatin1String("screen"), Qt::CaseInsensitive))
            importStyleSheet(rule.href);
    }
}

// Parses each distinct style text once per parse and reuses the result for further nodes with
// exactly the same text.
void QTextHtmlParser::parseStyleAttributeOf(int i, const QString& value)
{
    StyleData* s = styles.get();
    auto it = s->styleAttributes.find(value);
    if (it == s->styleAttributes.end()) {
        // The parser expects whole rules, so the bare declarations are wrapped: color:red becomes
        // * {color:red}.
        css::Parser parser(QLatin1String("* {") + value + QLatin1Char('}'));
        css::StyleSheet sheet;
        parser.parse(&sheet, Qt::CaseInsensitive);
        QVector<Declaration> decls;
        // The wrapped text has to give exactly one rule. A value such as color:red} p {margin:0
        // closes the wrapper early and gives two, so all of it is ignored.
        bool one = sheet.rules.count() == 1;
        if (one)
            decls = sheet.rules.at(0).declarations;
        // Limits the cache to 4096 texts; further ones are parsed each time they occur. A rejected
        // text is stored as an empty list, so it is not parsed again either.
        if (s->styleAttributes.size() < 4096)
            it = s->styleAttributes.insert(value, one ? decls : QVector<Declaration>());
        // Uses decls and not the iterator, which still points to the end if the cache was full.
        if (one)
            nodes[size_t(i)].applyCssDeclarations(decls, resourceDocument);
        return;
    }
    if (!it->isEmpty())
        nodes[size_t(i)].applyCssDeclarations(*it, resourceDocument);
}

// ---------------------------------------------------------------- node

void QTextHtmlParserNode::parseStyleAttribute(const QString& value, const QTextDocument* resourceDocument)
{
    // Same wrapping and one-rule check as parseStyleAttributeOf(), but without the cache, which
    // belongs to the parser.
    css::Parser parser(QLatin1String("* {") + value + QLatin1Char('}'));
    css::StyleSheet sheet;
    parser.parse(&sheet, Qt::CaseInsensitive);
    if (sheet.rules.count() != 1)
        return;
    applyCssDeclarations(sheet.rules.at(0).declarations, resourceDocument);
}

// Looks at all values because the list-style shorthand can hold several. Values that name no
// marker are passed over, and if several name one, the last wins.
void QTextHtmlParserNode::setListStyle(const QVector<css::Value>& values)
{
    for (const css::Value& v : values) {
        if (v.kind != css::ValueKnownIdentifier)
            continue;
        switch (KnownValue(v.data.toInt())) {
        case KnownValue::None:
            // None counts as a given style too: listStyleGiven is set below, which tells it from a
            // list without any declaration.
            listStyle = QTextListFormat::ListStyleUndefined;
            break;
        case KnownValue::Disc:
            listStyle = QTextListFormat::ListDisc;
            break;
        case KnownValue::Circle:
            listStyle = QTextListFormat::ListCircle;
            break;
        case KnownValue::Square:
            listStyle = QTextListFormat::ListSquare;
            break;
        case KnownValue::Decimal:
            listStyle = QTextListFormat::ListDecimal;
            break;
        case KnownValue::LowerAlpha:
            listStyle = QTextListFormat::ListLowerAlpha;
            break;
        case KnownValue::UpperAlpha:
            listStyle = QTextListFormat::ListUpperAlpha;
            break;
        case KnownValue::LowerRoman:
            listStyle = QTextListFormat::ListLowerRoman;
            break;
        case KnownValue::UpperRoman:
            listStyle = QTextListFormat::ListUpperRoman;
            break;
        default:
            // Continues the outer loop, so an unrelated keyword does not set listStyleGiven.
            continue;
        }
        listStyleGiven = true;
    }
    // A list item carries the style in its own block format as well. The flag may come from an
    // earlier call, in which case the style known so far is written again.
    if (element == Html_li && listStyleGiven)
        blockFormat.setProperty(QTextFormat::ListStyle, int(listStyle));
}

void QTextHtmlParserNode::applyBackgroundImage(const QString& url, const QTextDocument* resourceDocument)
{
    if (url.isEmpty())
        return;
    if (resourceDocument) {
        const QVariant val = resourceDocument->resource(QTextDocument::ImageResource, QUrl(url));
        // QPixmap may be used only on the GUI thread; elsewhere the picture is kept as a QImage.
        if (onMainThread()) {
            QPixmap pm;
            if (val.type() == QVariant::Image || val.type() == QVariant::Pixmap) {
                pm = qvariant_cast<QPixmap>(val);
                charFormat.setBackground(pm);
            } else if (val.type() == QVariant::ByteArray) {
                // Bytes that cannot be decoded leave the earlier background in place.
                if (pm.loadFromData(val.toByteArray()))
                    charFormat.setBackground(pm);
            }
        } else {
            QImage image;
            if (val.type() == QVariant::Image) {
                charFormat.setBackground(qvariant_cast<QImage>(val));
            } else if (val.type() == QVariant::ByteArray) {
                if (image.loadFromData(val.toByteArray()))
                    charFormat.setBackground(image);
            }
        }
    }
    // The address is stored even if no picture could be loaded, so the format still names it.
    charFormat.setProperty(QTextFormat::BackgroundImageUrl, url);
}

// Adds the declarations to what the node already has, so several calls build on each other. The
// extractor reads box, font and background from the whole list; the loop handles the other
// properties one by one, and a later declaration overrides an earlier one.
void QTextHtmlParserNode::applyCssDeclarations(const QVector<Declaration>& declarations,
                                               const QTextDocument* resourceDocument)
{
    if (declarations.isEmpty())
        return;
    css::ValueExtractor extractor(declarations, QPalette());
    extractor.extractBox(margin, padding);

    for (const Declaration& decl : declarations) {
        const css::DeclarationData& d = *decl.d;
        // The cases below read the first value, so a declaration without values has to be skipped.
        if (d.values.isEmpty())
            continue;
        const css::Value& first = d.values.first();
        const KnownValue identifier = keyword(first);
        switch (d.propertyId) {
        case PropertyId::Color:
            charFormat.setForeground(QBrush(decl.colorValue()));
            break;
        case PropertyId::Float:
            // Reset first, so that any value other than left or right cancels an earlier float.
            floatPosition = QTextFrameFormat::InFlow;
            if (identifier == KnownValue::Left)
                floatPosition = QTextFrameFormat::FloatLeft;
            else if (identifier == KnownValue::Right)
                floatPosition = QTextFrameFormat::FloatRight;
            break;
        case PropertyId::QtBlockIndent:
            blockFormat.setIndent(css::boundedInt(first.data));
            break;
        case PropertyId::QtListIndent: {
            int n = 0;
            if (decl.intValue(&n)) {
                listIndent = n;
                listIndentGiven = true;
            }
            break;
        }
        case PropertyId::QtParagraphType:
            if (first.toString().compare(QLatin1String("empty"), Qt::CaseInsensitive) == 0)
                emptyParagraph = true;
            break;
        case PropertyId::QtTableType: {
            const QString v = first.toString();
            if (v.compare(QLatin1String("frame"), Qt::CaseInsensitive) == 0) {
                textFrame = true;
            } else if (v.compare(QLatin1String("root"), Qt::CaseInsensitive) == 0) {
                // A root frame is a text frame too, so both flags are set.
                textFrame = true;
                rootFrame = true;
            }
            break;
        }
        case PropertyId::QtUserState:
            userState = css::boundedInt(first.data);
            break;
        case PropertyId::TextIndent: {
            qreal indent = 0;
            if (decl.realValue(&indent, "px"))
                blockFormat.setTextIndent(indent);
            break;
        }
        case PropertyId::TextUnderlineStyle:
            switch (identifier) {
            case KnownValue::Solid:
                charFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                break;
            case KnownValue::Dotted:
                charFormat.setUnderlineStyle(QTextCharFormat::DotLine);
                break;
            case KnownValue::Dashed:
                charFormat.setUnderlineStyle(QTextCharFormat::DashUnderline);
                break;
            case KnownValue::DotDash:
                charFormat.setUnderlineStyle(QTextCharFormat::DashDotLine);
                break;
            case KnownValue::DotDotDash:
                charFormat.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
                break;
            case KnownValue::Wave:
                charFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
                break;
            case KnownValue::None:
                charFormat.setUnderlineStyle(QTextCharFormat::NoUnderline);
                break;
            default:
                break;
            }
            break;
        case PropertyId::VerticalAlign:
            switch (identifier) {
            case KnownValue::Sub:
                charFormat.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                break;
            case KnownValue::Super:
                charFormat.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                break;
            case KnownValue::Middle:
                charFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                break;
            case KnownValue::Top:
                charFormat.setVerticalAlignment(QTextCharFormat::AlignTop);
                break;
            case KnownValue::Bottom:
                charFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
                break;
            default:
                // Unlike the underline case above, an unknown keyword here resets the alignment
                // instead of keeping the earlier one.
                charFormat.setVerticalAlignment(QTextCharFormat::AlignNormal);
                break;
            }
            break;
        case PropertyId::WhiteSpace:
            switch (identifier) {
            case KnownValue::Normal:
                whiteSpace = WhiteSpaceNormal;
                break;
            case KnownValue::Pre:
                whiteSpace = WhiteSpacePre;
                break;
            case KnownValue::Nowrap:
                whiteSpace = WhiteSpaceNoWrap;
                break;
            case KnownValue::PreWrap:
                whiteSpace = WhiteSpacePreWrap;
                break;
            default:
                break;
            }
            break;
        case PropertyId::PageBreakBefore:
        case PropertyId::PageBreakAfter: {
            const QTextFormat::PageBreakFlag flag = d.propertyId == PropertyId::PageBreakBefore
                                                        ? QTextFormat::PageBreak_AlwaysBefore
                                                        : QTextFormat::PageBreak_AlwaysAfter;
            // Both properties share one set of flags, so only the bit of the property at hand may
            // change. With "before" set, page-break-after: always gives both; page-break-before:
            // auto then leaves only "after".
            QTextFormat::PageBreakFlags policy = blockFormat.pageBreakPolicy();
            if (identifier == KnownValue::Auto)
                policy &= ~flag;
            else if (identifier == KnownValue::Always)
                policy |= flag;
            blockFormat.setPageBreakPolicy(policy);
            break;
        }
        case PropertyId::BorderStyle: {
            const css::BorderStyle style = decl.styleValue();
            // The CSS enumeration is numbered one higher than QTextFrameFormat's, where
            // BorderStyle_None is 0, so CSS value 1 maps to it. The two enumerations must keep the
            // same order.
            if (style != css::BorderStyle::Unknown && style != css::BorderStyle::Native)
                borderStyle = QTextFrameFormat::BorderStyle(int(style) - 1);
            break;
        }
        case PropertyId::BorderColor:
            borderBrush = QBrush(decl.colorValue());
            break;
        case PropertyId::BorderWidth:
            tableBorder = extractor.lengthValue(decl);
            break;
        case PropertyId::ListStyleType:
        case PropertyId::ListStyle:
            setListStyle(d.values);
            break;
        case PropertyId::TextAlign:
            if (identifier == KnownValue::Left)
                blockFormat.setAlignment(Qt::AlignLeft);
            else if (identifier == KnownValue::Right)
                blockFormat.setAlignment(Qt::AlignRight);
            else if (identifier == KnownValue::Center)
                blockFormat.setAlignment(Qt::AlignCenter);
            break;
        case PropertyId::QtListNumberPrefix:
            listNumberPrefix = first.toString();
            break;
        case PropertyId::QtListNumberSuffix:
            listNumberSuffix = first.toString();
            break;
        case PropertyId::LineHeight: {
            qreal lineHeight = 0;
            int type = QTextBlockFormat::SingleHeight;
            // A pixel length becomes a minimum height; anything else is tried as a number and
            // taken as proportional.
            if (decl.realValue(&lineHeight, "px")) {
                type = QTextBlockFormat::MinimumHeight;
            } else {
                bool ok = false;
                lineHeight = first.toString().toDouble(&ok);
                if (ok && std::isfinite(lineHeight)) {
                    if (!lineHeightTypeGiven && first.kind == css::ValueNumber) {
                        // Proportional heights are percentages, so a plain 1.5 becomes 150. The
                        // flag lets a line height type that follows undo this. If the type came
                        // first, the number stays unscaled.
                        lineHeight *= 100;
                        lineHeightFromNumber = true;
                    }
                    type = QTextBlockFormat::ProportionalHeight;
                } else {
                    // Text that is no number, as well as infinity and NaN, falls back to single
                    // line height.
                    lineHeight = 0;
                    type = QTextBlockFormat::SingleHeight;
                }
            }
            // A type set explicitly earlier wins over the one derived from the value.
            if (lineHeightTypeGiven)
                type = blockFormat.intProperty(QTextFormat::LineHeightType);
            blockFormat.setLineHeight(lineHeight, type);
            break;
        }
        case PropertyId::QtLineHeightType: {
            const QString v = first.toString().toLower();
            int type = QTextBlockFormat::SingleHeight;
            if (v == QLatin1String("proportional"))
                type = QTextBlockFormat::ProportionalHeight;
            else if (v == QLatin1String("fixed"))
                type = QTextBlockFormat::FixedHeight;
            else if (v == QLatin1String("minimum"))
                type = QTextBlockFormat::MinimumHeight;
            else if (v == QLatin1String("line-distance"))
                type = QTextBlockFormat::LineDistanceHeight;
            // Takes back the scaling of a plain number: 20 was stored as 2000, and with the type
            // "fixed" it becomes 20 again. Both orders of the two declarations thus give the same
            // height.
            if (lineHeightFromNumber)
                blockFormat.setProperty(QTextFormat::LineHeight, blockFormat.lineHeight() / 100);
            blockFormat.setProperty(QTextFormat::LineHeightType, type);
            lineHeightTypeGiven = true;
            break;
        }
        // Margins, padding, fonts and backgrounds end up here, as the extractor reads them outside
        // the loop.
        default:
            break;
        }
    }

    QFont font;
    // Starts below the range accepted further down, so the property is written only if
    // extractFont() changes the value.
    int adjustment = -255;
    extractor.extractFont(&font, &adjustment);
    // Copies only the properties that the declarations set; the rest of the node's font stays as
    // it was.
    charFormat.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    if (adjustment >= -1)
        charFormat.setProperty(QTextFormat::FontSizeAdjustment, adjustment);

    QBrush brush;
    QString image;
    css::Repeat repeat = css::Repeat::Unknown;
    Qt::Alignment alignment;
    css::Origin origin = css::Origin::Unknown;
    css::Attachment attachment = css::Attachment::Unknown;
    css::Origin clip = css::Origin::Unknown;
    extractor.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip);
    // An image takes precedence over a brush from the same list. Without a document the image is
    // passed over and the brush, if there is one, is used.
    if (!image.isEmpty() && resourceDocument)
        applyBackgroundImage(image, resourceDocument);
    else if (brush.style() != Qt::NoBrush)
        charFormat.setBackground(brush);
}

} // namespace gui
} // namespace tesyra
