/*
 * Sends requests built by WebServiceProtocol to a running WebService and checks them from both
 * ends. On the client side the answer must have status 200; on the service side the log must show
 * one matching request with the expected JSON type for each listed field. The requests are rows of
 * a table run by a single test function, with the service reset before each row so that additions
 * and deletions do not carry over. The archive download has its own test because its result is a
 * file rather than an envelope.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include "common/passwordtool.h"
#include "core/managerconnection.h"
#include "core/webserviceprotocol.h"
#include "datamodel/kidsettings.h"
#include "helper_testclient.h"
#include "helper_webservice.h"

using tesyra::common::PasswordTool;
using tesyra::core::ManagerConnection;
using P = tesyra::core::WebServiceProtocol;

// Every request of the protocol table, sent to the service stand-in: the
// service must accept its field types and carry it out.
class TestWebServiceProtocol : public QObject
{
    Q_OBJECT

    WebService m_service;

private slots:
    void initTestCase()
    {
        // Gives this program a settings store of its own, apart from the one used by the
        // WebApiManager tests, which clear theirs.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("protocol"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    // The list rows expect fixed sizes and the log checks expect a single entry, so leftovers from
    // an earlier row would break both.
    void init() { QVERIFY(m_service.reset()); }

    // "types" names only the fields to verify, not necessarily all that are sent. An answerSize of
    // -1 means that the answer is not checked as a list.
    void requests_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<QVariantMap>("types");
        QTest::addColumn<int>("answerSize");

        // The settings travel as compact JSON text inside a string field, not as a nested object;
        // the "kid add" row therefore expects the type "string".
        const QByteArray settings = tesyra::datamodel::KidSettings().toJson(QJsonDocument::Compact);
        QTest::newRow("topic") << P::cst_topic_get << P::topicGet(1) << true << QVariantMap { { "id", "number" } }
                               << -1;
        // The author id is passed as a number but must be sent as a string, unlike the topic id in
        // the row above.
        QTest::newRow("topics of an author")
            << P::cst_topic_get << P::topicListByAuthor(1) << true << QVariantMap { { "authorId", "string" } } << 2;
        QTest::newRow("topics of a language") << P::cst_topic_get << P::topicListByLanguage("en") << true
                                              << QVariantMap { { "languageId", "string" } } << 2;
        QTest::newRow("topic add") << P::cst_topic_add << P::topicAdd("Volcans", 2, "Lave", 0) << true
                                   << QVariantMap { { "name", "string" },
                                                    { "categoryId", "number" },
                                                    { "description", "string" },
                                                    { "publicationState", "number" } }
                                   << -1;
        QTest::newRow("topic update") << P::cst_topic_update << P::topicUpdate(1, 1, "Autre", 0) << true
                                      << QVariantMap { { "id", "number" }, { "categoryId", "number" } } << -1;
        // Uses the same path as the full update but another set of fields, so the service must
        // accept both shapes.
        QTest::newRow("topic publication")
            << P::cst_topic_update << P::topicUpdatePublication(1, 0) << true
            << QVariantMap { { "id", "number" }, { "publicationState", "number" } } << -1;
        QTest::newRow("topic delete") << P::cst_topic_delete << P::topicDelete(2) << true
                                      << QVariantMap { { "id", "number" } } << -1;
        // The "simple" field is added by categoryGet() itself and has to be a number.
        QTest::newRow("categories of every language")
            << P::cst_category_get << P::categoryGet("*") << true
            << QVariantMap { { "languageId", "string" }, { "simple", "number" } } << 4;
        // A parent of -1 means top level. The field must then be left out altogether rather than
        // sent as -1, which requests() checks at its end.
        QTest::newRow("top-level category add")
            << P::cst_category_add << P::categoryAdd("Art", "fr", -1) << true
            << QVariantMap { { "name", "string" }, { "languageId", "string" } } << -1;
        QTest::newRow("sub-category add") << P::cst_category_add << P::categoryAdd("Optique", "fr", 1) << true
                                          << QVariantMap { { "parentId", "number" } } << -1;
        // Courses are fetched and updated with the id as a string but deleted with a number, so
        // the two forms must not be unified.
        QTest::newRow("course") << P::cst_course_get << P::courseGet(1) << true << QVariantMap { { "id", "string" } }
                                << -1;
        QTest::newRow("course package update")
            << P::cst_course_update << P::courseUpdatePackage(1) << true << QVariantMap { { "id", "string" } } << -1;
        QTest::newRow("course delete") << P::cst_course_delete << P::courseDelete(3) << true
                                       << QVariantMap { { "id", "number" } } << -1;
        QTest::newRow("kid") << P::cst_kid_get << P::kidGet(1) << true << QVariantMap { { "id", "number" } } << -1;
        // The map is empty, so this row checks no field types; the list of two kids is what it
        // verifies.
        QTest::newRow("kids") << P::cst_kid_get << P::kidList() << true << QVariantMap() << 2;
        QTest::newRow("kid add") << P::cst_kid_add << P::kidAdd("Zoé", "CP", settings) << true
                                 << QVariantMap { { "name", "string" },
                                                  { "classroom", "string" },
                                                  { "settings", "string" } }
                                 << -1;
        QTest::newRow("kid update") << P::cst_kid_update << P::kidUpdate(1, "Léa B.", "CE1") << true
                                    << QVariantMap { { "id", "number" },
                                                     { "name", "string" },
                                                     { "classroom", "string" } }
                                    << -1;
        QTest::newRow("kid delete") << P::cst_kid_delete << P::kidDelete(2) << true
                                    << QVariantMap { { "id", "number" } } << -1;
        // Update checks work without an account: this row and the next must cause no login and
        // carry no token.
        QTest::newRow("update check") << P::cst_app_update_check << P::appUpdateCheck(false) << false
                                      << QVariantMap { { "app", "string" } } << -1;
        QTest::newRow("portable update check")
            << P::cst_app_update_check << P::appUpdateCheck(true) << false << QVariantMap { { "app", "string" } } << -1;
    }

    void requests()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, data);
        QFETCH(bool, authenticated);
        QFETCH(QVariantMap, types);
        QFETCH(int, answerSize);

        TestClient client;
        client.set_baseUrl(m_service.baseUrl());
        // Credentials are set even for rows without authentication. A missing login there is thus
        // due to the flag, not to a client that had nothing to sign in with.
        client.set_login(QStringLiteral("teacher@tesyra.test"));
        client.set_password(PasswordTool().encrypt(QStringLiteral("Teacher-Pass-1")));
        QSignalSpy answered(&client, &TestClient::answered);
        QVERIFY(client.request(path, data, authenticated));
        QVERIFY(answered.wait(10000));
        // Written with QVERIFY2 so that a failure prints the service's message and not just a
        // number.
        QVERIFY2(client.status == 200, qPrintable(client.get_error()));
        // toArray() turns an object into an empty list, so a size check would be misleading for
        // rows that answer a single record.
        if (answerSize >= 0)
            QCOMPARE(client.data.toArray().size(), answerSize);

        // For "/topic.php?action=get" this yields "get", and the section before '?' in the next
        // line yields "/topic.php", the two keys of the service log.
        const QString action = path.section(QStringLiteral("action="), 1);
        const QJsonArray entries = m_service.requests(path.section('?', 0, 0), action);
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.at(0).toObject();
        const QJsonObject sent = entry.value("types").toObject();
        // A field that was not sent reads as an empty string here and fails too, so missing fields
        // are caught along with wrong types.
        for (auto it = types.cbegin(); it != types.cend(); ++it)
            QCOMPARE(sent.value(it.key()).toString(), it.value().toString());
        QCOMPARE(entry.value("headers").toObject().contains("x-tesyra-token"), authenticated);
        // One login per authenticated request, none otherwise.
        QCOMPARE(m_service.requests("/user.php", "login").size(), authenticated ? 1 : 0);
        // toInt(-1) makes an absent parentId count as -1, so the check applies whether the builder
        // drops the field or a negative value slips in. The sub-category row has parent 1 and is
        // left out.
        if (path == P::cst_category_add && data.value("parentId").toInt(-1) < 0)
            QVERIFY(!sent.contains("parentId"));
    }

    void packageDownloadAnswersTheArchive()
    {
        TestClient client;
        client.set_baseUrl(m_service.baseUrl());
        client.set_login(QStringLiteral("teacher@tesyra.test"));
        client.set_password(PasswordTool().encrypt(QStringLiteral("Teacher-Pass-1")));
        QSignalSpy answered(&client, &TestClient::answered);
        QTemporaryDir dir;
        // With a destination set, the answer goes to this file, so the checks below use the
        // service log and the file instead of the client's data.
        client.set_destination(dir.filePath("package.zip"));
        // The authentication argument is left at its default, and the credentials set above are
        // there for the sign-in.
        QVERIFY(client.request(P::cst_course_package, P::coursePackage(1)));
        QVERIFY(answered.wait(10000));
        const QJsonArray entries = m_service.requests("/course.php", "getPackage");
        QCOMPARE(entries.size(), 1);
        // Like courseGet(), the package request sends its id as a string.
        QCOMPARE(entries.at(0).toObject().value("types").toObject().value("id").toString(), QStringLiteral("string"));
        QCOMPARE(entries.at(0).toObject().value("answer").toObject().value("contentType").toString(),
                 QStringLiteral("application/zip"));
        QFile file(dir.filePath("package.zip"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first four bytes are the ZIP signature; a refusal in JSON would start differently.
        QVERIFY(file.read(4) == QByteArray("PK\x03\x04"));
    }
};

// Runs the tests with a QCoreApplication and no GUI, which is enough for the signal waits.
QTEST_GUILESS_MAIN(TestWebServiceProtocol)
#include "tst_webserviceprotocol.moc"
