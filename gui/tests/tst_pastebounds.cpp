// Outside rich text (a paste) brought within the ranges of the text
// editor's own controls, its pictures named by an address left out, and
// put into the editor by the document handler as one step.
#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include "gui/documenthandler.h"
#include "gui/editorbounds.h"
#include "gui/richtext/htmlimporter.h"
#include "helper_editorqml.h"

using namespace tesyra::gui;

namespace {

// A document that records what it is asked to load and loads nothing.
class WatchedDocument : public QTextDocument
{
public:
    // Names in the order they were requested. It stays empty only as long as neither reading nor
    // layout wants a resource.
    QStringList asked;

protected:
    // QTextDocument calls this virtual when it needs a picture or style sheet it does not already
    // hold. The base class is not called, so no file or network access can follow from a test.
    QVariant loadResource(int type, const QUrl& name) override
    {
        Q_UNUSED(type)
        asked.append(name.toString());
        // An invalid variant tells the document that the resource was not found, and it carries on
        // without it.
        return QVariant();
    }
};

// The html read as a paste is read, bounded.
void readBounded(QTextDocument* document, const QString& html)
{
    // The importer works on the document handed in, so the bounds have to come second: they
    // correct formats that exist only once the html has been read.
    QTextHtmlImporter(document, html, QTextHtmlImporter::ToFragment).import();
    boundPastedDocument(document);
}

// The character format of the first character of "x" in the document.
QTextCharFormat formatOfX(QTextDocument* document)
{
    // find() returns a cursor that selects the match with its position at the end, and
    // charFormat() describes the character before that position, so this is the format of the x
    // itself. The search ignores case.
    const QTextCursor found = document->find(QStringLiteral("x"));
    return found.isNull() ? QTextCharFormat() : found.charFormat();
}

// Finds the same x as formatOfX() but returns the format of the paragraph around it, where
// margins, indents and line height are kept.
QTextBlockFormat blockOfX(QTextDocument* document)
{
    const QTextCursor found = document->find(QStringLiteral("x"));
    return found.isNull() ? QTextBlockFormat() : found.blockFormat();
}

// Builds a family name of any length that no installed font is expected to match.
QString longName(int length)
{
    return QString(length, QLatin1Char('A'));
}

} // namespace

// Each slot with a _data partner runs once per row of it. The slots up to the address pictures go
// through readBounded() and look at the formats left in a plain document. The handler slots send
// the same kinds of input through DocumentHandler and a real QML editor, so they also cover the
// selection, undo and the refusals.
class TestPasteBounds : public QObject
{
    Q_OBJECT

private slots:
    void characterValues_data();
    void characterValues();
    void blockValues_data();
    void blockValues();
    void fontFamilies_data();
    void fontFamilies();
    void brushes();
    void tablesAndPictures();
    void addressPicturesLeftOut_data();
    void addressPicturesLeftOut();
    void handlerInsertsOneBoundedStep();
    void handlerRefusesTooLargeText();
    void handlerAsksTheEditorForNothing();
};

