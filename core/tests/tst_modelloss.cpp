// The sweep of course archives at sign-in trusts the model only when its
// file was read whole: a damaged model removes nothing, says why, and its
// damaged text is kept so that a later save cannot make the loss look whole.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

#include "common/testsupport.h"
#include "core/applicationinterface.h"
#include "core/modelstore.h"
#include "datamodel/category.h"
#include "datamodel/course.h"
#include "datamodel/kid.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"

using tesyra::core::ApplicationInterface;
using tesyra::core::ModelStore;
using tesyra::datamodel::Category;
using tesyra::datamodel::Course;
using tesyra::datamodel::Kid;
using tesyra::datamodel::TesyraModel;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::test::LogLines;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Archives named by the first topic, by the second, by a topic of a
// category, and by nothing.
const QString cst_first = QStringLiteral("0c4e1f6a-3b2d-4e5f-8a9b-1c2d3e4f5a6b");
// The four names have the same form, so the unnamed archive differs from the rest just in that no
// course of the model names it.
const QString cst_second = QStringLiteral("1d5f2a7b-4c3e-4f6a-9b0c-2d3e4f5a6b7c");
const QString cst_listed = QStringLiteral("2e6a3b8c-5d4f-4a7b-8c1d-3e4f5a6b7c8d");
const QString cst_unnamed = QStringLiteral("3f7b4c9d-6e5a-4b8c-9d2e-4f5a6b7c8d9e");

// Gives the topic one course, whose package is what ties an archive to the model.
Topic topicOf(const QString& name, const QString& package)
{
    Topic topic;
    topic.setName(name);
    Course course;
    course.setVersion(1);
    course.setPackage(package);
    topic.courseList().push_back(course);
    return topic;
}

// The model as the program writes it.
QByteArray soundModel()
{
    // Farm becomes topic 0 and Words topic 1 of the topic list; Planets is topic 0 of category 0.
    // The paths in sweep_data count on this order.
    TesyraModel model;
    Topic first = topicOf(QStringLiteral("Farm"), cst_first);
    Topic second = topicOf(QStringLiteral("Words"), cst_second);
    model.get_topicModel().addTopic(&first);
    model.get_topicModel().addTopic(&second);
    Category category;
    category.set_name(QStringLiteral("Sciences"));
    Topic listed = topicOf(QStringLiteral("Planets"), cst_listed);
    category.addTopic(&listed);
    // Owned by the category.
    auto* child = new Category;
    child->set_name(QStringLiteral("Stars"));
    category.children().push_back(child);
    model.get_categoryModel().categoryList().push_back(category);
    Kid kid;
    kid.setName(QStringLiteral("Léa"));
    kid.setDatabaseId(42);
    model.get_kidModel().kidList().push_back(kid);
    return model.toJson(QJsonDocument::Indented);
}

using Edit = std::function<void(QJsonObject&)>;

// The sound model with one value of the "tesyra" object changed by edit.
QByteArray edited(const Edit& edit)
{
    // QJsonObject works by value: the edit changes a copy, so the copy has to be inserted back
    // before the text is written.
    QJsonObject root = QJsonDocument::fromJson(soundModel()).object();
    QJsonObject model = root.value("tesyra").toObject();
    edit(model);
    root.insert("tesyra", model);
    return QJsonDocument(root).toJson();
}

// At path (a list of keys and indexes) in object, value.
void put(QJsonObject& object, QStringList path, const QJsonValue& value);

// Walks down by recursion and rebuilds on the way back, since each step works on a copy. For
// model_topic/topics/array/1/courses, put takes the first three keys, the list here takes index 1
// and put takes courses. The empty path then sets the value, and list and objects are stored again
// in their parents, one after the other.
void putValue(QJsonValue& at, QStringList path, const QJsonValue& value)
{
    if (path.isEmpty()) {
        at = value;
        return;
    }
    if (at.isArray()) {
        QJsonArray array = at.toArray();
        // The index must exist in the list, as the assignment below does not extend it.
        const int index = path.takeFirst().toInt();
        QJsonValue entry = array.at(index);
        putValue(entry, path, value);
        array[index] = entry;
        at = array;
    } else {
        QJsonObject object = at.toObject();
        put(object, path, value);
        at = object;
    }
}

