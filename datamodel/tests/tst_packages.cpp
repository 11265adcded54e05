/*
 * Checks the data model's Package and PackageList: how a course is written to JSON, read back,
 * limited in size, merged, swapped and edited through its pages, blocks, definitions and
 * resources. Tests start from makeCourse() or an empty Package, often let answer() play the kid's
 * part, then compare document texts, counters, signal counts or objects. Comparing the text before
 * and after a call is the usual way to show that a refused or empty operation changed nothing.
 * Packages are built inside the tests, so the state that outlives a test is the QSettings store,
 * which the limit tests empty before they use it.
 */
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/packagelist.h"
#include "helper_package.h"

using namespace tesyra::datamodel;
using namespace packagetest;

namespace {

// A course of three pages with a glossary, as read from an archive.
Package makeCourse()
{
    // The second argument is the QObject parent. With none, the package belongs to the scope that
    // holds it.
    Package package(QStringLiteral("volcanoes"), nullptr);
    package.setDirectory(QStringLiteral("/tmp/tesyra/volcanoes"));
    package.setDatabaseId(77);
    // Pages are built from their index, so page i has the same content on each call. The exact
    // text comparisons below rest on that.
    for (int i = 0; i < 3; ++i)
        package.pageList().add(makePage(i));
    package.pageList().updateId();
    // One definition has an image and the other has none, so both forms pass through writing,
    // reading and lookup.
    Definition lava(QStringLiteral("Lava"), QStringLiteral("Molten rock"), nullptr);
    lava.setImage(QStringLiteral("definitions/lava.png"));
    package.definitionList().append(lava);
    package.definitionList().append(Definition(QStringLiteral("Ash"), QStringLiteral("Grey dust"), nullptr));
    // Returning by value works because Package defines its own copying; a plain QObject cannot be
    // copied.
    return package;
}

// What a kid did on the course: ticks, typed text, strokes and seen flags.
void answer(Package& package)
{
    // These are references into the stored pages, so the ticks and strokes land in the caller's
    // package and not in a copy.
    Page& first = package.pageList().at(0);
    // Ticks 0 and 1 together make a right answer, as counters() shows on page 2. Page 1 gets tick
    // 2 instead, and the tests then count one good answer out of three questions.
    first.blockList().at(1)->asBlockQuiz()->setCheckedValue(0, true);
    first.blockList().at(1)->asBlockQuiz()->setCheckedValue(1, true);
    // The quotes need escaping in JSON and the accented letter takes two bytes in UTF-8, so the
    // text exercises both when it is written and read.
    first.blockList().at(2)->asBlockInputText()->setText(QStringLiteral("Etna \"big\" é"));
    // The added stroke brings page 0 to three, the number that the merge and reset tests look for.
    first.lineList().add(makeStroke(50, 20));
    first.setSeen(true);
    Page& second = package.pageList().at(1);
    second.blockList().at(1)->asBlockQuiz()->setCheckedValue(2, true);
    // Leaves page 1 without strokes, so an empty stroke list is also part of the kid's work. Page
    // 2 stays untouched and unseen, which is why the seen count is 2 of 3.
    second.lineList().clear();
    second.setSeen(true);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() first. A slot
// whose name ends in _data fills the table for the slot of the same name, which then runs once for
// each row. A failed QCOMPARE or QVERIFY returns from the slot at once, so the lines after it are
// skipped.
class TestPackages : public QObject
{
    Q_OBJECT
private slots:
    // Gives QSettings a store of its own for these tests. The limit tests call clear() on the
    // default store, which would otherwise be that of whatever organization and application names
    // were set.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("packages"));
    }

    void newPackageDocument()
    {
        Package package;
        // The "id" in the document is the database id, written as a string and -1 for a package
        // not yet stored. It is not the run-time id(), which the document leaves out.
        QCOMPARE(package.toJson(QJsonDocument::Compact),
                 QByteArray(R"({"definitions":[],"directory":"","height":720,"id":"-1","name":"","pages":[],)"
                            R"("width":1280})"));
        Package other;
        // Run-time ids come from a running count. Nothing may build another Package between these
        // two, or the difference would be more than 1.
        QCOMPARE(other.id(), package.id() + 1);
        QCOMPARE(package.pageCount(), 0);
    }

    // The document text is Qt's text of write(), byte for byte, in both
    // formats, whatever the strokes hold.
    void writtenAsQtWritesIt_data()
    {
        // The format travels as an int and is cast back to the Qt enum in the test, so the enum
        // needs no metatype declaration here.
        QTest::addColumn<int>("format");
        QTest::addColumn<Package>("package");
        const QList<int> formats { QJsonDocument::Indented, QJsonDocument::Compact };
        for (int format : formats) {
            const char* name = format == QJsonDocument::Indented ? "indented" : "compact";
            QTest::newRow(qPrintable(QStringLiteral("new package, %1").arg(name))) << format << Package();
            QTest::newRow(qPrintable(QStringLiteral("course, %1").arg(name))) << format << makeCourse();
            // Built afresh for each format and answered before it goes into the row, since the row
            // keeps the value streamed into it.
            Package answered = makeCourse();
            answer(answered);
            QTest::newRow(qPrintable(QStringLiteral("answered course, %1").arg(name))) << format << answered;

            Package odd(QStringLiteral("odd strokes"), nullptr);
            Page page = makePage(1);
            page.lineList().clear();
            // An empty stroke comes first and another last, with a filled one between them. Points
            // that are placed at the wrong stroke, or a missed comma at either end, would show in
            // the comparison.
            page.lineList().add(Line());
            Line extremes = makeStroke(2, 1);
            // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an
            // int, so negating that literal would not give an int constant. These two points put
            // both extremes in both coordinates.
            extremes.addPoint(2147483647, -2147483647 - 1);
            extremes.addPoint(-2147483647 - 1, 2147483647);
            // The -0 is an int and equals 0, so no minus sign may appear in the text.
            extremes.addPoint(0, -0);
            // Nine and ten digits, with and without a sign: the place where a number's text grows
            // by one character.
            extremes.addPoint(-999999999, 1000000000);
            page.lineList().add(extremes);
            page.lineList().add(Line());
            odd.pageList().add(page);
            // A page as its default constructor leaves it, set between two filled ones.
            odd.pageList().add(Page());
            Page texts = makePage(3);
            // The key's own text inside texts, quotes and all.
            texts.blockList().at(0)->asBlockText()->setText(
                QStringLiteral("\"points\": [\n    ], \"points\":[] \\\"points\\\": [ \u00e9\U0001F30B"));
            // The key's text also stands in an image name, and below in a definition's name,
            // description and image. Strings outside the blocks must therefore not be taken for a
            // stroke's points either.
            texts.setBackgroundImage(QStringLiteral("\"points\": ["));
            odd.pageList().add(texts);
            odd.setDefinition(QStringLiteral("points"), QStringLiteral("\"points\": [\n]"), QStringLiteral("]"));
            QTest::newRow(qPrintable(QStringLiteral("odd strokes and texts, %1").arg(name))) << format << odd;
        }
    }

    void writtenAsQtWritesIt()
    {
        QFETCH(int, format);
        QFETCH(Package, package);
        const auto jsonFormat = static_cast<QJsonDocument::JsonFormat>(format);
        // The package's own text is checked against Qt's text of the same write() result. A new
        // field has to appear the same in both, whatever way toJson() takes to put the points in.
        const QByteArray text = package.toJson(jsonFormat);
        QCOMPARE(text, QJsonDocument(package.write()).toJson(jsonFormat));
        // And so for a package read from it, whose points come from the text.
        Package back;
        QVERIFY(back.fromJson(text));
        // Compared with its own write() and not with the first text, so this checks the writer
        // again on content that came through the reader.
        QCOMPARE(back.toJson(jsonFormat), QJsonDocument(back.write()).toJson(jsonFormat));
    }

    // A course written before the points were put straight into the text.
    void writtenAsBefore()
    {
        // The fixture holds the exact bytes of this answered course. A change in makeCourse(),
        // answer() or the page helper changes the expected text, and the fixture has to follow.
        Package package = makeCourse();
        answer(package);
        // The variable must name the source folder. When it is unset the path begins at the root
        // of the file system, and the test stops at the open() below.
        QFile fixture(qEnvironmentVariable("TESYRA_SOURCE_DIR")
                      + QStringLiteral("/datamodel/tests/data/package/answered-course.json"));
        // Opened without QIODevice::Text, so line endings are compared as they stand in the file.
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QCOMPARE(package.toJson(QJsonDocument::Indented), fixture.readAll());
    }

    void readSizes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // A width of 1200 and a height of 800 are each replaced on their own: 1200 x 768 becomes
        // 1280 x 768, and 1024 x 800 becomes 1024 x 720. The match is exact, so 1201 x 801 stays.
        QTest::newRow("old size") << QByteArray(R"({"width":1200,"height":800})") << 1280 << 720;
        QTest::newRow("old width only") << QByteArray(R"({"width":1200,"height":768})") << 1280 << 768;
        QTest::newRow("old height only") << QByteArray(R"({"width":1024,"height":800})") << 1024 << 720;
        QTest::newRow("close to old") << QByteArray(R"({"width":1201,"height":801})") << 1201 << 801;
        // The expected 640 x 480 is what readSizes() sets before reading. It differs from the
        // default, so keeping the old size can be told from falling back to 1280 x 720.
        QTest::newRow("absent keeps") << QByteArray(R"({"name":"x"})") << 640 << 480;
        // Outside 1 to 10000 the size falls back to 1280 x 720.
        QTest::newRow("text reads the default") << QByteArray(R"({"width":"1280","height":null})") << 1280 << 720;
        QTest::newRow("zero and negative") << QByteArray(R"({"width":0,"height":-5})") << 1280 << 720;
        // 10001 is the first height past the upper bound. The next row takes both bounds
        // themselves, 10000 and 1, and they are kept.
        QTest::newRow("huge") << QByteArray(R"({"width":2147483647,"height":10001})") << 1280 << 720;
        QTest::newRow("largest sane") << QByteArray(R"({"width":10000,"height":1})") << 10000 << 1;
    }

