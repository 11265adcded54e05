// Our HTML reader and writer against Qt's own public engine
// (QTextDocument::setHtml / toHtml) over a corpus of documents, plus round
// trips of the corpus and of random documents built through QTextCursor.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"
#include "helper_qtexport.h"
#include "helper_richtext.h"

using namespace tesyra::gui;
using richtexttest::dumpDocument;
using richtexttest::qtExportAsStated;
using richtexttest::withoutListEnds;

namespace {

// Where two texts part, with some context, for readable failures.
QString firstDifference(const QString& a, const QString& b)
{
    // Checks the project's HTML reader and writer by giving the same input to them and to Qt's
    // engine and comparing the results, either as document dumps or as written HTML. One corpus
    // feeds the import, export and round trip tests through a shared data function, and known
    // differences are either normalised by helpers or pinned in a test of their own. The round
    // trip tests need no Qt output: they require that writing, reading and writing again gives the
    // same text. Random documents built with a fixed seed extend this to combinations of formats
    // the corpus lacks.
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    // An empty string means equal. When one text is only a prefix of the other, i stops at the
    // shorter length and the texts still count as different.
    if (i == a.size() && i == b.size())
        return QString();
    // The excerpt starts up to 80 characters before the difference: for i = 100 it covers
    // characters 20 to 219, for i = 10 it starts at 0.
    const int from = qMax(0, i - 80);
    // Both excerpts go into one arg call, which fills its places in a single pass. With chained
    // calls, a "%3" inside the first excerpt would be taken for a place marker.
    return QStringLiteral("at %1:\n  %2\nvs\n  %3").arg(i).arg(a.mid(from, 200), b.mid(from, 200));
}

// This is a macro because QVERIFY2 returns from the function it stands in: inside a helper
// function, a failure would leave the test itself running. The do/while makes it one statement, so
// it can follow an if without braces.
#define COMPARE_TEXT(a, b)                                      \
    do {                                                        \
        const QString difference = firstDifference((a), (b));   \
        QVERIFY2(difference.isEmpty(), qPrintable(difference)); \
    } while (false)

QString oursExport(const QTextDocument& doc)
{
    // With an empty encoding name the writer puts no charset into the header.
    return QTextHtmlExporter(&doc).toHtml(QByteArray());
}

void oursImport(QTextDocument* doc, const QString& html)
{
    QTextHtmlImporter(doc, html, QTextHtmlImporter::ToDocument).import();
}

// One test input: the name becomes the data row's tag in the test output, the html is decoded as
// UTF-8.
struct CorpusEntry
{
    const char* name;
    const char* html;
};

// A new entry becomes a row in four tests at once, so it has to give the same document in both
// readers, apart from the differences those tests set aside. Input on which the two are meant to
// differ belongs in statedDifferences.
const CorpusEntry corpus[] = {
    { "paragraphs", "<p>one</p><p>two</p><p>three <b>bold</b> and <i>italic</i></p>" },
    { "implicit paragraphs", "<p>a<p>b<p><b>x<p>y" },
    { "headings", "<h1>H1</h1><h2>H2</h2><h3>H3</h3><h4>H4</h4><h5>H5</h5><h6>H6</h6><p>text</p>" },
    { "whitespace", "<p>a   b\n c\t\td</p>  <p>  lead and trail  </p>" },
    { "line breaks", "<p>one<br>two<br/>three<br />four</p>" },
    { "unordered list", "<ul><li>one</li><li>two<li>three</ul><p>after</p>" },
    { "ordered list types",
      "<ol><li>a</ol><ol type=a><li>b</ol><ol type=A><li>c</ol><ol type=i><li>d</ol><ol type=I><li>e</ol>" },
    { "ul types", "<ul type=circle><li>a</ul><ul type=square><li>b</ul><ul type=disc><li>c</ul>" },
    { "nested lists", "<ul><li>a<ul><li>b<ol><li>c</ol></ul><li>d</ul>" },
    { "list with text before item", "<ul>x<li>a</ul>" },
    { "simple table", "<table border=1 cellspacing=3 "
                      "cellpadding=4><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr></table>" },
    { "table spans",
      "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td colspan=2>d</td></tr></table>" },
    { "table widths", "<table width=80%><tr><td width=30>a</td><td width=50%>b</td></tr><tr><td colspan=2 "
                      "width=40%>c</td></tr></table>" },
    { "table head and caption",
      "<table><caption>cap</caption><thead><tr><th>h1<th>h2</thead><tbody><tr><td>1<td>2</tbody></table>" },
    { "table without structure", "<td>x</td>" },
    { "text after table", "<table><tr><td>in</td></tr></table>after" },
    { "nested tables", "<table><tr><td>out<table border=2><tr><td>in</td></tr></table></td></tr></table>" },
    { "fonts", "<p><font size=4>four</font> <font size=+2>plus</font> <font size=-1>minus</font> <font face=Courier "
               "color=red>face</font></p>" },
    { "big small code", "<p><big>big</big> <small>small</small> <code>code</code> <tt>tt</tt> <kbd>kbd</kbd></p>" },
    { "colours", "<p style='color:#ff0000; background-color: rgb(0,0,255)'>x <span style='color: green'>g</span> <font "
                 "color='#00ff00'>f</font></p>" },
    { "links", "<p><a href='http://example.com/'>link</a> <a name=anchor>named</a> <a href=''>empty</a></p>" },
    { "anchor before text", "<a name=x></a>text" },
    { "images", "<p><img src=a.png width=20 height=30> <img src=b.png align=left> <img src=c.png align=middle> <img "
                "width=abc></p>" },
    { "pre", "<pre>\nline one\n  line two\n</pre><p>after</p>" },
    { "nobr", "<p><nobr>a b  c</nobr></p>" },
    { "entities",
      "<p>&amp; &lt; &gt; &quot; &nbsp; &copy; &eacute; &#65; &#x41; &#150; &#128512; &nosuch; & b &AMP; &apos;</p>" },
    { "style element", "<style>p { color: blue } .big { font-size: 20pt } #i { font-style: italic "
                       "}</style><p>blue</p><p class=big>big</p><p id=i>it</p>" },
    { "inherited style", "<style>div { font-weight: bold }</style><div><span>bold</span> text</div>" },
    { "style attributes", "<p style='margin-top:5px; margin-left:10px; text-indent:7px; line-height:150%'>x</p><p "
                          "style='line-height:20px'>y</p>" },
    { "text decoration", "<p><u>u</u> <s>s</s> <span style='text-decoration: overline'>o</span> <span "
                         "style='text-decoration: underline line-through'>ul</span></p>" },
    { "vertical align", "<p>x<sub>sub</sub><sup>sup</sup></p>" },
    { "alignment",
      "<p align=center>c</p><p align=right>r</p><p align=justify>j</p><div align=left>l</div><center>cc</center>" },
    { "blockquote and dl", "<blockquote>quote</blockquote><dl><dt>term<dd>def</dl>" },
    { "divs", "<div>a<div>b</div>c</div><div></div><div>d</div>" },
    { "hr", "<p>a</p><hr><p>b</p><hr width=50%>" },
    { "title and head",
      "<html><head><title>The Title</title><meta name=x content=y></head><body><p>b</p></body></html>" },
    { "body background", "<body bgcolor=yellow><p>x</p></body>" },
    { "editor document",
      "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body><p>a   b\nc</p></body></html>" },
    { "unknown tags", "<p>a<foo>b</foo><bar x=1>c</p>" },
    { "unmatched close tags", "<p><font>x</font></font></b>y</p>" },
    { "comments", "<p>a<!-- comment -->b<!DOCTYPE x>d</p>" },
    { "font properties",
      "<p style=\"font: italic bold 14pt Times\">x</p><p style='font-family: Arial; font-size: 9pt'>y</p>" },
    { "rtl", "<p dir=rtl>r</p><p dir=ltr>l</p>" },
    { "table cell styles", "<table><tr><td bgcolor=red style='padding: 3px'>a</td><td valign=top>b</td></tr><tr "
                           "bgcolor=green><td>c</td><td>d</td></tr></table>" },
    { "list styles css",
      "<ul style='list-style-type: square'><li>a</ul><ol style='list-style: upper-roman'><li>b</ol>" },
    { "qt properties",
      "<p style='-qt-block-indent:2; -qt-user-state:5'>x</p><p style='-qt-paragraph-type:empty'><br /></p><p>y</p>" },
};

} // namespace