// Needs at least one key in path. An absent key reads as an undefined value, which putValue turns
// into an object if more keys follow, so this can add as well as replace.
void put(QJsonObject& object, QStringList path, const QJsonValue& value)
{
    const QString key = path.takeFirst();
    QJsonValue at = object.value(key);
    putValue(at, path, value);
    object.insert(key, at);
}

// Path and value are captured by copy, because the lambda runs later, inside edited.
Edit putting(const QString& path, const QJsonValue& value)
{
    return [path, value](QJsonObject& model) { put(model, path.split(QLatin1Char('/')), value); };
}

QString folderOf(const QString& login)
{
    return TesyraPath::getBackupPath() + QLatin1Char('/') + login;
}

// archivesLeft keeps this order, so its result can be compared with this list directly.
QStringList archives()
{
    return { cst_first, cst_second, cst_listed, cst_unnamed };
}

// The login's folder with the model text and the four archives.
void layOut(const QString& login, const QByteArray& model)
{
    // Clears what an earlier run left, so the archives counted later are those written here. A
    // QVERIFY that fails in this helper marks the test as failed but returns from the helper
    // alone.
    QDir(folderOf(login)).removeRecursively();
    QVERIFY(writeFile(folderOf(login) + "/tesyra.dat", model));
    for (const QString& name : archives())
        QVERIFY(writeFile(folderOf(login) + QLatin1Char('/') + name + ".zip", name.toUtf8()));
}

QStringList archivesLeft(const QString& login)
{
    QStringList left;
    for (const QString& name : archives()) {
        if (QFileInfo::exists(folderOf(login) + QLatin1Char('/') + name + ".zip"))
            left << name;
    }
    return left;
}

} // namespace