// A property id, and the value it holds after the paste (an invalid
// variant: the property is gone).
void TestPasteBounds::characterValues_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");
    // Held as int because a test row must stream exactly the type its column was declared with. An
    // enum value would not match the int column, hence also the int() casts in the rows below.
    const int letter = QTextFormat::FontLetterSpacing;
    const int word = QTextFormat::FontWordSpacing;
    // The value is moved to the nearest end of the range and not dropped: -100000 becomes -5, and
    // 1e9 in the next row becomes 30.
    QTest::newRow("letter spacing far below")
        << "<span style='letter-spacing:-100000px'>x</span>" << letter << QVariant(-5.);
    QTest::newRow("letter spacing far above")
        << "<span style='letter-spacing:1e9px'>x</span>" << letter << QVariant(30.);
    // A value already within -5 to 30 has to come through unchanged.
    QTest::newRow("letter spacing inside") << "<span style='letter-spacing:3px'>x</span>" << letter << QVariant(3.);
    // 400 is above 30 whether it is counted in points or pixels, so this row does not depend on
    // the screen's resolution.
    QTest::newRow("letter spacing in points")
        << "<span style='letter-spacing:400pt'>x</span>" << letter << QVariant(30.);
    QTest::newRow("word spacing 1e9 never wraps")
        << "<span style='word-spacing:1000000000px'>x</span>" << word << QVariant(50.);
    // The range is not symmetric: word spacing may go up to 50 but only down to -10.
    QTest::newRow("word spacing far below") << "<span style='word-spacing:-1e12px'>x</span>" << word << QVariant(-10.);
    QTest::newRow("word spacing inside") << "<span style='word-spacing:-4px'>x</span>" << word << QVariant(-4.);
    // Point sizes end up between 6 and 96. Pixel sizes are a separate property with an upper limit
    // of their own, tested further down.
    QTest::newRow("point size far above")
        << "<span style='font-size:100000pt'>x</span>" << int(QTextFormat::FontPointSize) << QVariant(96.);
    QTest::newRow("point size below") << "<span style='font-size:1pt'>x</span>" << int(QTextFormat::FontPointSize)
                                      << QVariant(6.);
    // 2147483647 is the largest 32-bit int, so the limit must also hold at the edge of the type.
    QTest::newRow("pixel size far above")
        << "<span style='font-size:2147483647px'>x</span>" << int(QTextFormat::FontPixelSize) << QVariant(128);
    // HTML sizes 1 to 7 are stored as steps around the default size 3, so size 7 is step 4 and
    // size 1 is step -2. Those two steps are the ends expected here and in the next row.
    QTest::newRow("font size step far above")
        << "<font size=1000000>x</font>" << int(QTextFormat::FontSizeAdjustment) << QVariant(4);
    QTest::newRow("font size step far below")
        << "<font size=-1000000>x</font>" << int(QTextFormat::FontSizeAdjustment) << QVariant(-2);
}

void TestPasteBounds::characterValues()
{
    QFETCH(QString, html);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    QTextDocument document;
    readBounded(&document, html);
    const QTextCharFormat format = formatOfX(&document);
    QVERIFY2(format.isValid(), "the text is there");
    if (!expected.isValid()) {
        QVERIFY(!format.hasProperty(property));
        return;
    }
    // Checked before the value, since property() gives an invalid variant for a missing property
    // and that would read as 0.
    QVERIFY2(format.hasProperty(property), qPrintable(html));
    // Some rows expect an int and others a double, so both sides are compared as doubles.
    QCOMPARE(format.property(property).toDouble(), expected.toDouble());
    // Bounding a format that is already bounded must change nothing: a size cut to 96 is still 96
    // after a second pass. The copy goes through boundPastedFormat() directly, without a document
    // around it.
    QTextCharFormat export_ = format;
    boundPastedFormat(export_);
    QCOMPARE(export_.property(property).toDouble(), expected.toDouble());
}

void TestPasteBounds::blockValues_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");
    const int height = QTextFormat::LineHeight;
    // Line heights are kept as percentages between 100 and 300, so 100000% becomes 300 and, two
    // rows down, 10% becomes 100.
    QTest::newRow("line height far above") << "<p style='line-height:100000%'>x</p>" << height << QVariant(300.);
    // A bare number is a multiple of the single height: 1.5 is stored as 150 percent.
    QTest::newRow("line height as a number") << "<p style='line-height:1.5'>x</p>" << height << QVariant(150.);
    QTest::newRow("line height below single") << "<p style='line-height:10%'>x</p>" << height << QVariant(100.);
    // A height in pixels is removed and not clamped, which the invalid variant stands for. The
    // fixed type in the next row is treated the same way.
    QTest::newRow("line height in pixels") << "<p style='line-height:100000px'>x</p>" << height << QVariant();
    QTest::newRow("fixed line height") << "<p style='line-height:5; -qt-line-height-type:fixed'>x</p>" << height
                                       << QVariant();
    QTest::newRow("left margin") << "<p style='margin-left:100000px'>x</p>" << int(QTextFormat::BlockLeftMargin)
                                 << QVariant(100.);
    QTest::newRow("top margin") << "<p style='margin-top:1e9px'>x</p>" << int(QTextFormat::BlockTopMargin)
                                << QVariant(100.);
    // Margins run from 0 to 100, so a negative one becomes 0 and stays set on the block.
    QTest::newRow("negative margin") << "<p style='margin-right:-500px'>x</p>" << int(QTextFormat::BlockRightMargin)
                                     << QVariant(0.);
    // Unlike a margin, a text indent may be negative, which gives a hanging first line. It is
    // therefore held at -100 and not at 0.
    QTest::newRow("text indent") << "<p style='text-indent:-1e9px'>x</p>" << int(QTextFormat::TextIndent)
                                 << QVariant(-100.);
    // 2000000000 still fits an int, so it reaches the bounds as a real number of indent levels and
    // is cut to 8.
    QTest::newRow("block indent") << "<p style='-qt-block-indent:2000000000'>x</p>" << int(QTextFormat::BlockIndent)
                                  << QVariant(8);
    // The line height of 2 stands beside the margin to show that an ordinary paragraph with
    // several properties keeps its 12 pixels.
    QTest::newRow("usual paragraph kept")
        << "<p style='margin-top:12px; line-height:2'>x</p>" << int(QTextFormat::BlockTopMargin) << QVariant(12.);
}

