// The staged learner, portable, on a demo home, driven with real mouse and
// key input on an X display: a kid reads, answers and draws, and finds the
// progress again after a restart; an adult signs in against the web service
// stand-in and downloads a topic.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

#include "app/tests/endtoend/driver.h"
#include "app/tests/helper_stagetree.h"
#include "common/testsupport.h"

using tesyra::test::readFile;
using tesyra::test::readJsonObject;

namespace {

// What the driver clicks, found by the program's item locator.
const Item kLeaRow = Item::named(QStringLiteral("kidRow_Léa"));
const Item kFirstTopicRow = Item::named(QStringLiteral("topicRow_Farm animals"));
const Item kThirdTopicRow = Item::named(QStringLiteral("topicRow_First words"));
const Item kInputField = Item::named(QStringLiteral("inputTextArea"));
const Item kQuizFirstChoice = Item::text(QStringLiteral("The hen"));
const Item kDrawAction = Item::named(QStringLiteral("drawAction"));
const Item kPageArea = Item::named(QStringLiteral("swipeView"));
// Shown by an image block once its picture is loaded.
const Item kFullScreenButton = Item::named(QStringLiteral("fullScreenButton"));
const Item kNextButton = Item::named(QStringLiteral("nextButton"));
const Item kBackButton = Item::named(QStringLiteral("appBarLeftButton"));
const Item kDownloadAction = Item::named(QStringLiteral("downloadAction"));
const Item kLoginField = Item::named(QStringLiteral("loginTextArea"));
const Item kServerTopicRow = Item::named(QStringLiteral("serviceTopic_First words"));
const Item kChosenAction = Item::named(QStringLiteral("chosenTopicsAction"));
const Item kDownloadButton = Item::named(QStringLiteral("downloadButton"));
const Item kWelcomeText = Item::text(QStringLiteral("Welcome to Tesyra"));
const Item kExitAction = Item::text(QStringLiteral("Exit"));
const Item kStudentsAction = Item::text(QStringLiteral("Students"));
const Item kStudentPage = Item::named(QStringLiteral("studentPage"));
const Item kAdminPage = Item::named(QStringLiteral("adminPage"));
const Item kTopicListPage = Item::named(QStringLiteral("topicList"));

// Areas of the learner's window (900 x 800 at the top left of a display
// without window manager) that show what the test waits for.
const QRect kFirstTopicIcon(60, 210, 50, 50);
const QRect kFirstTopicTitle(115, 205, 100, 20);
const QRect kQuizQuestion(305, 152, 150, 16);
const QRect kLoginTitle(340, 305, 220, 16); // "Please use your credentials to login"
const QRect kServerTopicTitle(60, 258, 100, 20);
const QRect kChosenIcon(716, 8, 30, 30);
const QRect kListArea(0, 140, 900, 400);
const QRect kChosenText(560, 65, 150, 30);

// The share of area's pixels that are not the white of an empty page.
double paintedShare(const QImage& image, const QRect& area)
{
    const QRect inside = area & image.rect();
    if (inside.isEmpty())
        return 0;
    int painted = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!colourNear(image, QPoint(x, y), Qt::white))
                ++painted;
    return double(painted) / (inside.width() * inside.height());
}

// The block of kind type on page of a result document.
QJsonObject blockOf(const QJsonObject& page, const QString& type)
{
    for (const QJsonValue& value : page.value(QStringLiteral("blocks")).toArray())
        if (value.toObject().value(QStringLiteral("type")).toString() == type)
            return value.toObject();
    return QJsonObject();
}

} // namespace

class EndToEnd : public QObject
{
    Q_OBJECT

private:
    QString m_tool;
    QTemporaryDir m_folder;
    // The demo home and the service's seed, made once: every case starts
    // from its own copy of the home.
    QString m_demo;
    QString m_seed;

