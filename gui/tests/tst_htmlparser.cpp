// The HTML reader's node tree, entities, attributes and the formats resolved
// for each node; and what the importer makes of them.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include "gui/richtext/htmlimporter.h"
#include "gui/richtext/htmlparser.h"

using namespace tesyra::gui;

namespace {

// Parses in its constructor, so a test can build a node tree and query it in one expression. The
// using-declarations make margin() and nodeIsChildOf() callable as public members for the tests.
class Parser : public QTextHtmlParser
{
public:
    explicit Parser(const QString& html) { parse(html, nullptr); }
    using QTextHtmlParser::margin;
    using QTextHtmlParser::nodeIsChildOf;

    // Element nodes as "tag(parent tag)" and texts in quotes, in node order.
    QString tree() const
    {
        // Node 0 is the root: its tag is left out, but text it holds is still printed. A node with
        // both a tag and text gives two entries, so the result fixes the order of texts but not
        // which node holds them. Children of the root show empty parentheses, as in "p()".
        QStringList out;
        for (int i = 0; i < count(); ++i) {
            const QTextHtmlParserNode& n = at(i);
            if (i && !n.tagName.isEmpty())
                out << n.tagName + QLatin1Char('(') + at(n.parent).tagName + QLatin1Char(')');
            // A line separator would be invisible in a failure message, so it is spelled out as
            // <LS>.
            if (!n.text.isEmpty())
                out << QLatin1Char('"') + QString(n.text).replace(QChar::LineSeparator, QLatin1String("<LS>"))
                           + QLatin1Char('"');
        }
        return out.join(QLatin1Char(' '));
    }
    // Returns the first match in node order, skipping the root, or -1. Callers hand the result
    // straight to at(), so the tag has to occur in their HTML. The comparison is exact, so pass
    // lower-case names.
    int find(const QString& tag) const
    {
        for (int i = 1; i < count(); ++i) {
            if (at(i).tagName == tag)
                return i;
        }
        return -1;
    }
};

// Imports into a fresh document and joins the text of its blocks with line feeds. Walking with
// next() also visits the blocks inside table cells, so cell text appears in document order.
QString text(const QString& html)
{
    QTextDocument doc;
    QTextHtmlImporter(&doc, html, QTextHtmlImporter::ToDocument).import();
    // Block texts keep no-break spaces (toPlainText turns them into spaces).
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test calls each function ending in _data first and then runs its namesake once per row, where
// QFETCH reads the columns by name. A column name in QFETCH must therefore match the one given to
// addColumn.
class TestHtmlParser : public QObject
{
    Q_OBJECT

private slots:
    void tables();
    void tree_data();
    void tree();
    void entities_data();
    void entities();
    void attributes();
    void fontSize_data();
    void fontSize();
    void spans_data();
    void spans();
    void imageSize();
    void lineHeight_data();
    void lineHeight();
    void anchors();
    void alignmentAndLists();
    void nestedListKeepsDisc();
    void inheritedStyleRule();
    void editorDocumentMeta();
    void margins();
    void import_data();
    void import();
    void importStructure();
};

void TestHtmlParser::tables()
{
    int n = 0;
    const QTextHtmlElement* elements = htmlElementTable(&n);
    // The exact counts pin both tables, so adding or removing an entry means changing the number
    // here as well.
    QCOMPARE(n, 59);
    // Each name must be strictly less than the next, which rules out duplicates as well as
    // disorder. The comparison is by byte, so capitals sort before small letters; a new entry has
    // to go in at that place.
    for (int i = 1; i < n; ++i)
        QVERIFY(qstrcmp(elements[i - 1].name, elements[i].name) < 0);
    const QTextHtmlEntity* entities = htmlEntityTable(&n);
    QCOMPARE(n, 258);
    for (int i = 1; i < n; ++i)
        QVERIFY(qstrcmp(entities[i - 1].name, entities[i].name) < 0);
    // The name "qt" is another spelling of body. Lookup is case-sensitive, "P" being unknown, so a
    // caller has to lower-case a tag name before looking it up.
    QCOMPARE(QTextHtmlParser::lookupElement(QStringLiteral("qt")), Html_body);
    QCOMPARE(QTextHtmlParser::lookupElement(QStringLiteral("P")), Html_unknown);
    QCOMPARE(QTextHtmlParser::lookupElement(QStringLiteral("script")), Html_script);
}

void TestHtmlParser::tree_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("tree");
    QTest::newRow("implicit paragraphs") << "<p>a<p>b"
                                         << "p() \"a\" p() \"b\"";
    // Where the bold tag is opened decides how far it reaches. Opened outside the paragraphs, it
    // is the parent of both; opened inside the first, as in the next row, it ends with that
    // paragraph and "y" has only p before it.
    QTest::newRow("paragraphs inside bold") << "<b><p>x<p>y"
                                            << "b() p(b) \"x\" p(b) \"y\"";
    QTest::newRow("paragraph closes bold") << "<p><b>x<p>y"
                                           << "p() b(p) \"x\" p() \"y\"";
    // A cell without a table gets the missing ancestors: a table and a row are created around it,
    // in that order.
    QTest::newRow("cell alone") << "<td>x</td>"
                                << "table() tr(table) td(tr) \"x\"";
    QTest::newRow("row alone") << "<tr><td>x"
                               << "table() tr(table) td(tr) \"x\"";
    QTest::newRow("br at the end") << "a<br/>"
                                   << "\"a\" br() \"<LS>\"";
    // The comment leaves no break in the text: what stands before and after it ends up in one
    // node, "ab" and not "a" "b".
    QTest::newRow("empty comment") << "a<!---->b"
                                   << "\"ab\"";
    // Without a closing mark the comment runs to the end of the input, so the paragraph after it
    // never becomes a node.
    QTest::newRow("unterminated comment") << "a<!-- b <p>c"
                                          << "\"a\"";
    QTest::newRow("doctype") << "<!DOCTYPE html>x"
                             << "\"x\"";
    QTest::newRow("second close tag ignored") << "<font>x</font></font>y"
                                              << "font() \"x\" \"y\"";
    // One line feed right after the opening tag and one right before the closing tag are removed,
    // leaving "x" alone.
    QTest::newRow("pre drops its outer line feeds") << "<pre>\nx\n</pre>"
                                                    << "pre() \"x\"";
    // The link tag is not treated as an empty element: what follows is nested in it, hence
    // b(link).
    QTest::newRow("link takes children") << "<link href=a>x<b>y"
                                         << "link() \"x\" b(link) \"y\"";
    QTest::newRow("list items") << "<ul><li>a<li>b</ul>"
                                << "ul() li(ul) \"a\" li(ul) \"b\"";
    QTest::newRow("dd outside dl") << "<dd>x"
                                   << "dd() \"x\"";
    QTest::newRow("unknown tag") << "<foo a=1>x</foo>"
                                 << "foo() \"x\"";
    // White space that only separates two blocks must not show up as a text of its own between
    // them.
    QTest::newRow("space between blocks dropped") << "<p>a</p> <p>b</p>"
                                                  << "p() \"a\" p() \"b\"";
    QTest::newRow("img has no children") << "<img src=x>a"
                                         << "img() \"a\"";
}

void TestHtmlParser::tree()
{
    QFETCH(QString, html);
    QFETCH(QString, tree);
    QCOMPARE(Parser(html).tree(), tree);
}

void TestHtmlParser::entities_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("amp") << "&amp;"
                         << "&";
    QTest::newRow("decimal") << "&#65;"
                             << "A";
    QTest::newRow("hex") << "&#x41;"
                         << "A";
    QTest::newRow("hex capital") << "&#X41;"
                                 << "A";
    // 150 is 0x96, in the range 0x80 to 0x9f where windows-1252 has printable characters, so it is
    // mapped to the en dash U+2013. In the next row 129 is 0x81, which that code page leaves
    // undefined, and the number is kept as it is.
    QTest::newRow("windows-1252") << "&#150;" << QString(QChar(0x2013));
    QTest::newRow("undefined windows-1252") << "&#129;" << QString(QChar(0x81));
    // 128512 is 0x1F600, above 0xFFFF, so it has to become two UTF-16 units.
    QTest::newRow("surrogate pair") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("unknown name") << "&nosuch;"
                                  << "&nosuch;";
    QTest::newRow("space") << "& b"
                           << "& b";
    // A name that cannot be resolved is put out unchanged, with its ampersand and semicolon, so no
    // text is lost. The next row shows that a name of eight letters is still found.
    QTest::newRow("too long") << "&abcdefghij;"
                              << "&abcdefghij;";
    QTest::newRow("eight letters") << "&thetasym;" << QString(QChar(0x3d1));
    QTest::newRow("extra names") << "&AMP;&GT;&LT;&QUOT;&apos;&percnt;"
                                 << "&><\"'%";
    // Names match by exact case: "AMP" and "amp" are both known, while "Amp" stays as written.
    QTest::newRow("case-sensitive") << "&Amp;"
                                    << "&Amp;";
    // The semicolon may be missing when the input ends right after the name.
    QTest::newRow("at the end") << "&amp"
                                << "&";
    QTest::newRow("not a number") << "&#xZZ;"
                                  << "&#xZZ;";
    QTest::newRow("in quoted attribute") << "<a title=\"a&amp;b\">x</a>"
                                         << "x";
}

