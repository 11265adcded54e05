/*
 * Checks topics, the courses they hold and the lists that hold topics: JSON in both directions,
 * defaults, copying, merging, lookups and sorting. Most functions build a topic in memory, pass it
 * through write() and read() or through a setter, and compare the result; a function ending in
 * _data supplies the rows for the one named like it. Signal spies tell setters, which announce a
 * change, from loading and assigning, which leave the name and course signals silent. The expected
 * JSON dates depend on the time zone set in initTestCase(), which Qt Test runs first.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>
#include <memory>

#include "common/exception.h"
#include "datamodel/entityjson.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

using namespace tesyra::datamodel;

namespace {

// QJsonObject sorts its keys, so equal objects give equal bytes whatever order they were built in,
// and a failed comparison prints readable text.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Noon keeps the calendar day the same in UTC and in the zone two hours ahead that these tests run
// in.
QDateTime utc(int year, int month = 1, int day = 1)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC);
}

// The creation date stays at the moment of construction. A caller that needs a topic without any
// date has to clear it, as sortByDate() does.
Topic topicWith(const QString& name, const QString& category, const QDateTime& update)
{
    Topic topic;
    topic.setName(name);
    topic.setCategory(category);
    topic.setUpdateDateTime(update);
    return topic;
}

Course courseOf(int version)
{
    return Course(version, nullptr);
}

} // namespace

class TestTopic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // POSIX counts the offset westwards, so "UTC-2" is two hours ahead of UTC: 10:00 local
        // time is 08:00 UTC. tzset() makes the C library take up the new value.
        qputenv("TZ", "UTC-2");
        tzset();
    }

    void newTopic()
    {
        Topic topic;
        QCOMPARE(topic.categoryId(), -1);
        QCOMPARE(topic.authorId(), -1);
        QCOMPARE(topic.publicationState(), 1);
        // A new topic has a creation date, in local time, but no update date. getLastDateTime()
        // relies on this difference between a valid and an invalid date.
        QVERIFY(!topic.updateDateTime().isValid());
        QVERIFY(topic.creationDateTime().isValid());
        QCOMPARE(topic.creationDateTime().timeSpec(), Qt::LocalTime);
        QCOMPARE(topic.courseCount(), 0);
        // Without courses the first version is given as 1. With courses it is that of the first
        // one in the list, see courseOperations().
        QCOMPARE(topic.getFirstVersion(), 1);
        QCOMPARE(topic.getVersionMax(), 9);
        QCOMPARE(Topic::cst_max_version, 9);
        QCOMPARE(topic.databaseId(), -1);
        // Two separate identifiers: id() is set from the start and never negative here, while
        // databaseId() stays -1 until it is assigned.
        QVERIFY(topic.id() >= 0);
    }

    void jsonOfDefaultTopic()
    {
        Topic topic;
        // Identifiers are written as texts, the publication state as a number. An invalid update
        // date becomes an empty text, and no "serviceCourses" key appears as long as none were
        // set.
        const QJsonObject expected {
            { "id", "-1" },
            { "name", "" },
            { "description", "" },
            { "categoryId", "-1" },
            { "category", "" },
            { "languageId", "" },
            { "author", QJsonObject { { "id", "-1" }, { "name", "" }, { "mail", "" } } },
            { "courses", QJsonArray() },
            { "comment", "" },
            { "creationDate", topic.creationDateTime().toUTC().toString("yyyy-MM-dd hh:mm:ss") },
            { "updateDate", "" },
            { "publicationState", 1 },
        };
        QCOMPARE(compact(topic.write()), compact(expected));
    }

    void jsonOfFilledTopic()
    {
        Topic topic;
        topic.setDatabaseId(15);
        topic.setName("Fractions");
        topic.setDescription("Parts\nof a whole");
        topic.setCategoryId(7);
        topic.setCategory("Maths");
        topic.setLangId("fr");
        topic.setAuthorId(3);
        topic.setAuthorName("Ann");
        topic.setAuthorMail("ann@example.org");
        topic.setComment("draft");
        topic.setPublicationState(2);
        // The 450 milliseconds are there to be lost: the JSON holds whole seconds, so this comes
        // back as 08:00:00 UTC.
        topic.setCreationDateTime(QDateTime(QDate(2020, 3, 1), QTime(10, 0, 0, 450)));
        // One o'clock on 1 April is 23:00 on 31 March in UTC, so the conversion also has to change
        // the day and the month.
        topic.setUpdateDateTime(QDateTime(QDate(2020, 4, 1), QTime(1, 0)));
        Course second(2, nullptr);
        second.setPackage("fractions_2");
        second.setTopicId(15);
        second.setCreationDateTime(QDateTime(QDate(2020, 3, 2), QTime(9, 0), Qt::UTC));
        Course first(1, nullptr);
        first.setPackage("fractions_1");
        first.setTopicId(15);
        first.setCreationDateTime(QDateTime(QDate(2020, 3, 1), QTime(9, 0), Qt::UTC));
        // The higher version goes in first. write() keeps this order, whereas read() sorts, which
        // is what the version list further down shows.
        topic.addCourse(&second);
        topic.addCourse(&first);

        const QJsonObject expected {
            { "id", "15" },
            { "name", "Fractions" },
            { "description", "Parts\nof a whole" },
            { "categoryId", "7" },
            { "category", "Maths" },
            { "languageId", "fr" },
            { "author", QJsonObject { { "id", "3" }, { "name", "Ann" }, { "mail", "ann@example.org" } } },
            { "courses", QJsonArray { second.write(), first.write() } },
            { "comment", "draft" },
            { "creationDate", "2020-03-01 08:00:00" },
            { "updateDate", "2020-03-31 23:00:00" },
            { "publicationState", 2 },
        };
        QCOMPARE(compact(topic.write()), compact(expected));
        QCOMPARE(second.write().value("version"), QJsonValue("2"));

        Topic back;
        QSignalSpy names(&back, &Topic::nameChanged);
        QSignalSpy courses(&back, &Topic::courseListChanged);
        back.read(topic.write());
        // Loading replaced the name and the courses, yet neither signal was sent.
        QCOMPARE(names.size() + courses.size(), 0);
        // The JSON "id" is the database identifier. The in-memory one is not carried over, so the
        // two topics stay distinct.
        QVERIFY(back.id() != topic.id());
        QCOMPARE(back.databaseId(), 15);
        QCOMPARE(back.name(), topic.name());
        QCOMPARE(back.description(), topic.description());
        QCOMPARE(back.categoryId(), 7);
        QCOMPARE(back.category(), QStringLiteral("Maths"));
        QCOMPARE(back.langId(), QStringLiteral("fr"));
        QCOMPARE(back.authorId(), 3);
        QCOMPARE(back.authorName(), QStringLiteral("Ann"));
        QCOMPARE(back.authorMail(), QStringLiteral("ann@example.org"));
        QCOMPARE(back.comment(), QStringLiteral("draft"));
        QCOMPARE(back.publicationState(), 2);
        // Cut to whole seconds and marked UTC.
        QCOMPARE(back.creationDateTime(), QDateTime(QDate(2020, 3, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(back.creationDateTime().timeSpec(), Qt::UTC);
        QCOMPARE(back.updateDateTime(), topic.updateDateTime());
        // Courses come back sorted by version.
        QCOMPARE(back.getVersionList(), (QList<int> { 1, 2 }));
        QCOMPARE(back.getPackageList(), (QStringList { "fractions_1", "fractions_2" }));
        QCOMPARE(back.courseList().at(0).topicId(), 15);
    }

    void readDefaults_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("categoryId");
        QTest::addColumn<int>("authorId");
        QTest::addColumn<int>("publicationState");
        // Values missing from the JSON do not fall back to those of a new topic: the identifiers
        // become 0 instead of -1, and the state 4 instead of 1.
        QTest::newRow("empty object") << QJsonObject {} << 0 << 0 << 4;
        // write() produces texts, but plain numbers are accepted too.
        QTest::newRow("ids as numbers") << QJsonObject { { "categoryId", 8 },
                                                         { "author", QJsonObject { { "id", 9 } } } }
                                        << 8 << 9 << 4;
        // A text that is present but no number gives -1, which keeps it apart from a missing one,
        // read as 0.
        QTest::newRow("ids as texts that are no number")
            << QJsonObject { { "categoryId", "x" }, { "author", QJsonObject { { "id", "y" } } } } << -1 << -1 << 4;
        QTest::newRow("category id null") << QJsonObject { { "categoryId", QJsonValue::Null } } << 0 << 0 << 4;
        QTest::newRow("state text") << QJsonObject { { "publicationState", "3" } } << 0 << 0 << 3;
        QTest::newRow("state number") << QJsonObject { { "publicationState", 3 } } << 0 << 0 << 3;
        // The default of 4 is for a missing state only. One that is present but unreadable gives
        // 0.
        QTest::newRow("state letters") << QJsonObject { { "publicationState", "three" } } << 0 << 0 << 0;
        // A fraction is not rounded: 2.5 gives 0, neither 2 nor 3.
        QTest::newRow("state fraction") << QJsonObject { { "publicationState", 2.5 } } << 0 << 0 << 0;
    }

    void readDefaults()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, categoryId);
        QFETCH(int, authorId);
        QFETCH(int, publicationState);
        Topic topic;
        // The topic starts with values of its own, so that the checks can tell fields that are
        // reset from fields that are kept.
        topic.setName("old");
        topic.setCategoryId(5);
        topic.setCategory("Kept");
        topic.setAuthorId(5);
        topic.setAuthorName("Bob");
        topic.setPublicationState(4);
        const QDateTime creation = topic.creationDateTime();
        topic.setUpdateDateTime(utc(2019));
        Course course(1, nullptr);
        topic.addCourse(&course);
        topic.read(json);
        QCOMPARE(topic.categoryId(), categoryId);
        QCOMPARE(topic.authorId(), authorId);
        QCOMPARE(topic.publicationState(), publicationState);
        // Missing keys are not treated alike: name, author name and courses are emptied, while the
        // category text and both dates keep their old values.
        QVERIFY(topic.name().isEmpty());
        QVERIFY(topic.authorName().isEmpty());
        QCOMPARE(topic.category(), QStringLiteral("Kept"));
        QCOMPARE(topic.creationDateTime(), creation);
        QCOMPARE(topic.updateDateTime(), utc(2019));
        QCOMPARE(topic.courseCount(), 0);
    }

    void emptyUpdateDateReadsInvalid()
    {
        Topic topic;
        topic.setUpdateDateTime(utc(2019));
        // An empty text clears the date, although a missing key keeps it. write() relies on this,
        // as it stores an invalid date as an empty text.
        topic.read(QJsonObject { { "updateDate", "" } });
        QVERIFY(!topic.updateDateTime().isValid());
    }

    void newCourseVersion_data()
    {
        QTest::addColumn<QList<int>>("versions");
        QTest::addColumn<int>("expected");
        // The expected number is the lowest free version from 1 to 9, whatever order the courses
        // are in.
        QTest::newRow("none") << QList<int>() << 1;
        QTest::newRow("gap at 3") << QList<int> { 1, 2, 4 } << 3;
        QTest::newRow("unordered") << QList<int> { 2, 1 } << 3;
        // With all nine taken a course is still returned, but its version is -1, so callers have
        // to check the version and not the pointer.
        QTest::newRow("all taken") << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 } << -1;
        // A topic can hold versions outside 1 to 9. They do not block a number and do not push the
        // next one up.
        QTest::newRow("only out of range") << QList<int> { 0, 10, -1 } << 1;
        QTest::newRow("nine free") << QList<int> { 8, 7, 6, 5, 4, 3, 2, 1 } << 9;
    }

    void newCourseVersion()
    {
        QFETCH(QList<int>, versions);
        QFETCH(int, expected);
        // Run once for a topic without a database identifier and once with one, since the new
        // course takes it over as its topic identifier.
        for (int databaseId : { -1, 44 }) {
            Topic topic;
            topic.setDatabaseId(databaseId);
            for (int version : versions) {
                // This course ends with each pass of the loop, so the topic must have stored a
                // copy.
                Course course(version, nullptr);
                topic.addCourse(&course);
            }
            // One second of slack, so that a creation time cut to whole seconds does not seem to
            // lie before the call.
            const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
            // The new course has no parent and is not added to the topic, as the unchanged count
            // below shows. The caller owns it and has to delete it.
            std::unique_ptr<Course> course(topic.getNewCourse());
            QCOMPARE(course->version(), expected);
            QCOMPARE(course->topicId(), databaseId);
            QCOMPARE(course->creationDateTime().timeSpec(), Qt::UTC);
            QVERIFY(course->creationDateTime() >= before);
            QVERIFY(course->parent() == nullptr);
            QCOMPARE(topic.courseCount(), versions.size());
        }
    }

    void lastDate_data()
    {
        QTest::addColumn<QDateTime>("creation");
        QTest::addColumn<QDateTime>("update");
        QTest::addColumn<QList<QDateTime>>("courseDates"); // creation, update pairs
        QTest::addColumn<QDateTime>("expected");
        // The dates of the topic come first: its update date wins over course dates that are years
        // newer.
        QTest::newRow("update beats newer course")
            << utc(2018) << utc(2019) << QList<QDateTime> { utc(2022), utc(2023) } << utc(2019);
        // Next in line is the creation date of the topic, again ahead of newer courses.
        QTest::newRow("creation when no update")
            << utc(2018) << QDateTime() << QList<QDateTime> { utc(2022), QDateTime() } << utc(2018);
        // Three courses as pairs: 2020 and 2021, 2023 and none, 2019 and 2022. The latest is the
        // creation date of the middle one, so neither the last course nor update dates alone
        // decide.
        QTest::newRow("latest course date when topic has none")
            << QDateTime() << QDateTime()
            << QList<QDateTime> { utc(2020), utc(2021), utc(2023), QDateTime(), utc(2019), utc(2022) } << utc(2023);
        QTest::newRow("course update counts")
            << QDateTime() << QDateTime() << QList<QDateTime> { utc(2020), utc(2024) } << utc(2024);
        QTest::newRow("nothing valid") << QDateTime() << QDateTime() << QList<QDateTime> { QDateTime(), QDateTime() }
                                       << QDateTime();
        QTest::newRow("no courses") << QDateTime() << QDateTime() << QList<QDateTime>() << QDateTime();
    }

    void lastDate()
    {
        QFETCH(QDateTime, creation);
        QFETCH(QDateTime, update);
        QFETCH(QList<QDateTime>, courseDates);
        QFETCH(QDateTime, expected);
        Topic topic;
        // Set even when invalid, because a new topic already has the current time here and would
        // never get as far as its courses.
        topic.setCreationDateTime(creation);
        topic.setUpdateDateTime(update);
        // Each step takes two dates, and i / 2 + 1 turns the positions 0, 2, 4 into versions 1, 2,
        // 3. The condition i + 1 < size() keeps the second read of a pair inside the list.
        for (int i = 0; i + 1 < courseDates.size(); i += 2) {
            Course course(i / 2 + 1, nullptr);
            course.setCreationDateTime(courseDates.at(i));
            course.setUpdateDateTime(courseDates.at(i + 1));
            topic.addCourse(&course);
        }
        const QDateTime actual = topic.getLastDateTime();
        // Validity is compared first. When no date is expected, that is the whole check.
        QCOMPARE(actual.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(actual, expected);
    }

    void descriptionLine_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        // Each line feed becomes one space, the last one too, so the result ends with a space.
        QTest::newRow("words and breaks") << "one\ntwo\n"
                                          << "one two ";
        QTest::newRow("carriage return stays") << "a\r\nb"
                                               << "a\r b";
        QTest::newRow("no break") << "plain"
                                  << "plain";
    }

    void descriptionLine()
    {
        QFETCH(QString, description);
        QFETCH(QString, expected);
        Topic topic;
        topic.setDescription(description);
        QCOMPARE(topic.getDescriptionLine(), expected);
    }

    void courseOperations()
    {
        Topic topic;
        Course one(1, nullptr), three(3, nullptr);
        QVERIFY(topic.addCourse(&three));
        QVERIFY(topic.addCourse(&one));
        // A null course is refused with false and changes nothing.
        QVERIFY(!topic.addCourse(nullptr));
        // The first in the list, not the lowest: version 3 was added before version 1.
        QCOMPARE(topic.getFirstVersion(), 3);
        QVERIFY(topic.existsCourse(one.id()));
        QVERIFY(topic.existsCourseVersion(3));
        QVERIFY(!topic.existsCourseVersion(2));

        // Returns a copy that the caller owns. The change of its package below must not reach the
        // course in the topic.
        std::unique_ptr<Course> copy(topic.getCourseVersion(3));
        QVERIFY(copy);
        QVERIFY(*copy == three);
        QVERIFY(copy->parent() == nullptr);
        copy->setPackage("changed");
        QVERIFY(topic.courseList().getVersion(3).package().isEmpty());
        // A version or identifier that is not held gives a null pointer, so the result has to be
        // tested before use.
        QVERIFY(!topic.getCourseVersion(2));
        QVERIFY(!topic.getCourse(-5));

        // The entry is replaced as a whole, identifier and version included. The topic now holds
        // two courses with the identifier and version of "three", and version 1 is gone.
        QVERIFY(topic.updateCourse(one.id(), copy.get()));
        QCOMPARE(topic.courseList().at(1).package(), QStringLiteral("changed"));
        QVERIFY(!topic.updateCourse(-5, copy.get()));
        QVERIFY(topic.removeCourse(three.id())); // now held twice: the later goes
        QCOMPARE(topic.courseCount(), 1);
        QVERIFY(!topic.removeCourse(-5));
        // This removes the remaining course with version 3. The same call then returns false, as
        // the list is empty.
        QVERIFY(topic.removeCourseVersion(3));
        QVERIFY(!topic.removeCourseVersion(3));
        QCOMPARE(topic.courseCount(), 0);
    }

    void settersAndCopies()
    {
        Topic topic;
        QSignalSpy names(&topic, &Topic::nameChanged);
        QSignalSpy courses(&topic, &Topic::courseListChanged);
        QSignalSpy states(&topic, &Topic::publicationStateChanged);
        topic.setName("a");
        topic.setName("a");
        // 1 is already the state of a new topic, so no signal is expected.
        topic.setPublicationState(1);
        topic.setCategoryId(5);
        CourseList list;
        list.add(courseOf(1));
        topic.setCourseList(list);
        // The list is compared by content before it is set, so the second call sends no signal.
        topic.setCourseList(list);
        QCOMPARE(names.size(), 1);
        QCOMPARE(states.size(), 0);
        QCOMPARE(courses.size(), 1);
        // The signal carries the new list as its argument, here with one course.
        QCOMPARE(courses.first().first().value<CourseList>().size(), 1);

        Topic other;
        other.setName("b");
        other.setDatabaseId(8);
        QSignalSpy ids(&topic, &Topic::databaseIdChanged);
        // merge() takes over the name and the database identifier of the other topic. Only the
        // identifier is announced, so a view bound to the name is not told.
        QVERIFY(topic.merge(&other));
        QVERIFY(topic.compare(&other));
        QVERIFY(!topic.compare(nullptr));
        QCOMPARE(ids.size(), 1);
        QCOMPARE(names.size(), 1); // assignment is silent

        Topic copy(topic);
        QVERIFY(copy == topic);
        // Equality covers the courses too: one more in the copy makes the topics differ.
        copy.courseList().add(courseOf(2));
        QVERIFY(copy != topic);
    }

    void cleanKeepsServerTexts()
    {
        Topic topic;
        topic.setName("n");
        topic.setDescription("d");
        topic.setCategory("c");
        topic.setCategoryId(4);
        topic.setAuthorName("an");
        topic.setAuthorMail("am");
        topic.setLangId("de");
        topic.setComment("co");
        topic.setUpdateDateTime(utc(2019));
        topic.setPublicationState(3);
        topic.setDatabaseId(12);
        Course course(1, nullptr);
        topic.addCourse(&course);
        // Resets only some of the fields. Name, description, comment, category identifier, state,
        // database identifier and courses return to their defaults, while the category text,
        // author name and mail, language and update date remain.
        topic.clean();
        QVERIFY(topic.name().isEmpty());
        QVERIFY(topic.description().isEmpty());
        QVERIFY(topic.comment().isEmpty());
        QCOMPARE(topic.categoryId(), -1);
        QCOMPARE(topic.publicationState(), 1);
        QCOMPARE(topic.databaseId(), -1);
        QCOMPARE(topic.courseCount(), 0);
        QCOMPARE(topic.category(), QStringLiteral("c"));
        QCOMPARE(topic.authorName(), QStringLiteral("an"));
        QCOMPARE(topic.authorMail(), QStringLiteral("am"));
        QCOMPARE(topic.langId(), QStringLiteral("de"));
        QCOMPARE(topic.updateDateTime(), utc(2019));
    }

    void updateData()
    {
        Topic local;
        // The temporary course is deleted at the end of this statement. That is fine because
        // addCourse() copies it, as the checks on the topic identifiers below need.
        local.addCourse(std::make_unique<Course>(1, nullptr).get());
        local.addCourse(std::make_unique<Course>(2, nullptr).get());
        Topic server;
        server.setDatabaseId(70);
        server.setCreationDateTime(utc(2001));
        server.setUpdateDateTime(utc(2002));
        QSignalSpy ids(&local, &Topic::databaseIdChanged);
        // Takes the database identifier and both dates from the server's topic and passes the
        // identifier on to the courses held here. The server's topic has no courses, but the local
        // ones are kept.
        local.updateData(server);
        QCOMPARE(ids.size(), 0);
        QCOMPARE(local.databaseId(), 70);
        QCOMPARE(local.creationDateTime(), utc(2001));
        QCOMPARE(local.updateDateTime(), utc(2002));
        QCOMPARE(local.courseList().at(0).topicId(), 70);
        QCOMPARE(local.courseList().at(1).topicId(), 70);
    }

    // The service's courses a copy knew: kept in the model file once
    // known, even when none; a file without it knows every course.
    void serviceCoursesInJson()
    {
        Topic topic;
        Course held(1, nullptr);
        held.setDatabaseId(4);
        topic.addCourse(&held);
        QVERIFY(!topic.write().contains("serviceCourses"));
        QVERIFY(!topic.knowsServiceCourseIds());
        // As long as no list was set, any valid identifier counts as known. A negative one does
        // not.
        QVERIFY(topic.knewServiceCourse(9));
        QVERIFY(!topic.knewServiceCourse(-1));

        // An empty list is not the same as no list: it is written as an empty array, and from now
        // on 9 counts as unknown.
        topic.setServiceCourseIds({});
        QCOMPARE(topic.write().value("serviceCourses").toArray(), QJsonArray());
        // Number 4 is not in the list, but the topic holds a course with that database identifier,
        // which is enough.
        QVERIFY(topic.knewServiceCourse(4));
        QVERIFY(!topic.knewServiceCourse(9));
        topic.setServiceCourseIds({ 4, 9 });
        QCOMPARE(topic.write().value("serviceCourses").toArray(), QJsonArray({ "4", "9" }));
        QVERIFY(topic.knewServiceCourse(9));
        QVERIFY(!topic.knewServiceCourse(10));

        Topic back;
        back.read(topic.write());
        QVERIFY(back.knowsServiceCourseIds());
        QCOMPARE(back.serviceCourseIds(), QList<int>({ 4, 9 }));
        Topic copy(back);
        QVERIFY(copy == back);
        copy.setServiceCourseIds({ 4 });
        // The known identifiers are part of equality.
        QVERIFY(copy != back);
        copy.setServiceCourseIds({ 4, 9 });
        QVERIFY(copy == back);

        // With the service's date of each, when known; the identifier
        // alone, as first written, leaves the date unknown.
        const QDateTime date(QDate(2024, 3, 16), QTime(8, 0), Qt::UTC);
        // Identifiers and dates are passed separately. The date for 5 is dropped because 5 is not
        // among the identifiers, and the invalid date for 4 counts as unknown.
        topic.setServiceCourseIds({ 4, 9 }, { { 9, date }, { 4, QDateTime() }, { 5, date } });
        QCOMPARE(topic.serviceCourseDate(9), date);
        QVERIFY(!topic.serviceCourseDate(4).isValid());
        QVERIFY(!topic.serviceCourseDate(5).isValid());
        const QJsonArray dated = topic.write().value("serviceCourses").toArray();
        QCOMPARE(dated.size(), 2);
        // Two forms in one array: a bare text when the date is unknown, an object with "id" and
        // "serviceDate" when it is known. read() accepts both.
        QCOMPARE(dated.at(0), QJsonValue("4"));
        QCOMPARE(dated.at(1).toObject().value("id"), QJsonValue("9"));
        QCOMPARE(dated.at(1).toObject().value("serviceDate"), EntityJson::writeDateTime(date));
        back.read(topic.write());
        QCOMPARE(back.write(), topic.write());
        QCOMPARE(back.serviceCourseDate(9), date);
        // Kept for comparison, since "back" is about to be read again without dates.
        const Topic datedBack(back);
        QVERIFY(datedBack == back);
        QJsonObject undated = topic.write();
        undated.insert("serviceCourses", QJsonArray({ "4", "9" }));
        // Reading replaces the dates along with the identifiers. The date known for 9 from the
        // earlier read must not survive, which makes the two topics differ.
        back.read(undated);
        QCOMPARE(back.serviceCourseIds(), QList<int>({ 4, 9 }));
        QVERIFY(!back.serviceCourseDate(9).isValid());
        QVERIFY(back != datedBack);

        // Removed here: changed there only after the date this copy knew.
        Course there(2, nullptr);
        there.setDatabaseId(9);
        there.setUpdateDateTime(date);
        // The same moment is not a change. One second later, at 08:00:01, it is.
        QVERIFY(!topic.removedHereChangedThere(there));
        there.setUpdateDateTime(date.addSecs(1));
        QVERIFY(topic.removedHereChangedThere(there));
        // This topic knows course 9 but not its date, so no later change can be established.
        QVERIFY(!back.removedHereChangedThere(there));
        there.setDatabaseId(4);
        QVERIFY(!topic.removedHereChangedThere(there));
        QVERIFY(!topic.removedHereChangedThere(nullptr));

        // The service's topic answers and older files have none.
        QJsonObject older = topic.write();
        // Without the key the list becomes unknown again, instead of keeping what "back" had read
        // before.
        older.remove("serviceCourses");
        back.read(older);
        QVERIFY(!back.knowsServiceCourseIds());
        QVERIFY(back.serviceCourseIds().isEmpty());
        topic.clean();
        QVERIFY(!topic.knowsServiceCourseIds());
    }

    void listLookups()
    {
        TopicList list;
        Topic a = topicWith("maths", "", QDateTime());
        a.setDatabaseId(5);
        Topic b = topicWith("Music", "", QDateTime());
        // add() returns the identifier of the topic, and the copy in the list keeps it, which is
        // why the lookups below can use a.id() and b.id().
        QCOMPARE(list.add(a), a.id());
        list.add(b);
        // The same topic may be in the list twice. Both entries then share one identifier.
        list.add(b);
        // Names match without regard to case, but only as a whole: "math" does not find "maths".
        QVERIFY(list.exists("MATHS"));
        QCOMPARE(list.get("MATHS").id(), a.id());
        QVERIFY(!list.exists("math"));
        QVERIFY(list.existsFromDatabaseId(5));
        QCOMPARE(list.getFromDatabaseId(5).name(), QStringLiteral("maths"));
        QCOMPARE(list.nameList(), (QStringList { "maths", "Music", "Music" }));

        // Marks the later of the two equal entries, so that the check after remove() can tell
        // which one went.
        list.at(2).setDescription("last");
        QVERIFY(list.remove(b.id()));
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(1).description().isEmpty()); // the later one went

        Topic replacement = topicWith("Art", "", QDateTime());
        QVERIFY(list.update(b.id(), replacement));
        QCOMPARE(list.at(1).id(), replacement.id()); // identifiers follow
        // The entry now has the identifier of the replacement, so the old one no longer finds
        // anything. Callers have to go on with the new identifier.
        QVERIFY(!list.update(b.id(), replacement));
        replacement.setName("Art 2");
        QVERIFY(list.updateFromDatabaseId(5, replacement));
        QCOMPARE(list.at(0).name(), QStringLiteral("Art 2"));
        QVERIFY(!list.updateFromDatabaseId(99, replacement));
        QVERIFY(!TopicList().update(0, replacement));
        // An unknown identifier makes get() throw, whereas update() and remove report it by
        // returning false.
        QVERIFY_EXCEPTION_THROWN(list.get(-100), tesyra::common::Exception);
    }

    void sortByDate_data()
    {
        QTest::addColumn<bool>("asc");
        QTest::addColumn<QStringList>("expected");
        // A topic without any date counts as the oldest: first in ascending order, last in
        // descending order.
        QTest::newRow("oldest first") << true << QStringList { "none", "2001", "2005", "2010" };
        QTest::newRow("newest first") << false << QStringList { "2010", "2005", "2001", "none" };
    }

    void sortByDate()
    {
        QFETCH(bool, asc);
        QFETCH(QStringList, expected);
        TopicList list;
        list.add(topicWith("2005", "", utc(2005)));
        // Noon local time is 10:00 UTC. Local and UTC dates are mixed here because the order has
        // to follow the moment, not the way it is stored.
        list.add(topicWith("2010", "", QDateTime(QDate(2010, 1, 1), QTime(12, 0)))); // local time
        Topic none = topicWith("none", "", QDateTime());
        // Without this the topic would have the current time as its creation date and sort as the
        // newest.
        none.setCreationDateTime(QDateTime());
        list.add(none);
        list.add(topicWith("2001", "", utc(2001)));
        list.sortByDate(asc);
        QCOMPARE(list.nameList(), expected);
    }

    void sortByCategory_data()
    {
        QTest::addColumn<bool>("asc");
        QTest::addColumn<QStringList>("expected");
        // Within a category the newest topic comes first.
        QTest::newRow("ascending") << true << QStringList { "A new", "A old", "B new", "B old", "a" };
        // Only the categories are reversed. "B new" still stands before "B old".
        QTest::newRow("descending") << false << QStringList { "a", "B new", "B old", "A new", "A old" };
    }

    void sortByCategory()
    {
        QFETCH(bool, asc);
        QFETCH(QStringList, expected);
        TopicList list;
        list.add(topicWith("B old", "B", utc(2001)));
        list.add(topicWith("A old", "A", utc(2002)));
        list.add(topicWith("a", "a", utc(2000))); // lower case sorts after upper case
        list.add(topicWith("A new", "A", utc(2020)));
        list.add(topicWith("B new", "B", utc(2021)));
        list.sortByCategory(asc);
        QCOMPARE(list.nameList(), expected);
    }

    void qmlList()
    {
        Topic topic;
        topic.addCourse(std::make_unique<Course>(1, nullptr).get());
        topic.addCourse(std::make_unique<Course>(2, nullptr).get());
        QQmlListProperty<Course> list = topic.courseQmlList();
        QCOMPARE(list.count(&list), 2);
        // QML gets the address of the entry in the topic itself, not a copy, so the pointer
        // depends on the list staying as it is.
        QCOMPARE(list.at(&list, 1), &topic.courseList().at(1));
        // Without these two functions QML can read the list but neither add to it nor empty it.
        QVERIFY(!list.append);
        QVERIFY(!list.clear);
    }

    void metaTypes()
    {
        // Looked up by text, as Qt does for types named in signals and properties. A missing
        // registration shows up only at run time, so it is caught here.
        for (const char* name : { "tesyra::datamodel::Topic", "tesyra::datamodel::Topic*",
                                  "tesyra::datamodel::TopicList", "tesyra::datamodel::TopicList*" })
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        TopicList list;
        list.add(topicWith("x", "", QDateTime()));
        QCOMPARE(QVariant::fromValue(list).value<TopicList>().nameList(), QStringList { "x" });
        const QMetaObject* meta = &Topic::staticMetaObject;
        // Starting at methodOffset() leaves out inherited methods. Parameter types unknown to Qt
        // could not be passed through queued connections or recorded by QSignalSpy.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            for (int p = 0; p < method.parameterCount(); ++p)
                QVERIFY2(method.parameterType(p) != QMetaType::UnknownType, method.methodSignature().constData());
        }
        QStringList signalNames;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                signalNames << QString::fromLatin1(meta->method(i).name());
        }
        // The exact names in order of declaration, so adding, renaming or moving a signal fails
        // here. databaseIdChanged is absent because it is inherited.
        QCOMPARE(signalNames,
                 (QStringList { "nameChanged", "descriptionChanged", "creationDateTimeChanged", "categoryChanged",
                                "authorNameChanged", "authorMailChanged", "courseListChanged", "langIdChanged",
                                "commentChanged", "updateDateTimeChanged", "publicationStateChanged" }));
        const int courseList = meta->indexOfProperty("courseList");
        Topic topic;
        topic.addCourse(std::make_unique<Course>(3, nullptr).get());
        // Read through the meta-object, the way QML reaches the property, to show that the value
        // converts to a CourseList.
        QCOMPARE(meta->property(courseList).read(&topic).value<CourseList>().getVersionList(), QList<int> { 3 });
    }
};

QTEST_GUILESS_MAIN(TestTopic)
#include "tst_topic.moc"