    bool layOut(StageTree& tree, const QString& name)
    {
        if (!tree.make(m_folder.path() + QLatin1Char('/') + name, stageDir() + QStringLiteral("/bin/tesyra")))
            return false;
        // cp -a keeps the private modes of the home's folders and files.
        return QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), m_demo + QStringLiteral("/.tesyra"),
                                                         tree.root + QStringLiteral("/.tesyra") })
               == 0;
    }

    // Starts the learner on tree and waits for its window.
    void startLearner(Driver& driver, const StageTree& tree)
    {
        QVERIFY(driver.start(tree.program(), { QStringLiteral("-p") }));
        QVERIFY2(driver.waitForWindow(120000), qPrintable(driver.log()));
    }

    // From the welcome page to the first kid's topic list.
    void openFirstKid(Driver& driver)
    {
        // The home page's rows, once the welcome page has gone.
        VERIFY_OR_SHOT(!driver.waitFor(kLeaRow, 120000).isEmpty(), driver, "no-home-page");
        // A click while the welcome page still goes away is lost: again,
        // while the row is there and the kid not open.
        const int at = driver.mark();
        VERIFY_OR_SHOT(driver.retryUntilLog([&] { driver.clickItem(kLeaRow, 10000); },
                                            QStringLiteral("Open student in"), at, 10000, 60000)
                           >= 0,
                       driver, "no-kid-opened");
        driver.moveAway();
        VERIFY_OR_SHOT(
            waitUntil([&] { return inkIn(driver.grab(), kFirstTopicTitle) > 30 && settled(driver, kListArea); }, 60000),
            driver, "no-topic-list");
    }

    // Opens the first topic as the first kid, types in the input field and
    // ticks the first quiz choice on its first page; nothing is written yet.
    void answerFirstPage(Driver& driver, const QString& results)
    {
        openFirstKid(driver);
        int at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kFirstTopicRow), driver, "ways-no-topic-row");
        at = driver.waitForLog(QStringLiteral("Load demo-farm-animals in"), at, 120000);
        QVERIFY2(at >= 0, qPrintable(driver.log()));
        QVERIFY2(driver.waitForLog(QStringLiteral("Load page "), at, 60000) >= 0, qPrintable(driver.log()));
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kQuizQuestion) > 30; }, 60000), driver,
                       "ways-no-page");
        VERIFY_OR_SHOT(driver.clickItem(kInputField), driver, "ways-no-input-field");
        driver.type(QStringLiteral("cow"));
        VERIFY_OR_SHOT(driver.clickItem(kQuizFirstChoice), driver, "ways-no-quiz-choice");
        // Both answers on screen before any way out: a signal may otherwise
        // reach a busy program before the clicks and keys do.
        VERIFY_OR_SHOT(!driver.waitFor(Item::text(QStringLiteral("cow")), 60000).isEmpty(), driver,
                       "ways-no-typed-text");
        VERIFY_OR_SHOT(waitUntil([&] { return tickShown(driver); }, 60000), driver, "ways-no-tick");
        QVERIFY(!QFileInfo::exists(results));
    }

    // The first choice's box is filled with the accent colour (its left
    // square, where the box is drawn).
    static bool tickShown(Driver& driver)
    {
        const QRect choice = driver.find(kQuizFirstChoice);
        if (choice.isEmpty())
            return false;
        const QImage box = driver.grab().area(QRect(choice.topLeft(), QSize(choice.height(), choice.height())));
        int accent = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QColor c = box.pixelColor(x, y);
                if (c.blue() > 180 && c.red() < 120)
                    ++accent;
            }
        return accent > 40;
    }

    // The first page of the result file holds the typed text and the tick.
    static bool answersKept(const QString& results)
    {
        const QJsonObject first = readJsonObject(results).value(QStringLiteral("pages")).toArray().at(0).toObject();
        const QJsonArray ticks = blockOf(first, QStringLiteral("quiz")).value(QStringLiteral("checked")).toArray();
        return blockOf(first, QStringLiteral("input_text")).value(QStringLiteral("text")).toString()
                   == QLatin1String("cow")
               && ticks.size() == 3 && ticks.at(0).toBool() && !ticks.at(1).toBool() && !ticks.at(2).toBool()
               && first.value(QStringLiteral("seen")).toBool();
    }

    // Back from the kid list: the welcome page shows, the kid rows gone.
    void backToWelcome(Driver& driver, const char* shot)
    {
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "ways-no-back-button");
        driver.moveAway();
        VERIFY_OR_SHOT(!driver.waitFor(kWelcomeText, 60000).isEmpty(), driver, "ways-no-welcome-page");
        VERIFY_OR_SHOT(waitUntil([&] { return driver.find(kLeaRow).isEmpty(); }, 30000), driver,
                       "ways-home-still-shown");
        driver.screenshot(QString::fromLatin1(shot));
    }

    // Waits for text in the program's output after from; a screenshot
    // named shot shows the display when it does not come.
    static bool logged(Driver& driver, const QString& text, int from, int timeoutMs, const char* shot)
    {
        if (driver.waitForLog(text, from, timeoutMs) >= 0)
            return true;
        driver.screenshot(QString::fromLatin1(shot));
        return false;
    }

