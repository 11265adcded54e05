// Many uploads, each signing in again with a slow password verifier: minutes
// under the sanitizers.
// tesyra-test: long
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <QtTest>

#include <memory>

#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/testsupport.h"
#include "core/applicationinterface.h"
#include "core/batchrequest.h"
#include "core/managerdownload.h"
#include "core/managerupload.h"
#include "core/webapimanager.h"
#include "datamodel/course.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_batchfixture.h"
#include "helper_batchrecorder.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using tesyra::common::LogManager;
using tesyra::common::PasswordTool;
using tesyra::core::ApplicationInterface;
using tesyra::core::BatchRequest;
using tesyra::core::ManagerDownload;
using tesyra::core::ManagerUpload;
using tesyra::core::WebApiManager;
using tesyra::datamodel::Course;
using tesyra::datamodel::TesyraModel;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Keeps the batch's own timing lines and drops whatever else the recorder collected, so tests can
// compare the lines one by one. A line such as "Add topic 5 in 12 ms" or "Upload 2 topic(s) in 30
// ms" stays.
QStringList batchLines(const QStringList& benchmarks)
{
    // Each alternative has its own ^, so the words must open the line; the same words further on
    // in another message do not count. Being static, the expression is built once for all calls.
    static const QRegularExpression own(QStringLiteral("^(Add|Update|Remove) (topic|course) |^Upload \\d+ topic"));
    return benchmarks.filter(own);
}

// The protocol requests of the log other than the sign-ins, as
// "<path>?<action> <data>" (the multipart uploads show their "data" part).
QStringList requestOrder(const QJsonArray& log)
{
    // The result keeps the order of the log, which lets a test compare a whole batch as one list
    // and so check the sequence of requests as well as their number.
    QStringList order;
    for (const QJsonValue& entry : log) {
        const QJsonObject request = entry.toObject();
        if (request.value("path").toString() == QStringLiteral("/user.php"))
            continue;
        // A request without "data" shows as "{}". QJsonObject keeps its keys sorted, so plain
        // requests print them in alphabetical order whatever order they were sent in; the expected
        // strings in the tests depend on that.
        QString data =
            QString::fromUtf8(QJsonDocument(request.value("data").toObject()).toJson(QJsonDocument::Compact));
        // A multipart request carries its fields in a part named "data", whose text replaces the
        // value computed above and is taken as it was sent. The archive part is left out, which
        // keeps the compared strings short.
        for (const QJsonValue& part : request.value("parts").toArray()) {
            if (part.toObject().value("name").toString() == QStringLiteral("data"))
                data = part.toObject().value("text").toString();
        }
        order << request.value("path").toString() + "?" + request.value("action").toString() + " " + data;
    }
    return order;
}

// Looks through a list of the service's data for the entry with this identifier. With no match the
// object is empty, and values read from it come out as an empty string or 0, so callers that need
// the entry check what they read.
QJsonObject findById(const QJsonArray& array, int id)
{
    for (const QJsonValue& value : array) {
        if (value.toObject().value("id").toInt() == id)
            return value.toObject();
    }
    return QJsonObject();
}

// The courses of one topic in the order the service lists them. An unknown topic gives an empty
// list, so a comparison of the size also shows that the topic has no courses.
QList<QJsonObject> coursesOf(const QJsonObject& data, int topicId)
{
    QList<QJsonObject> courses;
    for (const QJsonValue& value : data.value("courses").toArray()) {
        if (value.toObject().value("topicId").toInt() == topicId)
            courses << value.toObject();
    }
    return courses;
}

} // namespace

// Runs the upload worker against a local service and checks both ends: the requests and data on
// the service, and the identifiers and dates in the user's model and its saved file. A typical
// test prepares topics, puts faults in place, clears the log, attaches a BatchRecorder, starts the
// worker and waits for its end. The expected identifiers (topic 5, course 6 and up) hold only if
// each test begins with the same service content. QObject has to stay the first base class, as moc
// requires.
class TestManagerUpload : public QObject, protected BatchFixture
{
    Q_OBJECT

    // A topic made on this machine, with courses of the given versions whose
    // archives are in place.
    Topic newTopic(const QString& name, const QList<int>& versions, int categoryId = 3)
    {
        // No service identifier is set here, so the upload has to treat the topic as one never
        // sent. The versions all get the bytes of archive 1, which is what the tests later compare
        // with.
        Topic topic;
        topic.setName(name);
        topic.setCategoryId(categoryId);
        topic.setDescription(QStringLiteral("About ") + name);
        // Each course gets a package name of its own, because the archive's path is derived from
        // it: two versions under one name would share a file.
        for (int version : versions) {
            Course course(version, nullptr);
            course.setPackage(QUuid::createUuid().toString(QUuid::WithoutBraces));
            writeFile(archive(course.package()), m_archives.value(1));
            topic.courseList().push_back(course);
        }
        return topic;
    }

    // Asks the facade for the path, so the tests and the worker agree on where an archive lies. It
    // needs m_facade, which exists between init() and cleanup().
    QString archive(const QString& package) const { return m_facade->getCourseOutputArchivePath(package); }

    // Gives the worker the fixture's account and the facade of this computer. The facade stays
    // owned by the fixture, so a worker must be gone before cleanup() resets it; workers local to
    // a test method are.
    void configure(ManagerUpload& worker)
    {
        signIn(worker, m_service.baseUrl());
        worker.set_applicationInterface(m_facade.get());
    }

    // Into the user model and into the queue.
    void queue(ManagerUpload& worker, Topic& topic)
    {
        // The topic has to be in the model as well as in the queue: the upload writes the
        // service's identifiers into the model's topic, and stored() looks there for them.
        m_facade->get_tesyraModel().get_topicModel().addTopic(&topic);
        worker.addTopic(&topic);
    }

    // Finds the topic by its local identifier, which stays the same while the upload changes
    // databaseId(). The reference points into the model, so changes made through it are changes to
    // the model.
    Topic& stored(const Topic& topic)
    {
        return m_facade->get_tesyraModel().get_topicModel().topicList().get(topic.id());
    }

    // Another computer of the same author: its own home under login.
    static std::unique_ptr<ApplicationInterface> otherComputer(const QString& login)
    {
        // Several data rows use the same login. Removing its folder before the facade is made
        // keeps a model or archives of an earlier row from being found again. The login chooses
        // the home on disk; upload() and download() sign in to the service with the fixture's
        // account, which makes both computers those of one author.
        QDir(TesyraPath::getBackupPath() + QDir::separator() + login).removeRecursively();
        auto facade = std::make_unique<ApplicationInterface>(nullptr);
        facade->setLogin(login);
        return facade;
    }

