#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

#include "common/passwordtool.h"
#include "common/pathtool.h"
#include "core/applicationupdater.h"
#include "core/managerdownload.h"
#include "core/managerpackage.h"
#include "core/managertopic.h"
#include "core/webapimanager.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_archivemaker.h"
#include "helper_batchrecorder.h"
#include "helper_clientfixture.h"
#include "helper_serverprocess.h"

using tesyra::common::PasswordTool;
using tesyra::common::PathTool;
using tesyra::core::ApplicationUpdater;
using tesyra::core::ManagerDownload;
using tesyra::core::ManagerPackage;
using tesyra::core::ManagerTopic;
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

// Peak (VmHWM) or current (VmRSS) resident size of this process, in bytes.
qint64 statusValue(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts a new peak measure; the resident size at rest.
qint64 restartPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    return statusValue(reset ? "VmRSS:" : "VmHWM:");
}

// Compares two files piece by piece; empty when they are the same.
QString difference(const QString& path, const QString& expected)
{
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

// Block k of a generated installer is the SHA-256 of "<file>:<k>" repeated
// 2048 times.
QString installerDifference(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    if (file.size() != cst_installer_size)
        return QStringLiteral("%1 bytes instead of %2").arg(file.size()).arg(cst_installer_size);
    for (qint64 block = 0; block * 65536 < cst_installer_size; ++block) {
        const QByteArray expected =
            QCryptographicHash::hash(QString("%1:%2").arg(cst_installer_name).arg(block).toUtf8(), QCryptographicHash::Sha256)
                .repeated(2048);
        if (file.read(65536) != expected)
            return QStringLiteral("block %1 differs").arg(block);
    }
    return QString();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Each step of progress takes a while, as a page drawing it would: the
// network delivers faster than the answer is read.
void slowDown(WebApiManager& client)
{
    QObject::connect(&client, &WebApiManager::progressChanged, &client, [] { QThread::msleep(40); });
}

} // namespace

class TestStreamedDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_fixtures;
    QString m_archive;
    QString m_package;
    // The stand-in, started here with a seed that takes a while to read.
    ServerProcess m_service;
    QString m_work;

    bool control(const QString& name, const QJsonObject& body = QJsonObject())
    {
        const ServerProcess::Answer answer = m_service.post(
            QStringLiteral("/__control/") + name, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
        return answer.status == 200 && QJsonDocument::fromJson(answer.body).object().value("ok").toBool();
    }

    // The default seed with the large archive and installer, written piece
    // by piece: the archive is never held in memory here.
    bool writeSeed(const QString& seedPath)
    {
        QFile source(ServerProcess::sourceDir() + QStringLiteral("/platform/webservice/seed.json"));
        if (!source.open(QIODevice::ReadOnly))
            return false;
        QJsonObject seed = QJsonDocument::fromJson(source.readAll()).object();
        const QString marker = QStringLiteral("@archive@");
        QJsonArray courses = seed.value("courses").toArray();
        for (int i = 0; i < courses.size(); ++i) {
            QJsonObject course = courses.at(i).toObject();
            if (course.value("id").toInt() == cst_course) {
                m_package = course.value("package").toString();
                course.remove("archive");
                course.insert("archiveBase64", marker);
                courses[i] = course;
            }
        }
        seed.insert("courses", courses);
        QJsonArray updates = seed.value("updates").toArray();
        for (int i = 0; i < updates.size(); ++i) {
            QJsonObject update = updates.at(i).toObject();
            if (update.value("app").toString() == QLatin1String("11")) {
                update.insert("number", "9.0.0");
                update.insert("file", cst_installer_name);
                update.remove("installerSize");
                update.insert("installerGenerated", double(cst_installer_size));
                updates[i] = update;
            }
        }
        seed.insert("updates", updates);

        const QByteArray text = QJsonDocument(seed).toJson(QJsonDocument::Compact);
        const int at = text.indexOf(marker.toUtf8());
        QFile archive(m_archive);
        QFile out(seedPath);
        if (m_package.isEmpty() || at < 0 || !archive.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        out.write(text.left(at));
        while (!archive.atEnd())
            out.write(archive.read(3 * 1024 * 1024).toBase64());
        out.write(text.mid(at + marker.size()));
        return out.flush();
    }

    // The peak, on top of the size at rest, is below the bound.
    static bool peakBounded(qint64 rest, QString* problem)
    {
        const qint64 peak = statusValue("VmHWM:");
        qInfo("resident memory %lld MB at rest, peak %lld MB", rest >> 20, peak >> 20);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer keeps freed blocks in quarantine: the resident size
        // says nothing about what the download holds.
        Q_UNUSED(problem)
        return true;
#else
        if (peak - rest < cst_peak_bound)
            return true;
        *problem = QStringLiteral("the peak grew by %1 MB").arg((peak - rest) >> 20);
        return false;
#endif
    }

    Topic fetchTopic(int id)
    {
        ManagerTopic client;
        signIn(client, m_service.baseUrl());
        client.download(id);
        waitIdle(client);
        std::unique_ptr<Topic> topic(client.getTopic());
        return topic ? *topic : Topic();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("streameddownload"));
        TesyraPath::makePath(false);
        QVERIFY(m_fixtures.isValid());
        m_archive = m_fixtures.filePath(QStringLiteral("large.zip"));
        // Stored random bytes: the archive is as large as its content.
        QVERIFY(archivemaker::make(
            m_archive, QJsonArray { archivemaker::file(QStringLiteral("data.json"), QStringLiteral("{}")),
                                    QJsonObject { { "name", "videos/large.bin" }, { "random", double(cst_payload) } } }));
        QVERIFY(QFileInfo(m_archive).size() > cst_payload);
        const QString seedPath = m_fixtures.filePath(QStringLiteral("seed.json"));
        QVERIFY(writeSeed(seedPath));
        QVERIFY2(m_service.start(QStringLiteral("platform/webservice/server.py"),
                                 { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-on-eof"),
                                   QStringLiteral("--seed"), seedPath },
                                 180000),
                 qPrintable(m_service.errorText()));
    }

    void init()
    {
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
            const qint64 rest = restartPeak();
            slowDown(manager);
            QVERIFY(manager.download(cst_course, false, path));
            QVERIFY(waitIdle(manager, 240000));
            QVERIFY2(peakBounded(rest, &problem), qPrintable(problem));
            QCOMPARE(manager.get_error(), QString());
            QCOMPARE(downloaded.size(), 1);
            QCOMPARE(difference(path, m_archive), QString());
        } else if (client == QLatin1String("batch")) {
            Topic topic = fetchTopic(cst_topic);
            QCOMPARE(topic.databaseId(), cst_topic);
            ManagerDownload worker;
            worker.set_baserUrl(m_service.baseUrl());
            worker.set_login(seed::cst_teacher);
            worker.set_password(PasswordTool().encrypt(seed::cst_teacher_password));
            worker.set_packagePath(m_work);
            worker.addTopic(&topic);
            BatchRecorder recorder(&worker);
            const qint64 rest = restartPeak();
            worker.start();
            QVERIFY(recorder.waitFinished(240000));
            QVERIFY2(peakBounded(rest, &problem), qPrintable(problem));
            QVERIFY2(worker.get_result(), qPrintable(recorder.errors.join(" | ")));
            path = m_work + QLatin1Char('/') + m_package + QStringLiteral(".zip");
            QCOMPARE(difference(path, m_archive), QString());
        } else {
            ApplicationUpdater updater;
            updater.set_baseUrl(m_service.baseUrl());
            QVERIFY(updater.startCheckUpdate());
            QVERIFY(waitIdle(updater));
            QCOMPARE(updater.get_version(), QStringLiteral("9.0.0"));
            const qint64 rest = restartPeak();
            slowDown(updater);
            QVERIFY(!updater.startDownload());
            QVERIFY(waitIdle(updater, 240000));
            QVERIFY2(peakBounded(rest, &problem), qPrintable(problem));
            QCOMPARE(updater.get_error(), QString());
            QVERIFY(updater.get_downloaded());
            path = updater.getDownloadFilePath();
            QCOMPARE(installerDifference(path), QString());
            QVERIFY(QFile::remove(path));
            QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
            return;
        }
        // The file alone, nothing beside it.
        QCOMPARE(entries(m_work), QStringList { QFileInfo(path).fileName() });
    }

    void interruptedLargeAnswerLeavesNothing_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("end");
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
        QVERIFY(control(QStringLiteral("faults"), { { "path", requestPath }, { "kind", "hang" }, { "timeout", closed ? 0.3 : 120.0 } }));
        if (timeOut)
            QSettings().setValue(WebApiManager::cst_setting_request_timeout, 1000);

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
            staged = QDir(PathTool::GetInstance().getTempPath()).filePath(QFileInfo(path).fileName() + ".part");
            QVERIFY(!updater->startDownload());
        }
        WebApiManager& manager = *owner;
        QSignalSpy finished(&manager, &WebApiManager::finished);
        if (closed) {
            QVERIFY(waitIdle(manager, 60000));
            QVERIFY(!manager.get_error().isEmpty());
        } else {
            // Well into the answer.
            QTRY_VERIFY_WITH_TIMEOUT(manager.get_progress() >= 30, 60000);
        }

        if (closed) {
        } else if (timeOut) {
            QVERIFY(waitIdle(manager, 60000));
            QVERIFY2(manager.get_error().startsWith(QStringLiteral("No answer and no progress for 1000 ms")),
                     qPrintable(manager.get_error()));
        } else {
            manager.stop();
            QVERIFY(!manager.get_running());
            QCOMPARE(manager.get_error(), QString());
        }
        QCOMPARE(finished.size(), 0);
        QVERIFY(!QFileInfo::exists(path));
        if (package)
            QCOMPARE(entries(m_work), QStringList());
        else
            QVERIFY(!QFileInfo::exists(staged));
    }
};

QTEST_GUILESS_MAIN(TestStreamedDownload)
#include "tst_streameddownload.moc"