void TestPasteBounds::blockValues()
{
    QFETCH(QString, html);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    QTextDocument document;
    readBounded(&document, html);
    const QTextBlockFormat format = blockOfX(&document);
    if (!expected.isValid()) {
        QVERIFY2(!format.hasProperty(property), qPrintable(html));
        // The height and its type are two separate properties. With both gone the block falls back
        // to single height; a type left behind on its own would fail here.
        QVERIFY(format.lineHeightType() == QTextBlockFormat::SingleHeight);
        return;
    }
    // Needed for the row that expects 0: a missing margin would read as 0 too, and the comparison
    // alone could not tell the two apart.
    QVERIFY2(format.hasProperty(property), qPrintable(html));
    QCOMPARE(format.property(property).toDouble(), expected.toDouble());
}

void TestPasteBounds::fontFamilies_data()
{
    // The names come from the machine the test runs on, so it does not rely on a particular font
    // being there.
    const QStringList installed = QFontDatabase().families();
    // A failure here leaves the function before first() is called, which must not be used on an
    // empty list.
    QVERIFY(!installed.isEmpty());
    const QString one = installed.first();
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");
    // An empty expected name means that the property has to be gone, not that it holds an empty
    // string.
    QTest::newRow("10,000 characters") << longName(10000) << QString();
    QTest::newRow("not installed") << "No Such Font Family" << QString();
    QTest::newRow("installed") << one << one;
    // Matching ignores case, but the document receives the spelling of the font database.
    QTest::newRow("installed, other case") << one.toUpper() << one;
    // The list is searched past a family that is missing. Single quotes are used because the text
    // is placed inside an attribute delimited by double quotes.
    QTest::newRow("installed after one that is not") << "'No Such Font', " + one << one;
}

void TestPasteBounds::fontFamilies()
{
    QFETCH(QString, family);
    QFETCH(QString, expected);
    QTextDocument document;
    // The family is given once through CSS and once through the font element, each on its own x,
    // because html can set it either way.
    readBounded(&document, "<span style=\"font-family:" + family + "\">x</span><font face=\"" + family + "\">x</font>");
    QTextCursor cursor(&document);
    for (int i = 0; i < 2; ++i) {
        // The search starts after the current selection, so the first turn finds the x of the span
        // and the second that of the font element.
        cursor = document.find(QStringLiteral("x"), cursor);
        QVERIFY(!cursor.isNull());
        const QTextCharFormat format = cursor.charFormat();
        if (expected.isEmpty())
            QVERIFY(!format.hasProperty(QTextFormat::FontFamily));
        else
            QCOMPARE(format.fontFamily(), expected);
    }
}

// Covers text and background colours. Text must stay visible, so its alpha is forced to full, and
// a background is kept only as a plain colour.
void TestPasteBounds::brushes()
{
    QTextDocument document;
    readBounded(&document,
                "<p><span style='color: rgba(200, 0, 0, 0); background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                "stop:0 red, stop:1 blue)'>x</span></p>"
                "<p><span style='color: transparent; background-color: #ffeb3b'>y</span></p>");
    const QTextCharFormat x = formatOfX(&document);
    QCOMPARE(x.foreground().style(), Qt::SolidPattern);
    // QColor compares alpha as well, and QColor(200, 0, 0) is opaque. The pasted alpha of 0 must
    // therefore have become 255 while red, green and blue stayed as they were.
    QCOMPARE(x.foreground().color(), QColor(200, 0, 0));
    // A gradient is removed altogether and not replaced by one of its colours.
    QVERIFY(!x.hasProperty(QTextFormat::BackgroundBrush));
    const QTextCharFormat y = document.find(QStringLiteral("y")).charFormat();
    QCOMPARE(y.foreground().color().alpha(), 255);
    QCOMPARE(y.background().color(), QColor("#ffeb3b"));
}

