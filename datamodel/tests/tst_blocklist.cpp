/*
 * Drives a list of content blocks through its JSON forms, copying, lookup, updating and removal,
 * and compares its contents, kinds or ids before and after each step. Many tests begin with one
 * filled block of each kind from the helper, so an operation has to cope with the different
 * subclasses at once. Deletion by the list is observed with QPointer, which turns null when its
 * block is destroyed. Lists are local to a test; the captured message log is the state they share,
 * and it is emptied before each run.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QtTest>

#include <memory>

#include "common/exception.h"
#include "datamodel/blockimage.h"
#include "datamodel/blocklist.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "helper_blocks.h"

using namespace tesyra::datamodel;
using tesyra::common::Exception;

namespace {

// Global because a Qt message handler is a plain function pointer and has no object to keep state
// in.
QStringList g_messages;

// Type and context are dropped, so a debug line counts as much as a warning when silence is
// checked.
void collectMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}

// A list holding a filled block of each kind, in the order of kinds().
void fillAllKinds(BlockList& list)
{
    for (const QString& kind : blocktest::kinds()) {
        // Freed at the end of each pass, which works because add() stores a copy. With
        // push_back(), which takes the pointer over, the block would be deleted twice.
        std::unique_ptr<Block> block(blocktest::makeFilled(kind));
        list.add(block.get());
    }
}

} // namespace

class TestBlockList : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and data row, so messages from the "array" row
    // can't show up in the "object" row.
    void init() { g_messages.clear(); }

    void readChoosesKindByType()
    {
        // Two of the four entries survive. "Text" is dropped because the reader matches the type
        // case-sensitively, unlike get() and exists(), and 5 is dropped because it isn't an
        // object.
        const QJsonArray array {
            QJsonObject { { "type", "quiz" }, { "question", "q" } },
            QJsonObject { { "type", "Text" } },
            5,
            QJsonObject { { "type", "text" }, { "text", "t" } },
        };
        BlockList list;
        list.read(array);
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(0)->asBlockQuiz());
        QCOMPARE(list.at(0)->asBlockQuiz()->get_question(), QString("q"));
        QVERIFY(list.at(1)->asBlockText());
        QCOMPARE(list.at(1)->asBlockText()->text(), QString("t"));
        // The entries carry no id, so the blocks must receive different ones while being read.
        QVERIFY(list.at(0)->id() != list.at(1)->id());
        QCOMPARE(list.typeList(), (QStringList { "quiz", "text" }));
    }

    // Neither reader creates anything from a name found in the document:
    // entries are kinds named by "type" or nothing, silently.
    void readersIgnoreClassNames_data()
    {
        QTest::addColumn<bool>("objectForm");
        QTest::newRow("array") << false;
        QTest::newRow("object") << true;
    }

    void readersIgnoreClassNames()
    {
        QFETCH(bool, objectForm);
        // Six of these eight entries must vanish. In the first, the valid "type" sits one level
        // too deep, under a class name; others have no type, a numeric one, a class name as type,
        // or are a bare string.
        const QJsonArray array {
            QJsonObject { { "tesyra::datamodel::BlockText", QJsonObject { { "type", "text" } } } },
            QJsonObject { { "QObject", QJsonObject {} } },
            QJsonObject {},
            QJsonObject { { "type", 3 } },
            QJsonObject { { "type", "tesyra::datamodel::BlockQuiz" } },
            QJsonObject { { "type", "image" }, { "file", "a.png" } },
            "text",
            QJsonObject { { "type", "input_text" } },
        };
        qInstallMessageHandler(collectMessages);
        BlockList list;
        if (objectForm)
            list.read(QJsonObject { { "array", array } });
        else
            list.read(array);
        // Taken out before the first QCOMPARE, since a failing check returns from the function at
        // once and would leave the handler in place for later tests.
        qInstallMessageHandler(nullptr);
        QCOMPARE(list.typeList(), (QStringList { "image", "input_text" }));
        QCOMPARE(list.at(0)->asBlockImage()->image(), QString("a.png"));
        QCOMPARE(g_messages, QStringList());
    }

    void objectForm()
    {
        BlockList list;
        fillAllKinds(list);
        const QJsonObject object = list.write();
        QCOMPARE(object.keys(), QStringList { "array" });
        QCOMPARE(object.value("array").toArray(), list.writeArray());

        BlockList read;
        read.read(object);
        QCOMPARE(read.writeArray(), list.writeArray());
        // A value of the wrong type under "array" empties the list; the earlier blocks are not
        // kept.
        read.read(QJsonObject { { "array", 3 } });
        QVERIFY(read.isEmpty());
        // Filled again because the previous read left nothing, and an empty list could not show
        // that a missing key clears it too.
        fillAllKinds(read);
        read.read(QJsonObject {});
        QVERIFY(read.isEmpty());
    }

    // A saved list reads back to the very document it was saved from.
    void documentRoundTrip()
    {
        BlockList list;
        fillAllKinds(list);
        const QByteArray saved = list.toJson(QJsonDocument::Indented);
        BlockList reloaded;
        QVERIFY(reloaded.fromJson(saved));
        QCOMPARE(reloaded.size(), 6);
        QCOMPARE(reloaded.typeList(), blocktest::kinds());
        for (int i = 0; i < list.size(); ++i) {
            // metaObject() is virtual, so this names the class the block was really created as,
            // where typeList() gives just its type name.
            QCOMPARE(QString(reloaded.at(i)->metaObject()->className()),
                     blocktest::className(blocktest::kinds().at(i)));
            // The original ids are put on the reloaded blocks first, so the two whole-list
            // comparisons below judge content and order.
            reloaded.at(i)->setId(list.at(i)->id());
        }
        QCOMPARE(reloaded.toJson(QJsonDocument::Indented), saved);
        QVERIFY(reloaded == list);

        const QJsonArray blocks = QJsonDocument::fromJson(saved).object().value("block").toArray();
        QCOMPARE(blocks.size(), 6);
        // The document form keeps its blocks under "block", while write() uses "array". The two
        // are not interchangeable, and both keep their key when the list is empty.
        QCOMPARE(QJsonDocument::fromJson(saved).object().keys(), QStringList { "block" });
        for (const QJsonValue& block : blocks)
            QVERIFY(block.toObject().value("type").isString());

        BlockList empty;
        QCOMPARE(empty.toJson(QJsonDocument::Compact), QByteArray(R"({"block":[]})"));
        QCOMPARE(empty.write(), (QJsonObject { { "array", QJsonArray() } }));
    }

    void documentErrors()
    {
        BlockList list;
        fillAllKinds(list);
        const QByteArray before = list.toJson(QJsonDocument::Compact);
        try {
            list.fromJson(R"({"block": [)");
            // QFAIL returns from the function and throws nothing, so the handler below can't
            // swallow it.
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY2(e.description().startsWith("offset "), qPrintable(e.description()));
        }
        // Broken JSON must be detected before the old blocks are dropped: after the exception the
        // list is still what it was.
        QCOMPARE(list.toJson(QJsonDocument::Compact), before);

        // Well-formed JSON of the wrong shape is no error: the call succeeds and leaves an empty
        // list. Below, a lone object under "block" isn't taken as a list of one either.
        QVERIFY(list.fromJson("[1, 2]"));
        QVERIFY(list.isEmpty());
        fillAllKinds(list);
        QVERIFY(list.fromJson(R"({"block": {"type": "text"}})"));
        QVERIFY(list.isEmpty());
    }

    // Copies hold new blocks of the same kinds, equal and distinct.
    void copies()
    {
        BlockList list;
        fillAllKinds(list);
        BlockList copy(list);
        QCOMPARE(copy.size(), list.size());
        QVERIFY(copy == list);
        for (int i = 0; i < list.size(); ++i) {
            QVERIFY(copy.at(i) != list.at(i));
            QVERIFY(!list.contains(copy.at(i)));
            QCOMPARE(QString(copy.at(i)->metaObject()->className()), QString(list.at(i)->metaObject()->className()));
            // A copy is a new object but keeps its source's id, so ids are not unique across
            // lists.
            QCOMPARE(copy.at(i)->id(), list.at(i)->id());
            QVERIFY(copy.at(i)->compare(list.at(i)));
        }

        BlockList target;
        // The temporary pointer lives until the end of the statement, long enough for add() to
        // copy the quiz.
        target.add(std::unique_ptr<Block>(blocktest::makeNew("quiz")).get());
        QPointer<Block> old = target.at(0);
        BlockList& assigned = target;
        assigned = list;
        QVERIFY(old.isNull());
        QVERIFY(target == list);
        // Self-assignment, through a reference so the compiler lets it be.
        BlockList& self = target;
        // Assigning a list to itself must not delete the blocks before they have been copied.
        target = self;
        QVERIFY(target == list);

        // A plain block slipped in through ref() is not copied as a null.
        list.ref().append(new Block("text"));
        // The list now has seven entries, as ref() gets round the check in add(). The new one says
        // "text" but is no BlockText, so copy construction and assignment both leave it out and
        // end with six.
        BlockList skipped(list);
        QCOMPARE(skipped.size(), 6);
        for (int i = 0; i < skipped.size(); ++i)
            QVERIFY(skipped.at(i) != nullptr);
        BlockList assignedSkip;
        assignedSkip = list;
        QCOMPARE(assignedSkip.size(), 6);
    }

    void addAndPushBack()
    {
        BlockList list;
        BlockText text;
        text.setText("mine");
        // The stored copy has the id of the block passed in, and that id is the return value.
        QCOMPARE(list.add(&text), text.id());
        QCOMPARE(list.size(), 1);
        QVERIFY(list.at(0) != &text);
        QVERIFY(list.at(0)->compare(&text));

        Block plain("text");
        plain.clean();
        // -1 means nothing was added, here for a plain Block without a concrete subclass and for
        // null.
        QCOMPARE(list.add(&plain), -1);
        QCOMPARE(list.add(nullptr), -1);
        QCOMPARE(list.size(), 1);

        // The casts pick the overload; a bare nullptr would fit both pointer types equally well.
        list.push_back(static_cast<Block*>(nullptr));
        list.push_back(static_cast<const Block*>(nullptr));
        auto* loose = new Block("quiz");
        list.push_back(loose);
        QCOMPARE(list.size(), 1);
        // A block that push_back() refuses still belongs to the caller. An accepted one belongs to
        // the list, as clear() shows below.
        delete loose;

        QPointer<Block> owned = new BlockImage();
        list.push_back(owned.data());
        const Block* constant = new BlockQuiz();
        list.push_back(constant);
        QCOMPARE(list.typeList(), (QStringList { "text", "image", "quiz" }));
        list.clear();
        QVERIFY(owned.isNull());
    }

    void lookups()
    {
        BlockList list;
        fillAllKinds(list);
        Block* image = list.at(1);
        QCOMPARE(list.get(image->id()), image);
        QVERIFY(list.exists(image->id()));
        // Lookup by type ignores case.
        QCOMPARE(list.get("TEXT"), list.at(0));
        QVERIFY(list.exists("Text"));
        QVERIFY(list.exists("INPUT_TEXT"));
        QVERIFY(!list.exists("paragraph"));
        QVERIFY(list.get("paragraph") == nullptr);
        QVERIFY(list.get(-5) == nullptr);
        QVERIFY(!list.exists(-5));
        const BlockList& constant = list;
        QCOMPARE(constant.get(image->id()), image);
        QCOMPARE(constant.get("quiz"), list.at(5));
        QVERIFY(constant.get("none") == nullptr);
    }

    void updateAndRemove()
    {
        BlockList list;
        BlockText text;
        text.setText("first");
        list.add(&text);
        text.setText("second");
        // Adding the same object twice gives two entries with one id, which the list allows. The
        // rest of the test depends on this duplicate.
        list.add(&text);
        QCOMPARE(list.at(0)->id(), list.at(1)->id());

        BlockText changed(text);
        changed.setText("merged");
        // With a shared id, update() changes the first match and leaves the second alone.
        QVERIFY(list.update(text.id(), &changed));
        QCOMPARE(list.at(0)->asBlockText()->text(), QString("merged"));
        QCOMPARE(list.at(1)->asBlockText()->text(), QString("second"));

        BlockImage image;
        const QJsonArray before = list.writeArray();
        // True means that the id was found. A block of another kind has nothing to merge, so the
        // content stays the same.
        QVERIFY(list.update(text.id(), &image));
        QCOMPARE(list.writeArray(), before);
        QVERIFY(!list.update(-7, &changed));
        QVERIFY(!list.update(text.id(), nullptr));

        QPointer<Block> last = list.at(1);
        // remove() works from the other end: it takes out the last match, so "merged" remains and
        // a second call is needed to empty the list.
        QVERIFY(list.remove(text.id()));
        QVERIFY(last.isNull());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0)->asBlockText()->text(), QString("merged"));
        QVERIFY(!list.remove(-7));
        QVERIFY(list.remove(text.id()));
        QVERIFY(list.isEmpty());
    }

    void equality()
    {
        BlockList a;
        fillAllKinds(a);
        BlockList b(a);
        QVERIFY(a == b);
        b.at(2)->setMarginTop(50);
        QVERIFY(a != b);
        // Holds equal blocks with equal ids, so order is the sole difference.
        BlockList reversed;
        for (int i = a.size() - 1; i >= 0; --i)
            reversed.add(a.at(i));
        QVERIFY(a != reversed);
        BlockList shorter(a);
        // The five blocks left equal the first five of the other list, so the sizes must be
        // compared as well.
        shorter.removeAt(5);
        QVERIFY(a != shorter);
        QVERIFY(BlockList() == BlockList());
    }

    void readReplacesOldBlocks()
    {
        BlockList list;
        fillAllKinds(list);
        QPointer<Block> old = list.at(0);
        // Reading replaces the content instead of appending to it, and deletes the former blocks.
        list.read(QJsonArray { QJsonObject { { "type", "video" } } });
        QVERIFY(old.isNull());
        QCOMPARE(list.typeList(), QStringList { "video" });
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBlockList)
#include "tst_blocklist.moc"
