// What a model read could not take as it stands: nothing for any model this
// program writes, something for every damage that empties a list or text.
#include <QJsonDocument>
#include <QtTest>

#include "datamodel/category.h"
#include "datamodel/course.h"
#include "datamodel/kid.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/topic.h"

using tesyra::datamodel::Category;
using tesyra::datamodel::Course;
using tesyra::datamodel::Kid;
using tesyra::datamodel::TesyraModel;
using tesyra::datamodel::Topic;

namespace {

// Builds versions 1 to courses, of which version 1 alone has a service date. Two or more courses
// also give the topic service ids 1 and 2, with no dates for them. Zero leaves the course list
// empty.
Topic topicOf(const QString& name, int courses)
{
    Topic topic;
    topic.setName(name);
    for (int v = 1; v <= courses; ++v) {
        Course course;
        course.setVersion(v);
        course.setPackage(QStringLiteral("%1-v%2").arg(name).arg(v));
        if (v == 1)
            course.setServiceDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
        topic.courseList().append(course);
    }
    if (courses > 1)
        topic.setServiceCourseIds({ 1, 2 }, {});
    return topic;
}

QByteArray written(const std::function<void(TesyraModel&)>& fill, QJsonDocument::JsonFormat format)
{
    TesyraModel model;
    fill(model);
    return model.toJson(format);
}

// A model of one topic whose course is given as text.
QByteArray withCourse(const char* course)
{
    // The argument goes in raw between the brackets of the courses array, so it may be an object,
    // a value of another type or nothing: withCourse("") yields "courses": [].
    return QByteArray("{\"tesyra\": {\"model_topic\": {\"topics\": {\"array\": [{\"name\": \"t\", \"courses\": [")
           + course
           + "]}]}}, \"model_category\": {\"categorys\": {\"array\": []}}, \"model_kid\": {\"kids\": "
             "{\"array\": []}}}}";
}

} // namespace

class TestModelLosses : public QObject
{
    Q_OBJECT
private slots:
    void losses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("lossy");
        const auto everything = [](TesyraModel& model) {
            for (int t = 0; t < 3; ++t) {
                // The loop index is also the course count, so the model holds topics with none,
                // one and two courses.
                Topic topic = topicOf(QStringLiteral("topic %1").arg(t), t);
                model.get_topicModel().addTopic(&topic);
            }
            Category parent;
            parent.set_name(QStringLiteral("Sciences"));
            parent.set_languageId(QStringLiteral("fr"));
            Category child;
            child.set_name(QStringLiteral("Rocks"));
            // The child holds a topic while its parent holds none, which leaves an empty topics
            // list in the written text for the last row to damage.
            child.get_topicList().add(topicOf(QStringLiteral("inner"), 2));
            parent.addCategory(child);
            model.get_categoryModel().addCategory(&parent);
            Kid kid;
            kid.setName(QStringLiteral("Zoé"));
            kid.settings().setVideo(false);
            model.get_kidModel().addKid(&kid);
        };
        // What the program writes.
        QTest::newRow("a new model") << written([](TesyraModel&) {}, QJsonDocument::Indented) << false;
        QTest::newRow("every entity") << written(everything, QJsonDocument::Indented) << false;
        QTest::newRow("every entity, compact") << written(everything, QJsonDocument::Compact) << false;
        QTest::newRow("a course as written") << withCourse("{\"version\": 1, \"package\": \"p\"}") << false;
        // Damage that empties what a sweep or a kid relies on.
        QTest::newRow("a course without its package") << withCourse("{\"version\": 1}") << true;
        QTest::newRow("a course of another type") << withCourse("[]") << true;
        QTest::newRow("a package of another type") << withCourse("{\"package\": null}") << true;
        QByteArray noCourses = withCourse("");
        // Leaves {"name": "t"} as the topic. The pattern has to match the spacing in withCourse,
        // since replace changes nothing when it finds no match.
        noCourses.replace(", \"courses\": []", "");
        QTest::newRow("a topic without its courses") << noCourses << true;
        QTest::newRow("no model") << QByteArray("{}") << true;
        QTest::newRow("tesyra not an object") << QByteArray("{\"tesyra\": []}") << true;
        QByteArray noTopics = written(everything, QJsonDocument::Compact);
        // The pattern fits compact text, which has no blank after the colon. The topics key of
        // model_topic is untouched, because an object follows it and not [].
        noTopics.replace("\"topics\":[]", "\"topocs\":[]");
        QTest::newRow("a category without its topics") << noTopics << true;
    }

    void losses()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, lossy);
        TesyraModel model;
        QStringList losses;
        // A loss is not a failure: damaged rows must be read with true as well, and the list alone
        // tells them apart. For a lossy row isEmpty() must be false, so that false != true holds;
        // the joined losses are the message when a row fails.
        QVERIFY(model.fromJson(text, &losses));
        QVERIFY2(losses.isEmpty() != lossy, qPrintable(losses.join(QStringLiteral("; "))));
    }
};

QTEST_GUILESS_MAIN(TestModelLosses)

#include "tst_modellosses.moc"
