// The rich-text document handler in a real QML engine, bound to a TextEdit's
// document the way the pages use it.
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "gui/documenthandler.h"
#include "helper_editorqml.h"

using tesyra::gui::DocumentHandler;

// init() gives each test a new engine, editor and handler, so document state does not carry over.
// The temporary folder lives as long as the test object, so files saved by one test are still
// there for the next.
class TestDocumentHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutDocument();
    void boldSetsTheWholeWord();
    void fontSizeSignals();
    void backgroundColor();
    void lineHeight();
    void anchorHref();
    void alignmentRightAbsolute();
    void clearKeepsText();
    void cursorMoveAnnouncesFormats();
    void setHtmlUsesOwnReaderAndIsNotUndoable();
    void oversizedHtmlShowsANotice_data();
    void oversizedHtmlShowsANotice();
    void toHtmlUsesOwnWriter();
    void saveAndLoadKeepNonAsciiText_data();
    void saveAndLoadKeepNonAsciiText();
    void saveErrorIsReported();
    void loadWithoutEngineWarns();
    void loadTextEmitsLoaded();
    void replacedDocumentIsDisconnected();
    void fileNameAndType();

private:
    // Looked up on each call: the editor's property holds a QQuickTextDocument, which wraps the
    // QTextDocument that the checks read directly.
    QTextDocument* doc() const { return edit->property("textDocument").value<QQuickTextDocument*>()->textDocument(); }
    // Text goes in through the handler, not the editor, so tests that use it also depend on
    // setHtml().
    void setText(const QString& html) { handler->setHtml(html); }
    // Moves the editor's cursor, not the handler's. The handler has to follow it, which
    // boldSetsTheWholeWord() checks first.
    void place(int position) { edit->setProperty("cursorPosition", position); }
    // Called by name because the editor is held as a plain QObject.
    void select(int start, int end) { QMetaObject::invokeMethod(edit, "select", Q_ARG(int, start), Q_ARG(int, end)); }

    QQmlEngine* engine = nullptr;
    QObject* root = nullptr;
    QObject* edit = nullptr;
    DocumentHandler* handler = nullptr;
    QTemporaryDir dir;
};

void TestDocumentHandler::initTestCase()
{
    // The type must be registered before init() creates a component that uses it, and once is
    // enough for the engines made later.
    qmlRegisterType<DocumentHandler>("com.tesyra", 1, 0, "DocumentHandler");
    // A failure here stops the whole run, since the save and load tests need the folder.
    QVERIFY(dir.isValid());
}

void TestDocumentHandler::init()
{
    engine = new QQmlEngine;
    QQmlComponent component(engine);
    // The source is in memory, so the URL merely serves as its base address and names it in error
    // messages.
    component.setData(richtexttest::cst_editorQml, QUrl(QStringLiteral("qrc:/test.qml")));
    root = component.create();
    // create() returns null when the QML has errors, so the message carries the component's own
    // text.
    QVERIFY2(root, qPrintable(component.errorString()));
    edit = root->property("edit").value<QObject*>();
    handler = root->property("handler").value<DocumentHandler*>();
    QVERIFY(edit && handler);
}

void TestDocumentHandler::cleanup()
{
    // The objects go before the engine that made them. edit and handler are not deleted here;
    // init() sets them again.
    delete root;
    root = nullptr;
    delete engine;
    engine = nullptr;
}