    void readSizes()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, width);
        QFETCH(int, height);
        Package package;
        package.setWidth(640);
        package.setHeight(480);
        // Attached after the two setters, so it counts signals from fromJson() alone. Reading
        // changes the width in several rows and must stay silent.
        QSignalSpy spy(&package, &Package::widthChanged);
        QVERIFY(package.fromJson(json));
        QCOMPARE(package.width(), width);
        QCOMPARE(package.height(), height);
        QCOMPARE(spy.size(), 0);
    }

    // Documents beyond the limits are refused whole; the package stays.
    void limits_data()
    {
        // The columns are the setting to store, its value, the document to refuse and the exact
        // reason expected.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("pages") << Package::cst_setting_max_pages << 2 << QByteArray(R"({"pages":[{},{},{}]})")
                               << "3 pages, more than 2";
        // Page and stroke numbers in the reasons count from 0. Here the page with two blocks is
        // the second one, so it is called page 1.
        QTest::newRow("blocks") << Package::cst_setting_max_blocks << 1
                                << QByteArray(R"({"pages":[{},{"blocks":[{"type":"text"},{}]}]})")
                                << "page 1 holds 2 blocks, more than 1";
        QTest::newRow("strokes") << Package::cst_setting_max_strokes << 1
                                 << QByteArray(R"({"pages":[{"lines":{"array":[{},{}]}}]})")
                                 << "page 0 holds 2 strokes, more than 1";
        // The limit holds for a single stroke, not for the page's total. Stroke 0 with one point
        // passes, and stroke 1 is named because its three points exceed 2.
        QTest::newRow("points") << Package::cst_setting_max_points << 2
                                << QByteArray(R"({"pages":[{"lines":{"array":[{"points":["1;1"]},)"
                                              R"({"points":["1;1","2;2","3;3"]}]}}]})")
                                << "stroke 1 of page 0 holds 3 points, more than 2";
        // A million empty pages in 3 MB: refused by the default limit.
        QByteArray million = "{\"pages\":[{}";
        // Starts at 1 because the opening text already holds the first page; 999999 more make the
        // million.
        for (int i = 1; i < 1000000; ++i)
            million += ",{}";
        million += "]}";
        // An empty setting name tells limits() to store nothing, so the 0 is not used and the
        // default of 1000 pages applies.
        QTest::newRow("a million pages") << QString() << 0 << million << "1000000 pages, more than 1000";
    }

    void limits()
    {
        QFETCH(QString, setting);
        QFETCH(int, value);
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        // Package reads its limits through QSettings as well. Objects for the same store within
        // one process share their values, so what is set here counts at once without a sync().
        QSettings settings;
        settings.clear();
        if (!setting.isEmpty())
            settings.setValue(setting, value);
        // With the page limit at 2 this course still has its three pages: the limit bears on
        // documents being read, not on pages added in memory.
        Package package = makeCourse();
        const QByteArray before = document(package);
        QString reason;
        QVERIFY(!package.fromJson(json, &reason));
        // Emptied before the next comparisons, because a failing one returns at once and would
        // leave a small limit behind for the tests that follow.
        settings.clear();
        QCOMPARE(reason, error);
        QCOMPARE(document(package), before);
    }

    void limitsFromSettings()
    {
        QSettings settings;
        settings.clear();
        // With an empty store the built-in defaults come back.
        const Package::Limits defaults = Package::limitsFromSettings();
        QCOMPARE(defaults.maxPages, 1000);
        QCOMPARE(defaults.maxBlocks, 500);
        QCOMPARE(defaults.maxStrokes, 5000);
        QCOMPARE(defaults.maxPoints, 100000);
        settings.setValue(Package::cst_setting_max_pages, 5);
        // A negative value is not taken as a limit; the default of 100000 points is used in its
        // place. The 5 above is accepted, and both show that the settings are read again on each
        // call.
        settings.setValue(Package::cst_setting_max_points, -1);
        QCOMPARE(Package::limitsFromSettings().maxPages, 5);
        QCOMPARE(Package::limitsFromSettings().maxPoints, 100000);
        settings.clear();
    }

    void readKeepsWhatIsAbsent()
    {
        Package package = makeCourse();
        package.resourcesList() << QStringLiteral("res_1.bin");
        const QByteArray before = document(package);
        // Absent keys leave their fields alone. A document whose root is an array is accepted in
        // the same way: it parses, holds no known key and changes nothing. Only text that fails to
        // parse returns false.
        QVERIFY(package.fromJson("{}"));
        QVERIFY(package.fromJson("[1]"));
        QCOMPARE(document(package), before);
        QVERIFY(!package.fromJson(R"({"pages": [ )"));
        QVERIFY(!package.fromJson("not json"));
        QCOMPARE(document(package), before);

        // Resources are not part of the document: the key is ignored on reading and left out on
        // writing. A name of the wrong type is present all the same, so it reads as empty and does
        // not keep the old one.
        QVERIFY(package.fromJson(R"({"resources":["x","y"],"name":5})"));
        QCOMPARE(package.resourcesList(), QStringList { "res_1.bin" });
        QVERIFY(package.name().isEmpty());
        QCOMPARE(package.pageCount(), 3);
        QVERIFY(!package.toJson(QJsonDocument::Compact).contains("resources"));
        QVERIFY(!package.toJson(QJsonDocument::Compact).contains("res_1.bin"));

        // A present key replaces the list even when it is empty or, as for the definitions here,
        // of the wrong type. Compare this with "{}", which keeps both lists.
        QVERIFY(package.fromJson(R"({"pages":[],"definitions":{}})"));
        QCOMPARE(package.pageCount(), 0);
        QCOMPARE(package.definitionList().size(), 0);
    }

    void documentRoundTripIsExact()
    {
        Package package = makeCourse();
        answer(package);
        const QByteArray bytes = document(package);

        Package back;
        // Read from the indented form and compared below through document(), so the layout of the
        // text must not affect what is read.
        QVERIFY(back.fromJson(package.toJson(QJsonDocument::Indented)));
        QCOMPARE(back.databaseId(), 77);
        QCOMPARE(back.name(), QStringLiteral("volcanoes"));
        QCOMPARE(back.directory(), QStringLiteral("/tmp/tesyra/volcanoes"));
        QVERIFY(back.definitionList() == package.definitionList());
        // These counters are worked out from the pages that were read, so they show that ticks and
        // seen flags came through, not just the texts.
        QCOMPARE(back.getSeenPage(), 2);
        QCOMPARE(back.getQuestionCount(), package.getQuestionCount());
        QCOMPARE(back.getGoodAnswerCount(), 1);
        QCOMPARE(document(back), bytes);

        // Read again: the same document, and equal to the first read once
        // the block ids (never stored) are aligned.
        Package again;
        QVERIFY(again.fromJson(bytes));
        QCOMPARE(document(again), bytes);
        // Both packages come from the same document, so page and block counts agree and the
        // indexes fit both.
        for (int p = 0; p < again.pageCount(); ++p) {
            BlockList& blocks = again.pageList().at(p).blockList();
            for (int b = 0; b < blocks.size(); ++b)
                blocks.at(b)->setId(back.pageList().at(p).blockList().at(b)->id());
        }
        // The package's run-time id also takes part in the comparison, and each package that is
        // built gets a new one.
        again.setId(back.id());
        QVERIFY(again == back);
    }

    void mergeAnswersRestoresTheKidsWork()
    {
        // Stands for the session that produced the result file: the same course, answered and
        // written out.
        Package saved = makeCourse();
        answer(saved);
        const QByteArray result = document(saved);

        // The learner reads the course and the kid's result file, then merges.
        Package course = makeCourse();
        Package fresh;
        QVERIFY(fresh.fromJson(course.toJson(QJsonDocument::Compact)));
        fresh.pageList().updateId();
        Package earlier;
        QVERIFY(earlier.fromJson(result));
        earlier.pageList().updateId();
        QSignalSpy pages(&fresh, &Package::pageListChanged);
        fresh.mergeAnswers(&earlier);
        // Merging works on the pages in place and does not announce a new page list. A view that
        // needs to know must be told by the caller.
        QCOMPARE(pages.size(), 0);
        // The whole document must match, not just the answers. This holds because both sides start
        // from the same makeCourse() content.
        QCOMPARE(document(fresh), result);
        QCOMPARE(fresh.getSeenPage(), 2);
        QCOMPARE(fresh.getQuestionCount(), 3);
        QCOMPARE(fresh.getGoodAnswerCount(), 1);
        // Strokes are replaced, not appended. The fresh page already had two of its own, so adding
        // the saved three would give 5.
        QCOMPARE(fresh.pageList().at(0).lineList().count(), 3);

        // Merging the same answers again changes nothing.
        fresh.mergeAnswers(&earlier);
        QCOMPARE(document(fresh), result);
    }

    void mergeAnswersNeedsTheSamePageCount()
    {
        Package saved = makeCourse();
        answer(saved);
        // Takes away the unanswered page, so both answered ones are still there. Merging just the
        // pages that exist on both sides would change the document, and the test would see it.
        saved.removePageAt(2);
        Package fresh = makeCourse();
        const QByteArray before = document(fresh);
        fresh.mergeAnswers(&saved);
        // A null package is ignored.
        fresh.mergeAnswers(nullptr);
        QCOMPARE(document(fresh), before);
    }

    void resetAnswersClearsTicksAndTexts()
    {
        Package package = makeCourse();
        answer(package);
        package.resetAnswers();
        // Ticks and typed text go, while the seen flags and the strokes remain as answer() left
        // them.
        QCOMPARE(package.getQuestionCount(), 0);
        QCOMPARE(package.getSeenPage(), 2);
        QVERIFY(package.pageList().at(0).blockList().at(2)->asBlockInputText()->text().isEmpty());
        QCOMPARE(package.pageList().at(0).lineList().count(), 3);
    }

    void counters()
    {
        Package package = makeCourse();
        // Every page holds one unticked quiz: a question only once ticked.
        QCOMPARE(package.getQuestionCount(), 3);
        QCOMPARE(package.getGoodAnswerCount(), 0);
        QCOMPARE(package.getSeenPage(), 0);
        package.pageList().at(2).blockList().at(1)->asBlockQuiz()->setCheckedValue(0, true);
        package.pageList().at(2).blockList().at(1)->asBlockQuiz()->setCheckedValue(1, true);
        package.pageList().at(2).setSeen(true);
        // Two ticks in one quiz make one good answer, since the count goes by quiz and not by
        // tick.
        QCOMPARE(package.getGoodAnswerCount(), 1);
        QCOMPARE(package.getSeenPage(), 1);
    }

    void copyCompareAndClean()
    {
        Package package = makeCourse();
        package.resourcesList() << QStringLiteral("r1");
        // A copy takes the run-time id, the database id and the resources along, which equality
        // asks for, but not the parent.
        const Package copy(package);
        QVERIFY(copy == package);
        QCOMPARE(copy.parent(), nullptr);
        // The clone is a new object that the caller owns, hence the scoped pointer.
        QScopedPointer<Package> clone(package.clone());
        QVERIFY(clone->compare(&package));
        QVERIFY(!clone->compare(nullptr));

        Package target;
        QSignalSpy name(&target, &Package::nameChanged);
        QSignalSpy id(&target, &Package::idChanged);
        // Merging takes over the whole content including the id. It reports the id with one
        // idChanged, while the name changes without a signal.
        target.merge(&package);
        QVERIFY(target == package);
        QCOMPARE(name.size(), 0);
        QCOMPARE(id.size(), 1);
        target.merge(nullptr);
        QVERIFY(target == package);

        // Each entry changes one field. A field added to Package needs an entry here, or leaving
        // it out of the comparison would go unnoticed.
        const QList<std::function<void(Package&)>> changes {
            [](Package& p) { p.setName("x"); },
            [](Package& p) { p.setDirectory("x"); },
            [](Package& p) { p.setWidth(1); },
            [](Package& p) { p.setHeight(1); },
            [](Package& p) { p.pageList().at(1).setSeen(true); },
            [](Package& p) { p.addResource("x"); },
            [](Package& p) { p.definitionList().at(0).setImage("x"); },
            [](Package& p) { p.setDatabaseId(1); },
            [](Package& p) { p.setId(p.id() + 1); },
        };
        for (int i = 0; i < changes.size(); ++i) {
            // A new copy for each change, so a difference cannot come from an earlier one. The
            // page entry also shows that copies have their own pages: with shared pages both sides
            // would change and still be equal.
            Package other(package);
            changes.at(i)(other);
            // The index in the message tells which entry of the list failed.
            QVERIFY2(other != package, qPrintable(QString::number(i)));
        }

        const int before = package.id();
        package.clean();
        // A cleaned package gets a new identity, so its old id no longer finds it, and the
        // database id returns to the -1 of a package not yet stored.
        QVERIFY(package.id() != before);
        QCOMPARE(package.databaseId(), -1);
        QCOMPARE(package.pageCount(), 0);
        QVERIFY(package.resourcesList().isEmpty());
        QCOMPARE(package.definitionList().size(), 0);
        QCOMPARE(package.width(), 1280);
        QCOMPARE(package.height(), 720);
        QVERIFY(package.name().isEmpty() && package.directory().isEmpty());
    }

    // A swap hands the whole content over both ways without copying: the
    // pages stay where they were in memory, now in the other package.
    void swapExchangesTheContent()
    {
        Package course = makeCourse();
        course.setWidth(800);
        course.resourcesList() << QStringLiteral("r1");
        answer(course);
        // Copies keep the ids as well, so the comparisons after the swap show that the ids moved
        // with the content.
        const Package courseCopy(course);
        Package other(QStringLiteral("other"), nullptr);
        other.pageList().add(makePage(9));
        other.setDatabaseId(5);
        const Package otherCopy(other);
        // Addresses taken before the swap. Equal content could also come from copying, and the
        // pointers tell the two apart.
        const Page* firstPage = &course.pageList().at(0);
        const Block* firstBlock = course.pageList().at(0).blockList().at(0);

        QSignalSpy name(&course, &Package::nameChanged);
        QSignalSpy pages(&course, &Package::pageListChanged);
        course.swap(other);
        QVERIFY(other == courseCopy);
        QVERIFY(course == otherCopy);
        QCOMPARE(&other.pageList().at(0), firstPage);
        QCOMPARE(other.pageList().at(0).blockList().at(0), firstBlock);
        QCOMPARE(name.size(), 0);
        QCOMPARE(pages.size(), 0);

        // Swapping a package with itself must leave it as it is.
        course.swap(course);
        QVERIFY(course == otherCopy);
        course.swap(other);
        QVERIFY(course == courseCopy);
        QVERIFY(other == otherCopy);
    }

    void setters()
    {
        Package package;
        QSignalSpy name(&package, &Package::nameChanged);
        QSignalSpy pages(&package, &Package::pageListChanged);
        QSignalSpy resources(&package, &Package::resourcesListChanged);
        QSignalSpy definitions(&package, &Package::definitionListChanged);
        package.setName(QStringLiteral("a"));
        package.setName(QStringLiteral("a"));
        // Setting an equal value again is silent: two calls, one signal. The list setters below
        // follow the same rule.
        QCOMPARE(name.size(), 1);
        const Package course = makeCourse();
        package.setPageList(course.pageList());
        package.setPageList(course.pageList());
        QCOMPARE(pages.size(), 1);
        // The signal carries the new list itself, here with the course's three pages.
        QCOMPARE(pages.at(0).at(0).value<PageList>().size(), 3);
        package.setResourcesList({ "x" });
        package.setResourcesList({ "x" });
        QCOMPARE(resources.size(), 1);
        package.setDefinitionList(course.definitionList());
        package.setDefinitionList(course.definitionList());
        QCOMPARE(definitions.size(), 1);
        package.addResource(QStringLiteral("y"));
        // Still 1: addResource() changes the list without a signal, unlike setResourcesList().
        QCOMPARE(resources.size(), 1);
    }

    void pageOperations()
    {
        Package package = makeCourse();
        // Ids are kept by value because positions shift with the inserts and moves below.
        const int id0 = package.pageList().at(0).id();
        const int id1 = package.pageList().at(1).id();

        // Makes a page with a preview name under the package's directory but does not add it, so
        // the count stays at 3 and the caller owns the page.
        QScopedPointer<Page> fresh(package.getNewPage());
        QCOMPARE(fresh->parent(), nullptr);
        QVERIFY(fresh->preview().startsWith(QStringLiteral("/tmp/tesyra/volcanoes/preview/preview_")));
        QCOMPARE(package.pageCount(), 3);

        // The returned page is a separate copy of the stored one, owned by the caller. Changing
        // it, as with setSeen() below, does not reach the package.
        QScopedPointer<Page> added(package.addPage(fresh.data()));
        QCOMPARE(package.pageCount(), 4);
        QVERIFY(added && added.data() != &package.pageList().at(3));
        QVERIFY(*added == package.pageList().at(3));
        added->setSeen(true);
        QVERIFY(!package.pageList().at(3).seen());
        QCOMPARE(package.addPage(nullptr), nullptr);

        Page inserted(QStringLiteral("inserted"), QString(), nullptr);
        QScopedPointer<Page> atOne(package.insertPage(1, &inserted));
        QCOMPARE(atOne->name(), QStringLiteral("inserted"));
        QCOMPARE(package.pageList().at(1).name(), QStringLiteral("inserted"));
        // With five pages the valid positions run from 0 to 5, where 5 appends. So 6 and -1 give
        // null and insert nothing, while 5 works further down.
        QCOMPARE(package.insertPage(6, &inserted), nullptr);
        QCOMPARE(package.insertPage(-1, &inserted), nullptr);
        QCOMPARE(package.pageCount(), 5);
        QScopedPointer<Page> atEnd(package.insertPage(5, &inserted));
        QVERIFY(atEnd);
        QVERIFY(package.removePageAt(5));

        // getPage() also hands out a copy. An edit takes effect only when updatePage() puts it
        // back under the id.
        QScopedPointer<Page> copy(package.getPage(id1));
        QVERIFY(*copy == package.pageList().get(id1));
        QCOMPARE(package.getPage(-3), nullptr);
        copy->setBackgroundColor(QStringLiteral("pink"));
        QVERIFY(package.updatePage(id1, copy.data()));
        QCOMPARE(package.pageList().get(id1).backgroundColor(), QStringLiteral("pink"));
        QVERIFY(!package.updatePage(-3, copy.data()));
        QVERIFY(!package.updatePage(id1, nullptr));

        // A move needs an existing position: with five pages 4 is the last one, and 5 is refused
        // with a warning, although an insert accepts it.
        QVERIFY(package.movePage(id0, 4));
        QCOMPARE(package.pageList().at(4).id(), id0);
        QVERIFY(!package.movePage(-3, 0));
        // Has to come before the call that warns. Qt Test also fails the test if the expected
        // message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside"));
        QVERIFY(!package.movePage(id0, 5));
        QCOMPARE(package.pageList().at(4).id(), id0);

        QVERIFY(package.existsPage(id0));
        QVERIFY(package.removePage(id0));
        QVERIFY(!package.existsPage(id0));
        QVERIFY(!package.removePage(id0));
        // Four pages are left, so 4 is one past the last position.
        QVERIFY(!package.removePageAt(4));
        QCOMPARE(package.pageCount(), 4);
    }

    void duplicatePage()
    {
        Package package = makeCourse();
        package.pageList().at(1).setDatabaseId(30);
        // The reference stays valid across duplicatePage() because that call does not add to the
        // page list.
        const Page& source = package.pageList().at(1);
        QCOMPARE(package.duplicatePage(-3), nullptr);
        // The duplicate is handed to the caller and not inserted. Page and blocks get new run-time
        // ids and a database id of -1, so that saving it cannot be mistaken for the source's
        // records.
        QScopedPointer<Page> copy(package.duplicatePage(source.id()));
        QVERIFY(copy);
        QCOMPARE(package.pageCount(), 3);
        QVERIFY(copy->id() != source.id());
        QCOMPARE(copy->databaseId(), -1);
        QCOMPARE(copy->blockCount(), source.blockList().size());
        for (int i = 0; i < copy->blockCount(); ++i) {
            QVERIFY(copy->blockList().at(i)->id() != source.blockList().at(i)->id());
            QCOMPARE(copy->blockList().at(i)->databaseId(), -1);
        }
        // The preview name is carried over unchanged, so both pages point to the same picture
        // until one of them is given another.
        QCOMPARE(copy->preview(), source.preview());
        QVERIFY(copy->lineList() == source.lineList());
        QCOMPARE(source.databaseId(), 30);
    }

    void blockAndPagePropertyOperations()
    {
        Package package = makeCourse();
        // A reference to the live page, so the checks and the signal spies see what the package
        // does to it by id.
        Page& page = package.pageList().at(2);
        const int id = page.id();
        BlockQuiz quiz = makeQuiz(true, true, false);
        package.addBlock(id, &quiz);
        package.addBlock(-3, &quiz);
        package.addBlock(id, nullptr);
        // One of the three calls adds a block, taking the page from 3 to 4. An unknown page and a
        // null block are ignored without an error.
        QCOMPARE(page.blockCount(), 4);
        QVERIFY(page.existsBlock(quiz.id()));
        // The package stores a copy, so the quiz on the stack may go out of scope. The copy keeps
        // the id, and updateBlock() and removeBlock() find it by that id.
        QVERIFY(page.blockList().at(3) != &quiz);

        quiz.set_question(QStringLiteral("updated"));
        package.updateBlock(id, &quiz);
        package.updateBlock(id, nullptr);
        QCOMPARE(page.blockList().at(3)->asBlockQuiz()->get_question(), QStringLiteral("updated"));
        package.removeBlock(id, quiz.id());
        package.removeBlock(-3, quiz.id());
        QCOMPARE(page.blockCount(), 3);

        QSignalSpy color(&page, &Page::backgroundColorChanged);
        QSignalSpy rows(&page, &Page::rowNumberChanged);
        package.updatePageColor(id, QStringLiteral("navy"));
        package.updatePageImage(id, QStringLiteral("sky.png"));
        package.updateRowCount(id, 6);
        package.updateColumnCount(id, 7);
        package.updatePageColor(-3, QStringLiteral("red"));
        // One signal, for the navy. The red goes to an unknown page and has no effect.
        QCOMPARE(color.size(), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(page.backgroundColor(), QStringLiteral("navy"));
        QCOMPARE(page.backgroundImage(), QStringLiteral("sky.png"));
        QCOMPARE(page.rowNumber(), 6);
        QCOMPARE(page.columnNumber(), 7);
    }

    void resources()
    {
        Package package;
        QSignalSpy spy(&package, &Package::resourcesListChanged);
        // One removal leaves no "a" however often it was added. The comparison minds case, so "A"
        // stays, and the order of the rest is kept.
        for (const char* text : { "a", "b", "a", "A", "a" })
            package.addResource(QString::fromLatin1(text));
        package.removeResource(QStringLiteral("a"));
        QCOMPARE(package.resourcesList(), (QStringList { "b", "A" }));
        QCOMPARE(spy.size(), 0);
    }

    void definitions()
    {
        Package package = makeCourse();
        // Lookups ignore case, and an unknown name gives an empty text or image.
        QVERIFY(package.existsDefinition(QStringLiteral("LAVA")));
        QCOMPARE(package.getDefinitionText(QStringLiteral("lava")), QStringLiteral("Molten rock"));
        QCOMPARE(package.getDefinitionImage(QStringLiteral("Lava")), QStringLiteral("definitions/lava.png"));
        QCOMPARE(package.getDefinitionText(QStringLiteral("none")), QString());
        QCOMPARE(package.getDefinitionImage(QStringLiteral("none")), QString());

        package.setDefinition(QStringLiteral("LAVA"), QStringLiteral("Hot"), QStringLiteral("hot.png"));
        // "LAVA" matches the existing "Lava", so its text and image are replaced and the count
        // stays at 2. The stored spelling of the name is kept. A name that matches nothing, like
        // "Crater", is appended.
        QCOMPARE(package.definitionList().size(), 2);
        QCOMPARE(package.definitionList().at(0).name(), QStringLiteral("Lava"));
        QCOMPARE(package.definitionList().at(0).description(), QStringLiteral("Hot"));
        QCOMPARE(package.definitionList().at(0).image(), QStringLiteral("hot.png"));
        package.setDefinition(QStringLiteral("Crater"), QStringLiteral("A hole"), QString());
        QCOMPARE(package.definitionList().nameList(), (QStringList { "Lava", "Ash", "Crater" }));

        // The entry that the lookups match is the one removed.
        QVERIFY(package.removeDefinition(QStringLiteral("ash")));
        QVERIFY(!package.existsDefinition(QStringLiteral("Ash")));
        QVERIFY(!package.removeDefinition(QStringLiteral("ash")));
        package.definitionList().append(Definition(QStringLiteral("lava"), QStringLiteral("second"), nullptr));
        // Two entries match now, "Lava" and the appended "lava". One call removes the first of
        // them, and lookups then find the second.
        QVERIFY(package.removeDefinition(QStringLiteral("Lava")));
        QCOMPARE(package.definitionList().nameList(), (QStringList { "Crater", "lava" }));
        QCOMPARE(package.getDefinitionText(QStringLiteral("LAVA")), QStringLiteral("second"));
    }

    void previewNames()
    {
        Package package;
        const QString sep = QDir::separator();
        // The separator is escaped because it is a backslash on Windows, which has a meaning of
        // its own in a pattern. With no directory set, the name begins with the separator.
        const QRegularExpression name(
            QStringLiteral("^%1preview%1preview_\\d+\\.jpeg$").arg(QRegularExpression::escape(sep)));
        QVERIFY2(name.match(package.getNewPreviewName()).hasMatch(), qPrintable(package.getNewPreviewName()));
        package.setDirectory(QStringLiteral("/data/course"));
        QVERIFY(package.getNewPreviewName().startsWith(QStringLiteral("/data/course/preview/preview_")));
        // Asking for a name creates no folder on disk.
        QVERIFY(!QDir(QStringLiteral("/data/course")).exists());
    }

    void resetPreviews()
    {
        Package package = makeCourse();
        package.pageList().at(0).setPreview(QStringLiteral("/x/y/old.jpeg"));
        package.pageList().at(1).setPreview(QString());
        package.pageList().at(2).setPreview(QStringLiteral("relative/p.jpeg"));
        // Attached after the previews were set, so the one signal counted comes from
        // resetPreviews().
        QSignalSpy spy(&package.pageList().at(0), &Page::previewChanged);
        package.resetPreviews();
        QCOMPARE(spy.size(), 1);
        // The new name stays in the old preview's folder: /x/y/old.jpeg becomes
        // /x/y/preview_<number>_0.jpeg, where the last part is the page's index.
        const QRegularExpression first(QStringLiteral("^/x/y/preview_(\\d+)_0\\.jpeg$"));
        const auto match = first.match(package.pageList().at(0).preview());
        QVERIFY2(match.hasMatch(), qPrintable(package.pageList().at(0).preview()));
        // The same number must appear in the names of the other two pages, so one reset shares it
        // and the index keeps the names apart.
        const QString stamp = match.captured(1);
        // Without an old preview the name goes to the preview folder of the package's directory.
        QCOMPARE(package.pageList().at(1).preview(),
                 QStringLiteral("/tmp/tesyra/volcanoes/preview/preview_%1_1.jpeg").arg(stamp));
        // A relative preview is resolved against the working folder, so the result is an absolute
        // path.
        QCOMPARE(package.pageList().at(2).preview(),
                 QDir::current().absoluteFilePath(QStringLiteral("relative/preview_%1_2.jpeg").arg(stamp)));

        // No directory: the preview folder under the working folder, never
        // the root of the file system.
        Package bare;
        bare.pageList().add(Page());
        bare.resetPreviews();
        const QString preview = bare.pageList().at(0).preview();
        QVERIFY2(preview.startsWith(QDir::current().absoluteFilePath(QStringLiteral("preview")) + QDir::separator()),
                 qPrintable(preview));
    }

    void qmlPageList()
    {
        Package package = makeCourse();
        // A QQmlListProperty holds plain function pointers that take the property itself, which is
        // why it is passed to its own calls.
        QQmlListProperty<Page> pages = package.pageQmlList();
        QCOMPARE(pages.count(&pages), 3);
        Page* second = pages.at(&pages, 1);
        QCOMPARE(second, &package.pageList().at(1));
        // The pointer leads to the stored page, not a copy. C++ ownership keeps the QML engine's
        // garbage collector from deleting a page that the list still holds.
        QCOMPARE(QQmlEngine::objectOwnership(second), QQmlEngine::CppOwnership);
        QCOMPARE(pages.at(&pages, 3), nullptr);
        // With no append or clear function, QML can read the list but cannot add to it or empty
        // it.
        QVERIFY(!pages.append);
        QVERIFY(!pages.clear);
    }

    void packageList()
    {
        PackageList list;
        Package a(QStringLiteral("a"), nullptr);
        Package b(QStringLiteral("b"), nullptr);
        // A copy keeps the id, so the list ends up with two entries under a.id(), and lookups
        // answer with the first one.
        Package twin(a);
        twin.setName(QStringLiteral("twin"));
        QCOMPARE(list.add(a), a.id());
        list.add(b);
        list.add(twin);
        QVERIFY(list.exists(b.id()));
        QVERIFY(!list.exists(-3));
        QCOMPARE(list.get(a.id()).name(), QStringLiteral("a"));
        // get() returns a package and has no value for "not found", so it throws, while exists(),
        // update() and remove() return false.
        QVERIFY_EXCEPTION_THROWN(list.get(-3), tesyra::common::Exception);
        Package replacement(QStringLiteral("r"), nullptr);
        // The first entry under a.id() is replaced as a whole, id included. The list is then r, b,
        // twin, and twin alone still has a.id().
        QVERIFY(list.update(a.id(), replacement));
        QCOMPARE(list.at(0).name(), QStringLiteral("r"));
        QVERIFY(!list.update(-3, replacement));
        // So this removes twin and leaves r and b, which the size of 2 and "b" at index 1 confirm.
        // The second call finds nothing more.
        QVERIFY(list.remove(a.id()));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).name(), QStringLiteral("b"));
        QVERIFY(!list.remove(a.id()));

        PackageList back;
        // The order of the packages survives writing and reading.
        back.read(list.write());
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(1).name(), QStringLiteral("b"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPackages)
#include "tst_packages.moc"
