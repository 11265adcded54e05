/*
 * Checks Page and PageList from C++ alone, without a QML engine: defaults, JSON in both
 * directions, block and stroke editing, merging of answers, copying, and list operations by id and
 * by position. Most page tests start from a filled makePage(n) and compare getters, whole objects
 * or compact JSON text. Signal spies pin down which calls notify and which change the page
 * silently. Page ids are handed out as pages are created, so tests compare them with ids read
 * earlier or set by hand.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/pagelist.h"
#include "helper_package.h"

using namespace tesyra::datamodel;
using namespace packagetest;

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot it is named after, which then runs once per row.
class TestPages : public QObject
{
    Q_OBJECT
private slots:
    void newPageDefaults()
    {
        Page page;
        Page next;
        // Ids are given out in sequence, so this holds only while no other page is created between
        // the two declarations.
        QCOMPARE(next.id(), page.id() + 1);
        QCOMPARE(page.databaseId(), -1);
        QCOMPARE(page.rowNumber(), 3);
        QCOMPARE(page.columnNumber(), 3);
        QCOMPARE(page.backgroundColor(), QStringLiteral("transparent"));
        QCOMPARE(page.blockCount(), 0);
        QCOMPARE(page.lineList().count(), 0);
        QVERIFY(!page.seen());
        QVERIFY(page.dateTime().isNull());
        QCOMPARE(page.getQuestionCount(), 0);
        QCOMPARE(page.getGoodAnswerCount(), 0);

        // The running id would differ with the tests run before, so it is fixed to make the text
        // below comparable.
        page.setId(7);
        // The page id is written as "index", while "id" carries the database id as text, here "-1"
        // for none. QJsonObject sorts its keys, which gives the order seen here. Name, description
        // and date are not written.
        QCOMPARE(page.toJson(QJsonDocument::Compact),
                 QByteArray(R"({"page":{"background":"transparent","blocks":[],"columnNumber":3,"id":"-1",)"
                            R"("image":"","index":7,"lines":{"array":[]},"preview":"","rowNumber":3,"seen":false}})"));

        Page named(QStringLiteral("Intro"), QStringLiteral("First page"), nullptr);
        QCOMPARE(named.name(), QStringLiteral("Intro"));
        QCOMPARE(named.description(), QStringLiteral("First page"));
    }

    // clean() puts the page back to its defaults and gives it a new id, but leaves the three
    // blocks in place. The two strokes of makePage(1) do go.
    void cleanKeepsBlocks()
    {
        Page page = makePage(1);
        page.setDatabaseId(40);
        page.setSeen(true);
        page.setName(QStringLiteral("n"));
        const int before = page.id();
        QSignalSpy rows(&page, &Page::rowNumberChanged);
        page.clean();
        QVERIFY(page.id() != before);
        QCOMPARE(page.databaseId(), -1);
        QCOMPARE(page.rowNumber(), 3);
        QCOMPARE(page.columnNumber(), 3);
        QCOMPARE(page.lineList().count(), 0);
        QCOMPARE(page.blockCount(), 3);
        QVERIFY(!page.seen());
        QVERIFY(page.name().isEmpty());
        QVERIFY(page.backgroundImage().isEmpty());
        QVERIFY(page.preview().isEmpty());
        QCOMPARE(page.backgroundColor(), QStringLiteral("transparent"));
        QCOMPARE(rows.size(), 0);
    }

    // A missing key leaves the page's value alone, with one exception: without "blocks" the block
    // list ends up empty. A key that is present with the wrong type does not count as missing and
    // resets its value.
    void readKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("strokes");
        QTest::addColumn<QString>("background");
        // The page starts with 2 x 4, seen, 3 blocks and 2 strokes.
        QTest::newRow("empty object") << QByteArray("{}") << 2 << 4 << true << 0 << 2 << "#ffeedd";
        // Counts outside 1 to 100 read as 3.
        QTest::newRow("rows as text") << QByteArray(R"({"rowNumber":"4","columnNumber":5})") << 3 << 5 << true << 0 << 2
                                      << "#ffeedd";
        // Zero and the largest int both fall outside the range, so both become 3 and neither is
        // clamped to the nearer end.
        QTest::newRow("counts out of range")
            << QByteArray(R"({"rowNumber":0,"columnNumber":2147483647})") << 3 << 3 << true << 0 << 2 << "#ffeedd";
        // Both ends of the range belong to it, so 1 and 100 are taken as they are.
        QTest::newRow("counts at the ends")
            << QByteArray(R"({"rowNumber":1,"columnNumber":100})") << 1 << 100 << true << 0 << 2 << "#ffeedd";
        // Only the bad count is replaced; the columns have no key here and stay at 4.
        QTest::newRow("negative count") << QByteArray(R"({"rowNumber":-2})") << 3 << 4 << true << 0 << 2 << "#ffeedd";
        // Text is not a JSON boolean, so it reads as false even though the page was seen before.
        QTest::newRow("seen as text") << QByteArray(R"({"seen":"true"})") << 2 << 4 << false << 0 << 2 << "#ffeedd";
        // An empty object removes the two strokes, whereas leaving out "lines" keeps them.
        QTest::newRow("empty lines") << QByteArray(R"({"lines":{}})") << 2 << 4 << true << 0 << 0 << "#ffeedd";
        QTest::newRow("lines not an object") << QByteArray(R"({"lines":[1]})") << 2 << 4 << true << 0 << 0 << "#ffeedd";
        // A background that is not text becomes an empty string, not the "transparent" default.
        QTest::newRow("background number") << QByteArray(R"({"background":3})") << 2 << 4 << true << 0 << 2 << "";
        // Type names are case sensitive: "Text" is dropped without failing the read, so three
        // entries give two blocks.
        QTest::newRow("blocks") << QByteArray(
            R"({"blocks":[{"type":"text"},{"type":"Text"},{"type":"quiz"}],"seen":false})")
                                << 2 << 4 << false << 2 << 2 << "#ffeedd";
    }

    void readKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, seen);
        QFETCH(int, blocks);
        QFETCH(int, strokes);
        QFETCH(QString, background);
        Page page = makePage(0);
        page.setRowNumber(2);
        page.setSeen(true);
        // The spies are attached after the setup, so the signal of setSeen(true) above is not
        // counted.
        QSignalSpy spy(&page, &Page::seenChanged);
        QSignalSpy lines(&page, &Page::lineListChanged);
        page.read(QJsonDocument::fromJson(json).object());
        QCOMPARE(page.rowNumber(), rows);
        QCOMPARE(page.columnNumber(), columns);
        QCOMPARE(page.seen(), seen);
        QCOMPARE(page.blockCount(), blocks);
        QCOMPARE(page.lineList().count(), strokes);
        QCOMPARE(page.backgroundColor(), background);
        // read() is silent even in the rows where the seen flag or the strokes do change, so
        // whoever shows the page has to refresh by other means.
        QCOMPARE(spy.size(), 0);
        QCOMPARE(lines.size(), 0);
    }

    // "id" in the JSON fills the database id, and "index" is ignored, so the page keeps the id it
    // was created with. The "id" of a block is not taken over at all.
    void readIdentifiers()
    {
        Page page;
        const int id = page.id();
        page.read(QJsonDocument::fromJson(R"({"id":"12","index":99,"blocks":[{"type":"text","id":"5"}]})").object());
        QCOMPARE(page.databaseId(), 12);
        QCOMPARE(page.id(), id);
        QCOMPARE(page.blockList().at(0)->databaseId(), -1);
    }

    // Sends a page through JSON text and back. Name and description get lost on the way because
    // toJson() leaves them out, while the database id, answers, strokes and seen flag come back.
    void roundTrip()
    {
        Page page = makePage(3);
        page.setSeen(true);
        page.setName(QStringLiteral("lost"));
        page.setDescription(QStringLiteral("lost too"));
        page.setDatabaseId(21);
        // Borrowed from the page's block list, so it is usable only as long as that block stays
        // there.
        auto* quiz = page.blockList().at(1)->asBlockQuiz();
        quiz->setCheckedValue(0, true);
        page.blockList().at(2)->asBlockInputText()->setText(QStringLiteral("my answer"));

        Page back;
        QVERIFY(back.fromJson(page.toJson(QJsonDocument::Indented)));
        QCOMPARE(back.rowNumber(), page.rowNumber());
        QCOMPARE(back.columnNumber(), 4);
        QCOMPARE(back.backgroundColor(), page.backgroundColor());
        QCOMPARE(back.backgroundImage(), page.backgroundImage());
        QCOMPARE(back.preview(), page.preview());
        QVERIFY(back.lineList() == page.lineList());
        QVERIFY(back.seen());
        QCOMPARE(back.databaseId(), 21);
        QVERIFY(back.name().isEmpty());
        QVERIFY(back.description().isEmpty());
        QCOMPARE(back.blockList().typeList(), page.blockList().typeList());
        QVERIFY(back.blockList().at(1)->asBlockQuiz()->get_checked() == quiz->get_checked());
        QCOMPARE(back.blockList().at(2)->asBlockInputText()->text(), QStringLiteral("my answer"));
        for (int i = 0; i < back.blockCount(); ++i)
            QVERIFY(back.blockList().at(i)->id() != page.blockList().at(i)->id());

        // Reading ignores "index", so the ids must be made equal before the texts can match. The
        // block ids still differ, as checked above, which shows that they are not part of the
        // JSON.
        back.setId(page.id());
        QCOMPARE(back.toJson(QJsonDocument::Compact), page.toJson(QJsonDocument::Compact));
    }

    // Malformed text throws, while well-formed JSON of an unexpected shape is accepted and read as
    // a page without keys.
    void fromJsonErrors()
    {
        Page page = makePage(2);
        // A snapshot to show that a parse failure leaves the page untouched: parsing has to
        // succeed before anything is changed.
        const QByteArray before = page.toJson(QJsonDocument::Compact);
        try {
            page.fromJson(R"({"page": {"rowNumber": )");
            QFAIL("no exception");
        } catch (const tesyra::common::Exception& e) {
            // The message has the form "offset", position, " - ", reason.
            QVERIFY2(e.description().startsWith(QStringLiteral("offset ")), qPrintable(e.description()));
            QVERIFY(e.description().contains(QStringLiteral(" - ")));
        }
        QCOMPARE(page.toJson(QJsonDocument::Compact), before);

        // Without a "page" key this acts like reading an empty object: the blocks go, the strokes
        // and the column count stay.
        QVERIFY(page.fromJson(R"({"other": 1})"));
        QCOMPARE(page.blockCount(), 0);
        QCOMPARE(page.lineList().count(), 2);
        QCOMPARE(page.columnNumber(), 4);
        QVERIFY(page.fromJson("[1, 2]"));
    }

    void blockOperations()
    {
        Page page;
        BlockQuiz quiz = makeQuiz(true, false, false);
        // The page stores a copy that keeps the id of the original, and returns a pointer to that
        // stored copy. Later changes to quiz therefore do not reach the page.
        Block* stored = page.addBlock(&quiz);
        QVERIFY(stored);
        QVERIFY(stored != &quiz);
        QCOMPARE(stored->id(), quiz.id());
        QCOMPARE(stored, page.blockList().at(0));
        QVERIFY(page.existsBlock(quiz.id()));
        QVERIFY(!page.existsBlock(-5));

        // getBlock() makes a new copy that the caller has to delete, hence the scoped pointer. An
        // unknown id gives null.
        QScopedPointer<Block> copy(page.getBlock(quiz.id()));
        QVERIFY(copy);
        QVERIFY(copy.data() != stored);
        QVERIFY(copy->compare(stored));
        QCOMPARE(page.getBlock(-5), nullptr);

        // Null and a plain Block without a concrete kind are both refused, and the count stays at
        // 1.
        QCOMPARE(page.addBlock(nullptr), nullptr);
        Block plain;
        QCOMPARE(page.addBlock(&plain), nullptr);
        QCOMPARE(page.blockCount(), 1);
        QCOMPARE(page.getNewBlock(QStringLiteral("text")), nullptr);

        // A text block cannot overwrite a quiz. The call still returns true, so true means that
        // the id was found, not that the content changed.
        BlockText text;
        text.setId(quiz.id());
        text.setText(QStringLiteral("other kind"));
        QVERIFY(page.updateBlock(quiz.id(), &text));
        QVERIFY(stored->asBlockQuiz());
        QVERIFY(stored->compare(&quiz));

        // With the same kind the content is copied into the existing block, so pointers such as
        // stored remain valid and see the new question.
        BlockQuiz changed(quiz);
        changed.set_question(QStringLiteral("changed"));
        QVERIFY(page.updateBlock(quiz.id(), &changed));
        QCOMPARE(stored->asBlockQuiz()->get_question(), QStringLiteral("changed"));
        QVERIFY(!page.updateBlock(-5, &changed));
        QVERIFY(!page.updateBlock(quiz.id(), nullptr));

        // Removing through the page sends no blockListChanged; the return value tells whether a
        // block with that id was there.
        QSignalSpy spy(&page, &Page::blockListChanged);
        QVERIFY(page.removeBlock(quiz.id()));
        QVERIFY(!page.removeBlock(quiz.id()));
        QCOMPARE(page.blockCount(), 0);
        QCOMPARE(spy.size(), 0);
    }

    void counters()
    {
        Page page;
        const BlockQuiz right = makeQuiz(true, true, false);
        const BlockQuiz wrong = makeQuiz(true, false, false);
        BlockQuiz free = makeQuiz(false, false, false);
        free.set_kind(BlockQuiz::FREE_ANSWER);
        const BlockInputText input = makeInput(QStringLiteral("x"));
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (const Block* block : { static_cast<const Block*>(&right), static_cast<const Block*>(&wrong),
                                    static_cast<const Block*>(&free), static_cast<const Block*>(&input) })
            page.blockList().add(block);
        // The four blocks yield two questions, and one of them counts as answered well.
        QCOMPARE(page.getQuestionCount(), 2);
        QCOMPARE(page.getGoodAnswerCount(), 1);

        // Gives the page a seen flag and a stroke, so the checks below can show that
        // resetAnswers() leaves both alone.
        page.setSeen(true);
        page.lineList().add(makeStroke(1, 2));
        page.resetAnswers();
        QVERIFY(page.seen());
        QCOMPARE(page.lineList().count(), 1);
        QVERIFY(page.blockList().at(0)->asBlockQuiz()->get_checked().isEmpty());
        QVERIFY(page.blockList().at(3)->asBlockInputText()->text().isEmpty());
        // The quiz blocks are still there, yet the count drops from 2 to 0: it depends on the
        // answers given, not on the number of quizzes.
        QCOMPARE(page.getQuestionCount(), 0);
    }

    // mergeAnswers() brings what the user did, that is answers, strokes and seen flag, from a
    // saved page into a fresh one. Blocks are paired by their place in the list, and the layout of
    // the fresh page wins.
    void mergeAnswersByPosition()
    {
        Page fresh = makePage(5);
        Page saved = makePage(5);
        // Background and row count are made different on purpose, so that copying them by mistake
        // would show up below.
        saved.setBackgroundColor(QStringLiteral("black"));
        saved.setRowNumber(9);
        saved.setSeen(true);
        saved.blockList().at(1)->asBlockQuiz()->setCheckedValue(1, true);
        saved.blockList().at(2)->asBlockInputText()->setText(QStringLiteral("typed"));
        saved.lineList().add(makeStroke(9, 4));
        const int id = fresh.id();
        QSignalSpy seen(&fresh, &Page::seenChanged);
        QSignalSpy lines(&fresh, &Page::lineListChanged);

        fresh.mergeAnswers(&saved);
        QCOMPARE(fresh.blockList().at(1)->asBlockQuiz()->get_checked(), (QVector<bool> { false, true, false }));
        QCOMPARE(fresh.blockList().at(2)->asBlockInputText()->text(), QStringLiteral("typed"));
        QVERIFY(fresh.lineList() == saved.lineList());
        QVERIFY(fresh.seen());
        QCOMPARE(fresh.backgroundColor(), QStringLiteral("#ffeedd"));
        // makePage(5) has 2 + 5 % 3 = 4 rows, and the 9 set on the saved page must not replace it.
        QCOMPARE(fresh.rowNumber(), 2 + 5 % 3);
        QCOMPARE(fresh.id(), id);
        // The merge is silent, although both the flag and the strokes have changed.
        QCOMPARE(seen.size(), 0);
        QCOMPARE(lines.size(), 0);

        // Other block counts: strokes and seen flag still come over.
        Page three = makePage(6);
        Page two = makePage(6);
        two.blockList().removeAt(0);
        three.blockList().at(2)->asBlockInputText()->setText(QStringLiteral("kept"));
        three.lineList().clear();
        three.setSeen(true);
        // The target has two blocks against three in the source, so no answers are taken over.
        // With its first block gone, the text input has moved from index 2 to index 1, where it
        // must still be empty.
        Page target = makePage(6);
        target.blockList().removeAt(0);
        target.mergeAnswers(&three);
        QVERIFY(target.blockList().at(1)->asBlockInputText()->text().isEmpty());
        QCOMPARE(target.lineList().count(), 0);
        QVERIFY(target.seen());
        // A null source is ignored and leaves the target as it is.
        target.mergeAnswers(nullptr);
        QVERIFY(target.seen());
    }

    // setLineList() compares first and notifies only on a real change, while updateLineList()
    // replaces the strokes without any signal.
    void strokes()
    {
        Page page = makePage(1);
        QSignalSpy spy(&page, &Page::lineListChanged);
        const LineList same(page.lineList());
        page.setLineList(same);
        QCOMPARE(spy.size(), 0);

        LineList other;
        other.add(makeStroke(40, 6));
        page.updateLineList(&other);
        QCOMPARE(spy.size(), 0);
        QVERIFY(page.lineList() == other);
        // The strokes are copied, not moved, so the source list keeps its own.
        QCOMPARE(other.count(), 1);
        page.updateLineList(nullptr);
        QCOMPARE(page.lineList().count(), 1);

        // The page now holds the single stroke from other, so going back to the first two is a
        // change and signals once.
        page.setLineList(same);
        QCOMPARE(spy.size(), 1);

        // getLineList() returns a parentless copy that the caller owns. Clearing it does not touch
        // the two strokes of the page.
        QScopedPointer<LineList> copy(page.getLineList());
        QVERIFY(*copy == page.lineList());
        QCOMPARE(copy->parent(), nullptr);
        copy->clear();
        QCOMPARE(page.lineList().count(), 2);
    }

    void copyAndAssign()
    {
        Page source = makePage(8);
        source.setName(QStringLiteral("name"));
        source.setDateTime(QDateTime(QDate(2020, 4, 2), QTime(14, 1), Qt::UTC));
        source.setSeen(true);
        source.setDatabaseId(3);

        const Page copy(source);
        QVERIFY(copy == source);
        QCOMPARE(copy.parent(), nullptr);
        // The copy is deep: equal content, but separate block objects.
        QVERIFY(copy.blockList().at(0) != source.blockList().at(0));

        Page target;
        QSignalSpy name(&target, &Page::nameChanged);
        QSignalSpy blocks(&target, &Page::blockListChanged);
        QSignalSpy color(&target, &Page::backgroundColorChanged);
        QSignalSpy lines(&target, &Page::lineListChanged);
        QSignalSpy seen(&target, &Page::seenChanged);
        QSignalSpy id(&target, &Page::idChanged);
        // merge() takes over everything, ids included, so the pages compare equal. Only colour,
        // strokes, seen flag and id notify; the name and the blocks change silently.
        target.merge(&source);
        QVERIFY(target == source);
        QCOMPARE(name.size(), 0);
        QCOMPARE(blocks.size(), 0);
        QCOMPARE(color.size(), 1);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(id.size(), 1);
        // Assigning equal content changes nothing, so the colour signal stays at one.
        target = source;
        QCOMPARE(color.size(), 1);

        QScopedPointer<Page> clone(source.clone());
        QVERIFY(*clone == source);
        QCOMPARE(clone->parent(), nullptr);

        // One change per entry, each of which must break equality, down to the margin of a block
        // and an extra point in a stroke. A field added to the comparison needs an entry here.
        const QList<std::function<void(Page&)>> changes {
            [](Page& p) { p.setName("x"); },
            [](Page& p) { p.setDescription("x"); },
            [](Page& p) { p.setDateTime(QDateTime::currentDateTimeUtc()); },
            [](Page& p) { p.blockList().removeAt(0); },
            [](Page& p) { p.blockList().at(0)->setMarginTop(3); },
            [](Page& p) { p.setBackgroundColor("x"); },
            [](Page& p) { p.setBackgroundImage("x"); },
            [](Page& p) { p.setRowNumber(10); },
            [](Page& p) { p.setColumnNumber(10); },
            [](Page& p) { p.setPreview("x"); },
            [](Page& p) { p.lineList().at(0).addPoint(1, 1); },
            [](Page& p) { p.setSeen(false); },
            [](Page& p) { p.setId(p.id() + 1); },
            [](Page& p) { p.setDatabaseId(99); },
        };
        for (int i = 0; i < changes.size(); ++i) {
            // A new copy for each entry keeps the changes from adding up; on failure the printed
            // number is the index of the entry that went unnoticed.
            Page other(source);
            changes.at(i)(other);
            QVERIFY2(other != source, qPrintable(QString::number(i)));
        }
    }

    void listLookups()
    {
        PageList list;
        Page a(QStringLiteral("a"), QString(), nullptr);
        Page b(QStringLiteral("b"), QString(), nullptr);
        // Copying a page copies its id, so a and twin share one id in the list.
        Page twin(a);
        twin.setName(QStringLiteral("twin"));
        QCOMPARE(list.add(a), a.id());
        list.add(b);
        list.add(twin);
        QCOMPARE(list.nameList(), QStringList({ "a", "b", "twin" }));
        QVERIFY(list.exists(a.id()));
        QCOMPARE(list.get(a.id()).name(), QStringLiteral("a"));

        Page replacement(QStringLiteral("r"), QString(), nullptr);
        // update() changes the first page with that id and puts in the whole replacement, its id
        // included. From here on only twin still carries the id of a.
        QVERIFY(list.update(a.id(), replacement));
        QCOMPARE(list.nameList(), QStringList({ "r", "b", "twin" }));
        QCOMPARE(list.at(0).id(), replacement.id());
        QVERIFY(!list.update(-7, replacement));

        QVERIFY(list.move(b.id(), 0));
        QCOMPARE(list.nameList(), QStringList({ "b", "r", "twin" }));
        // The order is b, r, twin at this point. The id of a now belongs to twin alone, so twin is
        // the one removed.
        QVERIFY(list.remove(a.id()));
        QCOMPARE(list.nameList(), QStringList({ "b", "r" }));
        QVERIFY(!list.remove(-7));
        QVERIFY(!list.move(-7, 0));
        // get() throws for an unknown id, in the const form too, where the other lookups simply
        // return false.
        QVERIFY_EXCEPTION_THROWN(list.get(-7), tesyra::common::Exception);
        const PageList& constList = list;
        QVERIFY_EXCEPTION_THROWN(constList.get(-7), tesyra::common::Exception);

        PageList empty;
        QVERIFY(!empty.update(a.id(), a));
        QVERIFY(!empty.move(a.id(), 0));
    }

    // With a duplicated id remove() takes the later page, while update() in the test above took
    // the earlier one.
    void listDuplicatesRemoveTheLater()
    {
        PageList list;
        Page a(QStringLiteral("first"), QString(), nullptr);
        Page twin(a);
        twin.setName(QStringLiteral("second"));
        list.add(a);
        list.add(twin);
        QVERIFY(list.remove(a.id()));
        QCOMPARE(list.nameList(), QStringList({ "first" }));
    }

    // Each row starts from a, b, c. An insert may use 0 to 3, since 3 appends; a move or removal
    // needs an existing place, 0 to 2.
    void listPositions_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("insert first") << "insert" << 0 << true << QStringList { "n", "a", "b", "c" };
        QTest::newRow("insert at the end") << "insert" << 3 << true << QStringList { "a", "b", "c", "n" };
        QTest::newRow("insert past the end") << "insert" << 4 << false << QStringList { "a", "b", "c" };
        QTest::newRow("insert before the start") << "insert" << -1 << false << QStringList { "a", "b", "c" };
        // The index is the final place of the moved page: a at 2 gives b, c, a.
        QTest::newRow("move to the end") << "move" << 2 << true << QStringList { "b", "c", "a" };
        QTest::newRow("move in place") << "move" << 0 << true << QStringList { "a", "b", "c" };
        QTest::newRow("move past the end") << "move" << 3 << false << QStringList { "a", "b", "c" };
        QTest::newRow("move before the start") << "move" << -1 << false << QStringList { "a", "b", "c" };
        QTest::newRow("removeAt last") << "removeAt" << 2 << true << QStringList { "a", "b" };
        QTest::newRow("removeAt size") << "removeAt" << 3 << false << QStringList { "a", "b", "c" };
        QTest::newRow("removeAt -1") << "removeAt" << -1 << false << QStringList { "a", "b", "c" };
    }

    void listPositions()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(bool, accepted);
        QFETCH(QStringList, names);
        PageList list;
        for (const char* name : { "a", "b", "c" })
            list.add(Page(QString::fromLatin1(name), QString(), nullptr));
        const int firstId = list.at(0).id();
        // A refused insert or move logs a warning containing "outside". It has to be announced
        // before the call, and the test fails if it does not come. A refused removeAt() is not
        // expected to log.
        if (!accepted && operation != QLatin1String("removeAt"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside"));
        if (operation == QLatin1String("insert")) {
            const Page page(QStringLiteral("n"), QString(), nullptr);
            // insert() returns the id of the page, or -1 when the position is refused.
            QCOMPARE(list.insert(index, page), accepted ? page.id() : -1);
        } else if (operation == QLatin1String("move")) {
            QCOMPARE(list.move(firstId, index), accepted);
        } else {
            QCOMPARE(list.removeAt(index), accepted);
        }
        QCOMPARE(list.nameList(), names);
    }

    void updateIdRenumbers()
    {
        PageList list;
        for (int id : { 12, 4, 9 }) {
            Page page;
            page.setId(id);
            list.add(page);
        }
        // The spies watch the pages stored in the list, not the local ones that were copied in.
        QSignalSpy first(&list.at(0), &Page::idChanged);
        QSignalSpy second(&list.at(1), &Page::idChanged);
        QSignalSpy third(&list.at(2), &Page::idChanged);
        // Ids 12, 4 and 9 become 0, 1 and 2 by position, without reordering, and each page signals
        // once.
        list.updateId();
        QCOMPARE(list.at(0).id(), 0);
        QCOMPARE(list.at(1).id(), 1);
        QCOMPARE(list.at(2).id(), 2);
        QCOMPARE(first.size() + second.size() + third.size(), 3);
    }

    void listDocuments()
    {
        PageList list;
        list.add(makePage(1));
        list.add(makePage(2));
        QCOMPARE(list.toJson(QJsonDocument::Compact).left(10), QByteArray(R"({"pages":[)"));

        PageList back;
        QVERIFY(back.fromJson(list.toJson(QJsonDocument::Indented)));
        QCOMPARE(back.size(), 2);
        // Page ids are not read back from JSON, so both lists are renumbered before their texts
        // are compared.
        back.updateId();
        list.updateId();
        QCOMPARE(back.toJson(QJsonDocument::Compact), list.toJson(QJsonDocument::Compact));

        // A missing "pages" key keeps the current pages and still counts as success.
        QVERIFY(back.fromJson("{}"));
        QCOMPARE(back.size(), 2);
        // Unlike Page, the list reports malformed text by returning false, and keeps its two
        // pages.
        QVERIFY(!back.fromJson(R"({"pages": [)"));
        QCOMPARE(back.size(), 2);
        // A "pages" value that is not an array reads as an empty one, so the list is emptied and
        // the call succeeds.
        QVERIFY(back.fromJson(R"({"pages": 5})"));
        QCOMPARE(back.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
