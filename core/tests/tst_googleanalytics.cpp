/*
 * Drives the analytics tracker against a collector process and checks what reaches it over HTTP. A
 * send call puts a hit into the tracker's queue, startSending() posts it, the collector records
 * the request, and hits() fetches the records back as JSON for comparison. Tests share one
 * collector, one settings store and one list of captured log lines, so init() resets all three
 * before each run. A test that needs other settings writes them before it constructs its tracker.
 * Waiting helpers run the event loop, which lets the tracker work in the same thread while the
 * test polls.
 */
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include "common/testsupport.h"
#include "core/googleanalytics.h"
#include "core/googleanalytics_p.h"
#include "helper_serverprocess.h"

using tesyra::core::GoogleAnalytics;

namespace {

// Filled by captureDebug() and emptied in init(), so a test sees only the lines logged during its
// own run.
QStringList g_debugLines;
// Null until initTestCase() installs captureDebug(). It is needed both to forward messages and to
// restore the handler at the end.
QtMessageHandler g_previousHandler = nullptr;

// Qt takes a plain function pointer as message handler, so the captured lines and the previous
// handler live in globals instead of the test object.
void captureDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Both conditions must hold: a warning with the same prefix is forwarded but not collected.
    if (type == QtDebugMsg && text.startsWith(QLatin1String("[Analytics]")))
        g_debugLines << text;
    // Each message is passed on, collected or not, so installing this handler hides nothing from
    // the normal log output.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The parameters arrive as an array of [key, value] pairs, not as an object, so their order and
// any repeated key survive into this list and can be compared.
QStringList keysOf(const QJsonObject& hit)
{
    QStringList keys;
    for (const QJsonValue& pair : hit.value("params").toArray())
        keys << pair.toArray().at(0).toString();
    return keys;
}

// Gives the value of the first pair with this key. The marker for a missing key differs from an
// empty string, so a test can tell "not sent" from "sent empty", as the "uid" check of the plain
// screen view does.
QString valueOf(const QJsonObject& hit, const QString& key)
{
    for (const QJsonValue& pair : hit.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == key)
            return pair.toArray().at(1).toString();
    }
    return QStringLiteral("<absent>");
}

} // namespace

class TestGoogleAnalytics : public QObject
{
    Q_OBJECT

    ServerProcess m_server;

    QString collectUrl() const { return m_server.baseUrl() + QStringLiteral("/collect"); }

    // Asks the collector anew on each call. A body that is not valid JSON yields an empty array,
    // so a failed fetch looks like "no hits yet" and waitForHits() keeps polling until its
    // timeout.
    QJsonArray hits()
    {
        const ServerProcess::Answer answer = m_server.get(QStringLiteral("/control/hits"));
        return QJsonDocument::fromJson(answer.body).array();
    }

    // Succeeds with at least this many hits, so a surplus goes unnoticed here. Tests that need an
    // exact number compare hits().size() afterwards.
    bool waitForHits(int count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return hits().size() >= count; }, timeoutMs);
    }

    // Until the tracker has no post under way (its signal may come before
    // the wait starts).
    static bool waitIdle(GoogleAnalytics& tracker, int timeoutMs = 5000)
    {
        // Idle does not mean that the queue is empty: after a failed post the tracker is idle
        // while the hit still waits for its next attempt.
        return QTest::qWaitFor([&] { return !tracker.isSending(); }, timeoutMs);
    }

    // Hands out the live queue by reference, so tests can count waiting hits and also change them,
    // as staleHitsAreDropped() does with their times.
    static QList<tesyra::core::QueuedHit>& queueOf(GoogleAnalytics& tracker) { return tracker.d->queue; }