void TestDocumentHandler::withoutDocument()
{
    // Without a document the getters fall back to fixed values: size 0, black on transparent,
    // left-aligned, line height 1 and the name untitled.txt.
    DocumentHandler h;
    QCOMPARE(h.fontSize(), 0);
    QCOMPARE(h.textColor(), QColor(Qt::black));
    QCOMPARE(h.backgroundColor(), QColor(0, 0, 0, 0));
    QCOMPARE(h.alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(h.lineHeight(), 1.f);
    QCOMPARE(h.fileName(), QStringLiteral("untitled.txt"));
    QCOMPARE(h.fileType(), QStringLiteral("txt"));
    QCOMPARE(h.toHtml(), QString());
    QCOMPARE(h.textUnderCursor(), QString());
    QSignalSpy bold(&h, &DocumentHandler::boldChanged);
    h.setBold(true); // harmless, still announced
    QCOMPARE(bold.count(), 1);
    // Nothing to compare here: the call must simply return without a document.
    h.clear();
}

void TestDocumentHandler::boldSetsTheWholeWord()
{
    setText(QStringLiteral("<p>hello world</p>"));
    // The cursor stands inside "hello" with nothing selected, so the format is to cover positions
    // 0 to 5.
    place(2);
    QCOMPARE(handler->cursorPosition(), 2);
    QCOMPARE(handler->textUnderCursor(), QStringLiteral("hello"));
    handler->setBold(true);
    QTextCursor c(doc());
    // A format is read from the character before the position: 1 and 5 read the first and last
    // letter of "hello", 8 reads the "o" of "world".
    c.setPosition(1);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    c.setPosition(5);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    c.setPosition(8);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Normal));
    QVERIFY(handler->bold());

    // A selection takes the format, not the word.
    select(6, 8);
    QCOMPARE(handler->selectionStart(), 6);
    QCOMPARE(handler->selectionEnd(), 8);
    handler->setItalic(true);
    // The selection 6 to 8 holds "wo". Position 8 reads its last letter, while 10 reads the "l"
    // beyond it, which must stay upright although it is in the same word.
    c.setPosition(8);
    QVERIFY(c.charFormat().fontItalic());
    c.setPosition(10);
    QVERIFY(!c.charFormat().fontItalic());
}

void TestDocumentHandler::fontSizeSignals()
{
    setText(QStringLiteral("<p><span style='font-size:14pt'>word</span> other</p>"));
    place(2);
    QCOMPARE(handler->fontSize(), 14);
    // Created after place(), since a cursor move can announce formats too and would spoil the
    // count.
    QSignalSpy spy(handler, &DocumentHandler::fontSizeChanged);
    // The size already in force and a size of 0 are both ignored without a signal.
    handler->setFontSize(14);
    QCOMPARE(spy.count(), 0);
    handler->setFontSize(0);
    QCOMPARE(spy.count(), 0);
    handler->setFontSize(20);
    QCOMPARE(spy.count(), 1);
    // The signal carries the new size.
    QCOMPARE(spy.at(0).at(0).toInt(), 20);
    QCOMPARE(handler->fontSize(), 20);
}

void TestDocumentHandler::backgroundColor()
{
    setText(QStringLiteral("<p>word</p>"));
    place(2);
    handler->setBackgroundColor(QColor(Qt::yellow));
    QCOMPARE(handler->backgroundColor(), QColor(Qt::yellow));
    // A fully transparent colour takes the background away: the format ends with no brush at all,
    // and the getter reports that as transparent again.
    handler->setBackgroundColor(QColor(0, 0, 0, 0));
    QTextCursor c(doc());
    c.setPosition(2);
    QCOMPARE(c.charFormat().background().style(), Qt::NoBrush);
    QCOMPARE(handler->backgroundColor(), QColor(0, 0, 0, 0));
}

void TestDocumentHandler::lineHeight()
{
    // "a" is at 0 and the paragraph break at 1, so position 2 is the start of the second
    // paragraph.
    setText(QStringLiteral("<p style='line-height:150%'>a</p><p>b</p>"));
    place(0);
    // The handler speaks in factors and the block format in percent: 150% reads as 1.5, and
    // setting 2 below stores 200 as a proportional height.
    QCOMPARE(handler->lineHeight(), 1.5f);
    place(2);
    QCOMPARE(handler->lineHeight(), 1.f);
    QSignalSpy spy(handler, &DocumentHandler::lineHeightChanged);
    handler->setLineHeight(2);
    QCOMPARE(spy.count(), 1);
    // The cursor is in the second paragraph, so the last block is the one changed.
    QCOMPARE(doc()->lastBlock().blockFormat().lineHeight(), 200.);
    QCOMPARE(doc()->lastBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
}

void TestDocumentHandler::anchorHref()
{
    setText(QStringLiteral("<p>word other</p>"));
    place(1);
    QSignalSpy spy(handler, &DocumentHandler::anchorHrefChanged);
    handler->setAnchorHref(QStringLiteral("example.com"));
    QCOMPARE(handler->anchorHref(), QStringLiteral("http://example.com"));
    QTextCursor c(doc());
    c.setPosition(2);
    QVERIFY(c.charFormat().isAnchor());
    // An empty address removes the link. It is announced as a second change, which carries the
    // empty string.
    handler->setAnchorHref(QString());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QString());
    // Position 2 is set again so that the cursor reads the format as it is after the removal.
    c.setPosition(2);
    QVERIFY(!c.charFormat().isAnchor());
    QCOMPARE(handler->anchorHref(), QString());
}

