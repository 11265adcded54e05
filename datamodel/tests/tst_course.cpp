/*
 * Checks how a course and a list of courses behave: defaults, JSON written and read back,
 * equality, copying, change detection against a service's copy, and list lookups. Each test builds
 * its own objects, so the one state they share is the process time zone, set before the first test
 * and swapped for a moment by the daylight-saving test. Expected JSON dates rest on that zone:
 * dates set as local time have to come out as UTC text two hours earlier. Tables of rows feed the
 * tests where one rule has several cases, such as unreadable values or the order of two dates.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>

#include "common/exception.h"
#include "datamodel/course.h"
#include "datamodel/courselist.h"

using namespace tesyra::datamodel;

namespace {

// Compact text makes a mismatch readable and compares everything at once: a missing key, an extra
// key or "3" in place of 3 all fail. QJsonObject sorts its keys, so the order in which a test
// lists them does not matter.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Changes the zone for the whole process, so a test that calls this must put the old zone back.
void setTimeZone(const char* zone)
{
    qputenv("TZ", zone);
    // Makes the C library take up the new TZ value.
    tzset();
}

// Builds a UTC moment from its digits. Text that does not fit the format gives an invalid date.
QDateTime utc(const QString& text)
{
    QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Relabels the digits without converting them: "08:00:00" stays 08:00 but now means UTC. A
    // call to toUTC() here would give 06:00 in the zone of these tests.
    date.setTimeSpec(Qt::UTC);
    return date;
}

// Leaving out the update date stands for a course that was never updated.
Course courseAt(int version, const QDateTime& creation, const QDateTime& update = QDateTime())
{
    Course course(version, nullptr);
    course.setCreationDateTime(creation);
    course.setUpdateDateTime(update);
    return course;
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row, so column names and
// types must match the QFETCH lines.
class TestCourse : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other tests. The sign in a POSIX zone is reversed, so "UTC-2" is two
    // hours ahead of UTC and has no daylight saving: 10:00 local is 08:00 UTC on any day of the
    // year.
    void initTestCase() { setTimeZone("UTC-2"); }

    void newCourse()
    {
        const QDateTime before = QDateTime::currentDateTime();
        Course a;
        Course b;
        QCOMPARE(a.version(), 0);
        QVERIFY(a.package().isEmpty());
        QCOMPARE(a.categoryId(), -1);
        QCOMPARE(a.topicId(), -1);
        QCOMPARE(a.userId(), -1);
        QCOMPARE(a.creationDateTime().timeSpec(), Qt::LocalTime);
        // The second of slack allows for a creation time cut to whole seconds, which could lie
        // just before the moment taken above.
        QVERIFY(a.creationDateTime() >= before.addSecs(-1));
        QVERIFY(a.updateDateTime().isNull());
        QCOMPARE(a.color(), QStringLiteral("transparent"));
        QCOMPARE(a.publicationState(), 1);
        QCOMPARE(a.databaseId(), -1);
        QCOMPARE(b.databaseId(), -1);
        // The local id is a number from zero up that differs between courses, while the database
        // id stays -1 for both of them.
        QVERIFY(a.id() >= 0);
        QVERIFY(a.id() != b.id());
        QVERIFY(a != b);
        QCOMPARE(Course(4, nullptr).version(), 4);
    }

    // Pins the types as well as the values: the numbers are written as text, except
    // publicationState, which is a JSON number. The "id" key carries the database id, here -1, and
    // not the local id.
    void jsonOfDefaultCourse()
    {
        Course course;
        const QJsonObject expected {
            { "id", "-1" },
            { "version", "0" },
            { "package", "" },
            { "topicId", "-1" },
            { "creationDate", course.creationDateTime().toUTC().toString("yyyy-MM-dd hh:mm:ss") },
            { "updateDate", "" },
            { "publicationState", 1 },
        };
        QCOMPARE(compact(course.write()), compact(expected));
    }

    void jsonOfFilledCourse()
    {
        Course course(3, nullptr);
        course.setDatabaseId(41);
        course.setPackage("maths_v3");
        course.setTopicId(12);
        course.setCategoryId(5);
        course.setUserId(6);
        course.setColor("red");
        course.setPublicationState(2);
        // Local time, so the text written is 08:00:00 on the same day.
        course.setCreationDateTime(QDateTime(QDate(2020, 3, 1), QTime(10, 0)));
        // Half past midnight local falls on the day before in UTC, so the date part changes too: 2
        // January 00:30:15 becomes 1 January 22:30:15.
        course.setUpdateDateTime(QDateTime(QDate(2021, 1, 2), QTime(0, 30, 15)));
        const QJsonObject expected {
            { "id", "41" },
            { "version", "3" },
            { "package", "maths_v3" },
            { "topicId", "12" },
            { "creationDate", "2020-03-01 08:00:00" },
            { "updateDate", "2021-01-01 22:30:15" },
            { "publicationState", 2 },
        };
        QCOMPARE(compact(course.write()), compact(expected));

        Course back;
        // Reading fills the fields without emitting these signals, so a listener is not told of a
        // read through them.
        QSignalSpy versions(&back, &Course::versionChanged);
        QSignalSpy packages(&back, &Course::packageChanged);
        QSignalSpy dates(&back, &Course::creationDateTimeChanged);
        back.read(course.write());
        QCOMPARE(versions.size() + packages.size() + dates.size(), 0);
        QCOMPARE(back.databaseId(), 41);
        QCOMPARE(back.version(), 3);
        QCOMPARE(back.package(), QStringLiteral("maths_v3"));
        QCOMPARE(back.topicId(), 12);
        QCOMPARE(back.creationDateTime().timeSpec(), Qt::UTC);
        // QDateTime compares moments, so the UTC date read equals the local one set. The round
        // trip is exact because both dates have whole seconds; the text format holds no
        // milliseconds.
        QCOMPARE(back.creationDateTime(), course.creationDateTime());
        QCOMPARE(back.updateDateTime(), course.updateDateTime());
        QCOMPARE(back.publicationState(), 2);
        // Neither written nor read.
        QCOMPARE(back.categoryId(), -1);
        QCOMPARE(back.userId(), -1);
        QCOMPARE(back.color(), QStringLiteral("transparent"));
    }

    // Numbers are accepted as text or as JSON numbers. A value that cannot be read still replaces
    // the old one: version and topicId become -1, publicationState becomes 0. The boolean true is
    // not taken as 1.
    void readValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("version text") << "version" << QJsonValue("3") << 3;
        QTest::newRow("version number") << "version" << QJsonValue(3) << 3;
        QTest::newRow("version letters") << "version" << QJsonValue("x") << -1;
        QTest::newRow("state text") << "publicationState" << QJsonValue("2") << 2;
        QTest::newRow("state number") << "publicationState" << QJsonValue(2) << 2;
        QTest::newRow("state letters") << "publicationState" << QJsonValue("ab") << 0;
        QTest::newRow("state bool") << "publicationState" << QJsonValue(true) << 0;
        QTest::newRow("topic text") << "topicId" << QJsonValue("77") << 77;
        QTest::newRow("topic number") << "topicId" << QJsonValue(77) << 77;
        QTest::newRow("topic letters") << "topicId" << QJsonValue("?") << -1;
    }

    void readValues()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        // The starting values 8, 5 and 9 occur in no row as the expected result, so a read that
        // ignored the key would fail.
        Course course(8, nullptr);
        course.setPublicationState(5);
        course.setTopicId(9);
        course.read(QJsonObject { { key, value } });
        // A row with a key other than these two is checked against the publication state, so a new
        // key needs its own branch here.
        const int actual = key == "version"   ? course.version()
                           : key == "topicId" ? course.topicId()
                                              : course.publicationState();
        QCOMPARE(actual, expected);
    }

    // A missing key differs from an unreadable value: the field is left alone instead of being
    // reset. The values set here differ from the defaults, so a reset would show.
    void readKeepsMissingKeys()
    {
        Course course(8, nullptr);
        course.setDatabaseId(3);
        course.setPackage("p");
        course.setTopicId(9);
        course.setPublicationState(4);
        const QDateTime creation = course.creationDateTime();
        course.setUpdateDateTime(creation.addDays(1));
        course.read(QJsonObject {});
        QCOMPARE(course.databaseId(), 3);
        QCOMPARE(course.version(), 8);
        QCOMPARE(course.package(), QStringLiteral("p"));
        QCOMPARE(course.topicId(), 9);
        QCOMPARE(course.publicationState(), 4);
        QCOMPARE(course.creationDateTime(), creation);
        QCOMPARE(course.updateDateTime(), creation.addDays(1));
    }

    // Text in another format, an impossible month and a JSON number all give an invalid date. The
    // number row has digits that look like a day but is still not read as one.
    void readDates_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("utc digits") << QJsonValue("2020-03-01 08:00:00")
                                    << QDateTime(QDate(2020, 3, 1), QTime(8, 0), Qt::UTC);
        QTest::newRow("empty") << QJsonValue("") << QDateTime();
        QTest::newRow("other format") << QJsonValue("01/03/2020 08:00") << QDateTime();
        QTest::newRow("bad month") << QJsonValue("2020-13-01 08:00:00") << QDateTime();
        QTest::newRow("number") << QJsonValue(20200301) << QDateTime();
    }

    void readDates()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        // A new course has a valid creation date, so an invalid one after the read shows that bad
        // input overwrites the old date.
        Course course;
        course.read(QJsonObject { { "creationDate", value }, { "updateDate", value } });
        QCOMPARE(course.creationDateTime().isValid(), expected.isValid());
        QCOMPARE(course.updateDateTime().isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(course.creationDateTime(), expected);
            QCOMPARE(course.creationDateTime().timeSpec(), Qt::UTC);
        }
    }

    // A UTC text whose digits fall into a local daylight-saving gap is
    // still read as that UTC moment.
    void readDateInLocalGap()
    {
        // In this zone the clocks jump from 02:00 to 03:00 on 28 March 2021, so 02:30 does not
        // exist as local time. Reading the digits as local first could shift them by an hour.
        setTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
        Course course;
        course.read(QJsonObject { { "creationDate", "2021-03-28 02:30:00" } });
        const QDateTime read = course.creationDateTime();
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once
        // and the later tests would run in the wrong zone.
        setTimeZone("UTC-2");
        QCOMPARE(read, QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC));
    }

    void equality()
    {
        Course a;
        a.setCreationDateTime(QDateTime(QDate(2020, 3, 1), QTime(10, 0)));
        Course b(a);
        // A copy takes no parent, so whoever makes it looks after its lifetime.
        QVERIFY(b.parent() == nullptr);
        QVERIFY(a == b);
        b.setCreationDateTime(QDateTime(QDate(2020, 3, 1), QTime(8, 0), Qt::UTC));
        QVERIFY(a == b); // the same moment
        b.setColor("blue");
        QVERIFY(a != b);
        // Each further copy differs from the first course in one field, which shows that user and
        // category count for equality although the JSON leaves them out.
        Course c(a);
        c.setUserId(3);
        QVERIFY(a != c);
        Course d(a);
        d.setCategoryId(3);
        QVERIFY(a != d);
    }

    // The service's date a course came with is kept in the model file
    // once known, and read back by the older form without it.
    void serviceDateInJson()
    {
        Course course(2, nullptr);
        course.setDatabaseId(7);
        // The key is left out, not written empty, while the date is unknown; updateDate by
        // contrast is written as an empty text.
        QVERIFY(!course.write().contains("serviceDate"));
        course.setServiceDateTime(utc("2024-03-16 08:00:00"));
        QCOMPARE(course.write().value("serviceDate").toString(), QStringLiteral("2024-03-16 08:00:00"));

        Course back;
        back.read(course.write());
        QCOMPARE(back.serviceDateTime(), utc("2024-03-16 08:00:00"));
        Course copy;
        // Assignment carries the service date along, and equality takes it into account, as
        // clearing it below shows.
        copy = back;
        QVERIFY(copy == back);
        copy.setServiceDateTime(QDateTime());
        QVERIFY(copy != back);

        QJsonObject older = course.write();
        older.remove("serviceDate");
        Course old;
        old.read(older);
        QVERIFY(!old.serviceDateTime().isValid());
        // A course cleaned is no service's copy any more.
        course.clean();
        QVERIFY(!course.serviceDateTime().isValid());
    }

    // Changed here: saved since the service's copy it came from or went to.
    void changedHere_data()
    {
        QTest::addColumn<int>("databaseId");
        QTest::addColumn<QDateTime>("service");
        QTest::addColumn<QDateTime>("update");
        QTest::addColumn<bool>("changed");
        const QDateTime there = utc("2024-03-16 08:00:00");
        QTest::newRow("never sent") << -1 << QDateTime() << QDateTime() << true;
        QTest::newRow("service date not known") << 2 << QDateTime() << there << true;
        QTest::newRow("as downloaded") << 2 << there << there << false;
        QTest::newRow("added, never updated there") << 2 << there << QDateTime() << false;
        QTest::newRow("saved here since") << 2 << there << there.addSecs(90) << true;
        QTest::newRow("saved here, clock behind") << 2 << there << there.addSecs(-3600) << true;
        // 08:00:00.400 against 08:00:00 is no change, since the comparison works in whole seconds.
        // The date kept in JSON loses its milliseconds, and a finer comparison would report a
        // change nobody made.
        QTest::newRow("same second, before it was written") << 2 << there << there.addMSecs(400) << false;
    }

    void changedHere()
    {
        QFETCH(int, databaseId);
        QFETCH(QDateTime, service);
        QFETCH(QDateTime, update);
        QFETCH(bool, changed);
        Course course(2, nullptr);
        course.setDatabaseId(databaseId);
        course.setServiceDateTime(service);
        course.setUpdateDateTime(update);
        QCOMPARE(course.changedHere(), changed);
    }

    // Changed on the service: its copy's date is after the one this copy
    // came with; a model without that date compares the update dates.
    void changedOnService_data()
    {
        QTest::addColumn<QDateTime>("service");
        QTest::addColumn<QDateTime>("update");
        QTest::addColumn<QDateTime>("thereCreated");
        QTest::addColumn<QDateTime>("thereUpdated");
        QTest::addColumn<bool>("changed");
        const QDateTime base = utc("2024-03-16 08:00:00");
        const QDateTime created = utc("2024-03-15 16:30:00");
        QTest::newRow("as it came") << base << base << created << base << false;
        QTest::newRow("updated there since") << base << base << created << base.addSecs(60) << true;
        // The local save at 08:02 does not hide the service's update at 08:01, because that is
        // compared with the 08:00 the copy came with. Both sides have changed here.
        QTest::newRow("updated there, saved here later")
            << base << base.addSecs(120) << created << base.addSecs(60) << true;
        QTest::newRow("added, never updated there") << created << QDateTime() << created << QDateTime() << false;
        QTest::newRow("added here, updated there") << created << QDateTime() << created << base << true;
        QTest::newRow("older model, newer there") << QDateTime() << base << created << base.addSecs(60) << true;
        // Without a service date the local update stands in for it: 08:01 there is not after 08:02
        // here, so the answer is no.
        QTest::newRow("older model, saved here later")
            << QDateTime() << base.addSecs(120) << created << base.addSecs(60) << false;
    }

    void changedOnService()
    {
        QFETCH(QDateTime, service);
        QFETCH(QDateTime, update);
        QFETCH(QDateTime, thereCreated);
        QFETCH(QDateTime, thereUpdated);
        QFETCH(bool, changed);
        Course here(2, nullptr);
        here.setDatabaseId(2);
        here.setServiceDateTime(service);
        here.setUpdateDateTime(update);
        Course there = courseAt(2, thereCreated, thereUpdated);
        QCOMPARE(here.changedOnService(there), changed);
        QCOMPARE(here.changedOnService(&there), changed);
        // With no copy to compare with, nothing counts as changed.
        QVERIFY(!here.changedOnService(nullptr));
    }

    void settersAndAssignment()
    {
        Course course;
        QSignalSpy versions(&course, &Course::versionChanged);
        QSignalSpy colors(&course, &Course::colorChanged);
        QSignalSpy states(&course, &Course::publicationStateChanged);
        // The first call changes 0 to 2 and emits; the second sets the same value and stays
        // silent. The colour and the state 1 below are the defaults, so just the step to 3 emits.
        course.setVersion(2);
        course.setVersion(2);
        course.setColor("transparent");
        course.setPublicationState(1);
        course.setPublicationState(3);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().first().toInt(), 2);
        QCOMPARE(colors.size(), 0);
        QCOMPARE(states.size(), 1);

        Course other(7, nullptr);
        other.setPackage("x");
        QSignalSpy ids(&course, &Course::idChanged);
        QSignalSpy packages(&course, &Course::packageChanged);
        // Merging copies everything but announces it through idChanged alone: the version goes
        // from 2 to 7 and the package to "x" without their own signals. Code that follows a course
        // through merges has to listen to idChanged.
        course.merge(&other);
        QVERIFY(course == other);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(packages.size(), 0);

        // The caller owns the clone, hence the smart pointer.
        std::unique_ptr<Course> copy(other.clone());
        QVERIFY(*copy == other);
        QVERIFY(copy.get() != &other);
    }

    // Cleaning resets the course to its defaults but keeps the package and the update date. It
    // also gives a new local id, and unlike a merge it does so without idChanged, so an id
    // remembered from before no longer matches.
    void cleanKeepsPackageAndUpdate()
    {
        Course course(5, nullptr);
        course.setPackage("P");
        course.setDatabaseId(4);
        course.setTopicId(2);
        course.setColor("red");
        const QDateTime update(QDate(2022, 5, 5), QTime(5, 5), Qt::UTC);
        course.setUpdateDateTime(update);
        const int id = course.id();
        QSignalSpy ids(&course, &Course::idChanged);
        course.clean();
        QCOMPARE(ids.size(), 0);
        QVERIFY(course.id() != id);
        QCOMPARE(course.databaseId(), -1);
        QCOMPARE(course.package(), QStringLiteral("P"));
        QCOMPARE(course.updateDateTime(), update);
        QCOMPARE(course.version(), 0);
        QCOMPARE(course.topicId(), -1);
        QCOMPARE(course.color(), QStringLiteral("transparent"));
    }

    // Each course counts with its update date, or its creation date if it has none, and the
    // earliest of these is the result. In the last row the courses count as 2016 and 2010, which
    // gives 2010. In the row before it the 2018 creations are earlier than 2019 but are passed
    // over, as both courses have updates.
    void latestDateIsTheEarliest_data()
    {
        QTest::addColumn<QList<QDateTime>>("creations");
        QTest::addColumn<QList<QDateTime>>("updates");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("empty") << QList<QDateTime>() << QList<QDateTime>() << QDateTime();
        QTest::newRow("updates 2021 and 2019")
            << QList<QDateTime> { utc("2018-01-01 00:00:00"), utc("2018-01-01 00:00:00") }
            << QList<QDateTime> { utc("2021-01-01 00:00:00"), utc("2019-01-01 00:00:00") }
            << utc("2019-01-01 00:00:00");
        QTest::newRow("creation when no update")
            << QList<QDateTime> { utc("2015-06-01 00:00:00"), utc("2010-01-01 00:00:00") }
            << QList<QDateTime> { utc("2016-01-01 00:00:00"), QDateTime() } << utc("2010-01-01 00:00:00");
    }

    void latestDateIsTheEarliest()
    {
        QFETCH(QList<QDateTime>, creations);
        QFETCH(QList<QDateTime>, updates);
        QFETCH(QDateTime, expected);
        CourseList list;
        for (int i = 0; i < creations.size(); ++i)
            list.add(courseAt(i + 1, creations.at(i), updates.at(i)));
        const QDateTime actual = list.getLatestDateTime();
        QCOMPARE(actual.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(actual, expected);
    }

    void listOperations()
    {
        CourseList list;
        // Succeeds on an empty list too, so true does not mean that a course was changed.
        QVERIFY(list.updateTopicId(3));
        Course three(3, nullptr), one(1, nullptr), two(2, nullptr), twoAgain(2, nullptr);
        twoAgain.setPackage("later");
        // Adding returns the local id, and the stored course keeps it, which is why the originals'
        // ids work for the lookups below.
        QCOMPARE(list.add(three), three.id());
        list.add(one);
        list.add(two);
        list.add(twoAgain);
        // Orders by version, lowest first: 3, 1, 2, 2 becomes 1, 2, 2, 3. Duplicate versions are
        // allowed and both stay.
        list.sortByLevel();
        QList<int> versions = list.getVersionList();
        QCOMPARE(versions, (QList<int> { 1, 2, 2, 3 }));
        QVERIFY(list.existsVersion(3));
        QVERIFY(!list.existsVersion(4));
        QVERIFY(list.exists(one.id()));
        QVERIFY(!list.existsFromDatabaseId(50));

        // Removes one course per call, so version 2 is still present through its duplicate.
        QVERIFY(list.removeVersion(2));
        QCOMPARE(list.getVersionList(), (QList<int> { 1, 2, 3 }));
        QVERIFY(list.existsVersion(2));
        QVERIFY(!list.removeVersion(7));

        Course replacement(9, nullptr);
        replacement.setDatabaseId(50);
        // Replaces the whole entry, id included. The old id is then gone from the list, so the
        // same call fails the second time.
        QVERIFY(list.update(one.id(), replacement));
        QVERIFY(list.existsFromDatabaseId(50));
        QCOMPARE(list.getVersion(9).id(), replacement.id());
        QVERIFY(!list.update(one.id(), replacement));

        QVERIFY(list.updateTopicId(21));
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).topicId(), 21);

        QVERIFY(list.remove(replacement.id()));
        QVERIFY(!list.remove(replacement.id()));
        QCOMPARE(list.size(), 2);
        // Getting an absent course throws, whereas remove and update report it by returning false.
        // Callers that are not sure should ask one of the exists methods first.
        QVERIFY_EXCEPTION_THROWN(list.get(replacement.id()), tesyra::common::Exception);
        QVERIFY_EXCEPTION_THROWN(list.getVersion(9), tesyra::common::Exception);
    }

    void listJson()
    {
        CourseList list;
        list.add(Course(2, nullptr));
        list.add(Course(1, nullptr));
        CourseList back;
        back.read(list.writeArray());
        // The order of adding survives; neither writing nor reading sorts by version.
        QCOMPARE(back.getVersionList(), (QList<int> { 2, 1 }));
        // The list already holds two courses and still has two afterwards, so reading replaces the
        // content and does not append. Both the array and the object form can be read.
        back.read(list.write());
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0).version(), 2);
        // The local identifiers are new.
        QVERIFY(back.at(0).id() != list.at(0).id());
    }

    void metaTypes()
    {
        // Looks the types up by name, which works just for names registered with the meta-type
        // system under their full namespace.
        QVERIFY(QMetaType::type("tesyra::datamodel::Course") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("tesyra::datamodel::Course*") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("tesyra::datamodel::CourseList") != QMetaType::UnknownType);
        Course course(4, nullptr);
        const QVariant value = QVariant::fromValue(course);
        QCOMPARE(value.value<Course>().version(), 4);
        const QMetaObject* meta = &Course::staticMetaObject;
        // The lookup matches the signature as text, so the parameter must be declared with its
        // full namespace; otherwise the index is -1.
        const int merge = meta->indexOfMethod("merge(tesyra::datamodel::Course*)");
        QVERIFY(merge >= 0);
        QVERIFY(meta->method(merge).parameterType(0) != QMetaType::UnknownType);
        // methodOffset() is the first entry of Course itself, after those inherited. The two
        // checks fix the order of declaration: versionChanged comes first and setVersion six
        // places later, so a signal added or moved ahead of setVersion breaks them.
        QCOMPARE(meta->method(meta->methodOffset()).name(), QByteArray("versionChanged"));
        QCOMPARE(meta->method(meta->methodOffset() + 6).name(), QByteArray("setVersion"));
    }
};

// Runs the tests with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCourse)
#include "tst_course.moc"
