#pragma once

// Reader for the rich-text HTML dialect: turns one HTML text into a flat
// vector of nodes that form a tree through parent indices and child lists.
// Every element node gets its formats while its start tag is read.
//
// Bounds on hostile input (all work stays proportional to the input size):
// - "rowspan" and "colspan" are capped at cst_maxSpan (1024); an imported
//   table has at most cst_maxColumns (1024) columns and at most cst_maxCells
//   (1048576) cells; larger values are cut to the cap (cells past the cap
//   flow into the following cells).
// - Tables and text frames nest at most cst_maxTableDepth (8) deep in the
//   imported document; deeper table elements only contribute their text
//   (Qt's layout of nested tables grows exponentially with their depth).
// - Ancestor look-ups (depth, kind tests, margins, inherited style sheet
//   declarations) are cached per node, so deep nesting costs no extra walks.

#include <QBrush>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFrameFormat>
#include <QTextLength>
#include <QTextListFormat>
#include <QVector>

#include <memory>
#include <vector>

#include "gui/gui_global.h"

class QTextDocument;

namespace tesyra {
namespace gui {

namespace css {
class Declaration;
struct StyleSheet;
struct Value;
} // namespace css

enum QTextHTMLElements {
    Html_unknown = -1,
    Html_body = 0,
    Html_a,
    Html_em,
    Html_i,
    Html_big,
    Html_small,
    Html_strong,
    Html_b,
    Html_cite,
    Html_address,
    Html_var,
    Html_dfn,
    Html_h1,
    Html_h2,
    Html_h3,
    Html_h4,
    Html_h5,
    Html_h6,
    Html_p,
    Html_center,
    Html_font,
    Html_ul,
    Html_ol,
    Html_li,
    Html_code,
    Html_tt,
    Html_kbd,
    Html_samp,
    Html_img,
    Html_br,
    Html_hr,
    Html_sub,
    Html_sup,
    Html_pre,
    Html_blockquote,
    Html_head,
    Html_div,
    Html_span,
    Html_dl,
    Html_dt,
    Html_dd,
    Html_u,
    Html_s,
    Html_nobr,
    Html_table,
    Html_tr,
    Html_td,
    Html_th,
    Html_thead,
    Html_tbody,
    Html_tfoot,
    Html_caption,
    Html_html,
    Html_style,
    Html_title,
    Html_meta,
    Html_link,
    Html_script,
    Html_NumElements
};

enum HtmlDisplayMode { DisplayBlock = 0, DisplayInline = 1, DisplayTable = 2, DisplayNone = 3 };

struct QTextHtmlElement
{
    const char* name;
    QTextHTMLElements id;
    HtmlDisplayMode displayMode;
};

struct QTextHtmlEntity
{
    const char* name;
    quint16 code;
};

// The tables, sorted by name in byte order.
TESYRA_GUI_EXPORT const QTextHtmlElement* htmlElementTable(int* count);
TESYRA_GUI_EXPORT const QTextHtmlEntity* htmlEntityTable(int* count);

class QTextHtmlParser;
struct QTextHtmlStyleCache;

// Caps on table structure read from HTML.
constexpr int cst_maxSpan = 1024;
constexpr int cst_maxColumns = 1024;
constexpr int cst_maxCells = 1 << 20;
constexpr int cst_maxTableDepth = 8;

struct TESYRA_GUI_EXPORT QTextHtmlParserNode
{
    enum WhiteSpaceMode {
        WhiteSpaceNormal = 0,
        WhiteSpacePre = 1,
        WhiteSpaceNoWrap = 2,
        WhiteSpacePreWrap = 3,
        WhiteSpaceModeUndefined = -1
    };

    QTextHtmlParserNode();

    QString tagName;
    QString text;
    QStringList attributes;
    int parent = 0;
    QVector<int> children;
    QTextHTMLElements element = Html_unknown;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    uint floatPosition : 2;
    uint listStyleGiven : 1;
    uint lineHeightTypeGiven : 1;
    uint lineHeightFromNumber : 1;
    uint listIndentGiven : 1;
    uint emptyParagraph : 1;
    uint textFrame : 1;
    uint rootFrame : 1;
    uint displayMode : 3;
    uint hasLink : 1;
    QTextListFormat::Style listStyle = QTextListFormat::ListStyleUndefined;
    QString listNumberPrefix;
    QString listNumberSuffix;
    QString imageSource;
    qreal imageWidth = -1;
    qreal imageHeight = -1;
    QTextLength width;
    QTextLength height;
    qreal tableBorder = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    qreal cellSpacing = 2;
    qreal cellPadding = 0;
    QBrush borderBrush;
    QTextFrameFormat::BorderStyle borderStyle = QTextFrameFormat::BorderStyle_Outset;
    int userState = -1;
    int listIndent = 0;
    WhiteSpaceMode whiteSpace = WhiteSpaceModeUndefined;
    int margin[4] = { 0, 0, 0, 0 };
    int padding[4] = { -1, -1, -1, -1 };