void TestPasteBounds::tablesAndPictures()
{
    QTextDocument document;
    // Holds oversized values for every table measure checked below, one column in pixels and one
    // in percent, and two pictures in paragraphs of their own so that each can be found by its
    // block.
    readBounded(&document, "<table border=1000000 cellpadding=1e9 cellspacing=100000 width=100000000>"
                           "<tr><td width=1e9 style='padding:100000px'>x</td><td width=300%>y</td></tr></table>"
                           "<p><img src='images/b.png' width=-1e300 height=abc></p>"
                           "<p><img src='images/a.png' width=100000000 height=50000000></p>");
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    // Takes the first child frame that is a table; the cast gives null for other frames and the
    // search goes on.
    QTextTable* table = nullptr;
    for (QTextFrame* frame : frames)
        table = table ? table : qobject_cast<QTextTable*>(frame);
    QVERIFY(table);
    const QTextTableFormat format = table->format();
    QCOMPARE(format.border(), qreal(cst_maxPastedMargin));
    QCOMPARE(format.cellPadding(), qreal(cst_maxPastedMargin));
    QCOMPARE(format.cellSpacing(), qreal(cst_maxPastedMargin));
    QCOMPARE(format.width().rawValue(), qreal(cst_maxPastedSide));
    const QVector<QTextLength> columns = format.columnWidthConstraints();
    QCOMPARE(columns.size(), 2);
    QCOMPARE(columns.at(0).rawValue(), qreal(cst_maxPastedSide));
    // A percentage keeps its type and is limited to 100, so 300% does not turn into a length in
    // pixels.
    QCOMPARE(columns.at(1).type(), QTextLength::PercentageLength);
    QCOMPARE(columns.at(1).rawValue(), qreal(100));
    const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
    QVERIFY(cell.leftPadding() <= cst_maxPastedMargin);
    QVERIFY(cell.topPadding() <= cst_maxPastedMargin);

    // The picture of the course keeps its name and aspect, shrunk.
    QTextBlock last = document.lastBlock();
    QTextImageFormat image;
    // A picture is a fragment of its own in the block, recognised by its character format. The
    // loop leaves the last one found in image.
    for (QTextBlock::iterator it = last.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            image = it.fragment().charFormat().toImageFormat();
    }
    QVERIFY(image.isValid());
    QCOMPARE(image.name(), QStringLiteral("images/a.png"));
    // Sizes below 0 give the picture its own size.
    const QTextBlock previous = last.previous();
    QVERIFY(previous.begin().fragment().charFormat().isImageFormat());
    const QTextImageFormat own = previous.begin().fragment().charFormat().toImageFormat();
    QCOMPARE(own.name(), QStringLiteral("images/b.png"));
    // Neither -1e300 nor the word abc is a usable size. The properties must be absent and not 0,
    // so that the picture is drawn at its natural size.
    QVERIFY(!own.hasProperty(QTextFormat::ImageWidth));
    QVERIFY(!own.hasProperty(QTextFormat::ImageHeight));
    // Both sides shrink by the same factor. 100000000 by 50000000 is two to one, so the width
    // lands on the limit and the height on half of it.
    QCOMPARE(image.width(), qreal(cst_maxPastedSide));
    QCOMPARE(image.height(), qreal(cst_maxPastedSide / 2));
}

void TestPasteBounds::addressPicturesLeftOut_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("kept");
    QTest::newRow("http") << "http://127.0.0.1:9/p.png" << false;
    // Schemes are compared without regard to case.
    QTest::newRow("https, upper case") << "HTTPS://example.org/p.png" << false;
    // A name without a scheme still counts as an address when it starts with two slashes, since a
    // host follows them.
    QTest::newRow("no scheme, a host") << "//example.org/p.png" << false;
    QTest::newRow("ftp") << "ftp://example.org/p.png" << false;
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
    // Two slashes and a name put a host into the file address, and it is left out. The last row
    // has three slashes, hence no host, and is kept.
    QTest::newRow("file with a host") << "file://example.org/p.png" << false;
    QTest::newRow("course picture") << "images/p.png" << true;
    QTest::newRow("local file") << "file:///tmp/course/images/p.png" << true;
}

