/*
 * Checks a signal recorder whose wait() ends on a new emission or a time-out, and an event loop
 * that ends on request or by time-out. Timers send the awaited signals, and a timer fires only
 * while its thread handles events, so a successful wait also shows that events keep flowing. The
 * same wait is then repeated in a worker thread.
 */
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "common/eventloop.h"
#include "common/logmanager.h"
#include "common/signalspy.h"

using tesyra::common::EventLoop;
using tesyra::common::LogManager;
using tesyra::common::SignalSpy;

namespace {

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void connectedChanged(bool connected);
};

// Waits in its own thread, in short steps, as the batch workers do.
class WaitingThread : public QThread
{
public:
    // Both fields are written by the worker and read by the test only after the thread has
    // finished, so they need no lock.
    int steps = 0;
    bool received = false;

protected:
    void run() override
    {
        // Created inside run() so that the emitter, its timer and the spy belong to this thread
        // and not to the one that made the thread object.
        Emitter emitter;
        QTimer::singleShot(150, &emitter, [&emitter] { emit emitter.connectedChanged(true); });
        SignalSpy spy(&emitter, SIGNAL(connectedChanged(bool)));
        // The signal is due after 150 ms, about the sixth step of 25 ms; 100 steps end the loop
        // after some 2.5 seconds if it never comes.
        while (!received && steps < 100) {
            ++steps;
            received = spy.wait(25);
        }
    }
};

} // namespace

class TestSignalSpy : public QObject
{
    Q_OBJECT
private slots:
    void waitReturnsWhenTheSignalComes()
    {
        Emitter emitter;
        SignalSpy spy(&emitter, SIGNAL(connectedChanged(bool)));
        QVERIFY(spy.isValid());
        QTimer::singleShot(50, &emitter, [&emitter] { emit emitter.connectedChanged(true); });
        // A wait of an hour: only the signal ends it within the run's time-out.
        QVERIFY(spy.wait(3600000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
    }

    void waitTimesOut()
    {
        Emitter emitter;
        SignalSpy spy(&emitter, SIGNAL(connectedChanged(bool)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!spy.wait(100));
        // Qt's coarse timers may fire up to 5 percent early, so a little less than 100 ms is
        // accepted.
        QVERIFY(clock.elapsed() >= 90);
        QCOMPARE(spy.count(), 0);
    }

    void emissionsBeforeTheWaitDoNotCount()
    {
        Emitter emitter;
        SignalSpy spy(&emitter, SIGNAL(connectedChanged(bool)));
        emit emitter.connectedChanged(false);
        QCOMPARE(spy.count(), 1); // recorded from construction on
        QVERIFY(!spy.wait(50));
        QCOMPARE(spy.count(), 1);
    }

    void recordsArgumentsOfNamedSignals()
    {
        LogManager& log = LogManager::GetInstance();
        log.setLogLevel(tesyra::common::LogLevel::LEVEL_FATAL);
        // The leading 2 is the code that the SIGNAL macro puts before a signature.
        SignalSpy spy(&log, "2info(QString,QString)");
        QVERIFY(spy.isValid());
        log.infoLog(QStringLiteral("Loading"), QStringLiteral("X"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Loading"));
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("X"));
    }

    void waitsInAWorkerThread()
    {
        WaitingThread thread;
        thread.start();
        QVERIFY(thread.wait(10000));
        QVERIFY(thread.received);
        QVERIFY(thread.steps > 1);
    }

    void eventLoopExitsOrTimesOut()
    {
        EventLoop loop;
        QTimer::singleShot(20, &loop, &EventLoop::exitLoop);
        // An hour: only the exit ends the loop within the run's time-out.
        loop.enterLoopMSecs(3600000);
        QVERIFY(!loop.timeout());

        QElapsedTimer clock;
        clock.start();
        loop.enterLoopMSecs(50);
        QVERIFY(loop.timeout());
        QVERIFY(clock.elapsed() >= 40);

        // Events are delivered while the loop runs.
        bool delivered = false;
        QTimer::singleShot(0, &loop, [&delivered] { delivered = true; });
        loop.enterLoopMSecs(30);
        QVERIFY(delivered);
    }
};

QTEST_GUILESS_MAIN(TestSignalSpy)
#include "tst_signalspy.moc"
