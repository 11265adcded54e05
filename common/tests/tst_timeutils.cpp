/*
 * Checks the duration helpers and the elapsed timer of the common library. The text formats are
 * driven by data tables: Qt Test runs a slot ending in _data first, then the slot of the same name
 * once per row, where QFETCH reads the columns by name. The timer checks run on the real clock, so
 * they sleep between readings and compare with bounds, not exact times.
 */
#include <QtTest>

#include "common/elapsedtimer.h"
#include "common/timeutils.h"

using tesyra::common::ElapsedTimer;
using tesyra::common::TimeUtils;

namespace {

// Unsigned 64 bits on purpose: 123 * cst_day is 10627200000, beyond 32 bits, and a value streamed
// into a row must have its column's type, quint64.
constexpr quint64 cst_day = 86400000;
constexpr quint64 cst_hour = 3600000;
constexpr quint64 cst_minute = 60000;

} // namespace

class TestTimeUtils : public QObject
{
    Q_OBJECT
private slots:
    void conversions()
    {
        QCOMPARE(TimeUtils::daysInMs(2 * 86400000 + 5), 2);
        // One millisecond short of two hours: only whole units count.
        QCOMPARE(TimeUtils::hoursInMs(7199999), 1);
        QCOMPARE(TimeUtils::minutesInMs(-119999), -1); // toward zero
        QCOMPARE(TimeUtils::secondsInMs(999), 0);
        // The highest whole day count whose result fits an int.
        QCOMPARE(TimeUtils::daysToMs(24), 2073600000);
        QCOMPARE(TimeUtils::hoursToMs(3), 10800000);
        QCOMPARE(TimeUtils::minutesToMs(2), 120000);
        QCOMPARE(TimeUtils::secondsToMs(-4), -4000);
    }

    void toString_data()
    {
        QTest::addColumn<quint64>("ms");
        QTest::addColumn<bool>("showMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << false << "0 s";
        QTest::newRow("zero with ms") << quint64(0) << true << "0 ms";
        QTest::newRow("999 ms hidden") << quint64(999) << false << "0 s";
        QTest::newRow("999 ms shown") << quint64(999) << true << "999 ms";
        // The singular forms of day and hour. The milliseconds come last and bring no trailing
        // space.
        QTest::newRow("one of each") << (cst_day + cst_hour + cst_minute + 1000 + 1) << true
                                     << "1 day 01 hour 01 min 01 sec 1 ms";
        // Each larger unit brings its own trailing space, which stays when nothing follows.
        QTest::newRow("two hours") << (2 * cst_hour) << false << "02 hours ";
        QTest::newRow("days hours min sec")
            << (2 * cst_day + 3 * cst_hour + 5 * cst_minute + 9000) << false << "2 days 03 hours 05 min 09 sec ";
        QTest::newRow("ms not shown") << quint64(61042) << false << "01 min 01 sec ";
        QTest::newRow("many days") << (123 * cst_day) << false << "123 days ";
    }
    void toString()
    {
        QFETCH(quint64, ms);
        QFETCH(bool, showMs);
        QFETCH(QString, text);
        QCOMPARE(TimeUtils::toString(ms, showMs), text);
    }

    void toTimeString_data()
    {
        QTest::addColumn<quint64>("ms");
        QTest::addColumn<bool>("showHours");
        QTest::addColumn<QString>("text");
        QTest::newRow("65 s") << quint64(65000) << false << "01:05";
        QTest::newRow("65 s with hours") << quint64(65000) << true << "00:01:05";
        // A whole hour shows the hours even with showHours false.
        QTest::newRow("with ms") << (cst_hour + 2 * cst_minute + 3000 + 42) << false << "01:02:03.042";
        QTest::newRow("short with ms") << quint64(65042) << false << "01:05.042";
        // Hours are not turned into days here, and may take more than two digits.
        QTest::newRow("hundred hours") << (100 * cst_hour) << false << "100:00:00";
        QTest::newRow("zero") << quint64(0) << false << "00:00";
    }
    void toTimeString()
    {
        QFETCH(quint64, ms);
        QFETCH(bool, showHours);
        QFETCH(QString, text);
        QCOMPARE(TimeUtils::toTimeString(ms, showHours), text);
    }

    void toDateTimeString_data()
    {
        QTest::addColumn<quint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("one day") << cst_day << "1 day 00:00:00";
        QTest::newRow("two days") << (2 * cst_day + 3 * cst_hour + 5 * cst_minute + 9000) << "2 days 03:05:09";
        QTest::newRow("with ms") << quint64(3007) << "00:00:03.007";
        QTest::newRow("zero") << quint64(0) << "00:00:00";
    }
    void toDateTimeString()
    {
        QFETCH(quint64, ms);
        QFETCH(QString, text);
        QCOMPARE(TimeUtils::toDateTimeString(ms), text);
    }

    void elapsedTimer()
    {
        ElapsedTimer timer;
        QVERIFY(!timer.running());
        QCOMPARE(timer.elapsed(), 0);
        QCOMPARE(timer.property("running").toBool(), false);

        timer.start();
        QVERIFY(timer.running());
        QTest::qSleep(30);
        timer.stop();
        QVERIFY(!timer.running());
        // Lower bound for the readings below: the next sleep must add at least 20 ms to it.
        const int stopped = timer.elapsed();
        QVERIFY(stopped >= 30);
        QTest::qSleep(20);
        // stop() does not stop the clock.
        QVERIFY(timer.elapsed() >= stopped + 20);
        QVERIFY(timer.property("elapsed").toInt() >= stopped + 20);

        // Both start the clock again from now.
        const int beforeRestart = timer.elapsed();
        timer.restart();
        // running() stays false after restart(); in this test only start() turns it true.
        QVERIFY(!timer.running());
        // The old reading covers both sleeps, at least 50 ms, while the new one has just begun.
        QVERIFY(timer.elapsed() < beforeRestart);
        QTest::qSleep(30);
        const int beforeStart = timer.elapsed();
        timer.start();
        QVERIFY(timer.running());
        QVERIFY(timer.elapsed() < beforeStart);

        ElapsedTimer fresh;
        // Started before the restart and read after it, so the comparison holds however slowly the
        // machine runs.
        QElapsedTimer outer;
        outer.start();
        fresh.restart();
        QVERIFY(!fresh.running());
        // Counted from the restart: never more than a clock started before it.
        const int sinceRestart = fresh.elapsed();
        QVERIFY(sinceRestart <= outer.elapsed());
    }
};

// Supplies a main() without an application object. The class is declared in this source file, so
// its moc output has to be included here too.
QTEST_APPLESS_MAIN(TestTimeUtils)
#include "tst_timeutils.moc"