void TestPasteBounds::addressPicturesLeftOut()
{
    QFETCH(QString, source);
    QFETCH(bool, kept);
    // The name check is tested by itself first, then through a whole paste, so a failure shows
    // which of the two went wrong.
    QCOMPARE(isAddressName(source), !kept);
    QTextDocument document;
    readBounded(&document, "<p>a<img src=\"" + source + "\" width=20 height=20>b</p>");
    // An inline picture takes up one object replacement character in the plain text, so its
    // presence there tells whether the picture was kept.
    QCOMPARE(document.toPlainText().contains(QChar::ObjectReplacementCharacter), kept);
    // Leaving out a picture must not take the text on either side with it.
    QVERIFY(document.toPlainText().startsWith(QLatin1String("a")));
    QVERIFY(document.toPlainText().endsWith(QLatin1String("b")));
}

namespace {

// Sets up a QML text editor with a DocumentHandler attached to it. make() has to return true
// before any other member is used.
struct Editor
{
    // Declared before root so that it is destroyed after it: members go in reverse order, and the
    // objects must not outlive their engine.
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    // This pointer and the next are read from properties of root and are not deleted here.
    QObject* edit = nullptr;
    DocumentHandler* handler = nullptr;

    bool make()
    {
        // Done before setData() compiles the source, because QML can only use types that are
        // registered by then.
        qmlRegisterType<DocumentHandler>("com.tesyra", 1, 0, "DocumentHandler");
        QQmlComponent component(&engine);
        component.setData(richtexttest::cst_editorQml, QUrl());
        root.reset(component.create());
        if (!root)
            return false;
        edit = root->property("edit").value<QObject*>();
        handler = root->property("handler").value<DocumentHandler*>();
        // False if the root has no such property or it holds another type, since value() then
        // gives a null pointer.
        return edit && handler;
    }
    QTextDocument* document() const
    {
        return edit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    }
};

} // namespace

// One paste over a selection must replace it, bound its formats, drop the address picture and be
// undone as a whole.
void TestPasteBounds::handlerInsertsOneBoundedStep()
{
    Editor editor;
    QVERIFY(editor.make());
    editor.handler->setHtml(QStringLiteral("<p>one two three</p>"));
    QVERIFY(QMetaObject::invokeMethod(editor.edit, "select", Q_ARG(int, 4), Q_ARG(int, 7)));
    // Positions 4 to 7 cover the word two. This confirms that the handler follows the editor's
    // selection, which is the range insertHtml() is about to replace.
    QCOMPARE(editor.handler->selectionStart(), 4);
    QVERIFY(
        editor.handler->insertHtml(QStringLiteral("<span style='letter-spacing:-100000px; word-spacing:1000000000px; "
                                                  "font-family:%1'>x</span><img src='http://127.0.0.1:9/p.png'>")
                                       .arg(longName(10000))));
    // The x has taken the place of two, and the left out picture leaves no character behind.
    QCOMPARE(editor.document()->toPlainText(), QStringLiteral("one x three"));
    const QTextCharFormat format = formatOfX(editor.document());
    QCOMPARE(format.fontLetterSpacing(), qreal(cst_minLetterSpacing));
    QCOMPARE(format.fontWordSpacing(), qreal(cst_maxWordSpacing));
    QVERIFY(!format.hasProperty(QTextFormat::FontFamily));
    // The handler reads what its boxes show.
    QMetaObject::invokeMethod(editor.edit, "select", Q_ARG(int, 4), Q_ARG(int, 5));
    // Position 4 to 5 is the pasted x. The handler returns float, so the limits are converted
    // before the comparison.
    QCOMPARE(editor.handler->letterSpacing(), float(cst_minLetterSpacing));
    QCOMPARE(editor.handler->wordSpacing(), float(cst_maxWordSpacing));
    // One step takes it all back.
    QVERIFY(editor.document()->isUndoAvailable());
    // A single undo has to bring back the word two as well, so the removal of the selection and
    // the insertion belong to the same step.
    editor.document()->undo();
    QCOMPARE(editor.document()->toPlainText(), QStringLiteral("one two three"));

    QVERIFY(QMetaObject::invokeMethod(editor.edit, "select", Q_ARG(int, 0), Q_ARG(int, 3)));
    // Plain text follows the same rule: it replaces the selected word one, keeps its line break,
    // and one undo restores the start.
    QVERIFY(editor.handler->insertText(QStringLiteral("a\nb")));
    QCOMPARE(editor.document()->toPlainText(), QStringLiteral("a\nb two three"));
    editor.document()->undo();
    QCOMPARE(editor.document()->toPlainText(), QStringLiteral("one two three"));
}