    // Downloads the service's topic into the facade's model as the cloud
    // page does; the topic's local identifier, -1 when it did not come.
    int download(ApplicationInterface& facade, int id)
    {
        ManagerDownload worker;
        signIn(worker, m_service.baseUrl());
        worker.set_applicationInterface(&facade);
        // The worker is given the topic as the service lists it now, so the versions and dates
        // that arrive are those of this moment. Tests with two computers rely on this: whoever
        // downloads earlier holds the older state.
        Topic listed = fetchTopic(m_service.baseUrl(), id);
        worker.addTopic(&listed);
        BatchRecorder recorder(&worker);
        worker.start();
        // A run that does not end, a run that fails and a run that brings anything but one topic
        // all give -1, so callers check for a value of at least 0 before they use it as an
        // identifier.
        if (!recorder.waitFinished() || !worker.get_result() || worker.get_topicDownloadedList().size() != 1)
            return -1;
        // The topic is copied into a local variable because addTopic() takes a pointer and the
        // identifier is read from that same object after the call.
        Topic came = worker.get_topicDownloadedList().at(0);
        facade.get_tesyraModel().get_topicModel().addTopic(&came);
        return came.id();
    }

    // A save of the version in the workspace: new archive bytes and dates.
    static void edit(ApplicationInterface& facade, int topicId, int version, const QByteArray& bytes)
    {
        // The topic is looked up by its local identifier and changed in place. A failing QVERIFY
        // in this helper leaves the helper only: the test is marked as failed, but its caller goes
        // on.
        Topic& topic = facade.get_tesyraModel().get_topicModel().topicList().get(topicId);
        Course& course = topic.courseList().getVersion(version);
        QVERIFY(writeFile(facade.getCourseOutputArchivePath(course.package()), bytes));
        // The dates are moved once the archive is written, so a failed write leaves the version
        // looking unedited. One reading of the clock serves both the course and its topic, which
        // therefore carry exactly the same date.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        course.setUpdateDateTime(now);
        topic.setUpdateDateTime(now);
    }

    // Uploads the topic of the facade's model with the author's answers
    // (version -> replace); the worker's error.
    QString upload(ApplicationInterface& facade, int topicId, const QHash<int, bool>& answers = {})
    {
        // Each call uses a new worker, so answers given for one upload do not carry over to the
        // next. That is what lets a test upload twice and check that the second run asks again.
        ManagerUpload worker;
        signIn(worker, m_service.baseUrl());
        worker.set_applicationInterface(&facade);
        worker.addTopic(&facade.get_tesyraModel().get_topicModel().topicList().get(topicId));
        // The answers are keyed by version and handed over before the start. A version without an
        // entry counts as not asked, which differs from an entry of false, "keep the service's
        // copy".
        for (auto it = answers.constBegin(); it != answers.constEnd(); ++it)
            worker.decideChanged(topicId, it.key(), it.value());
        BatchRecorder recorder(&worker);
        worker.start();
        if (!recorder.waitFinished())
            return QStringLiteral("did not end");
        // The prefix marks a failed run. Without it the worker's error is returned even though the
        // run succeeded, since it may name versions left undecided; an empty string means that
        // nothing was left to report.
        if (!worker.get_result())
            return QStringLiteral("failed: ") + worker.get_error();
        return worker.get_error();
    }

    // Decodes the bytes the service holds for a course, found by the service's identifier and not
    // by version. An unknown course gives an empty array, which differs from any archive with
    // content.
    QByteArray serviceArchive(int courseId)
    {
        return QByteArray::fromBase64(findById(m_service.data().value("courses").toArray(), courseId)
                                          .value("archiveBase64")
                                          .toString()
                                          .toLatin1());
    }

    // A new version made in the workspace, its archive in place.
    static void addVersion(ApplicationInterface& facade, int topicId, int version, const QByteArray& bytes)
    {
        // The new course knows its topic on the service but has no identifier of its own there, so
        // databaseId() stays -1 until it is sent. Nothing here looks for a course that already has
        // this version; callers pick a free number or remove the old one first.
        Topic& topic = facade.get_tesyraModel().get_topicModel().topicList().get(topicId);
        Course course(version, nullptr);
        course.setPackage(QUuid::createUuid().toString(QUuid::WithoutBraces));
        course.setTopicId(topic.databaseId());
        QVERIFY(writeFile(facade.getCourseOutputArchivePath(course.package()), bytes));
        topic.courseList().push_back(course);
    }