private slots:
    void initTestCase()
    {
        m_tool = QStringLiteral(TESYRA_DEMO_TOOL);
        QVERIFY(QFileInfo(m_tool).isExecutable());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is not installed");
        Driver::setShotFolder(qEnvironmentVariable("TESYRA_BINARY_DIR") + QStringLiteral("/test-shots/endtoend"));
        QVERIFY(m_folder.isValid());
        m_demo = m_folder.path() + QStringLiteral("/demo");
        QVERIFY(QDir().mkpath(m_demo));
        m_seed = m_folder.path() + QStringLiteral("/seed.json");
        // The home and the seed are made side by side.
        QProcess home;
        QProcess seed;
        home.setProcessChannelMode(QProcess::ForwardedChannels);
        seed.setProcessChannelMode(QProcess::ForwardedChannels);
        home.start(m_tool, { QStringLiteral("home"), m_demo });
        seed.start(m_tool, { QStringLiteral("seed"), m_seed });
        QVERIFY(home.waitForFinished(240000));
        QVERIFY(seed.waitForFinished(240000));
        QCOMPARE(home.exitStatus(), QProcess::NormalExit);
        QCOMPARE(home.exitCode(), 0);
        QCOMPARE(seed.exitStatus(), QProcess::NormalExit);
        QCOMPARE(seed.exitCode(), 0);
        QVERIFY(QFileInfo(m_demo + QStringLiteral("/.tesyra/backup/default/tesyra.dat")).isFile());
    }

    void kidReadsAnswersAndDraws()
    {
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("kid")));
        const QString results = tree.root + QStringLiteral("/.tesyra/backup/student_1/demo-farm-animals.json");

        Driver driver;
        startLearner(driver, tree);
        driver.screenshot(QStringLiteral("kid-01-start"));
        openFirstKid(driver);
        // Nothing read yet: no progress icon.
        QCOMPARE(inkIn(driver.grab(), kFirstTopicIcon), 0);
        driver.screenshot(QStringLiteral("kid-02-topics"));

        int at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kFirstTopicRow), driver, "kid-no-topic-row");
        at = driver.waitForLog(QStringLiteral("Load demo-farm-animals in"), at, 120000);
        QVERIFY2(at >= 0, qPrintable(driver.log()));
        QVERIFY2(driver.waitForLog(QStringLiteral("Load page "), at, 60000) >= 0, qPrintable(driver.log()));
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kQuizQuestion) > 30; }, 60000), driver,
                       "kid-no-page");
        driver.screenshot(QStringLiteral("kid-03-page1"));
        // The cow is painted: its block (the page's first cell, from the
        // page's corner to the block's full-screen button) is mostly picture.
        {
            const QRect pageArea = driver.waitFor(kPageArea);
            const QRect button = driver.waitFor(kFullScreenButton, 60000);
            VERIFY_OR_SHOT(!button.isEmpty() && pageArea.contains(button), driver, "kid-no-picture");
            const QRect block(pageArea.topLeft(), button.bottomRight());
            VERIFY_OR_SHOT(waitUntil([&] { return paintedShare(driver.grab(), block) > 0.4; }, 30000), driver,
                           "kid-picture-not-painted");
        }

        VERIFY_OR_SHOT(driver.clickItem(kInputField), driver, "kid-no-input-field");
        driver.type(QStringLiteral("cow"));
        VERIFY_OR_SHOT(driver.clickItem(kQuizFirstChoice), driver, "kid-no-quiz-choice");
        VERIFY_OR_SHOT(driver.clickItem(kDrawAction), driver, "kid-no-draw-action");
        // A stroke over the left of the page, from its top left corner.
        const QRect page = driver.waitFor(kPageArea);
        VERIFY_OR_SHOT(!page.isEmpty(), driver, "kid-no-page-area");
        QVector<QPoint> line;
        for (const QPoint& step :
             { QPoint(60, 140), QPoint(120, 170), QPoint(180, 220), QPoint(240, 260), QPoint(270, 290) })
            line << page.topLeft() + step;
        driver.stroke(line);
        driver.screenshot(QStringLiteral("kid-04-answered"));

        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kNextButton), driver, "kid-no-next-button");
        QVERIFY2(driver.waitForLog(QStringLiteral("Save package json in"), at, 60000) >= 0, qPrintable(driver.log()));
        QVERIFY(waitUntil([&] { return QFileInfo::exists(results); }, 10000));
        driver.screenshot(QStringLiteral("kid-05-page2"));

        // Leaving the topic commits the second page: it is seen too.
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "kid-no-back-button");
        QVERIFY2(driver.waitForLog(QStringLiteral("Save package json in"), at, 60000) >= 0, qPrintable(driver.log()));
        driver.moveAway();
        driver.screenshot(QStringLiteral("kid-06-back"));
        COMPARE_CLOSED(driver);

        const QJsonObject document = readJsonObject(results);
        const QJsonArray pages = document.value(QStringLiteral("pages")).toArray();
        QCOMPARE(pages.size(), 4);
        const QJsonObject first = pages.at(0).toObject();
        QCOMPARE(blockOf(first, QStringLiteral("input_text")).value(QStringLiteral("text")).toString(),
                 QStringLiteral("cow"));
        const QJsonArray ticks = blockOf(first, QStringLiteral("quiz")).value(QStringLiteral("checked")).toArray();
        QCOMPARE(ticks.size(), 3);
        QCOMPARE(ticks.at(0).toBool(), true);
        QCOMPARE(ticks.at(1).toBool(), false);
        QCOMPARE(ticks.at(2).toBool(), false);
        QVERIFY(!first.value(QStringLiteral("lines")).toObject().value(QStringLiteral("array")).toArray().isEmpty());
        QVERIFY(first.value(QStringLiteral("seen")).toBool());
        QVERIFY(pages.at(1).toObject().value(QStringLiteral("seen")).toBool());
        QVERIFY(!pages.at(2).toObject().value(QStringLiteral("seen")).toBool());
        QVERIFY(!pages.at(3).toObject().value(QStringLiteral("seen")).toBool());

        // After a restart the topic's icon shows that it is being read.
        Driver again;
        startLearner(again, tree);
        openFirstKid(again);
        QVERIFY2(waitUntil([&] { return inkIn(again.grab(), kFirstTopicIcon) > 30; }, 30000),
                 "the topic icon shows no progress");
        again.screenshot(QStringLiteral("kid-07-progress"));
        COMPARE_CLOSED(again);
    }

    // Every way out of the reader writes the answers of the page shown.
    void waysOutKeepTheAnswers_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("window closed") << QStringLiteral("close");
        QTest::newRow("welcome page, then Exit in the drawer") << QStringLiteral("exit");
        // Shutdown and logout end the program from outside.
        QTest::newRow("SIGTERM") << QStringLiteral("sigterm");
        QTest::newRow("SIGHUP") << QStringLiteral("sighup");
        // Ctrl+C in the terminal that started it.
        QTest::newRow("SIGINT") << QStringLiteral("sigint");
    }

    void waysOutKeepTheAnswers()
    {
        QFETCH(QString, way);
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("ways-") + way));
        const QString results = tree.root + QStringLiteral("/.tesyra/backup/student_1/demo-farm-animals.json");

        Driver driver;
        startLearner(driver, tree);
        answerFirstPage(driver, results);
        if (QTest::currentTestFailed())
            return;
        driver.screenshot(QStringLiteral("ways-") + way + QStringLiteral("-01-answered"));

        if (way == QLatin1String("close")) {
            COMPARE_CLOSED(driver);
            QVERIFY(answersKept(results));
            return;
        }
        if (way.startsWith(QLatin1String("sig"))) {
            const int signal = way == QLatin1String("sigterm")  ? SIGTERM
                               : way == QLatin1String("sighup") ? SIGHUP
                                                                : SIGINT;
            QCOMPARE(::kill(pid_t(driver.pid()), signal), 0);
            const int code = driver.waitForEnd(60000);
            QVERIFY2(code == 0, qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(driver.log().right(6000))));
            QVERIFY(answersKept(results));
            return;
        }

        // Exit is in the welcome page's drawer, reached by Back from the
        // topic, its list and the kid list: the answers are written on leaving the topic.
        int at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "ways-no-back-button");
        QVERIFY2(driver.waitForLog(QStringLiteral("Save package json in"), at, 60000) >= 0, qPrintable(driver.log()));
        QVERIFY(waitUntil([&] { return answersKept(results); }, 30000));
        VERIFY_OR_SHOT(!driver.waitFor(kFirstTopicRow).isEmpty(), driver, "ways-no-topic-list");
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "ways-no-back-button");
        VERIFY_OR_SHOT(!driver.waitFor(kLeaRow).isEmpty(), driver, "ways-no-kid-list");
        backToWelcome(driver, "ways-exit-02-welcome");
        if (QTest::currentTestFailed())
            return;

        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "ways-no-menu-button");
        VERIFY_OR_SHOT(!driver.waitFor(kExitAction, 30000).isEmpty(), driver, "ways-no-drawer");
        driver.screenshot(QStringLiteral("ways-exit-03-drawer"));
        VERIFY_OR_SHOT(driver.clickItem(kExitAction), driver, "ways-no-exit-action");
        QCOMPARE(driver.waitForEnd(60000), 0);
        QVERIFY(answersKept(results));
    }

    // The kid's answers cannot be written (a read-only folder, a full
    // disk): the first Back or close keeps the kid on the page with Retry
    // and says that leaving again loses them; a second one leaves, and Back
    // says on the topic list that they were not saved. A Retry that saved
    // ends it: the next failed save keeps the kid once more. An end from
    // outside is never refused: a last try, and the loss in the log.
    void unsavedAnswersOnLeaving_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("retrySaves");
        // After Back: where the kid or the teacher goes next.
        QTest::addColumn<QString>("then");
        QTest::newRow("read-only folder, Back: Retry saves, a save fails again; Exit")
            << QStringLiteral("read-only") << QStringLiteral("back") << true << QStringLiteral("exit");
        QTest::newRow("read-only folder, window closed: Retry fails")
            << QStringLiteral("read-only") << QStringLiteral("close") << false << QString();
        QTest::newRow("full disk, window closed: Retry saves, a save fails again")
            << QStringLiteral("full") << QStringLiteral("close") << true << QString();
        QTest::newRow("full disk, Back: Retry fails; another kid")
            << QStringLiteral("full") << QStringLiteral("back") << false << QStringLiteral("kid");
        QTest::newRow("read-only folder, Back: Retry fails; Administration")
            << QStringLiteral("read-only") << QStringLiteral("back") << false << QStringLiteral("admin");
        QTest::newRow("read-only folder, SIGTERM")
            << QStringLiteral("read-only") << QStringLiteral("sigterm") << false << QString();
    }

    void unsavedAnswersOnLeaving()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(bool, retrySaves);
        QFETCH(QString, then);
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("unsaved-%1-%2%3").arg(kind, way, then)));
        const QString folder = tree.root + QStringLiteral("/.tesyra/backup/student_1");
        const QString results = folder + QStringLiteral("/demo-farm-animals.json");
        const QString shot = QStringLiteral("unsaved-%1-%2%3-").arg(kind, way, then);
        const Item told = Item::containing(QStringLiteral("if you leave again, they are lost"));
        const Item retry = Item::named(QStringLiteral("retryButton"));
        const Item notice = Item::text(QStringLiteral("The answers were not saved."));

        Driver driver;
        startLearner(driver, tree);
        answerFirstPage(driver, results);
        if (QTest::currentTestFailed())
            return;
        bool mounted = false;
        const auto restore = qScopeGuard([&] {
            tesyra::test::setFolderReadOnly(folder, false);
            if (mounted)
                tesyra::test::unmountDisk(folder);
        });
        const auto failWrites = [&](bool fail) {
            if (kind == QLatin1String("read-only"))
                return tesyra::test::setFolderReadOnly(folder, fail);
            if (!mounted)
                return fail && (mounted = tesyra::test::mountFullDisk(folder));
            return fail ? tesyra::test::fillDisk(folder) : tesyra::test::freeDisk(folder);
        };
        if (!failWrites(true)) {
            COMPARE_CLOSED(driver);
            QSKIP("no file system of its own can be mounted here (root only)");
        }
        if (way == QLatin1String("sigterm")) {
            QCOMPARE(::kill(pid_t(driver.pid()), SIGTERM), 0);
            const int code = driver.waitForEnd(60000);
            QVERIFY2(code == 0, qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(driver.log().right(6000))));
            QVERIFY2(driver.log().contains(QStringLiteral("The answers of topic Farm animals are lost")),
                     qPrintable(driver.log().right(6000)));
            QVERIFY(failWrites(false));
            QVERIFY(!QFileInfo::exists(results));
            return;
        }
        const auto leave = [&] {
            if (way == QLatin1String("back"))
                return driver.clickItem(kBackButton);
            return driver.askToClose();
        };
        // The kid stays, told what leaving again does; the file and the
        // system's error are only in the log.
        const auto stays = [&](const char* name) {
            VERIFY_OR_SHOT(!driver.waitFor(told, 60000).isEmpty(), driver, "unsaved-not-told");
            VERIFY_OR_SHOT(!driver.find(retry).isEmpty(), driver, "unsaved-no-retry");
            QVERIFY(driver.running());
            QVERIFY(driver.find(kTopicListPage).isEmpty());
            QVERIFY(driver.find(Item::containing(QStringLiteral("student_1"))).isEmpty());
            driver.screenshot(shot + QLatin1String(name));
        };

        int at = driver.mark();
        QVERIFY(leave());
        stays("01-told");
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(driver.waitForLog(QStringLiteral("Cannot write ") + results, at, 30000) >= 0,
                 qPrintable(driver.log().right(6000)));
        QVERIFY(!QFileInfo::exists(results));
        if (retrySaves) {
            QVERIFY(failWrites(false));
            VERIFY_OR_SHOT(driver.clickItem(retry), driver, "unsaved-no-retry-button");
            VERIFY_OR_SHOT(waitUntil([&] { return answersKept(results); }, 30000), driver, "unsaved-retry-not-saved");
            VERIFY_OR_SHOT(waitUntil([&] { return driver.find(told).isEmpty(); }, 30000), driver,
                           "unsaved-failure-still-shown");
            // A word more, and the disk or the folder refuses it again.
            QVERIFY(failWrites(true));
            VERIFY_OR_SHOT(driver.clickItem(kInputField), driver, "unsaved-no-input-field");
            driver.key(QStringLiteral("End"));
            driver.type(QStringLiteral("s"));
            VERIFY_OR_SHOT(!driver.waitFor(Item::text(QStringLiteral("cows")), 60000).isEmpty(), driver,
                           "unsaved-no-new-word");
            at = driver.mark();
            QVERIFY(leave());
            QVERIFY2(driver.waitForLog(QStringLiteral("Cannot write ") + results, at, 30000) >= 0,
                     qPrintable(driver.log().right(6000)));
            stays("02-told-again");
            if (QTest::currentTestFailed())
                return;
        } else {
            // Retry fails too, and says the same.
            at = driver.mark();
            VERIFY_OR_SHOT(driver.clickItem(retry), driver, "unsaved-no-retry-button");
            QVERIFY2(driver.waitForLog(QStringLiteral("Cannot write ") + results, at, 30000) >= 0,
                     qPrintable(driver.log().right(6000)));
            stays("02-retry-failed");
            if (QTest::currentTestFailed())
                return;
        }

        // The second try leaves without the answers not saved.
        at = driver.mark();
        QVERIFY(leave());
        if (way == QLatin1String("back")) {
            VERIFY_OR_SHOT(!driver.waitFor(notice, 30000).isEmpty(), driver, "unsaved-no-notice");
            VERIFY_OR_SHOT(!driver.waitFor(kTopicListPage).isEmpty(), driver, "unsaved-no-topic-list");
            driver.screenshot(shot + QLatin1String("03-left"));
        } else {
            const int code = driver.waitForEnd(60000);
            QVERIFY2(code == 0, qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(driver.log().right(6000))));
        }
        QVERIFY2(driver.waitForLog(QStringLiteral("The answers of topic Farm animals are lost"), at, 30000) >= 0,
                 qPrintable(driver.log().right(6000)));
        // What Retry saved stays, without the later word (read with the
        // folder or the disk as it was).
        QVERIFY(failWrites(false));
        if (retrySaves)
            QVERIFY(answersKept(results));
        else
            QVERIFY(!QFileInfo::exists(results));
        if (way != QLatin1String("back"))
            return;

        // The road goes on with writes that work: the teacher signs in for
        // the downloads, or the topic opens again with what was saved and no
        // failure and the kid leaves by the drawer's Exit, or another kid is
        // chosen.
        driver.moveAway();
        if (then == QLatin1String("admin")) {
            VERIFY_OR_SHOT(driver.clickItem(kDownloadAction), driver, "unsaved-no-download-action");
            VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kLoginTitle) > 30; }, 60000), driver,
                           "unsaved-no-signin");
            driver.screenshot(shot + QLatin1String("04-signin"));
            COMPARE_CLOSED(driver);
            QVERIFY(!QFileInfo::exists(results));
            return;
        }
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kFirstTopicRow), driver, "unsaved-no-topic-row");
        QVERIFY2(driver.waitForLog(QStringLiteral("Load page "), at, 60000) >= 0, qPrintable(driver.log()));
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kQuizQuestion) > 30; }, 60000), driver,
                       "unsaved-no-page-again");
        VERIFY_OR_SHOT(driver.find(Item::containing(QStringLiteral("could not be saved"))).isEmpty(), driver,
                       "unsaved-failure-left-over");
        VERIFY_OR_SHOT(driver.find(Item::text(QStringLiteral("cow"))).isEmpty() != retrySaves, driver,
                       "unsaved-wrong-answer-shown");
        VERIFY_OR_SHOT(driver.find(Item::text(QStringLiteral("cows"))).isEmpty(), driver, "unsaved-lost-word-shown");
        driver.screenshot(shot + QLatin1String("04-again"));
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "unsaved-no-back-button");
        VERIFY_OR_SHOT(!driver.waitFor(kFirstTopicRow).isEmpty(), driver, "unsaved-no-topic-list-again");
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "unsaved-no-back-to-kids");
        if (then == QLatin1String("exit")) {
            VERIFY_OR_SHOT(!driver.waitFor(kLeaRow).isEmpty(), driver, "unsaved-no-kid-list");
            backToWelcome(driver, "unsaved-05-welcome");
            if (QTest::currentTestFailed())
                return;
            VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "unsaved-no-menu-button");
            VERIFY_OR_SHOT(driver.clickItem(kExitAction, 30000), driver, "unsaved-no-exit-action");
            QCOMPARE(driver.waitForEnd(60000), 0);
        } else {
            const Item hugo = Item::named(QStringLiteral("kidRow_Hugo"));
            VERIFY_OR_SHOT(!driver.waitFor(hugo).isEmpty(), driver, "unsaved-no-other-kid");
            at = driver.mark();
            VERIFY_OR_SHOT(driver.retryUntilLog([&] { driver.clickItem(hugo, 10000); },
                                                QStringLiteral("Open student in"), at, 10000, 60000)
                               >= 0,
                           driver, "unsaved-other-kid-not-opened");
            driver.moveAway();
            VERIFY_OR_SHOT(!driver.waitFor(kFirstTopicRow).isEmpty(), driver, "unsaved-no-other-topic-list");
            driver.screenshot(shot + QLatin1String("05-other-kid"));
            COMPARE_CLOSED(driver);
        }
        // The page seen again may be written, never with the lost answers.
        const QJsonObject first = readJsonObject(results).value(QStringLiteral("pages")).toArray().at(0).toObject();
        QVERIFY(retrySaves
                    ? answersKept(results)
                    : blockOf(first, QStringLiteral("input_text")).value(QStringLiteral("text")).toString().isEmpty());
    }

    // A quit with nothing changed leaves the model file as it was (the same
    // file, not touched): a large model is not written again for nothing
    // while the window is gone. The first start may bring the home's file
    // to this version's form; the next one changes nothing.
    void quitWithNothingChangedLeavesTheModel()
    {
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("unchanged")));
        const QString model = tree.root + QStringLiteral("/.tesyra/backup/default/tesyra.dat");
        const auto identity = [&model] {
            struct stat status
            {
            };
            if (::stat(QFile::encodeName(model).constData(), &status) != 0)
                return QString();
            return QStringLiteral("%1 %2.%3").arg(status.st_ino).arg(status.st_mtim.tv_sec).arg(status.st_mtim.tv_nsec);
        };
        {
            Driver first;
            startLearner(first, tree);
            VERIFY_OR_SHOT(!first.waitFor(kLeaRow, 120000).isEmpty(), first, "unchanged-no-home-page");
            COMPARE_CLOSED(first);
        }
        const QString before = identity();
        QVERIFY(!before.isEmpty());
        const QByteArray content = readFile(model);

        Driver driver;
        startLearner(driver, tree);
        openFirstKid(driver);
        if (QTest::currentTestFailed())
            return;
        COMPARE_CLOSED(driver);
        QVERIFY2(driver.log().contains(QStringLiteral("Tesyra model %1 unchanged, not written").arg(model)),
                 qPrintable(driver.log().right(6000)));
        QVERIFY(!driver.log().contains(QStringLiteral("Write tesyra model into")));
        QCOMPARE(identity(), before);
        QCOMPARE(readFile(model), content);
    }

    // A second start while a kid answers (a double click on the launcher)
    // shows the first window and ends; the first one's answers stay.
    void secondStartLeavesTheFirstAlone()
    {
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("second")));
        const QString home = tree.root + QStringLiteral("/.tesyra");
        const QString results = home + QStringLiteral("/backup/student_1/demo-farm-animals.json");

        Driver driver;
        startLearner(driver, tree);
        answerFirstPage(driver, results);
        if (QTest::currentTestFailed())
            return;
        int at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kNextButton), driver, "second-no-next-button");
        QVERIFY2(driver.waitForLog(QStringLiteral("Save package json in"), at, 60000) >= 0, qPrintable(driver.log()));
        QVERIFY(waitUntil([&] { return answersKept(results); }, 30000));
        const QByteArray written = readFile(results);
        const QStringList before = folderState({ home });

        at = driver.mark();
        QProcess second;
        // A second program that runs on is ended with the case.
        const auto stop = qScopeGuard([&second] {
            second.kill();
            second.waitForFinished(30000);
        });
        second.setProcessChannelMode(QProcess::MergedChannels);
        QVERIFY(tree.start(second, { QStringLiteral("-p") }));
        QVERIFY(second.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(second.readAll());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(said.contains(QStringLiteral("Tesyra is already open for the home folder ")), qPrintable(said));
        QVERIFY2(driver.waitForLog(QStringLiteral("Another start asked for the window: shown"), at, 30000) >= 0,
                 qPrintable(driver.log()));
        QCOMPARE(folderState({ home }), before);
        QCOMPARE(readFile(results), written);
        driver.screenshot(QStringLiteral("second-01-first-shown"));

        // The first one goes on: the kid's answers reach the file on close.
        COMPARE_CLOSED(driver);
        QVERIFY(answersKept(results));
    }

    // Back from the kid list shows the welcome page; one click on its text
    // opens the kid list again, and a kid opens from it.
    void welcomeRoadAfterBack()
    {
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("welcome")));
        Driver driver;
        startLearner(driver, tree);
        VERIFY_OR_SHOT(!driver.waitFor(kLeaRow, 120000).isEmpty(), driver, "welcome-no-home-page");
        driver.screenshot(QStringLiteral("welcome-01-home"));

        backToWelcome(driver, "welcome-02-welcome");
        if (QTest::currentTestFailed())
            return;
        VERIFY_OR_SHOT(driver.clickItem(kWelcomeText), driver, "welcome-no-text");
        driver.moveAway();
        VERIFY_OR_SHOT(!driver.waitFor(kLeaRow, 30000).isEmpty(), driver, "welcome-no-kid-list");
        VERIFY_OR_SHOT(driver.find(kWelcomeText).isEmpty(), driver, "welcome-still-shown");
        driver.screenshot(QStringLiteral("welcome-03-home-again"));
        openFirstKid(driver);
        COMPARE_CLOSED(driver);
    }

    // The teacher's visit to the students page fills the machine's kid list
    // again from the service. The kid chosen before keeps her progress and
    // her earlier answer, and her new answer is written next to it.
    void answersKeptAfterStudentsPage()
    {
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("students")));
        const QString results = tree.root + QStringLiteral("/.tesyra/backup/student_1/demo-farm-animals.json");
        QProcess server;
        const QString url = startDemoService(server, m_seed);
        QVERIFY(url.startsWith(QLatin1String("http://127.0.0.1:")));
        QCOMPARE(QProcess::execute(m_tool, { QStringLiteral("url"), tree.root, url }), 0);

        Driver driver;
        startLearner(driver, tree);
        openFirstKid(driver);

        // First visit: a word typed, the topic left.
        int at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kFirstTopicRow), driver, "students-no-topic-row");
        QVERIFY2(logged(driver, QStringLiteral("Load page "), at, 120000, "students-no-course"),
                 qPrintable(driver.log().right(6000)));
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kQuizQuestion) > 30; }, 60000), driver,
                       "students-no-page");
        VERIFY_OR_SHOT(driver.clickItem(kInputField), driver, "students-no-input-field");
        driver.type(QStringLiteral("cow"));
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "students-no-back-button");
        QVERIFY2(logged(driver, QStringLiteral("Save package json in"), at, 60000, "students-not-saved"),
                 qPrintable(driver.log().right(6000)));
        driver.moveAway();
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kFirstTopicIcon) > 30; }, 30000), driver,
                       "students-no-progress");

        // The teacher signs in, opens the students page and comes back.
        VERIFY_OR_SHOT(driver.clickItem(kDownloadAction), driver, "students-no-download-action");
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kLoginTitle) > 30; }, 60000), driver,
                       "students-no-signin");
        VERIFY_OR_SHOT(driver.clickItem(kLoginField), driver, "students-no-login-field");
        driver.type(QStringLiteral("teacher@demo.test"));
        driver.key(QStringLiteral("Tab"));
        driver.type(QStringLiteral("Demo-Teacher-1"));
        at = driver.mark();
        driver.key(QStringLiteral("Return"));
        QVERIFY2(logged(driver, QStringLiteral("Current user changed => 1"), at, 60000, "students-not-signed-in"),
                 qPrintable(driver.log().right(6000)));
        driver.moveAway();
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kServerTopicTitle) > 30; }, 60000), driver,
                       "students-no-admin-page");
        // The kid list read from the service goes into the model file. A
        // click while the page still comes is lost: again until it is read.
        at = driver.mark();
        VERIFY_OR_SHOT(driver.retryUntilLog([&] { driver.clickItem(kStudentsAction, 10000); },
                                            QStringLiteral("Write tesyra model into"), at, 10000, 60000)
                           >= 0,
                       driver, "students-no-kid-list");
        driver.moveAway();
        VERIFY_OR_SHOT(waitUntil([&] { return settled(driver, kListArea); }, 30000, 500), driver,
                       "students-page-not-still");
        driver.screenshot(QStringLiteral("students-01-students"));
        // Back from the students page and the administration page, each
        // step once the display is still (a click during a page's
        // transition is lost).
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               if (!settled(driver, kListArea))
                                   return false;
                               if (!driver.find(kStudentPage).isEmpty() || !driver.find(kAdminPage).isEmpty()) {
                                   driver.clickItem(kBackButton, 8000);
                                   driver.moveAway();
                                   return false;
                               }
                               return !driver.find(kTopicListPage).isEmpty()
                                      && inkIn(driver.grab(), kFirstTopicTitle) > 30;
                           },
                           90000, 500),
                       driver, "students-no-topic-list");
        // Her topic still shows her progress.
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kFirstTopicIcon) > 30; }, 30000), driver,
                       "students-progress-lost");
        driver.screenshot(QStringLiteral("students-02-topics"));

        // Second visit: a tick, the topic left.
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kFirstTopicRow), driver, "students-no-topic-row-again");
        QVERIFY2(logged(driver, QStringLiteral("Load page "), at, 120000, "students-no-course-again"),
                 qPrintable(driver.log().right(6000)));
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kQuizQuestion) > 30; }, 60000), driver,
                       "students-no-page-again");
        VERIFY_OR_SHOT(driver.clickItem(kQuizFirstChoice), driver, "students-no-quiz-choice");
        driver.screenshot(QStringLiteral("students-03-answered"));
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "students-no-back-button-again");
        QVERIFY2(logged(driver, QStringLiteral("Save package json in"), at, 60000, "students-not-saved-again"),
                 qPrintable(driver.log().right(6000)));
        COMPARE_CLOSED(driver);
        // The word of the first visit and the tick of the second.
        QVERIFY(answersKept(results));

        server.closeWriteChannel();
        QVERIFY(server.waitForFinished(10000));
    }

    void adultDownloadsTopic()
    {
        StageTree tree;
        QVERIFY(layOut(tree, QStringLiteral("adult")));

        QProcess server;
        const QString url = startDemoService(server, m_seed);
        QVERIFY(url.startsWith(QLatin1String("http://127.0.0.1:")));
        QCOMPARE(QProcess::execute(m_tool, { QStringLiteral("url"), tree.root, url }), 0);

        Driver driver;
        startLearner(driver, tree);
        openFirstKid(driver);
        VERIFY_OR_SHOT(driver.clickItem(kDownloadAction), driver, "adult-no-download-action");
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kLoginTitle) > 30; }, 60000), driver,
                       "adult-no-signin");
        driver.screenshot(QStringLiteral("adult-01-signin"));
        VERIFY_OR_SHOT(driver.clickItem(kLoginField), driver, "adult-no-login-field");
        driver.type(QStringLiteral("teacher@demo.test"));
        driver.key(QStringLiteral("Tab"));
        driver.type(QStringLiteral("Demo-Teacher-1"));
        int at = driver.mark();
        driver.key(QStringLiteral("Return"));
        QVERIFY2(driver.waitForLog(QStringLiteral("Current user changed => 1"), at, 60000) >= 0,
                 qPrintable(driver.log()));
        // The administration page lists the service's topics.
        driver.moveAway();
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kServerTopicTitle) > 30; }, 60000), driver,
                       "adult-no-topics");
        driver.screenshot(QStringLiteral("adult-02-admin"));

        // The list may still be filled again when the first click comes:
        // click until the row is chosen (the download action turns green).
        QVERIFY(waitUntil([&] { return settled(driver, kListArea); }, 30000));
        const auto chosen = [&] { return limeIn(driver.grab(), kChosenIcon) > 10; };
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               driver.clickItem(kServerTopicRow, 8000);
                               return waitUntil(chosen, 8000, 200);
                           },
                           60000, 0),
                       driver, "adult-not-chosen");
        VERIFY_OR_SHOT(driver.clickItem(kChosenAction), driver, "adult-no-chosen-action");
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(driver.grab(), kChosenText) > 30; }, 30000), driver,
                       "adult-nothing-chosen");
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kDownloadButton), driver, "adult-no-download-button");
        QVERIFY2(driver.waitForLog(QStringLiteral("Download package demo-first-words in"), at, 120000) >= 0,
                 qPrintable(driver.log()));
        const QString model = tree.root + QStringLiteral("/.tesyra/backup/default/tesyra.dat");
        QVERIFY(waitUntil([&] { return readFile(model).contains("First words"); }, 30000));
        QVERIFY(QFileInfo(tree.root + QStringLiteral("/.tesyra/backup/default/demo-first-words.zip")).size() > 0);
        driver.screenshot(QStringLiteral("adult-03-downloaded"));

        // Back on the topic list, the new topic opens.
        VERIFY_OR_SHOT(driver.clickItem(kBackButton), driver, "adult-no-back-button");
        driver.moveAway();
        QVERIFY(waitUntil([&] { return inkIn(driver.grab(), kFirstTopicTitle) > 30; }, 30000));
        driver.screenshot(QStringLiteral("adult-04-topics"));
        at = driver.mark();
        VERIFY_OR_SHOT(driver.clickItem(kThirdTopicRow), driver, "adult-no-topic-row");
        QVERIFY2(driver.waitForLog(QStringLiteral("Load demo-first-words in"), at, 120000) >= 0,
                 qPrintable(driver.log()));
        QVERIFY2(driver.waitForLog(QStringLiteral("Load page "), at, 60000) >= 0, qPrintable(driver.log()));
        driver.screenshot(QStringLiteral("adult-05-first-words"));
        COMPARE_CLOSED(driver);

        server.closeWriteChannel();
        QVERIFY(server.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(EndToEnd)
#include "tst_endtoend.moc"