void TestDocumentHandler::alignmentRightAbsolute()
{
    setText(QStringLiteral("<p align=right>r</p>"));
    place(0);
    // The comparison is exact, so a further flag such as Qt::AlignAbsolute beside AlignRight would
    // fail it.
    QCOMPARE(handler->alignment(), Qt::Alignment(Qt::AlignRight));
    handler->setAlignment(Qt::AlignHCenter);
    QCOMPARE(handler->alignment(), Qt::Alignment(Qt::AlignHCenter));
}

void TestDocumentHandler::clearKeepsText()
{
    setText(QStringLiteral("<p><b><i><u><span style='color:red; font-size:20pt'>word</span></u></i></b></p>"));
    place(2);
    // With no selection, the word around the cursor loses its formats. It gets set values in their
    // place, Arial 12 in black, and the text itself stays.
    handler->clear();
    QCOMPARE(doc()->toPlainText(), QStringLiteral("word"));
    QVERIFY(!handler->bold());
    QVERIFY(!handler->italic());
    QVERIFY(!handler->underline());
    QCOMPARE(handler->fontSize(), 12);
    QCOMPARE(handler->fontFamily(), QStringLiteral("Arial"));
    QCOMPARE(handler->textColor(), QColor(Qt::black));
}

void TestDocumentHandler::cursorMoveAnnouncesFormats()
{
    setText(QStringLiteral("<p><b>bold</b> plain</p>"));
    // The spies are made after setText(), so they count what the cursor move alone sends.
    QSignalSpy bold(handler, &DocumentHandler::boldChanged);
    QSignalSpy letters(handler, &DocumentHandler::letterSpacingChanged);
    QSignalSpy anchors(handler, &DocumentHandler::anchorHrefChanged);
    place(2);
    QCOMPARE(bold.count(), 1);
    QCOMPARE(bold.at(0).at(0).toBool(), true);
    QCOMPARE(letters.count(), 1);
    // The text holds no link, so the move announces no address, although bold and letter spacing
    // are announced.
    QCOMPARE(anchors.count(), 0);
    place(2); // unchanged: nothing
    QCOMPARE(bold.count(), 1);
    // A selection change is passed on without announcing the formats.
    QSignalSpy starts(handler, &DocumentHandler::selectionStartChanged);
    handler->setSelectionStart(1);
    QCOMPARE(starts.count(), 1);
    QCOMPARE(bold.count(), 1);
}

void TestDocumentHandler::setHtmlUsesOwnReaderAndIsNotUndoable()
{
    // Undo is on before and after, yet nothing can be undone: loading a text must not leave a step
    // that would bring the old one back.
    QVERIFY(doc()->isUndoRedoEnabled());
    setText(QStringLiteral("<p><span style='letter-spacing:2px; word-spacing:3pt'>spaced</span></p>"));
    QVERIFY(doc()->isUndoRedoEnabled());
    QVERIFY(!doc()->isUndoAvailable());
    place(2);
    // The numbers come back as written, 2 from 2px and 3 from 3pt. Letter spacing must be
    // absolute, since Qt's format can also hold it as a percentage.
    QCOMPARE(handler->letterSpacing(), 2.f);
    QTextCursor c(doc());
    c.setPosition(2);
    QCOMPARE(c.charFormat().fontLetterSpacingType(), QFont::AbsoluteSpacing);
    QCOMPARE(handler->wordSpacing(), 3.f);
}

void TestDocumentHandler::oversizedHtmlShowsANotice_data()
{
    QTest::addColumn<QString>("html");
    // The rows differ in what makes them costly: sheer length, block depth, inline depth and table
    // depth.
    QTest::newRow("10 MB paragraph") << QString(10 * 1024 * 1024, QLatin1Char('x'));
    QTest::newRow("100000 nested divs") << QStringLiteral("<div>").repeated(100000) + QStringLiteral("x");
    QTest::newRow("100000 nested bold") << QStringLiteral("<b>").repeated(100000) + QStringLiteral("x");
    QTest::newRow("3000 nested tables") << QStringLiteral("<table><tr><td>").repeated(3000) + QStringLiteral("x");
    // A mere 300 or so characters, 20 times 15 plus one, so a limit on length alone would let it
    // through. The bound on table depth has to lie below 20, and the test below needs 8 to pass.
    QTest::newRow("20 nested tables in 300 bytes")
        << QStringLiteral("<table><tr><td>").repeated(20) + QStringLiteral("x");
}