class TestHtmlDifferential : public QObject
{
    Q_OBJECT

private slots:
    void importMatchesQt_data();
    void importMatchesQt();
    // Qt Test finds a test's rows by the name of the test plus "_data", so each test over the
    // corpus needs its own slot, even though it only forwards.
    void exportMatchesQt_data() { importMatchesQt_data(); }
    void exportMatchesQt();
    void roundTripCorpus_data() { importMatchesQt_data(); }
    void roundTripCorpus();
    void roundTripRandomDocuments();
    void ownExportOfQtDocuments_data() { importMatchesQt_data(); }
    void ownExportOfQtDocuments();
    void statedDifferences();
};

void TestHtmlDifferential::statedDifferences()
{
    // An empty comment ends where it ends: the text after it is read (Qt
    // drops it).
    {
        const QString html = QStringLiteral("<p>a<!---->b</p>");
        QTextDocument ours;
        oursImport(&ours, html);
        QTextDocument qt;
        qt.setHtml(html);
        QCOMPARE(ours.toPlainText(), QStringLiteral("ab"));
        // Qt's result is pinned as well, so the test also fails if a Qt release starts to behave
        // differently and the stated difference no longer exists.
        QCOMPARE(qt.toPlainText(), QStringLiteral("a"));
    }
    // The font shorthand keeps the family list as one family text
    // (Qt takes the first family only).
    {
        const QString html = QStringLiteral("<p style=\"font: italic bold 14pt Times, serif\">x</p>");
        QTextDocument ours;
        oursImport(&ours, html);
        QTextDocument qt;
        qt.setHtml(html);
        // The families come back joined without the space that followed the comma in the source.
        QCOMPARE(ours.begin().charFormat().fontFamily(), QStringLiteral("Times,serif"));
        QCOMPARE(qt.begin().charFormat().fontFamily(), QStringLiteral("Times"));
    }
    // A written pre block reads back as one: Qt's reader drops the unbroken
    // lines in a document of its own editor.
    {
        QTextDocument source;
        source.setHtml(QStringLiteral("<pre>a  b</pre>"));
        // Qt's own export carries the qrichtext meta tag, which marks it as a document of its
        // editor; the source here has to come from toHtml to meet that case.
        const QString written = source.toHtml();
        QTextDocument ours;
        oursImport(&ours, written);
        QTextDocument qt;
        qt.setHtml(written);
        QVERIFY(ours.begin().blockFormat().nonBreakableLines());
        QVERIFY(!qt.begin().blockFormat().nonBreakableLines());
    }
}

