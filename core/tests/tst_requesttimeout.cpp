/*
 * Drives the network clients of the core against a local web service that can be told to
 * misbehave, and checks how they use the time-out setting. A fault is registered with the service
 * first, then a client is signed in, started and waited on until it is idle; its error text tells
 * the outcome. One table sends seven kinds of client through the same hanging connection, another
 * test lets an answer trickle in for longer than the time-out. The time-out travels through
 * QSettings, which the tests share, so it is written again before each of them.
 */
#include <QElapsedTimer>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>

#include "core/managercategory.h"
#include "core/managercourse.h"
#include "core/managerkid.h"
#include "core/managerkidlist.h"
#include "core/managerpackage.h"
#include "core/managertopic.h"
#include "core/managertopiclist.h"
#include "core/webapimanager.h"
#include "datamodel/tesyrapath.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using namespace tesyra::core;

namespace {

using Starter = std::function<bool(WebApiManager*)>;

// One row's client and the call that sets it going. The starter casts the base pointer back with
// static_cast, which checks nothing at run time, so both functions of a row must name the same
// class.
struct Request
{
    // Hands over a new object; the test takes ownership in a unique_ptr.
    std::function<WebApiManager*()> make;
    Starter start;
};

// In milliseconds. The number itself is also looked for in the error text.
const int cst_timeout = 200;
// Six times the 0.1 s pause of the slow answer, yet shorter than the whole transfer.
const int cst_steady_timeout = 600;

} // namespace

// Needed for a Request to be a test data column. It specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Request)

// Every request of the client base is given up once it makes no progress
// for the time-out setting, and reported like any other failure.
class TestRequestTimeout : public QObject
{
    Q_OBJECT

    WebService m_service;

private slots:
    void initTestCase()
    {
        // A default QSettings takes its place from these two names, so they are set before
        // anything reads or writes a setting.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("timeout"));
        tesyra::datamodel::TesyraPath::makePath(false);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    // Runs before each test function and each data row, so the 200 ms written here replaces
    // whatever the test before left in the settings.
    void init()
    {
        QVERIFY(m_service.reset());
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, cst_timeout);
    }

    void timeoutSetting()
    {
        // With no value stored, the default of 60000 ms applies.
        QSettings().remove(WebApiManager::cst_setting_request_timeout);
        QCOMPARE(WebApiManager::requestTimeout(), 60000);
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, 2500);
        QCOMPARE(WebApiManager::requestTimeout(), 2500);
        // Nonsense falls back to the default.
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, "soon");
        QCOMPARE(WebApiManager::requestTimeout(), 60000);
        // Zero is a valid number but counts as nonsense too, so it cannot be used to switch the
        // time-out off.
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, 0);
        QCOMPARE(WebApiManager::requestTimeout(), 60000);
    }

    void heldConnectionIsGivenUp_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Request>("request");
        QTest::newRow("topic") << "/topic.php?action=get"
                               << Request { [] { return new ManagerTopic(); },
                                            [](WebApiManager* c) {
                                                return static_cast<ManagerTopic*>(c)->download(1);
                                            } };
        QTest::newRow("topic list") << "/topic.php?action=get"
                                    << Request { [] { return new ManagerTopicList(); },
                                                 [](WebApiManager* c) {
                                                     return static_cast<ManagerTopicList*>(c)->download();
                                                 } };
        QTest::newRow("kid") << "/kid.php?action=get"
                             << Request { [] { return new ManagerKid(); },
                                          [](WebApiManager* c) { return static_cast<ManagerKid*>(c)->download(1); } };
        QTest::newRow("kid list") << "/kid.php?action=get"
                                  << Request { [] { return new ManagerKidList(); },
                                               [](WebApiManager* c) {
                                                   return static_cast<ManagerKidList*>(c)->download();
                                               } };
        QTest::newRow("category") << "/category.php?action=get"
                                  << Request { [] { return new ManagerCategory(); },
                                               [](WebApiManager* c) {
                                                   return static_cast<ManagerCategory*>(c)->download();
                                               } };
        QTest::newRow("course") << "/course.php?action=get"
                                << Request { [] { return new ManagerCourse(); },
                                             [](WebApiManager* c) {
                                                 return static_cast<ManagerCourse*>(c)->getCourseFromId(1);
                                             } };
        QTest::newRow("package") << "/course.php?action=getPackage"
                                 << Request { [] { return new ManagerPackage(); },
                                              [](WebApiManager* c) {
                                                  return static_cast<ManagerPackage*>(c)->download(1);
                                              } };
    }

    void heldConnectionIsGivenUp()
    {
        QFETCH(QString, path);
        QFETCH(Request, request);
        // The path must be the one the row's client asks for, otherwise the fault does not meet
        // the request.
        QVERIFY(m_service.addFault({ { "path", path }, { "kind", "hang" }, { "timeout", 60 } }));
        std::unique_ptr<WebApiManager> client(request.make());
        signIn(*client, m_service.baseUrl());
        // Set up before the start so that no change of the error is missed.
        QSignalSpy errors(client.get(), &WebApiManager::errorChanged);
        QVERIFY(request.start(client.get()));
        QVERIFY(client->get_running());
        // The wait is a hundred times the time-out, so a slow machine does not fail the test but a
        // request that is never given up does.
        QVERIFY(waitIdle(*client, 20000));
        QVERIFY2(client->get_error().contains(QStringLiteral("no progress")), qPrintable(client->get_error()));
        // Shows that the setting written in init() was used: the text must contain 200.
        QVERIFY(client->get_error().contains(QString::number(cst_timeout)));
        QVERIFY(!errors.isEmpty());
    }

    // A slow answer that keeps coming is not cut, however long it takes.
    void slowButSteadyAnswerCompletes()
    {
        // A pause between two pieces a sixth of the time-out: room for a
        // busy machine. The list (about 1.3 kB) comes in some ten pieces:
        // the service takes about a second, well beyond the time-out.
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, cst_steady_timeout);
        QVERIFY(m_service.addFault(
            { { "path", "/topic.php?action=get" }, { "kind", "slow" }, { "chunkSize", 128 }, { "interval", 0.1 } }));
        ManagerTopicList client;
        signIn(client, m_service.baseUrl());
        QSignalSpy downloaded(&client, &ManagerTopicList::topicListDownloaded);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(client.download());
        QVERIFY(waitIdle(client, 60000));
        QCOMPARE(client.get_error(), QString());
        QCOMPARE(downloaded.size(), 1);
        // Guards the test itself: had the answer come within 600 ms, completing would prove
        // nothing about the time-out.
        QVERIFY2(timer.elapsed() > cst_steady_timeout, qPrintable(QString::number(timer.elapsed())));
    }
};

// The variant of the main function that makes a full application object rather than a bare core
// one.
QTEST_MAIN(TestRequestTimeout)
#include "tst_requesttimeout.moc"
