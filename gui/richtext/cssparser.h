/*
 * Models a parsed style sheet as nested value structures and declares the recursive-descent parser
 * that fills them. The parser works on a list of scanned symbols and a cursor, `position`, which
 * its operations share: a test operation decides which branch of the grammar applies, and the
 * matching parse operation writes what it reads into the structure passed by pointer. Declarations
 * are handles on shared records, so rules can be copied cheaply, while the typed readers keep
 * their results in those records. After parsing, a sheet can be reorganised by element name and
 * id, so that a lookup need not try each rule in turn.
 */
#pragma once

// Style sheet parser and the structures it builds: style sheets, rules,
// selectors, declarations and values.

#include <QBrush>
#include <QColor>
#include <QExplicitlySharedDataPointer>
#include <QIcon>
#include <QMultiHash>
#include <QPalette>
#include <QRect>
#include <QSharedData>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "gui/gui_global.h"
#include "gui/richtext/cssnames.h"
#include "gui/richtext/cssscanner.h"

namespace tesyra::gui::css {

enum ValueType : int {
    ValueNone = 0,
    ValueNumber = 1,
    ValuePercentage = 2,
    ValueLength = 3,
    ValueString = 4,
    ValueIdentifier = 5,
    ValueKnownIdentifier = 6,
    ValueUri = 7,
    ValueColor = 8,
    ValueFunction = 9,
    // parseNextOperator reports an operator through a Value as well, so a list of values can hold
    // separators among its operands. Code that indexes such a list has to allow for them.
    ValueSlash = 10,
    ValueComma = 11,
};

struct TESYRA_GUI_EXPORT Value
{
    ValueType kind = ValueNone;
    QVariant data;

    // The known value's name for ValueKnownIdentifier, else the data as text.
    QString toString() const;
};

enum class BorderStyle : int {
    Unknown = 0,
    None = 1,
    Dotted = 2,
    Dashed = 3,
    Solid = 4,
    Double = 5,
    DotDash = 6,
    DotDotDash = 7,
    Groove = 8,
    Ridge = 9,
    Inset = 10,
    Outset = 11,
    Native = 12,
};

// The shared record behind a declaration handle.
struct TESYRA_GUI_EXPORT DeclarationData : QSharedData
{
    QString property;
    PropertyId propertyId = PropertyId::Unknown;
    QVector<Value> values;
    QVariant cache;
    // Bit-fields cannot take a default member initialiser before C++20, so the constructor sets
    // both flags; a flag added here needs an entry there too.
    bool important : 1;
    bool inheritable : 1;

    DeclarationData()
        : important(false)
        , inheritable(false)
    {
    }
};

// A handle on one shared declaration record: copies see the same record and
// the same cache of typed readings.
class TESYRA_GUI_EXPORT Declaration
{
public:
    // Allocates a record at once, so that `d` can be dereferenced without a null check, as
    // isEmpty() does.
    Declaration()
        : d(new DeclarationData)
    {
    }

    // Both conditions must hold: a declaration whose name was read but not recognised has a
    // non-empty `property` with an Unknown id, and therefore does not count as empty.
    bool isEmpty() const { return d->property.isEmpty() && d->propertyId == PropertyId::Unknown; }

    // Typed readers; each caches its reading in the record (see the sources).
    QColor colorValue(const QPalette& palette = QPalette()) const;
    // The pointer carries no length, so the caller's array must be as long as the implementation
    // expects; the same goes for brushValues() and styleValues().
    void colorValues(QColor* colors, const QPalette& palette = QPalette()) const;
    QBrush brushValue(const QPalette& palette = QPalette()) const;
    void brushValues(QBrush* brushes, const QPalette& palette = QPalette()) const;

    bool intValue(int* out, const char* unit = nullptr) const;
    bool realValue(qreal* out, const char* unit = nullptr) const;

    QSize sizeValue() const;
    QRect rectValue() const;
    BorderStyle styleValue() const;
    void styleValues(BorderStyle* styles) const;

    Qt::Alignment alignmentValue() const;
    Attachment attachmentValue() const;
    Origin originValue() const;
    PositionMode positionValue() const;
    Repeat repeatValue() const;
    int styleFeaturesValue() const;

    QString uriValue() const;
    QIcon iconValue() const;
    void borderImageValue(QString* image, int* cuts, TileMode* horizontal, TileMode* vertical) const;

