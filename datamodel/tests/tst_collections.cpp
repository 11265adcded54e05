/*
 * Checks the topic, category and kid models through their C++ interface and through a small QML
 * document. Each test builds its own models on the stack, fills them with elements from the helper
 * functions, then compares return values, stored elements and signal counts. Elements are reached
 * by an object id or by a separate database id, and the getters hand out parentless copies that
 * must be passed back to an update call before the model changes. The list-changed signal is
 * expected only when a list setter receives a different list. The QML type registration is the one
 * piece of state the tests share, and Qt Test runs it before them.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "datamodel/tesyramodelcategory.h"
#include "datamodel/tesyramodelkid.h"
#include "datamodel/tesyramodeltopic.h"

using namespace tesyra::datamodel;

namespace {

// Leaves the object id alone, so a test reads it from the stored element after adding. The
// database id is a separate number picked by the caller, which lets the tests tell the two kinds
// of lookup apart.
Topic makeTopic(const QString& name, const QString& category, int categoryId, int databaseId)
{
    Topic topic;
    topic.setName(name);
    topic.setCategory(category);
    topic.setCategoryId(categoryId);
    topic.setDatabaseId(databaseId);
    return topic;
}

// The tests later address the stored kid by the id of the object made here, which works because
// addKid() keeps that id in its copy.
Kid makeKid(const QString& name, const QString& classroom, int databaseId)
{
    Kid kid;
    kid.setName(name);
    kid.setClassroom(classroom);
    kid.setDatabaseId(databaseId);
    return kid;
}

// The category starts without children; a test that needs a tree pushes them into children()
// itself.
Category makeCategory(const QString& name, int databaseId)
{
    Category category;
    category.set_name(name);
    category.setDatabaseId(databaseId);
    return category;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot stops at its first
// failed check, so later checks may build on earlier ones.
class TestCollections : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. The QML document further down imports only
    // QtQml and receives its objects through context properties, so these registrations serve the
    // C++ types behind those objects and not any element written in the document.
    void initTestCase()
    {
        qmlRegisterType<Topic>("com.tesyra", 1, 0, "Topic");
        qmlRegisterType<Category>("com.tesyra", 1, 0, "Category");
        qmlRegisterType<Kid>("com.tesyra", 1, 0, "Kid");
    }

    // ---- topics
    void topicCopiesAreOwnedByCaller()
    {
        TesyraModelTopic model;
        model.topicList().add(makeTopic("Maths", "Science", 5, 50));
        // The id is read from the stored element because the temporary passed to add() is already
        // gone.
        const int id = model.topicList().at(0).id();

        // With one topic in the list, id + 1000 cannot match. A failed lookup gives a null
        // pointer, not a blank topic, and callers must test for it.
        QCOMPARE(model.getTopic(id + 1000), nullptr);
        QCOMPARE(model.getTopicFromDatabaseId(49), nullptr);

        // The copy has no parent, so nothing else deletes it and the unique_ptr has to own it. It
        // carries the same object id and database id as the element, yet lives at a different
        // address.
        std::unique_ptr<Topic> copy(model.getTopic(id));
        QVERIFY(copy);
        QCOMPARE(copy->parent(), nullptr);
        QCOMPARE(copy->id(), id);
        QCOMPARE(copy->databaseId(), 50);
        QVERIFY(copy.get() != &model.topicList().at(0));
        // The copy is destroyed before the model is read again, to show that the stored topic does
        // not depend on its lifetime.
        copy.reset();
        QCOMPARE(model.topicList().at(0).name(), QString("Maths"));

        std::unique_ptr<Topic> byDatabaseId(model.getTopicFromDatabaseId(50));
        QVERIFY(byDatabaseId);
        QCOMPARE(byDatabaseId->id(), id);

        // A new topic is blank and is not added to the model. Its database id is -1, the value
        // that resetTopicDatabaseId() also sets further down.
        std::unique_ptr<Topic> fresh(model.getNewTopic());
        QCOMPARE(fresh->parent(), nullptr);
        QCOMPARE(fresh->databaseId(), -1);
        QVERIFY(fresh->name().isEmpty());
    }

    // The list spy is created after the first add and read at the very end, so every update, add,
    // removal, sort and clean in between has to leave topicListChanged unsent. A caller that shows
    // the list must refresh it by itself after such calls.
    void topicUpdatesAreSilent()
    {
        TesyraModelTopic model;
        model.topicList().add(makeTopic("Maths", "Science", 5, 50));
        const int id = model.topicList().at(0).id();
        QSignalSpy list(&model, &TesyraModelTopic::topicListChanged);

        // Changing the copy alone does nothing to the model. updateTopic() writes it back, and
        // returns false for an unknown id or a null topic.
        std::unique_ptr<Topic> copy(model.getTopic(id));
        copy->setName("Algebra");
        QVERIFY(model.updateTopic(id, copy.get()));
        QCOMPARE(model.topicList().at(0).name(), QString("Algebra"));
        QVERIFY(!model.updateTopic(id + 1000, copy.get()));
        QVERIFY(!model.updateTopic(id, nullptr));

        // This spy watches the stored element, not the model. The single nameChanged shows that
        // updateTopicName() alters that object in place and that the element still announces the
        // change while the list stays silent.
        QSignalSpy name(&model.topicList().at(0), &Topic::nameChanged);
        QVERIFY(model.updateTopicName(id, "Geometry"));
        QCOMPARE(name.size(), 1);
        QVERIFY(!model.updateTopicName(id + 1000, "x"));

        // The same copy can be used for both update calls, since it holds the element's object id
        // and its database id 50. The lookup uses the first argument: 50 finds the topic and 51
        // does not.
        copy->setName("Stats");
        QVERIFY(model.updateTopicFromDatabaseId(50, copy.get()));
        QCOMPARE(model.topicList().at(0).name(), QString("Stats"));
        QVERIFY(!model.updateTopicFromDatabaseId(51, copy.get()));

        QVERIFY(model.updateTopicPublishState(id, 3));
        QCOMPARE(model.topicList().at(0).publicationState(), 3);
        QVERIFY(!model.updateTopicPublishState(id + 1000, 3));

        // The call searches for database id 50 and replaces it with -1. The second call finds no
        // 50 any more and returns false.
        QVERIFY(model.resetTopicDatabaseId(50));
        QCOMPARE(model.topicList().at(0).databaseId(), -1);
        QVERIFY(!model.resetTopicDatabaseId(50));

        // The list grows from 1 to 2 here, and removing one id below brings it back to 1.
        QVERIFY(model.addTopic(copy.get()));
        QCOMPARE(model.topicCount(), 2);
        QVERIFY(!model.addTopic(nullptr));

        QVERIFY(!model.removeTopic(id + 1000));
        QVERIFY(model.removeTopic(id));
        QCOMPARE(model.topicCount(), 1);

        // The sorts and clean() are called for the signal check at the end; no order is compared,
        // as only one topic is left.
        model.sortByDate();
        model.sortByCategory(false);
        model.clean();
        QCOMPARE(model.topicCount(), 0);
        QCOMPARE(list.size(), 0);
    }

    // The setter compares before it stores and announces. An equal copy produces no signal, while
    // the same copy with one more topic produces exactly one.
    void topicListSetter()
    {
        TesyraModelTopic model;
        model.topicList().add(makeTopic("Maths", "Science", 5, 50));
        QSignalSpy spy(&model, &TesyraModelTopic::topicListChanged);
        TopicList same(model.topicList());
        model.setTopicList(same);
        QCOMPARE(spy.size(), 0);
        same.add(makeTopic("Art", "Arts", 6, 60));
        model.setTopicList(same);
        QCOMPARE(spy.size(), 1);
        // The first index picks the emission and the second its argument. The signal carries the
        // new list itself, here with two topics, and the property returns the same number.
        QCOMPARE(spy.at(0).at(0).value<TopicList>().size(), 2);
        QCOMPARE(model.property("topicList").value<TopicList>().size(), 2);
    }

    // The four topics are picked to overlap: the name Maths appears twice, the category names A
    // and a differ only in case, and category id 5 is shared by Maths and Music.
    void topicLookups()
    {
        TesyraModelTopic model;
        model.topicList().add(makeTopic("Maths", "A", 5, 50));
        model.topicList().add(makeTopic("Maths", "B", 6, 60));
        model.topicList().add(makeTopic("Art", "A", 7, 70));
        model.topicList().add(makeTopic("Music", "a", 5, 80));

        // getTopicList() keeps duplicates and list order. categoryNameList() keeps the first of
        // equal names and respects case, so A, B, A, a becomes A, B, a.
        QCOMPARE(model.getTopicList(), (QStringList { "Maths", "Maths", "Art", "Music" }));
        QCOMPARE(model.categoryNameList(), (QStringList { "A", "B", "a" }));
        // Topic names match without regard to case but only as a whole: MATHS finds Maths, Math
        // does not. Category and kid names further down are matched with case.
        QVERIFY(model.existsTopic(QString("MATHS")));
        QVERIFY(!model.existsTopic(QString("Math")));
        QVERIFY(model.existsTopicFromDatabaseId(70));
        QVERIFY(!model.existsTopicFromDatabaseId(71));
        QVERIFY(model.existsTopicFromCategory(6));
        QVERIFY(!model.existsTopicFromCategory(9));
        // Counting by category name respects case: A is held by the first Maths and by Art, which
        // gives 2, and a is held by Music alone.
        QCOMPARE(model.topicCount(QString("A")), 2);
        QCOMPARE(model.topicCount(QString("a")), 1);

        // The count matches each topic's category id with the database ids of the category and its
        // children. Science has 5 and Physics 7, so Maths (5), Art (7) and Music (5) count while
        // the topic with 6 does not, which gives 3. A null category gives 0.
        Category science = makeCategory("Science", 5);
        Category* child = new Category(makeCategory("Physics", 7));
        science.children().push_back(child);
        QCOMPARE(model.topicCountFromCategory(&science), 3);
        QCOMPARE(model.topicCountFromCategory(nullptr), 0);
    }

    // The test creates no archive at these paths. The package name is the file name up to its
    // first dot, so W.zip gives W and Pack.v2.zip gives Pack, not Pack.v2.
    void addTopicFromArchive()
    {
        TesyraModelTopic model;
        QVERIFY(model.addTopicFromArchive("/data/archives/W.zip"));
        QVERIFY(model.addTopicFromArchive("/data/archives/Pack.v2.zip"));
        QCOMPARE(model.topicCount(), 2);
        const Topic& topic = model.topicList().at(0);
        // The topic gets a fixed name and no database id. The archive shows up only in the package
        // of its single course, which starts at version 1.
        QCOMPARE(topic.name(), QString("New Topic"));
        QCOMPARE(topic.databaseId(), -1);
        QCOMPARE(topic.courseList().size(), 1);
        QCOMPARE(topic.courseList().at(0).package(), QString("W"));
        QCOMPARE(topic.courseList().at(0).version(), 1);
        QCOMPARE(model.topicList().at(1).courseList().at(0).package(), QString("Pack"));
    }

    // The list is stored as an array inside an object, topics and then array, and both levels are
    // written even when the list is empty.
    void topicJson()
    {
        TesyraModelTopic model;
        QCOMPARE(model.write(), (QJsonObject { { "topics", QJsonObject { { "array", QJsonArray() } } } }));
        model.topicList().add(makeTopic("Maths", "A", 5, 50));
        const QJsonObject written = model.write();

        TesyraModelTopic other;
        other.read(written);
        QCOMPARE(other.topicCount(), 1);
        QCOMPARE(other.topicList().at(0).databaseId(), 50);
        // A missing topics key means nothing to read, so the one topic stays. A topics object
        // without an array is read as an empty list and removes it. Callers that merge partial
        // documents rely on this difference.
        other.read(QJsonObject {});
        QCOMPARE(other.topicCount(), 1);
        other.read(QJsonObject { { "topics", QJsonObject() } });
        QCOMPARE(other.topicCount(), 0);

        TesyraModelTopic assigned;
        QSignalSpy spy(&assigned, &TesyraModelTopic::topicListChanged);
        // Assignment copies the topics but does not send topicListChanged, unlike the setter.
        assigned = model;
        QCOMPARE(assigned.topicCount(), 1);
        QCOMPARE(spy.size(), 0);
    }

    // ---- categories
    void categoryOperations()
    {
        // The spy is in place before the first category is added, so the zero at the end covers
        // adding, updating, removing and clearing.
        TesyraModelCategory model;
        QSignalSpy list(&model, &TesyraModelCategory::categoryListChanged);
        Category science = makeCategory("Science", 1);
        Category* physics = new Category(makeCategory("Physics", 2));
        // childId is read after clean() so that it is the id the child carries when the model
        // takes its copy. The name has to be set again before the category is added, as later
        // checks look for it.
        physics->clean();
        physics->set_name("Physics");
        science.children().push_back(physics);
        const int childId = physics->id();
        QVERIFY(model.addCategory(&science));
        Category arts = makeCategory("Arts", 3);
        QVERIFY(model.addCategory(&arts));
        // The same category is added a second time on purpose. The model does not reject
        // duplicates: the count is 3 and getCategoryList() shows Arts twice, while
        // categoryNameList() shows it once.
        QVERIFY(model.addCategory(&arts));
        QVERIFY(!model.addCategory(nullptr));

        QCOMPARE(model.categoryCount(), 3);
        QCOMPARE(model.getCategoryList(), (QStringList { "Science", "Arts", "Arts" }));
        QCOMPARE(model.categoryNameList(), (QStringList { "Science", "Arts" }));
        // Both forms of existsCategory() also search the children, as Physics exists only below
        // Science. The name must match in case.
        QVERIFY(model.existsCategory(childId));
        QVERIFY(model.existsCategory(QString("Physics")));
        QVERIFY(!model.existsCategory(QString("physics")));

        // A sub-category id: the copy is of the top-level category holding it.
        std::unique_ptr<Category> holder(model.getCategory(childId));
        QVERIFY(holder);
        QCOMPARE(holder->get_name(), QString("Science"));
        QCOMPARE(holder->parent(), nullptr);
        QCOMPARE(model.getCategory(-42), nullptr);

        // Update and removal change top-level categories only.
        Category renamed = makeCategory("Optics", 2);
        QVERIFY(!model.updateCategory(childId, &renamed));
        QVERIFY(!model.removeCategory(childId));
        QCOMPARE(model.categoryCount(), 3);
        QCOMPARE(model.categoryList().at(0).children().at(0)->get_name(), QString("Physics"));

        // Here the id belongs to a top-level category, so the update that was refused for the
        // child id succeeds. A null category or an unknown id still returns false.
        const int scienceId = model.categoryList().at(0).id();
        std::unique_ptr<Category> copy(model.getCategory(scienceId));
        copy->set_name("Sciences");
        QVERIFY(model.updateCategory(scienceId, copy.get()));
        QCOMPARE(model.categoryList().at(0).get_name(), QString("Sciences"));
        QVERIFY(!model.updateCategory(scienceId, nullptr));
        QVERIFY(!model.updateCategory(-42, copy.get()));

        // One call removes one entry: although Arts was added twice, the count falls from 3 to 2.
        QVERIFY(model.removeCategory(arts.id()));
        QCOMPARE(model.categoryCount(), 2);
        QVERIFY(!model.removeCategory(-42));

        std::unique_ptr<Category> fresh(model.getNewCategory());
        QCOMPARE(fresh->parent(), nullptr);
        QVERIFY(fresh->get_name().isEmpty());

        model.clear();
        QCOMPARE(model.categoryCount(), 0);
        QCOMPARE(list.size(), 0);
    }

    // The key is spelled categorys, and stored documents depend on that spelling. Under categories
    // nothing is recognised and the list stays; an empty object under categorys clears it.
    void categoryJsonKey()
    {
        TesyraModelCategory model;
        QCOMPARE(model.write().keys(), QStringList { "categorys" });
        Category arts = makeCategory("Arts", 3);
        model.addCategory(&arts);
        TesyraModelCategory other;
        other.read(model.write());
        QCOMPARE(other.categoryCount(), 1);
        other.read(QJsonObject { { "categories", QJsonObject() } });
        QCOMPARE(other.categoryCount(), 1);
        other.read(QJsonObject { { "categorys", QJsonObject() } });
        QCOMPARE(other.categoryCount(), 0);

        QSignalSpy spy(&other, &TesyraModelCategory::categoryListChanged);
        // The first call replaces an empty list and signals. The second passes an equal list and
        // does not, so the total is 1.
        other.setCategoryList(model.categoryList());
        other.setCategoryList(model.categoryList());
        QCOMPARE(spy.size(), 1);
    }

    // ---- kids
    void kidOperations()
    {
        // Two kids share the name Zoe but differ in classroom and database id, which separates the
        // full name list from the one without duplicates and gives the sorts something to order.
        TesyraModelKid model;
        QSignalSpy list(&model, &TesyraModelKid::kidListChanged);
        Kid zoe = makeKid("Zoe", "B", 10);
        Kid adam = makeKid("Adam", "A", 11);
        Kid twin = makeKid("Zoe", "A", 12);
        QVERIFY(model.addKid(&zoe));
        QVERIFY(model.addKid(&adam));
        QVERIFY(model.addKid(&twin));
        QVERIFY(!model.addKid(nullptr));

        QCOMPARE(model.getKidList(), (QStringList { "Zoe", "Adam", "Zoe" }));
        QCOMPARE(model.kidNameList(), (QStringList { "Zoe", "Adam" }));
        QVERIFY(model.existsKid(QString("Adam")));
        QVERIFY(!model.existsKid(QString("adam")));
        QVERIFY(model.existsKid(adam.id()));
        QVERIFY(model.existsKidFromDatabaseId(12));
        QVERIFY(!model.existsKidFromDatabaseId(13));

        // The copy found by database id has the same object id as the local adam, so that id
        // remains usable for the calls below.
        std::unique_ptr<Kid> copy(model.getKidFromDatabaseId(11));
        QVERIFY(copy);
        QCOMPARE(copy->id(), adam.id());
        QCOMPARE(copy->parent(), nullptr);
        QCOMPARE(model.getKid(-42), nullptr);
        QCOMPARE(model.getKidFromDatabaseId(13), nullptr);

        // Each change is made on the copy first and reaches the model only with the update call,
        // once through the object id and once through database id 11.
        copy->setClassroom("C");
        QVERIFY(model.updateKid(adam.id(), copy.get()));
        QCOMPARE(model.kidList().get(adam.id()).classroom(), QString("C"));
        QVERIFY(!model.updateKid(-42, copy.get()));
        copy->setClassroom("D");
        QVERIFY(model.updateKidFromDatabaseId(11, copy.get()));
        QCOMPARE(model.kidList().get(adam.id()).classroom(), QString("D"));
        QVERIFY(!model.updateKidFromDatabaseId(13, copy.get()));

        // Adam's classroom is D by now, so sorting by name puts him first with D, and sorting by
        // classroom gives A, B, D with the second Zoe in front.
        model.sortByName();
        QCOMPARE(model.kidList().at(0).name(), QString("Adam"));
        model.sortByClassroom();
        QCOMPARE(model.kidList().at(0).classroom(), QString("A"));

        QVERIFY(model.removeKid(adam.id()));
        // The second removal finds nothing and returns false, so it does not touch another kid.
        QVERIFY(!model.removeKid(adam.id()));
        QCOMPARE(model.kidCount(), 2);

        std::unique_ptr<Kid> fresh(model.getNewKid());
        QCOMPARE(fresh->parent(), nullptr);

        // The signal count is checked before and after reading, since read() must be silent too.
        // An empty document keeps the two kids and a kids object without an array removes them.
        QCOMPARE(list.size(), 0);
        model.read(QJsonObject {});
        QCOMPARE(model.kidCount(), 2);
        model.read(QJsonObject { { "kids", QJsonObject() } });
        QCOMPARE(model.kidCount(), 0);
        QCOMPARE(list.size(), 0);
    }

    // ---- QML
    void qmlReadsCollections()
    {
        // The models are declared before the engine so that they are destroyed after it. The
        // engine's context holds plain pointers to them and does not take them over.
        TesyraModelTopic topics;
        topics.topicList().add(makeTopic("Maths", "A", 5, 50));
        topics.topicList().add(makeTopic("Art", "B", 6, 60));
        TesyraModelKid kids;
        Kid zoe = makeKid("Zoe", "B", 10);
        kids.addKid(&zoe);
        TesyraModelCategory categories;
        Category arts = makeCategory("Arts", 3);
        categories.addCategory(&arts);
        const int mathsId = topics.topicList().at(0).id();

        QQmlEngine engine;
        engine.rootContext()->setContextProperty("tesyraTopic", &topics);
        engine.rootContext()->setContextProperty("tesyraKid", &kids);
        engine.rootContext()->setContextProperty("tesyraCategory", &categories);
        QQmlComponent component(&engine);
        // Component.onCompleted copies list values into properties that C++ can read once create()
        // returns. The functions are called later by name; their parameters and results are
        // untyped in QML, which is why every argument below travels as a QVariant.
        component.setData("import QtQml 2.15\n"
                          "QtObject {\n"
                          "  property int topicCount\n"
                          "  property string secondTopic\n"
                          "  property string kidName\n"
                          "  property string categoryName\n"
                          "  property var element\n"
                          "  Component.onCompleted: {\n"
                          "    topicCount = tesyraTopic.topicQmlList.length\n"
                          "    secondTopic = tesyraTopic.topicQmlList[1].name\n"
                          "    kidName = tesyraKid.kidQmlList[0].name\n"
                          "    categoryName = tesyraCategory.categoryQmlList[0].name\n"
                          "    element = tesyraTopic.topicQmlList[0]\n"
                          "  }\n"
                          "  function copyOf(id) { return tesyraTopic.getTopic(id) }\n"
                          "  function rename(id, name) {\n"
                          "    var t = tesyraTopic.getTopic(id); t.name = name;\n"
                          "    return tesyraTopic.updateTopic(id, t)\n"
                          "  }\n"
                          "  function sortDefault() { tesyraTopic.sortByDate(); return tesyraTopic.getTopicList() }\n"
                          "  function missing() { return tesyraTopic.getTopic(-42) === null }\n"
                          "}\n",
                          QUrl("qrc:/collections.qml"));
        // create() returns null when the document fails to compile, so the component's error text
        // is shown in that case.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));

        QCOMPARE(root->property("topicCount").toInt(), 2);
        QCOMPARE(root->property("secondTopic").toString(), QString("Art"));
        QCOMPARE(root->property("kidName").toString(), QString("Zoe"));
        QCOMPARE(root->property("categoryName").toString(), QString("Arts"));

        // List elements stay with their container.
        QObject* element = root->property("element").value<QObject*>();
        // Equal addresses show that QML sees the stored topic and not a copy. C++ ownership keeps
        // the garbage collector from deleting an element inside the list.
        QCOMPARE(element, static_cast<QObject*>(&topics.topicList().at(0)));
        QCOMPARE(QQmlEngine::objectOwnership(element), QQmlEngine::CppOwnership);

        // A copy handed to QML is a new parentless object that QML owns.
        QVariant result;
        QVERIFY(
            QMetaObject::invokeMethod(root.get(), "copyOf", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, mathsId)));
        // The variant holds a plain pointer that does not keep the object alive for the garbage
        // collector, so the copy is examined now and not used after the collection below.
        QObject* copy = result.value<QObject*>();
        QVERIFY(copy);
        QVERIFY(copy != element);
        QCOMPARE(copy->parent(), nullptr);
        QCOMPARE(QQmlEngine::objectOwnership(copy), QQmlEngine::JavaScriptOwnership);

        // The QML function fetches a copy, renames it and passes it back, the same round trip as
        // in C++. The stored name changes without a list signal, so a QML binding on the list is
        // not refreshed by it.
        QSignalSpy listChanged(&topics, &TesyraModelTopic::topicListChanged);
        QVERIFY(QMetaObject::invokeMethod(root.get(), "rename", Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, mathsId), Q_ARG(QVariant, "Algebra")));
        QCOMPARE(result.toBool(), true);
        QCOMPARE(topics.topicList().at(0).name(), QString("Algebra"));
        QCOMPARE(listChanged.size(), 0);

        QVERIFY(QMetaObject::invokeMethod(root.get(), "sortDefault", Q_RETURN_ARG(QVariant, result)));
        QCOMPARE(result.toStringList().size(), 2);
        // A null pointer from C++ must arrive as null and not as undefined, since the function
        // compares with ===.
        QVERIFY(QMetaObject::invokeMethod(root.get(), "missing", Q_RETURN_ARG(QVariant, result)));
        QCOMPARE(result.toBool(), true);

        // The collector may remove copies it owns by deferred deletion, so those events are
        // delivered here before the check. The two topics in the list must survive.
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(topics.topicCount(), 2);
        QCOMPARE(topics.topicList().at(0).name(), QString("Algebra"));
    }
};

// Creates a core application without a GUI, which is enough for the QML engine with QtQml types.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCollections)
#include "tst_collections.moc"
