/*
 * Pins what is particular to each kind of block: the exact JSON it writes, its defaults, and how
 * reading, clean() and the answer methods treat its own fields. The written forms run as a table
 * over new and filled blocks, each joined from a shared base fragment and the kind's own keys,
 * then read back into a new block. The remaining tests each take one class and start from values
 * that are not defaults, so that kept, cleared and defaulted fields can be told apart. Signal
 * spies show which of these paths store silently.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "helper_blocks.h"

using namespace tesyra::datamodel;

namespace {

// Turns an expected form into an object, so that comparisons ignore spacing and key order. A
// literal that does not parse is a mistake in the test itself and aborts the run, as an empty
// object would only give a puzzling mismatch later.
QJsonObject parse(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad expected JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// Keys without braces, to be joined with a kind's own keys. The background is left to the rows
// because a new input text has "#f5f5f5" where the others have "transparent".
const char* const kBase = R"("id": "-1", "linked": [], "position": [], "margin_top": 0, "margin_bottom": 0,
                             "margin_left": 0, "margin_right": 0)";
// Matches what makeFilled sets in the base fields; its values and these must be changed together.
// The id stays "-1" because no database id is set.
const char* const kFilledBase = R"("id": "-1", "linked": [3, 9], "position": [1, 2, 4], "top": "top 0",
                                   "bottom": "bottom 0", "background": "#123450", "margin_top": 1,
                                   "margin_bottom": 2, "margin_left": 3, "margin_right": 4)";

} // namespace

class TestBlockKinds : public QObject
{
    Q_OBJECT
private slots:
    // What each kind writes, to the key and the JSON type.
    void writtenForms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("ownKeys");

        QTest::newRow("new text") << "text" << false << R"("background": "transparent", "type": "text", "text": "")";
        QTest::newRow("new image") << "image" << false << R"("background": "transparent", "type": "image", "file": "",
                                         "fillMode": "PreserveAspectFit", "link": "")";
        QTest::newRow("new video") << "video" << false << R"("background": "transparent", "type": "video", "file": "")";
        QTest::newRow("new link") << "link" << false
                                  << R"("background": "transparent", "type": "link", "file": "", "read_only": false)";
        QTest::newRow("new input text") << "input_text" << false
                                        << R"("background": "#f5f5f5", "type": "input_text", "text": "",
                                              "placeholder": "", "foreground_color": "black",
                                              "border_color": "transparent")";
        QTest::newRow("new quiz") << "quiz" << false
                                  << R"("background": "transparent", "type": "quiz", "kind": 0, "horizontal": true,
                                        "reveal": false, "image": "", "video": "", "question": "",
                                        "description": "", "answer": "", "choices": [], "results": [],
                                        "checked": [], "free_answer": "")";

        QTest::newRow("text") << "text" << true << R"("type": "text", "text": "<p>text 0</p>")";
        QTest::newRow("image") << "image" << true
                               << R"("type": "image", "file": "images/pic0.png", "fillMode": "Stretch",
                                     "link": "https://example.org/0")";
        QTest::newRow("video") << "video" << true << R"("type": "video", "file": "videos/clip0.mp4")";
        QTest::newRow("link") << "link" << true << R"("type": "link", "file": "resources/doc0.pdf", "read_only": true)";
        QTest::newRow("input text") << "input_text" << true
                                    << R"("type": "input_text", "text": "typed 0", "placeholder": "type here 0",
                                          "foreground_color": "red", "border_color": "blue")";
        // In a raw string the \n of the answer is the JSON escape, which parsing turns into a real
        // line break.
        QTest::newRow("quiz") << "quiz" << true << R"("type": "quiz", "kind": 2, "horizontal": false, "reveal": true,
                                    "image": "images/q0.png", "video": "videos/q0.mp4", "question": "question 0",
                                    "description": "description 0", "answer": "line1\nline2 0",
                                    "choices": ["a0", "b", "c"], "results": [true, false, true],
                                    "checked": [true, false, false], "free_answer": "free 0")";
    }

    // Checks both directions with one expected object: what the block writes, and what a new block
    // of the kind writes after reading that text.
    void writtenForms()
    {
        QFETCH(QString, kind);
        QFETCH(bool, filled);
        QFETCH(QString, ownKeys);
        // Both fragments go in with one arg() call, which replaces in a single pass, so a percent
        // sign followed by a digit inside the first could not be taken for the second placeholder.
        const QString text = QString("{%1, %2}").arg(filled ? kFilledBase : kBase, ownKeys);
        const QJsonObject expected = parse(text.toUtf8().constData());
        std::unique_ptr<Block> block(filled ? blocktest::makeFilled(kind) : blocktest::makeNew(kind));
        QCOMPARE(block->write(), expected);

        // Read back into a new block of the kind: the same document.
        std::unique_ptr<Block> reread(blocktest::makeNew(kind));
        QVERIFY(reread->fromJson(block->toJson(QJsonDocument::Indented)));
        QCOMPARE(reread->write(), expected);
    }

    // setCurrentText stores the text without a signal, which leaves the following setText with an
    // equal value and so silent too. The first signal comes with "other".
    void textBlock()
    {
        BlockText block;
        QSignalSpy spy(&block, &BlockText::textChanged);
        block.setCurrentText("typed");
        QCOMPARE(block.text(), QString("typed"));
        block.setText("typed");
        QCOMPARE(spy.size(), 0);
        block.setText("other");
        QCOMPARE(spy.size(), 1);

        BlockText source;
        source.setText("other");
        source.setPosition(QList<int> { 3 });
        source.setDatabaseId(9);
        // The texts are already equal, so this merge copies the rest and leaves textChanged at 1;
        // the next one brings "third" and raises it to 2.
        block.merge(&source);
        QCOMPARE(spy.size(), 1);
        QVERIFY(block == source);
        source.setText("third");
        block.merge(&source);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(block.id(), source.id());

        block.setMarginTop(5);
        const int id = block.id();
        // clean() empties the text and draws a new id, but the margin and the type survive it.
        block.clean();
        QVERIFY(block.id() != id);
        QCOMPARE(block.text(), QString());
        QCOMPARE(block.marginTop(), 5);
        QCOMPARE(block.type(), QString("text"));

        // A text that is absent or not a string reads as empty, never as the old value. A document
        // without a type likewise leaves the type empty.
        block.setText("x");
        block.read(QJsonObject { { "type", "text" } });
        QCOMPARE(block.text(), QString());
        block.setText("x");
        block.read(QJsonObject { { "text", 12 } });
        QCOMPARE(block.text(), QString());
        QCOMPARE(block.type(), QString());
    }

    void imageBlockReading_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("fillMode");
        QTest::addColumn<QString>("link");
        // The rows assume a block that already holds old.png, Tile and kept. The file is replaced
        // in each of them, even by nothing, while fillMode and link change only when their key is
        // present; a present key of the wrong type gives empty text, not the old value.
        QTest::newRow("absent keys keep") << QJsonObject { { "file", "a.png" } } << "a.png"
                                          << "Tile"
                                          << "kept";
        QTest::newRow("all keys") << QJsonObject { { "file", "b.png" }, { "fillMode", "Pad" }, { "link", "l" } }
                                  << "b.png"
                                  << "Pad"
                                  << "l";
        QTest::newRow("wrong types") << QJsonObject { { "file", 1 }, { "fillMode", 3 }, { "link", true } } << ""
                                     << ""
                                     << "";
        QTest::newRow("no file") << QJsonObject { { "fillMode", "Stretch" } } << ""
                                 << "Stretch"
                                 << "kept";
    }

    void imageBlockReading()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, image);
        QFETCH(QString, fillMode);
        QFETCH(QString, link);
        BlockImage block;
        block.setImage("old.png");
        block.setFillMode("Tile");
        block.setLink("kept");
        QSignalSpy spy(&block, &BlockImage::fillModeChanged);
        block.read(json);
        QCOMPARE(block.image(), image);
        QCOMPARE(block.fillMode(), fillMode);
        QCOMPARE(block.link(), link);
        // The fill mode is stored without a signal even in the rows where it changes.
        QCOMPARE(spy.size(), 0);

        // With no keys to read, a new block keeps its own default fill mode instead of the "Tile"
        // seen above.
        BlockImage fresh;
        fresh.read(QJsonObject { { "type", "image" } });
        QCOMPARE(fresh.fillMode(), QString("PreserveAspectFit"));
        QCOMPARE(fresh.link(), QString());
    }

    // The fields of the image and both identifiers are reset, while the position stays, so a
    // cleaned block keeps its place in the grid. Neither the fill mode nor the id announces its
    // change.
    void imageBlockClean()
    {
        BlockImage block;
        block.setFillMode("Stretch");
        block.setImage("a.png");
        block.setLink("x");
        block.setPosition(QList<int> { 4, 5 });
        block.setDatabaseId(3);
        const int id = block.id();
        QSignalSpy fill(&block, &BlockImage::fillModeChanged);
        QSignalSpy ids(&block, &DatabaseObject::idChanged);
        block.clean();
        QCOMPARE(block.fillMode(), QString("PreserveAspectFit"));
        QCOMPARE(block.image(), QString());
        QCOMPARE(block.link(), QString());
        QVERIFY(block.id() != id);
        QCOMPARE(block.databaseId(), -1);
        QCOMPARE(block.position(), (QList<int> { 4, 5 }));
        QCOMPARE(fill.size() + ids.size(), 0);
    }

    void linkBlock()
    {
        BlockLink block;
        block.setReadOnly(true);
        block.setLink("doc.pdf");
        QCOMPARE(block.write().value("read_only"), QJsonValue(true));
        QCOMPARE(block.write().value("file"), QJsonValue("doc.pdf"));

        // An absent read_only keeps the true set before, and the file is replaced as usual.
        block.read(QJsonObject { { "file", "x.pdf" } });
        QVERIFY(block.readOnly());
        QCOMPARE(block.link(), QString("x.pdf"));
        // The string "true" is not a JSON boolean and reads as false. The file is absent this time
        // and so becomes empty.
        block.read(QJsonObject { { "read_only", "true" } });
        QVERIFY(!block.readOnly());
        QCOMPARE(block.link(), QString());
        block.read(QJsonObject { { "read_only", true } });
        QVERIFY(block.readOnly());
        block.clean();
        QVERIFY(!block.readOnly());
    }

    void videoBlock()
    {
        BlockVideo block;
        block.setVideo("v.mp4");
        block.read(QJsonObject { { "type", "video" } });
        QCOMPARE(block.video(), QString());
        block.read(QJsonObject { { "file", "w.mp4" } });
        QCOMPARE(block.video(), QString("w.mp4"));
    }

    // Typed text is not scored: both counters stay 0 even with an answer in place.
    void inputTextDefaultsAndCounters()
    {
        BlockInputText block;
        QCOMPARE(block.type(), QString("input_text"));
        QCOMPARE(block.backgroundColor(), QString("#f5f5f5"));
        QCOMPARE(block.foregroundColor(), QString("black"));
        QCOMPARE(block.borderColor(), QString("transparent"));
        QVERIFY(block.text().isEmpty() && block.placeholder().isEmpty());
        block.setText("an answer");
        QCOMPARE(block.getQuestionCount(), 0);
        QCOMPARE(block.getGoodAnswerCount(), 0);

        block.setBackgroundColor("red");
        block.setPlaceholder("p");
        block.setForegroundColor("green");
        QSignalSpy background(&block, &Block::backgroundColorChanged);
        // The background goes back to this kind's own "#f5f5f5" and not to the "transparent" of
        // the other kinds, and it does so without a signal.
        block.clean();
        QCOMPARE(block.backgroundColor(), QString("#f5f5f5"));
        QCOMPARE(block.placeholder(), QString());
        QCOMPARE(block.foregroundColor(), QString("black"));
        QCOMPARE(block.text(), QString());
        QCOMPARE(background.size(), 0);
    }

    void inputTextReading()
    {
        BlockInputText block;
        block.setText("typed");
        block.read(QJsonObject { { "type", "input_text" } });
        QCOMPARE(block.text(), QString());
        QCOMPARE(block.placeholder(), QString());
        QCOMPARE(block.foregroundColor(), QString("black"));
        QCOMPARE(block.borderColor(), QString("transparent"));
        // The default background does not survive a document without the key: it becomes empty
        // text, while the foreground and border colours still hold their defaults.
        QCOMPARE(block.backgroundColor(), QString());

        // The placeholder is a number here and reads as empty, without disturbing the keys beside
        // it.
        block.read(QJsonObject { { "text", "t" },
                                 { "placeholder", 4 },
                                 { "foreground_color", "white" },
                                 { "border_color", "grey" },
                                 { "background", "blue" } });
        QCOMPARE(block.text(), QString("t"));
        QCOMPARE(block.placeholder(), QString());
        QCOMPARE(block.foregroundColor(), QString("white"));
        QCOMPARE(block.borderColor(), QString("grey"));
        QCOMPARE(block.backgroundColor(), QString("blue"));
    }

    // Only the text counts as the answer, so the placeholder and colours of the saved block must
    // not come along.
    void inputTextAnswers()
    {
        BlockInputText block;
        block.setText("mine");
        block.setPlaceholder("write");
        BlockInputText saved;
        saved.setPlaceholder("other");
        saved.setForegroundColor("red");
        QSignalSpy text(&block, &BlockInputText::textChanged);

        // The saved text is empty and still replaces "mine": an empty answer is taken over like
        // any other.
        block.mergeAnswers(&saved);
        QCOMPARE(block.text(), QString());
        QCOMPARE(block.placeholder(), QString("write"));
        QCOMPARE(block.foregroundColor(), QString("black"));
        saved.setText("saved answer");
        block.mergeAnswers(&saved);
        QCOMPARE(block.text(), QString("saved answer"));

        // A quiz holds no typed text, so the block ignores it and keeps its answer.
        BlockQuiz quiz;
        block.mergeAnswers(&quiz);
        QCOMPARE(block.text(), QString("saved answer"));

        block.resetAnswers();
        QCOMPARE(block.text(), QString());
        QCOMPARE(block.placeholder(), QString("write"));
        // Neither the merges nor the reset has emitted, though the text changed three times.
        // Setting it to empty now is no change, so that stays silent as well.
        QCOMPARE(text.size(), 0);
        block.setText("");
        QCOMPARE(text.size(), 0);
    }
};

// Runs without a GUI application, as blocks are plain data objects here. The moc output follows
// because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestBlockKinds)
#include "tst_blockkinds.moc"