// Tests that lay out files use login names of their own, and so folders of their own. A fresh
// ApplicationInterface stands for a new sign-in: setLogin, then loadTesyraModel, then the sweep,
// which depends on what the load found.
class TestModelLoss : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Checked before anything else, because makePath and layOut go on to create and delete
        // folders.
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
    }

    // A program's own model reads whole.
    void soundModelReadsWhole()
    {
        TesyraModel model;
        // The list starts with an entry, so the comparison with an empty list also shows that
        // fromJson clears it.
        QStringList losses { QStringLiteral("not cleared") };
        QVERIFY(model.fromJson(soundModel(), &losses));
        QCOMPARE(losses, QStringList());
        QCOMPARE(model.get_topicModel().topicList().size(), 2);
    }

    void sweep_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("why"); // the log's reason; "" for a sweep
        const QString whole = QStringLiteral("the model was not read whole");
        // Ends in a slash so that rows can add the index and the rest: with 1/courses added it
        // leads to the course list of Words.
        const QString topics = QStringLiteral("model_topic/topics/array/");
        // The course of this topic is the sole one to name cst_listed, so a loss here would make
        // that archive look unnamed.
        const QString listed = QStringLiteral("model_category/categorys/array/0/topics/0/");

        QTest::newRow("sound") << soundModel() << QString();
        QTest::newRow("courses not a list") << edited(putting(topics + "1/courses", "broken")) << whole;
        QTest::newRow("a course broken") << edited(putting(topics + "1/courses/0", "broken")) << whole;
        QTest::newRow("a package not a text") << edited(putting(topics + "1/courses/0/package", 5)) << whole;
        QTest::newRow("a topic broken") << edited(putting(topics + "1", "broken")) << whole;
        QTest::newRow("the topics not a list") << edited(putting("model_topic/topics/array", 7)) << whole;
        QTest::newRow("no topic list") << edited(putting("model_topic", QJsonObject())) << whole;
        QTest::newRow("courses of a category's topic not a list")
            << edited(putting(listed + "courses", "broken")) << whole;
        QTest::newRow("a category's topics not a list")
            << edited(putting("model_category/categorys/array/0/topics", "broken")) << whole;
        QTest::newRow("a category's children not a list")
            << edited(putting("model_category/categorys/array/0/childs", "broken")) << whole;
        // A kid names no archive, yet a loss there stops the sweep too, as do the name and the
        // author in the next rows.
        QTest::newRow("a kid broken") << edited(putting("model_kid/kids/array/0", "broken")) << whole;
        QTest::newRow("a name not a text") << edited(putting(topics + "0/name", QJsonArray())) << whole;
        QTest::newRow("an author not an object") << edited(putting(topics + "0/author", "Ada")) << whole;
        QTest::newRow("no category section")
            << edited([](QJsonObject& model) { model.remove("model_category"); }) << whole;
        // A QJsonObject cannot hold a key twice, so the finished text is patched instead. This
        // counts as a loss although both values are equal.
        QByteArray twice = soundModel();
        twice.replace("\"name\": \"Words\"", "\"name\": \"Words\", \"name\": \"Words\"");
        QTest::newRow("a key twice") << twice << whole;
        const QByteArray sound = soundModel();
        // Half the text does not parse at all, which gives another reason than a parsed model with
        // losses.
        QTest::newRow("truncated") << sound.left(sound.size() / 2) << QStringLiteral("the model was not read");
    }

    // The sign-in's sweep: a sound model removes the archive no course
    // names; any loss keeps every archive, with the reason in the log.
    void sweep()
    {
        QFETCH(QByteArray, model);
        QFETCH(QString, why);
        // Makes a folder name of the row's name: "a course broken" gives sweep-a-course-broken.
        const QString login = QStringLiteral("sweep-%1").arg(QTest::currentDataTag()).replace(' ', '-');
        layOut(login, model);
        ApplicationInterface facade;
        facade.setLogin(login);
        LogLines log;
        facade.loadTesyraModel(false);
        const int removed = facade.removeUnnamedCourseArchives();
        // The sound model names three of the four archives, so one goes; with a reason given, none
        // does.
        QCOMPARE(removed, why.isEmpty() ? 1 : 0);
        QCOMPARE(archivesLeft(login), why.isEmpty() ? QStringList({ cst_first, cst_second, cst_listed }) : archives());
        // One log line for each archive removed, and none for a refused sweep.
        QCOMPARE(log.lines.filter(QStringLiteral("Removed course archive")).size(), removed);
        if (!why.isEmpty())
            QVERIFY2(!log.lines.filter("Course archives of " + folderOf(login) + " kept: " + why).isEmpty(),
                     qPrintable(log.lines.join('\n')));

        // An author's topic removed meanwhile: its archive stays too.
        if (!why.isEmpty()) {
            // Here the archive is asked for by name, without the sweep; the loss found at load
            // still blocks it.
            QCOMPARE(facade.removeCourseArchives({ cst_unnamed }), 0);
            QVERIFY(QFileInfo::exists(folderOf(login) + QLatin1Char('/') + cst_unnamed + ".zip"));
        }
    }

    // After a damaged model is saved again (its losses then written as the
    // model), the next sign-in still removes nothing: the damaged text is
    // kept beside it, once however often it is read.
    void lossOutlivesTheSave()
    {
        const QString login = QStringLiteral("saved-again");
        // With its courses broken, Words no longer names cst_second. Trusted, this model would
        // cost that archive as well as the unnamed one.
        const QByteArray damaged = edited(putting("model_topic/topics/array/1/courses", "broken"));
        layOut(login, damaged);
        // Two sign-ins read the same damaged file. The load answers true, since the text parses,
        // but the sweep refuses both times.
        for (int start = 0; start < 2; ++start) {
            ApplicationInterface facade;
            facade.setLogin(login);
            QVERIFY(facade.loadTesyraModel(false));
            QCOMPARE(facade.removeUnnamedCourseArchives(), 0);
        }
        // The end of the name varies, hence the wildcard; two reads have to leave a single copy.
        const QStringList copies =
            QDir(folderOf(login)).entryList({ ModelStore::cst_file_name + ".unreadable-*" }, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(folderOf(login) + QLatin1Char('/') + copies.first()), damaged);
        {
            // The scope ends this facade before the next sign-in starts. The new description gives
            // the save a change to write.
            ApplicationInterface facade;
            facade.setLogin(login);
            QVERIFY(facade.loadTesyraModel(false));
            facade.get_tesyraModel().setDescription(QStringLiteral("edited"));
            QVERIFY(facade.saveTesyraModel(false));
        }
        ApplicationInterface facade;
        facade.setLogin(login);
        LogLines log;
        QVERIFY(facade.loadTesyraModel(false));
        // What stops the sweep now is the copy beside the rewritten file, as the log line checked
        // below says.
        QCOMPARE(facade.removeUnnamedCourseArchives(), 0);
        QCOMPARE(archivesLeft(login), archives());
        QVERIFY(!log.lines.filter(QStringLiteral("an unreadable model is set aside there")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModelLoss)

#include "tst_modelloss.moc"