    // Caches kept by the parser (not part of the node's meaning).
    int nodeDepth = 0; // depth(i)
    int childIndex = -1; // position in the parent's children, -1 when not entered
    int nearestBlock = 0; // this node or its nearest block ancestor, 0 when none
    quint64 ancestorKinds = 0; // bit per element kind of the ancestors below the root
    quint64 ancestorNames = 0; // hash bits of the ancestors' unknown tag names
    mutable std::shared_ptr<const QTextHtmlStyleCache> styleCache; // style sheet declarations of the node

    bool isListStart() const { return element == Html_ul || element == Html_ol; }
    bool isTableCell() const { return element == Html_td || element == Html_th; }
    bool isBlock() const { return displayMode == DisplayBlock; }
    bool isNotSelfNesting() const { return element == Html_p || element == Html_li; }
    bool mayNotHaveChildren() const
    {
        return element == Html_img || element == Html_hr || element == Html_br || element == Html_meta;
    }
    bool allowedInContext(int parentElement) const;
    int uncollapsedMargin(int side) const { return margin[side]; }
    bool isNestedList(const QTextHtmlParser* parser) const;
    bool hasOnlyWhitespace() const;

    void initializeProperties(const QTextHtmlParserNode* parent, const QTextHtmlParser* parser);
    void parseStyleAttribute(const QString& value, const QTextDocument* resourceDocument);
    void applyCssDeclarations(const QVector<css::Declaration>& declarations, const QTextDocument* resourceDocument);
    void setListStyle(const QVector<css::Value>& values);
    void applyBackgroundImage(const QString& url, const QTextDocument* resourceDocument);
};

class TESYRA_GUI_EXPORT QTextHtmlParser
{
public:
    enum Margin { MarginTop = 0, MarginRight = 1, MarginBottom = 2, MarginLeft = 3 };

    QTextHtmlParser();
    virtual ~QTextHtmlParser();
    QTextHtmlParser(const QTextHtmlParser&) = delete;
    QTextHtmlParser& operator=(const QTextHtmlParser&) = delete;

    void parse(const QString& text, const QTextDocument* resourceDocument);

    const QTextHtmlParserNode& at(int i) const { return nodes[size_t(i)]; }
    QTextHtmlParserNode& operator[](int i) { return nodes[size_t(i)]; }
    int count() const { return int(nodes.size()); }
    int last() const { return count() - 1; }

    int depth(int i) const;
    int topMargin(int i) const;
    int bottomMargin(int i) const;
    int leftMargin(int i) const { return margin(i, MarginLeft); }
    int rightMargin(int i) const { return margin(i, MarginRight); }
    int topPadding(int i) const { return at(i).padding[MarginTop]; }
    int bottomPadding(int i) const { return at(i).padding[MarginBottom]; }
    int leftPadding(int i) const { return at(i).padding[MarginLeft]; }
    int rightPadding(int i) const { return at(i).padding[MarginRight]; }

    static QTextHTMLElements lookupElement(const QString& element);

    void dumpHtml();

    bool isEditorDocument() const { return editorDocument; }

protected:
    QTextHtmlParserNode* newNode(int parent);
    void parseTag();
    void parseCloseTag();
    void parseExclamationTag();
    QString parseEntity();
    QString parseWord();
    void parseAttributes(QStringList* attributes);
    void resolveParent();
    void resolveNode();
    void eatSpace();
    bool hasPrefix(QChar c, int lookahead = 0) const
    {
        return readPosition + lookahead < textLength && htmlText.at(readPosition + lookahead) == c;
    }
    int margin(int i, int side) const;
    bool nodeIsChildOf(int i, QTextHTMLElements kind) const;

    void applyAttributes(const QStringList& attributes);
    QVector<css::Declaration> declarationsForNode(int node) const;
    void importStyleSheet(const QString& href);
    void resolveStyleSheetImports(const css::StyleSheet& sheet);
    void addInlineStyleSheet(const QString& text);

    std::vector<QTextHtmlParserNode> nodes;
    QString htmlText;
    int readPosition = 0;
    int textLength = 0;
    bool editorDocument = false;
    const QTextDocument* resourceDocument = nullptr;

private:
    friend struct QTextHtmlParserNode;
    friend class QTextHtmlStyleSelector;
    struct StyleData;
    std::unique_ptr<StyleData> styles; // external and inline style sheets, declaration caches

    void setParentCaches(int i);
    void resetStyleCaches();
    void sheetsChanged();
    void parseStyleAttributeOf(int i, const QString& value);
    void applyStyleRules(int i);
    const QTextHtmlStyleCache& styleCacheFor(int i) const;
    mutable std::vector<int> marginCache; // left and right sums, filled lazily after parse
};

} // namespace gui
} // namespace tesyra