// Joins the texts of all nodes, the root included, so the result does not depend on which node the
// parser puts a text in.
void TestHtmlParser::entities()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    Parser p(html);
    QString all;
    for (int i = 0; i < p.count(); ++i)
        all += p.at(i).text;
    QCOMPARE(all, text);
}

void TestHtmlParser::attributes()
{
    Parser p(QStringLiteral("<td WIDTH=\"50%\" nowrap Title='A b' empty=\"\" style=x>"));
    const int td = p.find(QStringLiteral("td"));
    // The list is flat, with names and values alternating: four pairs make eight strings. Names
    // are lower-cased while values keep their case, a name without a value gets "1", and an
    // attribute with an empty value is left out altogether.
    QCOMPARE(p.at(td).attributes, QStringList({ "width", "50%", "nowrap", "1", "title", "A b", "style", "x" }));
    QCOMPARE(p.at(td).width, QTextLength(QTextLength::PercentageLength, 50));
    QCOMPARE(p.at(td).charFormat.toolTip(), QStringLiteral("A b"));
    // A quoted string where a name should stand: the test only asks that parsing comes to an end
    // and leaves at least one node besides the root.
    Parser odd(QStringLiteral("<a \"x\"=>t"));
    QVERIFY(odd.count() > 1);
}

void TestHtmlParser::fontSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("adjustment");
    // An unsigned size is taken relative to 3, so 4 gives 4 - 3 = 1. A signed one is the
    // adjustment itself. Text that is no number counts as 0 and so gives 0 - 3 = -3.
    QTest::newRow("4") << "4" << 1;
    QTest::newRow("+2") << "+2" << 2;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("abc") << "abc" << -3;
}