void TestHtmlDifferential::importMatchesQt_data()
{
    QTest::addColumn<QString>("html");
    // Guards against the corpus being cut down unnoticed, since a test with fewer rows would still
    // pass.
    QVERIFY(sizeof(corpus) / sizeof(corpus[0]) >= 30);
    for (const CorpusEntry& e : corpus)
        QTest::newRow(e.name) << QString::fromUtf8(e.html);
}

void TestHtmlDifferential::importMatchesQt()
{
    QFETCH(QString, html);
    QTextDocument ours;
    oursImport(&ours, html);
    QTextDocument qt;
    qt.setHtml(html);

    // Stated differences: Qt 5.15 also records the family list of a font
    // (FontFamilies), marks every table "border-collapse: false" and gives
    // block quotes a quote level; the engine's dialect has none of these.
    const QString oursDump = dumpDocument(&ours);
    // The search text is the property id in base 16 followed by an equals sign, so these three
    // checks depend on dumpDocument writing properties in that form.
    QVERIFY(!oursDump.contains(QStringLiteral("%1=").arg(QString::number(QTextFormat::FontFamilies, 16))));
    QVERIFY(!oursDump.contains(QStringLiteral("%1=").arg(QString::number(QTextFormat::TableBorderCollapse, 16))));
    QVERIFY(!oursDump.contains(QStringLiteral("%1=").arg(QString::number(QTextFormat::BlockQuoteLevel, 16))));
    // These ids are left out of both dumps. The checks above come first because this comparison
    // could no longer show such a property in our document.
    const QSet<int> stated = { QTextFormat::FontFamilies, QTextFormat::TableBorderCollapse,
                               QTextFormat::BlockQuoteLevel };
    QCOMPARE(dumpDocument(&ours, stated), dumpDocument(&qt, stated));
}