// Text the editor could not lay out in time is not imported: the editor
// shows a notice, the handler reports it, and the GUI thread stays free.
void TestDocumentHandler::oversizedHtmlShowsANotice()
{
    QFETCH(QString, html);
    QSignalSpy errors(handler, &DocumentHandler::error);
    QElapsedTimer timer;
    timer.start();
    setText(html);
    // Lets work that the editor queued run inside the measured time.
    QCoreApplication::processEvents();
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(doc()->toPlainText(), QStringLiteral("This text is too large to be shown."));
    QCOMPARE(errors.count(), 1);
    // The notice leaves undo in the same state as a normal load: enabled, with an empty history.
    QVERIFY(doc()->isUndoRedoEnabled());
    QVERIFY(!doc()->isUndoAvailable());
    // A text within the bounds reads as before.
    setText(QStringLiteral("<table><tr><td>").repeated(8) + QStringLiteral("deep"));
    // Trimmed because tables add empty paragraphs around the text. The error count stays at 1, so
    // a text that fits raises no error.
    QCOMPARE(doc()->toPlainText().trimmed(), QStringLiteral("deep"));
    QCOMPARE(errors.count(), 1);
}

void TestDocumentHandler::toHtmlUsesOwnWriter()
{
    setText(QStringLiteral("<p>spaced</p>"));
    place(2);
    handler->setLetterSpacing(2);
    handler->setWordSpacing(1.5);
    const QString html = handler->toHtml();
    // The whole string is matched, so the order, word spacing before letter spacing, and the px
    // unit are both part of the expected output.
    QVERIFY2(html.contains(QLatin1String(" word-spacing:1.5px; letter-spacing:2px;")), qPrintable(html));
    // Given an encoding, the output also declares it.
    QVERIFY(handler->toHtml(QByteArrayLiteral("utf-8")).contains(QLatin1String("charset=utf-8")));
    QVERIFY(handler->toRawText().contains(QLatin1String("spaced")));
}

void TestDocumentHandler::saveAndLoadKeepNonAsciiText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("html");
    // The second column tells whether the file must hold HTML. The ending decides that, in
    // capitals too; notes.txt gets plain text.
    QTest::newRow("html") << QStringLiteral("page.html") << true;
    QTest::newRow("htm") << QStringLiteral("page.htm") << true;
    QTest::newRow("capital HTML") << QStringLiteral("PAGE.HTML") << true;
    QTest::newRow("text") << QStringLiteral("notes.txt") << false;
}

void TestDocumentHandler::saveAndLoadKeepNonAsciiText()
{
    QFETCH(QString, name);
    QFETCH(bool, html);
    // Letters that take two or three bytes in UTF-8, so a file written in a one-byte encoding
    // would not match.
    const QString text = QStringLiteral("\u00e9t\u00e9 \u4e2d\u6587 \u0436");
    setText(QStringLiteral("<p>") + text + QStringLiteral("</p>"));
    const QUrl url = QUrl::fromLocalFile(dir.filePath(name));
    QSignalSpy urlSpy(handler, &DocumentHandler::fileUrlChanged);
    handler->saveAs(url);
    // Saving under a new address makes it the handler's own, with one signal.
    QCOMPARE(urlSpy.count(), 1);
    QCOMPARE(handler->fileUrl(), url);
    QCOMPARE(handler->fileName(), name);

    QFile file(dir.filePath(name));
    QVERIFY(file.open(QFile::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Both ways are checked: HTML files must show a tag or doctype, and the text file must show
    // neither.
    QCOMPARE(bytes.contains("<html>") || bytes.contains("<!DOCTYPE"), html);
    if (html)
        QVERIFY(bytes.contains("charset=utf-8"));
    // Compared as raw bytes, so the file itself must be UTF-8, whatever the reader would make of
    // it.
    QVERIFY(bytes.contains(text.toUtf8()));

    // Loaded again by a second handler of the same engine.
    DocumentHandler* reader = new DocumentHandler;
    // load() needs an engine, and an object made with new has no QML context to find one through,
    // so the root context is given to it by hand.
    QQmlEngine::setContextForObject(reader, engine->rootContext());
    QSignalSpy loaded(reader, &DocumentHandler::loaded);
    reader->load(url);
    // Checked straight after the call, so a local file must be loaded before load() returns.
    QCOMPARE(loaded.count(), 1);
    QVERIFY(loaded.at(0).at(0).toString().contains(text));
    delete reader;
}

void TestDocumentHandler::saveErrorIsReported()
{
    setText(QStringLiteral("<p>x</p>"));
    // The folders in this path were not created, so the file cannot be opened for writing.
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing/folder/x.txt")));
    QSignalSpy error(handler, &DocumentHandler::error);
    QSignalSpy urlSpy(handler, &DocumentHandler::fileUrlChanged);
    handler->saveAs(url);
    QCOMPARE(error.count(), 1);
    // The start of the message is fixed; the reason after it is left open.
    QVERIFY(error.at(0).at(0).toString().startsWith(QLatin1String("Cannot save: ")));
    // A failed save must not take over the address, so the handler still has none.
    QCOMPARE(urlSpy.count(), 0);
    QVERIFY(handler->fileUrl().isEmpty());
}

void TestDocumentHandler::loadWithoutEngineWarns()
{
    DocumentHandler h;
    QSignalSpy urlSpy(&h, &DocumentHandler::fileUrlChanged);
    // Qt Test fails the test if this exact warning does not arrive, so the line checks the message
    // as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, "load() called before DocumentHandler has QQmlEngine");
    h.load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.txt"))));
    // Without an engine load() gives up before it changes the address, unlike the missing file
    // below.
    QCOMPARE(urlSpy.count(), 0);

    // With an engine, a missing file still takes over the address.
    QSignalSpy loaded(handler, &DocumentHandler::loaded);
    QSignalSpy handlerUrl(handler, &DocumentHandler::fileUrlChanged);
    handler->load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("nosuch.txt"))));
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(handlerUrl.count(), 1);
    QCOMPARE(handler->fileName(), QStringLiteral("nosuch.txt"));
}