    // The service's course of that version of topic 1, empty when none.
    QJsonObject serviceVersion(int version)
    {
        // The service holds one course per version, so the first match is the one. When there is
        // none, the "id" of the empty result reads as 0, which the callers' checks for a value
        // above 0 catch.
        for (const QJsonObject& course : coursesOf(m_service.data(), 1)) {
            if (course.value("version").toInt() == version)
                return course;
        }
        return QJsonObject();
    }

private slots:
    // Starts the service once for the whole class. The text returned is empty on success and
    // otherwise says what went wrong; when this method fails, QtTest runs none of the tests.
    void initTestCase()
    {
        const QString problem = startService(QStringLiteral("upload"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // QtTest calls this before each test method and also before each data row, so rows do not see
    // each other's topics, and identifiers start again from the same numbers.
    void init() { QVERIFY(freshHome()); }

    // Also runs after a failed test. The facade is released here and not in the next init(), so it
    // is gone before the home it works on is renewed.
    void cleanup() { m_facade.reset(); }

    void addsTopicsNeverSent()
    {
        ManagerUpload worker;
        configure(worker);
        Topic first = newTopic(QStringLiteral("Fractions"), { 1, 2 });
        Topic second = newTopic(QStringLiteral("Shapes"), { 1 });
        queue(worker, first);
        queue(worker, second);
        // The log is cleared after the preparation, so it holds the requests of the batch alone,
        // and the recorder is attached before start(), so that it misses none of the first
        // signals.
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());

        QCOMPARE(recorder.results, QList<bool>({ true }));
        QVERIFY(worker.get_result());
        // Two topics share the range, so each is worth 50 points: 0 at the beginning, 50 when the
        // first is through and 100 at the end. The repeated values are part of the expected
        // sequence.
        QCOMPARE(recorder.progression, QList<int>({ -1, 0, 50, 50, 100, 100 }));
        // The "[course 1/2]" counter appears for a topic with several courses. "Uploading Shapes
        // ..." comes twice because Shapes has one course: once for the topic and once for that
        // course, without a counter.
        QCOMPARE(recorder.messages,
                 QStringList({ QString(), "Initialize upload process ...", "Uploading Fractions ...",
                               "Uploading Fractions [course 1/2] ...", "Uploading Fractions [course 2/2] ...",
                               "Uploading Shapes ...", "Uploading Shapes ..." }));
        QCOMPARE(recorder.progressionTexts.last(), QString());
        QCOMPARE(recorder.subProgression.last(), 100);

        // The new topics got the next free ids; no topic was fetched first.
        const QStringList order = requestOrder(m_service.log());
        // Two topics and three courses make five requests. Each topic comes before its courses
        // because a course is sent with the topic's identifier, which the service hands out in its
        // answer: 5 for Fractions, then 6 for Shapes.
        QCOMPARE(order.size(), 5);
        QVERIFY(order.at(0).startsWith(
            R"(/topic.php?add {"categoryId":3,"description":"About Fractions","name":"Fractions")"));
        QCOMPARE(order.at(1), QStringLiteral(R"(/course.php?add {"topicId":5,"version":1})"));
        QCOMPARE(order.at(2), QStringLiteral(R"(/course.php?add {"topicId":5,"version":2})"));
        QVERIFY(
            order.at(3).startsWith(R"(/topic.php?add {"categoryId":3,"description":"About Shapes","name":"Shapes")"));
        QCOMPARE(order.at(4), QStringLiteral(R"(/course.php?add {"topicId":6,"version":1})"));

        QString problem;
        // The line of an added course names the identifier it had before it was sent, hence -1,
        // while a topic's line already shows the new one. The durations vary from run to run, so
        // they are matched as digits.
        QVERIFY2(matchAll(batchLines(recorder.benchmarks),
                          { "Add topic 5 in \\d+ ms", "Add course -1 in \\d+ ms", "Add course -1 in \\d+ ms",
                            "Add topic 6 in \\d+ ms", "Add course -1 in \\d+ ms", "Upload 2 topic\\(s\\) in \\d+ ms" },
                          &problem),
                 qPrintable(problem));

        // The server's identifiers are in the user model, which was saved.
        const Topic& merged = stored(first);
        // Course identifiers follow the order of sending: 6 and 7 for the two versions of
        // Fractions, 8 for Shapes. They must end up in the model, or the next upload could not
        // tell that these courses are already on the service.
        QCOMPARE(merged.databaseId(), 5);
        QCOMPARE(merged.authorId(), 1);
        QCOMPARE(merged.courseList().at(0).databaseId(), 6);
        QCOMPARE(merged.courseList().at(1).databaseId(), 7);
        QCOMPARE(merged.courseList().at(1).topicId(), 5);
        QCOMPARE(stored(second).courseList().at(0).databaseId(), 8);
        // Reading the file into a second model proves that the identifiers reached the disk and
        // not just the model in memory.
        TesyraModel saved(nullptr);
        QVERIFY(saved.fromJson(readFile(modelFile())));
        QVERIFY(saved.get_topicModel().topicList().existsFromDatabaseId(6));

        // The service holds the archives that were sent.
        const QJsonObject data = m_service.data();
        QCOMPARE(coursesOf(data, 5).size(), 2);
        QCOMPARE(QByteArray::fromBase64(
                     findById(data.value("courses").toArray(), 8).value("archiveBase64").toString().toLatin1()),
                 m_archives.value(1));
    }

    void updatesATopicAndReplacesItsCourses()
    {
        // Topic 1 has versions 1 (course 1) and 2 (course 2). Locally version
        // 2 was removed and made again: the old one goes before the new one
        // is sent, since the service holds one course per version.
        ManagerUpload worker;
        configure(worker);
        // Starting from the service's own topic gives the local copy the identifiers 1 for the
        // topic and 1 and 2 for its courses, which is what makes an update possible.
        Topic topic = fetchTopic(m_service.baseUrl(), 1);
        QCOMPARE(topic.courseList().size(), 2);
        topic.setDescription(QStringLiteral("Eight planets"));
        // Takes out version 2 with its service identifier. The course made below has the same
        // version number but no identifier, so the upload sees one course to delete and one to
        // add, not an update.
        topic.courseList().remove(topic.courseList().at(1).id());
        Course remade(2, nullptr);
        remade.setPackage(QUuid::createUuid().toString(QUuid::WithoutBraces));
        remade.setTopicId(1);
        topic.courseList().push_back(remade);
        QVERIFY(writeFile(archive(m_packages.value(1)), m_archives.value(1)));
        QVERIFY(writeFile(archive(remade.package()), m_archives.value(2)));
        queue(worker, topic);
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));

        QCOMPARE(
            requestOrder(m_service.log()),
            QStringList(
                { R"(/topic.php?get {"id":1})",
                  R"(/topic.php?update {"categoryId":2,"description":"Eight planets","id":1,"publicationState":1})",
                  R"(/course.php?delete {"id":2})", R"(/course.php?update {"courseId":1,"topicId":1,"version":1})",
                  R"(/course.php?add {"topicId":1,"version":2})" }));
        QString problem;
        QVERIFY2(matchAll(batchLines(recorder.benchmarks),
                          { "Update topic 1 in \\d+ ms", "Remove course 2 in \\d+ ms", "Update course 1 in \\d+ ms",
                            "Add course -1 in \\d+ ms", "Upload 1 topic\\(s\\) in \\d+ ms" },
                          &problem),
                 qPrintable(problem));
        // The new version 2 is course 6, not 2, since it was added after the old one was deleted.
        // Two courses on the service show that the replacement left no duplicate behind.
        const QJsonObject data = m_service.data();
        QCOMPARE(findById(data.value("topics").toArray(), 1).value("description").toString(),
                 QStringLiteral("Eight planets"));
        const QList<QJsonObject> courses = coursesOf(data, 1);
        QCOMPARE(courses.size(), 2);
        QCOMPARE(stored(topic).courseList().at(1).databaseId(), 6);
    }

    void addedAsANewTopic_data()
    {
        // Two cases in which an identifier on the service is not enough for an update: the name
        // there differs from the one here, or the topic belongs to another author. An empty name
        // leaves the fetched one as it is.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("renamed on the service") << 1 << QStringLiteral("Planets of the sun");
        QTest::newRow("another author's") << 3 << QString();
    }

