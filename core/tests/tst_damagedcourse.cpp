/*
 * Runs real downloads against a local test service that sends damaged or whole courses, and checks
 * what is left in the model, in its file and in the login's folder. A test usually changes the
 * service's answer with serve(), puts a good topic in place with haveTopic() if the row asks for
 * it, runs download() and compares the folder with the state before. A small disk filled almost to
 * the brim makes saving the model fail after the archive has arrived. The last test opens damaged
 * files directly and checks the sentence shown for each.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "common/testsupport.h"
#include "core/applicationinterface.h"
#include "core/managerdownload.h"
#include "core/managerpackage.h"
#include "core/packagereader.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_archivemaker.h"
#include "helper_batchfixture.h"
#include "helper_batchrecorder.h"
#include "helper_clientfixture.h"

using tesyra::core::ManagerDownload;
using tesyra::core::ManagerPackage;
using tesyra::core::PackageReader;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::datamodel::TopicList;
using tesyra::test::readFile;
using tesyra::test::writeFile;

// A course downloaded or opened is taken only when it reads as a whole
// course; what the service sends damaged never replaces a good archive nor
// adds its topic, and a model that cannot be written after a download takes
// the download back.

namespace {

// The water cycle: one course.
const int cst_topic = 3;
const int cst_course = 4;
// The batch gives this same sentence for each kind of damage; the exact cause is found only in the
// errors that the recorder collects.
const QString cst_damaged = QStringLiteral(
    "Download incomplete. Not downloaded: The water cycle, version 1 (the service sent a damaged course).");

// A small tmpfs mounted over a folder while it lives (needs the right to
// mount).
class SmallDisk
{
public:
    // The mount hides what the folder held before, so the disk has to be made before the model and
    // archives are written. If mount cannot be started or is refused, execute() returns something
    // other than 0 and m_mounted stays false.
    SmallDisk(const QString& folder, const QString& size)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder })
                    == 0;
    }
    // Only a mount that succeeded is undone. The option -l detaches the folder at once even if a
    // file on it is still open, so a test that ends early does not leave the disk behind.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), m_folder });
    }
    bool isMounted() const { return m_mounted; }

    // Fills the disk up to room bytes left.
    bool leaveRoom(qint64 room)
    {
        // To leave 65536 bytes on a disk with 100000 free, 34464 bytes are written: eight blocks
        // of 4096 and a last one of 1696.
        QStorageInfo storage(m_folder);
        storage.refresh();
        const qint64 fill = storage.bytesAvailable() - room;
        // The disk can be filled but not emptied: with exactly room bytes left there is nothing to
        // do, with fewer the call fails.
        if (fill <= 0)
            return fill == 0;
        // The file stays on the disk after the call, so a test that lists the folder has to expect
        // "filler" there.
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        for (qint64 done = 0; done < fill; done += block.size()) {
            if (filler.write(block.constData(), qMin<qint64>(block.size(), fill - done)) <= 0)
                return false;
        }
        // QFile buffers what is written, so a full disk may show only when the buffer is flushed.
        return filler.flush();
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Hidden and system entries are listed too, so that a temporary file left behind is seen whatever
// its name. The list is sorted by name; a list compared with it must be sorted as well.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Returns the bytes of a zip made from the given entries, or an empty array if it could not be
// made; a row built from it should be checked for that. The temporary folder goes when the
// function returns, after the file has been read.
QByteArray zipOf(const QJsonArray& entries)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("made.zip"));
    if (!archivemaker::make(path, entries))
        return QByteArray();
    return readFile(path);
}

// The brackets are balanced, 300000 of each, so the document is well formed and only its depth is
// wrong.
QByteArray deepDocument()
{
    return QByteArray(300000, '[') + QByteArray(300000, ']');
}

} // namespace

// The service is started once for all tests, while init() and cleanup() give each row its own home
// and facade. QtTest runs a data function before init(), so rows may use m_archives but not
// archive() or other helpers that need m_facade.
class TestDamagedCourse : public QObject, protected BatchFixture
{
    Q_OBJECT

    QString archive() const { return m_facade->getCourseOutputArchivePath(m_packages.value(cst_course)); }
    QString loginFolder() const { return QFileInfo(modelFile()).absolutePath(); }

    // The service answers the course with bytes.
    bool serve(const QByteArray& bytes)
    {
        QJsonObject seed = m_service.data();
        QJsonArray courses = seed.value("courses").toArray();
        for (int i = 0; i < courses.size(); ++i) {
            QJsonObject course = courses.at(i).toObject();
            if (course.value("id").toInt() == cst_course) {
                course.insert("archiveBase64", QString::fromLatin1(bytes.toBase64()));
                // The object taken from the array is a copy, so it must be put back; the same
                // holds for the array in seed below.
                courses[i] = course;
            }
        }
        seed.insert("courses", courses);
        return m_service.seed(seed);
    }

    // The topic and its good archive on this computer, written to the model.
    bool haveTopic()
    {
        Topic topic = fetchTopic(m_service.baseUrl(), cst_topic);
        if (topic.databaseId() != cst_topic)
            return false;
        m_facade->get_tesyraModel().get_topicModel().topicList().add(topic);
        return writeFile(archive(), m_archives.value(cst_course)) && m_facade->saveTesyraModel(false);
    }

    // Counts instead of asking whether the topic exists, so that a topic added twice gives 2 and
    // fails the test.
    int topicsInModel() const
    {
        const TopicList& topics = m_facade->get_tesyraModel().get_topicModel().topicList();
        int count = 0;
        for (int i = 0; i < topics.size(); ++i)
            count += topics.at(i).databaseId() == cst_topic ? 1 : 0;
        return count;
    }

    // Downloads the topics; the worker's error.
    QString download(ManagerDownload& worker, BatchRecorder& recorder, const QList<int>& ids = { cst_topic })
    {
        signIn(worker, m_service.baseUrl());
        worker.set_applicationInterface(m_facade.get());
        for (int id : ids) {
            Topic topic = fetchTopic(m_service.baseUrl(), id);
            worker.addTopic(&topic);
        }
        worker.start();
        // The recorder must have been made for this worker before start(). After 60 seconds
        // without an end, the text returned matches no expected error, so the comparison in the
        // test fails and shows it.
        if (!recorder.waitFinished(60000))
            return QStringLiteral("(the batch did not end)");
        return worker.get_error();
    }

private slots:
    void initTestCase()
    {
        const QString problem = startService(QStringLiteral("damagedcourse"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void init() { QVERIFY(freshHome()); }

    void cleanup() { m_facade.reset(); }

    void damagedAnswerIsNeverTaken_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("alreadyHere");
        QTest::addColumn<QString>("detail");
        const QByteArray good = m_archives.value(cst_course);
        const QString document = QStringLiteral("{\"pages\": []}");
        struct Row
        {
            const char* name;
            QByteArray answer;
            QString detail;
        };
        // Each answer fails at another step of the check, and the detail names the text that
        // proves it was this step.
        const QList<Row> rows {
            { "half archive", good.left(good.size() / 2), QStringLiteral("Cannot open archive file") },
            { "not a zip", QByteArrayLiteral("PK\x03\x04") + QByteArray(400, 'x'),
              QStringLiteral("Cannot open archive file") },
            { "bad checksum",
              zipOf({ archivemaker::file(QStringLiteral("data.json"), document),
                      archivemaker::corrupt(QStringLiteral("images/a.png"), QStringLiteral("a picture")) }),
              QStringLiteral("entry images/a.png is damaged") },
            { "without data.json", zipOf({ archivemaker::file(QStringLiteral("images/a.png"), QStringLiteral("x")) }),
              QStringLiteral("Cannot find 'data.json'") },
            { "data.json not a package",
              zipOf({ archivemaker::file(QStringLiteral("data.json"), QStringLiteral("this is not JSON")) }),
              QStringLiteral("invalid format") },
            { "bomb",
              zipOf({ archivemaker::file(QStringLiteral("data.json"), document),
                      archivemaker::zeros(QStringLiteral("resources/big.bin"), 16 * 1024 * 1024) }),
              QStringLiteral("expands more than") },
            { "too deep document",
              zipOf({ archivemaker::file(QStringLiteral("data.json"), QString::fromLatin1(deepDocument())) }),
              QStringLiteral("invalid format") },
        };
        for (const Row& row : rows) {
            // zipOf() gives nothing on failure, and an empty answer would test something else than
            // the row says.
            QVERIFY2(!row.answer.isEmpty(), row.name);
            QTest::addRow("%s, new topic", row.name) << row.answer << false << row.detail;
            QTest::addRow("%s, topic already here", row.name) << row.answer << true << row.detail;
        }
    }

    void damagedAnswerIsNeverTaken()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, alreadyHere);
        QFETCH(QString, detail);
        QVERIFY(serve(answer));
        if (alreadyHere)
            QVERIFY(haveTopic());
        // Read after haveTopic() has saved the model; without a topic here the file may be missing
        // and the bytes empty.
        const QByteArray modelBefore = readFile(modelFile());

        ManagerDownload worker;
        BatchRecorder recorder(&worker);
        const QString error = download(worker, recorder);

        QCOMPARE(error, cst_damaged);
        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_topicDownloadedList().size(), 0);
        // The detailed error must name both the cause and the archive's path, in one and the same
        // message.
        QVERIFY2(std::any_of(recorder.errors.begin(), recorder.errors.end(),
                             [&](const QString& e) {
                                 return e.startsWith(QStringLiteral("Cannot download course archive : the service "
                                                                    "sent a damaged course ("))
                                        && e.contains(detail) && e.contains(archive());
                             }),
                 qPrintable(recorder.errors.join(" | ")));
        if (alreadyHere) {
            // The old archive and the model file must be the same byte for byte, not just still
            // readable.
            QCOMPARE(readFile(archive()), m_archives.value(cst_course));
            QCOMPARE(topicsInModel(), 1);
            QCOMPARE(readFile(modelFile()), modelBefore);
        } else {
            QVERIFY(!QFileInfo::exists(archive()));
            QCOMPARE(topicsInModel(), 0);
        }
        // Nothing of the answer is left beside.
        QStringList expected;
        if (alreadyHere)
            expected << QFileInfo(archive()).fileName();
        // For a new topic the model file may or may not exist by now, so it is expected only if it
        // is there.
        if (QFileInfo::exists(modelFile()))
            expected << QFileInfo(modelFile()).fileName();
        expected.sort();
        QCOMPARE(entries(loginFolder()), expected);
    }

    // A whole course still comes, into the model and its file at once.
    void wholeAnswerIsTaken()
    {
        QVERIFY(haveTopic());
        // An empty JSON object is enough to count as a whole course, and its bytes differ from the
        // old archive, so the comparison below proves the exchange.
        const QByteArray newer = zipOf({ archivemaker::file(QStringLiteral("data.json"), QStringLiteral("{}")) });
        QVERIFY(serve(newer));
        ManagerDownload worker;
        BatchRecorder recorder(&worker);
        QCOMPARE(download(worker, recorder), QString());
        QVERIFY(worker.get_result());
        QCOMPARE(readFile(archive()), newer);
        // The topic was here already, so it must be replaced and not added a second time.
        QCOMPARE(topicsInModel(), 1);
        QVERIFY(readFile(modelFile()).contains("The water cycle"));
        QStringList expected { QFileInfo(archive()).fileName(), QFileInfo(modelFile()).fileName() };
        expected.sort();
        QCOMPARE(entries(loginFolder()), expected);
    }

    // The archive fits, the model does not: the download is said to have
    // failed with the reason, and is taken back whole.
    void modelThatCannotBeWrittenTakesTheDownloadBack_data()
    {
        QTest::addColumn<bool>("alreadyHere");
        QTest::addColumn<bool>("withPartial");
        QTest::newRow("new topic") << false << false;
        QTest::newRow("topic already here") << true << false;
        // A topic of two versions of which one came: its archive goes too.
        QTest::newRow("topic already here, and one left out") << true << true;
    }

    void modelThatCannotBeWrittenTakesTheDownloadBack()
    {
        QFETCH(bool, alreadyHere);
        QFETCH(bool, withPartial);
        // Declared first, so it is destroyed last, after the worker and the recorder.
        SmallDisk disk(loginFolder(), QStringLiteral("2m"));
        if (!disk.isMounted())
            QSKIP("no tmpfs can be mounted here");
        // A model far larger than the archive.
        m_facade->get_tesyraModel().setDescription(QString(200000, QLatin1Char('m')));
        if (alreadyHere)
            QVERIFY(haveTopic());
        else
            QVERIFY(m_facade->saveTesyraModel(false));
        const QByteArray newer = zipOf({ archivemaker::file(QStringLiteral("data.json"), QStringLiteral("{}")) });
        QVERIFY(serve(newer));
        const QByteArray modelBefore = readFile(modelFile());
        // Without this check, a model file that is missing before and after would pass as
        // unchanged.
        QVERIFY(!modelBefore.isEmpty());
        // The disk is filled last, as the steps above still have to write. The 65536 bytes left
        // hold the tiny new archive, but not a model whose description alone has 200000
        // characters.
        QVERIFY(disk.leaveRoom(64 * 1024));

        QList<int> ids { cst_topic };
        if (withPartial) {
            // The water cycle's archive and the first of Les planètes come,
            // the second fails.
            QVERIFY(m_service.addFault(QJsonObject { { "path", "/course.php?action=getPackage" },
                                                     { "kind", "slow" },
                                                     { "chunkSize", 65536 },
                                                     { "interval", 0 },
                                                     { "count", 2 } }));
            QVERIFY(m_service.addFault(QJsonObject {
                { "path", "/course.php?action=getPackage" }, { "kind", "http" }, { "code", 500 }, { "count", 1 } }));
            ids << 1;
        }

        ManagerDownload worker;
        BatchRecorder recorder(&worker);
        const QString error = download(worker, recorder, ids);

        QCOMPARE(error, QStringLiteral("Download failed: the topics cannot be saved on this computer (the disk is "
                                       "full). Nothing was added or replaced."));
        // This archive arrived whole, yet it must go too, since its topic could not be saved.
        if (withPartial)
            QVERIFY(!QFileInfo::exists(m_facade->getCourseOutputArchivePath(m_packages.value(1))));
        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_topicDownloadedList().size(), 0);
        QCOMPARE(readFile(modelFile()), modelBefore);
        if (alreadyHere) {
            QCOMPARE(readFile(archive()), m_archives.value(cst_course));
            QCOMPARE(topicsInModel(), 1);
        } else {
            QVERIFY(!QFileInfo::exists(archive()));
            QCOMPARE(topicsInModel(), 0);
        }
        QStringList expected { QStringLiteral("filler"), QFileInfo(modelFile()).fileName() };
        if (alreadyHere)
            expected << QFileInfo(archive()).fileName();
        expected.sort();
        QCOMPARE(entries(loginFolder()), expected);
        // After a restart the model read again is the one kept.
        tesyra::core::ApplicationInterface again(nullptr);
        again.setLogin(cst_login);
        QVERIFY(again.loadTesyraModel());
        // A topic that was here before must still be found, a new one must not have reached the
        // file.
        QCOMPARE(again.get_tesyraModel().get_topicModel().topicList().existsFromDatabaseId(cst_topic), alreadyHere);
    }

    // Opening a course that cannot be read gives the reason in one short
    // sentence.
    void openingSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("maxDocument");
        // A maxDocument of 0 leaves the size limit as it is; only the row with 2000 sets one, and
        // its document has over 4000 characters.
        QTest::newRow("half archive") << m_archives.value(cst_course).left(m_archives.value(cst_course).size() / 2)
                                      << "The course file is damaged." << 0;
        QTest::newRow("bomb") << zipOf({ archivemaker::file(QStringLiteral("data.json"), QStringLiteral("{}")),
                                         archivemaker::zeros(QStringLiteral("resources/big.bin"), 16 * 1024 * 1024) })
                              << "The course unpacks to far more data than a course may hold." << 0;
        QTest::newRow("too deep document")
            << zipOf({ archivemaker::file(QStringLiteral("data.json"), QString::fromLatin1(deepDocument())) })
            << "The course's content is nested too deeply to be read." << 0;
        QTest::newRow("too large document") << zipOf({ archivemaker::file(
            QStringLiteral("data.json"), QStringLiteral("{\"pages\": [], \"name\": \"%1\"}").arg(QString(4000, 'n'))) })
                                            << "The course's content is too large to be read." << 2000;
        QTest::newRow("too many pages") << zipOf(
            { archivemaker::file(QStringLiteral("data.json"), QStringLiteral("{\"pages\": [{}, {}, {}]}")) })
                                        << "The course's content is too large to be read." << 0;
    }

    void openingSaysWhy()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, reason);
        QFETCH(int, maxDocument);
        if (maxDocument > 0)
            QSettings().setValue(PackageReader::cst_setting_max_document_size, maxDocument);
        // The limit of two pages holds for each row, but only the one with three pages goes over
        // it.
        QSettings().setValue(tesyra::datamodel::Package::cst_setting_max_pages, 2);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("course.zip"));
        QVERIFY(writeFile(path, archive));

        ManagerPackage manager;
        QSignalSpy errors(&manager, &ManagerPackage::errorChanged);
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        QString seen;
        // The reason is read while the signal is being handled, so it must be set before
        // errorChanged is emitted.
        connect(&manager, &ManagerPackage::errorChanged, &manager, [&] { seen = manager.failureReason(); });
        QVERIFY(manager.load(path));
        // The result arrives through the event loop: load() only says that reading has begun.
        // wait() counts signals that come during the wait, so the error must not be emitted from
        // within load().
        QVERIFY(errors.wait(30000));
        QCOMPARE(red.size(), 0);
        QCOMPARE(seen, reason);
        // The same reading as the download's check.
        tesyra::core::ArchiveTask::Failure failure = tesyra::core::ArchiveTask::Failure::None;
        // The settings made above still apply, so this direct check has to fail for the same
        // reason as the opening did.
        QVERIFY(!PackageReader::checkArchive(path, nullptr, &failure));
        QCOMPARE(ManagerPackage::failureSentence(failure), reason);
    }
};

// Runs on a core application, which gives the event loop for network and signals without needing a
// display.
QTEST_GUILESS_MAIN(TestDamagedCourse)
#include "tst_damagedcourse.moc"
