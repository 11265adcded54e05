/*
 * Checks the texts DateHelper makes for dates, its comparison of two times, and the current time
 * and build date it reports. A time of today is shown as a time only, another day in the short
 * form of the system locale. Expected texts are worked out with the same system locale, so the
 * tests do not depend on the machine's language.
 */
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include "core/datehelper.h"

using tesyra::core::DateHelper;

class TestDateHelper : public QObject
{
    Q_OBJECT
private slots:
    void dateTexts_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("expected");
        // Two rows are counted from the current date, because the form of the text depends on
        // whether the day is today.
        const QDate today = QDate::currentDate();
        const QDateTime earlier(today, QTime(0, 0, 1));
        const QDateTime yesterday(today.addDays(-1), QTime(13, 14, 15));
        const QDateTime longAgo(QDate(2019, 3, 4), QTime(5, 6, 7));
        QTest::newRow("earlier today") << earlier << "00:00:01";
        QTest::newRow("yesterday") << yesterday << QLocale::system().toString(yesterday, QLocale::ShortFormat);
        QTest::newRow("long ago") << longAgo << QLocale::system().toString(longAgo, QLocale::ShortFormat);
    }

    void dateTexts()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, expected);
        QCOMPARE(DateHelper::text(dateTime), expected);
    }

    // Another day gives its date and its time in the system locale's short
    // form, whatever the interface language (the default locale) is.
    void otherDaysTellTheTimeInTheSystemLocale()
    {
        // A default QLocale is a copy of the present default, kept so that it can be put back.
        const QLocale before;
        const QDateTime day(QDate(2020, 1, 2), QTime(10, 11, 12));
        const QString expected = QLocale::system().toString(day, QLocale::ShortFormat);
        QStringList texts;
        for (const QLocale& language : { QLocale(QLocale::French, QLocale::AnyCountry),
                                         QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German) }) {
            QLocale::setDefault(language);
            texts << DateHelper::text(day);
        }
        // Put back before the comparisons: a QCOMPARE that fails leaves the function at once, and
        // later tests would run with German as the default.
        QLocale::setDefault(before);
        for (const QString& text : texts) {
            QCOMPARE(text, expected);
            // Ten o'clock reads the same on a 12-hour and a 24-hour clock, so the check suits both
            // kinds of system locale.
            QVERIFY2(text.contains(QStringLiteral("10:11")), qPrintable(text));
        }
    }

    void compareDateTimes_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<int>("expected");
        const QDateTime base(QDate(2022, 6, 1), QTime(12, 0), Qt::UTC);
        QTest::newRow("earlier") << base << base.addSecs(1) << -1;
        // One millisecond is enough to make a difference, so times must not be rounded to seconds
        // before they are compared.
        QTest::newRow("later") << base.addMSecs(1) << base << 1;
        // 12:00 UTC and 13:00 at an offset of one hour are the same instant, so the clock times
        // shown must not decide.
        QTest::newRow("same instant, other zone") << base << base.toOffsetFromUtc(3600) << 0;
        QTest::newRow("both invalid") << QDateTime() << QDateTime() << 0;
    }

    void compareDateTimes()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(int, expected);
        QCOMPARE(DateHelper::compare(first, second), expected);
    }

    void currentTimeAndBuildDate()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime now = DateHelper::now();
        QCOMPARE(now.timeSpec(), Qt::UTC);
        // The time must lie between two readings taken around the call; equal values are allowed,
        // as all three may fall into the same millisecond.
        QVERIFY(now >= before && now <= QDateTime::currentDateTimeUtc());

        const QString build = DateHelper::buildDate();
        // Two forms are accepted, such as "2022-01-05 - 10:11:12" and "Jan 5 2022 - 10:11:12".
        const QRegularExpression formatted(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} - \\d{2}:\\d{2}:\\d{2}$"));
        const QRegularExpression fallback(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2} \\d{4} - \\d{2}:\\d{2}:\\d{2}$"));
        QVERIFY2(formatted.match(build).hasMatch() || fallback.match(build).hasMatch(), qPrintable(build));
        // The pattern checks digits only and would let month 13 pass, so the first form is also
        // parsed; it must be a real date that is not in the future.
        if (formatted.match(build).hasMatch()) {
            const QDateTime parsed = QDateTime::fromString(build, QStringLiteral("yyyy-MM-dd - hh:mm:ss"));
            QVERIFY(parsed.isValid());
            QVERIFY(parsed <= QDateTime::currentDateTime());
        }
    }
};

QTEST_MAIN(TestDateHelper)

#include "tst_datehelper.moc"