void TestHtmlParser::fontSize()
{
    QFETCH(QString, size);
    QFETCH(int, adjustment);
    Parser p(QStringLiteral("<font size=%1>x</font>").arg(size));
    QCOMPARE(p.at(p.find(QStringLiteral("font"))).charFormat.intProperty(QTextFormat::FontSizeAdjustment), adjustment);
}

void TestHtmlParser::spans_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("span");
    // Spans are held between 1 and cst_maxSpan. Zero, negative and unreadable values all become 1,
    // so a cell covers at least one row and one column.
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-5") << "-5" << 1;
    QTest::newRow("x") << "x" << 1;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("capped") << "99999999" << cst_maxSpan;
}

void TestHtmlParser::spans()
{
    QFETCH(QString, value);
    QFETCH(int, span);
    // QString::arg replaces both occurrences of %1, so one value is tried as column span and row
    // span together.
    Parser p(QStringLiteral("<table><tr><td colspan=%1 rowspan=%1>x").arg(value));
    const QTextHtmlParserNode& td = p.at(p.find(QStringLiteral("td")));
    QCOMPARE(td.columnSpan, span);
    QCOMPARE(td.rowSpan, span);
}

void TestHtmlParser::imageSize()
{
    Parser p(QStringLiteral("<img width=abc height=12.5>"));
    const QTextHtmlParserNode& img = p.at(p.find(QStringLiteral("img")));
    // An unreadable width is stored as -2, which cannot be mistaken for a real size; a fraction in
    // the height is kept.
    QCOMPARE(img.imageWidth, -2.);
    QCOMPARE(img.imageHeight, 12.5);
}

