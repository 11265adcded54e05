/*
 * Exercises a tree of categories that hold topics, alone and in a list: JSON in both directions,
 * lookups, edits, deep copies, assignment within one tree, change signals and meta types. Several
 * tests start from sampleTree, whose database ids (1 to 9) and local ids (100 to 201) do not
 * overlap, so using the wrong kind of id shows up. Each test builds its own data and does not rely
 * on another test's results. Only initTestCase has to come first, because the expected JSON date
 * depends on the time zone it sets.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>
#include <memory>

#include "common/exception.h"
#include "datamodel/category.h"
#include "datamodel/categorylist.h"

using namespace tesyra::datamodel;

namespace {

// QJsonObject keeps its keys sorted, so objects with equal content give equal bytes whatever the
// order of insertion, and a failed comparison prints readable JSON.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The result is a heap object without a parent, meant to be pushed into some children() list; the
// tests never delete it themselves. Mind the argument order: database id first, then local id,
// which stays -1 unless given.
Category* node(const QString& name, int databaseId, int id = -1)
{
    auto* category = new Category(name, nullptr);
    category->setDatabaseId(databaseId);
    category->setId(id);
    return category;
}

// categoryId refers to a category's database id, not its local id: topicCategoryNames passes 7 and
// expects Physics.
Topic topicNamed(const QString& name, int categoryId = -1)
{
    Topic topic;
    topic.setName(name);
    topic.setCategoryId(categoryId);
    return topic;
}

// Science(1) > Physics(7) > Optics(8), Science > Chemistry(9); Arts(2) > Music(3)
CategoryList sampleTree()
{
    // Both top-level categories end with this function, so the returned list relies on add keeping
    // its own copies, subtrees included.
    Category science("Science", nullptr);
    science.setDatabaseId(1);
    science.setId(100);
    Category* physics = node("Physics", 7, 101);
    physics->children().push_back(node("Optics", 8, 102));
    science.children().push_back(physics);
    science.children().push_back(node("Chemistry", 9, 103));
    Category arts("Arts", nullptr);
    arts.setDatabaseId(2);
    arts.setId(200);
    arts.children().push_back(node("Music", 3, 201));
    CategoryList list;
    list.add(science);
    list.add(arts);
    return list;
}

} // namespace

class TestCategory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Two hours ahead of UTC in POSIX notation, where the sign is reversed.
        // jsonOfFilledCategory needs this fixed zone for its expected date.
        qputenv("TZ", "UTC-2");
        tzset();
    }

    void newCategoryKeepsLocalIdMinusOne()
    {
        Category category;
        // -1 stands for "not set" in all three ids. The constructor that takes a name leaves the
        // local id at -1 as well.
        QCOMPARE(category.id(), -1);
        QCOMPARE(category.databaseId(), -1);
        QCOMPARE(category.get_parentId(), -1);
        QVERIFY(category.get_name().isEmpty());
        QCOMPARE(category.getCategoryCount(), 0);
        QCOMPARE(Category("Named", nullptr).get_name(), QStringLiteral("Named"));
        QCOMPARE(Category("Named", nullptr).id(), -1);
    }

    void jsonOfDefaultCategory()
    {
        // Ids are written as strings, and empty lists as empty arrays, so a reader finds all six
        // keys even for a category with no content.
        const QJsonObject expected {
            { "id", "-1" },
            { "name", "" },
            { "parentId", "-1" },
            { "lang", QJsonObject { { "id", "" }, { "name", "" } } },
            { "childs", QJsonArray() },
            { "topics", QJsonArray() },
        };
        QCOMPARE(compact(Category().write()), compact(expected));
    }

    void jsonOfFilledCategory()
    {
        Category category("Science", nullptr);
        category.setDatabaseId(1);
        category.set_parentId(12);
        category.set_languageId("en");
        category.set_languageName("English");
        Category* child = node("Physics", 7);
        child->set_parentId(1);
        category.children().push_back(child);
        Topic topic = topicNamed("Light", 7);
        topic.setCreationDateTime(QDateTime(QDate(2020, 3, 1), QTime(10, 0)));
        category.addTopic(&topic);

        // The nested entries come from the child's and the topic's own write(), so this comparison
        // only proves the keys of the category itself. The two checks after it look inside the
        // nested objects.
        const QJsonObject expected {
            { "id", "1" },
            { "name", "Science" },
            { "parentId", "12" },
            { "lang", QJsonObject { { "id", "en" }, { "name", "English" } } },
            { "childs", QJsonArray { child->write() } },
            { "topics", QJsonArray { topic.write() } },
        };
        QCOMPARE(compact(category.write()), compact(expected));
        QCOMPARE(child->write().value("parentId"), QJsonValue("1"));
        // The date was set as 10:00 local time and is written in UTC: 10:00 minus two hours gives
        // 08:00:00.
        QCOMPARE(topic.write().value("creationDate"), QJsonValue("2020-03-01 08:00:00"));

        Category back;
        // The spies must be attached before read(). They have to stay empty although the name and
        // the topics do change, because reading emits neither signal.
        QSignalSpy names(&back, &Category::nameChanged);
        QSignalSpy topics(&back, &Category::topicListChanged);
        back.read(category.write());
        QCOMPARE(names.size() + topics.size(), 0);
        QCOMPARE(back.databaseId(), 1);
        QCOMPARE(back.get_name(), QStringLiteral("Science"));
        QCOMPARE(back.get_parentId(), 12);
        QCOMPARE(back.get_languageId(), QStringLiteral("en"));
        QCOMPARE(back.get_languageName(), QStringLiteral("English"));
        QCOMPARE(back.getCategoryCount(), 1);
        QCOMPARE(back.children().at(0)->get_name(), QStringLiteral("Physics"));
        QCOMPARE(back.children().at(0)->get_parentId(), 1);
        QCOMPARE(back.getTopicList(), QStringList { "Light" });
        // The JSON holds UTC, so equality here shows that read() turns 08:00:00 back into the same
        // moment as 10:00 local time.
        QCOMPARE(back.get_topicList().at(0).creationDateTime(), topic.creationDateTime());
        QCOMPARE(compact(back.write()), compact(category.write()));
    }

    void readOnlyName()
    {
        Category category("Old", nullptr);
        category.set_parentId(4);
        category.set_languageId("fr");
        category.children().push_back(node("Child", 3));
        Topic topic = topicNamed("T");
        category.addTopic(&topic);
        // Missing keys are not treated alike. The parent id 4 and the language "fr" survive, while
        // the absent "childs" and "topics" empty both lists.
        category.read(QJsonObject { { "name", "New" } });
        QCOMPARE(category.get_name(), QStringLiteral("New"));
        QCOMPARE(category.get_parentId(), 4);
        QCOMPARE(category.get_languageId(), QStringLiteral("fr"));
        QCOMPARE(category.getCategoryCount(), 0);
        QCOMPARE(category.get_topicList().size(), 0);

        // A child entry that is no object gets the constructor's values.
        category.read(QJsonObject { { "childs", QJsonArray { 5 } }, { "parentId", 9 } });
        // A missing "name" clears the old name, unlike a missing parent id or language.
        QVERIFY(category.get_name().isEmpty());
        // The 9 was given as a JSON number, whereas write() produces strings; read() has to accept
        // both forms.
        QCOMPARE(category.get_parentId(), 9);
        QCOMPARE(category.getCategoryCount(), 1);
        QCOMPARE(category.children().at(0)->get_parentId(), -1);
    }

    void treeLookups_data()
    {
        // "exists" is the answer expected from the exists functions, and "topLevel" names the
        // category that the get functions must return. An empty topLevel means that get must
        // throw. Name rows such as "physics" have exists false and topLevel set, because exists
        // compares case and get does not.
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("topLevel");
        QTest::newRow("database id of a child") << "databaseId"
                                                << "7" << true << "Science";
        QTest::newRow("database id two levels down") << "databaseId"
                                                     << "8" << true << "Science";
        QTest::newRow("database id in second tree") << "databaseId"
                                                    << "3" << true << "Arts";
        QTest::newRow("database id missing") << "databaseId"
                                             << "50" << false << "";
        QTest::newRow("exact name") << "name"
                                    << "Optics" << true << "Science";
        QTest::newRow("name in other case") << "name"
                                            << "physics" << false << "Science";
        QTest::newRow("top-level name other case") << "name"
                                                   << "ARTS" << false << "Arts";
        QTest::newRow("missing name") << "name"
                                      << "History" << false << "";
        QTest::newRow("local id") << "id"
                                  << "201" << true << "Arts";
        QTest::newRow("local id of top level") << "id"
                                               << "100" << true << "Science";
        QTest::newRow("local id missing") << "id"
                                          << "5" << false << "";
    }

    void treeLookups()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, argument);
        QFETCH(bool, exists);
        QFETCH(QString, topLevel);
        const CategoryList list = sampleTree();
        if (lookup == "databaseId") {
            // Both calls search whole subtrees, but the getter returns the top-level category
            // above the match: id 8 belongs to Optics and yields Science.
            QCOMPARE(list.existsFromDatabaseId(argument.toInt()), exists);
            if (exists)
                QCOMPARE(list.getFromDatabaseId(argument.toInt()).get_name(), topLevel);
        } else if (lookup == "id") {
            QCOMPARE(list.exists(argument.toInt()), exists);
            if (exists)
                QCOMPARE(list.get(argument.toInt()).get_name(), topLevel);
        } else {
            QCOMPARE(list.exists(argument), exists); // exact names
            // This depends on topLevel and not on exists, since "ARTS" does not exist as an exact
            // name but is still found by get.
            if (!topLevel.isEmpty())
                QCOMPARE(list.get(argument).get_name(), topLevel); // names ignoring case
        }
        // Both getters run for each missing row, whatever its lookup kind. "50" is therefore also
        // tried as a name, and "History" becomes 0 as a number, which is no database id in the
        // sample tree.
        if (topLevel.isEmpty()) {
            QVERIFY_EXCEPTION_THROWN(list.get(argument), tesyra::common::Exception);
            QVERIFY_EXCEPTION_THROWN(list.getFromDatabaseId(argument.toInt()), tesyra::common::Exception);
        }
    }

    void recursiveLookupsArePreOrder()
    {
        // Two nodes share the name Deep and the local id 11: database id 3 lies below the first
        // child, and 4 is the second child itself. A level-by-level search would meet 4 first, so
        // getting 3 proves that a child's subtree is finished before its next sibling.
        Category root("Root", nullptr);
        root.setDatabaseId(1);
        Category* first = node("Same", 2, 10);
        first->children().push_back(node("Deep", 3, 11));
        root.children().push_back(first);
        root.children().push_back(node("Deep", 4, 11));
        QCOMPARE(root.getRecursiveCategory("deep")->databaseId(), 3);
        QCOMPARE(root.getRecursiveCategory(11)->databaseId(), 3);
        QCOMPARE(root.getRecursiveCategoryFromDatabaseId(4)->get_name(), QStringLiteral("Deep"));
        // The search includes the starting category and returns pointers into the tree, not
        // copies; the next check shows the same for a descendant.
        QCOMPARE(root.getRecursiveCategory("root"), &root);
        QCOMPARE(root.getRecursiveCategoryFromDatabaseId(3), first->children().at(0));
        QVERIFY(!root.getRecursiveCategory("none"));
        QVERIFY(!root.getRecursiveCategory(99));
        QVERIFY(root.existsCategory(11));
        QVERIFY(root.existsCategoryFromDatabaseId(4));
        // The exists check by name respects case, so "deep" fails here although
        // getRecursiveCategory found it above.
        QVERIFY(root.existsCategory(QStringLiteral("Deep")));
        QVERIFY(!root.existsCategory(QStringLiteral("deep")));
    }

    void topicCategoryNames_data()
    {
        QTest::addColumn<int>("categoryId");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("child category") << 7 << ""
                                        << "Physics";
        QTest::newRow("grandchild") << 8 << ""
                                    << "Optics";
        QTest::newRow("second tree") << 3 << ""
                                     << "Music";
        QTest::newRow("top level") << 2 << ""
                                   << "Arts";
        QTest::newRow("unknown stays empty") << 50 << ""
                                             << "";
        QTest::newRow("name already set") << 7 << "Kept"
                                          << "Kept";
    }

    void topicCategoryNames()
    {
        QFETCH(int, categoryId);
        QFETCH(QString, before);
        QFETCH(QString, after);
        CategoryList list = sampleTree();
        TopicList topics;
        Topic topic = topicNamed("t", categoryId);
        topic.setCategory(before);
        topics.add(topic);
        // This second topic must become Chemistry in each row. It shows that an unknown id or a
        // name already set on the first topic does not stop the pass, and the call returns true in
        // those rows too.
        topics.add(topicNamed("other", 9));
        QVERIFY(list.updateTopicCategories(topics));
        QCOMPARE(topics.at(0).category(), after);
        QCOMPARE(topics.at(1).category(), QStringLiteral("Chemistry"));
    }

    void childOperations()
    {
        Category parent("P", nullptr);
        // All three keep the local id -1, so a call by that id has several candidates. Updating
        // searches from the front and removing from the back: a, b, c becomes first, b, c and then
        // first, b.
        Category a("a", nullptr), b("b", nullptr), c("c", nullptr);
        QCOMPARE(parent.addCategory(a), -1);
        parent.addCategory(b);
        parent.addCategory(c);
        QCOMPARE(parent.getCategoryCount(), 3);

        Category replacement("first", nullptr);
        QVERIFY(parent.updateCategory(-1, replacement)); // the first child
        QCOMPARE(parent.children().at(0)->get_name(), QStringLiteral("first"));
        QVERIFY(!parent.updateCategory(5, replacement));
        QVERIFY(parent.removeCategory(-1)); // the last child
        QCOMPARE(parent.getCategoryCount(), 2);
        QCOMPARE(parent.children().at(1)->get_name(), QStringLiteral("b"));
        QVERIFY(!parent.removeCategory(5));

        // getCategory and getCategoryAt return a new copy without a parent, which the caller must
        // delete, hence the unique_ptr. The name search ignores case, so "B" finds b.
        std::unique_ptr<Category> copy(parent.getCategory(QStringLiteral("B")));
        QVERIFY(copy);
        QCOMPARE(copy->get_name(), QStringLiteral("b"));
        QVERIFY(copy.get() != parent.children().at(1));
        QVERIFY(copy->parent() == nullptr);
        copy.reset(parent.getCategoryAt(0));
        QCOMPARE(copy->get_name(), QStringLiteral("first"));
        copy.reset(parent.getCategory(-1));
        QCOMPARE(copy->get_name(), QStringLiteral("first"));
        // Two children are left, so index 2 is just past the end. A failed lookup gives null here,
        // where the getters of CategoryList throw.
        QVERIFY(!parent.getCategoryAt(2));
        QVERIFY(!parent.getCategory(QStringLiteral("zzz")));
        QVERIFY(!parent.getCategory(77));
    }

    void topicOperations()
    {
        Category category("c", nullptr);
        // No ids are set, yet the test needs the two to differ: the second removeTopic(one.id())
        // must find nothing while the other topic is still there.
        Topic one = topicNamed("One"), two = topicNamed("Two");
        QVERIFY(category.addTopic(&one));
        QVERIFY(category.addTopic(&two));
        QVERIFY(!category.addTopic(nullptr));
        Category* child = node("child", 5);
        for (const char* name : { "x", "y", "z" }) {
            // This topic is gone at the end of each pass, so addTopic must keep a copy and not the
            // pointer it is given.
            Topic topic = topicNamed(name);
            child->addTopic(&topic);
        }
        category.children().push_back(child);
        // The count covers the subtree, 2 own topics plus 3 in the child, while getTopicList names
        // only the category's own topics.
        QCOMPARE(category.getTopicCount(), 5);
        QCOMPARE(category.getTopicList(), (QStringList { "One", "Two" }));
        QVERIFY(category.existsTopic(one.id()));
        QVERIFY(category.existsTopic(QStringLiteral("two")));
        std::unique_ptr<Topic> copy(category.getTopic(two.id()));
        QCOMPARE(copy->name(), QStringLiteral("Two"));
        QVERIFY(!category.getTopic(-99));
        // The new topic belongs to the caller and is not added to the category, so the count stays
        // at 5.
        std::unique_ptr<Topic> fresh(category.getNewTopic());
        QCOMPARE(fresh->courseCount(), 0);
        QCOMPARE(category.getTopicCount(), 5);

        copy->setName("Two bis");
        // The topic is replaced in its place, so the order of names stays the same.
        QVERIFY(category.updateTopic(two.id(), copy.get()));
        QCOMPARE(category.getTopicList(), (QStringList { "One", "Two bis" }));
        QVERIFY(!category.updateTopic(-99, copy.get()));
        QVERIFY(category.removeTopic(one.id()));
        QVERIFY(!category.removeTopic(one.id()));

        CategoryList list;
        list.add(category);
        // Clearing has to reach the descendants: one own topic and the child's x, y and z are left
        // at this point, and the recursive count must drop to 0.
        list.removeTopics();
        QCOMPARE(list.at(0).getTopicCount(), 0);
    }

    void languageOfTopLevelCategories()
    {
        CategoryList list;
        Category fr("fr", nullptr), de("de", nullptr), none("none", nullptr);
        fr.set_languageId("fr");
        de.set_languageId("de");
        de.children().push_back(node("child", 4));
        list.add(fr);
        list.add(de);
        list.add(none);
        // The spies watch the elements stored in the list, as the local categories are not the
        // ones that get updated.
        QSignalSpy first(&list.at(0), &Category::languageIdChanged);
        QSignalSpy second(&list.at(1), &Category::languageIdChanged);
        QSignalSpy third(&list.at(2), &Category::languageIdChanged);
        // The result is false although two of the three categories change, so it cannot be read as
        // "nothing happened". The one already set to "fr" emits no signal, and children keep their
        // own language.
        QVERIFY(!list.updateLanguageId("fr"));
        QCOMPARE(first.size(), 0);
        QCOMPARE(second.size(), 1);
        QCOMPARE(third.size(), 1);
        QCOMPARE(list.at(1).get_languageId(), QStringLiteral("fr"));
        QVERIFY(list.at(1).children().at(0)->get_languageId().isEmpty());
        QCOMPARE(list.nameList(), (QStringList { "fr", "de", "none" }));
    }

    void listUpdateAndRemove()
    {
        CategoryList list = sampleTree();
        Category replacement("New", nullptr);
        // Without this id the replaced entry would carry -1, and the later removal by 200 would
        // not find it.
        replacement.setId(200);
        QVERIFY(list.update(200, replacement));
        QCOMPARE(list.at(1).get_name(), QStringLiteral("New"));
        QVERIFY(!list.update(201, replacement)); // descendants are not searched
        QVERIFY(!list.remove(101));
        // The list now has two entries with the id 200. One call to remove takes out just one of
        // them, so three entries become two.
        list.add(replacement);
        QVERIFY(list.remove(200));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).get_name(), QStringLiteral("New"));
    }

    void deepCopy()
    {
        // The list sits on the heap so that it can be destroyed halfway. If copies shared child
        // nodes, the reads after clone.reset() and source.reset() would touch freed memory.
        auto source = std::make_unique<CategoryList>(sampleTree());
        Category copy(source->at(0));
        QVERIFY(copy == source->at(0));
        QVERIFY(copy.children().at(0) != source->at(0).children().at(0));
        QCOMPARE(copy.children().at(0)->children().at(0)->get_name(), QStringLiteral("Optics"));

        std::unique_ptr<Category> clone(copy.clone());
        QVERIFY(*clone == copy);
        clone.reset();
        QCOMPARE(copy.children().at(0)->children().at(0)->get_name(), QStringLiteral("Optics"));

        const CategoryList kept(*source);
        source.reset();
        QCOMPARE(kept.at(0).children().at(0)->get_name(), QStringLiteral("Physics"));
        QCOMPARE(kept.at(1).children().at(0)->get_name(), QStringLiteral("Music"));
    }

    void assignFromDescendantOrAncestor_data()
    {
        QTest::addColumn<int>("targetId");
        QTest::addColumn<int>("sourceId");
        QTest::addColumn<QString>("name");
        // The number of children the target must have afterwards. For "root into child", Physics
        // takes over Physics and Chemistry, hence 2.
        QTest::addColumn<int>("children");
        QTest::newRow("child into root") << 1 << 7 << "Physics" << 1;
        QTest::newRow("grandchild into root") << 1 << 8 << "Optics" << 0;
        QTest::newRow("grandchild into child") << 7 << 8 << "Optics" << 0;
        QTest::newRow("root into child") << 7 << 1 << "Science" << 2;
        QTest::newRow("itself") << 7 << 7 << "Physics" << 1;
    }

    void assignFromDescendantOrAncestor()
    {
        QFETCH(int, targetId);
        QFETCH(int, sourceId);
        QFETCH(QString, name);
        QFETCH(int, children);
        CategoryList list = sampleTree();
        Category& root = list.at(0);
        Topic topic = topicNamed("deep topic");
        root.getRecursiveCategoryFromDatabaseId(8)->addTopic(&topic);
        // The expected value is copied before the assignment, because the source may be destroyed
        // or altered by it.
        const Category expected(*root.getRecursiveCategoryFromDatabaseId(sourceId));

        // If the source lies below the target, replacing the target's children destroys the
        // source, so operator= must secure the content first. If the target lies below the source,
        // the copy must be finished before the target changes, or it would include its own new
        // children.
        Category* target = root.getRecursiveCategoryFromDatabaseId(targetId);
        *target = *root.getRecursiveCategoryFromDatabaseId(sourceId);
        QVERIFY(*target == expected);
        QCOMPARE(target->get_name(), name);
        QCOMPARE(target->getCategoryCount(), children);
        QCOMPARE(target->databaseId(), sourceId);
        // The topic was added to Optics, and getTopicList does not look into children, so only the
        // rows that copy Optics can expect it here.
        if (sourceId == 8)
            QCOMPARE(target->getTopicList(), QStringList { "deep topic" });
        // The rest of the tree is still whole.
        QCOMPARE(list.at(1).children().at(0)->get_name(), QStringLiteral("Music"));
        // Children are written nested in their parents, so this walks down the trees and would run
        // into any node left dangling by the assignment.
        QVERIFY(!list.write().isEmpty());
    }

    void assignmentIsSilentButForIds()
    {
        Category target("a", nullptr);
        Category source("b", nullptr);
        source.setId(4);
        source.set_parentId(3);
        QSignalSpy names(&target, &Category::nameChanged);
        QSignalSpy parents(&target, &Category::parentIdChanged);
        QSignalSpy ids(&target, &Category::idChanged);
        // Name, parent id and local id all change, but only the move of the local id from -1 to 4
        // is announced, with a single signal.
        target = source;
        QCOMPARE(names.size() + parents.size(), 0);
        QCOMPARE(ids.size(), 1);
        QVERIFY(target == source);
    }

    void equalityFollowsChildOrder()
    {
        Category a("p", nullptr), b("p", nullptr);
        // The nodes are separate objects in both trees, so equality must compare their content,
        // position by position. Swapping the two entries is enough to make the trees equal, and
        // one extra topic breaks it again.
        a.children().push_back(node("x", 1));
        a.children().push_back(node("y", 2));
        b.children().push_back(node("y", 2));
        b.children().push_back(node("x", 1));
        QVERIFY(a != b);
        b.children().ref().swapItemsAt(0, 1);
        QVERIFY(a == b);
        Topic topic = topicNamed("t");
        b.addTopic(&topic);
        QVERIFY(a != b);
    }

    void setters()
    {
        Category category;
        QSignalSpy names(&category, &Category::nameChanged);
        QSignalSpy topics(&category, &Category::topicListChanged);
        category.set_name("x");
        // Setting an equal value must not emit a second time. The same holds for the topic list
        // below, which is compared by content.
        category.set_name("x");
        TopicList list;
        list.add(topicNamed("t"));
        category.set_topicList(list);
        category.set_topicList(list);
        QCOMPARE(names.size(), 1);
        QCOMPARE(topics.size(), 1);
        QCOMPARE(topics.first().first().value<TopicList>().nameList(), QStringList { "t" });
        category.sortTopicByDate(true);
        QQmlListProperty<Topic> qml = category.topicQmlList();
        QCOMPARE(qml.count(&qml), 1);
        // The QML list must hand out the stored topic itself; a copy would have another address.
        QCOMPARE(qml.at(&qml, 0), &category.get_topicList().at(0));
    }

    void metaTypes()
    {
        for (const char* name : { "tesyra::datamodel::Category*", "tesyra::datamodel::CategoryList*",
                                  "tesyra::datamodel::TopicList", "tesyra::datamodel::Topic*" })
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        // Starting at methodOffset skips the methods inherited from the base classes.
        const QMetaObject* meta = &Category::staticMetaObject;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            for (int p = 0; p < method.parameterCount(); ++p) {
                // moc normalizes a const reference to a plain value type, so only non-const
                // references still end in '&' here.
                if (method.parameterTypes().at(p).endsWith('&'))
                    continue; // updateTopicCategory takes the topic by reference
                QVERIFY2(method.parameterType(p) != QMetaType::UnknownType, method.methodSignature().constData());
            }
        }
        Category category;
        int added = 0;
        Category child("c", nullptr);
        child.setId(31);
        // The call goes by name, so the type in Q_ARG must be spelled as in the method's
        // signature, or invokeMethod returns false. The returned value is the local id of the
        // added child, 31.
        QVERIFY(QMetaObject::invokeMethod(&category, "addCategory", Q_RETURN_ARG(int, added),
                                          Q_ARG(tesyra::datamodel::Category, child)));
        QCOMPARE(added, 31);
        QCOMPARE(category.getCategoryCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCategory)
#include "tst_category.moc"