void TestDocumentHandler::loadTextEmitsLoaded()
{
    // Set beforehand so that the check below can see loadText() clear it.
    doc()->setModified(true);
    QSignalSpy loaded(handler, &DocumentHandler::loaded);
    handler->loadText(QStringLiteral("<p>caf\u00e9</p>"));
    QCOMPARE(loaded.count(), 1);
    // The signal passes on the text as given, markup included, and no address is set.
    QCOMPARE(loaded.at(0).at(0).toString(), QStringLiteral("<p>caf\u00e9</p>"));
    QVERIFY(!doc()->isModified());
    QVERIFY(handler->fileUrl().isEmpty());
}

void TestDocumentHandler::replacedDocumentIsDisconnected()
{
    QQuickTextDocument* first = edit->property("textDocument").value<QQuickTextDocument*>();
    QQmlComponent component(engine);
    component.setData("import QtQuick 2.12\nTextEdit { textFormat: TextEdit.RichText }\n", QUrl());
    // Destroyed at the end of the test, which is why the first document is put back in the last
    // line.
    QScopedPointer<QObject> other(component.create());
    QVERIFY(other);
    QQuickTextDocument* second = other->property("textDocument").value<QQuickTextDocument*>();
    QSignalSpy docSpy(handler, &DocumentHandler::documentChanged);
    handler->setDocument(second);
    QCOMPARE(docSpy.count(), 1);
    QSignalSpy contents(handler, &DocumentHandler::contentsChanged);
    // An edit in the old document must no longer reach the handler.
    QTextCursor(first->textDocument()).insertText(QStringLiteral("old"));
    QCOMPARE(contents.count(), 0);
    QTextCursor(second->textDocument()).insertText(QStringLiteral("new"));
    // At least one, because a single insertion may be reported more than once.
    QVERIFY(contents.count() >= 1);
    // Settings, too, must go to the document now attached.
    handler->setUndoRedoEnabled(false);
    QVERIFY(!second->textDocument()->isUndoRedoEnabled());
    handler->setDocument(first);
}

void TestDocumentHandler::fileNameAndType()
{
    // The handler is new and has no address, so the default name and its ending are reported.
    QCOMPARE(handler->fileName(), QStringLiteral("untitled.txt"));
    QCOMPARE(handler->fileType(), QStringLiteral("txt"));
    QCOMPARE(handler->toOdfText().isEmpty(), false);
}

// Supplies main() with the application object that the Quick items need. The include below brings
// in the meta-object code, required because the class is declared in a source file.
QTEST_MAIN(TestDocumentHandler)
#include "tst_documenthandler.moc"