void TestHtmlParser::lineHeight_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("type");
    // A bare number is a factor and is stored as a percentage: 1.5 * 100 = 150, the same result as
    // writing 150%.
    QTest::newRow("number") << "line-height: 1.5" << 150. << int(QTextBlockFormat::ProportionalHeight);
    QTest::newRow("percent") << "line-height: 150%" << 150. << int(QTextBlockFormat::ProportionalHeight);
    // The explicit height type changes how the number is read: with "fixed", 1.5 is kept as it
    // stands and not multiplied by 100.
    QTest::newRow("fixed") << "line-height: 1.5; -qt-line-height-type: fixed" << 1.5
                           << int(QTextBlockFormat::FixedHeight);
    QTest::newRow("pixels") << "line-height: 20px" << 20. << int(QTextBlockFormat::MinimumHeight);
    // An unreadable value leaves the block with height 0 and single line spacing.
    QTest::newRow("no number") << "line-height: abc" << 0. << int(QTextBlockFormat::SingleHeight);
}

void TestHtmlParser::lineHeight()
{
    QFETCH(QString, style);
    QFETCH(double, height);
    QFETCH(int, type);
    Parser p(QStringLiteral("<p style='%1'>x").arg(style));
    const QTextBlockFormat f = p.at(p.find(QStringLiteral("p"))).blockFormat;
    QCOMPARE(f.lineHeight(), height);
    QCOMPARE(f.lineHeightType(), type);
}

void TestHtmlParser::anchors()
{
    // An empty href still makes an anchor, but not a link: neither the underline nor the link
    // colour is set.
    Parser empty(QStringLiteral("<a href=\"\">x</a>"));
    const QTextHtmlParserNode& a = empty.at(empty.find(QStringLiteral("a")));
    QVERIFY(!a.hasLink);
    QVERIFY(a.charFormat.isAnchor());
    QVERIFY(!a.charFormat.fontUnderline());
    QVERIFY(!a.charFormat.hasProperty(QTextFormat::ForegroundBrush));

    Parser named(QStringLiteral("<a name=n>x</a>"));
    const QTextHtmlParserNode& n = named.at(named.find(QStringLiteral("a")));
    QCOMPARE(n.charFormat.anchorName(), QStringLiteral("n"));
    QVERIFY(n.charFormat.anchorHref().isEmpty());

    Parser link(QStringLiteral("<a href=u>x</a>"));
    const QTextHtmlParserNode& l = link.at(link.find(QStringLiteral("a")));
    QVERIFY(l.hasLink);
    QVERIFY(l.charFormat.fontUnderline());
    // The expected colour comes from the application palette, so the check holds under any theme
    // but needs a running GUI application.
    QCOMPARE(l.charFormat.foreground().color(), QGuiApplication::palette().link().color());
}

void TestHtmlParser::alignmentAndLists()
{
    Parser p(
        QStringLiteral("<p align=CENTER>x</p><ol type=I><li>a</ol><ol type=i><li>b</ol><ul type=SQUARE><li>c</ul>"));
    QCOMPARE(p.at(p.find(QStringLiteral("p"))).blockFormat.alignment(), Qt::Alignment(Qt::AlignHCenter));
    int ol = p.find(QStringLiteral("ol"));
    QCOMPARE(p.at(ol).listStyle, QTextListFormat::ListUpperRoman);
    int ol2 = -1;
    // find() returns only the first list, so the scan goes on behind it; there are two such tags,
    // and the last match is the second one.
    for (int i = ol + 1; i < p.count(); ++i) {
        if (p.at(i).tagName == QLatin1String("ol"))
            ol2 = i;
    }
    QCOMPARE(p.at(ol2).listStyle, QTextListFormat::ListLowerRoman);
    QCOMPARE(p.at(p.find(QStringLiteral("ul"))).listStyle, QTextListFormat::ListSquare);
}

