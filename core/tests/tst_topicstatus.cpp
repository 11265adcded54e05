/*
 * Runs a worker thread that sums up a kid's result files and checks the figures it announces.
 * resultDocument() builds the JSON, a test writes it under the kid folder, hands the paths to
 * setFilePathList(), then starts the thread and waits for its end. Question and good answer counts
 * add up over the files, while icon, progression and finished come from the last file that exists.
 * The figure signals are emitted in the worker thread, so they are read after the join.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

#include "common/testsupport.h"
#include "core/topicstatus.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "datamodel/tesyrapath.h"

using tesyra::core::TopicStatus;
using tesyra::datamodel::BlockQuiz;
using tesyra::datamodel::BlockText;
using tesyra::datamodel::Package;
using tesyra::datamodel::Page;
using tesyra::datamodel::TesyraPath;
using tesyra::test::writeFile;

namespace {

// A result document with `pages` pages of which the first `seen` are seen,
// and `questions` quiz blocks on the first page, `good` of them answered
// right and the others answered wrong.
QByteArray resultDocument(int pages, int seen, int questions, int good, int extraBlocks = 0)
{
    Package package;
    package.setName(QStringLiteral("course"));
    for (int p = 0; p < pages; ++p) {
        Page page;
        page.setName(QStringLiteral("page %1").arg(p));
        // Pages count from 0, so 4 pages with 2 seen marks pages 0 and 1, which is 50 percent.
        page.setSeen(p < seen);
        if (p == 0) {
            // Quizzes sit on page 0 whatever its seen flag, so a document can hold right answers
            // with no page seen.
            for (int q = 0; q < questions; ++q) {
                auto* quiz = new BlockQuiz();
                quiz->set_kind(BlockQuiz::ONE_ANSWER);
                quiz->set_question(QStringLiteral("Question %1").arg(q));
                quiz->set_choices({ QStringLiteral("yes"), QStringLiteral("no") });
                quiz->set_results({ true, false });
                // An answer is right when the ticks equal the results: { true, false } matches, {
                // false, true } ticks the wrong choice.
                quiz->set_checked(q < good ? QVector<bool> { true, false } : QVector<bool> { false, true });
                page.blockList().push_back(quiz);
            }
        }
        // Padding goes on every page: 40 pages with 40 blocks of 200 characters make 1600 blocks
        // and 320,000 characters of text.
        for (int b = 0; b < extraBlocks; ++b) {
            auto* text = new BlockText();
            text->setText(QString(200, QLatin1Char('x')));
            page.blockList().push_back(text);
        }
        package.pageList().push_back(page);
    }
    return package.toJson(QJsonDocument::Indented);
}

// The five figure signals of one object.
struct FigureSpies
{
    // QSignalSpy connects directly, so it records in the worker thread; its lists are to be read
    // once that thread has ended.
    explicit FigureSpies(TopicStatus* status)
        : questions(status, &TopicStatus::questionNumberChanged)
        , good(status, &TopicStatus::goodAnswerNumberChanged)
        , icon(status, &TopicStatus::iconSourceChanged)
        , progression(status, &TopicStatus::progressionChanged)
        , finished(status, &TopicStatus::finishedChanged)
    {
    }
    int total() const { return questions.size() + good.size() + icon.size() + progression.size() + finished.size(); }

    QSignalSpy questions;
    QSignalSpy good;
    QSignalSpy icon;
    QSignalSpy progression;
    QSignalSpy finished;
};

// Runs the object to its end, failing the test on a time-out.
bool runToEnd(TopicStatus& status)
{
    // wait() gives false once 20 seconds have passed, so the caller has to check the result. It
    // runs no event loop, so calls queued to this thread are not delivered meanwhile.
    status.start();
    return status.wait(20000);
}

} // namespace

class TestTopicStatus : public QObject
{
    Q_OBJECT

    QString m_kidFolder;

    QString resultPath(const QString& packageName) const
    {
        return m_kidFolder + QLatin1Char('/') + packageName + QStringLiteral(".json");
    }

private slots:
    void initTestCase()
    {
        TesyraPath::makePath(false);
        // A kid's result folder under the backup folder of the test's own home.
        m_kidFolder = TesyraPath::getBackupPath() + QStringLiteral("/student_12");
        QVERIFY(QDir().mkpath(m_kidFolder));
        // cleanup() deletes the files in this folder, so the run ends here unless the folder lies
        // under the home directory.
        QVERIFY(m_kidFolder.startsWith(QDir::homePath()));
    }

    void cleanup()
    {
        // Runs after each data row too. A package_1.json left by one row would otherwise be read
        // in the row where the second course has no file.
        QDir folder(m_kidFolder);
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
    }

    void figures_data()
    {
        QTest::addColumn<QList<QByteArray>>("documents");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("good");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("progression");
        QTest::addColumn<bool>("finished");

        const QString started = TopicStatus::cst_icon_started;
        const QString done = TopicStatus::cst_icon_finished;

        QTest::newRow("no files") << QList<QByteArray> {} << 0 << 0 << QString() << 0 << false;
        // Counts add up, 3 + 5 questions and 2 + 4 right; progression is that of the last course
        // alone, 2 of 4 pages.
        QTest::newRow("two courses, last half seen")
            << QList<QByteArray> { resultDocument(3, 3, 3, 2), resultDocument(4, 2, 5, 4) } << 8 << 6 << started << 50
            << false;
        // The first course has 1 of 4 pages seen, yet the last one, 2 of 2, decides: 100 percent
        // and the finished icon. Counts are 1 + 2 and 0 + 2.
        QTest::newRow("last course finished after an unfinished one")
            << QList<QByteArray> { resultDocument(4, 1, 1, 0), resultDocument(2, 2, 2, 2) } << 3 << 2 << done << 100
            << true;
        // The second path has no file, so the 1 of 3 pages from the first course stands: 33.
        QTest::newRow("last course not opened yet: earlier figures stay")
            << QList<QByteArray> { resultDocument(3, 1, 2, 1), QByteArray() } << 2 << 1 << started << 33 << false;
        QTest::newRow("nothing seen") << QList<QByteArray> { resultDocument(2, 0, 1, 1) } << 1 << 1 << QString() << 0
                                      << false;
        // Unlike a file that does not exist, one that cannot be parsed replaces the earlier
        // progression: 2 of 2 drops to 0, and its zero pages must not lead to a division by zero.
        // The 4 questions and 3 right answers stay.
        QTest::newRow("broken last file counts as a package without pages")
            << QList<QByteArray> { resultDocument(2, 2, 4, 3), QByteArray("{\"pages\": [ broken") } << 4 << 3
            << QString() << 0 << false;
        QTest::newRow("one of three seen truncates")
            << QList<QByteArray> { resultDocument(3, 1, 0, 0) } << 0 << 0 << started << 33 << false;
    }

    void figures()
    {
        QFETCH(QList<QByteArray>, documents);
        QFETCH(int, questions);
        QFETCH(int, good);
        QFETCH(QString, icon);
        QFETCH(int, progression);
        QFETCH(bool, finished);

        QStringList paths;
        for (int i = 0; i < documents.size(); ++i) {
            const QString path = resultPath(QStringLiteral("package_%1").arg(i));
            // An empty document stands for a course the kid never opened.
            if (!documents.at(i).isEmpty())
                QVERIFY(writeFile(path, documents.at(i)));
            paths << path;
        }

        TopicStatus status;
        status.setFilePathList(paths);
        FigureSpies spies(&status);
        // Emitted from the worker thread; noted there, read after the join.
        QStringList order;
        // With the default connection type the lambdas would be queued to this thread, and the
        // list would still be empty after wait().
        connect(
            &status, &TopicStatus::questionNumberChanged, this, [&order] { order << "questionNumber"; },
            Qt::DirectConnection);
        connect(
            &status, &TopicStatus::goodAnswerNumberChanged, this, [&order] { order << "goodAnswerNumber"; },
            Qt::DirectConnection);
        connect(
            &status, &TopicStatus::iconSourceChanged, this, [&order] { order << "iconSource"; }, Qt::DirectConnection);
        connect(
            &status, &TopicStatus::progressionChanged, this, [&order] { order << "progression"; },
            Qt::DirectConnection);
        connect(
            &status, &TopicStatus::finishedChanged, this, [&order] { order << "finished"; }, Qt::DirectConnection);
        QVERIFY(runToEnd(status));

        // Each signal comes once per run, even for a figure that keeps its start value, as in the
        // row without files.
        QCOMPARE(spies.questions.size(), 1);
        QCOMPARE(spies.questions.at(0).at(0).toInt(), questions);
        QCOMPARE(spies.good.size(), 1);
        QCOMPARE(spies.good.at(0).at(0).toInt(), good);
        QCOMPARE(spies.icon.size(), 1);
        QCOMPARE(spies.icon.at(0).at(0).toString(), icon);
        QCOMPARE(spies.progression.size(), 1);
        QCOMPARE(spies.progression.at(0).at(0).toInt(), progression);
        QCOMPARE(spies.finished.size(), 1);
        QCOMPARE(spies.finished.at(0).at(0).toBool(), finished);
        QCOMPARE(order, QStringList({ "questionNumber", "goodAnswerNumber", "iconSource", "progression", "finished" }));

        QCOMPARE(status.questionNumber(), questions);
        QCOMPARE(status.goodAnswerNumber(), good);
        QCOMPARE(status.iconSource(), icon);
        QCOMPARE(status.progression(), progression);
        QCOMPARE(status.finished(), finished);
    }

    void newRunStartsFromZero()
    {
        const QString path = resultPath(QStringLiteral("again"));
        QVERIFY(writeFile(path, resultDocument(2, 1, 3, 3)));
        TopicStatus status;
        // A path listed twice is read twice: 3 + 3 questions and 3 + 3 right answers.
        status.setFilePathList({ path, path });
        QVERIFY(runToEnd(status));
        QCOMPARE(status.questionNumber(), 6);
        QCOMPARE(status.goodAnswerNumber(), 6);

        // The kid finished the course meanwhile.
        QVERIFY(writeFile(path, resultDocument(2, 2, 3, 1)));
        status.setFilePathList({ path });
        // These spies are made after the first run and see the second alone. Totals carried over
        // would give 9 questions and 7 right answers instead of 3 and 1.
        FigureSpies spies(&status);
        QVERIFY(runToEnd(status));
        QCOMPARE(spies.questions.size(), 1);
        QCOMPARE(status.questionNumber(), 3);
        QCOMPARE(status.goodAnswerNumber(), 1);
        QCOMPARE(status.progression(), 100);
        QVERIFY(status.finished());
        QCOMPARE(status.iconSource(), TopicStatus::cst_icon_finished);
    }

    void sameListSignalsOnce()
    {
        TopicStatus status;
        QSignalSpy changed(&status, &TopicStatus::filePathListChanged);
        const QStringList list { QStringLiteral("/a.json"), QStringLiteral("/b.json") };
        status.setFilePathList(list);
        // A separate list with equal content: the comparison goes by value, so no second signal
        // comes.
        status.setFilePathList(QStringList { QStringLiteral("/a.json"), QStringLiteral("/b.json") });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toStringList(), list);
        QCOMPARE(status.filePathList(), list);
        // Setting the list starts nothing.
        QVERIFY(!status.isRunning());
        status.setFilePathList({});
        QCOMPARE(changed.size(), 2);
    }

    void stopBeforeRunIsHonoured()
    {
        const QString path = resultPath(QStringLiteral("early"));
        QVERIFY(writeFile(path, resultDocument(2, 2, 2, 2)));
        TopicStatus status;
        status.setFilePathList({ path });
        FigureSpies spies(&status);

        // Requested before the thread has begun: that run does nothing.
        status.stop();
        QVERIFY(status.isStopped());
        QVERIFY(runToEnd(status));
        QCOMPARE(spies.total(), 0);
        QCOMPARE(status.questionNumber(), 0);
        // The run consumed the request; the next one computes.
        QVERIFY(!status.isStopped());
        // The path list survives the stopped run, so it is not set again.
        QVERIFY(runToEnd(status));
        QCOMPARE(spies.questions.size(), 1);
        QCOMPARE(status.questionNumber(), 2);
        QVERIFY(status.finished());

        // Requested right after start: either the run saw it (no figures, the
        // request consumed) or it ended first (figures, the request still
        // waiting for the next run). A busy machine may give either.
        spies.questions.clear();
        status.start();
        status.stop();
        QVERIFY(status.wait(20000));
        if (spies.questions.isEmpty())
            QVERIFY(!status.isStopped());
        else
            QVERIFY(status.isStopped());
    }

    void stopDuringRun()
    {
        // Enough large files to keep a run busy for a long while.
        const QString path = resultPath(QStringLiteral("large"));
        QVERIFY(writeFile(path, resultDocument(40, 20, 10, 5, 40)));
        QStringList paths;
        // One file listed 20,000 times gives a long run without filling the disk.
        for (int i = 0; i < 20000; ++i)
            paths << path;

        TopicStatus status;
        status.setFilePathList(paths);
        FigureSpies spies(&status);
        QSignalSpy begun(&status, &QThread::started);
        status.start();
        // The thread may have reported its start already; wait() would then look for a second
        // signal and time out, so the count is tested first.
        QVERIFY(begun.size() == 1 || begun.wait(10000));
        QTest::qWait(50);
        // A run that had ended by now would make the stop below prove nothing.
        QVERIFY(status.isRunning());
        status.stop();
        QVERIFY(status.wait(60000));
        // A stop takes effect between two files, and the stopped run
        // announces nothing.
        QCOMPARE(spies.total(), 0);
        QCOMPARE(status.questionNumber(), 0);
    }

    void destroyingARunningObjectWaitsForIt()
    {
        const QString path = resultPath(QStringLiteral("large"));
        QVERIFY(writeFile(path, resultDocument(40, 20, 10, 5, 40)));
        QStringList paths;
        for (int i = 0; i < 20000; ++i)
            paths << path;

        auto status = std::make_unique<TopicStatus>();
        status->setFilePathList(paths);
        QSignalSpy begun(status.get(), &QThread::started);
        QPointer<TopicStatus> guard(status.get());
        int figures = 0;
        // Counts in the emitting thread; a queued call would not have run by the time of the
        // check, so 0 would prove nothing.
        connect(
            status.get(), &TopicStatus::questionNumberChanged, this, [&figures] { ++figures; }, Qt::DirectConnection);
        status->start();
        QVERIFY(begun.size() == 1 || begun.wait(10000));
        QThread* thread = status.get();
        QVERIFY(thread->isRunning());
        // Destroying a QThread that still runs aborts the program, so the destructor has to end
        // the run and join it first. No figures may come on the way out.
        status.reset();
        QVERIFY(guard.isNull());
        QCOMPARE(figures, 0);
    }
};

QTEST_GUILESS_MAIN(TestTopicStatus)
#include "tst_topicstatus.moc"
