// Entity date-time texts: the direct reading of the written form gives what
// Qt's date-time parser gives for every text, and new entities made during
// one read share one current time.

#include <QtTest>

#include "datamodel/course.h"
#include "datamodel/entityjson.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

using tesyra::datamodel::Course;
using tesyra::datamodel::EntityJson;
using tesyra::datamodel::Topic;
using tesyra::datamodel::TopicList;

namespace {

// How the texts were read before the direct reading: date and time parsed
// apart with Qt's parser and joined as UTC.
QDateTime readWithQt(const QString& text)
{
    // Splits at the first space. "2020-01-05" has none and is invalid at once; a text with a
    // leading space gives an empty date part, which fails below.
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(space + 1), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // UTC has no clock changes, so 02:30 on 2021-03-28, an hour that much of Europe skipped, stays
    // a valid time.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// The expected value is computed by readWithQt() and not listed, so a new case needs just its
// text, whether that text is valid or not.
class TestEntityJson : public QObject
{
    Q_OBJECT
private slots:
    void readsAsQtParses_data()
    {
        QTest::addColumn<QString>("text");
        // Covers the ends of the year range, leap days (2100 is no leap year, 2000 is), fields out
        // of range, missing padding, wrong separators, signs, and digits outside ASCII.
        const char* texts[] = {
            "2020-04-02 14:01:36",
            "1999-12-31 23:59:59",
            "2000-01-01 00:00:00",
            "0001-01-01 00:00:00",
            "9999-12-31 23:59:59",
            "2024-02-29 12:00:00",
            "2023-02-29 12:00:00",
            "2100-02-29 12:00:00",
            "2000-02-29 12:00:00",
            "2020-04-31 10:00:00",
            "2020-13-01 10:00:00",
            "2020-00-10 10:00:00",
            "2020-01-00 10:00:00",
            "0000-01-01 00:00:00",
            "2020-01-01 24:00:00",
            "2020-01-01 23:60:00",
            "2020-01-01 23:59:60",
            "2020-1-5 3:4:5",
            "2020-01-05 03:04",
            "2020-01-05",
            "2020-01-05T03:04:05",
            "2020-01-05  03:04:05",
            " 2020-01-05 03:04:05",
            "2020-01-05 03:04:05 ",
            "2020/01/05 03:04:05",
            "2020-01-05 03:04:05.123",
            "20200-01-05 03:04:05",
            "-2020-01-05 03:04:05",
            "2020-01-05 -3:04:05",
            "2020-0a-05 03:04:05",
            "２０２０-01-05 03:04:05",
            "",
            " ",
            "yyyy-MM-dd hh:mm:ss",
            "2021-03-28 02:30:00",
            "2021-10-31 02:30:00",
        };
        // The row is decoded as UTF-8 because one text holds full-width digits, which a reader
        // must not take for plain ones unless Qt does.
        for (const char* text : texts)
            QTest::newRow(text) << QString::fromUtf8(text);
        // Every day of a leap and a common year, at changing times.
        for (int year : { 2023, 2024 }) {
            // Ends when the next day falls in another year, which gives 365 + 366 = 731 rows
            // without month lengths spelled out here.
            for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
                // Day 100 of 2023 gives hour 100 % 24 = 4, minute 100 % 60 = 40 and second 700 %
                // 60 = 40, so "2023-04-10 04:40:40". The padding to two digits matches the written
                // form.
                const QString text = QStringLiteral("%1 %2:%3:%4")
                                         .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                                         .arg(day.dayOfYear() % 24, 2, 10, QLatin1Char('0'))
                                         .arg(day.dayOfYear() % 60, 2, 10, QLatin1Char('0'))
                                         .arg((day.dayOfYear() * 7) % 60, 2, 10, QLatin1Char('0'));
                QTest::newRow(qPrintable(text)) << text;
            }
        }
    }

    void readsAsQtParses()
    {
        QFETCH(QString, text);
        const QDateTime expected = readWithQt(text);
        const QDateTime read = EntityJson::readDateTime(QJsonValue(text));
        QCOMPARE(read.isValid(), expected.isValid());
        QCOMPARE(read, expected);
        if (expected.isValid()) {
            // QDateTime compares instants, so a local time for the same moment would pass the
            // comparison above; the time spec needs its own check.
            QCOMPARE(read.timeSpec(), Qt::UTC);
            // A text that is accepted must come back character for character, which ties reading
            // and writing to one form.
            QCOMPARE(EntityJson::writeDateTime(read).toString(), text);
        }
    }

    void readsNonTextAsInvalid()
    {
        // The number looks like a date but is not text, so it is refused and not interpreted.
        QVERIFY(!EntityJson::readDateTime(QJsonValue(20200402)).isValid());
        QVERIFY(!EntityJson::readDateTime(QJsonValue()).isValid());
    }

    void oneCurrentTimePerRead()
    {
        QDateTime inside;
        {
            const EntityJson::ReadClock clock;
            inside = EntityJson::currentDateTime();
            // Long enough for a running clock to move on, so the equality below shows that the
            // time is held.
            QTest::qWait(20);
            // An inner clock must join the outer one and not start a new time, so that a read
            // called within another read keeps the same moment.
            const EntityJson::ReadClock nested;
            QCOMPARE(EntityJson::currentDateTime(), inside);
            Course course;
            QCOMPARE(course.creationDateTime(), inside);
        }
        // Both clocks ended with the block. The wait makes the strict comparison below hold once
        // time runs again.
        QTest::qWait(20);
        QVERIFY(EntityJson::currentDateTime() > inside);

        // Topics read without a creation date take the time of their read.
        const QJsonArray array { QJsonObject { { "name", "a" } }, QJsonObject { { "name", "b" } } };
        const QDateTime before = QDateTime::currentDateTime();
        TopicList list;
        {
            const EntityJson::ReadClock clock;
            list.read(array);
        }
        QCOMPARE(list.size(), 2);
        // The second of slack admits creation times without fractions: a start at 10:00:05.900
        // accepts 10:00:05.000.
        QVERIFY(list.at(0).creationDateTime() >= before.addSecs(-1));
        // The point of the test: both topics lacked a date and got exactly the same one.
        QCOMPARE(list.at(0).creationDateTime(), list.at(1).creationDateTime());
    }
};

QTEST_GUILESS_MAIN(TestEntityJson)
#include "tst_entityjson.moc"
