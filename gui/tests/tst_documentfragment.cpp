// Document fragments: shared copies, HTML and plain-text sources, copies of
// selections and documents, and insertion through cursors.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include "gui/richtext/documentfragment.h"

using Fragment = tesyra::gui::QTextDocumentFragment;

// The slots share no state: each builds its own documents, so they can run alone or in any order.
// The alias Fragment is the project's class; a leading :: picks Qt's own.
class TestDocumentFragment : public QObject
{
    Q_OBJECT

private slots:
    void emptyFragments();
    void plainText();
    void sharing();
    void fromHtml();
    void fromSelection();
    void wholeDocumentWithTableAndList();
    void cellSelection();
    void insertTakesCursorFormatForPlainText();
};

void TestDocumentFragment::emptyFragments()
{
    // Four sources that hold nothing: a default fragment, an empty HTML string, a null document
    // and a cursor without a selection. The cast makes the null pointer a document pointer, so
    // that constructor is the one under test.
    Fragment none;
    QVERIFY(none.isEmpty());
    QCOMPARE(none.toPlainText(), QString());
    QVERIFY(Fragment::fromHtml(QString()).isEmpty());
    QVERIFY(Fragment(static_cast<const QTextDocument*>(nullptr)).isEmpty());
    QTextDocument doc;
    QVERIFY(Fragment(QTextCursor(&doc)).isEmpty());
}

void TestDocumentFragment::plainText()
{
    const Fragment f = Fragment::fromPlainText(QStringLiteral("a"));
    QCOMPARE(f.toPlainText(), QStringLiteral("a"));
    QVERIFY(!f.isEmpty());
}

void TestDocumentFragment::sharing()
{
    // Made on the heap so that it can be deleted while its copies live on. Equal document()
    // addresses show that copies share one document instead of cloning it.
    Fragment* a = new Fragment(Fragment::fromPlainText(QStringLiteral("x")));
    Fragment b = *a;
    QCOMPARE(a->document(), b.document());
    Fragment c;
    c = b;
    delete a;
    QCOMPARE(b.toPlainText(), QStringLiteral("x"));
    QCOMPARE(c.document(), b.document());
    // Assigning an empty fragment drops c's share; b still holds the document and must keep its
    // text.
    c = Fragment();
    QCOMPARE(b.toPlainText(), QStringLiteral("x"));
}

void TestDocumentFragment::fromHtml()
{
    // What lies between the StartFragment and EndFragment marks is imported, so " not" is dropped
    // although it stands in the body.
    const Fragment f = Fragment::fromHtml(
        QStringLiteral("<html><body><!--StartFragment--><b>bold</b> text<!--EndFragment--> not</body></html>"));
    QCOMPARE(f.toPlainText(), QStringLiteral("bold text"));
    QTextCursor c(const_cast<QTextDocument*>(f.document()));
    // charFormat() describes the character before the cursor, so the cursor steps to position 1 to
    // read the "b" of "bold".
    c.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
}

void TestDocumentFragment::fromSelection()
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p>one <b>two</b></p><p align=center>three four</p>"));
    QTextCursor c(&doc);
    // "one two" fills positions 0 to 6, the paragraph break is 7 and "three" fills 8 to 12.
    // Selecting 4 to 13 therefore takes "two", the break and "three".
    c.setPosition(4);
    c.setPosition(13, QTextCursor::KeepAnchor);
    const Fragment f(c);
    QCOMPARE(f.toPlainText(), QStringLiteral("two\nthree"));
    // Qt's own fragment of the same selection serves as the reference.
    QCOMPARE(f.toPlainText(), ::QTextDocumentFragment(c).toPlainText());

    QTextDocument target;
    QTextCursor t(&target);
    t.insertText(QStringLiteral("[]"));
    t.setPosition(1);
    f.insert(t);
    QCOMPARE(target.toPlainText(), QStringLiteral("[two\nthree]"));
    QTextCursor check(&target);
    // After the bracket at 0, the "t" of "two" is character 1, and position 2 reads its format.
    check.setPosition(2);
    QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
    // The paragraph that ends in "three]" must bring its centring along from the source.
    QCOMPARE(target.lastBlock().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

void TestDocumentFragment::wholeDocumentWithTableAndList()
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p>before</p><table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>"
                               "<ul><li>x</li><li>y</li></ul><p><img src=pic.png width=5></p>"));
    const Fragment f(&doc);
    QCOMPARE(f.toPlainText(), doc.toPlainText());
    const QTextDocument* copy = f.document();
    QTextTable* table = nullptr;
    // The cast gives null for a frame that is no table, so the pointer is still null after the
    // loop if the copy lost its table.
    for (QTextFrame* frame : copy->rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    }
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 0).rowSpan(), 2);
    int listItems = 0;
    bool image = false;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        // An item counts when its list has two entries. Had the copy put x and y into separate
        // lists, both counts would be 1 and listItems would stay 0.
        if (b.textList() && b.textList()->count() == 2)
            ++listItems;
        for (QTextBlock::Iterator it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                image = it.fragment().charFormat().toImageFormat().name() == QLatin1String("pic.png");
        }
    }
    QCOMPARE(listItems, 2);
    QVERIFY(image);
}

void TestDocumentFragment::cellSelection()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* table = c.insertTable(3, 3);
    // The text of a cell is its row and column, so cell (1, 2) holds "12".
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            table->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("%1%2").arg(r).arg(col));
    QTextCursor sel = table->cellAt(1, 1).firstCursorPosition();
    sel.setPosition(table->cellAt(2, 2).lastPosition(), QTextCursor::KeepAnchor);
    QVERIFY(sel.hasComplexSelection());
    const Fragment f(sel);
    // value(0) yields null for an empty list, so a copy without a table fails the check below
    // instead of reading out of range.
    QTextTable* copy = qobject_cast<QTextTable*>(f.document()->rootFrame()->childFrames().value(0));
    QVERIFY(copy);
    QCOMPARE(copy->rows(), 2);
    QCOMPARE(copy->columns(), 2);
    // Cell (1, 1) of the copy is cell (2, 2) of the source, because the selection began at (1, 1).
    QTextCursor cell = copy->cellAt(1, 1).firstCursorPosition();
    cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QCOMPARE(cell.selectedText(), QStringLiteral("22"));
}

void TestDocumentFragment::insertTakesCursorFormatForPlainText()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("a"), bold);
    Fragment::fromPlainText(QStringLiteral("bc")).insert(c);
    QCOMPARE(doc.toPlainText(), QStringLiteral("abc"));
    QTextCursor check(&doc);
    // Position 3 reads the "c", the last character inserted, which must have taken the bold of the
    // "a" before the cursor.
    check.setPosition(3);
    QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
}

QTEST_MAIN(TestDocumentFragment)
#include "tst_documentfragment.moc"
