/*
 * Drives ManagerCourse against a local test web service and checks both ends: the signals, error
 * text and course held by the manager, and the requests and course records held by the service.
 * The service and a temporary directory are shared by the whole class; the service is started
 * once, then it and the settings are reset before each test. A typical test signs a manager in,
 * starts an operation, waits until the manager is idle, and then reads signal spies and the
 * service log. Upload tests share one helper that inspects the multipart request, and table-driven
 * tests take their rows from the matching _data slot.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <JlCompress.h>

#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/managercourse.h"
#include "datamodel/course.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using tesyra::core::ManagerCourse;
using tesyra::core::WebApiManager;
using tesyra::datamodel::Course;
using tesyra::datamodel::Package;
using tesyra::datamodel::Page;
using tesyra::test::LogLines;

namespace {

// An id of -1 is also what a manager without a course reports. Tests that add a course leave it at
// the default, while the tests that complete an update pass the id of a stored course.
Course makeCourse(int version, int topicId, int databaseId = -1)
{
    Course course;
    course.setVersion(version);
    course.setTopicId(topicId);
    course.setDatabaseId(databaseId);
    return course;
}

// Gives the digest as lower-case hex, the form in which the service log is compared. A file that
// cannot be opened gives an empty array, which checkUpload takes as "do not compare the hash".
QByteArray sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// A small course archive named fileName in dir.
QString makeArchive(const QTemporaryDir& dir, const QString& fileName)
{
    // The inner file has a fixed name, so a second call in the same directory overwrites it. The
    // archives remain separate as long as fileName differs.
    const QString data = dir.filePath(QStringLiteral("data.json"));
    QFile file(data);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(R"({"name":"sample","pages":[{"name":"one"}]})");
    // Closing flushes the buffered JSON to disk. compressFile opens the file by its path, so
    // without this it could pack an empty or partial file.
    file.close();
    const QString archive = dir.filePath(fileName);
    if (!JlCompress::compressFile(archive, data))
        return QString();
    return archive;
}

// Returns the first part with this name, or an empty object if there is none. Reading a key of
// that empty object gives Undefined, which is not equal to Null, so the Null comparisons in
// checkUpload also fail when the part is absent.
QJsonObject part(const QJsonObject& entry, const QString& name)
{
    for (const QJsonValue& value : entry.value("parts").toArray()) {
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    }
    return QJsonObject();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. It gives initTestCase, init
// and the names ending in _data a special role, so renaming one of those silently changes when it
// runs.
class TestManagerCourse : public QObject
{
    Q_OBJECT

    WebService m_service;
    // Shared by the tests of the class and removed with the test object. Archives need distinct
    // names here, and nothing may create missing.zip, because a row of archiveProblems depends on
    // its absence.
    QTemporaryDir m_dir;

    // Reads the record from the service rather than from the manager. The tests take an empty
    // object to mean that no course has this id.
    QJsonObject serverCourse(int id) { return m_service.record(QStringLiteral("courses"), QStringLiteral("id"), id); }

    // Checks an upload as the service parsed it.
    void checkUpload(const QString& action, const QByteArray& data, const QString& fileName, const QByteArray& hash)
    {
        // A failing check here returns from this helper and not from the calling test. The failure
        // is still recorded, but the caller goes on with its next line.
        QString problem;
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/course.php", action, &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        QVERIFY(entry.value("contentType").toString().startsWith("multipart/form-data; boundary="));
        QCOMPARE(entry.value("parts").toArray().size(), 2);
        const QJsonObject dataPart = part(entry, "data");
        // The log must hold an explicit null, meaning that the JSON part was sent as a plain field
        // without a file name.
        QCOMPARE(dataPart.value("filename"), QJsonValue(QJsonValue::Null));
        // Compared byte by byte, so key order and spacing count: courseId, topicId, version, with
        // no blanks between them.
        QCOMPARE(dataPart.value("text").toString().toUtf8(), data);
        const QJsonObject filePart = part(entry, "file");
        // Callers pass an empty name or hash when the manager packs the archive itself and the
        // test cannot know them beforehand.
        if (!fileName.isEmpty())
            QCOMPARE(filePart.value("filename").toString(), fileName);
        QCOMPARE(filePart.value("contentType"), QJsonValue(QJsonValue::Null));
        if (!hash.isEmpty())
            QCOMPARE(filePart.value("sha256").toString().toLatin1(), hash);
        // This status is a field of the service's JSON answer, separate from the HTTP code.
        QCOMPARE(entry.value("answer").toObject().value("status").toInt(), 200);
    }

private slots:
    void initTestCase()
    {
        // These names select the store that a default-constructed QSettings opens. They must be
        // set before init() clears it, so that the tests empty their own settings and not those of
        // another application.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("course"));
        QVERIFY(m_dir.isValid());
        // If this fails, Qt Test skips the test functions, since none of them can work without the
        // service.
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    void init()
    {
        // init() also runs before each row of a table-driven test, so every row starts from the
        // same course records and can expect the same new id.
        QVERIFY(m_service.reset());
        QSettings().clear();
    }

    void getSendsTheIdAsText()
    {
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy downloaded(&manager, &ManagerCourse::courseDownloaded);
        QSignalSpy changed(&manager, &ManagerCourse::courseChanged);
        // Two spies count their signals separately and cannot tell which came first. Both lambdas
        // append to one list, which keeps the order across signals.
        QStringList order;
        connect(&manager, &ManagerCourse::courseDownloaded, [&] { order << "downloaded"; });
        connect(&manager, &ManagerCourse::courseChanged, [&] { order << "changed"; });

        QVERIFY(manager.getCourseFromId(3));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QString problem;
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/course.php", "get", &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        // A get carries the id as the JSON string "3", whereas a delete carries the number 3. The
        // types recorded by the service pin that difference.
        QCOMPARE(entry.value("form").toObject().value("data").toString(), QStringLiteral(R"({"id":"3"})"));
        QCOMPARE(entry.value("types").toObject(), (QJsonObject { { "id", "string" } }));

        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(downloaded.at(0).at(0).toInt(), 3);
        QCOMPARE(order, (QStringList { "downloaded", "changed" }));
        QCOMPARE(manager.course().databaseId(), 3);
        QCOMPARE(manager.course().version(), 1);
        QCOMPARE(manager.course().topicId(), 2);
        QCOMPARE(manager.course().package(), QStringLiteral("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"));
        QCOMPARE(changed.at(0).at(0).value<Course>().package(), manager.course().package());

        // The caller owns the returned copy, so it has no parent and the scoped pointer deletes
        // it. Setting its version to 9 leaves the manager's course at version 1, which is why the
        // next comparison is false.
        QScopedPointer<Course> copy(manager.getCourse());
        QVERIFY(copy->parent() == nullptr);
        QVERIFY(manager.compare(copy.data()));
        copy->setVersion(9);
        QVERIFY(!manager.compare(copy.data()));
        // The form with two arguments compares the given courses with each other and ignores the
        // manager's own, so the changed copy equals itself here.
        QVERIFY(manager.compare(copy.data(), copy.data()));
        QVERIFY(!manager.compare(nullptr));
    }

    void removeSendsTheIdAsNumber()
    {
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy removed(&manager, &ManagerCourse::courseRemoved);
        QVERIFY(manager.removeCourse(3));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QString problem;
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/course.php", "delete", &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        // The id has no quotes here, unlike in the get request.
        QCOMPARE(entry.value("form").toObject().value("data").toString(), QStringLiteral(R"({"id":3})"));
        QCOMPARE(entry.value("types").toObject(), (QJsonObject { { "id", "number" } }));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 3);
        QVERIFY(serverCourse(3).isEmpty());
    }

    // The removed id is reported whatever data the answer carries.
    void removedIdWhateverTheAnswer()
    {
        QVERIFY(m_service.addFault({ { "path", "/course.php?action=delete" },
                                     { "kind", "status" },
                                     { "status", 200 },
                                     { "message", "OK" },
                                     { "data", QJsonObject { { "id", "12" } } } }));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy removed(&manager, &ManagerCourse::courseRemoved);
        QVERIFY(manager.removeCourse(7));
        QVERIFY(waitIdle(manager));
        QCOMPARE(removed.size(), 1);
        // 7 is the id given to removeCourse; the "12" in the injected answer must not replace it.
        QCOMPARE(removed.at(0).at(0).toInt(), 7);
        QCOMPARE(manager.get_error(), QString());
    }

    void addFromAnArchive()
    {
        const QString archive = makeArchive(m_dir, QStringLiteral("volcans_v2.zip"));
        QVERIFY(!archive.isEmpty());
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerCourse::courseAdded);
        QStringList order;
        connect(&manager, &ManagerCourse::courseAdded, [&] { order << "added"; });
        connect(&manager, &ManagerCourse::courseChanged, [&] { order << "changed"; });

        Course course = makeCourse(2, 2);
        QVERIFY(manager.addCourse(&course, archive));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        // An add sends no courseId, because the service assigns the id and returns it.
        checkUpload("add", R"({"topicId":2,"version":2})", "volcans_v2.zip", sha256(archive));
        QCOMPARE(added.size(), 1);
        // 6 is the id the service gives to the first course added after a reset. failures() uses
        // the same number to show that nothing was stored.
        QCOMPARE(added.at(0).at(0).toInt(), 6);
        QCOMPARE(order, (QStringList { "added", "changed" }));
        QCOMPARE(manager.course().databaseId(), 6);
        // The package name is the archive's file name without its extension: volcans_v2.zip
        // becomes volcans_v2.
        QCOMPARE(manager.course().package(), QStringLiteral("volcans_v2"));
        QCOMPARE(serverCourse(6).value("topicId").toInt(), 2);
        QCOMPARE(serverCourse(6).value("version").toInt(), 2);
    }

    void updateFromAnArchive()
    {
        const QString archive = makeArchive(m_dir, QStringLiteral("compter.zip"));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy updated(&manager, &ManagerCourse::courseUpdated);
        Course course = makeCourse(3, 2, 3);
        QVERIFY(manager.updateCourse(&course, archive));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        // The database id 3 of the course travels as courseId, which tells the service which
        // record to change.
        checkUpload("update", R"({"courseId":3,"topicId":2,"version":3})", "compter.zip", sha256(archive));
        QCOMPARE(updated.size(), 1);
        QCOMPARE(updated.at(0).at(0).toInt(), 3);
        QCOMPARE(manager.course().version(), 3);
        QCOMPARE(manager.course().package(), QStringLiteral("compter"));
        QCOMPARE(serverCourse(3).value("version").toInt(), 3);
    }

    // No quote, backslash or line break of a file name reaches the part's
    // header: the service reads back the escaped name and nothing else.
    void fileNamesAreEscaped_data()
    {
        // Each row pairs a raw file name with the form expected in the request. Quote, backslash,
        // carriage return and line feed become %22, %5C, %0D and %0A; accents and blanks stay as
        // they are.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << "cours-1_a.zip"
                               << "cours-1_a.zip";
        QTest::newRow("accents and blanks") << "Été plage.zip"
                                            << "Été plage.zip";
        QTest::newRow("quotes") << "say \"hi\".zip"
                                << "say %22hi%22.zip";
        // The C++ literal stands for two backslashes, and each one is escaped separately, which
        // gives %5C%5C.
        QTest::newRow("backslash") << "end\\\\.zip"
                                   << "end%5C%5C.zip";
        // Raw line breaks would end the header line and turn the rest of the name into headers of
        // its own. Escaped, the text stays inside the file name, and checkUpload confirms that the
        // file part still has no content type.
        QTest::newRow("header injection") << "x\r\nContent-Type: evil\r\n\r\n.zip"
                                          << "x%0D%0AContent-Type: evil%0D%0A%0D%0A.zip";
        QTest::newRow("quote at the end") << "name.zip\""
                                          << "name.zip%22";
    }

    void fileNamesAreEscaped()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, sent);
        // The static function is checked by itself first, so a failure here points to the escaping
        // and one further down to the upload.
        QCOMPARE(ManagerCourse::escapedFileName(fileName), sent);

        // The archive is created on disk under the raw name, so this test needs a file system that
        // accepts quotes, backslashes and line breaks in names.
        QTemporaryDir dir;
        const QString archive = makeArchive(dir, fileName);
        QVERIFY(!archive.isEmpty());
        QVERIFY(QFileInfo::exists(archive));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerCourse::courseAdded);
        Course course = makeCourse(3, 1);
        QVERIFY(manager.addCourse(&course, archive));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        checkUpload("add", R"({"topicId":1,"version":3})", sent, sha256(archive));
        QCOMPARE(added.size(), 1);
    }

    void archiveProblems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        // The number of requests of any kind that the service has logged once addCourse has
        // failed.
        QTest::addColumn<int>("requests");

        // A path that does not exist is refused before anything is sent, hence 0. The empty path
        // and the folder get past that check and fail when the file is opened, after the token
        // request has gone out, hence 1.
        QTest::newRow("missing file") << m_dir.filePath("missing.zip") << "Package path is no exists" << 0;
        QTest::newRow("empty path") << QString() << "Cannot call /course.php\nCannot open file " << 1;
        QTest::newRow("a folder") << m_dir.path()
                                  << QStringLiteral("Cannot call /course.php\nCannot open file %1").arg(m_dir.path())
                                  << 1;
    }

    void archiveProblems()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QFETCH(int, requests);

        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        Course course = makeCourse(2, 2);
        LogLines log;
        // The call returns false even for the rows that sent a sign-in, so the token refresh takes
        // place inside addCourse and not after it.
        QVERIFY(!manager.addCourse(&course, path));
        QCOMPARE(manager.get_error(), error);
        QVERIFY(log.errors.contains(error));
        QVERIFY(!manager.get_running());
        // At most the sign-in of the token refresh went out.
        const QJsonArray sent = m_service.log();
        // Counted before updateCourse runs, because that call may send a sign-in of its own.
        QCOMPARE(sent.size(), requests);
        QCOMPARE(m_service.requests("/course.php").size(), 0);

        QVERIFY(!manager.updateCourse(&course, path));
        QCOMPARE(manager.get_error(), error);
        QCOMPARE(m_service.requests("/course.php").size(), 0);
    }

    void failures_data()
    {
        // An empty fault object means that nothing is injected and the service refuses the course
        // by its own rules. tokenInvalid is the number of times that signal must be emitted.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("errorPattern");
        QTest::addColumn<int>("tokenInvalid");

        const QString path = QStringLiteral("/course.php?action=add");
        // Topic 2 already holds course 3 at version 1, so adding version 1 again is refused. The
        // other rows use version 2, which is free, and fail only because of their fault.
        QTest::newRow("version taken")
            << QJsonObject() << 1
            << "^Cannot call <course\\.php/action=add>\nThe topic already has a course of version 1$" << 0;
        // Of these rows, only status 320 makes the manager emit tokenInvalid; status 600 is
        // reported as a plain error.
        QTest::newRow("token no longer valid")
            << QJsonObject { { "path", path },
                             { "kind", "status" },
                             { "status", 320 },
                             { "message", "Token is no longer valid" } }
            << 2 << "^Cannot call <course\\.php/action=add>\nToken is no longer valid$" << 1;
        QTest::newRow("status 600") << QJsonObject { { "path", path }, { "kind", "status" }, { "status", 600 } } << 2
                                    << "^Cannot call <course\\.php/action=add>\nInjected status 600$" << 0;
        // The error has two entries: the parser's complaint, then the failed action with an empty
        // reason, which is why the pattern ends in a line break.
        QTest::newRow("malformed answer") << QJsonObject { { "path", path }, { "kind", "malformed" } } << 2
                                          << "^Cannot read response from host .* : json data malformed offset \\d+ - "
                                             "[^\n]+\nCannot call <course\\.php/action=add>\n$"
                                          << 0;
        // This pattern has no anchors, so the text may stand anywhere in the error message.
        QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } } << 2
                                  << "Internal Server Error" << 0;
    }

    void failures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, version);
        QFETCH(QString, errorPattern);
        QFETCH(int, tokenInvalid);

        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        const QString archive = makeArchive(m_dir, QStringLiteral("failing.zip"));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerCourse::courseAdded);
        QSignalSpy changed(&manager, &ManagerCourse::courseChanged);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        LogLines log;
        Course course = makeCourse(version, 2);
        // The result is true although the request is going to fail. A refusal by the service
        // arrives later through the error text, whereas a bad path makes the call itself return
        // false.
        QVERIFY(manager.addCourse(&course, archive));
        QVERIFY(waitIdle(manager));
        QVERIFY2(QRegularExpression(errorPattern).match(manager.get_error()).hasMatch(),
                 qPrintable(manager.get_error()));
        QVERIFY(log.errors.contains(manager.get_error()));
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        QCOMPARE(added.size(), 0);
        QCOMPARE(changed.size(), 0);
        // A failed add must leave no trace on either side: no signals from the manager and no
        // course 6 on the service.
        QVERIFY(serverCourse(6).isEmpty());
    }

    void unknownCourse()
    {
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy downloaded(&manager, &ManagerCourse::courseDownloaded);
        // The manager does not check the id itself, so the call starts normally and the service's
        // answer brings the error.
        QVERIFY(manager.getCourseFromId(77));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QStringLiteral("Cannot call <course.php/action=get>\nUnknown course 77"));
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(manager.course().databaseId(), -1);
    }

    void tokenRefusedThenRefreshed()
    {
        // With a count of 1, the first get is refused and the second is answered normally.
        QVERIFY(m_service.addFault({ { "path", "/course.php?action=get" },
                                     { "kind", "status" },
                                     { "status", 320 },
                                     { "message", "Token is no longer valid" },
                                     { "count", 1 } }));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        QSignalSpy downloaded(&manager, &ManagerCourse::courseDownloaded);
        QVERIFY(manager.getCourseFromId(1));
        QVERIFY(waitIdle(manager));
        QCOMPARE(tokenSpy.size(), 1);
        // The manager does not repeat a refused request by itself; the caller has to ask again. A
        // silent retry would have made two downloads in total instead of one.
        QVERIFY(manager.getCourseFromId(1));
        QVERIFY(waitIdle(manager));
        QCOMPARE(downloaded.size(), 1);
        // signIn sends no request of its own, so both logins come from the two calls: one before
        // the refused get, and one because the refused token was not used again.
        QCOMPARE(m_service.requests("/user.php", "login").size(), 2);
    }

    // The course is copied at the call: destroying it during the token
    // refresh changes nothing in the request.
    void courseDestroyedDuringTheRefresh()
    {
        const QString archive = makeArchive(m_dir, QStringLiteral("brief.zip"));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        // Allocated on the heap because deleteLater will delete it.
        auto* course = new Course();
        *course = makeCourse(4, 1);
        QPointer<Course> watch(course);
        // The timer can fire only while an event loop runs, and addCourse runs one while it waits
        // for the token.
        QTimer::singleShot(0, course, &QObject::deleteLater);
        QVERIFY(manager.addCourse(course, archive));
        // Shows that the course was really deleted inside addCourse. If it were still alive, the
        // upload check below would prove nothing about the copy.
        QVERIFY(watch.isNull());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        checkUpload("add", R"({"topicId":1,"version":4})", "brief.zip", sha256(archive));
    }

    // A package is packed on the writer thread, then uploaded; the course
    // may be gone by then.
    void addAndUpdateFromAPackage()
    {
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerCourse::courseAdded);
        QSignalSpy updated(&manager, &ManagerCourse::courseUpdated);
        QSignalSpy progress(&manager, &WebApiManager::progressChanged);

        Package package;
        package.setName(QStringLiteral("volcans"));
        package.pageList().add(Page());
        auto* course = new Course();
        *course = makeCourse(5, 1);
        QVERIFY(manager.addCourse(course, &package));
        // Deleted as soon as addCourse returns, when the archive may still be being written, so
        // the later upload has to work from the manager's own copy.
        delete course;
        // The first progress value, -1, is emitted before addCourse returns and thus ahead of the
        // upload.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.at(0).at(0).toInt(), -1);
        // Packing runs on another thread, so the signal is polled for up to 15 seconds before the
        // manager is expected to be idle.
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 15000);
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        checkUpload("add", R"({"topicId":1,"version":5})", QString(), QByteArray());
        const QJsonObject filePart = part(m_service.requests("/course.php", "add").at(0).toObject(), "file");
        // The manager picks the archive name itself, so only its shape is checked: digits followed
        // by .zip.
        QVERIFY2(QRegularExpression("^\\d+\\.zip$").match(filePart.value("filename").toString()).hasMatch(),
                 qPrintable(filePart.value("filename").toString()));
        const int id = added.at(0).at(0).toInt();
        QCOMPARE(serverCourse(id).value("version").toInt(), 5);

        // Reuses the id reported by the add, so the update must change that same record from
        // version 5 to 6.
        Course existing = makeCourse(6, 1, id);
        QVERIFY(manager.updateCourse(&existing, &package));
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, 15000);
        QVERIFY(waitIdle(manager));
        checkUpload("update", QStringLiteral(R"({"courseId":%1,"topicId":1,"version":6})").arg(id).toUtf8(), QString(),
                    QByteArray());
        QCOMPARE(serverCourse(id).value("version").toInt(), 6);
    }

    void nullArgumentsAreRefused()
    {
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        Course course = makeCourse(2, 1);
        // The cast selects the Package overload rather than the one taking an archive path.
        QVERIFY(!manager.addCourse(&course, static_cast<Package*>(nullptr)));
        QCOMPARE(manager.get_error(), QStringLiteral("Package is empty (internal error)"));
        QVERIFY(!manager.updateCourse(&course, static_cast<Package*>(nullptr)));
        Package package;
        QVERIFY(!manager.addCourse(nullptr, &package));
        QCOMPARE(manager.get_error(), QStringLiteral("Course is empty (internal error)"));
        // The path overload refuses a null course as well.
        QVERIFY(!manager.addCourse(nullptr, m_dir.path()));
        QVERIFY(!manager.get_running());
        // Lets the event loop run for a moment, so that a request started by mistake would reach
        // the service. Without the wait, an empty log would prove little.
        QTest::qWait(100);
        QCOMPARE(m_service.log().size(), 0);
    }

    // A new request replaces a pending package upload: the late end of
    // its write sends nothing.
    void newRequestDropsAPendingWrite()
    {
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerCourse::courseAdded);
        QSignalSpy downloaded(&manager, &ManagerCourse::courseDownloaded);
        Package package;
        package.pageList().add(Page());
        Course course = makeCourse(5, 1);
        QVERIFY(manager.addCourse(&course, &package));
        // Called straight after addCourse, without waiting, so that the package upload is still
        // pending when the new request takes over.
        QVERIFY(manager.getCourseFromId(1));
        QVERIFY(waitIdle(manager));
        // The dropped writer was waited for: its end signal, if any, is queued.
        tesyra::test::deliverPostedEvents();
        // Read after the posted events were delivered, so a late end of the write has had its
        // chance to cause an upload.
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(added.size(), 0);
        QCOMPARE(m_service.requests("/course.php", "add").size(), 0);
        QCOMPARE(manager.course().databaseId(), 1);
    }

    void destroyedWhileWriting()
    {
        {
            // The inner block sets the moment of destruction. Locals go in reverse order, so the
            // course and the package are gone before the manager's destructor runs, possibly with
            // the write still going on.
            ManagerCourse manager;
            signIn(manager, m_service.baseUrl());
            Package package;
            package.pageList().add(Page());
            Course course = makeCourse(5, 1);
            QVERIFY(manager.addCourse(&course, &package));
        }
        // Delivers what the writer may have left in the queue. With the manager gone, none of it
        // may lead to an upload.
        tesyra::test::deliverPostedEvents();
        QCOMPARE(m_service.requests("/course.php", "add").size(), 0);
    }

    void cleanStopsAndEmpties()
    {
        // The service holds back its answer, so clean() meets a request that is still open.
        QVERIFY(m_service.addFault({ { "path", "/course.php?action=get" }, { "kind", "hang" }, { "timeout", 20 } }));
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        QVERIFY(manager.getCourseFromId(1));
        // Waits until the service has logged the get; cleaning earlier could stop the manager
        // before the request was sent.
        QTRY_COMPARE(m_service.requests("/course.php", "get").size(), 1);
        manager.clean();
        QVERIFY(!manager.get_running());
        // One change when the request starts and one when clean() stops it.
        QCOMPARE(running.size(), 2);
        QCOMPARE(manager.course().databaseId(), -1);
        tesyra::test::deliverPostedEvents();
        // Stopping on purpose is not an error, so no error signal may arrive, not even a queued
        // one.
        QCOMPARE(errors.size(), 0);
    }

    void debugProperty()
    {
        ManagerCourse manager;
        QSignalSpy debug(&manager, &ManagerCourse::debugChanged);
        manager.setDebug(true);
        // Setting the same value again must not emit the signal, so two calls give one change.
        manager.setDebug(true);
        QVERIFY(manager.debug());
        QCOMPARE(debug.size(), 1);
    }

    // A package that cannot be packed is reported and sends nothing.
    void packingFails()
    {
        const QString temp = tesyra::common::PathTool::GetInstance().getTempPath();
        // Without its temporary directory the manager has nowhere to write the archive, which
        // makes packing fail.
        QVERIFY(QDir(temp).removeRecursively());
        ManagerCourse manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy errors(&manager, &WebApiManager::errorChanged);
        Package package;
        Course course = makeCourse(5, 1);
        // Returns true because the packing fails later, on the writer thread. The failure reaches
        // the caller through errorChanged.
        QVERIFY(manager.addCourse(&course, &package));
        QVERIFY(errors.wait(15000));
        QVERIFY2(manager.get_error().startsWith("Cannot create course archive : "), qPrintable(manager.get_error()));
        QVERIFY(!manager.get_running());
        // The log holds not even a sign-in, so the token is requested only after the archive has
        // been packed.
        QCOMPARE(m_service.log().size(), 0);
        // The path comes from a process-wide singleton, so the directory is put back for later use
        // in the same run.
        QVERIFY(QDir().mkpath(temp));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the code moc generates for it has to be
// included after the declaration; without it the program does not link.
QTEST_MAIN(TestManagerCourse)
#include "tst_managercourse.moc"
