/*
 * Exercises WebApiManager through TestClient against a running WebService, checking results,
 * signals, logged lines and downloaded files. The service is started once and shared by the test
 * functions; before each one the service and the stored settings are reset, so request counts
 * start from nothing. A typical test installs a fault if it needs one, gives the client its
 * credentials, sends a request and waits for the answered signal. It then compares the client's
 * state with the service's request log, which shows what was really sent. The refresh and stop
 * tests rely on timers that fire inside a wait that blocks the calling code, so the order in which
 * those timers are queued matters.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/testsupport.h"
#include "core/managerconnection.h"
#include "core/webapimanager.h"
#include "core/webserviceprotocol.h"
#include "helper_testclient.h"
#include "helper_webservice.h"

using tesyra::common::LogManager;
using tesyra::common::PasswordTool;
using tesyra::core::ManagerConnection;
using tesyra::core::WebApiManager;
using tesyra::core::WebServiceProtocol;
using tesyra::test::LogLines;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Doubles as the QSettings key under which the sign-in record is looked up in
// refreshKeepsTheSignInRecord().
const QString cst_teacher = QStringLiteral("teacher@tesyra.test");
const QString cst_teacher_password = QStringLiteral("Teacher-Pass-1");
// Serves both as the requested path and as the path of the fault that slows it down, so the two
// have to stay identical.
const QString cst_installer = QStringLiteral("/download/tesyra-setup-1.2.0.exe");

} // namespace

class TestWebApiManager : public QObject
{
    Q_OBJECT

    WebService m_service;

    // Loads the credentials but contacts nobody: the login goes out later, as the first step of an
    // authenticated request() or of refreshToken(). The password is handed over in the form
    // PasswordTool::encrypt() gives it, not as plain text.
    void signIn(TestClient& client, const QString& password = cst_teacher_password)
    {
        client.set_baseUrl(m_service.baseUrl());
        client.set_login(cst_teacher);
        client.set_password(PasswordTool().encrypt(password));
    }

    // The spy exists only from this call on, so call it right after request(), before control
    // returns to the event loop. An answer signalled earlier would be missed and the wait would
    // run to its time-out.
    static bool waitAnswer(TestClient& client, int timeoutMs = 15000)
    {
        QSignalSpy answered(&client, &TestClient::answered);
        return answered.wait(timeoutMs);
    }

private slots:
    void initTestCase()
    {
        // These names decide which store a default QSettings opens, so they must be set before
        // init() clears it; the clear then empties the store of this test program.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("webapi"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    void init()
    {
        // Runs before every data row too, not just once per function. Without the clear, a sign-in
        // record left by one row would break the "no record" row of refreshKeepsTheSignInRecord().
        QVERIFY(m_service.reset());
        QSettings().clear();
    }

    // One request has to produce two exchanges: a login without credentials headers, then the
    // topic request carrying the id and token that the login returned.
    void authenticatedRequestCarriesAFreshToken()
    {
        TestClient client;
        signIn(client);
        QSignalSpy userIdSpy(&client, &WebApiManager::userIdChanged);
        QSignalSpy tokenSpy(&client, &WebApiManager::tokenChanged);
        QSignalSpy running(&client, &WebApiManager::runningChanged);

        QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(1)));
        QVERIFY(client.get_running());
        QVERIFY(waitAnswer(client));

        QCOMPARE(client.httpStatus, 200);
        QCOMPARE(client.status, 200);
        QCOMPARE(client.data.toObject().value("name").toString(), QStringLiteral("Les planètes"));
        QCOMPARE(client.get_error(), QString());
        QCOMPARE(client.get_userId(), 1);
        QVERIFY(!client.get_token().isEmpty());
        // The refresh fills in user id and token without emitting their change signals: both
        // values are set by now, yet the spies have seen nothing.
        QCOMPARE(userIdSpy.size(), 0);
        QCOMPARE(tokenSpy.size(), 0);
        // Exactly one true and one false: the login that precedes the request must not show up as
        // a running period of its own.
        QCOMPARE(running.size(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        QVERIFY(!client.get_running());

        const QJsonArray log = m_service.log();
        // Two entries, and the order counts: the login has to come first because the headers of
        // the topic request depend on its answer.
        QCOMPARE(log.size(), 2);
        const QJsonObject login = log.at(0).toObject();
        QCOMPARE(login.value("path").toString(), QStringLiteral("/user.php"));
        QCOMPARE(login.value("action").toString(), QStringLiteral("login"));
        QVERIFY(!login.value("headers").toObject().contains("x-tesyra-token"));
        QVERIFY(!login.value("headers").toObject().contains("x-tesyra-user-id"));

        const QJsonObject topic = log.at(1).toObject();
        QCOMPARE(topic.value("path").toString(), QStringLiteral("/topic.php"));
        QCOMPARE(topic.value("action").toString(), QStringLiteral("get"));
        QCOMPARE(topic.value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
        // Percent-decoded this is data={"id":1}: the whole JSON object travels as the single form
        // field "data". The 1 has no quotes, which is why the service reports the type "number"
        // for it.
        QCOMPARE(topic.value("body").toString(), QStringLiteral("data=%7B%22id%22%3A1%7D"));
        QCOMPARE(topic.value("types").toObject().value("id").toString(), QStringLiteral("number"));
        const QJsonObject headers = topic.value("headers").toObject();
        QCOMPARE(headers.value("x-tesyra-user-id").toString(), QStringLiteral("1"));
        QCOMPARE(headers.value("x-tesyra-token").toString(), client.get_token());
    }

    // Each row uses characters that mean something in a form body: '+' can stand for a space, '&'
    // and ';' can separate fields, '=' splits name from value and '%' starts an escape.
    void formValuesArriveUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plus signs") << QStringLiteral("C++ a+b");
        QTest::newRow("form separators") << QStringLiteral("x&y=z;w");
        QTest::newRow("percent and accents") << QStringLiteral("100% élève über");
        QTest::newRow("quotes and line break") << QStringLiteral("say \"hi\"\nnext");
    }

    void formValuesArriveUnchanged()
    {
        QFETCH(QString, name);
        TestClient client;
        signIn(client);
        // The description "a+b=c" is the same in every row, so a second field with special
        // characters is checked along with the varying name.
        QVERIFY(client.request(WebServiceProtocol::cst_topic_add,
                               WebServiceProtocol::topicAdd(name, 2, QStringLiteral("a+b=c"), 1)));
        QVERIFY(waitAnswer(client));
        QCOMPARE(client.status, 200);
        QCOMPARE(client.data.toObject().value("name").toString(), name);
        QCOMPARE(client.data.toObject().value("description").toString(), QStringLiteral("a+b=c"));

        const QJsonArray added = m_service.requests("/topic.php", "add");
        QCOMPARE(added.size(), 1);
        const QJsonObject entry = added.at(0).toObject();
        // A form decoder reads a bare '+' as a space, so no '+' at all may appear in the body. In
        // "C++ a+b" each plus has to travel as %2B, and the space needs an escape too, not the '+'
        // shorthand.
        QVERIFY(!entry.value("body").toString().contains('+'));
        QCOMPARE(entry.value("data").toObject().value("name").toString(), name);
        const QJsonObject types = entry.value("types").toObject();
        // Passing through the form encoding must not turn the numbers into strings.
        QCOMPARE(types.value("categoryId").toString(), QStringLiteral("number"));
        QCOMPARE(types.value("publicationState").toString(), QStringLiteral("number"));
    }

    // Two status values are kept apart: httpStatus belongs to the transport, status to the JSON
    // envelope inside the answer. The envelope status is 0 when the answer cannot be read as an
    // envelope and -1 when HTTP itself failed. An empty errorPattern means that no error is
    // expected at all.
    void envelopeOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("topicId");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorPattern");
        QTest::addColumn<int>("tokenInvalid");

        const QString path = QStringLiteral("/topic.php?action=get");
        QTest::newRow("success") << QJsonObject() << 1 << 200 << 200 << QString() << 0;
        // Text in front of the JSON must be skipped without an error, so this row expects the same
        // result as "success".
        QTest::newRow("text before the envelope")
            << QJsonObject { { "path", path }, { "kind", "prefix" } } << 1 << 200 << 200 << QString() << 0;
        // No fault is needed here: the service does not know topic 999. The transport still says
        // 200, and only the envelope carries the 404.
        QTest::newRow("failure status") << QJsonObject() << 999 << 200 << 404
                                        << QStringLiteral("^Cannot call <topic\\.php/action=get>\nUnknown topic$") << 0;
        // Status 320 is the one that also raises tokenInvalid; the 404 above is an error as well
        // but must leave that signal alone.
        QTest::newRow("token no longer valid")
            << QJsonObject { { "path", path },
                             { "kind", "status" },
                             { "status", 320 },
                             { "message", "Token is no longer valid" } }
            << 1 << 200 << 320 << QStringLiteral("^Cannot call <topic\\.php/action=get>\nToken is no longer valid$")
            << 1;
        QTest::newRow("malformed answer")
            << QJsonObject { { "path", path }, { "kind", "malformed" } } << 1 << 200 << 0
            << QStringLiteral("^Cannot read response from host %1 : json data malformed offset \\d+ - .+$") << 0;
        // An array cannot be an envelope even where it is valid JSON. The pattern ends right after
        // "malformed", with no offset as in the row above.
        QTest::newRow("array root") << QJsonObject { { "path", path }, { "kind", "array" } } << 1 << 200 << 0
                                    << QStringLiteral("^Cannot read response from host %1 : json data malformed$") << 0;
        // This pattern has no anchors, so the message may hold more text around the HTTP reason.
        QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } } << 1 << 500
                                  << -1 << QStringLiteral("Internal Server Error") << 0;
    }

    void envelopeOutcomes()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, topicId);
        QFETCH(int, httpStatus);
        QFETCH(int, status);
        QFETCH(QString, errorPattern);
        QFETCH(int, tokenInvalid);

        // An empty object stands for "no fault"; such rows run against the service's normal
        // behaviour.
        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        TestClient client;
        signIn(client);
        QSignalSpy errorSpy(&client, &WebApiManager::errorChanged);
        QSignalSpy tokenSpy(&client, &WebApiManager::tokenInvalid);
        // Created before the request so that the errors it logs are caught; the rows without an
        // error need this list to stay empty.
        LogLines lines;

        QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(topicId)));
        QVERIFY(waitAnswer(client));
        QCOMPARE(client.httpStatus, httpStatus);
        QCOMPARE(client.status, status);
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        QVERIFY(!client.get_running());
        if (errorPattern.isEmpty()) {
            QCOMPARE(client.get_error(), QString());
            QCOMPARE(errorSpy.size(), 0);
            QVERIFY(lines.errors.isEmpty());
            // toString() yields an empty string for a JSON number, so this also checks that the
            // service answers the id as a string, although the request sent it as a number.
            QCOMPARE(client.data.toObject().value("id").toString(), QStringLiteral("1"));
        } else {
            // The base URL holds characters such as '.' that a pattern would treat as wildcards,
            // hence the escape. arg() is used only where %1 is present, because QString warns when
            // there is no placeholder to fill.
            const QRegularExpression pattern(errorPattern.contains("%1")
                                                 ? errorPattern.arg(QRegularExpression::escape(m_service.baseUrl()))
                                                 : errorPattern);
            QVERIFY2(pattern.match(client.get_error()).hasMatch(), qPrintable(client.get_error()));
            // The error may change more than once during a request; what counts is that the last
            // signal carries the text the getter returns.
            QVERIFY(errorSpy.size() >= 1);
            QCOMPARE(errorSpy.last().at(0).toString(), client.get_error());
            QVERIFY(lines.errors.contains(client.get_error()));
        }
    }

    // A refused download leaves an envelope where an archive was expected, so envelopes have to be
    // readable from a file too, including one with text before the JSON.
    void envelopeFromAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("answer.zip");
        QVERIFY(writeFile(path,
                          "Notice: test mode\n{\"status\": 404, \"message\": \"Unknown course 77\", \"data\": null}"));
        TestClient client;
        int status = 0;
        QString message;
        const QJsonValue data = client.envelopeFromFile(path, &status, &message);
        QCOMPARE(status, 404);
        QCOMPARE(message, QStringLiteral("Unknown course 77"));
        QVERIFY(data.isNull());

        QSignalSpy errorSpy(&client, &WebApiManager::errorChanged);
        // Set back to 0 so that the 404 of the first call cannot hide behind the second one. For a
        // missing file the status has to be 0, the data null, and no error may be signalled.
        status = 0;
        QVERIFY(client.envelopeFromFile(dir.filePath("missing"), &status, &message).isNull());
        QCOMPARE(status, 0);
        QCOMPARE(errorSpy.size(), 0);
    }

    void staleTokenIsReplacedBeforeTheRequest()
    {
        TestClient client;
        signIn(client);
        // Plants a session with a token the service never issued. If the client trusted a token it
        // already has, this one would go out with the request.
        client.setSession(1, QStringLiteral("stale-token"));
        QVERIFY(client.request(WebServiceProtocol::cst_kid_get, WebServiceProtocol::kidList()));
        QVERIFY(waitAnswer(client));
        QCOMPARE(client.status, 200);
        QCOMPARE(client.data.toArray().size(), 2);
        const QJsonArray kids = m_service.requests("/kid.php", "get");
        QCOMPARE(kids.size(), 1);
        // Looks at the header the service received, since the client's own token could have been
        // replaced too late to matter.
        QVERIFY(kids.at(0).toObject().value("headers").toObject().value("x-tesyra-token").toString() != "stale-token");
    }

    // The sign-in before each request renews the token only: the record
    // the user's own sign-in stored is not rewritten (a new verifier costs
    // a slow derivation on the window's thread), and none is made.
    void refreshKeepsTheSignInRecord_data()
    {
        QTest::addColumn<bool>("signedInBefore");
        QTest::newRow("record of the sign-in") << true;
        QTest::newRow("no record") << false;
    }

    void refreshKeepsTheSignInRecord()
    {
        QFETCH(bool, signedInBefore);
        // Performs the user's own sign-in, which writes the record. The connection object is
        // destroyed at the end of the block, so what the rest of the test sees is the stored
        // record, not a live object.
        if (signedInBefore) {
            ManagerConnection connection;
            connection.set_baseUrl(m_service.baseUrl());
            connection.set_localConnection(false);
            QSignalSpy connected(&connection, &ManagerConnection::connectedChanged);
            QVERIFY(connection.connection(cst_teacher, cst_teacher_password));
            // connection() returns before the outcome is known; connectedChanged reports it, and
            // the getter then tells whether it was a success.
            QVERIFY(connected.wait(15000));
            QVERIFY(connection.get_connected());
        }
        // The raw bytes are kept so that any rewrite shows up, even one that stores an equivalent
        // record. Without a sign-in the value is empty and contains no verifier.
        const QByteArray before = QSettings().value(cst_teacher).toByteArray();
        QCOMPARE(before.contains("passwordVerifier"), signedInBefore);

        TestClient client;
        signIn(client);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(1)));
            QVERIFY(waitAnswer(client));
            QCOMPARE(client.status, 200);
        }
        // Each of the two requests signs in again, which makes 2 logins; the user's own sign-in
        // through ManagerConnection brings the first row to 3.
        QCOMPARE(m_service.requests("/user.php", "login").size(), signedInBefore ? 3 : 2);
        QCOMPARE(QSettings().value(cst_teacher).toByteArray(), before);
        // Needed besides the byte comparison: a missing key and a key stored with an empty value
        // both read as an empty array.
        QCOMPARE(QSettings().contains(cst_teacher), signedInBefore);
    }

    // A refused login does not cancel the request. It is sent without a valid session, the service
    // answers 320, and the caller learns of the problem through the same tokenInvalid path as for
    // an expired token.
    void failedRefreshStillSendsTheRequest()
    {
        TestClient client;
        signIn(client, QStringLiteral("wrong password"));
        QSignalSpy tokenSpy(&client, &WebApiManager::tokenInvalid);
        LogLines lines;
        QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(1)));
        QVERIFY(waitAnswer(client));
        // The login failure itself is only logged; get_error() below holds the message of the
        // topic request.
        QVERIFY(
            lines.errors.contains(QStringLiteral("[TestClient] - Cannot get new token => Wrong e-mail or password")));
        QCOMPARE(client.status, 320);
        QCOMPARE(tokenSpy.size(), 1);
        QCOMPARE(client.get_error(), QStringLiteral("Cannot call <topic.php/action=get>\nToken is no longer valid"));
        const QJsonArray topics = m_service.requests("/topic.php", "get");
        QCOMPARE(topics.size(), 1);
        // -1 is the user id of a client that has no session, and it goes out as it is.
        QCOMPARE(topics.at(0).toObject().value("headers").toObject().value("x-tesyra-user-id").toString(),
                 QStringLiteral("-1"));
    }

    // The service holds the login back for 20 s, far longer than the 300 ms allowed, so the
    // client's own limit has to end the refresh.
    void refreshTimesOut()
    {
        QVERIFY(m_service.addFault({ { "path", "/user.php?action=login" }, { "kind", "hang" }, { "timeout", 20 } }));
        TestClient client;
        signIn(client);
        LogLines lines;
        QElapsedTimer timer;
        // Started before refreshToken() so that the measured time covers the full wait; a result
        // below 300 ms would mean that something other than the time-out ended it.
        timer.start();
        QVERIFY(!client.refreshToken(300));
        QVERIFY(timer.elapsed() >= 300);
        QVERIFY(lines.errors.contains(QStringLiteral("[TestClient] - Cannot get new token => timeout")));
        QCOMPARE(client.get_userId(), -1);
    }

    void stopEndsTheRefresh()
    {
        QVERIFY(m_service.addFault({ { "path", "/user.php?action=login" }, { "kind", "hang" }, { "timeout", 20 } }));
        TestClient client;
        signIn(client);
        LogLines lines;
        // Stopped once the sign-in is under way; without the stop only the
        // service's 20 s would end the refresh.
        QTimer::singleShot(0, &client, [this, &client] {
            // Runs inside the event loop of the refresh, since refreshToken() below does not
            // return until the refresh is over. Waiting for the login to reach the service makes
            // sure stop() interrupts a sign-in in progress, not one that has yet to start.
            QVERIFY(m_service.waitForRequests("/user.php", "login"));
            QCOMPARE(m_service.requests("/user.php", "login").size(), 1);
            client.stop();
        });
        // The 60 s limit lies well above the 20 s hang, so the client's time-out cannot be what
        // ends this refresh.
        QVERIFY(!client.refreshToken(60000));
        // contains() on the list compares whole lines, so the trailing space after the exclamation
        // mark is part of the expected text.
        QVERIFY(lines.debugs.contains(QStringLiteral("[TestClient] - token update stopped ! ")));
        QVERIFY(!lines.errors.contains(QStringLiteral("[TestClient] - Cannot get new token => timeout")));
    }

    // The program ends while a refresh on its thread waits for the
    // service: the refresh ends with the event loop, not at its time-out
    // (no event runs any more, the answer cannot come).
    void endOfTheEventLoopEndsTheRefresh()
    {
        QVERIFY(m_service.addFault({ { "path", "/user.php?action=login" }, { "kind", "hang" }, { "timeout", 20 } }));
        TestClient client;
        signIn(client);
        LogLines lines;
        // Equal to the 20 s for which the service hangs, so finishing in less time shows that the
        // end of the loop released the wait.
        const int timeoutMs = 20000;
        // The start values are those of a failed test: if the timer callback never ran, refreshed
        // would still be true and took still -1, and the checks below would catch it.
        bool refreshed = true;
        qint64 took = -1;
        // Two nested timers are needed. This one fires inside exec() and blocks in refreshToken();
        // the inner one, queued just before, then fires inside the refresh's own wait and ends the
        // application loop. The captures by reference hold because exec() returns before the
        // locals go out of scope.
        QTimer::singleShot(0, &client, [&] {
            // Inside the refresh's wait, once the sign-in is under way.
            QTimer::singleShot(0, &client, [this] {
                QVERIFY(m_service.waitForRequests("/user.php", "login"));
                QCoreApplication::exit(0);
            });
            QElapsedTimer timer;
            timer.start();
            refreshed = client.refreshToken(timeoutMs);
            took = timer.elapsed();
        });
        // Returns the code given to exit(), and only after the nested refresh has unwound.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!refreshed);
        QVERIFY2(took >= 0 && took < timeoutMs, qPrintable(QString::number(took)));
        QVERIFY(lines.debugs.contains(QStringLiteral("[TestClient] - token update stopped: the event loop ends")));
        QVERIFY(!lines.errors.contains(QStringLiteral("[TestClient] - Cannot get new token => timeout")));
        QCOMPARE(client.get_userId(), -1);
    }

    // The fault covers only the topic path, so the sign-in succeeds and the stop hits the request
    // proper.
    void stopInTheMiddleOfARequest()
    {
        QVERIFY(m_service.addFault({ { "path", "/topic.php?action=get" }, { "kind", "hang" }, { "timeout", 20 } }));
        TestClient client;
        signIn(client);
        QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(1)));
        QVERIFY(m_service.waitForRequests("/topic.php", "get"));
        QCOMPARE(m_service.requests("/topic.php", "get").size(), 1);
        // Lets the event loop handle what the start of the request left pending, so that the spies
        // created next record only what stop() causes.
        QTest::qWait(200);

        QSignalSpy running(&client, &WebApiManager::runningChanged);
        QSignalSpy errorSpy(&client, &WebApiManager::errorChanged);
        LogLines lines;
        client.stop();
        // Anything stop() left queued runs now; otherwise a late call of the answer handler would
        // go unnoticed by the checks that follow.
        tesyra::test::deliverPostedEvents();
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), false);
        QVERIFY(!client.get_running());
        // A stop is neither an answer nor an error: the handler is not called, no error is
        // signalled and none is logged.
        QCOMPARE(client.handlerCalls, 0);
        QCOMPARE(errorSpy.size(), 0);
        QVERIFY(lines.errors.isEmpty());

        // The client serves the next request normally.
        QVERIFY(m_service.clearFaults());
        // The hang was cleared first, or this request could have met it again.
        QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(1)));
        QVERIFY(waitAnswer(client));
        QCOMPARE(client.status, 200);
    }

    // The column "replaced" tells whether the destination ends up holding the archive; in all
    // other rows it must keep its old content. Course 77 is unknown to the service, which makes it
    // the refusal case.
    void downloads_data()
    {
        QTest::addColumn<int>("courseId");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("commitInHandler");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("error");

        const QJsonObject http500 { { "path", "/course.php?action=getPackage" }, { "kind", "http" }, { "code", 500 } };
        QTest::newRow("archive replaces the file") << 1 << QJsonObject() << false << true << QString();
        QTest::newRow("archive committed by the handler") << 1 << QJsonObject() << true << true << QString();
        QTest::newRow("HTTP 500 keeps the file")
            << 1 << http500 << false << false << QStringLiteral("Internal Server Error");
        QTest::newRow("HTTP 500 keeps the file, handler commit")
            << 1 << http500 << true << false << QStringLiteral("Internal Server Error");
        // Without a commit in the handler a refusal leaves get_error() empty; the file staying as
        // it was is the visible outcome. The next row runs the same refusal with the handler
        // commit, and there the service's message becomes the error.
        QTest::newRow("refusal keeps the file") << 77 << QJsonObject() << false << false << QString();
        QTest::newRow("refusal keeps the file and is reported")
            << 77 << QJsonObject() << true << false
            << QStringLiteral("Cannot call <course.php/action=getPackage>\nUnknown course 77");
    }

    void downloads()
    {
        QFETCH(int, courseId);
        QFETCH(QJsonObject, fault);
        QFETCH(bool, commitInHandler);
        QFETCH(bool, replaced);
        QFETCH(QString, error);

        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        QTemporaryDir dir;
        const QString path = dir.filePath("course.zip");
        // Known old content at the destination: any truncation or partial overwrite during a
        // failed download would change it.
        QVERIFY(writeFile(path, "GOOD"));

        TestClient client;
        signIn(client);
        client.setCommitInHandler(commitInHandler);
        client.set_destination(path);
        QSignalSpy finished(&client, &WebApiManager::finished);
        QVERIFY(client.request(WebServiceProtocol::cst_course_package, WebServiceProtocol::coursePackage(courseId)));
        QVERIFY(waitAnswer(client));

        const QByteArray content = readFile(path);
        if (replaced) {
            // PK\x03\x04 is the signature that opens a ZIP file, so the destination now holds an
            // archive and not an error text.
            QVERIFY(content.startsWith("PK\x03\x04"));
            // There are two ways to complete a download. If the handler commits the file itself,
            // the finished signal stays silent; otherwise it is emitted once and the progress
            // stands at 100.
            if (commitInHandler) {
                QVERIFY(client.committed);
                QCOMPARE(finished.size(), 0);
            } else {
                QCOMPARE(finished.size(), 1);
                QCOMPARE(client.get_progress(), 100);
            }
        } else {
            QCOMPARE(content, QByteArray("GOOD"));
            QCOMPARE(finished.size(), 0);
        }
        if (error.isEmpty())
            QCOMPARE(client.get_error(), QString());
        else
            QVERIFY2(client.get_error().contains(error), qPrintable(client.get_error()));
        // No staging file is left beside the destination.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "course.zip" });
    }

    // The folder does not exist, so the file cannot be created. The failure is reported at once,
    // before request() returns and without the answer handler.
    void destinationThatCannotBeOpened()
    {
        TestClient client;
        signIn(client);
        client.set_destination(QDir::tempPath() + QStringLiteral("/no-such-folder/course.zip"));
        QSignalSpy running(&client, &WebApiManager::runningChanged);
        QSignalSpy errorSpy(&client, &WebApiManager::errorChanged);
        // Returns true although nothing can be downloaded; callers learn of this failure from
        // errorChanged, not from the return value.
        QVERIFY(client.request(WebServiceProtocol::cst_course_package, WebServiceProtocol::coursePackage(1)));
        // A single change to false, with no true before it.
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), false);
        QVERIFY(!client.get_running());
        QCOMPARE(errorSpy.size(), 1);
        QVERIFY(!client.get_error().isEmpty());
        tesyra::test::deliverPostedEvents();
        QCOMPARE(client.handlerCalls, 0);
        QVERIFY(!QFile::exists(client.get_destination()));
    }

    void progressOfASlowDownload()
    {
        // The file of 262144 bytes is sent in 32 chunks of 8192 bytes with pauses between them,
        // which gives the progress signals time to show intermediate values.
        QVERIFY(m_service.addFault(
            { { "path", cst_installer }, { "kind", "slow" }, { "chunkSize", 8192 }, { "interval", 0.045 } }));
        QTemporaryDir dir;
        TestClient client;
        client.set_baseUrl(m_service.baseUrl());
        client.set_destination(dir.filePath("setup.exe"));
        QList<int> progress;
        QStringList texts;
        connect(&client, &WebApiManager::progressChanged, [&progress](int p) { progress << p; });
        connect(&client, &WebApiManager::progressTextChanged, [&texts](const QString& t) { texts << t; });
        // The last argument turns authentication off, which is why this client gets a base URL but
        // no login or password.
        QVERIFY(client.request(cst_installer, QJsonObject(), false));
        QVERIFY(waitAnswer(client, 30000));

        QCOMPARE(QFileInfo(dir.filePath("setup.exe")).size(), 262144);
        // The upload of the small request body may report 100 first.
        if (!progress.isEmpty() && progress.first() == 100)
            progress.removeFirst();
        QVERIFY(progress.size() >= 3);
        QCOMPARE(progress.last(), 100);
        // Strictly rising: a repeated value fails as well, so progressChanged may be emitted only
        // when the percentage really moves.
        for (int i = 1; i < progress.size(); ++i)
            QVERIFY(progress.at(i) > progress.at(i - 1));
        QVERIFY(!texts.isEmpty());
        // 262144 bytes are 0.25 Mo when counted in units of 1048576 bytes, so the total always
        // begins with "0.". The " +" parts allow for numbers padded with spaces.
        const QRegularExpression text(QStringLiteral("^\\d+ Ko/s - +\\d+\\.\\d Mo of +0\\.\\d Mo, .+ left$"));
        for (const QString& t : qAsConst(texts))
            QVERIFY2(text.match(t).hasMatch(), qPrintable(t));
    }

    // Downloads a course first so that the upload has a genuine archive to send, then checks the
    // multipart request piece by piece.
    void multipartUpload()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("course1.zip");
        TestClient client;
        signIn(client);
        client.set_destination(archive);
        QVERIFY(client.request(WebServiceProtocol::cst_course_package, WebServiceProtocol::coursePackage(1)));
        QVERIFY(waitAnswer(client));
        const QByteArray bytes = readFile(archive);
        QVERIFY(bytes.startsWith("PK"));

        // The archive path must not stay the download destination, because that very file is about
        // to be uploaded.
        client.set_destination(QString());
        QVERIFY(client.upload(WebServiceProtocol::cst_course_add, WebServiceProtocol::courseAdd(3, 1), archive));
        QVERIFY(waitAnswer(client));
        QCOMPARE(client.status, 200);
        // Sent as the number 3 but answered as a string.
        QCOMPARE(client.data.toObject().value("version").toString(), QStringLiteral("3"));
        QCOMPARE(client.data.toObject().value("package").toString(), QStringLiteral("course1"));

        const QJsonArray added = m_service.requests("/course.php", "add");
        QCOMPARE(added.size(), 1);
        const QJsonObject entry = added.at(0).toObject();
        QVERIFY(entry.value("contentType").toString().startsWith("multipart/form-data"));
        QCOMPARE(entry.value("headers").toObject().value("x-tesyra-token").toString(), client.get_token());
        const QJsonArray parts = entry.value("parts").toArray();
        // The order is fixed: the JSON fields come first as "data", the archive second as "file".
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).toObject().value("name").toString(), QStringLiteral("data"));
        // courseAdd() takes the version first, yet topicId leads here because QJsonObject keeps
        // its keys sorted.
        QCOMPARE(parts.at(0).toObject().value("text").toString(), QStringLiteral("{\"topicId\":1,\"version\":3}"));
        QCOMPARE(parts.at(1).toObject().value("name").toString(), QStringLiteral("file"));
        QCOMPARE(parts.at(1).toObject().value("filename").toString(), QStringLiteral("course1.zip"));
        // Comparing hashes shows that the archive arrived byte for byte, without the log having to
        // hold its content.
        QCOMPARE(parts.at(1).toObject().value("sha256").toString(),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));

        QSignalSpy errorSpy(&client, &WebApiManager::errorChanged);
        // A file that cannot be read is refused at once: upload() returns false, one error is
        // signalled and the client does not count as running.
        QVERIFY(!client.upload(WebServiceProtocol::cst_course_add, WebServiceProtocol::courseAdd(4, 1),
                               dir.filePath("missing.zip")));
        QCOMPARE(errorSpy.size(), 1);
        QVERIFY(!client.get_running());
    }

    void loggedAnswersAreCutAndMasked()
    {
        const QString secret = QStringLiteral("0123456789abcdef-secret");
        // %1 is used twice, so the token and the password hold the same secret and a single search
        // finds a leak of either. The closing braces are left out, which keeps the JSON incomplete
        // and makes the client log it as malformed.
        const QString body =
            QStringLiteral("{\"status\": 200, \"data\": {\"token\": \"%1\", \"password\": \"%1\", \"x\": \"%2\"")
                .arg(secret, QString(20000, QLatin1Char('y')));
        QVERIFY(m_service.addFault({ { "path", "/topic.php?action=get" }, { "kind", "malformed" }, { "body", body } }));
        TestClient client;
        signIn(client);
        LogLines lines;
        QVERIFY(client.request(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(1)));
        QVERIFY(waitAnswer(client));
        // Also keeps the loop below from passing on an empty list.
        QVERIFY(lines.errors.size() >= 2);
        for (const QString& line : qAsConst(lines.errors)) {
            QVERIFY2(!line.contains(secret), qPrintable(line.left(200)));
            // The 100 extra characters leave room for the text that surrounds the logged excerpt.
            QVERIFY(line.size() < WebApiManager::cst_max_logged_answer + 100);
        }
        QVERIFY(lines.errors.first().contains(QStringLiteral("\"token\": \"***\"")));

        // The password value holds an escaped quote, and masking must not stop there, or the "w"
        // behind it would be logged. The space before the colon and the "name" field have to
        // survive untouched.
        QCOMPARE(TestClient::masked("{\"token\":\"abc\",\"password\" : \"p\\\"w\",\"name\":\"kept\"}"),
                 QStringLiteral("{\"token\":\"***\",\"password\" : \"***\",\"name\":\"kept\"}"));
    }

    // Bytes that are not text reach the log only as a short escaped excerpt.
    void binaryAnswersAreLoggedEscaped()
    {
        // The length is given because the data holds a zero byte, at which a plain string
        // constructor would stop. With the 100000 zeros added next, the total is the 100009 bytes
        // named in the log line.
        QByteArray binary("PK\x03\x04\x00\x01\xff\xfe\\", 9);
        binary += QByteArray(100000, '\x00');
        const QString line = TestClient::masked(binary);
        // Printable bytes such as "PK" stay readable and the others become \x escapes. The
        // backslash itself turns into \x5c, so it cannot be mistaken for the start of an escape.
        QVERIFY2(line.startsWith(QStringLiteral("[binary answer, 100009 bytes] PK\\x03\\x04\\x00\\x01\\xff\\xfe\\x5c")),
                 qPrintable(line));
        QVERIFY(line.size() < 200);
        QVERIFY(!line.contains(QChar(0)));
        // Text, even cut inside a character, stays text.
        const QString accents = QString(5000, QChar(0xe9));
        QVERIFY(TestClient::masked(accents.toUtf8()).startsWith(accents.left(100)));
        // Line breaks and tabs are control characters but ordinary in JSON, so they must not make
        // an answer count as binary.
        QCOMPARE(TestClient::masked("{\"a\":\n\t1}"), QStringLiteral("{\"a\":\n\t1}"));
    }

    void settersSignalOnlyOnChange()
    {
        WebApiManager manager(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("a@b"), QStringLiteral("p"));
        QCOMPARE(manager.get_baseUrl(), QStringLiteral("http://127.0.0.1:1"));
        // -1 until a sign-in provides an id.
        QCOMPARE(manager.get_userId(), -1);
        QVERIFY(manager.get_networkAvailable());
        QVERIFY(!manager.isRunning());
        QSignalSpy baseUrl(&manager, &WebApiManager::baseUrlChanged);
        QSignalSpy login(&manager, &WebApiManager::loginChanged);
        QSignalSpy password(&manager, &WebApiManager::passwordChanged);
        QSignalSpy destination(&manager, &WebApiManager::destinationChanged);
        // The first pass changes each value; the second sets the same values again and must stay
        // silent, hence one signal per setter.
        for (int i = 0; i < 2; ++i) {
            manager.set_baseUrl(QStringLiteral("http://127.0.0.1:2"));
            manager.set_login(QStringLiteral("c@d"));
            manager.set_password(QStringLiteral("q"));
            manager.set_destination(QStringLiteral("/tmp/x"));
        }
        QCOMPARE(baseUrl.size(), 1);
        QCOMPARE(login.size(), 1);
        QCOMPARE(password.size(), 1);
        QCOMPARE(destination.size(), 1);
        // start without a request does nothing.
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        manager.start();
        QCOMPARE(running.size(), 0);
    }
};

// Supplies the QCoreApplication whose event loop the signal waits and timers need, without
// requiring a display. The .moc include below it is needed because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestWebApiManager)
#include "tst_webapimanager.moc"
