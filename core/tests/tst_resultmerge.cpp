/*
 * Checks how a kid's saved answers are carried over into a course that may have changed since.
 * Small builders make pages and blocks as JSON, package() loads them, mergeResults() fills the
 * answers of the earlier package into the shown one, and answers() flattens the result to one
 * string a page for comparison. The tables vary one kind of change a row: pages inserted, moved,
 * replaced or laid out anew, choices reordered or removed. Besides the answers, the report has to
 * say whether something changed and whether an answer was lost. The last tests cover the two file
 * readers around the merge, with real files in a temporary folder.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/coursedocument.h"
#include "core/resultmerge.h"
#include "core/ziparchive.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blockquiz.h"
#include "datamodel/package.h"

using tesyra::core::mergeResults;
using tesyra::datamodel::Package;

namespace {

// A page: its grid, its preview file and its blocks.
QJsonObject page(int rows, int columns, const QString& preview, const QJsonArray& blocks, bool seen = false)
{
    return { { "rowNumber", rows },     { "columnNumber", columns }, { "preview", preview },
             { "background", "white" }, { "blocks", blocks },        { "seen", seen } };
}

// A field without a placeholder: it has no wording to be known by, so only its page, cell and
// index can place its answer.
QJsonObject input(int cell, const QString& text = QString())
{
    return { { "type", "input_text" }, { "position", QJsonArray { cell } }, { "text", text } };
}

// Always writes one flag for each choice, even with nothing ticked: three choices and no tick give
// three times false. question() differs here, it leaves the list empty.
QJsonObject quiz(int cell, const QStringList& choices, const QString& ticked = QString())
{
    QJsonArray checked;
    for (const QString& choice : choices)
        checked.append(choice == ticked);
    return { { "type", "quiz" },
             { "position", QJsonArray { cell } },
             { "kind", 0 },
             { "question", "?" },
             { "choices", QJsonArray::fromStringList(choices) },
             { "checked", checked } };
}

// Takes no answer, so it adds nothing to what answers() reports for its page.
QJsonObject text(int cell)
{
    return { { "type", "text" }, { "position", QJsonArray { cell } }, { "text", "<p>new</p>" } };
}

// Cells count from 1 in these tests, so a page of 2 rows and 3 columns uses 1 to 6. A block may
// cover several.
QJsonArray cellList(const QList<int>& cells)
{
    QJsonArray list;
    for (int cell : cells)
        list.append(cell);
    return list;
}

// Blocks with the author's texts, on the cells given.
QJsonObject words(const QList<int>& cells, const QString& html)
{
    return { { "type", "text" }, { "position", cellList(cells) }, { "text", html } };
}

// Course and saved pages get the same folder, so two pictures differ by their file name alone.
QJsonObject picture(const QList<int>& cells, const QString& file)
{
    return { { "type", "image" }, { "position", cellList(cells) }, { "file", "/tmp/course/images/" + file } };
}

// The placeholder is the wording of the question here, and the text is what the kid typed.
QJsonObject field(const QList<int>& cells, const QString& placeholder, const QString& answer = QString())
{
    return {
        { "type", "input_text" }, { "position", cellList(cells) }, { "placeholder", placeholder }, { "text", answer }
    };
}

// Any number of choices may be ticked. Ticks are given by their text, so the flags follow the
// order of the choices: hen and duck ticked among hen, duck, cow give true, true, false.
QJsonObject question(const QList<int>& cells, const QString& asked, const QStringList& choices,
                     const QStringList& ticked = {})
{
    QJsonArray checked;
    for (const QString& choice : choices)
        checked.append(ticked.contains(choice));
    // With no tick the list of flags stays empty, which means never answered. A list of false
    // flags would mean asked and unticked again, and counts as a question; quizAskedOrNot() relies
    // on the difference.
    return { { "type", "quiz" },
             { "position", cellList(cells) },
             { "kind", 2 },
             { "question", asked },
             { "choices", QJsonArray::fromStringList(choices) },
             { "checked", ticked.isEmpty() ? QJsonArray() : checked } };
}

// The page with a service id.
QJsonObject withId(QJsonObject object, int id)
{
    // The object came by value, so the caller's page keeps its state. The id is written as a
    // string.
    object.insert("id", QString::number(id));
    return object;
}

// A page with strokes drawn on it.
QJsonObject drawn(QJsonObject page, int strokes)
{
    // The strokes are all alike, since the tests compare only how many there are. Their screen
    // size is that of the packages built by package().
    QJsonArray lines;
    for (int i = 0; i < strokes; ++i)
        lines.append(QJsonObject { { "points", QJsonArray { "10;10", "90;40" } },
                                   { "type", 0 },
                                   { "width", 5 },
                                   { "color", "black" },
                                   { "screen_width", 800 },
                                   { "screen_height", 500 } });
    page.insert("lines", QJsonObject { { "array", lines } });
    return page;
}

// Returns null when the JSON is not accepted, so callers check the pointer before they use it. The
// caller owns the package.
std::unique_ptr<Package> package(const QJsonArray& pages)
{
    auto result = std::make_unique<Package>();
    const QJsonObject document { { "name", "p" }, { "width", 800 }, { "height", 500 }, { "pages", pages } };
    if (!result->fromJson(QJsonDocument(document).toJson()))
        return nullptr;
    result->pageList().updateId();
    return result;
}

// What the kid has on each page: input texts and the choices ticked,
// "+"-joined; then "seen" for a page seen and "~n" for n strokes.
QStringList answers(Package& shown)
{
    // Unanswered fields and quizzes leave an empty entry, other blocks none. A page with an empty
    // quiz and an empty field therefore gives ",", and a page with a single empty field gives "",
    // as does a page of texts only.
    QStringList pages;
    for (int p = 0; p < shown.pageList().size(); ++p) {
        QStringList found;
        const auto& blocks = shown.pageList().at(p).blockList();
        for (int b = 0; b < blocks.size(); ++b) {
            if (const auto* field = blocks.at(b)->asBlockInputText()) {
                found << field->text();
            } else if (const auto* choice = blocks.at(b)->asBlockQuiz()) {
                // Ticks come out in the order of the choices shown, not of those saved, and as
                // texts, so a reordered quiz still compares equal when the same choices are
                // ticked.
                QStringList ticked;
                for (int c = 0; c < choice->get_choices().size(); ++c) {
                    if (choice->getCheckedValue(c))
                        ticked << choice->get_choices().at(c);
                }
                found << ticked.join('+');
            }
        }
        // The marks of the page follow its blocks, so the eggs page as answered reads
        // "hen+duck,cow and hen,seen,~1".
        if (shown.pageList().at(p).seen())
            found << "seen";
        // No entry for a page without strokes, otherwise every expected string would need a "~0".
        if (shown.pageList().at(p).lineList().size() > 0)
            found << QStringLiteral("~%1").arg(shown.pageList().at(p).lineList().size());
        pages << found.join(',');
    }
    return pages;
}

} // namespace

class TestResultMerge : public QObject
{
    Q_OBJECT

private slots:
    void answersFindTheirPlace_data();
    void answersFindTheirPlace();
    void answersGoOnlyToTheSameQuestion_data();
    void answersGoOnlyToTheSameQuestion();
    void resultFileAgainstACourse();
    void quizAskedOrNot_data();
    void quizAskedOrNot();
    void courseDocumentOfAnArchive_data();
    void courseDocumentOfAnArchive();
};

// Blocks without wording, apart from the quiz's fixed "?": these rows show how pages and blocks
// pair by grid, cells, index, choices and preview. The expected list has one string for each page
// of the course, not of the saved results.
void TestResultMerge::answersFindTheirPlace_data()
{
    QTest::addColumn<QJsonArray>("course");
    QTest::addColumn<QJsonArray>("saved");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("lost");

    const QStringList colours { "rouge", "vert", "bleu" };
    const QStringList reordered { "bleu", "rouge", "vert" };
    // Shared by most rows: a first page with "chat" typed and "vert" ticked, and a second with
    // "chien", both seen.
    const QJsonArray saved { page(1, 2, "", { input(1, "chat"), quiz(2, colours, "vert") }, true),
                             page(1, 1, "", { input(1, "chien") }, true) };

    // Everything finds its place and the course is as it was, so neither flag is raised although
    // answers were filled in.
    QTest::newRow("the same course") << QJsonArray { page(1, 2, "", { input(1), quiz(2, colours) }),
                                                     page(1, 1, "", { input(1) }) }
                                     << saved << QStringList { "chat,vert,seen", "chien,seen" } << false << false;
    // The saved first page has to land on the second page of the course. "vert" moves from index 1
    // to index 2 of the choices, so a tick copied by index would fall on "rouge".
    QTest::newRow("a new first page, the choices reordered")
        << QJsonArray { page(1, 1, "", { text(1) }), page(1, 2, "", { input(1), quiz(2, reordered) }),
                        page(1, 1, "", { input(1) }) }
        << saved << QStringList { "", "chat,vert,seen", "chien,seen" } << true << false;
    // "chien" has no page left to go to, which is a loss. The answers of the page that stayed must
    // come over all the same.
    QTest::newRow("a page with answers removed") << QJsonArray { page(1, 2, "", { input(1), quiz(2, colours) }) }
                                                 << saved << QStringList { "chat,vert,seen" } << true << true;
    // The empty entry between the commas is the quiz: its tick was on "vert", which is gone. The
    // field beside it and the seen mark are kept, and the report counts the tick as lost.
    QTest::newRow("a ticked choice removed")
        << QJsonArray { page(1, 2, "", { input(1), quiz(2, { "rouge", "bleu" }) }), page(1, 1, "", { input(1) }) }
        << saved << QStringList { "chat,,seen", "chien,seen" } << true << true;
    // Pages alike: their own preview files tell them apart.
    QTest::newRow("pages of their own previews swapped")
        << QJsonArray { page(1, 1, "preview_1700000000002.jpeg", { input(1) }),
                        page(1, 1, "preview_1700000000001.jpeg", { input(1) }) }
        << QJsonArray { page(1, 1, "/tmp/x/preview/preview_1700000000001.jpeg", { input(1, "un") }, true),
                        page(1, 1, "/tmp/x/preview/preview_1700000000002.jpeg", { input(1, "deux") }) }
        << QStringList { "deux", "un,seen" } << true << false;
    // A block moved on its page keeps its answer when it is the only one
    // of its kind at its index.
    QTest::newRow("a block moved to other cells")
        << QJsonArray { page(1, 2, "", { input(2), quiz(1, colours) }), page(1, 1, "", { input(1) }) } << saved
        << QStringList { "chat,vert,seen", "chien,seen" } << true << false;
    // Another grid: cells name other places, blocks pair by index only.
    QTest::newRow("another grid, the same blocks")
        << QJsonArray { page(2, 2, "", { input(1), quiz(2, colours) }), page(1, 1, "", { input(1) }) } << saved
        << QStringList { "chat,vert,seen", "chien,seen" } << true << false;
}

void TestResultMerge::answersFindTheirPlace()
{
    QFETCH(QJsonArray, course);
    QFETCH(QJsonArray, saved);
    QFETCH(QStringList, expected);
    QFETCH(bool, changed);
    QFETCH(bool, lost);
    auto shown = package(course);
    auto earlier = package(saved);
    QVERIFY(shown && earlier);
    // The merge writes into the shown package, so it is the first argument that is compared
    // afterwards.
    const auto report = mergeResults(*shown, *earlier);
    QCOMPARE(answers(*shown), expected);
    QCOMPARE(report.changed, changed);
    QCOMPARE(report.lost, lost);
}

namespace {

// The two lists share "cow" and "hen" on purpose of the tables: choices alone do not fully set the
// two quizzes apart, the question has to count as well.
const QStringList eggs { "hen", "duck", "cow" };
const QStringList milk { "cow", "hen", "cat" };

// The farm course's pages, as Léa left them when answered (her ticks,
// words, strokes, the pages seen), else as the archive brings them.
QJsonObject eggsPage(bool answered, const QString& preview = QString())
{
    // The flag changes only the kid's part: ticks, typed words, strokes and the seen mark.
    // Pictures, texts and questions are the same either way, which lets one builder serve as
    // course and as saved result.
    const QJsonObject made = page(
        2, 3, preview,
        { picture({ 1 }, "cow.png"),
          question({ 2 }, "Which animals lay eggs?", eggs, answered ? QStringList { "hen", "duck" } : QStringList()),
          field({ 3 }, "Write the name of a farm animal", answered ? "cow and hen" : ""),
          words({ 4, 5, 6 }, "<h2>On the farm</h2>") },
        answered);
    return answered ? drawn(made, 1) : made;
}

// A quiz passed in takes the place of the usual one, and its ticks are then its own. This serves
// the row that shortens the choices but leaves the rest of the page alone.
QJsonObject milkPage(bool answered, const QString& preview = QString(), const QJsonObject& quiz = QJsonObject())
{
    const QJsonObject made = page(2, 3, preview,
                                  { picture({ 1, 4 }, "hen.png"), words({ 2, 3 }, "<h2>The hen</h2>"),
                                    quiz.isEmpty() ? question({ 5, 6 }, "Which animal gives us milk?", milk,
                                                              answered ? QStringList { "cow" } : QStringList())
                                                   : quiz },
                                  answered);
    // Three strokes here against one on the eggs page, so strokes that end up on the wrong page
    // show in the expected strings.
    return answered ? drawn(made, 3) : made;
}

// The only one of the three pages that never has strokes, and the only one without a quiz.
QJsonObject endPage(bool answered, const QString& preview = QString())
{
    return page(2, 3, preview,
                { words({ 1, 2, 3 }, "<h1>Well done!</h1>"),
                  field({ 5 }, "Which farm animal do you like best?", answered ? "the pony" : "") },
                answered);
}

// A new first page laid out as the first page, with its own texts.
QJsonObject introLikeEggs()
{
    return page(2, 3, "",
                { picture({ 1 }, "intro.png"), question({ 2 }, "Do you like animals?", { "yes", "no", "maybe" }),
                  field({ 3 }, "What is your name?"), words({ 4, 5, 6 }, "<h2>Welcome</h2>") });
}

} // namespace

// These rows give blocks real wording, so that a page of the same layout can be told from the page
// that was answered. An answer may go only to the question it was given to, even when another
// question now stands in its cell.
void TestResultMerge::answersGoOnlyToTheSameQuestion_data()
{
    QTest::addColumn<QJsonArray>("course");
    QTest::addColumn<QJsonArray>("saved");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changed");
    // How many answers found no place. With every page replaced it is 6: two quizzes, two fields
    // and the strokes of two pages. A quiz with two ticks counts once, the strokes of a page count
    // once, and seen marks do not count.
    QTest::addColumn<int>("unplaced");

    // What answers() gives for the three pages when nothing is lost. A row that expects less
    // spells out its own string.
    const QString eggsDone = "hen+duck,cow and hen,seen,~1";
    const QString milkDone = "cow,seen,~3";
    const QString endDone = "the pony,seen";
    // The kid's results, with neither service ids nor previews, so that rows using them must match
    // by content.
    const QJsonArray lea { eggsPage(true), milkPage(true), endPage(true) };

    // The base case: three pages in the same order, all answers placed, nothing changed.
    QTest::newRow("the same course") << QJsonArray { eggsPage(false), milkPage(false), endPage(false) } << lea
                                     << QStringList { eggsDone, milkDone, endDone } << false << 0;
    // Its layout is the first page's: the answers stay on the first page.
    QTest::newRow("an inserted copy of a later page's layout")
        << QJsonArray { introLikeEggs(), eggsPage(false), milkPage(false), endPage(false) } << lea
        << QStringList { ",", eggsDone, milkDone, endDone } << true << 0;
    // The new first page has the milk page's layout; the milk page's
    // blocks moved to other cells.
    QTest::newRow("a block moved to another cell, a page inserted before")
        << QJsonArray { page(2, 3, "",
                             { picture({ 1, 4 }, "intro.png"), words({ 2, 3 }, "<h2>Welcome</h2>"),
                               question({ 5, 6 }, "Do you like animals?", { "yes", "no", "maybe" }) }),
                        eggsPage(false),
                        page(2, 3, "",
                             { picture({ 1, 4 }, "hen.png"), words({ 5, 6 }, "<h2>The hen</h2>"),
                               question({ 2, 3 }, "Which animal gives us milk?", milk) }),
                        endPage(false) }
        << lea << QStringList { "", eggsDone, milkDone, endDone } << true << 0;
    // The tick on "duck" has no choice left.
    QTest::newRow("quiz choices reordered and one removed")
        << QJsonArray { page(2, 3, "",
                             { picture({ 1 }, "cow.png"), question({ 2 }, "Which animals lay eggs?", { "cow", "hen" }),
                               field({ 3 }, "Write the name of a farm animal"),
                               words({ 4, 5, 6 }, "<h2>On the farm</h2>") }),
                        milkPage(false, "", question({ 5, 6 }, "Which animal gives us milk?", { "cat", "cow" })),
                        endPage(false) }
        << lea << QStringList { "hen,cow and hen,seen,~1", milkDone, endDone } << true << 1;
    // The same layouts and choices, other questions: nothing of Léa's.
    QTest::newRow("every page replaced")
        << QJsonArray { page(2, 3, "",
                             { picture({ 1 }, "pig.png"), question({ 2 }, "Which animals can fly?", eggs),
                               field({ 3 }, "Write the name of a bird"), words({ 4, 5, 6 }, "<h2>Birds</h2>") }),
                        page(2, 3, "",
                             { picture({ 1, 4 }, "goat.png"), words({ 2, 3 }, "<h2>The goat</h2>"),
                               question({ 5, 6 }, "Which animal gives us wool?", milk) }),
                        page(2, 3, "",
                             { words({ 1, 2, 3 }, "<h1>Bye!</h1>"), field({ 5 }, "Which animal is the biggest?") }) }
        << lea << QStringList { ",", "", "" } << true << 6;
    // The pictures kept, every question and text new: the strokes drawn
    // over the old questions do not come over the new ones.
    QTest::newRow("every question replaced, the pictures kept")
        << QJsonArray { page(2, 3, "",
                             { picture({ 1 }, "cow.png"), question({ 2 }, "Which animals can fly?", eggs),
                               field({ 3 }, "Write the name of a bird"), words({ 4, 5, 6 }, "<h2>Birds</h2>") }),
                        page(2, 3, "",
                             { picture({ 1, 4 }, "hen.png"), words({ 2, 3 }, "<h2>The goat</h2>"),
                               question({ 5, 6 }, "Which animal gives us wool?", milk) }),
                        endPage(false) }
        << lea << QStringList { ",", "", endDone } << true << 5;
    // The pages moved, the milk page's text edited; the field's new
    // wording is another question.
    QTest::newRow("pages with service ids")
        << QJsonArray { withId(endPage(false), 13),
                        withId(
                            page(2, 3, "",
                                 { picture({ 1 }, "cow.png"), question({ 2 }, "Which animals lay eggs?", eggs),
                                   field({ 3 }, "Write a farm animal"), words({ 4, 5, 6 }, "<h2>On the farm</h2>") }),
                            11),
                        withId(page(2, 3, "",
                                    { picture({ 1, 4 }, "hen.png"), words({ 2, 3 }, "<h2>Hens</h2>"),
                                      question({ 5, 6 }, "Which animal gives us milk?", milk) }),
                               12) }
        << QJsonArray { withId(eggsPage(true), 11), withId(milkPage(true), 12), withId(endPage(true), 13) }
        << QStringList { endDone, "hen+duck,,seen,~1", milkDone } << true << 1;
    // Pages known by their own previews, the milk page laid out anew.
    QTest::newRow("pages with their own previews")
        << QJsonArray { endPage(false, "preview_1700000000003.jpeg"),
                        page(3, 3, "preview_1700000000002.jpeg",
                             { picture({ 1 }, "hen.png"), words({ 2, 3 }, "<h2>Hens</h2>"),
                               question({ 7, 8, 9 }, "Which animal gives us milk?", milk) }),
                        eggsPage(false, "preview_1700000000001.jpeg") }
        << QJsonArray { eggsPage(true, "/tmp/x/preview/preview_1700000000001.jpeg"),
                        milkPage(true, "/tmp/x/preview/preview_1700000000002.jpeg"),
                        endPage(true, "/tmp/x/preview/preview_1700000000003.jpeg") }
        << QStringList { endDone, milkDone, eggsDone } << true << 0;
    // Neither: a page whose texts were edited is known by the blocks left,
    // when they are more than half of it; the last page keeps only half.
    QTest::newRow("pages with neither, texts edited")
        << QJsonArray { introLikeEggs(), eggsPage(false),
                        page(2, 3, "",
                             { picture({ 1, 4 }, "hen.png"), words({ 2, 3 }, "<h2>Hens</h2>"),
                               question({ 5, 6 }, "Which animal gives us milk?", milk) }),
                        page(2, 3, "",
                             { words({ 1, 2, 3 }, "<h1>Bravo!</h1>"),
                               field({ 5 }, "Which farm animal do you like best?") }) }
        << lea << QStringList { ",", eggsDone, milkDone, "the pony" } << true << 0;
    // The field went to the last page: its answer follows it.
    QTest::newRow("a question moved to another page")
        << QJsonArray { page(2, 3, "",
                             { picture({ 1 }, "cow.png"), question({ 2 }, "Which animals lay eggs?", eggs),
                               words({ 4, 5, 6 }, "<h2>On the farm</h2>") }),
                        milkPage(false),
                        page(2, 3, "",
                             { words({ 1, 2, 3 }, "<h1>Well done!</h1>"),
                               field({ 5 }, "Which farm animal do you like best?"),
                               field({ 6 }, "Write the name of a farm animal") }) }
        << lea << QStringList { "hen+duck,seen,~1", milkDone, "the pony,cow and hen,seen" } << true << 0;
    // Quizzes without a question are known by their choices.
    QTest::newRow("quizzes without a question, a page inserted before")
        << QJsonArray { page(1, 2, "", { words({ 1 }, "<p>Shapes</p>"), question({ 2 }, "", { "round", "square" }) }),
                        page(1, 2, "", { words({ 1 }, "<p>Colours</p>"), question({ 2 }, "", { "red", "green" }) }) }
        << QJsonArray { page(1, 2, "",
                             { words({ 1 }, "<p>Colours</p>"), question({ 2 }, "", { "red", "green" }, { "green" }) },
                             true) }
        << QStringList { "", "green,seen" } << true << 0;
    // A question asked on several pages: each answer stays on its page.
    QTest::newRow("the same question on several pages, a page inserted before")
        << QJsonArray { page(1, 2, "", { words({ 1 }, "<p>Zero</p>"), field({ 2 }, "Your name?") }),
                        page(1, 2, "", { words({ 1 }, "<p>One</p>"), field({ 2 }, "Your name?") }),
                        page(1, 2, "", { words({ 1 }, "<p>Two</p>"), field({ 2 }, "Your name?") }) }
        << QJsonArray { page(1, 2, "", { words({ 1 }, "<p>One</p>"), field({ 2 }, "Your name?", "Léa") }),
                        page(1, 2, "", { words({ 1 }, "<p>Two</p>"), field({ 2 }, "Your name?", "L. B.") }) }
        << QStringList { "", "Léa", "L. B." } << true << 0;
    // Pages alike, one more of them: which is which is not certain.
    QTest::newRow("pages alike without texts, one added")
        << QJsonArray { page(1, 1, "", { input(1) }), page(1, 1, "", { input(1) }), page(1, 1, "", { input(1) }) }
        << QJsonArray { drawn(page(1, 1, "", { input(1, "un") }, true), 1), page(1, 1, "", { input(1, "deux") }) }
        << QStringList { "", "", "" } << true << 3;
    // The counterpart of the row above: with two pages on each side they pair in order, and "un"
    // and "deux" stay where they were. With three pages against two, the two texts and the strokes
    // are left out instead, hence its 3.
    QTest::newRow("pages alike without texts, as many")
        << QJsonArray { page(1, 1, "", { input(1) }), page(1, 1, "", { input(1) }) }
        << QJsonArray { drawn(page(1, 1, "", { input(1, "un") }, true), 1), page(1, 1, "", { input(1, "deux") }) }
        << QStringList { "un,seen,~1", "deux" } << false << 0;
}

void TestResultMerge::answersGoOnlyToTheSameQuestion()
{
    QFETCH(QJsonArray, course);
    QFETCH(QJsonArray, saved);
    QFETCH(QStringList, expected);
    QFETCH(bool, changed);
    QFETCH(int, unplaced);
    auto shown = package(course);
    auto earlier = package(saved);
    // package() may have returned null, and both are dereferenced next.
    QVERIFY(shown && earlier);
    const auto report = mergeResults(*shown, *earlier);
    QCOMPARE(answers(*shown), expected);
    QCOMPARE(report.unplaced, unplaced);
    // The flag has to agree with the count: one answer without a place is enough to raise it.
    QCOMPARE(report.lost, unplaced > 0);
    QCOMPARE(report.changed, changed);
}

// Separates a quiz that was never answered from one whose ticks were taken back. Both show no
// tick, but only the second counts as a question.
void TestResultMerge::quizAskedOrNot_data()
{
    // One flag for each saved choice, in the order rouge, vert, bleu.
    QTest::addColumn<QJsonArray>("savedChecked");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("lost");

    // Ticked, then unticked: the question was asked.
    QTest::newRow("nothing ticked") << QJsonArray { false, false, false } << 1 << false;
    // The tick is on "rouge", which the new course still has, so removing "bleu" costs nothing.
    QTest::newRow("a choice kept ticked") << QJsonArray { true, false, false } << 1 << false;
    // The only tick was on the choice removed: not answered in the new form.
    QTest::newRow("the ticked choice removed") << QJsonArray { false, false, true } << 0 << true;
    // The empty list stands for a quiz left alone: there is no question to count and no answer to
    // lose.
    QTest::newRow("never answered") << QJsonArray {} << 0 << false;
}

// Whether the quiz counts as asked after the merge, its choice "bleu"
// removed since.
void TestResultMerge::quizAskedOrNot()
{
    QFETCH(QJsonArray, savedChecked);
    QFETCH(int, questions);
    QFETCH(bool, lost);
    QJsonObject before = question({ 1 }, "Couleur ?", { "rouge", "vert", "bleu" });
    // Replaces the empty list that question() wrote. Its parameters could not express three false
    // flags, since no tick means an empty list there.
    before.insert("checked", savedChecked);
    // The course as it is now, with two choices only; the third saved flag has no choice to go to.
    auto shown = package({ page(1, 1, "", { question({ 1 }, "Couleur ?", { "rouge", "vert" }) }) });
    auto earlier = package({ page(1, 1, "", { before }) });
    QVERIFY(shown && earlier);
    const auto report = mergeResults(*shown, *earlier);
    // The count is read from the merged course, not from the report. For the flags false, false,
    // true it is 0, as the quiz must not pass for one that was asked and left blank.
    QCOMPARE(shown->getQuestionCount(), questions);
    QCOMPARE(report.lost, lost);
}

// A kid's result file checked against a course as the teacher's download
// checks it: the course itself keeps no answer.
void TestResultMerge::resultFileAgainstACourse()
{
    // The folder and what is in it are removed at the end of the test, so it is declared before
    // the files written there.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto course = package({ eggsPage(false), milkPage(false), endPage(false) });
    // Only the end page is left, so the answers of the eggs and milk pages have no place.
    auto replaced = package({ endPage(false) });
    QVERIFY(course && replaced);
    const QString path = folder.filePath("farm.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QJsonObject lea { { "name", "farm" },
                            { "width", 800 },
                            { "height", 500 },
                            { "pages", QJsonArray { eggsPage(true), milkPage(true), endPage(true) } } };
    file.write(QJsonDocument(lea).toJson());
    // Closed before the check, which opens the file by its path: until then the data may still sit
    // in the buffer.
    file.close();
    // Every page of the result file has its counterpart in this course.
    QVERIFY(!tesyra::core::resultsLoseAnswers(*course, path));
    QVERIFY(tesyra::core::resultsLoseAnswers(*replaced, path));
    // The saved end page holds "the pony", which would fit this page. The empty string shows that
    // the check left the course as it was.
    QCOMPARE(answers(*replaced), QStringList { "" });
    // A result file that is not there loses nothing: the answer is false, the same as for a file
    // that fits. Callers cannot tell the two apart by it.
    QVERIFY(!tesyra::core::resultsLoseAnswers(*replaced, folder.filePath("missing.json")));
    QFile broken(folder.filePath("broken.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    // Unreadable JSON gives false as well, even with the course for which the good file gave true.
    QVERIFY(!tesyra::core::resultsLoseAnswers(*replaced, broken.fileName()));
}

// A page count of -1 marks the rows where reading must fail.
void TestResultMerge::courseDocumentOfAnArchive_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("pages");

    // Its name differs from that of the archive, so the test can see which of the two the course
    // ends up with.
    const QJsonObject farm { { "name", "inside" },
                             { "width", 800 },
                             { "height", 500 },
                             { "pages", QJsonArray { eggsPage(false), milkPage(false) } } };
    const QByteArray document = QJsonDocument(farm).toJson();
    QTest::newRow("the course document") << "data.json" << document << 2;
    // The document is found only at the top of the archive; the same content one folder down is
    // refused.
    QTest::newRow("in a folder of the archive") << "course/data.json" << document << -1;
    // A proper archive with the right entry name, so that it is the content that makes the reading
    // fail.
    QTest::newRow("not a course document") << "data.json" << QByteArray("{ not json") << -1;
    // The empty entry name makes the test copy the JSON file under the archive's name instead of
    // packing it.
    QTest::newRow("not an archive") << QString() << document << -1;
}

// The course of an archive as the teacher's download reads it: its
// document only, named after the archive.
void TestResultMerge::courseDocumentOfAnArchive()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, content);
    QFETCH(int, pages);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Two dots in the name: the course is to be called "c0ffee", so all from the first dot on is
    // dropped, not only the last ending.
    const QString archive = folder.filePath("c0ffee.1.zip");
    const QString source = folder.filePath("source.json");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (entry.isEmpty()) {
        QVERIFY(QFile::copy(source, archive));
    } else {
        // The writer and the file live in this block only. Leaving it destroys the writer first,
        // then closes the file, so the archive is complete on disk before it is read.
        QFile out(archive);
        QVERIFY(out.open(QIODevice::WriteOnly));
        tesyra::core::ZipWriter zip(&out, 1);
        QVERIFY(zip.addFile(entry, source));
        // Ends the archive; it has to follow the last entry and come before the file is closed.
        QVERIFY(zip.finish());
    }
    Package course;
    QString error;
    // Success and failure are both settled here: the call must return true just for the rows with
    // a page count of 0 or more.
    QCOMPARE(tesyra::core::readCourseDocument(archive, course, &error), pages >= 0);
    if (pages < 0) {
        // A refused archive has to come with a message. The course is not looked at after a
        // failure.
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(course.pageList().size(), pages);
    QCOMPARE(course.name(), QString("c0ffee"));
    // The JSON gives the pages no id, so they are numbered on reading, from 0: the second page has
    // 1. Index 1 exists because the one row that gets here has two pages.
    QCOMPARE(course.pageList().at(1).id(), 1);
}

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestResultMerge)
#include "tst_resultmerge.moc"
