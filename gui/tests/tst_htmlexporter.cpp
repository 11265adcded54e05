// The HTML writer's exact text for the cases that matter to readers of it.
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"

using namespace tesyra::gui;

namespace {

// Pins the HTML writer's output as literal text, for documents that are mostly built through a
// text cursor, one per case. Two helpers serve the tests: one writes a document without an
// encoding name, the other cuts out what stands between the body tag and the closing tags, so that
// a test need not repeat the header. Some cases also go through the reader, either to check that a
// written value reads back or to set up a table from HTML. Most tests search for a short piece of
// the output, so unrelated changes elsewhere do not break them.
QString bodyOf(const QString& html)
{
    const int start = html.indexOf(QLatin1Char('>'), html.indexOf(QLatin1String("<body"))) + 1;
    const int end = html.lastIndexOf(QLatin1String("</body></html>"));
    return html.mid(start, end - start);
}

QString write(const QTextDocument& doc)
{
    return QTextHtmlExporter(&doc).toHtml(QByteArray());
}

} // namespace

class TestHtmlExporter : public QObject
{
    Q_OBJECT

private slots:
    void emptyDocument();
    void header();
    void escapingAndBreaks();
    void numbers_data();
    void numbers();
    void colours_data();
    void colours();
    void fontFamilyQuote();
    void weights();
    void spacing();
    void textureBackgroundIsNotWritten();
    void headerRows();
    void spannedColumnWidth();
    void baselineVerticalAlignment();
    void fragmentMode();
};

void TestHtmlExporter::emptyDocument()
{
    QTextDocument doc;
    // Even an empty document has one block, and it is written as a paragraph marked empty, with a
    // line break inside.
    QCOMPARE(bodyOf(write(doc)),
             QStringLiteral("\n<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px;"
                            " margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><br /></p>"));
}

void TestHtmlExporter::header()
{
    QTextDocument doc;
    QString html = write(doc);
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" ")));
    QVERIFY(html.contains(QLatin1String("<meta name=\"qrichtext\" content=\"1\" />")));
    QVERIFY(html.contains(QLatin1String("p, li { white-space: pre-wrap; }")));
    QVERIFY(!html.contains(QLatin1String("charset")));
    QVERIFY(!html.contains(QLatin1String("<title>")));
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("T & U"));
    // Only a call with an encoding name writes the content type line; the earlier call with an
    // empty one must leave it out.
    html = QTextHtmlExporter(&doc).toHtml("utf-8");
    QVERIFY(html.contains(QLatin1String("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />")));
    QVERIFY(html.contains(QLatin1String("<title>T & U</title>")));
}

void TestHtmlExporter::escapingAndBreaks()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a<b&\"c\""));
    // A line separator breaks the line within a block, so it becomes a br inside the same
    // paragraph instead of a new paragraph.
    c.insertText(QString(QChar::LineSeparator));
    c.insertText(QStringLiteral("d"));
    QVERIFY(write(doc).contains(QLatin1String(">a&lt;b&amp;&quot;c&quot;<br />d</p>")));
}

void TestHtmlExporter::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1. << "1";
    QTest::newRow("1.5") << 1.5 << "1.5";
    // Fractions stop at six significant digits here, while whole numbers are written in full.
    // Exponents are not used: QString::number with its default settings would give 1.23457e+08 for
    // 123456789.
    QTest::newRow("third") << 1. / 3 << "0.333333";
    QTest::newRow("million") << 1000000. << "1000000";
    QTest::newRow("large, in full") << 123456789. << "123456789";
    QTest::newRow("small") << 0.00001 << "0.00001";
    QTest::newRow("negative") << -2.25 << "-2.25";
}

void TestHtmlExporter::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QTextHtmlExporter::number(value), text);

    // What the writer writes, the reader reads back.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextImageFormat image;
    image.setName(QStringLiteral("x.png"));
    image.setWidth(value);
    c.insertImage(image);
    const QString html = write(doc);
    QVERIFY(html.contains(QStringLiteral("width=\"%1\"").arg(text)));
    QTextDocument again;
    QTextHtmlImporter(&again, html, QTextHtmlImporter::ToDocument).import();
    QTextCursor r(&again);
    // A cursor's character format is that of the character before it, so the cursor has to step
    // over the image to reach its format.
    r.movePosition(QTextCursor::NextCharacter);
    // The comparison is with the written text, not the original value, since rounding is accepted:
    // a third comes back as 0.333333.
    QCOMPARE(r.charFormat().toImageFormat().width(), text.toDouble());
}