void TestHtmlParser::nestedListKeepsDisc()
{
    Parser p(QStringLiteral("<ul><li>a<ul><li>b</ul></ul>"));
    int inner = -1;
    for (int i = p.find(QStringLiteral("ul")) + 1; i < p.count(); ++i) {
        if (p.at(i).tagName == QLatin1String("ul"))
            inner = i;
    }
    // A list nested in another keeps the disc when it names no type. It also has no top margin,
    // while the outer list has 12, so nesting adds no gap inside a list.
    QCOMPARE(p.at(inner).listStyle, QTextListFormat::ListDisc);
    QCOMPARE(p.topMargin(inner), 0);
    QCOMPARE(p.topMargin(p.find(QStringLiteral("ul"))), 12);
}

void TestHtmlParser::inheritedStyleRule()
{
    Parser p(QStringLiteral("<style>div { font-weight: bold } span { color: red }</style><div><span>x</span></div>"));
    const QTextHtmlParserNode& span = p.at(p.find(QStringLiteral("span")));
    // The span has no weight rule of its own: bold is inherited from the div around it, while red
    // comes from the rule for span.
    QCOMPARE(span.charFormat.fontWeight(), int(QFont::Bold));
    QCOMPARE(span.charFormat.foreground().color(), QColor(Qt::red));
}

void TestHtmlParser::editorDocumentMeta()
{
    // The order of the two attributes matters: the name has to come before the content for the
    // document to count as one written by the editor.
    QVERIFY(!Parser(QStringLiteral("<meta content=1 name=qrichtext>")).isEditorDocument());
    QVERIFY(Parser(QStringLiteral("<meta name=qrichtext content=1>")).isEditorDocument());
}

void TestHtmlParser::margins()
{
    Parser p(QStringLiteral("<blockquote><p>x</p></blockquote><table><tr><td><p>y</td></tr></table>"));
    const int para = p.find(QStringLiteral("p"));
    // The 40 on each side belongs to the enclosing blockquote, so the side margins of a node take
    // in those of its ancestors. The top side, asked for through margin(), gives 0.
    QCOMPARE(p.leftMargin(para), 40);
    QCOMPARE(p.rightMargin(para), 40);
    QCOMPARE(p.margin(para, QTextHtmlParser::MarginTop), 0);
    QVERIFY(p.nodeIsChildOf(para, Html_blockquote));
    // The table follows the blockquote as a sibling, so it is no ancestor of the first paragraph,
    // which is the one find() returns.
    QVERIFY(!p.nodeIsChildOf(para, Html_table));
    // Depth counts the steps up to the root: from the paragraph to the blockquote and from there
    // to the root makes 2.
    QCOMPARE(p.depth(para), 2);
    QCOMPARE(p.depth(0), 0);
}

void TestHtmlParser::import_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("spaces collapse") << "a   b"
                                     << "a b";
    QTest::newRow("pre keeps spaces") << "<pre>a   b</pre>"
                                      << "a   b";
    QTest::newRow("nobr gives no-break spaces") << "<nobr>a b</nobr>" << QStringLiteral("a\u00a0b");
    QTest::newRow("line feed is a space") << "a\nb"
                                          << "a b";
    // The meta tag switches the white space handling: the three spaces survive and the line feed
    // vanishes without leaving a space, where ordinary HTML collapses the first and turns the
    // second into a space.
    QTest::newRow("editor document keeps spaces, drops line feeds")
        << "<meta name=\"qrichtext\" content=\"1\" /><p>a   b\nc</p>"
        << "a   bc";
    QTest::newRow("text after list") << "<ul><li>a</li></ul>b"
                                     << "a\nb";
    // Text ahead of the first item gets a block of its own instead of being merged into the item.
    QTest::newRow("text before first item") << "<ul>x<li>a</ul>"
                                            << "x\na";
    QTest::newRow("title inserts no text") << "<title>T</title><p>x</p>"
                                           << "x";
    QTest::newRow("script ignored") << "<script>var x;</script>y"
                                    << "y";
    // The result starts with a line feed because an empty block precedes the table. The cell's
    // block and the one after the table follow.
    QTest::newRow("text after table") << "<table><tr><td>in</td></tr></table>after"
                                      << "\nin\nafter";
}