    // This pointer type never detaches by itself: a write through one handle shows in each copy,
    // unless d.detach() is called first. It also gives mutable access from const methods, which is
    // what lets the const readers fill the cache. Code that changes `values` must consider a
    // reading already held in `cache`.
    QExplicitlySharedDataPointer<DeclarationData> d;
};

struct TESYRA_GUI_EXPORT AttributeSelector
{
    enum MatchKind : int {
        AttrExists = 0,
        AttrEquals = 1,
        AttrIncludesWord = 2,
        AttrDashPrefix = 3,
        AttrBeginsWith = 4,
        AttrEndsWith = 5,
        AttrContains = 6,
    };
    QString name;
    QString value;
    MatchKind match = AttrExists;
};

struct TESYRA_GUI_EXPORT Pseudo
{
    quint64 bits = 0;
    QString name;
    QString function;
    bool negated = false;
};

struct TESYRA_GUI_EXPORT BasicSelector
{
    enum Relation : int {
        RelationNone = 0,
        RelationAncestor = 1,
        RelationParent = 2,
        RelationAdjacent = 3,
        RelationSibling = 4,
    };
    QString typeName;
    QStringList ids;
    QVector<Pseudo> pseudos;
    QVector<AttributeSelector> attributeTests;
    Relation relation = RelationNone;
};

struct TESYRA_GUI_EXPORT Selector
{
    QVector<BasicSelector> parts;

    int specificity() const;
    quint64 pseudoClass(quint64* negated = nullptr) const;
    QString pseudoElement() const;
};

// One declaration list serves all the selectors of the rule, as in `h1, h2 { ... }`. Copying a
// rule, for instance into an index, copies declaration handles and not their records, so the
// copies share cached readings as well.
struct TESYRA_GUI_EXPORT StyleRule
{
    QVector<Selector> selectors;
    QVector<Declaration> declarations;
    int order = 0;
};

struct TESYRA_GUI_EXPORT MediaRule
{
    QStringList media;
    QVector<StyleRule> rules;
};

struct TESYRA_GUI_EXPORT PageRule
{
    QString pageSelector;
    QVector<Declaration> declarations;
};

struct TESYRA_GUI_EXPORT ImportRule
{
    QString href;
    QStringList media;
};

// The numbers are not consecutive, so go by the names and don't loop over the range or use a value
// as a dense array index.
enum StyleSheetOrigin : int {
    StyleSheetOriginUnspecified = 0,
    StyleSheetOriginAuthor = 3,
};

struct TESYRA_GUI_EXPORT StyleSheet
{
    // Once buildIndexes() has run, this list alone is no longer the full set of plain rules; a
    // lookup has to consult `byElement` and `byId` too.
    QVector<StyleRule> rules;
    QVector<MediaRule> mediaRules;
    QVector<PageRule> pageRules;
    QVector<ImportRule> importRules;
    StyleSheetOrigin origin = StyleSheetOriginUnspecified;
    int depth = 0;
    // Multi-hashes, because several rules can share one element name or id and a plain hash would
    // keep just the last. For equal keys Qt returns the most recently inserted value first, so the
    // hash order must not be taken for source order.
    QMultiHash<QString, StyleRule> byElement;
    QMultiHash<QString, StyleRule> byId;

    // Moves the rules whose selectors end in an id or an element name into
    // the two indexes; `rules` keeps the rest.
    void buildIndexes(Qt::CaseSensitivity nameCase = Qt::CaseSensitive);
};

class TESYRA_GUI_EXPORT Parser
{
public:
    Parser();
    explicit Parser(const QString& text, bool isFile = false);

    void init(const QString& text, bool isFile = false);
    bool parse(StyleSheet* styleSheet, Qt::CaseSensitivity nameCase = Qt::CaseSensitive);

    // Grammar operations; each reads from `position` and answers success.
    bool parseImport(ImportRule* importRule);
    bool parseMedia(MediaRule* mediaRule);
    bool parseMedium(QStringList* media);
    bool parseNextMedium(QStringList* media);
    bool parsePage(PageRule* pageRule);
    bool parsePseudoPage(QString* selector);
    bool parseRuleset(StyleRule* styleRule);
    bool parseSelector(Selector* selector);
    bool parseNextSelector(Selector* selector);
    bool parseSimpleSelector(BasicSelector* basicSelector);
    bool parseNextSimpleSelector(BasicSelector* basicSelector);
    bool parseClass(QString* name);
    bool parseElementName(QString* name);
    bool parseCombinator(BasicSelector::Relation* relation);
    bool parseAttrib(AttributeSelector* attr);
    bool parsePseudo(Pseudo* pseudo);
    bool parseNextDeclaration(Declaration* declaration);
    bool parseProperty(Declaration* declaration);
    bool parsePrio(Declaration* declaration);
    bool parseExpr(QVector<Value>* values);
    bool parseNextExpr(QVector<Value>* values);
    bool parseNextOperator(Value* value);
    bool parseTerm(Value* value);
    bool parseFunction(QString* name, QString* arguments);
    bool parseNextFunction(QString* name, QString* arguments);
    bool parseHexColor(QColor* color);
    bool testAndParseUri(QString* uri);