void TestHtmlExporter::colours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("opaque") << QColor(255, 0, 16) << "#ff0010";
    // Alpha is written as a fraction of 255: 128 / 255 gives 0.501961.
    QTest::newRow("alpha 128") << QColor(1, 2, 3, 128) << "rgba(1,2,3,0.501961)";
    // A fully transparent colour is written by keyword, and its red, green and blue parts are
    // dropped.
    QTest::newRow("alpha 0") << QColor(1, 2, 3, 0) << "transparent";
}

void TestHtmlExporter::colours()
{
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    QCOMPARE(QTextHtmlExporter::colorValue(colour), text);
}

void TestHtmlExporter::fontFamilyQuote()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamily(QStringLiteral("Bob's Font"));
    c.insertText(QStringLiteral("x"), f);
    // The apostrophe in the name calls for double quotes around it. They stand inside a style
    // attribute that is itself in double quotes, so they are written as entities.
    QVERIFY(write(doc).contains(QLatin1String(" font-family:&quot;Bob's Font&quot;;")));
}

void TestHtmlExporter::weights()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("x"), f);
    const QString html = write(doc);
    // Bold is written as 600, not as the 700 that CSS gives to its bold keyword. The span holds
    // nothing else, because the other font properties were not set on the run.
    QVERIFY(html.contains(QLatin1String("<span style=\" font-weight:600;\">x</span>")));
    QVERIFY(html.contains(QLatin1String("<body style=\" font-family:")));
    QVERIFY(html.contains(QLatin1String(" font-weight:400; font-style:normal;\">")));
}

void TestHtmlExporter::spacing()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontWordSpacing(3);
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(2);
    c.insertText(QStringLiteral("x"), f);
    // The empty format is passed explicitly. Without it the cursor would go on with the format of
    // "x", and both letters would end up in one span.
    c.insertText(QStringLiteral("y"), QTextCharFormat());
    const QString html = write(doc);
    QVERIFY(html.contains(QLatin1String("<span style=\" word-spacing:3px; letter-spacing:2px;\">x</span>y")));
}

void TestHtmlExporter::textureBackgroundIsNotWritten()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QTextTableFormat tf;
    tf.setBackground(QBrush(image));
    c.insertTable(1, 1, tf);
    const QString html = write(doc);
    QVERIFY(!html.contains(QLatin1String("background=")));
    // Both attributes are checked, so the texture is neither written as an image nor replaced by a
    // flat colour.
    QVERIFY(!html.contains(QLatin1String("bgcolor=")));
}

void TestHtmlExporter::headerRows()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTableFormat tf;
    // Asks for more header rows than the table has. The head then takes in both rows and must
    // still be closed, exactly once, before the table ends.
    tf.setHeaderRowCount(5);
    c.insertTable(2, 1, tf);
    const QString html = write(doc);
    QVERIFY(html.contains(QLatin1String("><thead>\n<tr>")));
    QCOMPARE(html.count(QLatin1String("</thead>")), 1);
    QVERIFY(html.contains(QLatin1String("</tr></thead></table>")));
}

void TestHtmlExporter::spannedColumnWidth()
{
    QTextDocument doc;
    QTextHtmlImporter(
        &doc,
        QStringLiteral("<table><tr><td colspan=2>a</td></tr><tr><td width=30>b</td><td width=40>c</td></tr></table>"),
        QTextHtmlImporter::ToDocument)
        .import();
    const QString html = write(doc);
    // The cell across both columns carries no width of its own. The widths 30 and 40 are written
    // on the cells of the second row, which each cover a single column.
    QVERIFY2(html.contains(QLatin1String("<td colspan=\"2\">")), qPrintable(html));
    QVERIFY(html.contains(QLatin1String("<td width=\"30\">")));
    QVERIFY(html.contains(QLatin1String("<td width=\"40\">")));
}

void TestHtmlExporter::baselineVerticalAlignment()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    c.insertText(QStringLiteral("x"), f);
    QVERIFY(write(doc).contains(QLatin1String("<span style=\" vertical-align:;\">x</span>")));
}

void TestHtmlExporter::fragmentMode()
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("x"));
    const QString html = QTextHtmlExporter(&doc).toHtml(QByteArray(), QTextHtmlExporter::ExportFragment);
    // A fragment's body tag is bare, without the default font style of a full document, and the
    // markers enclose the text directly, with no paragraph around it.
    QVERIFY(html.contains(QLatin1String("<body>")));
    QVERIFY(html.contains(QLatin1String("<!--StartFragment-->x<!--EndFragment-->")));
}

QTEST_MAIN(TestHtmlExporter)
#include "tst_htmlexporter.moc"
