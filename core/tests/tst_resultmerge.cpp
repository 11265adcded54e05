#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/resultmerge.h"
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

QJsonObject input(int cell, const QString& text = QString())
{
    return { { "type", "input_text" }, { "position", QJsonArray { cell } }, { "text", text } };
}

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

QJsonObject text(int cell)
{
    return { { "type", "text" }, { "position", QJsonArray { cell } }, { "text", "<p>new</p>" } };
}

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
// "+"-joined; "seen" ends a page that was seen.
QStringList answers(Package& shown)
{
    QStringList pages;
    for (int p = 0; p < shown.pageList().size(); ++p) {
        QStringList found;
        const auto& blocks = shown.pageList().at(p).blockList();
        for (int b = 0; b < blocks.size(); ++b) {
            if (const auto* field = blocks.at(b)->asBlockInputText()) {
                found << field->text();
            } else if (const auto* choice = blocks.at(b)->asBlockQuiz()) {
                QStringList ticked;
                for (int c = 0; c < choice->get_choices().size(); ++c) {
                    if (choice->getCheckedValue(c))
                        ticked << choice->get_choices().at(c);
                }
                found << ticked.join('+');
            }
        }
        if (shown.pageList().at(p).seen())
            found << "seen";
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
};

void TestResultMerge::answersFindTheirPlace_data()
{
    QTest::addColumn<QJsonArray>("course");
    QTest::addColumn<QJsonArray>("saved");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("lost");

    const QStringList colours { "rouge", "vert", "bleu" };
    const QStringList reordered { "bleu", "rouge", "vert" };
    const QJsonArray saved { page(1, 2, "", { input(1, "chat"), quiz(2, colours, "vert") }, true),
                             page(1, 1, "", { input(1, "chien") }, true) };

    QTest::newRow("the same course") << QJsonArray { page(1, 2, "", { input(1), quiz(2, colours) }),
                                                     page(1, 1, "", { input(1) }) }
                                     << saved << QStringList { "chat,vert,seen", "chien,seen" } << false << false;
    QTest::newRow("a new first page, the choices reordered")
        << QJsonArray { page(1, 1, "", { text(1) }), page(1, 2, "", { input(1), quiz(2, reordered) }),
                        page(1, 1, "", { input(1) }) }
        << saved << QStringList { "", "chat,vert,seen", "chien,seen" } << true << false;
    QTest::newRow("a page with answers removed") << QJsonArray { page(1, 2, "", { input(1), quiz(2, colours) }) }
                                                 << saved << QStringList { "chat,vert,seen" } << true << true;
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
    const auto report = mergeResults(*shown, *earlier);
    QCOMPARE(answers(*shown), expected);
    QCOMPARE(report.changed, changed);
    QCOMPARE(report.lost, lost);
}

QTEST_GUILESS_MAIN(TestResultMerge)
#include "tst_resultmerge.moc"