    // Test operations: each consumes the tested symbol on success.
    bool testRuleset() { return testSimpleSelector(); }
    bool testSelector() { return testSimpleSelector(); }
    bool testSimpleSelector();
    bool testCombinator();
    bool testExpr() { return testTerm(); }
    bool testTerm();
    bool testPrio();
    // The scanner's ATKEYWORD symbol starts at the '@', so for `@import` the word is passed
    // without it and compared with the end of the symbol.
    bool testImport() { return testTokenAndEndsWith(ATKEYWORD, QLatin1String("import")); }
    bool testMedia() { return testTokenAndEndsWith(ATKEYWORD, QLatin1String("media")); }
    bool testPage() { return testTokenAndEndsWith(ATKEYWORD, QLatin1String("page")); }
    bool testAttrib() { return test(LBRACKET); }
    bool testClass() { return test(DOT); }
    // The short-circuit matters: STAR is tried only when IDENT did not match, so one call consumes
    // at most one symbol.
    bool testElementName() { return test(IDENT) || test(STAR); }
    // The FUNCTION symbol already includes the opening parenthesis, as in `rgb(`, so no LPAREN
    // follows it.
    bool testFunction() { return test(FUNCTION); }
    // The scanner gives HASH to `#` followed by any name characters, so `#top` passes as well as
    // `#0af`. Success here does not prove that the digits are hexadecimal.
    bool testHexColor() { return test(HASH); }
    bool testMedium() { return test(IDENT); }
    bool testProperty() { return test(IDENT); }
    bool testPseudo() { return test(COLON); }
    bool testPseudoPage() { return test(COLON); }
    // Only looks ahead: unlike testElementName(), it leaves the cursor where it is.
    bool lookupElementName() const { return lookup() == IDENT || lookup() == STAR; }

    // Cursor operations.
    bool hasNext() const { return position < symbols.count(); }
    TokenType next();
    bool next(TokenType kind);
    bool test(TokenType kind);
    // Has no lower bound check, so call it only after a symbol has been consumed; from position 0
    // it would leave the cursor at -1.
    void prev() { --position; }
    TokenType lookup() const;
    // The cursor points at the next symbol to read, so the current one lies just before it: after
    // the first symbol is consumed, `position` is 1 and this returns element 0. At least one
    // symbol must have been consumed. The reference points into `symbols` and does not survive a
    // change to that vector.
    const Symbol& symbol() const { return symbols.at(position - 1); }
    QString lexem() const { return symbol().lexem(); }
    QString unquotedLexem() const;
    QString lexemUntil(TokenType kind);
    // Scanner::scan() stops at NO_TOKEN without storing it, so the default second kind matches no
    // scanned symbol and leaves `kind` as the only stop.
    bool until(TokenType kind, TokenType kind2 = NO_TOKEN);
    void skipSpace();
    bool recordError();
    Symbol errorSymbol() const;
    bool testTokenAndEndsWith(TokenType kind, QLatin1String word);

    QVector<Symbol> symbols;
    int position = 0;
    int errorPosition = -1;
    QString baseFolder;

private:
    // until() that gives up (false, position at `limit`) on reaching `limit`.
    bool untilBefore(TokenType kind, TokenType kind2, int limit);
};

} // namespace tesyra::gui::css

// Lets QVector move elements by copying their bytes when it grows, instead of constructing and
// destroying each one. That holds only while none of these types stores a pointer into itself, so
// check this before adding members. The macro specialises a global Qt template, so these lines
// must stay outside the namespace.
Q_DECLARE_TYPEINFO(tesyra::gui::css::Value, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::Declaration, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::AttributeSelector, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::Pseudo, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::BasicSelector, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::Selector, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::StyleRule, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::MediaRule, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::PageRule, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(tesyra::gui::css::ImportRule, Q_MOVABLE_TYPE);
