/*
 * Runs an ApplicationUpdater against a local web service and follows an update through its stages:
 * check for a version, download its file, hand that file to a launcher. The service is shared by
 * the tests and holds a default seed of two editions, which tests replace or overlay with faults
 * to provoke errors. Each stage needs the one before it: a check fills in the address, the
 * download needs that address, and the launch needs a file the same updater downloaded. Network
 * work is asynchronous, so the helpers start a stage, wait until the updater is idle and then read
 * its flags. Downloaded files land in the system temporary folder, which is cleared of them before
 * each test run.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <algorithm>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/applicationupdater.h"
#include "datamodel/version.h"
#include "helper_largeseed.h"
#include "helper_residentmemory.h"
#include "helper_webservice.h"

using tesyra::common::LogManager;
using tesyra::common::PathTool;
using tesyra::core::ApplicationUpdater;
using tesyra::test::LogLines;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// QByteArrayLiteral takes its length from the literal, so the zero byte does not cut the content
// short. The whole is 32 bytes long, and the "connection closed halfway" row expects exactly that
// number in its error text, so a change of length here must be repeated there.
const QByteArray cst_installer = QByteArrayLiteral("MZ\x90\x00 installer of version 1.2.0\n");
const QByteArray cst_archive = QByteArrayLiteral("PK\x03\x04 portable archive of version 1.2.0\n");
const QString cst_installer_name = QStringLiteral("tesyra-setup-1.2.0.exe");
const QString cst_archive_name = QStringLiteral("tesyra-portable-1.2.0.zip");

// One entry of the service's update list. The file content travels as base64 because a JSON string
// cannot carry arbitrary bytes. The number is fixed at 1.2.0, which the expected local file names
// and messages in the tests repeat.
QJsonObject update(const QString& app, const QString& file, const QByteArray& bytes)
{
    return QJsonObject {
        { "app", app },
        { "number", "1.2.0" },
        { "updateDate", "2024-06-01 08:00:00" },
        { "file", file },
        { "installerBase64", QString::fromLatin1(bytes.toBase64()) },
        { "changelog", "Pages open faster" },
        { "name", "Tesyra" },
        { "description", "Learning at home" },
        { "image", "https://images.tesyra.test/logo.png" },
    };
}

// Application "11" is what an installed edition asks for and "15" what a portable one asks for, so
// both kinds of updater get an answer from the same seed.
QJsonObject defaultSeed()
{
    return QJsonObject { { "updates", QJsonArray { update("11", cst_installer_name, cst_installer),
                                                   update("15", cst_archive_name, cst_archive) } } };
}

// A check answer made by the service's "status" fault: an envelope of
// status 200 carrying the given data.
QJsonObject answerFault(const QJsonValue& data)
{
    return QJsonObject { { "path", "/appUpdate.php?action=check" },
                         { "kind", "status" },
                         { "status", 200 },
                         { "message", "OK" },
                         { "data", data },
                         { "count", 1 } };
}

// Runs the event loop until the updater stops or the time is up. An updater that is already idle
// gives true at once, so this says nothing about success: callers must also look at the checked or
// downloaded flag.
bool waitIdle(ApplicationUpdater& updater, int timeoutMs = 20000)
{
    QSignalSpy running(&updater, &ApplicationUpdater::runningChanged);
    QElapsedTimer timer;
    timer.start();
    // The loop looks at the state again after every wake-up, since runningChanged alone does not
    // tell that the work ended. Each wait gets only the time left: after 19000 of 20000 ms it is
    // 1000 ms. The lower limit of 1 covers a deadline that passes between the loop condition and
    // this call.
    while (updater.get_running() && timer.elapsed() < timeoutMs)
        running.wait(int(qMax<qint64>(1, timeoutMs - timer.elapsed())));
    return !updater.get_running();
}

// Where a download is collected before it is moved into place: for a final tesyra-1.2.0.exe this
// is tesyra-1.2.0.exe.part in PathTool's temporary folder. Tests use it to see that no partial
// file stays behind.
QString stagedFile(const QString& path)
{
    return QDir(PathTool::GetInstance().getTempPath()).filePath(QFileInfo(path).fileName() + ".part");
}

} // namespace

// QTest creates one object for the whole run, so the service and the seed flag below outlive the
// single tests. Whatever a test changes in the service must go through seed() or addFault() here,
// or the next test inherits it.
class TestApplicationUpdater : public QObject
{
    Q_OBJECT

    WebService m_service;

    // True only if the check started, ended in time and was accepted. The base address is set on
    // every call, so a fresh updater needs no other preparation than its edition.
    bool check(ApplicationUpdater& updater)
    {
        updater.set_baseUrl(m_service.baseUrl());
        return updater.startCheckUpdate() && waitIdle(updater) && updater.get_checked();
    }

    // The default seed is loaded once; a test that changes what the service
    // holds or answers has it loaded again (faults and log cleared) before
    // the next test. Tests that read the log clear it first.
    bool m_seeded = false;

    // The flag falls before the request is made, so init() loads the default again even if this
    // seeding fails halfway.
    bool seed(const QJsonObject& data)
    {
        m_seeded = false;
        return m_service.seed(data);
    }

    // Marks the default seed as stale as well, because loading it again is what clears the faults.
    // A fault added directly on m_service would stay active in later tests.
    bool addFault(const QJsonObject& fault)
    {
        m_seeded = false;
        return m_service.addFault(fault);
    }

    // startDownload() returns false even when the transfer begins, hence the negation. It also
    // returns false when it refuses the address, so the outcome can only be read from the
    // downloaded flag once the updater is idle.
    bool download(ApplicationUpdater& updater, int timeoutMs = 20000)
    {
        return !updater.startDownload() && waitIdle(updater, timeoutMs) && updater.get_downloaded();
    }

private slots:
    // The names come first because settings and standard folders that Qt derives from them should
    // belong to the tests before anything asks for a path. The service must be running before the
    // data functions are called, as some of them build rows from its address.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("updater"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
        QVERIFY(!PathTool::GetInstance().getTempPath().isEmpty());
    }

    // QTest calls this before every data row, not just once per test function, so rows that add a
    // fault do not affect each other.
    void init()
    {
        if (!m_seeded) {
            QVERIFY(m_service.seed(defaultSeed()));
            m_seeded = true;
        }
        // Files from an earlier row would otherwise sit at the path the next download uses.
        // QDir::System is needed to list links whose target is gone, which a plain QDir::Files
        // listing leaves out. Anything in that folder whose name starts with "tesyra-" is deleted.
        for (const QString& name : QDir(QDir::tempPath()).entryList({ "tesyra-*" }, QDir::Files | QDir::System))
            QVERIFY(QFile::remove(QDir(QDir::tempPath()).filePath(name)));
    }

    // The last column tells whether the "up to date" line is logged. It is expected only when one
    // of the offered numbers is lower, as in 1.1.0 against 1.1.1. Equal versions, and versions
    // that are older only by their beta or RC marker, give no line.
    void versionsCompareNumberByNumber_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("upToDateLine");

        QTest::newRow("patch newer") << "1.1.1"
                                     << "1.1.2" << true << false;
        QTest::newRow("same") << "1.1.1"
                              << "1.1.1" << false << false;
        QTest::newRow("older") << "1.1.1"
                               << "1.1.0" << false << true;
        QTest::newRow("release after its beta") << "1.2.0beta1"
                                                << "1.2.0" << true << false;
        QTest::newRow("later beta") << "1.2.0beta1"
                                    << "1.2.0beta2" << true << false;
        QTest::newRow("earlier beta") << "1.2.0beta2"
                                      << "1.2.0beta1" << false << false;
        QTest::newRow("same beta") << "1.2.0beta1"
                                   << "1.2.0beta1" << false << false;
        // With equal numbers the release ranks above any of its betas, so 1.2.0beta9 is not
        // offered to someone who has 1.2.0.
        QTest::newRow("beta before its release") << "1.2.0"
                                                 << "1.2.0beta9" << false << false;
        QTest::newRow("later RC") << "1.2.0RC1"
                                  << "1.2.0RC2" << true << false;
        // The kind of marker counts before its number: RC1 follows beta3 although 1 is less than
        // 3.
        QTest::newRow("RC after beta") << "1.2.0beta3"
                                       << "1.2.0RC1" << true << false;
        QTest::newRow("beta after RC") << "1.2.0RC1"
                                       << "1.2.0beta3" << false << false;
        // Compared as text, "1.10.0" would come before "1.9.0" because '1' sorts before '9'.
        // Compared as numbers, 10 is greater than 9.
        QTest::newRow("1.10.0 after 1.9.0") << "1.9.0"
                                            << "1.10.0" << true << false;
        QTest::newRow("1.9.0 before 1.10.0") << "1.10.0"
                                             << "1.9.0" << false << true;
        QTest::newRow("2.0.0 after 1.10.0") << "1.10.0"
                                            << "2.0.0" << true << false;
        QTest::newRow("1.10.0 before 2.0.0") << "2.0.0"
                                             << "1.10.0" << false << true;
        // The shorter version is filled up with zeros, so 1.2 and 1.2.0 are equal and neither is
        // newer.
        QTest::newRow("missing number is 0") << "1.2"
                                             << "1.2.0" << false << false;
        QTest::newRow("extra number") << "1.2.0"
                                      << "1.2.0.1" << true << false;
        QTest::newRow("leading zeros") << "1.02.0"
                                       << "1.2.0" << false << false;
        // The two first numbers have 20 and 21 digits, while the largest unsigned 64-bit value is
        // 18446744073709551615. A comparison that converts to a 64-bit integer would fail here.
        QTest::newRow("numbers beyond 64 bits") << "99999999999999999999.0"
                                                << "100000000000000000000.0" << true << false;
    }

    void versionsCompareNumberByNumber()
    {
        QFETCH(QString, current);
        QFETCH(QString, offered);
        QFETCH(bool, newer);
        QFETCH(bool, upToDateLine);

        LogLines lines;
        QCOMPARE(ApplicationUpdater::isNewer(current, offered), newer);
        // The whole list of debug lines is compared, so a row without the line also proves that
        // the comparison logged no other debug text.
        QCOMPARE(lines.debugs, upToDateLine ? QStringList { QStringLiteral("Tesyra is up to date (%1)").arg(current) }
                                            : QStringList());
    }

    // The version becomes part of a local file name, so only dotted numbers with at most one beta
    // or RC marker are accepted. Folder separators, blanks and other letters are refused, even
    // where the start of the text is a valid version.
    void versionTextsThatMayNameAFile_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("valid");

        QTest::newRow("release") << "1.2.0" << true;
        QTest::newRow("one number") << "10" << true;
        QTest::newRow("beta") << "1.2.0beta3" << true;
        QTest::newRow("release candidate") << "1.2.0RC1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent folders") << "../../home/user/.profile" << false;
        QTest::newRow("folder inside") << "1.2.0/../../x" << false;
        QTest::newRow("backslash") << "1.2.0\\..\\x" << false;
        // A regular expression ending in $ would let this through, since $ also matches just
        // before a final line break.
        QTest::newRow("line break") << "1.2.0\n" << false;
        QTest::newRow("blank") << " 1.2.0" << false;
        QTest::newRow("empty number") << "1..2" << false;
        QTest::newRow("leading dot") << ".1" << false;
        QTest::newRow("other letters") << "1.2.0-evil" << false;
        QTest::newRow("suffix of a file") << "1.2.0.exe" << false;
        QTest::newRow("two markers") << "1.2.0beta3RC1" << false;
        QTest::newRow("other digits") << QString::fromUtf8("\xef\xbc\x91.\xef\xbc\x92") << false;
        // 16 times "1." and a last "1" make 33 characters. The form is that of a valid version, so
        // it is the length alone that gets it refused.
        QTest::newRow("too long") << QString("1.").repeated(16) + "1" << false;
    }

    void versionTextsThatMayNameAFile()
    {
        QFETCH(QString, version);
        QFETCH(bool, valid);
        QCOMPARE(ApplicationUpdater::isValidVersion(version), valid);
    }

    // Setting a property to the value it already has must stay silent: false is the initial value
    // of both flags, and the second true adds no signal. The remaining checks fix the state of an
    // updater that was never used, which the tests of failed checks compare with.
    void settersNotifyOnlyOnChange()
    {
        ApplicationUpdater updater;
        QSignalSpy portable(&updater, &ApplicationUpdater::portableChanged);
        QSignalSpy designer(&updater, &ApplicationUpdater::isDesignerChanged);
        updater.set_portable(false);
        updater.set_isDesigner(false);
        QCOMPARE(portable.size() + designer.size(), 0);
        updater.set_portable(true);
        updater.set_portable(true);
        updater.set_isDesigner(true);
        QCOMPARE(portable.size(), 1);
        QCOMPARE(designer.size(), 1);
        QCOMPARE(updater.get_version(), QStringLiteral("1.0.0"));
        QVERIFY(!updater.get_dateTime().isValid());
        QVERIFY(!updater.get_checked() && !updater.get_downloaded() && !updater.get_updated());
    }

    // The local name is built from the version and the edition's file ending, not from the name
    // the service uses: tesyra-setup-1.2.0.exe is stored as tesyra-1.2.0.exe.
    void checkFillsTheVersionTable_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("localName");

        QTest::newRow("installed") << false << "11" << cst_installer_name << "tesyra-1.2.0.exe";
        QTest::newRow("portable") << true << "15" << cst_archive_name << "tesyra-1.2.0.zip";
    }

    void checkFillsTheVersionTable()
    {
        QFETCH(bool, portable);
        QFETCH(QString, app);
        QFETCH(QString, file);
        QFETCH(QString, localName);

        ApplicationUpdater updater;
        updater.set_portable(portable);
        // Designer or not changes nothing in the request.
        updater.set_isDesigner(true);
        updater.set_baseUrl(m_service.baseUrl());
        // All handlers append to this one list, so it records the order across different signals,
        // which separate signal spies could not show.
        QStringList order;
        connect(&updater, &ApplicationUpdater::versionChanged, [&] { order << "version"; });
        connect(&updater, &ApplicationUpdater::dateTimeChanged, [&] { order << "dateTime"; });
        connect(&updater, &ApplicationUpdater::urlChanged, [&] { order << "url"; });
        connect(&updater, &ApplicationUpdater::changelogChanged, [&] { order << "changelog"; });
        connect(&updater, &ApplicationUpdater::nameChanged, [&] { order << "name"; });
        connect(&updater, &ApplicationUpdater::descriptionChanged, [&] { order << "description"; });
        connect(&updater, &ApplicationUpdater::imageChanged, [&] { order << "image"; });
        connect(&updater, &ApplicationUpdater::checkedChanged,
                [&](bool on) { order << QString("checked %1").arg(on); });
        connect(&updater, &ApplicationUpdater::downloadedChanged,
                [&](bool on) { order << QString("downloaded %1").arg(on); });
        connect(&updater, &ApplicationUpdater::updatedChanged,
                [&](bool on) { order << QString("updated %1").arg(on); });
        LogLines lines;
        QVERIFY(m_service.clearLog());

        QVERIFY(updater.startCheckUpdate());
        QVERIFY(updater.get_running());
        QVERIFY(waitIdle(updater));

        QCOMPARE(updater.get_error(), QString());
        // The three flags are announced as false first, even though a new updater already has them
        // false. "checked 1" comes last, so a handler of checkedChanged(true) finds the whole
        // table filled in.
        QCOMPARE(order, QStringList({ "checked 0", "downloaded 0", "updated 0", "version", "dateTime", "url",
                                      "changelog", "name", "description", "image", "checked 1" }));
        QVERIFY(updater.get_checked());
        QVERIFY(!updater.get_downloaded());
        QCOMPARE(updater.get_version(), QStringLiteral("1.2.0"));
        // The answered text carries no time zone and is read as local time, so the hour stays 8
        // wherever the test runs.
        QCOMPARE(updater.get_dateTime(), QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)));
        QCOMPARE(updater.get_url(), m_service.baseUrl() + "/download/" + file);
        QCOMPARE(updater.get_changelog(), QStringLiteral("Pages open faster"));
        QCOMPARE(updater.get_name(), QStringLiteral("Tesyra"));
        QCOMPARE(updater.get_description(), QStringLiteral("Learning at home"));
        QCOMPARE(updater.get_image(), QStringLiteral("https://images.tesyra.test/logo.png"));
        QCOMPARE(updater.get_destination(), QString());
        QVERIFY(lines.infos.contains(QStringLiteral("[Tesyra] - Current version is 1.2.0")));
        QCOMPARE(updater.getDownloadFilePath(), QDir::tempPath() + QDir::separator() + localName);
        // isNewAvailable() compares the answered 1.2.0 with this built-in version. Raising the
        // application version stops the test here, as a reminder that the offered version must
        // stay above it.
        QCOMPARE(tesyra::datamodel::Version::cst_version, QStringLiteral("1.1.1"));
        QVERIFY(updater.isNewAvailable());

        // One public request: no sign-in before it and no user headers.
        const QJsonArray log = m_service.log();
        QCOMPARE(log.size(), 1);
        const QJsonObject entry = log.at(0).toObject();
        QCOMPARE(entry.value("path").toString(), QStringLiteral("/appUpdate.php"));
        QCOMPARE(entry.value("action").toString(), QStringLiteral("check"));
        QCOMPARE(entry.value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
        QCOMPARE(entry.value("form").toObject().value("data").toString(), QString("{\"app\":\"%1\"}").arg(app));
        const QJsonObject headers = entry.value("headers").toObject();
        QVERIFY(!headers.contains("x-tesyra-user-id"));
        QVERIFY(!headers.contains("x-tesyra-token"));
    }

    // The error column holds a part of the expected message, because the network layer adds its
    // own wording. The row with an empty fault stands for a service that lacks the requested
    // edition.
    void failedCheckLeavesTheTableAlone_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("error");

        const QString call = QStringLiteral("Cannot call <appUpdate.php/action=check>\n");
        QTest::newRow("unknown application") << QJsonObject() << call + "No version of application '15'";
        QTest::newRow("status 320") << QJsonObject {
            { "path", "/appUpdate.php" }, { "kind", "status" }, { "message", "Token is no longer valid" }
        } << call + "Token is no longer valid";
        QTest::newRow("not JSON") << QJsonObject { { "path", "/appUpdate.php" }, { "kind", "malformed" } } << call;
        QTest::newRow("HTTP 500") << QJsonObject { { "path", "/appUpdate.php" }, { "kind", "http" }, { "code", 500 } }
                                  << "server replied";
        // Each of these would change the path or the log if it were used as it stands. The line
        // break is shown as '?' in the error, so "1.2.0\nrm -rf" appears as "1.2.0?rm -rf" and the
        // message gains no extra line from the answer.
        const QStringList badNumbers { "../../x", "1.2.0/../../../home/x", "", "1.2.0\nrm -rf" };
        for (int i = 0; i < badNumbers.size(); ++i) {
            const QString& number = badNumbers.at(i);
            QTest::addRow("bad version %d", i) << answerFault(
                QJsonObject { { "number", number }, { "file", m_service.baseUrl() + "/download/x.exe" } })
                                               << call
                                                      + QString("The answered version \"%1\" is not a version number")
                                                            .arg(QString(number).replace('\n', '?'));
        }
        // QJsonValue::toString() gives an empty text for a value that is not a string, which is
        // why the number 2 is reported as "". An array in place of the object ends the same way in
        // the next row.
        QTest::newRow("version as a number") << answerFault(QJsonObject { { "number", 2 } })
                                             << call + "The answered version \"\" is not a version number";
        QTest::newRow("data not an object")
            << answerFault(QJsonArray { 1, 2 }) << call + "The answered version \"\" is not a version number";
    }

    void failedCheckLeavesTheTableAlone()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, error);

        ApplicationUpdater updater;
        // Only the installed edition is seeded while the updater asks as the portable one, so the
        // service has nothing to answer with.
        if (fault.isEmpty()) {
            updater.set_portable(true);
            QVERIFY(seed({ { "updates", QJsonArray { update("11", cst_installer_name, cst_installer) } } }));
        } else {
            QVERIFY(addFault(fault));
        }
        QSignalSpy checked(&updater, &ApplicationUpdater::checkedChanged);
        QSignalSpy version(&updater, &ApplicationUpdater::versionChanged);
        LogLines lines;

        QVERIFY(!check(updater));
        QVERIFY2(updater.get_error().contains(error), qPrintable(updater.get_error()));
        QVERIFY(lines.errors.contains(updater.get_error()));
        QVERIFY(!updater.get_checked());
        // The single signal is the reset at the start of the check; the failure itself sends no
        // second one. No versionChanged at all shows that the table is filled only after the whole
        // answer was accepted.
        QCOMPARE(checked.size(), 1);
        QCOMPARE(version.size(), 0);
        QCOMPARE(updater.get_version(), QStringLiteral("1.0.0"));
        QCOMPARE(updater.get_url(), QString());
        QVERIFY(!updater.isNewAvailable());
    }

    void fileAlreadyInTheTemporaryFolderIsNotTrusted()
    {
        const QString planted = QDir::tempPath() + QDir::separator() + "tesyra-1.2.0.exe";
        QVERIFY(writeFile(planted, "#!/bin/sh\necho planted\n"));
        // With the right name and the right to execute, nothing about the file itself would
        // prevent a launch. The refusal below can only come from the updater not having downloaded
        // it.
        QVERIFY(QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        ApplicationUpdater updater;
        QStringList launched;
        updater.setLauncher([&](const QString& path, bool) {
            launched << path;
            return true;
        });
        QVERIFY(check(updater));
        QCOMPARE(updater.getDownloadFilePath(), planted);
        QVERIFY(!updater.get_downloaded());
        QVERIFY(!updater.startUpdate());
        QVERIFY(launched.isEmpty());
        QVERIFY(!updater.get_updated());
        QVERIFY(updater.get_error().contains("download it again"));

        // A download replaces it.
        QVERIFY(download(updater));
        QCOMPARE(readFile(planted), cst_installer);
    }

    // Both editions take the same route and differ only in the file asked for and the ending of
    // the local name.
    void downloadStreamsTheFileIntoPlace_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("installer") << false << cst_installer_name << cst_installer;
        QTest::newRow("portable archive") << true << cst_archive_name << cst_archive;
    }

    void downloadStreamsTheFileIntoPlace()
    {
        QFETCH(bool, portable);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);

        ApplicationUpdater updater;
        updater.set_portable(portable);
        QVERIFY(check(updater));
        QVERIFY(m_service.clearLog());
        updater.set_destination(QStringLiteral("left over"));
        QSignalSpy progress(&updater, &ApplicationUpdater::progressChanged);
        QSignalSpy downloaded(&updater, &ApplicationUpdater::downloadedChanged);
        LogLines lines;

        QVERIFY(!updater.startDownload());
        QVERIFY(updater.get_running());
        QVERIFY(waitIdle(updater));

        QCOMPARE(updater.get_error(), QString());
        QVERIFY(updater.get_downloaded());
        // One signal resets the flag when the download starts and one sets it at the end. A failed
        // download therefore shows exactly one.
        QCOMPARE(downloaded.size(), 2);
        QCOMPARE(downloaded.last().at(0).toBool(), true);
        QVERIFY(!progress.isEmpty());
        // Progress goes back to -1 when the download ends, so a value of 0 or more belongs to a
        // running transfer.
        QCOMPARE(progress.last().at(0).toInt(), -1);
        const QString path = updater.getDownloadFilePath();
        QCOMPARE(readFile(path), bytes);
        QVERIFY(!QFile::exists(stagedFile(path)));
        QVERIFY(lines.infos.contains(
            QString("[tesyra::core::ApplicationUpdater] - Version 1.2.0 downloaded to %1").arg(path)));

        const QJsonArray log = m_service.log();
        QCOMPARE(log.size(), 1);
        const QJsonObject entry = log.at(0).toObject();
        QCOMPARE(entry.value("path").toString(), "/download/" + file);
        QCOMPARE(entry.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(entry.value("form").toObject(), (QJsonObject { { "data", "{}" } }));
        QCOMPARE(entry.value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
        QVERIFY(!entry.value("headers").toObject().contains("x-tesyra-token"));

        // A new check finds the file it downloaded itself, as long as it is unchanged.
        QVERIFY(check(updater));
        QVERIFY(updater.get_downloaded());
        updater.resetDownload();
        QVERIFY(!updater.get_downloaded());
        QByteArray changed = bytes;
        // Flips one bit and keeps the length. In the installer byte 5 is 'i' (0x69) and becomes
        // 'h' (0x68); in the archive 'p' becomes 'q'. A check that looked only at the file size
        // would still accept the file.
        changed[5] = changed[5] ^ 1;
        QVERIFY(writeFile(path, changed));
        QVERIFY(check(updater));
        QVERIFY(!updater.get_downloaded());
    }

    void failedDownloadKeepsNoFile_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        // Any one of the texts tells the fault.
        QTest::addColumn<QStringList>("errors");

        const QString path = "/download/" + cst_installer_name;
        QTest::newRow("HTTP 404") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 404 } }
                                  << QStringList { "server replied" };
        QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } }
                                  << QStringList { "server replied" };
        QTest::newRow("envelope instead of the file") << QJsonObject {
            { "path", path }, { "kind", "status" }, { "status", 404 }, { "message", "No such installer" }
        } << QStringList { "Cannot call <download" + cst_installer_name + "/>\nNo such installer" };
        // The installer has 32 bytes and the service closes after half of them, so the expected
        // text names 16 of 32.
        QTest::newRow("connection closed halfway")
            << QJsonObject { { "path", path }, { "kind", "hang" }, { "timeout", 0.3 } }
            // The network layer reports the close itself, or an answer that
            // ended before its length.
            << QStringList { "closed", "The answer ended after 16 of 32 bytes" };
    }

    void failedDownloadKeepsNoFile()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QStringList, errors);

        ApplicationUpdater updater;
        QVERIFY(check(updater));
        const QString path = updater.getDownloadFilePath();
        // An earlier file at the path is removed before the download.
        QVERIFY(writeFile(path, "older download"));
        QVERIFY(addFault(fault));
        QSignalSpy downloaded(&updater, &ApplicationUpdater::downloadedChanged);
        LogLines lines;

        QVERIFY(!download(updater));
        const QString error = updater.get_error();
        QVERIFY2(std::any_of(errors.cbegin(), errors.cend(), [&](const QString& text) { return error.contains(text); }),
                 qPrintable(error));
        QVERIFY(lines.errors.contains(updater.get_error()));
        QVERIFY(!updater.get_downloaded());
        QCOMPARE(downloaded.size(), 1);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(stagedFile(path)));
        // A launcher that accepts anything is set, so the refusal must come from the missing
        // download and not from the missing launcher.
        updater.setLauncher([](const QString&, bool) { return true; });
        QVERIFY(!updater.startUpdate());
    }

    void downloadNeedsAWebAddress_data()
    {
        QTest::addColumn<QString>("address");

        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/tesyra.exe";
        QTest::newRow("relative") << "download/tesyra.exe";
        QTest::newRow("empty") << "";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("no host") << "http:///tesyra.exe";
    }

    void downloadNeedsAWebAddress()
    {
        QFETCH(QString, address);

        QVERIFY(addFault(answerFault(QJsonObject { { "number", "1.2.0" }, { "file", address } })));
        ApplicationUpdater updater;
        QVERIFY(check(updater));
        QCOMPARE(updater.get_url(), address);
        // Removes the check's own request from the log, so that a count of 0 at the end means the
        // refused download sent nothing to the service.
        QVERIFY(m_service.clearLog());

        QVERIFY(!updater.startDownload());
        QVERIFY(!updater.get_running());
        QCOMPARE(updater.get_error(),
                 QString("Cannot download the new version: \"%1\" is not a web address").arg(address));
        QVERIFY(!updater.get_downloaded());
        QCOMPARE(m_service.log().size(), 0);
    }

    void stoppedDownloadKeepsNoFile()
    {
        // 4 << 20 is 4194304 bytes, which the slow fault below sends as 64 chunks of 65536. That
        // leaves time to stop while the transfer is under way.
        QVERIFY(seed({ { "updates", QJsonArray { QJsonObject { { "app", "11" },
                                                               { "number", "1.2.0" },
                                                               { "file", cst_installer_name },
                                                               { "installerSize", 4 << 20 } } } } }));
        QVERIFY(addFault({ { "path", "/download/" + cst_installer_name },
                           { "kind", "slow" },
                           { "chunkSize", 65536 },
                           { "interval", 0.05 } }));
        ApplicationUpdater updater;
        QVERIFY(check(updater));
        QSignalSpy progress(&updater, &ApplicationUpdater::progressChanged);
        QVERIFY(!updater.startDownload());
        QTRY_VERIFY_WITH_TIMEOUT(updater.get_progress() > 0, 10000);

        QSignalSpy running(&updater, &ApplicationUpdater::runningChanged);
        updater.stop();
        // stop() ends the work before it returns, without the event loop running in between. The
        // posted events are delivered afterwards to show that nothing arriving late sets an error
        // or brings the file back; stopping on request is not an error.
        QCOMPARE(running.size(), 1);
        QVERIFY(!updater.get_running());
        tesyra::test::deliverPostedEvents();
        QCOMPARE(updater.get_error(), QString());
        QVERIFY(!updater.get_downloaded());
        QVERIFY(!QFileInfo::exists(updater.getDownloadFilePath()));
        QVERIFY(!QFileInfo::exists(stagedFile(updater.getDownloadFilePath())));
    }

    void startUpdateHandsOnlyTheOwnDownloadToTheLauncher_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::newRow("installer") << false;
        QTest::newRow("portable archive") << true;
    }

    void startUpdateHandsOnlyTheOwnDownloadToTheLauncher()
    {
        QFETCH(bool, portable);

        ApplicationUpdater updater;
        updater.set_portable(portable);
        QList<QPair<QString, bool>> launched;
        // The launcher captures this by reference, so the test can turn success into failure
        // without setting a new launcher.
        bool launcherResult = true;
        updater.setLauncher([&](const QString& path, bool portableEdition) {
            launched << qMakePair(path, portableEdition);
            return launcherResult;
        });
        QSignalSpy updated(&updater, &ApplicationUpdater::updatedChanged);

        // Nothing downloaded yet.
        QVERIFY(!updater.startUpdate());
        QVERIFY(launched.isEmpty());

        QVERIFY(check(updater));
        QVERIFY(download(updater));
        const QString path = updater.getDownloadFilePath();
        // Checking announces updated as false, and those signals must not be counted as part of
        // the launch.
        updated.clear();
        QVERIFY(updater.startUpdate());
        QCOMPARE(launched, (QList<QPair<QString, bool>> { qMakePair(path, portable) }));
        QVERIFY(updater.get_updated());
        QCOMPARE(updated.size(), 1);

        // A launcher that cannot start the file.
        launcherResult = false;
        QVERIFY(!updater.startUpdate());
        QVERIFY(!updater.get_updated());
        QCOMPARE(updater.get_error(), QString("Cannot start %1").arg(path));
        // The launcher was asked a second time and failed. The count must then stay at 2, because
        // files that no longer match are refused before the launcher is called.
        QCOMPARE(launched.size(), 2);

        // The file changed after the download, or a link took its place.
        launcherResult = true;
        QByteArray bytes = readFile(path);
        bytes[0] = 'X';
        QVERIFY(writeFile(path, bytes));
        QVERIFY(!updater.startUpdate());
        // QFile::link() does not replace an existing file, so the path has to be free first.
        QVERIFY(QFile::remove(path));
        // This name lacks the "tesyra-" prefix that init() cleans up, so the test removes the file
        // itself at the end.
        const QString other = QDir::tempPath() + "/other.exe";
        // The target holds exactly the downloaded bytes. Comparing the content through the link
        // would succeed, so the refusal depends on noticing that the path is a link.
        QVERIFY(writeFile(other, portable ? cst_archive : cst_installer));
        QVERIFY(QFile::link(other, path));
        QVERIFY(!updater.startUpdate());
        QCOMPARE(launched.size(), 2);
        QVERIFY(!updater.get_updated());
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::remove(other));
    }

    // Without a launcher startUpdate() fails, but the message tells the user where the file is and
    // the file stays there unchanged. The updated flag never moves, so no signal is sent.
    void defaultLauncherStartsNothing()
    {
        ApplicationUpdater updater;
        QVERIFY(check(updater));
        QVERIFY(download(updater));
        const QString path = updater.getDownloadFilePath();
        QSignalSpy updated(&updater, &ApplicationUpdater::updatedChanged);
        LogLines lines;

        QVERIFY(!updater.startUpdate());
        QVERIFY(!updater.get_updated());
        QCOMPARE(updated.size(), 0);
        QCOMPARE(updater.get_error(),
                 QString("The new version 1.2.0 was downloaded to %1. Install it from there.").arg(path));
        QVERIFY(lines.errors.contains(updater.get_error()));
        QCOMPARE(readFile(path), cst_installer);

        // A launcher can be set and taken away again.
        updater.setLauncher([](const QString&, bool) { return true; });
        QVERIFY(updater.startUpdate());
        // An empty launcher brings back the initial behaviour, even though the same file was
        // launched a moment ago.
        updater.setLauncher({});
        QVERIFY(!updater.startUpdate());
    }

    // 32 MB are fetched with an allowed growth of 16 MB in resident memory. An updater that
    // collected the answer in memory before writing it would need at least the full 32 MB and
    // exceed the bound.
    void largeDownloadStreamsToDisk()
    {
        // Twice the memory bound checked below.
        const qint64 size = 32LL * 1024 * 1024;
        const QString name = QStringLiteral("tesyra-setup-2.0.0.exe");
        QVERIFY(seed(
            { { "updates",
                QJsonArray { QJsonObject {
                    { "app", "11" }, { "number", "2.0.0" }, { "file", name }, { "installerGenerated", size } } } } }));
        ApplicationUpdater updater;
        QVERIFY(check(updater));

        // The peak is measured from here on.
        const qint64 before = residentmemory::restartPeak();
        QVERIFY(before > 0);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(download(updater, 240000));
        qInfo("%lld MB in %lld ms", size >> 20, timer.elapsed());
        QString problem;
        // The peak is read before the file is compared, since reading 32 MB back could raise it.
        // The verdict is kept and tested last, so exceeding the bound does not leave the large
        // file behind.
        const bool bounded = residentmemory::peakWithin(before, 16LL * 1024 * 1024, &problem);

        const QString path = updater.getDownloadFilePath();
        QCOMPARE(largeseed::generatedInstallerDifference(path, name, size), QString());
        QVERIFY(QFile::remove(path));
        QVERIFY2(bounded, qPrintable(problem));
    }
};

// Provides an application object with an event loop but no graphical interface, so the tests run
// without a display. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file rather than a header.
QTEST_GUILESS_MAIN(TestApplicationUpdater)
#include "tst_applicationupdater.moc"