void TestHtmlDifferential::exportMatchesQt()
{
    QFETCH(QString, html);
    QTextDocument ours;
    oursImport(&ours, html);
    QTextDocument qt;
    qt.setHtml(html);
    // The whole chain is compared here, our reader and writer against Qt's reader and writer. Only
    // Qt's text passes through qtExportAsStated; list ends are taken out of both sides.
    COMPARE_TEXT(withoutListEnds(oursExport(ours)), withoutListEnds(qtExportAsStated(qt.toHtml())));
    // The strict comparison, list ends included, runs for every row but "nested lists", the only
    // corpus entry with this text. The test is on the literal source, so a nested list spelled
    // another way would be compared strictly.
    if (!html.contains(QLatin1String("<ul><li>a<ul>")))
        COMPARE_TEXT(oursExport(ours), qtExportAsStated(qt.toHtml()));
}

void TestHtmlDifferential::ownExportOfQtDocuments()
{
    // The writer alone: the same document written by both.
    QFETCH(QString, html);
    // Both writers get the document that Qt's reader made. A row that fails in exportMatchesQt but
    // passes here therefore points to the reader.
    QTextDocument qt;
    qt.setHtml(html);
    COMPARE_TEXT(withoutListEnds(oursExport(qt)), withoutListEnds(qtExportAsStated(qt.toHtml())));
    if (!html.contains(QLatin1String("<ul><li>a<ul>")))
        COMPARE_TEXT(oursExport(qt), qtExportAsStated(qt.toHtml()));
}

void TestHtmlDifferential::roundTripCorpus()
{
    QFETCH(QString, html);
    QTextDocument first;
    oursImport(&first, html);
    const QString once = oursExport(first);
    QTextDocument second;
    oursImport(&second, once);
    const QString twice = oursExport(second);
    // The first export is the reference, not the corpus text, because the source may leave out end
    // tags or use other spellings that the writer does not repeat. What must hold is that the
    // written form no longer changes once it has been read and written again.
    COMPARE_TEXT(twice, once);
}