private slots:
    // The organization and application names select the store that a default QSettings opens,
    // which keeps the clear() in init() inside the tests' own settings. The name and version also
    // come back in the "an" and "av" parameters and the user agent.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("tracker"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.1.1"));
        // The collector has to run before the first init(), which posts to it and stores its
        // address.
        QVERIFY2(m_server.start(QStringLiteral("core/tests/analytics_collector.py")), qPrintable(m_server.errorText()));
        g_previousHandler = qInstallMessageHandler(captureDebug);
    }

    void cleanupTestCase()
    {
        // Passing null here would bring back Qt's default handler.
        qInstallMessageHandler(g_previousHandler);
        m_server.stop();
    }

    // Runs before each test function and before each data row, so no client id, user id or address
    // carries over from one run to the next.
    void init()
    {
        QSettings settings;
        settings.clear();
        settings.setValue(GoogleAnalytics::cst_setting_collect_url, collectUrl());
        settings.setValue(GoogleAnalytics::cst_setting_tracking_id, QStringLiteral("UA-TEST-1"));
        settings.sync();
        // Hits left from an earlier test would satisfy waitForHits() at once, so the collector
        // must confirm that it has dropped them.
        QCOMPARE(m_server.post(QStringLiteral("/control/clear"), QByteArray()).status, 200);
        g_debugLines.clear();
    }

    // The first tracker lives only in the inner scope. Its id must be in the settings as soon as
    // it is constructed, and a second tracker must send and keep that same id.
    void clientIdIsMadeOnceAndKept()
    {
        QSettings().remove(GoogleAnalytics::cst_setting_client_id);
        QString first;
        {
            GoogleAnalytics tracker;
            first = QSettings().value(GoogleAnalytics::cst_setting_client_id).toString();
            // The expected form is a UUID in braces with lower-case hex digits: 32 digits, 4
            // hyphens and 2 braces, 38 characters in all.
            QVERIFY(QRegularExpression(
                        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
                        .match(first)
                        .hasMatch());
        }
        GoogleAnalytics tracker;
        tracker.sendScreenView(QStringLiteral("home"));
        tracker.startSending();
        QVERIFY(waitForHits(1));
        QCOMPARE(valueOf(hits().at(0).toObject(), "cid"), first);
        QCOMPARE(QSettings().value(GoogleAnalytics::cst_setting_client_id).toString(), first);
    }

    // "keys" is the complete parameter list in its exact order, while "values" names only what is
    // special to the row. Values common to all rows are checked in hitParameters() itself.
    void hitParameters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantMap>("values");

        const QStringList base { "v", "tid", "cid", "t", "ul", "vp", "sr" };
        // The user id belongs between "cid" and "t", so it cannot be appended to the base list and
        // needs a list of its own.
        const QStringList withUid { "v", "tid", "cid", "uid", "t", "ul", "vp", "sr" };
        QTest::newRow("screen view") << "screen" << QString() << (base + QStringList { "cd", "an", "av", "qt" })
                                     << QVariantMap { { "t", "screenview" },
                                                      { "cd", "Topic list" },
                                                      { "uid", "<absent>" } };
        QTest::newRow("screen view with user id")
            << "screen" << QStringLiteral("user-7") << (withUid + QStringList { "cd", "an", "av", "qt" })
            << QVariantMap { { "uid", "user-7" } };
        // The test passes "z" before "a", but a QVariantMap iterates in key order, so "a" is
        // expected first. The number 1 arrives as the text "1".
        QTest::newRow("app view with custom values")
            << "app" << QString() << (base + QStringList { "cd", "an", "av", "a", "z", "qt" })
            << QVariantMap { { "t", "screenview" }, { "cd", "About" }, { "a", "1" }, { "z", "last" } };
        QTest::newRow("event without label or value")
            << "event-min" << QString() << (base + QStringList { "an", "av", "ec", "ea", "qt" })
            << QVariantMap { { "t", "event" }, { "ec", "Page" }, { "ea", "Open" } };
        // The label holds a space, plus signs, an ampersand, a percent sign and an equals sign,
        // each of which would corrupt a form body if it were sent unencoded.
        QTest::newRow("event with label, value and custom values")
            << "event-full" << QString()
            << (base + QStringList { "an", "av", "ec", "ea", "el", "ev", "cd1", "cm1", "qt" })
            << QVariantMap { { "el", "C++ & 100% fun=yes" }, { "ev", "42" }, { "cd1", "x y" }, { "cm1", "3" } };
        QTest::newRow("exception, fatal by default")
            << "exception" << QString() << (base + QStringList { "an", "av", "exd", "exf", "qt" })
            << QVariantMap { { "t", "exception" }, { "exd", "Cannot load" }, { "exf", "1" } };
        QTest::newRow("exception not fatal")
            << "exception-soft" << QString() << (base + QStringList { "an", "av", "exd", "exf", "qt" })
            << QVariantMap { { "exf", "0" } };
        QTest::newRow("session start") << "start" << QString()
                                       << (base + QStringList { "an", "av", "ec", "ea", "sc", "qt" })
                                       << QVariantMap { { "ec", "Session" }, { "ea", "Start" }, { "sc", "start" } };
        QTest::newRow("session end") << "end" << QString()
                                     << (base + QStringList { "an", "av", "ec", "ea", "sc", "qt" })
                                     << QVariantMap { { "ec", "Session" }, { "ea", "End" }, { "sc", "end" } };
    }

    void hitParameters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, userId);
        QFETCH(QStringList, keys);
        QFETCH(QVariantMap, values);

        // Written before the tracker is constructed, so that the id is already in the settings
        // when it starts.
        if (!userId.isEmpty())
            QSettings().setValue(GoogleAnalytics::cst_setting_user_id, userId);
        GoogleAnalytics tracker;
        tracker.setViewportSize(QStringLiteral("1024x768"));
        tracker.setLanguage(QStringLiteral("fr-fr"));

        if (kind == "screen")
            tracker.sendScreenView(QStringLiteral("Topic list"));
        else if (kind == "app")
            tracker.sendAppView(QStringLiteral("About"), QVariantMap { { "z", "last" }, { "a", 1 } });
        else if (kind == "event-min")
            tracker.sendEvent(QStringLiteral("Page"), QStringLiteral("Open"));
        else if (kind == "event-full")
            tracker.sendEvent(QStringLiteral("Page"), QStringLiteral("Open"), QStringLiteral("C++ & 100% fun=yes"), 42,
                              QVariantMap { { "cm1", 3 }, { "cd1", "x y" } });
        else if (kind == "exception")
            tracker.sendException(QStringLiteral("Cannot load"));
        else if (kind == "exception-soft")
            tracker.sendException(QStringLiteral("Cannot load"), false);
        else if (kind == "start")
            tracker.startSession();
        else if (kind == "end")
            tracker.endSession();
        // Exactly one hit must wait before sending starts. A row whose kind matches no branch
        // would queue nothing and stop here instead of running into the timeout below.
        QCOMPARE(queueOf(tracker).size(), 1);

        tracker.startSending();
        QVERIFY(waitForHits(1));
        QVERIFY(waitIdle(tracker));
        QCOMPARE(hits().size(), 1);
        const QJsonObject hit = hits().at(0).toObject();
        // Comparing whole lists catches a missing, surplus, repeated or misplaced parameter.
        QCOMPARE(keysOf(hit), keys);
        // In form data a plus sign stands for a space, so a real plus must be sent as %2B and a
        // space as %20. Fully encoded, "C++ & 100% fun=yes" becomes
        // C%2B%2B%20%26%20100%25%20fun%3Dyes.
        QVERIFY2(!hit.value("body").toString().contains('+'), qPrintable(hit.value("body").toString()));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QCOMPARE(valueOf(hit, it.key()), it.value().toString());

        QCOMPARE(valueOf(hit, "v"), QStringLiteral("1"));
        QCOMPARE(valueOf(hit, "tid"), QStringLiteral("UA-TEST-1"));
        QCOMPARE(valueOf(hit, "cid"), QSettings().value(GoogleAnalytics::cst_setting_client_id).toString());
        QCOMPARE(valueOf(hit, "ul"), QStringLiteral("fr-fr"));
        QCOMPARE(valueOf(hit, "vp"), QStringLiteral("1024x768"));
        // Taken from the machine running the test: a screen of 1920 by 1080 gives "1920x1080".
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(valueOf(hit, "sr"), QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
        if (keys.contains("an")) {
            QCOMPARE(valueOf(hit, "an"), QStringLiteral("tracker"));
            QCOMPARE(valueOf(hit, "av"), QStringLiteral("1.1.1"));
        }
        bool ok = false;
        // The conversion sets ok before the right side of && reads it. The flag is needed because
        // text such as "<absent>" converts to 0 and would pass the comparison alone.
        QVERIFY(valueOf(hit, "qt").toLongLong(&ok) >= 0 && ok);

        QCOMPARE(hit.value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
        // The header counts bytes and size() counts UTF-16 units. They agree as long as the body
        // is pure ASCII, which percent-encoding ensures.
        QCOMPARE(hit.value("contentLength").toString().toInt(), hit.value("body").toString().size());
        const QString agent = hit.value("userAgent").toString();
        // Only the start and end of the user agent are fixed; the part in the first parentheses
        // depends on the platform.
        QVERIFY2(agent.startsWith(QStringLiteral("tracker/1.1.1 (")), qPrintable(agent));
        QVERIFY2(agent.endsWith(QStringLiteral(") GoogleAnalytics/1.0 (Qt/%1)").arg(QT_VERSION_STR)),
                 qPrintable(agent));
#if !defined(Q_OS_WIN)
        QVERIFY2(agent.contains(QSysInfo::kernelType()), qPrintable(agent));
#endif
    }

    // With another hit waiting behind it, a post asks to keep the connection open; the last one
    // asks to close it. Hits must also arrive in the order they were queued.
    void queuedHitsKeepTheConnectionAlive()
    {
        GoogleAnalytics tracker;
        tracker.sendScreenView(QStringLiteral("first"));
        tracker.sendScreenView(QStringLiteral("second"));
        tracker.startSending();
        QVERIFY(waitForHits(2));
        QVERIFY(waitIdle(tracker));
        const QJsonArray received = hits();
        QCOMPARE(received.size(), 2);
        QCOMPARE(valueOf(received.at(0).toObject(), "cd"), QStringLiteral("first"));
        QCOMPARE(received.at(0).toObject().value("connection").toString(), QStringLiteral("keep-alive"));
        QCOMPARE(valueOf(received.at(1).toObject(), "cd"), QStringLiteral("second"));
        QCOMPARE(received.at(1).toObject().value("connection").toString(), QStringLiteral("close"));
        QVERIFY(queueOf(tracker).isEmpty());
    }

    void failedPostIsRetriedAfterOneInterval()
    {
        // Scripts a 500 for the first post; the second is then expected to get a 200.
        QCOMPARE(m_server.post(QStringLiteral("/control/statuses"), "500", "text/plain").status, 200);
        GoogleAnalytics tracker;
        QSignalSpy sending(&tracker, &GoogleAnalytics::isSendingChanged);
        tracker.sendEvent(QStringLiteral("Quiz"), QStringLiteral("Answer"));
        // Replaces the default of 30000 ms, so the retry comes well within the timeout of
        // waitForHits().
        tracker.setSendInterval(400);
        tracker.startSending();

        QVERIFY(waitForHits(1));
        QVERIFY(waitIdle(tracker));
        // The failed hit must still be queued, and it is checked before the 400 ms interval brings
        // the next attempt.
        QCOMPARE(queueOf(tracker).size(), 1);
        QCOMPARE(hits().at(0).toObject().value("status").toInt(), 500);

        QVERIFY(waitForHits(2));
        QVERIFY(QTest::qWaitFor([&] { return queueOf(tracker).isEmpty(); }, 5000));
        QVERIFY(waitIdle(tracker));
        const QJsonArray received = hits();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(1).toObject().value("status").toInt(), 200);
        // The queue time is worked out for each post, not once when the hit is recorded, so the
        // retry must report a larger one.
        QVERIFY(valueOf(received.at(1).toObject(), "qt").toLongLong()
                > valueOf(received.at(0).toObject(), "qt").toLongLong());
        QCOMPARE(valueOf(received.at(1).toObject(), "ec"), QStringLiteral("Quiz"));

        // Two attempts, each switching the state on and off again, make four signals.
        QCOMPARE(sending.size(), 4);
        QCOMPARE(sending.at(0).at(0).toBool(), true);
        QCOMPARE(sending.at(1).at(0).toBool(), false);
        QCOMPARE(sending.at(2).at(0).toBool(), true);
        QCOMPARE(sending.at(3).at(0).toBool(), false);
    }

    void unreachableCollectorKeepsTheHit()
    {
        // A port nobody listens on: the post fails without HTTP status.
        const QString url = ServerProcess::deadUrl() + QStringLiteral("/collect");
        // Overrides the address stored by init() before the tracker is constructed.
        QSettings().setValue(GoogleAnalytics::cst_setting_collect_url, url);

        GoogleAnalytics tracker;
        tracker.sendScreenView(QStringLiteral("offline"));
        tracker.startSending();
        QVERIFY(waitIdle(tracker));
        QCOMPARE(queueOf(tracker).size(), 1);
    }

    // Of three queued hits the one aged five hours must vanish unsent, while the one aged three
    // hours still goes out, so the age limit lies between the two.
    void staleHitsAreDropped()
    {
        GoogleAnalytics tracker;
        tracker.sendScreenView(QStringLiteral("five hours ago"));
        tracker.sendScreenView(QStringLiteral("three hours ago"));
        tracker.sendScreenView(QStringLiteral("now"));
        const QDateTime now = QDateTime::currentDateTime();
        // Moves the recorded times back by 18000 and 10800 seconds, which spares the test from
        // waiting.
        queueOf(tracker)[0].time = now.addSecs(-5 * 3600);
        queueOf(tracker)[1].time = now.addSecs(-3 * 3600);

        tracker.startSending();
        QVERIFY(waitForHits(2));
        // Every hit left in the queue has been posted and answered: the
        // collector recorded each before its answer.
        QVERIFY(QTest::qWaitFor([&] { return !tracker.isSending() && queueOf(tracker).isEmpty(); }, 5000));
        const QJsonArray received = hits();
        QCOMPARE(received.size(), 2);
        QCOMPARE(valueOf(received.at(0).toObject(), "cd"), QStringLiteral("three hours ago"));
        // Queue time is in milliseconds, so three hours must show as at least 10800000.
        QVERIFY(valueOf(received.at(0).toObject(), "qt").toLongLong() >= 3LL * 3600 * 1000);
        QCOMPARE(valueOf(received.at(1).toObject(), "cd"), QStringLiteral("now"));
        QVERIFY(queueOf(tracker).isEmpty());
    }

    // Without a collector address the send calls leave the queue empty and startSending() has
    // nothing to do.
    void withoutAddressNothingIsRecorded()
    {
        QSettings().remove(GoogleAnalytics::cst_setting_collect_url);
        GoogleAnalytics tracker;
        tracker.sendScreenView(QStringLiteral("home"));
        tracker.sendEvent(QStringLiteral("Page"), QStringLiteral("Open"));
        QVERIFY(queueOf(tracker).isEmpty());
        tracker.startSending();
        QVERIFY(!tracker.isSending());
        // Checking again after posted events are delivered also catches a post that was only
        // deferred to the event loop.
        tesyra::test::deliverPostedEvents();
        QVERIFY(!tracker.isSending());
        QCOMPARE(hits().size(), 0);
    }

    void externalNetworkAccessIsUsed()
    {
        GoogleAnalytics tracker;
        // QSignalSpy stores signal arguments by their meta type, so the reply pointer type is
        // registered before the spy is made.
        qRegisterMetaType<QNetworkReply*>();
        QNetworkAccessManager manager;
        QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
        tracker.setNetworkAccessManager(&manager);
        QCOMPARE(tracker.networkAccessManager(), &manager);
        tracker.sendScreenView(QStringLiteral("home"));
        tracker.startSending();
        QVERIFY(waitForHits(1));
        // The collector records a hit before it answers, so the reply may still be on its way when
        // waitForHits() returns.
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
        QCOMPARE(finished.size(), 1);
        // The manager is declared after the tracker and therefore destroyed first, so the tracker
        // must let go of it here.
        tracker.setNetworkAccessManager(nullptr);
    }

    void settersSignalOnlyOnChange()
    {
        GoogleAnalytics tracker;
        QCOMPARE(tracker.trackingID(), QStringLiteral("UA-TEST-1"));
        QCOMPARE(tracker.sendInterval(), 30000);
        QCOMPARE(tracker.logLevel(), GoogleAnalytics::Error);

        QSignalSpy interval(&tracker, &GoogleAnalytics::sendIntervalChanged);
        QSignalSpy tracking(&tracker, &GoogleAnalytics::trackingIDChanged);
        QSignalSpy viewport(&tracker, &GoogleAnalytics::viewportSizeChanged);
        QSignalSpy language(&tracker, &GoogleAnalytics::languageChanged);
        QSignalSpy level(&tracker, &GoogleAnalytics::logLevelChanged);
        // The second round sets the same values again and must not signal, so each spy ends with
        // one entry, not two.
        for (int i = 0; i < 2; ++i) {
            tracker.setSendInterval(5000);
            tracker.setTrackingID(QStringLiteral("UA-OTHER"));
            tracker.setViewportSize(QStringLiteral("10x10"));
            tracker.setLanguage(QStringLiteral("en-us"));
            tracker.setLogLevel(GoogleAnalytics::Debug);
        }
        QCOMPARE(interval.size(), 1);
        QCOMPARE(tracking.size(), 1);
        QCOMPARE(viewport.size(), 1);
        QCOMPARE(language.size(), 1);
        QCOMPARE(level.size(), 1);
        QCOMPARE(tracker.sendInterval(), 5000);

        // An id given to the constructor takes precedence over the one in the settings.
        GoogleAnalytics named(QStringLiteral("UA-NAMED"));
        QCOMPARE(named.trackingID(), QStringLiteral("UA-NAMED"));
    }

    // At the initial Error level queueing a hit logs nothing; the same call at Debug level does.
    void diagnosticsFollowTheLevel()
    {
        GoogleAnalytics tracker;
        tracker.sendScreenView(QStringLiteral("hidden"));
        QVERIFY(g_debugLines.isEmpty());

        tracker.setLogLevel(GoogleAnalytics::Debug);
        tracker.sendScreenView(QStringLiteral("shown"));
        tracker.startSending();
        QVERIFY(QTest::qWaitFor([&] { return queueOf(tracker).isEmpty(); }, 5000));
        // The hidden hit was queued without a line but is posted after the level changed, so
        // "Message sent" appears twice and "ScreenView" once.
        QCOMPARE(g_debugLines, (QStringList { "[Analytics] ScreenView: shown", "[Analytics] Message sent",
                                              "[Analytics] Message sent" }));
    }
};

// The tests read the primary screen's size, which needs a QGuiApplication, so the variant without
// GUI would not do here.
QTEST_MAIN(TestGoogleAnalytics)
#include "tst_googleanalytics.moc"