void TestHtmlParser::import()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    // The local variable hides the helper of the same name, so the call needs the leading colons.
    QCOMPARE(::text(html), text);
}

void TestHtmlParser::importStructure()
{
    // A list followed by text: two blocks, the second outside the list, no indent.
    {
        QTextDocument doc;
        QTextHtmlImporter(&doc, QStringLiteral("<ul><li>a</li></ul>b"), QTextHtmlImporter::ToDocument).import();
        QCOMPARE(doc.blockCount(), 2);
        QVERIFY(doc.firstBlock().textList());
        QVERIFY(!doc.lastBlock().textList());
        QCOMPARE(doc.lastBlock().blockFormat().indent(), 0);
    }
    // Row span and column span.
    {
        QTextDocument doc;
        QTextHtmlImporter(&doc,
                          QStringLiteral("<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
                                         "<tr><td colspan=3 width=30%>d</td></tr></table>"),
                          QTextHtmlImporter::ToDocument)
            .import();
        QTextTable* t = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
        QVERIFY(t);
        // The third column exists only because of the last row's column span; the other rows fill
        // two.
        QCOMPARE(t->columns(), 3);
        QCOMPARE(t->cellAt(0, 0).rowSpan(), 2);
        // The first cell spans rows 0 and 1, so "c", though first in its own row, is pushed to
        // column 1.
        QTextCursor c = t->cellAt(1, 1).firstCursorPosition();
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QCOMPARE(c.selectedText(), QStringLiteral("c"));
        const QVector<QTextLength> widths = t->format().columnWidthConstraints();
        // The 30% of the spanning cell is shared by the three columns it covers: 30 / 3 = 10 each.
        QCOMPARE(widths.value(2), QTextLength(QTextLength::PercentageLength, 10));
    }
    // A caption comes out before its table.
    {
        QTextDocument doc;
        QTextHtmlImporter(&doc, QStringLiteral("<table><caption>cap</caption><tr><td>x</td></tr></table>"),
                          QTextHtmlImporter::ToDocument)
            .import();
        QTextTable* t = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
        QVERIFY(t);
        // The plain text has one character for each document position, so an index in it can be
        // compared with the table's first position.
        const int cap = doc.toPlainText().indexOf(QLatin1String("cap"));
        QVERIFY(cap >= 0);
        QVERIFY(cap < t->firstPosition());
    }
    // An empty first paragraph reuses the first block; anchors go to the next character.
    {
        QTextDocument doc;
        QTextHtmlImporter(&doc, QStringLiteral("<p style='-qt-paragraph-type:empty'>skipped</p><a name=x></a>text"),
                          QTextHtmlImporter::ToDocument)
            .import();
        QCOMPARE(doc.toPlainText(), QStringLiteral("text"));
        QCOMPARE(doc.blockCount(), 1);
        QTextCursor c(doc.lastBlock());
        // A cursor reports the format of the character before it, so it has to step over the first
        // letter to read that letter's format.
        c.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(c.charFormat().anchorNames(), QStringList(QStringLiteral("x")));
    }
    // A rule of half the width; the title.
    {
        QTextDocument doc;
        QTextHtmlImporter(&doc, QStringLiteral("<title>The title</title><hr width=50%>"), QTextHtmlImporter::ToDocument)
            .import();
        QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("The title"));
        // The block carrying the rule is searched for rather than assumed. The flag makes the test
        // fail if no block has the property, since the comparison in the loop would then never
        // run.
        bool found = false;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
                QCOMPARE(b.blockFormat().lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth),
                         QTextLength(QTextLength::PercentageLength, 50));
                found = true;
            }
        }
        QVERIFY(found);
    }
}

// Supplies main() with an application object, which the palette and the documents' fonts need. The
// .moc file has to be included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestHtmlParser)
#include "tst_htmlparser.moc"