void TestHtmlDifferential::roundTripRandomDocuments()
{
    // The fixed seed gives the same sequence of draws in each run, so a failure can be repeated.
    // Adding or removing a draw anywhere below changes all the documents after it.
    QRandomGenerator rng(20261215);
    // The words bring in what a writer has to escape or preserve: markup characters, both kinds of
    // quote, a letter outside ASCII, and runs of spaces at the start and end.
    const QStringList words = { QStringLiteral("alpha"),      QStringLiteral("beta <&>"),   QStringLiteral("\"gamma\""),
                                QStringLiteral("d\u00e9lta"), QStringLiteral("  spaced  "), QStringLiteral("x'y") };
    for (int round = 0; round < 40; ++round) {
        // Runs differ in what they write: formats that write the same text
        // (a weight equal to the default, a spacing of 0) would merge.
        QTextDocument doc;
        QTextCursor cursor(&doc);
        // Gives 5 to 29 steps for each document.
        const int steps = 5 + rng.bounded(25);
        for (int s = 0; s < steps; ++s) {
            // The format starts empty in each step, so a property that is not drawn is absent
            // rather than set to its default.
            QTextCharFormat cf;
            if (rng.bounded(3) == 0)
                cf.setFontWeight(QFont::Bold);
            if (rng.bounded(4) == 0)
                cf.setFontItalic(true);
            if (rng.bounded(4) == 0)
                cf.setFontUnderline(true);
            if (rng.bounded(5) == 0)
                cf.setForeground(QColor::fromRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
            if (rng.bounded(6) == 0)
                cf.setFontPointSize(6 + rng.bounded(30));
            if (rng.bounded(6) == 0)
                cf.setFontWordSpacing(1 + rng.bounded(4));
            // The type has to be set too: letter spacing counts as a percentage by default, and a
            // value of 2 would then mean 2 percent instead of 2 pixels.
            if (rng.bounded(6) == 0)
                cf.setFontLetterSpacingType(QFont::AbsoluteSpacing), cf.setFontLetterSpacing(1 + rng.bounded(4));
            if (rng.bounded(8) == 0) {
                // A link as the reader makes it: link colour and underline.
                cf.setAnchor(true);
                // The step number gives each link its own target, so two links drawn one after the
                // other stay separate runs.
                cf.setAnchorHref(QStringLiteral("http://example.com/%1").arg(s));
                // Replaces any colour drawn above, which the reader would not give to a plain
                // link.
                cf.setForeground(QGuiApplication::palette().link());
                cf.setFontUnderline(true);
            }
            // New blocks take a plain character format: a block's own format
            // is written on its list item and cannot be taken back by the
            // runs inside it.
            switch (rng.bounded(7)) {
            // Of the seven draws, 0 starts a block, 1 a list and 2 a table; 3 to 6 insert text, so
            // a little over half of the steps add a run with the drawn format.
            case 0: {
                QTextBlockFormat bf;
                bf.setAlignment(rng.bounded(2) ? Qt::AlignHCenter : Qt::AlignRight);
                bf.setTopMargin(rng.bounded(20));
                if (rng.bounded(2))
                    bf.setLineHeight(100 + rng.bounded(100), QTextBlockFormat::ProportionalHeight);
                cursor.insertBlock(bf, QTextCharFormat());
                break;
            }
            case 1: {
                QTextListFormat lf;
                // The predefined list styles are the values -1 to -8: a draw of 0 gives ListDisc,
                // a draw of 7 gives ListUpperRoman.
                lf.setStyle(QTextListFormat::Style(-1 - int(rng.bounded(8))));
                cursor.setCharFormat(QTextCharFormat());
                cursor.insertList(lf);
                break;
            }
            case 2:
                if (!cursor.currentTable()) {
                    // A table as the reader makes it: margins and padding given.
                    QTextTableFormat tf;
                    tf.setBorder(1);
                    tf.setCellPadding(0);
                    tf.setTopMargin(0);
                    tf.setBottomMargin(0);
                    tf.setLeftMargin(0);
                    tf.setRightMargin(0);
                    QTextTable* t = cursor.insertTable(1 + rng.bounded(3), 1 + rng.bounded(3), tf);
                    // insertTable leaves the cursor at the start of the first cell, so this word
                    // goes there and any other cells stay empty.
                    cursor.insertText(words.at(rng.bounded(words.size())), cf);
                    // The last position is still inside the last cell. One more step forward
                    // crosses the end of the table into the block after it, and without that step
                    // the following text, blocks and lists would go into the cell.
                    cursor = t->lastCursorPosition();
                    cursor.movePosition(QTextCursor::NextCharacter);
                    // The block after a table is written only when it has text.
                    cursor.insertText(words.at(rng.bounded(words.size())));
                }
                break;
            default:
                cursor.insertText(words.at(rng.bounded(words.size())), cf);
                break;
            }
        }
        const QString once = oursExport(doc);
        QTextDocument second;
        oursImport(&second, once);
        const QString twice = oursExport(second);
        COMPARE_TEXT(twice, once);
        // At this point twice equals once, so the third document is read from the same text as the
        // second. The pass checks that reading it again gives the same result, in the written HTML
        // and in the plain text.
        QTextDocument third;
        oursImport(&third, twice);
        COMPARE_TEXT(oursExport(third), twice);
        QCOMPARE(third.toPlainText(), second.toPlainText());
    }
}

QTEST_MAIN(TestHtmlDifferential)
#include "tst_htmldifferential.moc"
