/*
 * Exercises ManagerPackage: transferring course archives to and from a test WebService, packing
 * and reading archives, reading them ahead, and keeping result files as JSON. Most calls start a
 * request or a thread and return at once, so a test first waits for a signal with waitFor, or for
 * the manager to go quiet with settle or waitIdle, and only then checks what happened or did not
 * happen. The service and the work folder are shared and brought back to a known state before each
 * row. The temporary and backup folders are not emptied, so tests that use them clean up or
 * compare with an earlier listing.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/managerpackage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/definition.h"
#include "datamodel/line.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "datamodel/tesyrapath.h"
#include "helper_archivemaker.h"
#include "helper_webservice.h"

using tesyra::common::LogManager;
using tesyra::common::PasswordTool;
using tesyra::common::PathTool;
using tesyra::core::ManagerPackage;
using tesyra::core::WebApiManager;
using tesyra::datamodel::Block;
using tesyra::datamodel::BlockQuiz;
using tesyra::datamodel::Definition;
using tesyra::datamodel::Line;
using tesyra::datamodel::Package;
using tesyra::datamodel::Page;
using tesyra::datamodel::TesyraPath;
using tesyra::test::LogLines;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Accounts of the service's seed. An update of course 1 is accepted from the teacher and refused
// from the author, which the upload tests rely on.
const QString cst_teacher = QStringLiteral("teacher@tesyra.test");
const QString cst_teacher_password = QStringLiteral("Teacher-Pass-1");
const QString cst_author = QStringLiteral("author@tesyra.test");
const QString cst_author_password = QStringLiteral("Author-Pass-3");
// Package name of course 1 in the service's seed.
const QString cst_course1_package = QStringLiteral("5f0c1a7e-3b1d-4c55-9a51-0d3e8b6f2a11");
// Begins with the zip signature like a real archive, so a test that wants to know whether the file
// was replaced has to compare the whole content. The space after the last escape also ends it; a
// letter such as "a" placed there would be read as one more hex digit.
const QByteArray cst_good_archive = QByteArrayLiteral("PK\x03\x04 an archive downloaded earlier");

// Hidden entries are listed too, so a partial file left under a dotted name shows up. Sorting by
// name makes the result comparable with a fixed list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Waits for one emission recorded by spy (counting those already recorded).
bool waitFor(QSignalSpy& spy, int timeoutMs = 20000)
{
    // The test for recorded signals comes first because wait() looks only at new ones: a signal
    // that had already fired would cost the whole timeout and give false. For a second emission on
    // the same spy the tests call wait() directly.
    return !spy.isEmpty() || spy.wait(timeoutMs);
}

// Waits until the manager's request and archive threads are over, then
// lets every signal they queued arrive: a signal that is not in by then
// never comes.
bool settle(ManagerPackage& manager, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed while waiting because the manager's state also changes through events
    // queued by its threads; sleeping alone could leave it running until the timeout.
    while (manager.isRunning() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(2);
    }
    // The threads may have posted signals just before they ended, so one more delivery is needed
    // before a test may say that a signal did not come.
    tesyra::test::deliverPostedEvents();
    // False when the time ran out, so a hanging thread fails the caller's QVERIFY instead of
    // blocking the run.
    return !manager.isRunning();
}

// A package of pages told apart by their background colours; the first
// page holds a quiz answered right, the last one a stroke, and every second
// page is seen.
Package makePackage(const QStringList& colours)
{
    // With three colours, pages 0 and 2 are seen, page 0 has the quiz and page 2 the stroke. With
    // one colour the same page gets all of it. Tests count on these numbers: 2 seen pages of 3, 1
    // question and 1 good answer.
    Package package;
    package.setName(QStringLiteral("made"));
    for (int i = 0; i < colours.size(); ++i) {
        Page page;
        page.setBackgroundColor(colours.at(i));
        page.setSeen(i % 2 == 0);
        if (i == 0) {
            auto* quiz = new BlockQuiz();
            quiz->set_kind(BlockQuiz::ONE_ANSWER);
            quiz->set_question(QStringLiteral("Is water wet?"));
            quiz->set_choices({ QStringLiteral("yes"), QStringLiteral("no") });
            // The expected and the ticked choices are the same, which makes the question count as
            // answered right.
            quiz->set_results({ true, false });
            quiz->set_checked({ true, false });
            page.blockList().push_back(quiz);
        }
        // Not an alternative to the branch above: in a package of one page, index 0 is both the
        // first and the last.
        if (i == colours.size() - 1) {
            Line line;
            line.setPoints({ QPoint(1, 2), QPoint(30, 40), QPoint(50, 9) });
            line.setColor(QStringLiteral("#ff0000"));
            page.lineList().push_back(line);
        }
        package.pageList().push_back(page);
    }
    return package;
}

// Packs package into path through a manager of its own: true once written
// without an error.
bool writeArchive(const QString& path, Package& package)
{
    // A manager of its own keeps the signals and errors of the preparation away from the spies of
    // the manager under test.
    ManagerPackage writer;
    QSignalSpy written(&writer, &ManagerPackage::packageWrited);
    // The parts are evaluated in order, and the error is read only once the write is over. A
    // failed write sends no packageWrited, so it is noticed after the timeout.
    return writer.save(path, &package) && waitFor(written) && writer.get_error().isEmpty();
}

QStringList pageColours(const Package& package)
{
    // Each page has its own colour in most tests, so this list shows at once whether pages are
    // missing, doubled or out of order.
    QStringList colours;
    for (int i = 0; i < package.pageList().size(); ++i)
        colours << package.pageList().at(i).backgroundColor();
    return colours;
}

// The three pages of makePackage saved by manager as archive: true once
// the archive is written and no error is reported.
bool saveLesson(ManagerPackage& manager, const QString& archive)
{
    // A fresh spy for each call, so a signal from an earlier save by the same manager cannot be
    // taken for this one. The package is a local, and the function waits for the write before
    // letting it go.
    QSignalSpy written(&manager, &ManagerPackage::packageWrited);
    Package package = makePackage({ "#010101", "#020202", "#030303" });
    return manager.save(archive, &package) && waitFor(written) && manager.get_error().isEmpty();
}

// The reads of the archive "<name>.zip" logged.
int reads(const LogLines& lines, const char* name = "ahead")
{
    // Counts log lines such as "Read ahead in 12 ms", one for each archive really read, which is
    // how tests tell a taken over read from a second one. The name goes into the expression
    // unescaped, so it must hold no special characters.
    return lines.benchmarks.filter(QRegularExpression(QStringLiteral("^Read %1 in \\d+ ms$").arg(QLatin1String(name))))
        .size();
}

// Whole-text match where "*" stands for any run of characters.
bool matches(const QString& pattern, const QString& text)
{
    // The pieces between the stars are escaped one by one, so brackets and dots in an error text
    // stand for themselves. "*Internal Server Error*" gives an empty piece, the phrase and an
    // empty piece, which joined allow any text on both sides.
    QStringList pieces = pattern.split(QLatin1Char('*'));
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    // The dot has to match line breaks as well, because some errors span two lines. \z is stricter
    // than $, which would let a trailing line break pass.
    return QRegularExpression(QStringLiteral("\\A") + pieces.join(QStringLiteral(".*")) + QStringLiteral("\\z"),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

// Sets the soft file size limit for the lifetime of the object; it applies
// to root as well.
struct FileSizeLimit
{
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit. Ignored, it
        // leaves the write to fail with an error, which is what the test needs.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        limit.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit goes back up before the signal gets its default action again, so no write in
    // between can end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    rlimit saved {};
    // Tells whether the limit is in force; a test must check it, since without the limit the write
    // would succeed and show nothing.
    bool ok = false;
};

} // namespace

Q_DECLARE_METATYPE(QJsonObject)

class TestManagerPackage : public QObject
{
    Q_OBJECT

    WebService m_service;
    // Set once below the home folder, and emptied and made again by init(), so tests may compare
    // its entries with an exact list.
    QString m_work;

    void signIn(ManagerPackage& manager, const QString& login = cst_teacher,
                const QString& password = cst_teacher_password)
    {
        // Only stores values; nothing is sent. The login request is made by the manager at the
        // next download or upload, which is why the log stays empty in tests that never get that
        // far.
        manager.set_baseUrl(m_service.baseUrl());
        manager.set_login(login);
        // The manager takes the password in PasswordTool's encrypted form, not as plain text.
        manager.set_password(PasswordTool().encrypt(password));
    }

    // Waits for the end of the manager's request, then for late signals.
    static bool waitIdle(ManagerPackage& manager, QSignalSpy& running)
    {
        QElapsedTimer timer;
        timer.start();
        // The loop asks for the state itself and uses the spy only to sleep, at most 100 ms at a
        // time. A change that came before the wait therefore costs one short round and not the
        // whole timeout.
        while (manager.get_running() && timer.elapsed() < 20000)
            running.wait(100);
        // The request being over is not enough, since an archive thread can still be at work;
        // settle waits for that too and lets late signals in.
        return settle(manager) && !manager.get_running();
    }

private slots:
    void initTestCase()
    {
        // Names first: QSettings() in init() and in the tests opens the store they select.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("package"));
        TesyraPath::makePath(false);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
        m_work = QDir::homePath() + QStringLiteral("/work");
    }

    void init()
    {
        QVERIFY(m_service.reset());
        // Cleared because settings outlive a test: the length of the simulated download, for one,
        // is stored there and would otherwise carry over.
        QSettings().clear();
        QDir(m_work).removeRecursively();
        // The folder has to be made again after the removal, or the first writeFile of a test
        // would have nowhere to go.
        QVERIFY(QDir().mkpath(m_work));
    }

    void downloadUnpacksIntoTheTemporaryFolder()
    {
        ManagerPackage manager;
        signIn(manager);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QSignalSpy progress(&manager, &WebApiManager::progressChanged);
        // Spies are attached before the call because the reset of the error comes at its very
        // start.
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        QSignalSpy destination(&manager, &WebApiManager::destinationChanged);

        // With no destination given, the manager picks the file and unpacks it; the choice is read
        // back from get_destination() below.
        QVERIFY(manager.download(1));
        QVERIFY(waitFor(downloaded));
        QVERIFY(settle(manager));
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(manager.get_error(), QString());
        // Only the error reset at the start of the download.
        QCOMPARE(errors.size(), 1);

        // A new file named by the milliseconds in the temporary folder,
        // unpacked into the folder of the same name.
        const QString archive = manager.get_destination();
        QCOMPARE(destination.size(), 1);
        const QFileInfo info(archive);
        // Canonical paths are compared because the same folder may be spelled differently, for
        // example through a symbolic link.
        QCOMPARE(QFileInfo(info.absolutePath()).canonicalFilePath(),
                 QFileInfo(PathTool::GetInstance().getTempPath()).canonicalFilePath());
        QVERIFY(info.fileName().endsWith(QStringLiteral(".zip")));
        bool digits = false;
        // toLongLong and not toInt: a name of many digits can exceed 32 bits, which toInt would
        // report as no number at all.
        info.completeBaseName().toLongLong(&digits);
        QVERIFY(digits);
        QVERIFY(readFile(archive).startsWith("PK\x03\x04"));
        const QString folder = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        QVERIFY(QFileInfo(folder + QStringLiteral("/data.json")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/resources/notes.txt")).isFile());
        // The reader's undetermined progress.
        bool undetermined = false;
        // -1 stands for progress of unknown length. It may come at any place in the sequence, so
        // all the recorded values are searched.
        for (const auto& arguments : progress)
            undetermined = undetermined || arguments.at(0).toInt() == -1;
        QVERIFY(undetermined);

        const Package& package = manager.get_package();
        QCOMPARE(package.pageList().size(), 2);
        // Page ids follow the position in the package, starting at 0.
        QCOMPARE(package.pageList().at(0).id(), 0);
        QCOMPARE(package.pageList().at(1).id(), 1);
        QCOMPARE(package.name(), info.completeBaseName());
        QCOMPARE(QDir::cleanPath(package.directory()), QDir::cleanPath(folder));
        QCOMPARE(package.resourcesList().size(), 1);
        QVERIFY(package.resourcesList().at(0).endsWith(QStringLiteral("notes.txt")));

        // getPackage hands out independent copies.
        std::unique_ptr<Package> first(manager.getPackage());
        // Each call allocates a new package that the caller has to delete, hence the owning
        // pointers.
        std::unique_ptr<Package> second(manager.getPackage());
        QVERIFY(first && second && first.get() != second.get());
        QVERIFY(first->parent() == nullptr);
        // Equal content in different objects; the edits that follow then show that the copies
        // share nothing with each other or with the manager.
        QVERIFY(*first == *second);
        first->setName(QStringLiteral("changed"));
        first->removePageAt(0);
        QCOMPARE(second->name(), package.name());
        QCOMPARE(second->pageCount(), 2);
        QCOMPARE(manager.get_package().pageList().size(), 2);

        // The request as the service received it: a fresh sign-in, then the
        // course id as decimal text with the new session.
        const QJsonArray log = m_service.log();
        // Exactly two requests: the login the manager made by itself, then the download.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).toObject().value("path").toString(), QStringLiteral("/user.php"));
        const QJsonObject request = log.at(1).toObject();
        QCOMPARE(request.value("path").toString(), QStringLiteral("/course.php"));
        QCOMPARE(request.value("action").toString(), QStringLiteral("getPackage"));
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(request.value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
        QCOMPARE(request.value("form").toObject().value("data").toString(), QStringLiteral("{\"id\":\"1\"}"));
        // This service is sent the course id as text, so the type is checked apart from the value.
        QCOMPARE(request.value("types").toObject().value("id").toString(), QStringLiteral("string"));
        const QJsonObject headers = request.value("headers").toObject();
        QCOMPARE(headers.value("x-tesyra-user-id").toString(), QStringLiteral("1"));
        QCOMPARE(headers.value("x-tesyra-token").toString(), manager.get_token());
        // Needed beside the comparison above, which would also hold if both tokens were empty.
        QVERIFY(!manager.get_token().isEmpty());
    }

    void downloadWithoutUnpackingThenLoad()
    {
        // The batch download's use: the archive goes to the course archive
        // path and is not unpacked; the course view then loads it.
        const QString folder = TesyraPath::getBackupPath() + QStringLiteral("/teacher");
        QVERIFY(QDir().mkpath(folder));
        const QString archive = folder + QLatin1Char('/') + cst_course1_package + QStringLiteral(".zip");
        // An older file stands at the destination first, so the test can show that a finished
        // download replaces it.
        QVERIFY(writeFile(archive, cst_good_archive));

        ManagerPackage manager;
        signIn(manager);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        // False keeps the archive packed; the third argument fixes where it goes.
        QVERIFY(manager.download(1, false, archive));
        QVERIFY(waitFor(downloaded));
        QVERIFY(waitIdle(manager, running));
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(manager.get_destination(), archive);
        // One change to running and one back, so a button bound to this state switches exactly
        // twice.
        QCOMPARE(running.size(), 2);
        // The newer archive replaced the old one; nothing was unpacked.
        QVERIFY(readFile(archive).startsWith("PK\x03\x04"));
        // Both the old and the new file begin with the zip signature; only comparing the content
        // shows that the new one arrived.
        QVERIFY(readFile(archive) != cst_good_archive);
        // The folder holds the archive alone: neither a partial file nor an unpacked folder was
        // left next to it.
        QCOMPARE(entries(folder), QStringList { cst_course1_package + QStringLiteral(".zip") });
        QCOMPARE(manager.get_package().pageList().size(), 0);

        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        QVERIFY(manager.load(archive));
        QVERIFY(waitFor(red));
        // The destination belongs to a download, and a load empties it.
        QCOMPARE(manager.get_destination(), QString());
        QCOMPARE(manager.get_package().pageList().size(), 2);
        QCOMPARE(manager.get_package().name(), cst_course1_package);
        // Unpacking goes to a folder in the temporary path named after the archive, not next to
        // the archive, even when that lies in the backup folder.
        QCOMPARE(QDir::cleanPath(manager.get_package().directory()),
                 QDir::cleanPath(TesyraPath::getTempPath() + QLatin1Char('/') + cst_course1_package));
    }

    void failedDownloadKeepsTheGoodFile_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("courseId");
        QTest::addColumn<bool>("extract");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("tokenInvalid");

        const QString path = QStringLiteral("/course.php?action=getPackage");
        // No fault at all: the service itself refuses because its seed has no course 77.
        const QJsonObject none;
        const QJsonObject http500 { { "path", path }, { "kind", "http" }, { "code", 500 } };
        const QJsonObject malformed { { "path", path }, { "kind", "malformed" } };
        const QJsonObject array { { "path", path }, { "kind", "array" } };
        const QJsonObject token {
            { "path", path }, { "kind", "status" }, { "status", 320 }, { "message", "Token is no longer valid" }
        };
        // Status 200 with no archive inside. Success in the envelope alone must not be taken as a
        // finished download, or an empty file could replace a good one.
        const QJsonObject okWithoutArchive {
            { "path", path }, { "kind", "status" }, { "status", 200 }, { "message", "OK" }
        };
        const QString envelope = QStringLiteral("Cannot download course archive : <course.php/action=getPackage>");

        // Each of the six failures runs with and without unpacking, which gives twelve rows; the
        // mode is part of the row name to keep the names distinct.
        for (const bool extract : { false, true }) {
            const char* mode = extract ? ", unpacking" : ", saving only";
            QTest::addRow("service refuses: unknown course%s", mode)
                << none << 77 << extract << QStringLiteral("Unknown course 77") << false;
            QTest::addRow("HTTP 500%s", mode)
                << http500 << 1 << extract << QStringLiteral("*Internal Server Error*") << false;
            QTest::addRow("malformed answer%s", mode)
                << malformed << 1 << extract
                << QStringLiteral("Cannot read response from host * : json data malformed offset *") << false;
            QTest::addRow("array answer%s", mode)
                << array << 1 << extract << QStringLiteral("Cannot read response from host * : json data malformed")
                << false;
            QTest::addRow("token no longer valid%s", mode)
                << token << 1 << extract << QStringLiteral("Token is no longer valid") << true;
            QTest::addRow("success envelope without archive%s", mode)
                << okWithoutArchive << 1 << extract << envelope << false;
        }
    }

    void failedDownloadKeepsTheGoodFile()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, courseId);
        QFETCH(bool, extract);
        QFETCH(QString, error);
        QFETCH(bool, tokenInvalid);

        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        const QString archive = m_work + QStringLiteral("/course.zip");
        // The file that must survive: the download is aimed at the same path.
        QVERIFY(writeFile(archive, cst_good_archive));

        ManagerPackage manager;
        signIn(manager);
        LogLines lines;
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        QSignalSpy invalid(&manager, &WebApiManager::tokenInvalid);
        QSignalSpy finished(&manager, &WebApiManager::finished);
        // Returns true although the download will fail; the failure is reported later through the
        // error.
        QVERIFY(manager.download(courseId, extract, archive));
        QVERIFY(waitIdle(manager, running));

        QCOMPARE(downloaded.size(), 0);
        // finished belongs to success too, so neither it nor packageDownloaded may be used as the
        // sign that a request is over; the running state is.
        QCOMPARE(finished.size(), 0);
        QCOMPARE(invalid.size(), tokenInvalid ? 1 : 0);
        QVERIFY2(matches(error, manager.get_error()), qPrintable(manager.get_error()));
        // At least two changes: the reset at the start, then the message.
        QVERIFY(errors.size() >= 2);
        QCOMPARE(errors.last().at(0).toString(), manager.get_error());
        QVERIFY(lines.errors.contains(manager.get_error()));
        // The earlier archive is untouched, with nothing left beside it and
        // nothing unpacked.
        QCOMPARE(readFile(archive), cst_good_archive);
        // The file name alone in the folder also rules out a leftover partial file, hidden or not.
        QCOMPARE(entries(m_work), QStringList { QStringLiteral("course.zip") });
        QCOMPARE(manager.get_package().pageList().size(), 0);
        // A single request: the manager does not try again on its own.
        QCOMPARE(m_service.requests("/course.php", "getPackage").size(), 1);
    }

    void downloadWithoutDestinationLeavesNoFileOnFailure()
    {
        QVERIFY(
            m_service.addFault({ { "path", "/course.php?action=getPackage" }, { "kind", "http" }, { "code", 500 } }));
        // The temporary folder keeps entries from earlier tests, so the listing before is compared
        // with the one after instead of expecting it empty.
        const QStringList before = entries(PathTool::GetInstance().getTempPath());
        ManagerPackage manager;
        signIn(manager);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QVERIFY(manager.download(1));
        QVERIFY(waitIdle(manager, running));
        QCOMPARE(downloaded.size(), 0);
        QVERIFY(manager.get_error().contains(QStringLiteral("Internal Server Error")));
        QCOMPARE(entries(PathTool::GetInstance().getTempPath()), before);
    }

    void tokenIsRefreshedBeforeEachDownload()
    {
        // The first answer says the token is no longer valid; the next
        // download signs in again and succeeds.
        QVERIFY(m_service.addFault({ { "path", "/course.php?action=getPackage" },
                                     { "kind", "status" },
                                     { "status", 320 },
                                     { "message", "Token is no longer valid" },
                                     { "count", 1 } }));
        ManagerPackage manager;
        signIn(manager);
        QSignalSpy invalid(&manager, &WebApiManager::tokenInvalid);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        const QString archive = m_work + QStringLiteral("/course.zip");
        QVERIFY(manager.download(1, false, archive));
        QVERIFY(waitIdle(manager, running));
        QCOMPARE(invalid.size(), 1);
        QCOMPARE(downloaded.size(), 0);
        // No earlier file stood here, so a refused download must not leave an empty one either.
        QVERIFY(!QFile::exists(archive));
        // Kept to show below that the second download runs in a new session and not with the
        // refused token.
        const QString firstToken = manager.get_token();

        QVERIFY(manager.download(1, false, archive));
        QVERIFY(waitFor(downloaded));
        QCOMPARE(manager.get_error(), QString());
        QVERIFY(readFile(archive).startsWith("PK\x03\x04"));
        QVERIFY(manager.get_token() != firstToken);

        const QJsonArray log = m_service.log();
        QStringList paths;
        // Each entry becomes path and action, for example "/user.php?login", so one comparison
        // checks both the kind and the order of the requests.
        for (const QJsonValue& entry : log)
            paths << entry.toObject().value("path").toString() + QLatin1Char('?')
                         + entry.toObject().value("action").toString();
        QCOMPARE(paths, QStringList({ "/user.php?login", "/course.php?getPackage", "/user.php?login",
                                      "/course.php?getPackage" }));
        // Entry 3 is the second download, counting from 0; it must carry the token of the login
        // just before it.
        QCOMPARE(log.at(3).toObject().value("headers").toObject().value("x-tesyra-token").toString(),
                 manager.get_token());
    }

    void failedSignInLeavesTheServiceToJudge()
    {
        // The refresh fails; the request still goes out, without a valid
        // session, and the service answers 320.
        ManagerPackage manager;
        // A wrong password makes the login fail while the address stays right, so the service is
        // still reached.
        signIn(manager, cst_teacher, QStringLiteral("wrong password"));
        QSignalSpy invalid(&manager, &WebApiManager::tokenInvalid);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QVERIFY(manager.download(1));
        QVERIFY(waitIdle(manager, running));
        QCOMPARE(invalid.size(), 1);
        QCOMPARE(downloaded.size(), 0);
        // The final error is the one of the download; the failed login before it is not what the
        // user is left with.
        QCOMPARE(manager.get_error(), QStringLiteral("Token is no longer valid"));
        const QJsonArray requests = m_service.requests("/course.php", "getPackage");
        QCOMPARE(requests.size(), 1);
        // Read from the service's log to make sure that the refusal came from the service and was
        // not made up by the client.
        QCOMPARE(requests.at(0).toObject().value("answer").toObject().value("status").toInt(), 320);
    }

    void stoppedDownloadKeepsTheGoodFile()
    {
        // The service begins its answer and does not finish it, which keeps the transfer open for
        // as long as the test needs.
        QVERIFY(m_service.addFault({ { "path", "/course.php?action=getPackage" }, { "kind", "hang" } }));
        const QString archive = m_work + QStringLiteral("/course.zip");
        QVERIFY(writeFile(archive, cst_good_archive));

        ManagerPackage manager;
        signIn(manager);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        QVERIFY(manager.download(1, false, archive));
        // Progress above 0 means that part of the answer is in, so the stop cuts a transfer under
        // way and not one that has yet to begin.
        QTRY_VERIFY_WITH_TIMEOUT(manager.get_progress() > 0, 20000);
        QVERIFY(manager.get_running());
        QCOMPARE(running.size(), 1);

        // Stopping is no failure: running goes back to false, packageDownloaded is not sent, and
        // the one error change is the reset made when the download started.
        manager.stop();
        QVERIFY(settle(manager));
        QVERIFY(!manager.get_running());
        QCOMPARE(running.size(), 2);
        QCOMPARE(running.last().at(0).toBool(), false);
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(readFile(archive), cst_good_archive);
        // What had been received must be gone too, not only kept out of the good file.
        QCOMPARE(entries(m_work), QStringList { QStringLiteral("course.zip") });
    }

    void destinationThatCannotBeOpened()
    {
        // A destination below a regular file: nothing is written anywhere.
        const QString blocker = m_work + QStringLiteral("/file");
        // A regular file where a folder would have to be, so no file can be created below it, even
        // by root.
        QVERIFY(writeFile(blocker, "plain"));
        ManagerPackage manager;
        signIn(manager);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        // The call still returns true; that the destination cannot be opened comes out through the
        // error.
        QVERIFY(manager.download(1, false, blocker + QStringLiteral("/course.zip")));
        QVERIFY(waitIdle(manager, running));
        QCOMPARE(downloaded.size(), 0);
        QVERIFY(!manager.get_error().isEmpty());
        QCOMPARE(readFile(blocker), QByteArray("plain"));
    }

    void uploadSendsTheArchive()
    {
        ManagerPackage manager;
        signIn(manager);
        // Two separate spies could not tell which signal came first, so both slots append to one
        // list.
        QStringList order;
        connect(&manager, &ManagerPackage::packageAdded, this, [&order] { order << "added"; });
        connect(&manager, &ManagerPackage::packageChanged, this, [&order] { order << "changed"; });
        QSignalSpy added(&manager, &ManagerPackage::packageAdded);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);

        Package package = makePackage({ "red", "green", "blue" });
        QVERIFY(manager.upload(1, &package));
        QVERIFY(waitFor(added));
        // packageAdded is not the end of the work; waiting for the manager to be idle lets the
        // packageChanged that follows arrive as well.
        QVERIFY(waitIdle(manager, running));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(order, QStringList({ "added", "changed" }));

        // The course is fetched for its version and topic, then the archive
        // goes in a multipart update named after the course's package.
        const QJsonArray courseGets = m_service.requests("/course.php", "get");
        // The upload is given only a course id and a package, so it has to ask the service for the
        // rest of what the update must contain.
        QCOMPARE(courseGets.size(), 1);
        QCOMPARE(courseGets.at(0).toObject().value("form").toObject().value("data").toString(),
                 QStringLiteral("{\"id\":\"1\"}"));
        const QJsonArray updates = m_service.requests("/course.php", "update");
        QCOMPARE(updates.size(), 1);
        const QJsonObject update = updates.at(0).toObject();
        QVERIFY(update.value("contentType").toString().startsWith(QStringLiteral("multipart/form-data")));
        // courseId is the number passed to upload(), while version and topicId come from the
        // course just fetched. All three have to be JSON numbers, although the fetch above sent
        // the same id as text.
        QCOMPARE(update.value("data").toObject(),
                 QJsonObject({ { "courseId", 1 }, { "version", 1 }, { "topicId", 1 } }));
        const QJsonObject types = update.value("types").toObject();
        QCOMPARE(types.value("courseId").toString(), QStringLiteral("number"));
        QCOMPARE(types.value("version").toString(), QStringLiteral("number"));
        QCOMPARE(types.value("topicId").toString(), QStringLiteral("number"));
        QCOMPARE(update.value("answer").toObject().value("status").toInt(), 200);
        QJsonObject filePart;
        // A multipart body has several parts; the archive is the one named "file".
        for (const QJsonValue& part : update.value("parts").toArray()) {
            if (part.toObject().value("name").toString() == QStringLiteral("file"))
                filePart = part.toObject();
        }
        QCOMPARE(filePart.value("filename").toString(), cst_course1_package + QStringLiteral(".zip"));
        QVERIFY(filePart.value("size").toInt() > 0);
        const QString token = manager.get_token();
        QCOMPARE(update.value("headers").toObject().value("x-tesyra-token").toString(), token);

        // The service now serves the uploaded pages under the same package.
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        // Downloading again is the real proof: the pages have to come back out of the archive that
        // the service stored.
        QVERIFY(manager.download(1));
        QVERIFY(waitFor(downloaded));
        QCOMPARE(pageColours(manager.get_package()), QStringList({ "red", "green", "blue" }));
        const QJsonArray courses = m_service.data().value("courses").toArray();
        // The archive's content changed but the package name must not, since it is what the
        // archive file of the course is called.
        QCOMPARE(courses.at(0).toObject().value("package").toString(), cst_course1_package);
    }

    // The updates column tells how far the upload got: 0 when fetching the course already failed,
    // so that nothing was sent, and 1 when the update itself was refused.
    void uploadFailures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("courseId");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("updates");
        QTest::addColumn<bool>("tokenInvalid");

        const QString update = QStringLiteral("/course.php?action=update");
        QTest::newRow("unknown course") << QJsonObject() << cst_teacher << cst_teacher_password << 77
                                        << QStringLiteral("Cannot call <course.php/action=get>\nUnknown course 77") << 0
                                        << false;
        // The author may read the course, so the fetch succeeds and the refusal comes only with
        // the update.
        QTest::newRow("another author's course")
            << QJsonObject() << cst_author << cst_author_password << 1
            << QStringLiteral("Cannot call <course.php/action=update>\nThe topic belongs to another author") << 1
            << false;
        QTest::newRow("HTTP 500 on the update")
            << QJsonObject { { "path", update }, { "kind", "http" }, { "code", 500 } } << cst_teacher
            << cst_teacher_password << 1 << QStringLiteral("*Internal Server Error*") << 1 << false;
        QTest::newRow("token no longer valid on the update")
            << QJsonObject { { "path", update },
                             { "kind", "status" },
                             { "status", 320 },
                             { "message", "Token is no longer valid" } }
            << cst_teacher << cst_teacher_password << 1
            << QStringLiteral("Cannot call <course.php/action=update>\nToken is no longer valid") << 1 << true;
        // The fault is on the fetch. Without a readable course there is no version or topic to
        // send, and the upload has to end there.
        QTest::newRow("malformed course answer")
            << QJsonObject { { "path", "/course.php?action=get" }, { "kind", "malformed" } } << cst_teacher
            << cst_teacher_password << 1
            << QStringLiteral("Cannot read response from host * : json data malformed offset *") << 0 << false;
        QTest::newRow("malformed update answer")
            << QJsonObject { { "path", update }, { "kind", "malformed" } } << cst_teacher << cst_teacher_password << 1
            << QStringLiteral("Cannot read response from host * : json data malformed offset *") << 1 << false;
    }

    void uploadFailures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, courseId);
        QFETCH(QString, error);
        QFETCH(int, updates);
        QFETCH(bool, tokenInvalid);

        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        ManagerPackage manager;
        signIn(manager, login, password);
        LogLines lines;
        QSignalSpy added(&manager, &ManagerPackage::packageAdded);
        QSignalSpy changed(&manager, &ManagerPackage::packageChanged);
        QSignalSpy uploaded(&manager, &ManagerPackage::packageUploaded);
        QSignalSpy invalid(&manager, &WebApiManager::tokenInvalid);
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);

        Package package = makePackage({ "one" });
        QVERIFY(manager.upload(courseId, &package));
        // waitFor returns at the first change of the error, whatever its text; settle then waits
        // out the rest before the final text is read.
        QVERIFY(waitFor(errors));
        QVERIFY(settle(manager));
        QVERIFY(!manager.isRunning());
        QCOMPARE(added.size(), 0);
        QCOMPARE(changed.size(), 0);
        // None of the three success signals may come, even when the archive itself had been sent.
        QCOMPARE(uploaded.size(), 0);
        QCOMPARE(invalid.size(), tokenInvalid ? 1 : 0);
        QVERIFY2(matches(error, manager.get_error()), qPrintable(manager.get_error()));
        QVERIFY(lines.errors.contains(manager.get_error()));
        // Shows at which step the upload stopped, and that a failed update was not sent twice.
        QCOMPARE(m_service.requests("/course.php", "update").size(), updates);
        // The seed's archive is still the one served.
        const QJsonArray courses = m_service.data().value("courses").toArray();
        QCOMPARE(courses.at(0).toObject().value("package").toString(), cst_course1_package);
    }

    void nullPackagesAreRefused()
    {
        ManagerPackage manager;
        signIn(manager);
        LogLines lines;
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        QSignalSpy written(&manager, &ManagerPackage::packageWrited);

        // upload, save, saveJson, the three comparisons and merge make the seven refusals counted
        // below.
        QVERIFY(!manager.upload(1, nullptr));
        QVERIFY(!manager.save(m_work + QStringLiteral("/a.zip"), nullptr));
        QVERIFY(!manager.saveJson(m_work + QStringLiteral("/a.json"), nullptr));
        QVERIFY(!manager.compare(nullptr));
        Package package;
        QVERIFY(!manager.compare(&package, nullptr));
        QVERIFY(!manager.compare(nullptr, &package));
        manager.merge(nullptr);
        QVERIFY(settle(manager));

        // The text is the same each time, yet each refusal is signalled, so a caller that repeats
        // the mistake is told again.
        QCOMPARE(errors.size(), 7);
        QCOMPARE(manager.get_error(), QStringLiteral("Package is empty (internal error)"));
        QCOMPARE(lines.errors.count(QStringLiteral("Package is empty (internal error)")), 7);
        QCOMPARE(written.size(), 0);
        QCOMPARE(entries(m_work), QStringList());
        // The refusal comes before the sign-in, so not even a login was sent.
        QCOMPARE(m_service.log().size(), 0);
    }

    void compareAndMerge()
    {
        ManagerPackage manager;
        Package package = makePackage({ "a", "b" });
        Package other = makePackage({ "a", "c" });
        // With one argument the manager's own package is the other side, and it is still empty
        // here.
        QVERIFY(!manager.compare(&package));
        // Merging into an empty manager leaves it equal to the package given, which the next
        // comparison checks.
        manager.merge(&package);
        QVERIFY(manager.compare(&package));
        // The packages differ only in the colour of the second page, so equality has to look into
        // the pages and not just count them.
        QVERIFY(!manager.compare(&other));
        QVERIFY(manager.compare(&package, &package));
        QVERIFY(!manager.compare(&package, &other));
        QCOMPARE(pageColours(manager.get_package()), QStringList({ "a", "b" }));
        manager.clean();
        QCOMPARE(manager.get_package().pageList().size(), 0);
    }

    void saveThenLoad()
    {
        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        // The name has two dots on purpose: folder and package take what stands before the first
        // one, so "lesson.v2.zip" becomes "lesson". Archives that differ only after the first dot
        // share one folder.
        const QString archive = m_work + QStringLiteral("/lesson.v2.zip");
        QVERIFY(saveLesson(manager, archive));
        QVERIFY(readFile(archive).startsWith("PK\x03\x04"));

        // A stale unpack folder of the same base name is replaced.
        const QString folder = TesyraPath::getTempPath() + QStringLiteral("/lesson");
        QVERIFY(QDir().mkpath(folder));
        // If the old folder were merely written over, this file would survive and pass for part of
        // the new course.
        QVERIFY(writeFile(folder + QStringLiteral("/stale.txt"), "old"));
        QVERIFY(manager.load(archive));
        QVERIFY(waitFor(red));
        QCOMPARE(red.size(), 1);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/stale.txt")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/data.json")));
        const Package& read = manager.get_package();
        QCOMPARE(pageColours(read), QStringList({ "#010101", "#020202", "#030303" }));
        QCOMPARE(read.name(), QStringLiteral("lesson"));
        // The counting methods are not const, while get_package() gives a const reference; the
        // cast is there for that alone.
        QCOMPARE(const_cast<Package&>(read).getQuestionCount(), 1);
        QCOMPARE(const_cast<Package&>(read).getGoodAnswerCount(), 1);
        QCOMPARE(read.pageList().at(2).lineList().size(), 1);
    }

    // The package read is the reader's own, taken over: every object of it
    // (page, block list, block, stroke list, stroke, definition) belongs to
    // the manager's thread, for a load and for a read ahead that the load
    // takes over, and the package is whole.
    void loadedPackageBelongsToThisThread_data()
    {
        // False loads directly; true first reads ahead with the same manager and lets the load
        // take that read over.
        QTest::addColumn<bool>("ahead");
        QTest::newRow("load") << false;
        QTest::newRow("read ahead") << true;
    }

    void loadedPackageBelongsToThisThread()
    {
        QFETCH(bool, ahead);
        Package package = makePackage({ "#010101", "#020202", "#030303" });
        package.setDefinition(QStringLiteral("river"), QStringLiteral("Water that runs"), QString());
        package.setDefinition(QStringLiteral("tree"), QStringLiteral("A tall plant"), QString());
        const QString archive = m_work + QStringLiteral("/threads.zip");
        QVERIFY(writeArchive(archive, package));

        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        if (ahead) {
            // Waiting for the end of the read ahead makes sure the load finds a finished result,
            // the case in which the objects were all made before the load began.
            QSignalSpy ended(&manager, &ManagerPackage::preloadEnded);
            QVERIFY(manager.preload(archive));
            QVERIFY(waitFor(ended));
        }
        QVERIFY(manager.load(archive));
        QVERIFY(waitFor(red));
        const Package& read = manager.get_package();
        QCOMPARE(pageColours(read), QStringList({ "#010101", "#020202", "#030303" }));
        QCOMPARE(read.definitionList().size(), 2);
        QCOMPARE(const_cast<Package&>(read).getDefinitionText(QStringLiteral("tree")), QStringLiteral("A tall plant"));
        QThread* const here = QThread::currentThread();
        // The count guards against loops that pass because a list is empty: 3 pages, 2 lists for
        // each, 1 quiz, 1 stroke and 2 definitions make 3 + 6 + 1 + 1 + 2 = 13.
        int objects = 0;
        const auto check = [&](const QObject& object) {
            ++objects;
            return object.thread() == here;
        };
        // The loops bind references. A copy made here would belong to this thread whatever thread
        // the original came from, and the check would prove nothing.
        for (const Page& page : read.pageList().ref()) {
            QVERIFY(check(page));
            QVERIFY(check(page.blockList()));
            for (const Block* block : page.blockList().ref())
                QVERIFY(check(*block));
            QVERIFY(check(page.lineList()));
            for (const Line& line : page.lineList().ref())
                QVERIFY(check(line));
        }
        for (const Definition& definition : read.definitionList().ref())
            QVERIFY(check(definition));
        // 3 pages with their two lists, a quiz, a stroke, two definitions.
        QCOMPARE(objects, 13);
    }

    // The package read is handed on whole: the receiver gets every page and
    // the manager keeps nothing of it; copies handed out stay the caller's.
    void takePackageHandsTheReadOver()
    {
        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        const QString archive = m_work + QStringLiteral("/lesson.zip");
        QVERIFY(saveLesson(manager, archive));
        QVERIFY(manager.load(archive));
        QVERIFY(waitFor(red));

        // Taken before the handover, because afterwards the manager has nothing left to compare
        // with.
        std::unique_ptr<Package> copy(manager.getPackage());
        // The receiver starts with a page of its own, which must be replaced and not added to.
        Package target = makePackage({ "#ffffff" });
        manager.takePackage(&target);
        QVERIFY(target == *copy);
        QCOMPARE(pageColours(target), QStringList({ "#010101", "#020202", "#030303" }));
        QCOMPARE(target.name(), QStringLiteral("lesson"));
        QCOMPARE(target.getGoodAnswerCount(), 1);
        QCOMPARE(target.pageList().at(2).lineList().size(), 1);
        // The manager ends up empty in pages and name, so the content exists once and a later
        // get_package() shows nothing of it.
        QCOMPARE(manager.get_package().pageList().size(), 0);
        QCOMPARE(manager.get_package().name(), QString());

        // The caller's copy is its own: changing it changes nothing else.
        copy->removePageAt(0);
        copy->setName(QStringLiteral("changed"));
        QCOMPARE(target.pageCount(), 3);
        QCOMPARE(target.name(), QStringLiteral("lesson"));
        // Pages of the package handed on belong to this thread.
        QCOMPARE(target.pageList().at(0).thread(), QThread::currentThread());
        QCOMPARE(target.pageList().at(0).blockList().at(0)->thread(), QThread::currentThread());

        // Nothing to hand on: the receiver is left clean.
        manager.takePackage(&target);
        QCOMPARE(target.pageCount(), 0);
        manager.takePackage(nullptr);
        QCOMPARE(manager.get_error(), QStringLiteral("Package is empty (internal error)"));
    }

    void preloadIsTakenOverByTheLoad_data()
    {
        QTest::addColumn<bool>("readEnded");
        QTest::newRow("load while the read goes on") << false;
        QTest::newRow("load after the read ended") << true;
    }

    // A read started ahead by one manager is the read of another manager's
    // load of the same archive: the archive is unpacked and read once, and
    // the load signals as its own read would.
    void preloadIsTakenOverByTheLoad()
    {
        QFETCH(bool, readEnded);
        Package made = makePackage({ "#010101", "#020202" });
        const QString archive = m_work + QStringLiteral("/ahead.zip");
        QVERIFY(writeArchive(archive, made));
        // Created after the archive was written, so the reads counted are those of the two
        // managers.
        LogLines lines;
        ManagerPackage ahead;
        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        QSignalSpy aheadRed(&ahead, &ManagerPackage::packageRed);
        QSignalSpy progress(&manager, &WebApiManager::progressChanged);
        QVERIFY(ahead.preload(archive));
        if (readEnded) {
            // The log line appears when the read is over, so from here on the load meets a
            // finished read. In the other row the load comes while the read may still be going on.
            QTRY_COMPARE_WITH_TIMEOUT(reads(lines), 1, 20000);
        }
        QVERIFY(manager.load(archive));
        QVERIFY(waitFor(red));
        QVERIFY(settle(manager));
        QCOMPARE(red.size(), 1);
        // The manager that read ahead stays silent about the package; only the one that asked for
        // the load signals it.
        QCOMPARE(aheadRed.size(), 0);
        // The load reports progress of unknown length just as if it read the archive itself, so
        // its users need not know where the package came from.
        QCOMPARE(progress.first().first().toInt(), -1);
        QCOMPARE(pageColours(manager.get_package()), QStringList({ "#010101", "#020202" }));
        QCOMPARE(manager.get_package().name(), QStringLiteral("ahead"));
        QCOMPARE(manager.get_error(), QString());
        // Two calls and one read: without the takeover the count would be 2.
        QCOMPARE(reads(lines), 1);

        // Taken once: the next load reads the archive again.
        QVERIFY(manager.load(archive));
        // wait() and not waitFor(), which would return at once because the spy still holds the
        // first emission.
        QVERIFY(red.wait(20000));
        QCOMPARE(reads(lines), 2);
    }

    // Three cases: the read is left alone, taken by another manager, or fails because the archive
    // is missing. The end has to be reported in all of them, so whoever waits for it is never left
    // hanging.
    void preloadSaysWhenItsReadEnds_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("taken");
        QTest::newRow("archive, nobody takes the read") << true << false;
        QTest::newRow("archive, a load takes the read") << true << true;
        QTest::newRow("no such archive") << false << false;
    }

    // The manager that read ahead says once when that read ended, whether
    // it read the archive or failed, and whether a load took it or not;
    // only the manager whose load took the read signals its package.
    void preloadSaysWhenItsReadEnds()
    {
        QFETCH(bool, exists);
        QFETCH(bool, taken);
        const QString archive = m_work + QStringLiteral("/ended.zip");
        if (exists) {
            Package made = makePackage({ "#030303" });
            QVERIFY(writeArchive(archive, made));
        }
        ManagerPackage ahead;
        ManagerPackage manager;
        QSignalSpy ended(&ahead, &ManagerPackage::preloadEnded);
        QSignalSpy aheadRed(&ahead, &ManagerPackage::packageRed);
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        // True even for a missing archive, whose absence is noticed by the read and not by this
        // call.
        QVERIFY(ahead.preload(archive));
        if (taken)
            QVERIFY(manager.load(archive));
        QVERIFY(waitFor(ended));
        // The signal names the archive, which lets a listener with several reads match them.
        QCOMPARE(ended.first().first().toString(), archive);
        if (taken)
            QVERIFY(waitFor(red));
        // Both managers must be quiet before the counts, or a second preloadEnded still on its way
        // would be missed.
        QVERIFY(settle(ahead));
        QVERIFY(settle(manager));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(aheadRed.size(), 0);
        QCOMPARE(red.size(), taken ? 1 : 0);
    }

    // A read ahead is not taken when its archive changed since, when the
    // load is of another archive of the same base name, nor after the
    // manager that started it went; each load then reads afresh.
    void preloadNotTaken()
    {
        const QString archive = m_work + QStringLiteral("/ahead.zip");
        // The package needs a name because writeArchive takes a reference to a changeable one,
        // which a temporary cannot bind to.
        const auto write = [](const QString& path, const QStringList& colours) {
            Package made = makePackage(colours);
            return writeArchive(path, made);
        };
        QVERIFY(write(archive, { "#010101" }));
        LogLines lines;
        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        {
            // The archive is replaced after the read ahead.
            ManagerPackage ahead;
            QVERIFY(ahead.preload(archive));
            // The read has to be over before the archive is replaced, so that its result is
            // certainly of the old content.
            QTRY_COMPARE_WITH_TIMEOUT(reads(lines), 1, 20000);
            QVERIFY(write(archive, { "#020202", "#030303" }));
            QVERIFY(manager.load(archive));
            QVERIFY(waitFor(red));
            // The pages of the new archive: taking the read over would have given the single page
            // "#010101". The count then goes from 1 to 2 for the fresh read.
            QCOMPARE(pageColours(manager.get_package()), QStringList({ "#020202", "#030303" }));
            QCOMPARE(reads(lines), 2);
        }
        {
            // Another archive unpacking into the same folder.
            const QString other = m_work + QStringLiteral("/other");
            QVERIFY(QDir().mkpath(other));
            // Same base name "ahead" in another folder: both archives unpack into one temporary
            // folder, so a match on the name alone would hand out the wrong course.
            QVERIFY(write(other + QStringLiteral("/ahead.zip"), { "#040404" }));
            ManagerPackage ahead;
            QVERIFY(ahead.preload(other + QStringLiteral("/ahead.zip")));
            QVERIFY(manager.load(archive));
            // The spy already holds the emission of the block above, so a new one has to be
            // awaited.
            QVERIFY(red.wait(20000));
            QCOMPARE(pageColours(manager.get_package()), QStringList({ "#020202", "#030303" }));
            // Lets the unused read end before its manager leaves the scope.
            QVERIFY(settle(ahead));
        }
        {
            // The manager that read ahead is gone: its read went with it.
            auto ahead = std::make_unique<ManagerPackage>();
            QVERIFY(ahead->preload(archive));
            // Destroys the manager while its read may still be going on; the load that follows
            // must not wait for it or use what it left.
            ahead.reset();
            const int before = red.size();
            QVERIFY(manager.load(archive));
            QVERIFY(red.wait(20000));
            // Exactly one more signal, from the manager's own read.
            QCOMPARE(red.size(), before + 1);
            QCOMPARE(pageColours(manager.get_package()), QStringList({ "#020202", "#030303" }));
        }
        // A name that makes no folder is not read ahead.
        ManagerPackage ahead;
        // Nothing stands before the first dot of ".zip", so there is no folder to unpack into. The
        // call just answers false; the error stays empty because a read ahead is an optional step
        // and the later load will report the problem.
        QVERIFY(!ahead.preload(m_work + QStringLiteral("/.zip")));
        QCOMPARE(ahead.get_error(), QString());
    }

    // A read ahead of a course whose folder a load is still unpacking into
    // leaves that folder alone: the load ends with every file of the
    // archive, and a later load reads the archive afresh.
    void preloadLeavesAFolderStillUnpacked()
    {
        const QString archive = m_work + QStringLiteral("/busy.zip");
        QJsonArray made { archivemaker::file("data.json",
                                             QString::fromUtf8(Package().toJson(QJsonDocument::Indented))) };
        // Enough files to make the unpacking last, so the test can step in while it is under way.
        // Random content does not compress, which keeps the work real.
        const int pictures = 1000;
        for (int i = 0; i < pictures; ++i)
            made.append(archivemaker::randomBytes(QStringLiteral("images/p%1.bin").arg(i), 2048));
        QVERIFY(archivemaker::make(archive, made, 120000));
        const QString images = TesyraPath::getTempPath() + QStringLiteral("/busy/images");
        // Counting the files on disk shows how far the unpacking has come without asking the
        // manager.
        const auto unpacked = [&images] { return QDir(images).entryList(QDir::Files).size(); };

        LogLines lines;
        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        QVERIFY(manager.load(archive));
        // Well into the unpacking, far from its end.
        QElapsedTimer timer;
        timer.start();
        // Ends at 20 files of 1000, when the manager has stopped, or after 30 seconds, whichever
        // comes first.
        while (unpacked() < 20 && manager.isRunning() && timer.elapsed() < 30000)
            QTest::qSleep(1);
        // A precondition: had the load already ended, the read ahead would meet a free folder and
        // the test would show nothing.
        QVERIFY(manager.isRunning());
        {
            ManagerPackage ahead;
            QSignalSpy ended(&ahead, &ManagerPackage::preloadEnded);
            // True although nothing will be read; preloadEnded still has to come so that a
            // listener can go on.
            QVERIFY(ahead.preload(archive));
            // Nothing read ahead: nothing to wait for.
            QVERIFY(waitFor(ended));
            QCOMPARE(ended.first().first().toString(), archive);
            QVERIFY(waitFor(red));
            QVERIFY(settle(manager));
            QCOMPARE(manager.get_error(), QString());
            // All 1000 files are there. Had the read ahead cleared or replaced the folder, the
            // files unpacked before that would be missing.
            QCOMPARE(unpacked(), pictures);
            QVERIFY(settle(ahead));
            QCOMPARE(ended.size(), 1);
        }
        // Counted again now that the second manager is destroyed: it must not remove a folder it
        // did not unpack.
        QCOMPARE(unpacked(), pictures);
        // Only the load read the archive.
        QCOMPARE(reads(lines, "busy"), 1);

        QVERIFY(manager.load(archive));
        // Longer than the usual 20 seconds because all the files are unpacked once more.
        QVERIFY(red.wait(60000));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(unpacked(), pictures);
        QCOMPARE(reads(lines, "busy"), 2);
    }

    // A read ahead over what an earlier read unpacked: the folder holds the
    // new archive's content only, a link in its place is removed (never
    // followed), and nothing of the old folder is left in the temporary folder.
    void preloadReplacesTheEarlierUnpackFolder()
    {
        Package made = makePackage({ "#010101" });
        const QString archive = m_work + QStringLiteral("/again.zip");
        QVERIFY(writeArchive(archive, made));
        const QString temp = TesyraPath::getTempPath();
        const QString folder = temp + QStringLiteral("/again");
        // The target of the link used in the second round. Its file shows whether a removal went
        // through the link.
        const QString outside = m_work + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
        // Shadows the helper of the same name to list the temporary folder with QDir::System
        // added, which also shows links whose target is gone.
        const auto entries = [&temp] {
            return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                                        QDir::Name);
        };
        // The folder may be there from an earlier run or not, so its name is added only if
        // missing. Sorting afterwards matches the order by name of the listing it is compared
        // with.
        QStringList expected = entries();
        if (!expected.contains(QStringLiteral("again")))
            expected.append(QStringLiteral("again"));
        expected.sort();
        for (const bool link : { false, true }) {
            if (link) {
                // The folder of the first round has to go before a link of the same name can take
                // its place.
                QVERIFY(QDir(folder).removeRecursively());
                QVERIFY(QFile::link(outside, folder));
            } else {
                // A nested folder as well as a loose file, so removing only the top level entries
                // would be noticed.
                QVERIFY(QDir().mkpath(folder + QStringLiteral("/images/old")));
                QVERIFY(writeFile(folder + QStringLiteral("/images/old/stale.png"), "stale"));
                QVERIFY(writeFile(folder + QStringLiteral("/stale.txt"), "stale"));
            }
            ManagerPackage ahead;
            ManagerPackage manager;
            QSignalSpy red(&manager, &ManagerPackage::packageRed);
            // The two managers work on the same archive: the replacing of the folder is left to
            // the read ahead or to the load that takes it over.
            QVERIFY(ahead.preload(archive));
            QVERIFY(manager.load(archive));
            QVERIFY(waitFor(red));
            QVERIFY(settle(manager));
            QCOMPARE(pageColours(manager.get_package()), QStringList({ "#010101" }));
            // The link itself was replaced by a real folder; unpacking through it would have
            // written the course into the folder outside.
            QVERIFY(!QFileInfo(folder).isSymLink());
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/data.json")));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/stale.txt")));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/images/old")));
            QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
            // Polled, since the removal of the old folder may still be going on when the package
            // is signalled.
            QTRY_COMPARE_WITH_TIMEOUT(entries(), expected, 20000);
        }
    }

    void loadFailures()
    {
        ManagerPackage manager;
        LogLines lines;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);

        // An archive without its data document.
        const QString archive = m_work + QStringLiteral("/nodata.zip");
        // A sound archive with a picture but no data.json, so it is the missing document that
        // makes the load fail and not the format.
        QVERIFY(archivemaker::make(archive, QJsonArray { archivemaker::file("images/cat.png", "meow") }));
        // Both loads in this test return true: what is wrong with an archive is found while
        // reading it and reported through the error.
        QVERIFY(manager.load(archive));
        QVERIFY(waitFor(errors));
        QVERIFY(settle(manager));
        QCOMPARE(red.size(), 0);
        QCOMPARE(manager.get_error(),
                 QStringLiteral("Cannot read course archive : Cannot find 'data.json' in archive %1").arg(archive));
        QVERIFY(lines.errors.contains(manager.get_error()));

        // A file that is no archive.
        const QString text = m_work + QStringLiteral("/text.zip");
        QVERIFY(writeFile(text, "not a zip"));
        QVERIFY(manager.load(text));
        // The spy still holds the first failure, so a new emission has to be awaited.
        QVERIFY(errors.wait(20000));
        QVERIFY(settle(manager));
        QCOMPARE(red.size(), 0);
        // Only the fixed beginning is compared; the reason after it is left open.
        QVERIFY(manager.get_error().startsWith(QStringLiteral("Cannot read course archive : ")));
    }

    // In all three names nothing stands before the first dot, so the folder to unpack into would
    // be the temporary path plus an empty name, that is the temporary folder itself. Since a load
    // replaces its folder, the whole temporary folder would be lost.
    void loadNeverRemovesTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("only a suffix") << QStringLiteral(".zip");
        QTest::newRow("hidden file") << QStringLiteral(".hidden");
        QTest::newRow("two suffixes") << QStringLiteral("..zip");
    }

    void loadNeverRemovesTheTemporaryFolder()
    {
        QFETCH(QString, name);
        const QString temp = TesyraPath::getTempPath();
        const QString marker = temp + QStringLiteral("/marker.txt");
        // Lies directly in the temporary folder and is the first thing to vanish if that folder
        // were taken for the unpack folder.
        QVERIFY(writeFile(marker, "keep"));
        const QString archive = m_work + QLatin1Char('/') + name;
        // The archive does hold a data.json, so the refusal must come from its name.
        QVERIFY(archivemaker::make(archive, QJsonArray { archivemaker::file("data.json", "{}") }));

        ManagerPackage manager;
        QSignalSpy red(&manager, &ManagerPackage::packageRed);
        // False here, unlike for a bad archive, because the name is judged before any reading
        // starts.
        QVERIFY(!manager.load(archive));
        QVERIFY(settle(manager));
        QCOMPARE(red.size(), 0);
        QVERIFY(manager.get_error().startsWith(QStringLiteral("Cannot read course archive : ")));
        QCOMPARE(readFile(marker), QByteArray("keep"));
        // Removed by hand, as init() does not empty the temporary folder.
        QFile::remove(marker);
    }

    void failedSaveIsReported()
    {
        const QString blocker = m_work + QStringLiteral("/file");
        QVERIFY(writeFile(blocker, "plain"));
        ManagerPackage manager;
        QSignalSpy written(&manager, &ManagerPackage::packageWrited);
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        Package package = makePackage({ "one" });
        // True although the archive cannot be written: the writing happens later and its failure
        // comes as an error, never as packageWrited in this test.
        QVERIFY(manager.save(blocker + QStringLiteral("/lesson.zip"), &package));
        QVERIFY(waitFor(errors));
        QVERIFY(settle(manager));
        QCOMPARE(written.size(), 0);
        QVERIFY(manager.get_error().startsWith(QStringLiteral("Cannot create course archive : ")));
        // The file in the way must not be replaced by a folder to make the path valid.
        QCOMPARE(readFile(blocker), QByteArray("plain"));
    }

    void resultFileRoundTrip()
    {
        const QString folder = TesyraPath::getBackupPath() + QStringLiteral("/student_4");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/lesson.json");
        ManagerPackage manager;
        Package package = makePackage({ "#100000", "#200000", "#300000" });
        // Local ids out of order: the file's reader renumbers by position.
        package.pageList()[0].setId(40);
        package.pageList()[1].setId(7);
        QVERIFY(manager.saveJson(path, &package));
        // The listing shows that the save leaves no helper file next to the result.
        QCOMPARE(entries(folder), QStringList { QStringLiteral("lesson.json") });
        const QJsonDocument document = QJsonDocument::fromJson(readFile(path));
        QVERIFY(document.isObject());
        // Four spaces after a line break show that the document is written indented.
        QVERIFY(readFile(path).contains("\n    "));

        // The caller owns the package returned, and a null pointer means that nothing could be
        // read.
        std::unique_ptr<Package> read(manager.loadJson(path));
        QVERIFY(read);
        QVERIFY(read->parent() == nullptr);
        // The name comes from the file and not from the saved package, which was called "made".
        QCOMPARE(read->name(), QStringLiteral("lesson"));
        QCOMPARE(pageColours(*read), QStringList({ "#100000", "#200000", "#300000" }));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(read->pageList().at(i).id(), i);
        // Pages 0 and 2 of the three were marked as seen, so the answers of a kid survive the
        // file.
        QCOMPARE(read->getSeenPage(), 2);
        QCOMPARE(read->getQuestionCount(), 1);
        QCOMPARE(read->getGoodAnswerCount(), 1);
        QCOMPARE(read->pageList().at(2).lineList().size(), 1);
        // The stroke keeps its three points, so drawings are stored in full as well.
        QCOMPARE(read->pageList().at(2).lineList().at(0).points().size(), 3);

        // Saving again replaces the document whole.
        Package smaller = makePackage({ "#abcdef" });
        QVERIFY(manager.saveJson(path, &smaller));
        read.reset(manager.loadJson(path));
        // One page instead of three: nothing of the longer document is left behind the shorter
        // one.
        QCOMPARE(pageColours(*read), QStringList { "#abcdef" });
        QCOMPARE(entries(folder), QStringList { QStringLiteral("lesson.json") });
    }

    void loadJsonOfMissingAndBrokenFiles()
    {
        ManagerPackage manager;
        // A missing file gives a null pointer, which is the normal state before the first save.
        QVERIFY(manager.loadJson(m_work + QStringLiteral("/missing.json")) == nullptr);
        const QString broken = m_work + QStringLiteral("/broken.v1.json");
        // Cut off in the middle of a list, so it is no valid JSON, yet it may still hold answers
        // worth keeping.
        const QByteArray bytes = "{ \"pages\": [ not json";
        QVERIFY(writeFile(broken, bytes));
        QVERIFY(manager.loadJson(broken) == nullptr);

        // The next save keeps the broken answers aside instead of
        // overwriting them.
        Package fresh = makePackage({ "#111111" });
        QVERIFY(manager.saveJson(broken, &fresh));
        // Searched with a wildcard because the end of the name differs from one copy to the next.
        const QStringList aside =
            QDir(m_work).entryList({ QStringLiteral("broken.v1.json.unreadable-*") }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // Kept byte for byte, so the broken answers can still be looked at or repaired.
        QCOMPARE(readFile(m_work + QLatin1Char('/') + aside.first()), bytes);
        std::unique_ptr<Package> read(manager.loadJson(broken));
        QVERIFY(read);
        // The part before the first dot of "broken.v1.json".
        QCOMPARE(read->name(), QStringLiteral("broken"));
        QCOMPARE(read->pageCount(), 1);
        // A readable file is simply replaced.
        QVERIFY(manager.saveJson(broken, &fresh));
        // Still one copy: a file that can be read is replaced without being kept aside.
        QCOMPARE(QDir(m_work).entryList({ QStringLiteral("broken.v1.json.unreadable-*") }, QDir::Files).size(), 1);
    }

    // A result file read ahead gives what loadJson() alone would: the file's
    // content at the time of the load, whoever started the read.
    void resultFileReadAhead()
    {
        const QString path = m_work + QStringLiteral("/ahead.json");
        ManagerPackage saver;
        Package first = makePackage({ "#100000", "#200000", "#300000" });
        // An id out of order, to show below that a read ahead renumbers the pages just as a direct
        // load does.
        first.pageList()[0].setId(40);
        QVERIFY(saver.saveJson(path, &first));

        // Taken over by another manager of this thread.
        {
            ManagerPackage ahead;
            ManagerPackage loader;
            // The read belongs to the path and not to the manager, so another manager of the same
            // thread can take it.
            QVERIFY(ahead.preloadJson(path));
            std::unique_ptr<Package> read(loader.loadJson(path));
            QVERIFY(read);
            QVERIFY(read->parent() == nullptr);
            // The read may have been made elsewhere, but package and pages must belong to the
            // calling thread once handed over.
            QVERIFY(read->thread() == QThread::currentThread());
            QVERIFY(read->pageList().at(0).thread() == QThread::currentThread());
            QCOMPARE(read->name(), QStringLiteral("ahead"));
            QCOMPARE(pageColours(*read), QStringList({ "#100000", "#200000", "#300000" }));
            QCOMPARE(read->pageList().at(0).id(), 0);
            QCOMPARE(read->pageList().at(2).lineList().at(0).points().size(), 3);
            // Taken once: the next load reads the file itself.
            read.reset(loader.loadJson(path));
            QVERIFY(read);
            QCOMPARE(read->pageCount(), 3);
        }

        // Saved again after the read began, with the same size and time
        // (a save within the same millisecond): the load gives the saved
        // answers.
        {
            ManagerPackage ahead;
            // Time and size are kept so that the file can be made to look unchanged after the
            // save.
            const QDateTime modified = QFileInfo(path).lastModified();
            const qint64 size = QFileInfo(path).size();
            QVERIFY(ahead.preloadJson(path));
            // Same number of pages, same id and colours of the same length, so the new document
            // has exactly as many bytes as the old one.
            Package second = makePackage({ "#400000", "#500000", "#600000" });
            second.pageList()[0].setId(40);
            QVERIFY(ahead.saveJson(path, &second));
            QFile saved(path);
            // ReadWrite opens the file without emptying it; the time can be set only on an open
            // file.
            QVERIFY(saved.open(QIODevice::ReadWrite));
            // With the old time back, neither time nor size shows the change. Only the save itself
            // can have told the manager that the read is out of date.
            QVERIFY(saved.setFileTime(modified, QFileDevice::FileModificationTime));
            saved.close();
            // A precondition: a different size would give the change away and the test would no
            // longer cover the hard case.
            QCOMPARE(QFileInfo(path).size(), size);
            std::unique_ptr<Package> read(ahead.loadJson(path));
            QVERIFY(read);
            QCOMPARE(pageColours(*read), QStringList({ "#400000", "#500000", "#600000" }));
        }

        // Changed by someone else after the read began.
        {
            ManagerPackage ahead;
            QVERIFY(ahead.preloadJson(path));
            Package other = makePackage({ "#abcdef" });
            // Written past the manager, so no save can cancel the read and the change has to be
            // noticed from the file, which is now one page long instead of three.
            QVERIFY(writeFile(path, other.toJson(QJsonDocument::Indented)));
            std::unique_ptr<Package> read(ahead.loadJson(path));
            QVERIFY(read);
            QCOMPARE(pageColours(*read), QStringList { "#abcdef" });
        }

        // A read nobody takes goes with its manager; a newer read replaces it.
        {
            auto ahead = std::make_unique<ManagerPackage>();
            QVERIFY(ahead->preloadJson(path));
            // The read goes with its manager, so the next one starts from nothing and not from a
            // result without an owner.
            ahead.reset();
            ManagerPackage again;
            QVERIFY(again.preloadJson(path));
            // A second read of the same file replaces the first; the load must neither wait for
            // both nor fail.
            QVERIFY(again.preloadJson(path));
            std::unique_ptr<Package> read(again.loadJson(path));
            QVERIFY(read);
            QCOMPARE(pageColours(*read), QStringList { "#abcdef" });
        }

        // Missing and broken files read ahead give what loadJson() gives.
        ManagerPackage ahead;
        // False for a missing file, since there is nothing to read, while a broken file below is
        // accepted and turns out bad only at the load.
        QVERIFY(!ahead.preloadJson(m_work + QStringLiteral("/missing.json")));
        QVERIFY(ahead.loadJson(m_work + QStringLiteral("/missing.json")) == nullptr);
        const QString broken = m_work + QStringLiteral("/broken-ahead.json");
        QVERIFY(writeFile(broken, "{ \"pages\": [ not json"));
        QVERIFY(ahead.preloadJson(broken));
        QVERIFY(ahead.loadJson(broken) == nullptr);
    }

    // Result files are the kid's own: owner-only whatever the umask.
    void resultFileIsPrivate()
    {
        // This mask would let a new file be read by others (0644), so an exact 0600 can only come
        // from the save itself. The mask holds for the whole process, hence the old value is kept
        // to be put back.
        const mode_t old = ::umask(022);
        ManagerPackage manager;
        Package package = makePackage({ "#222222" });
        const QString path = m_work + QStringLiteral("/private.json");
        QVERIFY(manager.saveJson(path, &package));
        // Opens the existing file to others. A save that carried the old permissions over would
        // give 0604.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
        QVERIFY(manager.saveJson(path, &package));
        ::umask(old);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permissions, which have to be exactly
        // read and write for the owner.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // Four ways for a write to fail: the target cannot be replaced, its folder is no folder, the
    // disk stops half way, and the path names no file.
    void failedResultWriteKeepsEarlierResults_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("target is a folder") << QStringLiteral("folder");
        QTest::newRow("kid folder is a regular file") << QStringLiteral("file");
        QTest::newRow("disk refuses part of the write") << QStringLiteral("limit");
        QTest::newRow("no file name") << QStringLiteral("noname");
    }

    void failedResultWriteKeepsEarlierResults()
    {
        QFETCH(QString, setup);
        const QString backup = TesyraPath::getBackupPath();
        const QString folder = backup + QStringLiteral("/student_9");
        // The backup folder is not emptied between rows, so a folder or a file of this name from
        // an earlier row is removed first.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        QVERIFY(QDir().mkpath(folder));

        ManagerPackage manager;
        LogLines lines;
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        // Large enough to pass the size limit below.
        QStringList names;
        // Sixty names from "#000000" to "#000059", padded to six digits, make a document well
        // above the size limit used below.
        for (int i = 0; i < 60; ++i)
            names << QStringLiteral("#%1").arg(i, 6, 10, QLatin1Char('0'));
        Package package = makePackage(names);

        // Earlier results of the kid.
        const QString path = folder + QStringLiteral("/lesson.json");
        Package earlier = makePackage({ "#eeeeee" });
        QVERIFY(manager.saveJson(path, &earlier));
        // The exact bytes are kept, since the file must come out of the failed write not merely
        // readable but untouched.
        const QByteArray earlierBytes = readFile(path);
        QVERIFY(!earlierBytes.isEmpty());

        QString target = path;
        QStringList expectedEntries { QStringLiteral("lesson.json") };
        // Starts as true, so a branch that forgets to store its result makes the test fail.
        bool result = true;
        if (setup == QLatin1String("folder")) {
            target = folder + QStringLiteral("/other.json");
            // The folder in the way is not empty, so it cannot be swapped for a file without
            // losing what is inside.
            QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
            expectedEntries = QStringList { QStringLiteral("lesson.json"), QStringLiteral("other.json") };
            result = manager.saveJson(target, &package);
            QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
        } else if (setup == QLatin1String("file")) {
            const QString fileFolder = backup + QStringLiteral("/student_10");
            QDir(fileFolder).removeRecursively();
            // The kid's folder itself is a regular file here, so neither it nor the result file
            // below it can be created.
            QVERIFY(writeFile(fileFolder, "not a folder"));
            result = manager.saveJson(fileFolder + QStringLiteral("/lesson.json"), &package);
            QCOMPARE(readFile(fileFolder), QByteArray("not a folder"));
            QFile::remove(fileFolder);
        } else if (setup == QLatin1String("limit")) {
            // Makes sure the document is more than twice the limit of 4096 bytes, so the write
            // stops after a part was accepted, as on a full disk.
            QVERIFY(package.toJson(QJsonDocument::Indented).size() > 8192);
            // Lives only in this branch, so the normal limit is back before the checks below.
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok);
            result = manager.saveJson(path, &package);
        } else {
            // The path ends in a slash and so has no file name.
            result = manager.saveJson(folder + QLatin1Char('/'), &package);
        }

        QVERIFY(!result);
        // One error for one failed save, not one for each step that went wrong.
        QCOMPARE(errors.size(), 1);
        QVERIFY(manager.get_error().startsWith(QStringLiteral("Cannot write ")));
        QVERIFY(lines.errors.contains(manager.get_error()));
        // The kid's earlier results are intact and no partial file is left.
        QCOMPARE(readFile(path), earlierBytes);
        // A partial file under another name would show in this listing, even a hidden one.
        QCOMPARE(entries(folder), expectedEntries);
        std::unique_ptr<Package> read(manager.loadJson(path));
        QCOMPARE(pageColours(*read), QStringList { "#eeeeee" });
    }

    void debugDownloadSimulatesTheTransfer()
    {
        // The sample archive in the data folder beside the program's folder.
        const QString data = TesyraPath::getDataPath();
        // Notes what the test has to create, so the end removes only that and leaves a data folder
        // or sample that was there before.
        const bool madeData = !QFileInfo(data).isDir();
        QVERIFY(QDir().mkpath(data));
        const QString sample = data + QStringLiteral("/sample.zip");
        const bool madeSample = !QFileInfo::exists(sample);
        if (madeSample) {
            Package package = makePackage({ "#5a5a5a" });
            QVERIFY(writeArchive(sample, package));
        }

        // The simulated length is a setting; nonsense keeps the default.
        QCOMPARE(ManagerPackage::debugDuration(), 1500);
        // Text that is no number and, below, a length of 0 both fall back to 1500 ms.
        QSettings().setValue(ManagerPackage::cst_setting_debug_duration, QStringLiteral("soon"));
        QCOMPARE(ManagerPackage::debugDuration(), 1500);
        QSettings().setValue(ManagerPackage::cst_setting_debug_duration, 0);
        QCOMPARE(ManagerPackage::debugDuration(), 1500);
        // Shorter than the default to keep the test quick, and different from it so the setting is
        // seen to count.
        const int duration = 400;
        QSettings().setValue(ManagerPackage::cst_setting_debug_duration, duration);
        QCOMPARE(ManagerPackage::debugDuration(), duration);

        ManagerPackage manager;
        signIn(manager);
        QSignalSpy debug(&manager, &ManagerPackage::debugChanged);
        manager.setDebug(true);
        // Setting the same value again changes nothing and is not signalled.
        manager.setDebug(true);
        QCOMPARE(debug.size(), 1);
        QSignalSpy progress(&manager, &WebApiManager::progressChanged);
        QSignalSpy downloaded(&manager, &ManagerPackage::packageDownloaded);
        QElapsedTimer timer;
        timer.start();
        // Course number and destination are given but play no part: the pages come from the
        // sample, and the listing of the work folder below stays empty.
        QVERIFY(manager.download(3, true, m_work + QStringLiteral("/ignored.zip")));
        QVERIFY(waitFor(downloaded, 10000));
        const qint64 elapsed = timer.elapsed();
        QVERIFY(settle(manager));

        QCOMPARE(downloaded.size(), 1);
        // The signal must not come before the set length is over, since the simulation stands in
        // for a transfer that takes time.
        QVERIFY2(elapsed >= duration, qPrintable(QString::number(elapsed)));
        QVERIFY(progress.size() >= 3);
        // Starting from -1 lets 0 pass as the first value and rules out -1 itself. From there each
        // value has to be greater than the one before, with 100 as the highest.
        int last = -1;
        for (const auto& arguments : progress) {
            const int value = arguments.at(0).toInt();
            QVERIFY(value > last && value <= 100);
            last = value;
        }
        // The first value is below half, so the bar is seen to move and does not just jump to its
        // end.
        QVERIFY(progress.first().at(0).toInt() < 50);
        // The pages are known only when the sample was made here; one found in place may hold
        // anything.
        if (madeSample)
            QCOMPARE(pageColours(manager.get_package()), QStringList { "#5a5a5a" });
        // No request, no file.
        QCOMPARE(m_service.log().size(), 0);
        QCOMPARE(entries(m_work), QStringList());

        // The folder the sample was unpacked into, in the data folder this time. It is removed by
        // hand because init() does not look there.
        QDir(data + QStringLiteral("/sample_output")).removeRecursively();
        if (madeSample)
            QFile::remove(sample);
        if (madeData)
            QDir(data).removeRecursively();
    }

    void destroyingTheManagerStopsItsThreads()
    {
        // A reader and a writer still at work when the manager goes.
        Package package = makePackage({ "a", "b" });
        // Written before the loop, so each round can start reading it at once.
        const QString archive = m_work + QStringLiteral("/lesson.zip");
        QVERIFY(writeArchive(archive, package));
        // Several rounds, because the moment at which the manager is destroyed falls differently
        // in each.
        for (int i = 0; i < 5; ++i) {
            auto manager = std::make_unique<ManagerPackage>();
            QVERIFY(manager->load(archive));
            // A file of its own for each round, so that a round does not write over what an
            // earlier one left.
            QVERIFY(manager->save(m_work + QStringLiteral("/copy%1.zip").arg(i), &package));
            // Both threads may still be working; the destructor has to see them ended, or they
            // would go on with an object that is gone.
            manager.reset();
            // Delivers what the threads had queued. An event still aimed at the destroyed manager
            // would do its harm here, inside the test, and not at some later point.
            tesyra::test::deliverPostedEvents();
        }
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestManagerPackage)
#include "tst_managerpackage.moc"
