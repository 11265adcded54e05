/*
 * Runs download batches of ManagerDownload against a test service and compares what arrives on
 * disk, in the signals and in the error text. The usual path is to sign the worker in, queue
 * topics fetched from the live service, plant faults for chosen requests, attach a recorder, start
 * the worker and wait for its end. Faults and recorder must be in place before the start, because
 * the batch runs in its own thread. The later tests stop, restart or destroy a worker at awkward
 * moments, where the timing and the handling of GUI events matter more than the files.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <memory>

#include "common/logmanager.h"
#include "common/testsupport.h"
#include "core/applicationinterface.h"
#include "core/batchrequest.h"
#include "core/managerdownload.h"
#include "core/webapimanager.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_batchfixture.h"
#include "helper_batchrecorder.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using tesyra::common::LogManager;
using tesyra::core::ApplicationInterface;
using tesyra::core::BatchRequest;
using tesyra::core::ManagerDownload;
using tesyra::core::WebApiManager;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::datamodel::TopicList;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Keeps the lines that begin with one of three prefixes, so that other benchmark lines cannot
// upset an exact comparison. For example "Download 2 topic(s) in 12 ms" stays, while a line that
// merely contains those words further on is dropped by the anchor.
QStringList batchLines(const QStringList& benchmarks)
{
    static const QRegularExpression own(
        QStringLiteral("^(\\.\\.\\. download topic|Download package|Download \\d+ topic)"));
    return benchmarks.filter(own);
}

} // namespace

// The service, the facade and the course id tables come from BatchFixture. Worker and recorder are
// created by the tests themselves, so no queue or recorded signal passes from one test to the
// next.
class TestManagerDownload : public QObject, protected BatchFixture
{
    Q_OBJECT

    void configure(ManagerDownload& worker, bool withFacade = true)
    {
        // Signing in needs the live address, so a test that wants a dead service changes the
        // address afterwards. Without a facade the worker has to be given a package folder by the
        // test.
        signIn(worker, m_service.baseUrl());
        if (withFacade)
            worker.set_applicationInterface(m_facade.get());
    }

    // Fetches topics from the service and adds them in the given order, which is also the order of
    // download. It returns void because QVERIFY2 leaves the function with a bare return. The
    // fetches are requests too, so tests that count requests clear the log after this call, and
    // faults on topics are planted after it.
    void queue(ManagerDownload& worker, const QList<int>& ids)
    {
        for (int id : ids) {
            Topic topic = fetchTopic(m_service.baseUrl(), id);
            QVERIFY2(topic.databaseId() == id, qPrintable(QString::number(id)));
            worker.addTopic(&topic);
        }
    }

    // Takes a course id, not a topic id. In the test data topic 1 has courses 1 and 2, topic 2 has
    // course 3, topic 3 has course 4 and topic 4 has course 5. The path comes from the facade,
    // which cleanup() drops, so ask for it only while a test runs.
    QString archive(int courseId) const { return m_facade->getCourseOutputArchivePath(m_packages.value(courseId)); }

private slots:
    void initTestCase()
    {
        // An empty string means the service started; otherwise the text is shown as the reason of
        // the failure, and Qt Test then runs none of the tests.
        const QString problem = startService(QStringLiteral("download"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Qt Test calls this before each test function and again before each row of a data-driven one,
    // so a file left by one row is not taken for the result of the next.
    void init() { QVERIFY(freshHome()); }

    // Runs after the test function has returned. The workers are locals of those functions, so
    // they are gone before the facade they point to.
    void cleanup() { m_facade.reset(); }

    void downloadsTopicsWithTheirArchives()
    {
        ManagerDownload worker;
        configure(worker);
        queue(worker, { 2, 3 });
        // Drops the requests made by signing in and queueing, so that the order checked at the end
        // holds the batch's own requests.
        QVERIFY(m_service.clearLog());
        // Connected before the start, otherwise the first values, such as the -1, could be missed.
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());

        // The run opens with -1, then 0, and each finished topic adds its share, which shows up
        // twice. With two topics the shares are 1 * 100 / 2 = 50 and 2 * 100 / 2 = 100.
        QCOMPARE(recorder.progression, QList<int>({ -1, 0, 50, 50, 100, 100 }));
        QCOMPARE(recorder.messages, QStringList({ QString(), QStringLiteral("Initialize download process ..."),
                                                  QStringLiteral("Downloading Compter jusqu'à 10 ..."),
                                                  QStringLiteral("Downloading Compter jusqu'à 10 ..."),
                                                  QStringLiteral("Downloading The water cycle ..."),
                                                  QStringLiteral("Downloading The water cycle ...") }));
        QCOMPARE(recorder.results, QList<bool>({ true }));
        QVERIFY(worker.get_result());
        QCOMPARE(recorder.subProgression.first(), 0);
        QCOMPARE(recorder.subProgression.last(), 100);
        QCOMPARE(recorder.progressionTexts.last(), QString());
        QCOMPARE(worker.get_progression(), 100);

        // Both archives as the service holds them, where the facade keeps them.
        QCOMPARE(readFile(archive(3)), m_archives.value(3));
        QCOMPARE(readFile(archive(4)), m_archives.value(4));
        QVERIFY(QFileInfo::exists(modelFile()));

        const TopicList downloaded = worker.get_topicDownloadedList();
        QCOMPARE(downloaded.size(), 2);
        QCOMPARE(downloaded.at(0).databaseId(), 2);
        QCOMPARE(downloaded.at(0).category(), QStringLiteral("Mathématiques"));
        QCOMPARE(downloaded.at(1).databaseId(), 3);
        QCOMPARE(downloaded.at(1).category(), QStringLiteral("Science"));
        QQmlListProperty<Topic> list = worker.topicQmlList();
        QCOMPARE(list.count(&list), 2);
        QCOMPARE(list.at(&list, 1)->name(), QStringLiteral("The water cycle"));
        // An index equal to the count must give null, since QML may ask for an entry past the end.
        QCOMPARE(list.at(&list, 2), static_cast<Topic*>(nullptr));

        QString problem;
        // The times differ from run to run, so the lines are matched as patterns. Their order is
        // fixed: a topic, then its package, and the total last.
        QVERIFY2(matchAll(batchLines(recorder.benchmarks),
                          { QStringLiteral("\\.\\.\\. download topic 2 in \\d+ ms"),
                            QStringLiteral("Download package %1 in \\d+ ms").arg(m_packages.value(3)),
                            QStringLiteral("\\.\\.\\. download topic 3 in \\d+ ms"),
                            QStringLiteral("Download package %1 in \\d+ ms").arg(m_packages.value(4)),
                            QStringLiteral("Download 2 topic\\(s\\) in \\d+ ms") },
                          &problem),
                 qPrintable(problem));

        // Categories of "fr" then "en", then one topic and its archive at a time.
        QStringList order;
        // Turns each logged request into one comparable line: path, action, then the data as
        // compact JSON. A request for topic 2 becomes "/topic.php?get {"id":2}". QJsonObject keeps
        // its keys sorted, so "languageId" comes before "simple" whatever order they were sent in.
        for (const QJsonValue& entry : m_service.log()) {
            const QJsonObject request = entry.toObject();
            if (request.value("path").toString() == QStringLiteral("/user.php"))
                continue;
            order << request.value("path").toString() + "?" + request.value("action").toString() + " "
                         + QString::fromUtf8(
                             QJsonDocument(request.value("data").toObject()).toJson(QJsonDocument::Compact));
        }
        // Mind the types: a topic id travels as a number, a course id as a string.
        QCOMPARE(order, QStringList({ R"(/category.php?get {"languageId":"fr","simple":1})",
                                      R"(/category.php?get {"languageId":"en","simple":1})",
                                      R"(/topic.php?get {"id":2})", R"(/course.php?getPackage {"id":"3"})",
                                      R"(/topic.php?get {"id":3})", R"(/course.php?getPackage {"id":"4"})" }));
    }

    void subProgressionFollowsEachArchive()
    {
        // Archives of about 350 bytes sent 16 bytes at a time: the first
        // every 60 ms (over a second, long enough for a speed text), the
        // second every 30 ms.
        QVERIFY(m_service.addFault(QJsonObject { { "path", "/course.php?action=getPackage" },
                                                 { "kind", "slow" },
                                                 { "chunkSize", 16 },
                                                 { "interval", 0.06 },
                                                 { "count", 1 } }));
        // Faults on the same path are used in the order they were added. The first one is spent
        // after one request, so this one, which has no count, takes the second archive. About 22
        // chunks at 30 ms make some 0.7 s, against 1.3 s for the first.
        QVERIFY(m_service.addFault(QJsonObject { { "path", "/course.php?action=getPackage" },
                                                 { "kind", "slow" },
                                                 { "chunkSize", 16 },
                                                 { "interval", 0.03 } }));
        ManagerDownload worker;
        configure(worker);
        queue(worker, { 1 });
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY(worker.get_result());

        // Two courses: 0 to 50 for the first, 50 to 100 for the second, up
        // to the final 100.
        const int start = recorder.events.indexOf("M Downloading Les planètes [course 1/2] ...");
        const int middle = recorder.events.indexOf("M Downloading Les planètes [course 2/2] ...");
        const int end = recorder.events.lastIndexOf("P 100");
        QVERIFY(start > 0 && middle > start && end > middle);
        QList<int> first, second;
        // Sorts the sub-progression values by position: those before the message of the second
        // course belong to the first archive. "S 37" found before that message adds 37 to the
        // first list.
        for (int i = start; i < end; ++i) {
            const QString& event = recorder.events.at(i);
            if (event.startsWith("S "))
                (i < middle ? first : second) << event.mid(2).toInt();
        }
        QVERIFY2(first.size() > 3, qPrintable(recorder.events.join(" | ")));
        QVERIFY2(second.size() > 3, qPrintable(recorder.events.join(" | ")));
        QCOMPARE(first.first(), 0);
        QCOMPARE(second.first(), 50);
        // The bound is strict: 50 may appear only once the second course has been announced. Equal
        // neighbours are allowed, because a small chunk need not move the rounded value.
        for (int i = 1; i < first.size(); ++i)
            QVERIFY(first.at(i) >= first.at(i - 1) && first.at(i) < 50);
        for (int i = 1; i < second.size(); ++i)
            QVERIFY(second.at(i) >= second.at(i - 1) && second.at(i) < 100);
        QVERIFY(first.last() > 0);
        QVERIFY(second.last() > 50);
        QVERIFY(recorder.messages.contains(QStringLiteral("Downloading Les planètes [course 1/2] ...")));
        // A transfer of more than a second shows its speed text.
        QVERIFY(std::any_of(recorder.progressionTexts.begin(), recorder.progressionTexts.end(),
                            [](const QString& text) { return text.contains("Ko/s"); }));
        QCOMPARE(recorder.progressionTexts.last(), QString());
        QCOMPARE(readFile(archive(1)), m_archives.value(1));
        QCOMPARE(readFile(archive(2)), m_archives.value(2));
    }

    void withoutFacadeUsesThePackageFolder()
    {
        // Declared before the worker, so the folder is removed only after the worker has been
        // destroyed.
        QTemporaryDir folder;
        ManagerDownload worker;
        configure(worker, false);
        worker.set_packagePath(folder.path());
        queue(worker, { 4 });
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY(worker.get_result());
        QCOMPARE(readFile(folder.path() + "/" + m_packages.value(5) + ".zip"), m_archives.value(5));
        // Saving the model is the facade's work, so a run without one leaves no model file behind.
        QVERIFY(!QFileInfo::exists(modelFile()));
    }

    void failedArchiveIsReportedAndKeepsTheOldFile_data()
    {
        // The rows give the fault without path and count, which the test adds. An empty "reported"
        // means that no separate error text is looked for, and "summary" is the exact final error.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("summary");
        const QString incomplete = QStringLiteral("Download incomplete. Not downloaded: The water cycle, version 1.");
        // The service's own failure is said as such.
        QTest::newRow("http 500") << QJsonObject { { "kind", "http" }, { "code", 500 } } << QString()
                                  << QStringLiteral("Download incomplete. Not downloaded: The water cycle, version 1 "
                                                    "(the service failed: HTTP 500).");
        // The service answers properly but refuses the course. Its message appears among the
        // errors, while the summary names the version without a reason.
        QTest::newRow("envelope") << QJsonObject { { "kind", "status" },
                                                   { "status", 404 },
                                                   { "message", "Unknown course 4" } }
                                  << QStringLiteral("Unknown course 4") << incomplete;
        // Neither an archive nor the service's answer.
        QTest::newRow("not json") << QJsonObject { { "kind", "malformed" } } << QStringLiteral("json data malformed")
                                  << QStringLiteral("Download incomplete. Not downloaded: The water cycle, version 1 "
                                                    "(the service sent a damaged course).");
        // The connection closes after a part of the announced length: the
        // service went away.
        QTest::newRow("cut") << QJsonObject { { "kind", "hang" }, { "sendBytes", 1000 }, { "timeout", 0 } }
                             << QStringLiteral("Connection closed")
                             << QStringLiteral("The content service cannot be reached. Not downloaded: The water "
                                               "cycle, version 1. Check the connection and try again; the topics "
                                               "on this computer are not affected.");
    }

    // Three topics with one archive each, of which the middle one fails in the way the row
    // describes. The archives around it show that a failure neither spoils what came before nor
    // ends the batch.
    void failedArchiveIsReportedAndKeepsTheOldFile()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, reported);
        QFETCH(QString, summary);
        // The first archive goes through, the second fails.
        QVERIFY(m_service.addFault(QJsonObject { { "path", "/course.php?action=getPackage" },
                                                 { "kind", "slow" },
                                                 { "chunkSize", 65536 },
                                                 { "interval", 0 },
                                                 { "count", 1 } }));
        // One use only: the first archive has spent the harmless fault, the second meets this one,
        // and the third finds none left.
        fault.insert("path", "/course.php?action=getPackage");
        fault.insert("count", 1);
        QVERIFY(m_service.addFault(fault));

        ManagerDownload worker;
        configure(worker);
        queue(worker, { 2, 3, 4 });
        const QByteArray old("an archive the kid already has");
        // Stands where the failing archive would be written. It must survive byte for byte, so a
        // partial or refused transfer may not touch the existing file.
        QVERIFY(writeFile(archive(4), old));
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());

        QVERIFY(!worker.get_result());
        // A failed run emits no result at all, rather than false. The failure is read from
        // get_result() and from the error.
        QVERIFY(recorder.results.isEmpty());
        QCOMPARE(readFile(archive(4)), old);
        // The batch went on.
        QCOMPARE(readFile(archive(3)), m_archives.value(3));
        QCOMPARE(readFile(archive(5)), m_archives.value(5));
        // The topic whose archive failed is no result: it would be listed as
        // on this computer and could not be opened.
        const TopicList downloaded = worker.get_topicDownloadedList();
        QCOMPARE(downloaded.size(), 2);
        QCOMPARE(downloaded.at(0).databaseId(), 2);
        QCOMPARE(downloaded.at(1).databaseId(), 4);
        QQmlListProperty<Topic> list = worker.topicQmlList();
        QCOMPARE(list.count(&list), 2);
        // A failed topic still counts as done. The shares are cut to whole numbers: 100 / 3 gives
        // 33, 200 / 3 gives 66.
        QCOMPARE(recorder.progression, QList<int>({ -1, 0, 33, 33, 66, 66, 100, 100 }));

        QCOMPARE(worker.get_error(), summary);
        QCOMPARE(recorder.errors.last(), summary);
        QVERIFY(recorder.errorLines.contains(summary));
        if (!reported.isEmpty())
            QVERIFY2(std::any_of(recorder.errors.begin(), recorder.errors.end(),
                                 [&](const QString& e) { return e.contains(reported); }),
                     qPrintable(recorder.errors.join(" | ")));
        // The total counts the topics that came whole, hence 2 although three were queued.
        QVERIFY(!batchLines(recorder.benchmarks).filter(QRegularExpression("^Download 2 topic")).isEmpty());
    }

    void failedTopicIsLeftOut()
    {
        ManagerDownload worker;
        configure(worker);
        queue(worker, { 3 });
        // Planted after queue(), which needs a working topic request itself.
        QVERIFY(m_service.addFault(
            QJsonObject { { "path", "/topic.php?action=get" }, { "kind", "http" }, { "code", 503 } }));
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_topicDownloadedList().size(), 0);
        // Its archive still came.
        QCOMPARE(readFile(archive(4)), m_archives.value(4));
        QCOMPARE(
            worker.get_error(),
            QStringLiteral("Download incomplete. Not downloaded: The water cycle (the service failed: HTTP 503)."));
    }

    // The report names each topic once: a topic that did not come by its
    // name, one whose archives failed with the versions missing.
    void reportNamesEachTopicOnce()
    {
        ManagerDownload worker;
        configure(worker);
        // The water cycle does not come, nor its archive; both archives of
        // Les planètes fail; Phonics comes whole.
        queue(worker, { 3, 1, 4 });
        QVERIFY(m_service.addFault(
            QJsonObject { { "path", "/topic.php?action=get" }, { "kind", "http" }, { "code", 503 }, { "count", 1 } }));
        // The three uses go to the archive of The water cycle and to the two of Les planètes, in
        // queue order. The archive of Phonics is the fourth request and passes.
        QVERIFY(m_service.addFault(QJsonObject {
            { "path", "/course.php?action=getPackage" }, { "kind", "http" }, { "code", 500 }, { "count", 3 } }));
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_error(),
                 QStringLiteral("Download incomplete. Not downloaded: The water cycle (the service failed: HTTP 503); "
                                "Les planètes, versions 1, 2 (the service failed: HTTP 500)."));
        const TopicList downloaded = worker.get_topicDownloadedList();
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(downloaded.at(0).databaseId(), 4);
    }

    // With the service down, the batch says so rather than listing what is
    // missing as if the service had refused it.
    void unreachableServiceIsSaidSo()
    {
        ManagerDownload worker;
        configure(worker);
        queue(worker, { 2, 3 });
        // Set only now, because signing in and fetching the topics needed the live service.
        worker.set_baserUrl(WebService::deadUrl());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());

        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_topicDownloadedList().size(), 0);
        // Each topic is named once, without its versions: none came.
        const QString error = worker.get_error();
        QCOMPARE(error,
                 QStringLiteral("The content service cannot be reached. Not downloaded: Compter jusqu'à 10; The "
                                "water cycle. Check the connection and try again; the topics on this computer are "
                                "not affected."));
        QVERIFY(recorder.errorLines.contains(error));
    }

    void stopDuringATransfer()
    {
        QVERIFY(m_service.addFault(QJsonObject { { "path", "/course.php?action=getPackage" },
                                                 { "kind", "slow" },
                                                 { "chunkSize", 8 },
                                                 { "interval", 0.1 } }));
        ManagerDownload worker;
        configure(worker);
        queue(worker, { 3, 4 });
        QVERIFY(m_service.clearLog());
        const QByteArray old("the archive from last week");
        QVERIFY(writeFile(archive(4), old));
        BatchRecorder recorder(&worker);

        worker.start();
        // Into the first archive, which takes about four seconds.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.subProgression.size() >= 4, 20000);
        // The time is taken from here, so finishedAfter() tells how long the stop took. The limit
        // of 600 ms is far below the four seconds of the archive, so letting the transfer run to
        // its end would fail the test.
        recorder.measure();
        worker.stop();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(recorder.finishedAfter() < 600, qPrintable(QString::number(recorder.finishedAfter())));

        QVERIFY(!worker.get_result());
        QVERIFY(recorder.results.isEmpty());
        QCOMPARE(readFile(archive(4)), old);
        QVERIFY(!QFileInfo::exists(modelFile()));
        // A stopped run closes its progress like a complete one. A progression of 100 therefore
        // says that the run is over, not that it succeeded.
        QCOMPARE(recorder.progression.last(), 100);
        QCOMPARE(recorder.subProgression.last(), 100);
        QCOMPARE(recorder.progressionTexts.last(), QString());
        QVERIFY(batchLines(recorder.benchmarks).filter(QRegularExpression("^Download (package|\\d+ topic)")).isEmpty());
        // Nothing after the stopped archive.
        QCOMPARE(m_service.requests("/topic.php").size(), 1);
        QCOMPARE(m_service.requests("/course.php", "getPackage").size(), 1);
    }

    void hangingTransferEndsAfterTheTimeOut()
    {
        // The service would hang for 60 s, so an end within 15 s can only come from this limit of
        // 800 ms. The fault has one use, which lets the second archive through.
        QSettings().setValue(BatchRequest::cst_setting_transfer_timeout, 800);
        QVERIFY(m_service.addFault(QJsonObject {
            { "path", "/course.php?action=getPackage" }, { "kind", "hang" }, { "timeout", 60 }, { "count", 1 } }));
        ManagerDownload worker;
        configure(worker);
        queue(worker, { 3, 4 });
        const QByteArray old("kept while the service hangs");
        QVERIFY(writeFile(archive(4), old));
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished(30000));
        QVERIFY2(recorder.finishedAfter() < 15000, qPrintable(QString::number(recorder.finishedAfter())));

        QVERIFY(!worker.get_result());
        QCOMPARE(readFile(archive(4)), old);
        QCOMPARE(readFile(archive(5)), m_archives.value(5));
        QVERIFY2(
            std::any_of(
                recorder.errors.begin(), recorder.errors.end(),
                [](const QString& e) {
                    return e.startsWith(
                        "Cannot download version 1 of topic The water cycle : No answer and no progress for 800 ms");
                }),
            qPrintable(recorder.errors.join(" | ")));
        // Unlike a connection that is cut, a time-out does not make the summary say that the
        // service cannot be reached.
        QCOMPARE(worker.get_error(),
                 QStringLiteral("Download incomplete. Not downloaded: The water cycle, version 1."));
    }

    void restartKeepsTheQueueAndCleanEmptiesIt()
    {
        ManagerDownload worker;
        configure(worker, false);
        QTemporaryDir folder;
        worker.set_packagePath(folder.path());
        queue(worker, { 2, 3 });
        Topic third = fetchTopic(m_service.baseUrl(), 4);
        worker.addTopic(&third);
        // Removal goes by the topic's own id(), not by the databaseId() used to fetch it. The two
        // topics left are what the counts below rely on.
        worker.removeTopic(third.id());
        {
            // The inner scope ends the recorder with its run, so the next one starts empty and its
            // first value belongs to the second run.
            BatchRecorder recorder(&worker);
            worker.start();
            QVERIFY(recorder.waitFinished());
        }
        QCOMPARE(worker.get_topicDownloadedList().size(), 2);
        {
            BatchRecorder recorder(&worker);
            worker.start();
            QVERIFY(recorder.waitFinished());
            QCOMPARE(recorder.progression.first(), -1);
        }
        // Still 2 and not 4: a new run starts its list of results afresh, while the queue stays.
        QCOMPARE(worker.get_topicDownloadedList().size(), 2);
        QVERIFY(worker.get_result());

        // Resets result, progression, message and downloaded list, and empties the queue as the
        // next run shows.
        worker.clean();
        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_progression(), 0);
        QCOMPARE(worker.get_message(), QString());
        QCOMPARE(worker.get_topicDownloadedList().size(), 0);
        BatchRecorder recorder(&worker);
        worker.start();
        QVERIFY(recorder.waitFinished());
        // With nothing queued the run goes from -1 straight to 100, without the 0 of a run that
        // has topics.
        QCOMPARE(recorder.progression, QList<int>({ -1, 100 }));
        QCOMPARE(worker.get_topicDownloadedList().size(), 0);
    }

    void unsafePackageNameIsNotWritten()
    {
        QTemporaryDir folder;
        ManagerDownload worker;
        configure(worker, false);
        // A subfolder, so that "../escaped" would land in the temporary folder itself, where the
        // test can look for it.
        worker.set_packagePath(folder.path() + "/archives");
        Topic topic = fetchTopic(m_service.baseUrl(), 3);
        // Changed between fetching and adding, which is why queue() is not used here.
        topic.courseList().at(0).setPackage("../escaped");
        worker.addTopic(&topic);
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY(!worker.get_result());
        QVERIFY(!QFileInfo::exists(folder.path() + "/escaped.zip"));
        // The name is refused before the transfer, so the archive is not even requested.
        QVERIFY(m_service.requests("/course.php", "getPackage").isEmpty());
    }

    void destroyingARunningWorkerDoesNotWait()
    {
        // Nothing but the stop ends the request: a destruction that waited
        // for it would never return (the run's time limit reports it).
        QSettings().setValue(BatchRequest::cst_setting_transfer_timeout, 3600000);
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, 3600000);
        QVERIFY(m_service.addFault(
            QJsonObject { { "path", "/course.php?action=getPackage" }, { "kind", "hang" }, { "timeout", 3600 } }));
        auto worker = std::make_unique<ManagerDownload>();
        configure(*worker);
        queue(*worker, { 3 });
        worker->start();
        // Accepts a finished run as well, so that a batch that ended early does not use up the
        // whole wait. Reaching the transfer itself is checked next.
        QTRY_VERIFY_WITH_TIMEOUT(worker->get_progression() == 100 || worker->get_subProgression() > 0
                                     || worker->get_message().startsWith("Downloading"),
                                 20000);
        // Into the transfer that hangs.
        QVERIFY(m_service.waitForRequests("/course.php", "getPackage"));
        worker.reset();
    }

    void destroyingRightAfterTheStart()
    {
        // The batch may not have begun when the worker goes: it must not
        // run in full while the GUI thread waits.
        auto worker = std::make_unique<ManagerDownload>();
        configure(*worker);
        queue(*worker, { 1, 2, 3, 4 });
        worker->start();
        worker.reset();
        // The queue stands for five archives, as topic 1 has two. The stop may come just after the
        // first request went out, but no second one may follow.
        QVERIFY(m_service.requests("/course.php", "getPackage").size() <= 1);
    }

    void destroyingAWorkerThatWaitsForTheFacade()
    {
        // The GUI thread does not run its events: the worker's request to
        // save the model cannot be carried out while the worker is destroyed.
        auto worker = std::make_unique<ManagerDownload>();
        configure(*worker);
        // Nothing is queued, so the run gets to 100 without any archive and then asks the facade
        // to save the model.
        worker->start();
        QElapsedTimer timer;
        timer.start();
        // Sleeps instead of using waitFinished() or QTRY_VERIFY, because those run the event loop
        // and would let the facade carry out the save.
        while (worker->get_progression() != 100 && timer.elapsed() < 20000)
            QThread::msleep(5);
        QCOMPARE(worker->get_progression(), 100);
        // Leaves the worker time to get from 100 to its wait for the facade. That it is still
        // running afterwards shows that it is held there.
        QThread::msleep(300);
        QVERIFY(worker->isRunning());
        // Waiting here for the facade would never end.
        worker.reset();
        // The request posted before the stop may still be carried out.
        QCoreApplication::processEvents();
    }
};

// Supplies main() with an application object, which the signals between threads need. The moc file
// is included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestManagerDownload)
#include "tst_managerdownload.moc"
