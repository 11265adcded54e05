// Temporary stand-in until the CSS engine lands.
#include "gui/richtext/htmlparser.h"
#include <QTextDocument>
namespace tesyra { namespace gui {
namespace css { class Declaration {}; struct Value {}; struct StyleSheet {}; }
struct QTextHtmlStyleCache {};
// Has no members, but has to be a complete type for the constructor to create it and its owner to
// delete it.
struct QTextHtmlParser::StyleData {};
QTextHtmlParser::QTextHtmlParser() : styles(new StyleData) {}

QTextHtmlParser::~QTextHtmlParser() = default;

void QTextHtmlParser::applyStyleRules(int i)
{
    // The list is empty and applyCssDeclarations() ignores it, so the node keeps its formats
    // unchanged.
    nodes[size_t(i)].applyCssDeclarations(declarationsForNode(i), resourceDocument);
}

// There are no caches to clear; it only makes sure that styles is not null.
void QTextHtmlParser::resetStyleCaches() { if (!styles) styles.reset(new StyleData); }
QVector<css::Declaration> QTextHtmlParser::declarationsForNode(int) const { return {}; }
void QTextHtmlParser::sheetsChanged() {}
void QTextHtmlParser::addInlineStyleSheet(const QString &) {}
void QTextHtmlParser::importStyleSheet(const QString &) {}
void QTextHtmlParser::resolveStyleSheetImports(const css::StyleSheet &) {}
void QTextHtmlParser::parseStyleAttributeOf(int, const QString &) {}
void QTextHtmlParserNode::parseStyleAttribute(const QString &, const QTextDocument *) {}
void QTextHtmlParserNode::setListStyle(const QVector<css::Value> &) {}
// Only records the address, even an empty one, and loads no picture. It is the one node method
// here that changes the node.
void QTextHtmlParserNode::applyBackgroundImage(const QString &url, const QTextDocument *) { charFormat.setProperty(QTextFormat::BackgroundImageUrl, url); }
void QTextHtmlParserNode::applyCssDeclarations(const QVector<css::Declaration> &, const QTextDocument *) {}
}}