void TestPasteBounds::handlerRefusesTooLargeText()
{
    Editor editor;
    QVERIFY(editor.make());
    editor.handler->setHtml(QStringLiteral("<p>kept</p>"));
    // 300 divs opened and never closed, so every one of them adds a level of nesting.
    QString html;
    for (int i = 0; i < 300; ++i)
        html += QStringLiteral("<div>");
    html += QStringLiteral("deep");
    QVERIFY(!editor.handler->insertHtml(html));
    // A refused paste leaves the document as it was; nothing is inserted in part.
    QCOMPARE(editor.document()->toPlainText(), QStringLiteral("kept"));
    // A handler that has not been given a document reports failure from both insert methods.
    DocumentHandler unbound;
    QVERIFY(!unbound.insertHtml(QStringLiteral("<p>x</p>")));
    QVERIFY(!unbound.insertText(QStringLiteral("x")));
}

// Every way a text names an address: the editor's document is asked for
// none of them, not while reading the paste nor when it lays it out.
void TestPasteBounds::handlerAsksTheEditorForNothing()
{
    Editor editor;
    QVERIFY(editor.make());
    // The editor creates its own document, which records nothing, so what it holds after the paste
    // is copied into this one.
    WatchedDocument watched;
    const QString html = QStringLiteral(
        "<html><head><link rel=stylesheet type='text/css' href='http://127.0.0.1:9/link.css'>"
        "<style>@import url(http://127.0.0.1:9/import.css); p { background-image: url(http://127.0.0.1:9/rule.png) }"
        "</style></head><body background='http://127.0.0.1:9/body.png'>"
        "<p style='background-image:url(http://127.0.0.1:9/style.png)'>x</p>"
        "<p style='background: red url(http://127.0.0.1:9/short.png) no-repeat'>y</p>"
        "<ul style='list-style-image:url(http://127.0.0.1:9/list.png)'><li>z</li></ul>"
        "<table background='http://127.0.0.1:9/table.png'><tr background='http://127.0.0.1:9/row.png'>"
        "<td background='http://127.0.0.1:9/cell.png'>w</td></tr></table>"
        "<img src='http://127.0.0.1:9/img.png'><img src='//127.0.0.1:9/noscheme.png'></body></html>");
    // The handler's own path into a document that records every request.
    editor.handler->setHtml(QString());
    QTextCursor cursor(&watched);
    {
        // What the handler pastes is what a plain insert of its result gives.
        QVERIFY(editor.handler->insertHtml(html));
        // If an address had survived in the pasted formats, the copy would carry it along and the
        // layout below would ask for it.
        cursor.insertFragment(::QTextDocumentFragment(editor.document()));
    }
    // Asking for the size forces the layout, the moment at which pictures would be loaded. The new
    // width after it makes the text lay out once more.
    watched.documentLayout()->documentSize();
    watched.setTextWidth(400);
    QCOMPARE(watched.asked, QStringList());
    const QString text = watched.toPlainText();
    QVERIFY(!text.contains(QChar::ObjectReplacementCharacter));
    // Looks at the formats themselves too, so that an address still stored in the editor's
    // document is found even if the layout never used it.
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(!format.hasProperty(QTextFormat::BackgroundImageUrl));
            // A picture or gradient behind the text would show up as another brush style; a plain
            // colour such as the red in the shorthand may stay.
            QVERIFY(format.background().style() == Qt::NoBrush || format.background().style() == Qt::SolidPattern);
        }
    }
}

// Creates the application object before the slots run; the font database and the QML engine need
// one.
QTEST_MAIN(TestPasteBounds)
#include "tst_pastebounds.moc"
