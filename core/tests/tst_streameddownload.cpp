/*
 * Downloads an archive and an installer of over or about 48 MiB from a local service and checks
 * both the bytes on disk and the memory used meanwhile. Three clients are driven: ManagerPackage
 * for one course, ManagerDownload for a batch and ApplicationUpdater for the installer. One test
 * lets transfers succeed, one makes writing fail partway, and one stops, times out or cuts the
 * answer. The large fixtures and the service are set up once, while init() resets settings,
 * service faults and the work folder before each row. Leftovers are found by listing that folder
 * or by looking for the staged file.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/applicationupdater.h"
#include "core/managerdownload.h"
#include "core/managerpackage.h"
#include "core/webapimanager.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_batchrecorder.h"
#include "helper_clientfixture.h"
#include "helper_largeseed.h"
#include "helper_residentmemory.h"

using tesyra::common::PathTool;
using tesyra::core::ApplicationUpdater;
using tesyra::core::ManagerDownload;
using tesyra::core::ManagerPackage;
using tesyra::core::WebApiManager;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;

// Large answers going to a file: they reach the disk piece by piece, the
// process never holds them whole, and a transfer that does not end well
// leaves nothing at the destination.

namespace {

// Course 5 of topic 4 carries the large archive; app "11" the large installer.
const int cst_course = 5;
const int cst_topic = 4;
// Three times the memory bound below: an answer held whole would exceed it.
const qint64 cst_payload = 48LL * 1024 * 1024;
const qint64 cst_installer_size = 48LL * 1024 * 1024;
const QString cst_installer_name = QStringLiteral("tesyra-setup-9.0.0.exe");
// What the process may hold on top of its size at rest while the answer
// streams (the answers are far larger).
const qint64 cst_peak_bound = 16LL * 1024 * 1024;
// The time-out of the rows that wait for it: the half of the answer sent at
// once comes well within it.
const int cst_timeout = 500;

// Compares two files piece by piece; empty when they are the same.
QString difference(const QString& path, const QString& expected)
{
    // Reads pieces of 1 MiB so that comparing large files does not itself hold them in memory.
    // Sizes are compared first, which is why the loop may stop at the end of the first file. A
    // mismatch in the third piece is reported at 2097152.
    QFile a(path);
    QFile b(expected);
    if (!a.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    if (!b.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + expected;
    if (a.size() != b.size())
        return QStringLiteral("%1 bytes instead of %2").arg(a.size()).arg(b.size());
    for (qint64 offset = 0; !a.atEnd(); offset += 1 << 20) {
        if (a.read(1 << 20) != b.read(1 << 20))
            return QStringLiteral("differs in the MiB at %1").arg(offset);
    }
    return QString();
}

// Hidden and system entries are included so that a partial file shows up whatever its name. The
// order by name makes the list comparable with a fixed one.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Each step of progress takes a while, as a page drawing it would: the
// network delivers faster than the answer is read.
void slowDown(WebApiManager& client)
{
    // The sleep blocks the thread that reads the answer, so data piles up wherever the client does
    // not bound it, and the memory check can notice. The client is also the context object, so the
    // connection ends with it.
    QObject::connect(&client, &WebApiManager::progressChanged, &client, [] { QThread::msleep(40); });
}

// While it lives, no file of this process grows beyond limit bytes: a write
// past it fails with EFBIG (the signal that would end the process is
// ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // The signal is ignored before the limit is lowered. In the other order, a write in
        // between could end the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit next = m_old;
        // Only the soft limit changes. The hard one stays as it was, so the destructor can raise
        // the soft limit again without special rights.
        next.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &next) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old signal handler returns, for the same reason in
        // reverse. When the limit was never set, the handler alone is put back.
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    // Tells whether the limit took effect. A test that went on without it would see a normal
    // download instead of a write failure.
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
    void (*m_handler)(int) = SIG_DFL;
};

// A small tmpfs mounted over a folder while it lives (needs the right to
// mount).
class SmallDisk
{
public:
    SmallDisk(const QString& folder, const QString& size)
        : m_folder(folder)
    {
        // A nonzero exit code, and also a mount command that cannot be started, leaves the object
        // unmounted. The mount hides whatever the folder held before, until it is undone.
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder })
                    == 0;
    }
    ~SmallDisk()
    {
        // Unmounting needs the files on it closed, so the object has to outlive the clients that
        // write there. Its contents vanish with it.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_folder });
    }
    bool isMounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// Runs each client against one service with the same large fixtures. A row counts as clean when
// the destination holds either the full new file, the untouched old one or nothing, with no
// partial file beside it.
class TestStreamedDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_fixtures;
    // The archive the service hands out, kept as the reference for the byte comparison.
    QString m_archive;
    // Taken from the seed while it is written. The batch client names its file after it, so the
    // tests need it to find the destination.
    QString m_package;
    // The stand-in, started here with a seed that takes a while to read.
    ServerProcess m_service;
    // Destination folder of the course downloads, emptied before each row, so whatever it lists
    // afterwards comes from that row.
    QString m_work;

    // An empty object is sent as no body at all, not as "{}". Success needs both status 200 and a
    // true "ok" in the answer, so a refused command fails the test at once.
    bool control(const QString& name, const QJsonObject& body = QJsonObject())
    {
        const ServerProcess::Answer answer = m_service.post(
            QStringLiteral("/__control/") + name, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
        return answer.status == 200 && QJsonDocument::fromJson(answer.body).object().value("ok").toBool();
    }

    // The default seed with the large archive and installer: app "11"
    // offers a generated installer.
    bool writeSeed(const QString& seedPath)
    {
        // The callback both edits the seed and notes the package name of the large course. If that
        // course is absent, the name stays empty and the result is false, even when the file was
        // written.
        const bool written = largeseed::writeSeed(seedPath, m_archive, cst_course, [this](QJsonObject& seed) {
            for (const QJsonValue& course : seed.value("courses").toArray()) {
                if (course.toObject().value("id").toInt() == cst_course)
                    m_package = course.toObject().value("package").toString();
            }
            QJsonArray updates = seed.value("updates").toArray();
            for (int i = 0; i < updates.size(); ++i) {
                QJsonObject update = updates.at(i).toObject();
                if (update.value("app").toString() == QLatin1String("11")) {
                    update.insert("number", "9.0.0");
                    update.insert("file", cst_installer_name);
                    update.remove("installerSize");
                    // JSON numbers are doubles here, and 48 MiB, or 50331648, is represented
                    // exactly. The fixed size entry is removed above so that the two do not
                    // compete.
                    update.insert("installerGenerated", double(cst_installer_size));
                    // Qt's JSON values are copies, so the changed object must go back into the
                    // array, and the array back into the seed below. Leaving out either step would
                    // lose the edit.
                    updates[i] = update;
                }
            }
            seed.insert("updates", updates);
        });
        return written && !m_package.isEmpty();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("streameddownload"));
        TesyraPath::makePath(false);
        QVERIFY(m_fixtures.isValid());
        m_archive = m_fixtures.filePath(QStringLiteral("large.zip"));
        QVERIFY(largeseed::makeArchive(m_archive, cst_payload));
        // Makes sure the archive did not shrink by compression. A small answer would stay under
        // the memory bound even if it were held whole, and the test would prove nothing.
        QVERIFY(QFileInfo(m_archive).size() > cst_payload);
        const QString seedPath = m_fixtures.filePath(QStringLiteral("seed.json"));
        // The archive must exist by now, since the seed is written around it, and the service is
        // started last because it reads this seed.
        QVERIFY(writeSeed(seedPath));
        QVERIFY2(largeseed::start(m_service, seedPath), qPrintable(m_service.errorText()));
    }

    void init()
    {
        // Removes the short time-out that a row may have stored. The next line does the same for a
        // fault left in the service, which could otherwise hang an unrelated download.
        QSettings().clear();
        QVERIFY(control(QStringLiteral("faults/clear")));
        m_work = QDir::tempPath() + QStringLiteral("/streamed");
        QDir(m_work).removeRecursively();
        QVERIFY(QDir().mkpath(m_work));
    }

    void largeAnswersStreamToDisk_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("course archive") << "package";
        QTest::newRow("course archive of a batch") << "batch";
        QTest::newRow("installer") << "updater";
    }

    void largeAnswersStreamToDisk()
    {
        QFETCH(QString, client);

        QString path;
        QString problem;
        if (client == QLatin1String("package")) {
            ManagerPackage manager;
            signIn(manager, m_service.baseUrl());
            QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
            path = m_work + QStringLiteral("/course.zip");
            // Taken after the sign-in and right before the download, so the measured growth
            // belongs to the transfer and not to setting up the client.
            const qint64 rest = residentmemory::restartPeak();
            slowDown(manager);
            QVERIFY(manager.download(cst_course, false, path));
            QVERIFY(waitIdle(manager, 240000));
            // The peak is checked before the file comparison, so the memory used by that does not
            // count against the client.
            QVERIFY2(residentmemory::peakWithin(rest, cst_peak_bound, &problem), qPrintable(problem));
            QCOMPARE(manager.get_error(), QString());
            QCOMPARE(downloaded.size(), 1);
            QCOMPARE(difference(path, m_archive), QString());
        } else if (client == QLatin1String("batch")) {
            Topic topic = fetchTopic(m_service.baseUrl(), cst_topic);
            QCOMPARE(topic.databaseId(), cst_topic);
            ManagerDownload worker;
            signIn(worker, m_service.baseUrl());
            worker.set_packagePath(m_work);
            worker.addTopic(&topic);
            BatchRecorder recorder(&worker);
            // The topic is fetched and added first, which keeps that work out of the measure.
            // Unlike the other two clients, this one runs without slowDown().
            const qint64 rest = residentmemory::restartPeak();
            worker.start();
            QVERIFY(recorder.waitFinished(240000));
            QVERIFY2(residentmemory::peakWithin(rest, cst_peak_bound, &problem), qPrintable(problem));
            // The batch gives a plain yes or no, so the recorder's messages are shown to explain a
            // failure.
            QVERIFY2(worker.get_result(), qPrintable(recorder.errors.join(" | ")));
            path = m_work + QLatin1Char('/') + m_package + QStringLiteral(".zip");
            QCOMPARE(difference(path, m_archive), QString());
        } else {
            ApplicationUpdater updater;
            updater.set_baseUrl(m_service.baseUrl());
            QVERIFY(updater.startCheckUpdate());
            QVERIFY(waitIdle(updater));
            QCOMPARE(updater.get_version(), QStringLiteral("9.0.0"));
            const qint64 rest = residentmemory::restartPeak();
            slowDown(updater);
            // The false returned here is not a failure: the transfer runs on, as the wait and the
            // checks below show. The same holds in the interrupted rows.
            QVERIFY(!updater.startDownload());
            QVERIFY(waitIdle(updater, 240000));
            QVERIFY2(residentmemory::peakWithin(rest, cst_peak_bound, &problem), qPrintable(problem));
            QCOMPARE(updater.get_error(), QString());
            QVERIFY(updater.get_downloaded());
            path = updater.getDownloadFilePath();
            // No reference file exists for the installer, so the expected bytes are derived from
            // its name and size.
            QCOMPARE(largeseed::generatedInstallerDifference(path, cst_installer_name, cst_installer_size), QString());
            // The updater picks its own destination, which init() does not clear, so the file is
            // removed here. The return then skips the listing of the work folder, which does not
            // apply.
            QVERIFY(QFile::remove(path));
            QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
            return;
        }
        // The file alone, nothing beside it.
        QCOMPARE(entries(m_work), QStringList { QFileInfo(path).fileName() });
    }

    // A folder that stops taking bytes partway: the old archive stays, no
    // part of the new one is left, and the failure is said, never shown as
    // a download.
    void writeFailureKeepsTheOldArchive_data()
    {
        // The limit column selects how writing is made to fail, and the reason column is the text
        // the error must carry for it. Both clients go through both ways.
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("course archive, file size limit") << "package"
                                                         << "rlimit"
                                                         << "File too large";
        QTest::newRow("course archive of a batch, file size limit") << "batch"
                                                                    << "rlimit"
                                                                    << "File too large";
        QTest::newRow("course archive, full disk") << "package"
                                                   << "tmpfs"
                                                   << "the disk is full";
        QTest::newRow("course archive of a batch, full disk") << "batch"
                                                              << "tmpfs"
                                                              << "the disk is full";
    }

    void writeFailureKeepsTheOldArchive()
    {
        QFETCH(QString, client);
        QFETCH(QString, limit);
        QFETCH(QString, reason);
        // Declared before the clients so that it is destroyed after them, when their files on the
        // mounted folder are closed.
        std::unique_ptr<SmallDisk> disk;
        if (limit == QLatin1String("tmpfs")) {
            // Must be mounted before the old archive is written, or the mount would hide it. At 4
            // MiB against more than 48 MiB, the disk fills after less than a twelfth of the
            // answer.
            disk = std::make_unique<SmallDisk>(m_work, QStringLiteral("4m"));
            if (!disk->isMounted())
                QSKIP("no tmpfs can be mounted here");
        }
        const bool package = client == QLatin1String("package");
        const QString path =
            m_work + (package ? QStringLiteral("/course.zip") : QLatin1Char('/') + m_package + QStringLiteral(".zip"));
        // Short, known text stands at the exact path the client will write to, so any early
        // truncation or replacement shows in the final comparison.
        const QByteArray old("an archive the kid already has");
        QVERIFY(tesyra::test::writeFile(path, old));

        QString error;
        if (package) {
            ManagerPackage manager;
            signIn(manager, m_service.baseUrl());
            QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
            QSignalSpy finished(&manager, &WebApiManager::finished);
            {
                // The limit applies to the whole process, so it lives just as long as the
                // transfer. With a small disk the pointer stays empty and no limit is set.
                std::unique_ptr<FileSizeLimit> files;
                if (!disk) {
                    files = std::make_unique<FileSizeLimit>(4 * 1024 * 1024);
                    QVERIFY(files->isSet());
                }
                // Starting succeeds, because the failure comes later, when the bytes no longer
                // fit.
                QVERIFY(manager.download(cst_course, false, path));
                QVERIFY(waitIdle(manager, 240000));
            }
            // Neither signal may fire: a listener that opened the archive on one of them would
            // find the old file and take it for the new.
            QCOMPARE(downloaded.size(), 0);
            QCOMPARE(finished.size(), 0);
            error = manager.get_error();
        } else {
            Topic topic = fetchTopic(m_service.baseUrl(), cst_topic);
            QCOMPARE(topic.databaseId(), cst_topic);
            ManagerDownload worker;
            signIn(worker, m_service.baseUrl());
            worker.set_packagePath(m_work);
            worker.addTopic(&topic);
            BatchRecorder recorder(&worker);
            {
                std::unique_ptr<FileSizeLimit> files;
                if (!disk) {
                    files = std::make_unique<FileSizeLimit>(4 * 1024 * 1024);
                    QVERIFY(files->isSet());
                }
                worker.start();
                QVERIFY(recorder.waitFinished(240000));
            }
            QVERIFY(!worker.get_result());
            QCOMPARE(worker.get_topicDownloadedList().size(), 0);
            // The batch's own error is a summary of what is missing. The cause of the failed write
            // is in the messages the recorder gathered, which are joined below for the common
            // check.
            QVERIFY2(worker.get_error().startsWith(QStringLiteral("Download incomplete. Not downloaded: ")),
                     qPrintable(worker.get_error()));
            error = recorder.errors.join(QStringLiteral(" | "));
        }
        // Passing both texts to a single arg() call fills the places at once, so a percent sign in
        // the path is not taken for a placeholder. The result reads like "Cannot write
        // /…/course.zip : File too large".
        QVERIFY2(error.contains(QStringLiteral("Cannot write %1 : %2").arg(path, reason)), qPrintable(error));
        QCOMPARE(tesyra::test::readFile(path), old);
        QCOMPARE(entries(m_work), QStringList { QFileInfo(path).fileName() });
    }

    void interruptedLargeAnswerLeavesNothing_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("end");
        // Two clients and three endings make six rows. The batch client is not among them.
        for (const char* client : { "package", "updater" }) {
            QTest::addRow("%s stopped", client) << client << "stop";
            QTest::addRow("%s timed out", client) << client << "timeout";
            QTest::addRow("%s closed by the service", client) << client << "closed";
        }
    }

    void interruptedLargeAnswerLeavesNothing()
    {
        QFETCH(QString, client);
        QFETCH(QString, end);
        const bool timeOut = end == QLatin1String("timeout");
        const bool closed = end == QLatin1String("closed");

        const bool package = client == QLatin1String("package");
        // Half of the answer comes at once, then nothing more.
        const QString requestPath = package ? QStringLiteral("/course.php?action=getPackage")
                                            : QStringLiteral("/download/") + cst_installer_name;
        // In the closed rows the service gives up soon, after 0.3. In the others it holds on far
        // longer, so that the client's own stop or time-out ends the transfer first.
        QVERIFY(control(QStringLiteral("faults"),
                        { { "path", requestPath }, { "kind", "hang" }, { "timeout", closed ? 0.3 : 120.0 } }));
        // Stored before the client is created and the request sent, so that it is in place
        // whenever the client reads it.
        if (timeOut)
            QSettings().setValue(WebApiManager::cst_setting_request_timeout, cst_timeout);

        // Owns either client through the common base class, so that the checks after the start are
        // written once for both.
        std::unique_ptr<WebApiManager> owner;
        QString path;
        QString staged;
        if (package) {
            auto* manager = new ManagerPackage;
            owner.reset(manager);
            signIn(*manager, m_service.baseUrl());
            path = m_work + QStringLiteral("/course.zip");
            QVERIFY(manager->download(cst_course, false, path));
        } else {
            auto* updater = new ApplicationUpdater;
            owner.reset(updater);
            updater->set_baseUrl(m_service.baseUrl());
            QVERIFY(updater->startCheckUpdate());
            QVERIFY(waitIdle(*updater));
            path = updater->getDownloadFilePath();
            // The updater's partial file is looked for in the temporary folder under the final
            // name plus ".part", not beside the destination, so its path is worked out here.
            staged = QDir(PathTool::GetInstance().getTempPath()).filePath(QFileInfo(path).fileName() + ".part");
            QVERIFY(!updater->startDownload());
        }
        WebApiManager& manager = *owner;
        // Created after the update check, whose own end must not be counted. Nothing of the
        // download is missed, as its answer needs the event loop, which has not run since the
        // start.
        QSignalSpy finished(&manager, &WebApiManager::finished);
        // The closed rows wait for the end right away, since the transfer may be over before
        // progress could be observed. The other rows must first be well under way, or there would
        // be no partial file to clean up.
        if (closed) {
            QVERIFY(waitIdle(manager, 60000));
            QVERIFY(!manager.get_error().isEmpty());
        } else {
            // Well into the answer.
            QTRY_VERIFY_WITH_TIMEOUT(manager.get_progress() >= 30, 60000);
        }

        // Nothing is left to do for the closed rows, whose end and error were checked above.
        if (closed) {
        } else if (timeOut) {
            QVERIFY(waitIdle(manager, 60000));
            QVERIFY2(
                manager.get_error().startsWith(QStringLiteral("No answer and no progress for %1 ms").arg(cst_timeout)),
                qPrintable(manager.get_error()));
        } else {
            // Stopping takes effect at once, without a wait, and leaves the error empty: the
            // caller asked for it, so it is not reported as a failure.
            manager.stop();
            QVERIFY(!manager.get_running());
            QCOMPARE(manager.get_error(), QString());
        }
        QCOMPARE(finished.size(), 0);
        QVERIFY(!QFileInfo::exists(path));
        // The package client may use the work folder for its partial file, so the folder must be
        // entirely empty. For the updater the staged path is checked by name, as the temporary
        // folder can hold other things.
        if (package)
            QCOMPARE(entries(m_work), QStringList());
        else
            QVERIFY(!QFileInfo::exists(staged));
    }
};

QTEST_GUILESS_MAIN(TestStreamedDownload)
#include "tst_streameddownload.moc"