    void addedAsANewTopic()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        ManagerUpload worker;
        configure(worker);
        Topic topic = fetchTopic(m_service.baseUrl(), id);
        if (!name.isEmpty())
            topic.setName(name);
        // The archives are looked up by the course's service identifier, so each package gets the
        // bytes the service has for that course.
        for (const Course& course : topic.courseList().ref())
            QVERIFY(writeFile(archive(course.package()), m_archives.value(course.databaseId())));
        // Counted before the upload, as it is the expected number of courses on both sides: in the
        // original topic, which must lose none, and in the new topic 5.
        const int courseCount = topic.courseList().size();
        queue(worker, topic);
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));

        QVERIFY(m_service.requests("/topic.php", "update").isEmpty());
        QVERIFY(m_service.requests("/course.php", "delete").isEmpty());
        QCOMPARE(m_service.requests("/topic.php", "add").size(), 1);
        QCOMPARE(m_service.requests("/course.php", "add").size(), courseCount);
        QCOMPARE(stored(topic).databaseId(), 5);
        // The service's topic keeps its courses.
        const QJsonObject data = m_service.data();
        QCOMPARE(coursesOf(data, id).size(), courseCount);
        QCOMPARE(coursesOf(data, 5).size(), courseCount);
    }

    // The service's copy decides between update and add: when it cannot be
    // read, nothing is sent (an add would make a second copy of the topic).
    void failedFetchOfTheServiceCopyEndsTheBatch_data()
    {
        // The http row compares the beginning of the message up to the colon, since the rest is
        // the transport's own text. The status row can be checked further, as the service supplies
        // the message.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("http 500") << QJsonObject { { "kind", "http" }, { "code", 500 } }
                                  << "Cannot upload topic Les planètes : ";
        QTest::newRow("status 600") << QJsonObject { { "kind", "status" }, { "status", 600 } }
                                    << "Cannot upload topic Les planètes : Cannot call <topic.php/action=get>\n"
                                       "Injected status 600";
    }

    void failedFetchOfTheServiceCopyEndsTheBatch()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, error);
        ManagerUpload worker;
        configure(worker);
        Topic topic = fetchTopic(m_service.baseUrl(), 1);
        QCOMPARE(topic.databaseId(), 1);
        for (const Course& course : topic.courseList().ref())
            QVERIFY(writeFile(archive(course.package()), m_archives.value(course.databaseId())));
        queue(worker, topic);
        // The fault is added after fetchTopic(), so that the preparation cannot use it up. With a
        // count of 1 it hits the worker's first fetch and is gone when the same batch is started
        // again below.
        fault.insert("path", "/topic.php?action=get");
        fault.insert("count", 1);
        QVERIFY(m_service.addFault(fault));
        const int topicsBefore = m_service.data().value("topics").toArray().size();
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());

        QVERIFY(!worker.get_result());
        QVERIFY2(worker.get_error().startsWith(error), qPrintable(worker.get_error()));
        QVERIFY(recorder.errorLines.contains(worker.get_error()));
        // The single "get" in the log is the point of the test: after a failed fetch neither an
        // update nor an add may follow. The topic count on the service and the local identifier 1
        // confirm that nothing changed.
        QCOMPARE(requestOrder(m_service.log()), QStringList({ R"(/topic.php?get {"id":1})" }));
        QCOMPARE(m_service.data().value("topics").toArray().size(), topicsBefore);
        QVERIFY(batchLines(recorder.benchmarks).isEmpty());
        QCOMPARE(stored(topic).databaseId(), 1);

        // With the service answering again, the same batch updates the topic.
        BatchRecorder again(&worker);
        worker.start();
        QVERIFY(again.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));
        // The log was not cleared between the runs, so these numbers cover both: no add in either,
        // and one update from the second.
        QCOMPARE(m_service.requests("/topic.php", "add").size(), 0);
        QCOMPARE(m_service.requests("/topic.php", "update").size(), 1);
        QCOMPARE(m_service.data().value("topics").toArray().size(), topicsBefore);
    }

    // A topic the service no longer holds is sent as a new one.
    void topicGoneFromTheServiceIsAdded()
    {
        ManagerUpload worker;
        configure(worker);
        Topic topic = fetchTopic(m_service.baseUrl(), 1);
        for (const Course& course : topic.courseList().ref())
            QVERIFY(writeFile(archive(course.package()), m_archives.value(course.databaseId())));
        queue(worker, topic);
        // Status 404 is the one failure of the fetch that means "not there" and leads to an add;
        // compare the status 600 row above, which ends the batch. The service still has topic 1,
        // the fault just makes it answer as if it did not.
        QVERIFY(m_service.addFault(QJsonObject { { "path", "/topic.php?action=get" },
                                                 { "kind", "status" },
                                                 { "status", 404 },
                                                 { "message", "Unknown topic" },
                                                 { "count", 1 } }));
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));
        QCOMPARE(m_service.requests("/topic.php", "add").size(), 1);
        QVERIFY(m_service.requests("/topic.php", "update").isEmpty());
    }

    void firstFailureEndsTheBatch_data()
    {
        // The path says which kind of request fails. A refused topic is reported by its name, a
        // refused course by its version and the topic's name, so the author can see where the
        // batch stopped.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("topic refused") << "/topic.php?action=add"
                                       << QJsonObject { { "kind", "status" },
                                                        { "status", 403 },
                                                        { "message", "Not yours" } }
                                       << "Cannot upload topic Shapes : Cannot call <topic.php/action=add>\nNot yours";
        QTest::newRow("course version taken")
            << "/course.php?action=add"
            << QJsonObject { { "kind", "status" }, { "status", 409 }, { "message", "Version 1 is taken" } }
            << "Cannot upload version 1 of topic Shapes : Cannot call <course.php/action=add>\nVersion 1 is taken";
        QTest::newRow("course http error")
            << "/course.php?action=add" << QJsonObject { { "kind", "http" }, { "code", 500 } }
            << "Cannot upload version 1 of topic Shapes : ";
    }

    void firstFailureEndsTheBatch()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, fault);
        QFETCH(QString, error);
        // The first request of the kind goes through, the second fails.
        QVERIFY(m_service.addFault(QJsonObject {
            { "path", path }, { "kind", "slow" }, { "chunkSize", 65536 }, { "interval", 0 }, { "count", 1 } }));
        // Two faults now wait on the same path and are used up in the order they were added. The
        // slow one, with no interval between chunks, lets the request of Fractions pass; the one
        // added here then hits Shapes.
        fault.insert("path", path);
        fault.insert("count", 1);
        QVERIFY(m_service.addFault(fault));

        ManagerUpload worker;
        configure(worker);
        Topic first = newTopic(QStringLiteral("Fractions"), { 1 });
        Topic second = newTopic(QStringLiteral("Shapes"), { 1 });
        // Stands for everything after the failure. After topics 5 and 6 it would become topic 7,
        // which is why the loop over the requests looks for "topicId":7 as well as for the name.
        Topic third = newTopic(QStringLiteral("Angles"), { 1 });
        queue(worker, first);
        queue(worker, second);
        queue(worker, third);
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());

        QVERIFY(!worker.get_result());
        // A failed batch reports through its error signal and sends no result. The progress still
        // ends at 100 with an empty text, so a display that follows it does not stay half full.
        QVERIFY(recorder.results.isEmpty());
        QVERIFY2(worker.get_error().startsWith(error), qPrintable(worker.get_error()));
        QCOMPARE(recorder.errors.last(), worker.get_error());
        QVERIFY(recorder.errorLines.contains(worker.get_error()));
        QCOMPARE(recorder.progression.last(), 100);
        QCOMPARE(recorder.progressionTexts.last(), QString());
        // Nothing of the third topic went out and every archive is still
        // where it was; the identifiers of what went up are saved.
        for (const QString& request : requestOrder(m_service.log()))
            QVERIFY2(!request.contains("Angles") && !request.contains("\"topicId\":7"), qPrintable(request));
        QVERIFY(batchLines(recorder.benchmarks).filter(QRegularExpression("^Upload ")).isEmpty());
        TesyraModel saved(nullptr);
        QVERIFY(saved.fromJson(readFile(modelFile())));
        QVERIFY(saved.get_topicModel().topicList().existsFromDatabaseId(5));
        // Fractions went up completely before the failure, so its course identifier 6 must be in
        // the file. If it were lost, the next run would send the topic a second time.
        QCOMPARE(saved.get_topicModel().topicList().get(QStringLiteral("Fractions")).courseList().at(0).databaseId(),
                 6);
        QCOMPARE(saved.get_topicModel().topicList().get(QStringLiteral("Angles")).databaseId(), -1);
        for (const Topic* topic : { &first, &second, &third })
            QCOMPARE(readFile(archive(topic->courseList().at(0).package())), m_archives.value(1));
        QCOMPARE(stored(first).databaseId(), 5);
        QCOMPARE(stored(third).databaseId(), -1);

        // Once the service accepts again, the same batch goes through
        // without a second copy of the first topic.
        QVERIFY(m_service.clearFaults());
        BatchRecorder again(&worker);
        worker.start();
        QVERIFY(again.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));
        const QJsonObject data = m_service.data();
        QStringList names;
        for (const QJsonValue& value : data.value("topics").toArray())
            names << value.toObject().value("name").toString();
        QCOMPARE(names.filter("Fractions").size(), 1);
        QCOMPARE(names.filter("Shapes").size(), 1);
        QCOMPARE(names.filter("Angles").size(), 1);
        QVERIFY(QFileInfo::exists(modelFile()));
    }

    void missingArchiveEndsTheBatch()
    {
        ManagerUpload worker;
        configure(worker);
        Topic first = newTopic(QStringLiteral("Fractions"), { 1, 2 });
        // Version 1 loses its archive while version 2 keeps its own. No course request may go out,
        // which shows that the batch ends at the first missing archive and does not skip ahead to
        // version 2.
        QVERIFY(QFile::remove(archive(first.courseList().at(0).package())));
        queue(worker, first);
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY(!worker.get_result());
        QCOMPARE(worker.get_error(),
                 QStringLiteral("Cannot upload version 1 of topic Fractions : Package path is no exists"));
        QVERIFY(m_service.requests("/course.php").isEmpty());
    }

    void subProgressionOfAnAddFollowsTheAnswer_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("add") << false;
        QTest::newRow("update") << true;
    }

    void subProgressionOfAnAddFollowsTheAnswer()
    {
        QFETCH(bool, update);
        // The archive goes out at once; the answer takes a second.
        QVERIFY(m_service.addFault(
            QJsonObject { { "path", update ? "/course.php?action=update" : "/course.php?action=add" },
                          { "kind", "slow" },
                          { "delay", 1.0 } }));
        ManagerUpload worker;
        configure(worker);
        // Topic 3 is already on the service with course 4, whose archive is put in place here, so
        // it goes out as an update; a topic made here goes out as an add. Both have one course.
        Topic topic = update ? fetchTopic(m_service.baseUrl(), 3) : newTopic(QStringLiteral("Shapes"), { 1 });
        if (update)
            QVERIFY(writeFile(archive(topic.courseList().at(0).package()), m_archives.value(4)));
        // configure() signed in with the fixture's usual account, for which topic 3 would be
        // another author's and would be added as a new one. The password is handed over encrypted,
        // the form the worker expects.
        if (update) {
            // Topic 3 belongs to the author account.
            worker.set_login(seed::cst_author);
            worker.set_password(PasswordTool().encrypt(seed::cst_author_password));
        }
        queue(worker, topic);
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));

        // From the course's own message to the end of the batch.
        const int start = recorder.events.lastIndexOf(QRegularExpression("^M Uploading .*"));
        // The recorder keeps its signals in one list: M for messages, S for the sub-progression, P
        // for the progress. Topic and course share the same message here, so the last "M
        // Uploading" is the course's, and the last "P 100" closes the batch.
        const int end = recorder.events.lastIndexOf("P 100");
        QStringList during;
        for (int i = start; i < end; ++i) {
            if (recorder.events.at(i).startsWith("S "))
                during << recorder.events.at(i);
        }
        QVERIFY2(start > 0 && during.size() >= 1, qPrintable(recorder.events.join(" | ")));
        // During an add the sub-progression reaches 100 with the archive sent and is reported
        // again while the answer is awaited, at least five times within the second. During an
        // update it must not show 100 at all.
        if (update)
            QVERIFY2(!during.contains("S 100"), qPrintable(during.join(" | ")));
        else
            QVERIFY2(during.count("S 100") >= 5, qPrintable(during.join(" | ")));
    }

    void stopDuringACourse()
    {
        QVERIFY(m_service.addFault(
            QJsonObject { { "path", "/course.php?action=add" }, { "kind", "slow" }, { "delay", 20.0 } }));
        ManagerUpload worker;
        configure(worker);
        Topic first = newTopic(QStringLiteral("Fractions"), { 1, 2 });
        Topic second = newTopic(QStringLiteral("Shapes"), { 1 });
        queue(worker, first);
        queue(worker, second);
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        // The three waits go step by step: the worker has announced the course, the service has
        // received the request, and the worker is waiting for the answer. Stopping earlier would
        // test a different moment of the run.
        QVERIFY(
            QTest::qWaitFor([&] { return recorder.messages.contains("Uploading Fractions [course 1/2] ..."); }, 20000));
        QVERIFY(m_service.waitForRequests("/course.php", "add"));
        QCOMPARE(m_service.requests("/course.php", "add").size(), 1);
        // The worker waits for the answer: a step of its wait went by (its
        // sub-progression after the one set with the course's message).
        const int course = recorder.events.indexOf("M Uploading Fractions [course 1/2] ...");
        QVERIFY(QTest::qWaitFor(
            [&] { return recorder.events.mid(course).filter(QRegularExpression("^S ")).size() >= 2; }, 20000));
        // The clock starts just before the stop. The answer is held back for 20 seconds, so an end
        // within 600 ms shows that the stop broke off the request and did not wait for it.
        recorder.measure();
        worker.stop();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(recorder.finishedAfter() < 600, qPrintable(QString::number(recorder.finishedAfter())));

        QVERIFY(!worker.get_result());
        QVERIFY(recorder.results.isEmpty());
        // The topic went up before the stop: its identifier is saved.
        TesyraModel saved(nullptr);
        QVERIFY(saved.fromJson(readFile(modelFile())));
        QCOMPARE(saved.get_topicModel().topicList().get(QStringLiteral("Fractions")).databaseId(), 5);
        QCOMPARE(recorder.progression.last(), 100);
        QCOMPARE(recorder.progressionTexts.last(), QString());
        // One request of each kind: the topic and the first version of Fractions. The second
        // version and Shapes must not be started after the stop. The broken-off course leaves no
        // "Add course" line either, as it never completed.
        QCOMPARE(m_service.requests("/course.php").size(), 1);
        QCOMPARE(m_service.requests("/topic.php").size(), 1);
        QVERIFY(batchLines(recorder.benchmarks).filter(QRegularExpression("^(Add course|Upload )")).isEmpty());
    }

    void hangingAnswerEndsTheBatchAfterTheTimeOut()
    {
        // Set before the worker is started. The value is in milliseconds, as the error text below
        // shows, and is kept small so that the test does not have to wait for the usual limit.
        QSettings().setValue(BatchRequest::cst_setting_transfer_timeout, 800);
        QVERIFY(m_service.addFault(QJsonObject {
            { "path", "/course.php?action=add" }, { "kind", "hang" }, { "timeout", 60 }, { "count", 1 } }));
        ManagerUpload worker;
        configure(worker);
        Topic first = newTopic(QStringLiteral("Fractions"), { 1 });
        Topic second = newTopic(QStringLiteral("Shapes"), { 1 });
        queue(worker, first);
        queue(worker, second);
        QVERIFY(m_service.clearLog());
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished(30000));
        // The service would hold the answer back for 60 seconds. An end within 15 seconds
        // therefore comes from the 800 ms limit, with ample room for slow builds and the sign-ins.
        QVERIFY2(recorder.finishedAfter() < 15000, qPrintable(QString::number(recorder.finishedAfter())));
        QVERIFY(!worker.get_result());
        QCOMPARE(
            worker.get_error(),
            QStringLiteral(
                "Cannot upload version 1 of topic Fractions : No answer and no progress for 800 ms, request given up"));
        QCOMPARE(m_service.requests("/topic.php", "add").size(), 1);
        // The topic went up before its course hung: its identifier is saved.
        TesyraModel saved(nullptr);
        QVERIFY(saved.fromJson(readFile(modelFile())));
        // The topic's identifier is known, but the course stays at -1 since no answer came for it.
        // The next upload can thus update the topic and send the course again.
        QCOMPARE(saved.get_topicModel().topicList().get(QStringLiteral("Fractions")).databaseId(), 5);
        QCOMPARE(saved.get_topicModel().topicList().get(QStringLiteral("Fractions")).courseList().at(0).databaseId(),
                 -1);
    }

    void destroyingARunningWorker()
    {
        // Nothing but the stop ends the request: a destruction that waited
        // for it would never return (the run's time limit reports it).
        QSettings().setValue(BatchRequest::cst_setting_transfer_timeout, 3600000);
        // Both limits are raised to an hour, as either one could otherwise end the request by
        // itself and hide a destructor that merely waits.
        QSettings().setValue(WebApiManager::cst_setting_request_timeout, 3600000);
        QVERIFY(m_service.addFault(
            QJsonObject { { "path", "/topic.php?action=add" }, { "kind", "hang" }, { "timeout", 3600 } }));
        auto worker = std::make_unique<ManagerUpload>();
        configure(*worker);
        Topic topic = newTopic(QStringLiteral("Fractions"), { 1 });
        queue(*worker, topic);
        worker->start();
        // Waits until the request has arrived, so that the worker is destroyed with a request in
        // flight and not before it has sent anything.
        QVERIFY(m_service.waitForRequests("/topic.php", "add"));
        QCOMPARE(m_service.requests("/topic.php", "add").size(), 1);
        // Coming back from this call is the check itself: the destructor has to stop the run and
        // wait for its end without waiting for the answer.
        worker.reset();
    }

    void destroyingRightAfterTheStart()
    {
        auto worker = std::make_unique<ManagerUpload>();
        configure(*worker);
        Topic first = newTopic(QStringLiteral("Fractions"), { 1, 2 });
        Topic second = newTopic(QStringLiteral("Shapes"), { 1 });
        queue(*worker, first);
        queue(*worker, second);
        worker->start();
        // There is no wait between start and destruction, so the run may be at any early point,
        // even before its first request. The facade outlives the worker, as cleanup() comes later.
        worker.reset();
        // The whole batch would send three courses. One may have been on its way when the stop
        // came, but a second would mean that the worker went on after being told to end.
        QVERIFY(m_service.requests("/course.php").size() <= 1);
    }

    // Two computers of one author hold version 2 of a topic; the first
    // sends its edit, then the second, whose copy predates it, uploads.
    void crossingUploadsOfTwoComputers_data()
    {
        // Each answer is tried in both directions, since the outcome must not depend on which
        // computer has the fixture's home. In the last row the second computer edits version 1, so
        // nothing of its own stands against the newer version 2.
        QTest::addColumn<bool>("firstIsA");
        QTest::addColumn<int>("secondEdits");
        // -1: not asked; 0: keep the service's copy; 1: replace it.
        QTest::addColumn<int>("answer");
        QTest::newRow("B then A, not asked") << false << 2 << -1;
        QTest::newRow("A then B, not asked") << true << 2 << -1;
        QTest::newRow("B then A, kept") << false << 2 << 0;
        QTest::newRow("A then B, kept") << true << 2 << 0;
        QTest::newRow("B then A, replaced") << false << 2 << 1;
        QTest::newRow("A then B, replaced") << true << 2 << 1;
        QTest::newRow("second edited version 1 only") << false << 1 << -1;
    }

    void crossingUploadsOfTwoComputers()
    {
        QFETCH(bool, firstIsA);
        QFETCH(int, secondEdits);
        QFETCH(int, answer);
        std::unique_ptr<ApplicationInterface> b = otherComputer(QStringLiteral("teacher-b"));
        ApplicationInterface& first = firstIsA ? *m_facade : *b;
        ApplicationInterface& second = firstIsA ? *b : *m_facade;
        // Both downloads take place before the first edit. The second computer thus holds version
        // 2 with its old date, which is how its upload can notice that the service's copy has
        // changed since.
        const int firstTopic = download(first, 1);
        const int secondTopic = download(second, 1);
        QVERIFY(firstTopic >= 0 && secondTopic >= 0);
        const QByteArray firstBytes = m_archives.value(3);
        const QByteArray secondBytes = m_archives.value(4);
        const QByteArray version1 = serviceArchive(1);

        edit(first, firstTopic, 2, firstBytes);
        QCOMPARE(upload(first, firstTopic), QString());
        QCOMPARE(serviceArchive(2), firstBytes);
        // Taken after the first upload, to show later that a version 2 that is kept also keeps its
        // date and is not written again with the same bytes.
        const QString firstDate =
            findById(m_service.data().value("courses").toArray(), 2).value("updateDate").toString();

        edit(second, secondTopic, secondEdits, secondBytes);
        QVERIFY(m_service.clearLog());
        QHash<int, bool> answers;
        // No entry is made for -1, so the worker finds the version undecided. Otherwise 1 becomes
        // true, replace, and 0 becomes false, keep.
        if (answer >= 0)
            answers.insert(2, answer == 1);
        const QString error = upload(second, secondTopic, answers);

        const bool replaced = secondEdits == 2 && answer == 1;
        const Course& mine =
            second.get_tesyraModel().get_topicModel().topicList().get(secondTopic).courseList().getVersion(2);
        if (secondEdits == 2 && answer < 0)
            QVERIFY2(error.contains("version 2 of topic Les planètes"), qPrintable(error));
        else
            QCOMPARE(error, QString());
        QCOMPARE(serviceArchive(2), replaced ? secondBytes : firstBytes);
        // The condition covers the whole "or": one update when version 1 alone was edited or when
        // version 2 is replaced, none when it is kept or undecided. In the replaced row that is
        // secondEdits 2 with answer 1, so 1.
        QCOMPARE(m_service.requests("/course.php", "update").size(), secondEdits == 1 || replaced ? 1 : 0);
        QVERIFY(m_service.requests("/course.php", "delete").isEmpty());
        // Kept: the copy here still counts as older than the service's.
        const QString nowThere =
            findById(m_service.data().value("courses").toArray(), 2).value("updateDate").toString();
        // When the service's copy was not replaced, the local date must stay at the downloaded
        // one, 2024-03-16 08:00:00. Moving it forward would make this copy look up to date, and a
        // later upload would overwrite the other computer's work unasked.
        QCOMPARE(mine.serviceDateTime().toString("yyyy-MM-dd hh:mm:ss"),
                 replaced ? nowThere : QStringLiteral("2024-03-16 08:00:00"));
        if (!replaced)
            QCOMPARE(nowThere, firstDate);
        // Version 1 went up only when edited.
        QCOMPARE(serviceArchive(1), secondEdits == 1 ? secondBytes : version1);
    }

    // Only what changed here goes up: the other versions keep their bytes
    // and date on the service, and an upload without edits sends no course.
    void unchangedVersionsStayOnTheService()
    {
        const int topicId = download(*m_facade, 1);
        QVERIFY(topicId >= 0);
        // The whole entry is kept, archive and date included, so one comparison shows that version
        // 1 was not touched in any way.
        const QJsonObject version1 = findById(m_service.data().value("courses").toArray(), 1);
        edit(*m_facade, topicId, 2, m_archives.value(3));
        QVERIFY(m_service.clearLog());

        QCOMPARE(upload(*m_facade, topicId), QString());
        // Course 1 is missing from the list because it was not edited. The topic itself is
        // updated, though, so its own fields reach the service even when no course does.
        QCOMPARE(
            requestOrder(m_service.log()),
            QStringList(
                { R"(/topic.php?get {"id":1})",
                  R"(/topic.php?update {"categoryId":2,"description":"Le système solaire\npour les petits","id":1,"publicationState":1})",
                  R"(/course.php?update {"courseId":2,"topicId":1,"version":2})" }));
        QCOMPARE(findById(m_service.data().value("courses").toArray(), 1), version1);
        QCOMPARE(serviceArchive(2), m_archives.value(3));

        // As saved, the model knows both versions are as on the service.
        TesyraModel saved(nullptr);
        QVERIFY(saved.fromJson(readFile(modelFile())));
        // Looked up by the service's identifier, since the model was read anew from the file. If
        // the dates from the upload were not saved, version 2 would still count as changed here
        // and go up again after a restart.
        const Topic& reread = saved.get_topicModel().topicList().getFromDatabaseId(1);
        for (const Course& course : reread.courseList().ref())
            QVERIFY2(!course.changedHere(), qPrintable(QString::number(course.version())));

        QVERIFY(m_service.clearLog());
        QCOMPARE(upload(*m_facade, topicId), QString());
        QVERIFY(m_service.requests("/course.php").isEmpty());
        QCOMPARE(findById(m_service.data().value("courses").toArray(), 1), version1);
    }

    // Version 3 of a topic comes to the service while this computer holds
    // versions 1 and 2. One added there by another computer after this
    // copy came from the service is not deleted unasked; one this copy
    // knew, from a download or its own upload, and removed here is.
    void versionAddedOnTheService_data()
    {
        // 0: another computer added it after this copy's download;
        // 1: another computer added it before; 2: this computer sent it.
        QTest::addColumn<int>("source");
        // Says whether this computer also made a version 3 of its own, in which case replacing
        // means deleting the service's course and then adding the local one.
        QTest::addColumn<bool>("addedHereToo");
        // -1: not asked; 0: keep the service's copy; 1: replace it.
        QTest::addColumn<int>("answer");
        QTest::newRow("added there, not asked") << 0 << false << -1;
        QTest::newRow("added there, kept") << 0 << false << 0;
        QTest::newRow("added there, replaced") << 0 << false << 1;
        QTest::newRow("added on both, not asked") << 0 << true << -1;
        QTest::newRow("added on both, kept") << 0 << true << 0;
        QTest::newRow("added on both, replaced") << 0 << true << 1;
        QTest::newRow("downloaded, removed here") << 1 << false << -1;
        QTest::newRow("sent from here, removed here") << 2 << false << -1;
    }

    void versionAddedOnTheService()
    {
        QFETCH(int, source);
        QFETCH(bool, addedHereToo);
        QFETCH(int, answer);
        ApplicationInterface& a = *m_facade;
        // For source 1 the download has to wait until the other computer has sent version 3, so
        // the identifier stays at -1 until then. For the other sources this copy is made first and
        // holds versions 1 and 2.
        int aTopic = source == 1 ? -1 : download(a, 1);
        if (source == 2) {
            addVersion(a, aTopic, 3, m_archives.value(4));
            QCOMPARE(upload(a, aTopic), QString());
        } else {
            // The other computer downloads, adds and sends within this block, and its facade is
            // gone at the end of it. It takes no further part in the test.
            std::unique_ptr<ApplicationInterface> b = otherComputer(QStringLiteral("teacher-b"));
            const int bTopic = download(*b, 1);
            QVERIFY(bTopic >= 0);
            addVersion(*b, bTopic, 3, m_archives.value(4));
            QCOMPARE(upload(*b, bTopic), QString());
        }
        if (source == 1)
            aTopic = download(a, 1);
        QVERIFY(aTopic >= 0);
        // The identifier of the version 3 now on the service. A missing version would read as 0,
        // so the check that follows stops the test before later comparisons could pass for the
        // wrong reason.
        const int theirs = serviceVersion(3).value("id").toInt();
        QVERIFY(theirs > 0);
        QCOMPARE(serviceArchive(theirs), m_archives.value(4));
        const QJsonObject version2 = serviceVersion(2);

        Topic& mine = a.get_tesyraModel().get_topicModel().topicList().get(aTopic);
        // With sources 1 and 2 this copy has known version 3, so taking it out is a removal the
        // upload may carry out unasked. With source 0 there is nothing to remove: the copy never
        // had it.
        if (source != 0)
            QVERIFY(mine.removeCourseVersion(3));
        if (addedHereToo)
            addVersion(a, aTopic, 3, m_archives.value(3));
        QHash<int, bool> answers;
        if (answer >= 0)
            answers.insert(3, answer == 1);
        QVERIFY(m_service.clearLog());
        const QString error = upload(a, aTopic, answers);

        // Deleted when this copy once knew the version, or when the author chose to replace.
        // Source 0 with answer 1 gives true, source 0 with answer 0 or -1 gives false, and sources
        // 1 and 2 give true without an answer.
        const bool removed = source != 0 || answer == 1;
        const QString named = QStringLiteral("version 3 of topic Les planètes");
        if (answer < 0 && !removed)
            QVERIFY2(error.contains(named), qPrintable(error));
        else
            QCOMPARE(error, QString());
        QCOMPARE(m_service.requests("/course.php", "delete").size(), removed ? 1 : 0);
        // An add follows only when the service's course went and this computer has its own version
        // 3. If that one were sent while the other was still there, the service would hold two
        // courses of one version.
        QCOMPARE(m_service.requests("/course.php", "add").size(), removed && addedHereToo ? 1 : 0);
        QCOMPARE(serviceVersion(2), version2);
        if (!removed) {
            QCOMPARE(serviceArchive(theirs), m_archives.value(4));
            if (addedHereToo)
                QCOMPARE(mine.courseList().getVersion(3).databaseId(), -1);
            // This copy still does not hold it: the next upload asks again.
            QVERIFY(m_service.clearLog());
            const QString next = upload(a, aTopic);
            QVERIFY2(next.contains(named), qPrintable(next));
            QVERIFY(m_service.requests("/course.php", "delete").isEmpty());
            QCOMPARE(serviceArchive(theirs), m_archives.value(4));
        } else if (addedHereToo) {
            // The replacement is a new course on the service, so it is looked up by version; the
            // identifier in "theirs" belonged to the deleted one.
            QCOMPARE(serviceArchive(serviceVersion(3).value("id").toInt()), m_archives.value(3));
        } else {
            QVERIFY(serviceVersion(3).isEmpty());
            // Added there once more, perhaps under the identifier just
            // freed: this copy never knew that one.
            std::unique_ptr<ApplicationInterface> c = otherComputer(QStringLiteral("teacher-c"));
            const int cTopic = download(*c, 1);
            QVERIFY(cTopic >= 0);
            addVersion(*c, cTopic, 3, m_archives.value(1));
            QCOMPARE(upload(*c, cTopic), QString());
            // Read again, as the course sent by the third computer may or may not have the old
            // identifier. In both cases the upload must ask, so the deletion has to have cleared
            // the old one from what this copy knows.
            const int again = serviceVersion(3).value("id").toInt();
            QVERIFY(m_service.clearLog());
            const QString next = upload(a, aTopic);
            QVERIFY2(next.contains(named), qPrintable(next));
            QVERIFY(m_service.requests("/course.php", "delete").isEmpty());
            QCOMPARE(serviceArchive(again), m_archives.value(1));
        }
    }

    // Version 2 of topic 1 is removed on this computer after its download.
    // Another computer may have sent it anew since: then it is not deleted
    // unasked. A record of known courses without their dates (as first
    // written) deletes it as before.
    void versionRemovedHere_data()
    {
        // The columns combine into two outcomes: an unchanged version is deleted whatever the
        // answer, and a changed one is deleted when the answer is to replace it or when no date is
        // known to show the change.
        QTest::addColumn<bool>("changedThere");
        QTest::addColumn<bool>("datesUnknown");
        // -1: not asked; 0: keep the service's copy; 1: replace it.
        QTest::addColumn<int>("answer");
        QTest::newRow("unchanged there") << false << false << -1;
        QTest::newRow("unchanged there, replaced") << false << false << 1;
        QTest::newRow("changed there, not asked") << true << false << -1;
        QTest::newRow("changed there, kept") << true << false << 0;
        QTest::newRow("changed there, replaced") << true << false << 1;
        QTest::newRow("changed there, dates unknown") << true << true << -1;
    }

    void versionRemovedHere()
    {
        QFETCH(bool, changedThere);
        QFETCH(bool, datesUnknown);
        QFETCH(int, answer);
        ApplicationInterface& a = *m_facade;
        const int aTopic = download(a, 1);
        QVERIFY(aTopic >= 0);
        // The other computer edits version 2 after this copy's download. That is an update, so the
        // course keeps its identifier and only its date tells that it is no longer the one this
        // copy knew.
        if (changedThere) {
            std::unique_ptr<ApplicationInterface> b = otherComputer(QStringLiteral("teacher-b"));
            const int bTopic = download(*b, 1);
            QVERIFY(bTopic >= 0);
            edit(*b, bTopic, 2, m_archives.value(4));
            QCOMPARE(upload(*b, bTopic), QString());
        }
        const int courseId = serviceVersion(2).value("id").toInt();
        QVERIFY(courseId > 0);
        const QJsonObject version1 = serviceVersion(1);

        Topic& mine = a.get_tesyraModel().get_topicModel().topicList().get(aTopic);
        // Removing the version takes the course from the list but leaves its identifier among the
        // known service courses. That record is what separates "removed here" from "never seen
        // here" at the next upload.
        QVERIFY(mine.removeCourseVersion(2));
        QVERIFY(mine.serviceCourseIds().contains(courseId));
        // Rewrites the record as a plain list of identifiers, without dates, and reads it back
        // into the same topic, so "mine" stays usable. The invalid date confirms that the topic
        // now knows the course but not its age.
        if (datesUnknown) {
            QJsonObject json = mine.write();
            QJsonArray ids;
            for (int id : mine.serviceCourseIds())
                ids.append(QString::number(id));
            json.insert("serviceCourses", ids);
            mine.read(json);
            QVERIFY(!mine.serviceCourseDate(courseId).isValid());
        }
        QHash<int, bool> answers;
        if (answer >= 0)
            answers.insert(2, answer == 1);
        QVERIFY(m_service.clearLog());
        const QString error = upload(a, aTopic, answers);

        // With the version changed there, dates known and no answer, all three parts are false:
        // nothing is deleted and the error names the version. Losing the dates or answering 1
        // turns it into a deletion.
        const bool removed = !changedThere || datesUnknown || answer == 1;
        const QString named = QStringLiteral("version 2 of topic Les planètes");
        if (!removed && answer < 0)
            QVERIFY2(error.contains(named), qPrintable(error));
        else
            QCOMPARE(error, QString());
        QCOMPARE(m_service.requests("/course.php", "delete").size(), removed ? 1 : 0);
        QVERIFY(m_service.requests("/course.php", "add").isEmpty());
        QVERIFY(m_service.requests("/course.php", "update").isEmpty());
        QCOMPARE(serviceVersion(1), version1);
        if (removed) {
            QVERIFY(serviceVersion(2).isEmpty());
            // Once the course is deleted its identifier must leave the record too. The service may
            // give the number to another course, which would then be taken for one removed here.
            QVERIFY(!mine.serviceCourseIds().contains(courseId));
            return;
        }
        QCOMPARE(serviceArchive(courseId), m_archives.value(4));
        // Kept with the date this copy knew: the next upload asks again,
        // also once the model is saved and read back.
        TesyraModel saved(nullptr);
        QVERIFY(saved.fromJson(readFile(modelFile())));
        const Topic& reread = saved.get_topicModel().topicList().getFromDatabaseId(1);
        QVERIFY(reread.serviceCourseIds().contains(courseId));
        QCOMPARE(reread.serviceCourseDate(courseId).toString("yyyy-MM-dd hh:mm:ss"),
                 QStringLiteral("2024-03-16 08:00:00"));
        // No answer is passed this time, which shows that an earlier "keep" is not remembered: the
        // version stays on the service and is named again.
        QVERIFY(m_service.clearLog());
        const QString next = upload(a, aTopic);
        QVERIFY2(next.contains(named), qPrintable(next));
        QVERIFY(m_service.requests("/course.php", "delete").isEmpty());
        QCOMPARE(serviceArchive(courseId), m_archives.value(4));
    }

    void withoutFacadeUsesThePackageFolder()
    {
        // Declared before the worker and therefore destroyed after it, so the folder and its
        // archive are there for as long as the worker may read them.
        QTemporaryDir folder;
        ManagerUpload worker;
        configure(worker);
        // Takes back the facade that configure() set and leaves its sign-in in place. The worker
        // then has no model to ask for the archive's path and uses the package folder instead.
        worker.set_applicationInterface(nullptr);
        worker.set_packagePath(folder.path());
        Topic topic;
        topic.setName(QStringLiteral("Shapes"));
        topic.setCategoryId(6);
        Course course(1, nullptr);
        course.setPackage(QStringLiteral("shapes-v1"));
        topic.courseList().push_back(course);
        // Without a facade the archive is expected in the package folder under the package's name
        // with ".zip" added, here "shapes-v1.zip".
        QVERIFY(writeFile(folder.path() + "/shapes-v1.zip", m_archives.value(3)));
        worker.addTopic(&topic);
        BatchRecorder recorder(&worker);

        worker.start();
        QVERIFY(recorder.waitFinished());
        QVERIFY2(worker.get_result(), qPrintable(worker.get_error()));
        // Course 6 is the next free identifier on the service. The package name arrives there
        // unchanged, and no model file appears, since there is no facade whose model could be
        // saved.
        const QJsonObject added = findById(m_service.data().value("courses").toArray(), 6);
        QCOMPARE(added.value("package").toString(), QStringLiteral("shapes-v1"));
        QVERIFY(!QFileInfo::exists(modelFile()));
    }
};

// Creates the application object that the worker's signals and the waits need, then runs the
// private slots. The moc file is included below because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestManagerUpload)
#include "tst_managerupload.moc"
