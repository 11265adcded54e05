/*
 * Checks lists that hold heap objects by pointer and own them: when elements are destroyed, how
 * copies are made, how QML reaches the elements and how JSON is read and written. One JSON variant
 * builds a single fixed class, the other picks the class from a name in the data and looks it up
 * among Qt's registered meta types. initTestCase() registers those types and so has to run before
 * the tests that read by name. The helper classes count their live objects, and cleanup() expects
 * those counts to be back at zero after each test.
 */
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

#include "common/genericptrcontainerjson.h"
#include "common/genericvirtualptrcontainerjson.h"
#include "common/logmanager.h"
#include "helper_elements.h"

using elements::Circle;
using elements::Item;
using elements::Node;
using elements::Plain;
using elements::PointerOnly;
using elements::Shape;
using elements::Stranger;
using tesyra::common::GenericPtrContainer;
using tesyra::common::GenericPtrContainerJson;
using tesyra::common::GenericVirtualPtrContainerJson;
using tesyra::common::LogManager;

namespace {

using ItemPtrList = GenericPtrContainerJson<Item>;
using ShapeList = GenericVirtualPtrContainerJson<Shape>;

// Replaces the array reader, as a list of blocks does.
class ReplacedArrayReader : public ShapeList
{
public:
    using ShapeList::read;
    void read(const QJsonArray& array) override
    {
        ++arrayReads;
        ShapeList::read(array);
    }
    int arrayReads = 0;
};

// Hands a container's elements to QML.
class Holder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<elements::Shape> items READ items CONSTANT)
public:
    // The property has no setter. An assignment from JavaScript goes through the clear and append
    // functions carried by the returned list property.
    QQmlListProperty<Shape> items() { return list.qmlList(); }
    Q_INVOKABLE elements::Shape* make(int size)
    {
        auto* shape = new Shape;
        shape->setSize(size);
        return shape; // no parent: QML takes it as its own
    }
    // A member, so elements still in the list are destroyed together with the Holder.
    ShapeList list;
};

QList<int> sizes(const GenericPtrContainer<Shape>& list)
{
    QList<int> result;
    for (const Shape* shape : list.ref())
        result.append(shape->size());
    return result;
}

// Reads kind() through Shape pointers, so a Circle that had been copied as a bare Shape would show
// up as "shape".
QStringList kinds(const GenericPtrContainer<Shape>& list)
{
    QStringList result;
    for (const Shape* shape : list.ref())
        result.append(shape->kind());
    return result;
}

// The new object has no parent and belongs to the caller until a container takes it.
Shape* shape(int size)
{
    auto* s = new Shape;
    s->setSize(size);
    return s;
}

Circle* circle(int size, int radius)
{
    auto* c = new Circle;
    c->setSize(size);
    c->setRadius(radius);
    return c;
}

// The engine may dispose of an object with deleteLater(), which takes effect when the event is
// delivered. Sending the deferred deletes here makes a wrongly collected element disappear at
// once, so that the QPointer checks afterwards can notice it.
void collectGarbage(QJSEngine& engine)
{
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestGenericPtrContainer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test. Shape and Circle are registered both as values
    // and as pointers, since a name counts as readable when both forms are known. PointerOnly
    // deliberately lacks the value form and serves as a counterexample in refusedClassNames().
    void initTestCase()
    {
        qRegisterMetaType<Shape>();
        qRegisterMetaType<Shape*>();
        qRegisterMetaType<Circle>();
        qRegisterMetaType<Circle*>();
        qRegisterMetaType<PointerOnly*>();
        qRegisterMetaType<Stranger>();
        qRegisterMetaType<Stranger*>();
        qRegisterMetaType<Plain>();
        qRegisterMetaType<Plain*>();
        // Makes Shape known to QML as an element type of list properties, without a name under
        // which QML could create one.
        qmlRegisterAnonymousType<Shape>("Test", 1);
        // The error signal is still emitted at this level, which the tests that count errors with
        // QSignalSpy depend on.
        LogManager::GetInstance().setLogLevel(tesyra::common::LogLevel::LEVEL_FATAL);
    }

    void cleanup()
    {
        QCOMPARE(Item::alive, 0);
        QCOMPARE(Shape::alive, 0);
        QCOMPARE(Node::alive, 0);
    }

    // ---- ownership

    void clearAndDestructionDestroy()
    {
        {
            GenericPtrContainer<Item> list;
            list.push_back(new Item("a", 1));
            // A pointer to const is accepted too, and the container owns and destroys that object
            // like the others.
            const Item* constant = new Item("b", 2);
            list.push_back(constant);
            QCOMPARE(list.size(), 2);
            QCOMPARE(Item::alive, 2);
            // A QPointer turns null when its object is destroyed, which tells a deleted element
            // from one that was merely dropped from the list.
            QPointer<Item> taken = list.at(0);
            list.clear();
            QVERIFY(list.isEmpty());
            QVERIFY(taken.isNull());
            QCOMPARE(Item::alive, 0);

            // These two are left in the list on purpose, so that the destructor at the end of the
            // block has to destroy them.
            list.push_back(new Item("c", 3));
            list.push_back(new Item("d", 4));
        }
        QCOMPARE(Item::alive, 0);
    }

    void removeAt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << QStringList { "b", "c" };
        QTest::newRow("middle") << 1 << QStringList { "a", "c" };
        QTest::newRow("last") << 2 << QStringList { "a", "b" };
        // An index outside 0 to 2 must leave the three elements as they are. The rows try -1, the
        // size itself and a value far beyond it.
        QTest::newRow("negative") << -1 << QStringList { "a", "b", "c" };
        QTest::newRow("size") << 3 << QStringList { "a", "b", "c" };
        QTest::newRow("far") << 100 << QStringList { "a", "b", "c" };
    }

    void removeAt()
    {
        QFETCH(int, index);
        QFETCH(QStringList, left);
        GenericPtrContainer<Item> list;
        for (const char* name : { "a", "b", "c" })
            list.push_back(new Item(name, 0));
        list.removeAt(index);
        // The removed element must be deleted, not just taken out. For index 1, "b" is destroyed
        // and two live Items remain.
        QCOMPARE(Item::alive, left.size());
        QStringList names;
        for (const Item* item : list.ref())
            names.append(item->name());
        QCOMPARE(names, left);
    }

    void containsIsIdentity()
    {
        GenericPtrContainer<Item> list;
        Item* element = new Item("a", 1);
        list.push_back(element);
        // Same name and value as the element but another address, so it compares equal and is
        // still not contained.
        const Item equal("a", 1);
        QVERIFY(list.contains(element));
        QVERIFY(list.contains(static_cast<const Item*>(element)));
        QVERIFY(*list.at(0) == equal);
        QVERIFY(!list.contains(&equal));
        QVERIFY(!list.contains(static_cast<Item*>(nullptr)));
        QCOMPARE(list.first(), element);
        QCOMPARE(list.last(), element);
        QCOMPARE(list[0], element);
    }

    // ---- copies and comparison

    void deepCopy()
    {
        // Gives the source a parent, so the check on the copy can show that parentage is not
        // copied. It is declared first and therefore outlives list.
        QObject owner;
        ItemPtrList list(&owner);
        list.push_back(new Item("a", 1));
        list.push_back(new Item("b", 2));

        ItemPtrList copy(list);
        QVERIFY(!copy.parent());
        // Two originals plus two clones. Had the copy taken over the pointers, the count would be
        // 2 and both lists would later delete the same objects.
        QCOMPARE(Item::alive, 4);
        QCOMPARE(copy.size(), 2);
        QVERIFY(copy == list);
        for (int i = 0; i < list.size(); ++i) {
            QVERIFY(copy.at(i) != list.at(i));
            QVERIFY(!copy.contains(list.at(i)));
        }
        copy.at(0)->setName("changed");
        QCOMPARE(list.at(0)->name(), QStringLiteral("a"));
        QVERIFY(copy != list);

        ItemPtrList assigned;
        assigned.setObjectName("kept");
        // An element that the assignment has to destroy. With list, copy and assigned holding two
        // each, 6 Items are alive; a leaked "old" would make it 7.
        assigned.push_back(new Item("old", 0));
        assigned = list;
        QCOMPARE(assigned.objectName(), QStringLiteral("kept"));
        QCOMPARE(Item::alive, 6);
        QVERIFY(assigned == list);
        QVERIFY(!assigned.contains(list.at(1)));
        list.setParent(nullptr);
    }

    void comparisonComparesObjects_data()
    {
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<QList<int>>("right");
        QTest::addColumn<bool>("equal");
        // Each side gets its own heap objects, so comparing the stored pointers would report a
        // difference. The comparison has to look at the objects behind them.
        QTest::newRow("equal objects") << QList<int> { 1, 2 } << QList<int> { 1, 2 } << true;
        QTest::newRow("other order") << QList<int> { 1, 2 } << QList<int> { 2, 1 } << false;
        QTest::newRow("other size") << QList<int> { 1 } << QList<int> { 1, 1 } << false;
        QTest::newRow("empty") << QList<int>() << QList<int>() << true;
    }

    void comparisonComparesObjects()
    {
        QFETCH(QList<int>, left);
        QFETCH(QList<int>, right);
        QFETCH(bool, equal);
        GenericPtrContainer<Shape> a, b;
        for (int size : left)
            a.push_back(shape(size));
        for (int size : right)
            b.push_back(shape(size));
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
    }

    void polymorphicCopyKeepsKinds()
    {
        ShapeList list;
        list.push_back(shape(1));
        // Stored as a Shape pointer. Copying by the static type would lose the Circle part, both
        // its kind and its radius of 5.
        list.push_back(circle(2, 5));
        list.push_back(shape(3));

        ShapeList copy(list);
        QCOMPARE(kinds(copy), (QStringList { "shape", "circle", "shape" }));
        QVERIFY(qobject_cast<Circle*>(copy.at(1)));
        QCOMPARE(qobject_cast<Circle*>(copy.at(1))->radius(), 5);
        QVERIFY(copy == list);
        QVERIFY(!copy.contains(list.at(1)));
        QCOMPARE(Shape::alive, 6);

        // The base container clones by real class as well; this does not depend on the JSON
        // subclass.
        GenericPtrContainer<Shape> plain;
        plain = list;
        QCOMPARE(kinds(plain), (QStringList { "shape", "circle", "shape" }));
        // Kind and size stay the same and just the radius goes from 5 to 6, so the comparison must
        // reach the data that Circle adds to Shape.
        qobject_cast<Circle*>(plain.at(1))->setRadius(6);
        QVERIFY(plain != list);
    }

    void selfAssignment()
    {
        ShapeList list;
        list.push_back(shape(1));
        list.push_back(circle(2, 3));
        Shape* first = list.at(0);
        ShapeList& alias = list;
        list = alias;
        QCOMPARE(sizes(list), (QList<int> { 1, 2 }));
        // The address is unchanged, so assigning a list to itself keeps its elements rather than
        // replacing them with clones.
        QCOMPARE(list.at(0), first);
        QCOMPARE(Shape::alive, 2);
        GenericPtrContainer<Shape>& base = list;
        base = alias;
        QCOMPARE(kinds(list), (QStringList { "shape", "circle" }));
        QCOMPARE(Shape::alive, 2);
    }

    void assignFromAChildList()
    {
        // The source belongs to an element that the assignment destroys.
        GenericPtrContainerJson<Node> tree;
        tree.read(QJsonArray { QJsonObject {
            { "name", "root" },
            { "children", QJsonArray { QJsonObject { { "name", "x" } }, QJsonObject { { "name", "y" } } } } } });
        QCOMPARE(tree.size(), 1);
        QCOMPARE(tree.at(0)->children().size(), 2);
        // The root and its children "x" and "y".
        QCOMPARE(Node::alive, 3);
        // Destroying root also destroys the child list that is being read from. The clones must
        // therefore exist before the old elements go; clearing the target first would leave a
        // dangling source. Afterwards root and the old children are gone and 2 clones remain.
        tree = tree.at(0)->children();
        QCOMPARE(tree.size(), 2);
        QCOMPARE(tree.at(0)->name(), QStringLiteral("x"));
        QCOMPARE(tree.at(1)->name(), QStringLiteral("y"));
        QCOMPARE(Node::alive, 2);

        GenericPtrContainerJson<Node> copy(tree);
        QVERIFY(copy == tree);
        QCOMPARE(copy.write(), tree.write());
    }

    // ---- the QML list

    void qmlListOperations()
    {
        ShapeList list;
        list.push_back(shape(1));
        // The property is a struct of function pointers plus the container as its object. The test
        // calls them directly, with the property as first argument, just as the QML engine does.
        QQmlListProperty<Shape> property = list.qmlList();
        QCOMPARE(property.object, static_cast<QObject*>(&list));
        QCOMPARE(property.count(&property), 1);
        QCOMPARE(property.at(&property, 0), list.at(0));

        Shape* appended = shape(2);
        property.append(&property, appended);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1), appended);
        // Appending takes the object away from the JavaScript garbage collector, since the
        // container now deletes it.
        QCOMPARE(QQmlEngine::objectOwnership(appended), QQmlEngine::CppOwnership);

        // Clearing through QML empties the list without destroying.
        QPointer<Shape> first = list.at(0);
        QPointer<Shape> second = list.at(1);
        property.clear(&property);
        QVERIFY(list.isEmpty());
        QVERIFY(!first.isNull());
        QVERIFY(!second.isNull());
        // After the clear neither the list nor QML owns these objects, so the test deletes them;
        // otherwise cleanup() would find two live Shapes.
        delete first.data();
        delete second.data();

        // Appended objects are destroyed with the container.
        {
            ShapeList owner;
            QQmlListProperty<Shape> p = owner.qmlList();
            p.append(&p, shape(3));
            QCOMPARE(Shape::alive, 1);
        }
        QCOMPARE(Shape::alive, 0);
    }

    void qmlAtGivesCppOwnership()
    {
        ShapeList list;
        Shape* element = shape(1);
        // Starts from the opposite ownership, so the check below can show that handing out an
        // element through the property changes it.
        QQmlEngine::setObjectOwnership(element, QQmlEngine::JavaScriptOwnership);
        list.push_back(element);
        QQmlListProperty<Shape> property = list.qmlList();
        QCOMPARE(property.at(&property, 0), element);
        QCOMPARE(QQmlEngine::objectOwnership(element), QQmlEngine::CppOwnership);
    }

    void qmlNeverCollectsWhatTheContainerHolds()
    {
        QQmlEngine engine;
        Holder holder;
        // newQObject() may give the engine ownership of an object without a parent. Holder lives
        // on the stack, so the engine must be told not to delete it.
        QQmlEngine::setObjectOwnership(&holder, QQmlEngine::CppOwnership);
        engine.globalObject().setProperty("holder", engine.newQObject(&holder));

        // Objects made by QML and appended through the list.
        QJSValue result = engine.evaluate("holder.items = [holder.make(4), holder.make(5)]; holder.items.length");
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toInt(), 2);
        QCOMPARE(holder.list.size(), 2);
        QPointer<Shape> made = holder.list.at(0);
        collectGarbage(engine);
        QVERIFY(!made.isNull());
        QCOMPARE(sizes(holder.list), (QList<int> { 4, 5 }));

        // An element that QML had taken as its own before the container got it.
        Shape* taken = shape(6);
        QQmlEngine::setObjectOwnership(taken, QQmlEngine::JavaScriptOwnership);
        holder.list.push_back(taken);
        QPointer<Shape> watch = taken;
        // Two elements are already there, so the new one has index 2. The function scope lets go
        // of s on return, which leaves its wrapper open to collection.
        result = engine.evaluate(
            "(function() { var s = holder.items[2]; return s.objectName + '|' + holder.items.length; })()");
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        // The object name is empty, so nothing stands before the separator, and the length after
        // it is 3.
        QCOMPARE(result.toString(), QStringLiteral("|3"));
        collectGarbage(engine);
        QVERIFY(!watch.isNull());
        QCOMPARE(holder.list.size(), 3);
    }

    // ---- JSON of one concrete class

    void ptrJsonRead()
    {
        ItemPtrList list;
        list.push_back(new Item("old", 0));
        const QJsonArray array { QJsonObject { { "name", "a" }, { "value", 1 } }, "text",
                                 QJsonObject { { "value", 3 } } };
        list.read(array);
        QCOMPARE(list.size(), 3);
        // "old" was destroyed by the read, which leaves one Item for each of the three array
        // entries. As "text" is no object, its element keeps both defaults.
        QCOMPARE(Item::alive, 3);
        QCOMPARE(list.at(0)->name(), QStringLiteral("a"));
        QCOMPARE(list.at(1)->name(), QStringLiteral("default"));
        QCOMPARE(list.at(1)->value(), 7);
        QCOMPARE(list.at(2)->name(), QStringLiteral("default"));
        QCOMPARE(list.at(2)->value(), 3);
        // Elements get no QObject parent. Their lifetime hangs on the container alone, so nothing
        // else deletes them.
        QVERIFY(!list.at(0)->parent());

        ItemPtrList wrapped;
        wrapped.read(QJsonObject { { "array", array } });
        QVERIFY(wrapped == list);
    }

    void ptrJsonReadClears_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::newRow("empty array") << QJsonValue(QJsonArray());
        QTest::newRow("object without array") << QJsonValue(QJsonObject { { "list", QJsonArray { QJsonObject() } } });
        QTest::newRow("array not an array") << QJsonValue(QJsonObject { { "array", 3 } });
    }

    void ptrJsonReadClears()
    {
        QFETCH(QJsonValue, json);
        ItemPtrList list;
        list.push_back(new Item("a", 1));
        list.push_back(new Item("b", 2));
        if (json.isArray())
            list.read(json.toArray());
        else
            list.read(json.toObject());
        QVERIFY(list.isEmpty());
        QCOMPARE(Item::alive, 0);
    }

    void ptrJsonWrite()
    {
        ItemPtrList empty;
        QCOMPARE(empty.write(), (QJsonObject { { "array", QJsonArray() } }));
        QCOMPARE(empty.writeArray(), QJsonArray());

        ItemPtrList list;
        list.push_back(new Item("z", 26));
        list.push_back(new Item("a", 1));
        const QJsonArray expected { QJsonObject { { "name", "z" }, { "value", 26 } },
                                    QJsonObject { { "name", "a" }, { "value", 1 } } };
        QCOMPARE(list.writeArray(), expected);
        QCOMPARE(list.write(), (QJsonObject { { "array", expected } }));

        ItemPtrList back;
        back.read(list.write());
        QVERIFY(back == list);
        // Reading into a filled list replaces its contents. Had the second read appended, back
        // would hold 4 elements and differ from list.
        back.read(list.writeArray());
        QVERIFY(back == list);
    }

    // ---- JSON of several classes, chosen by class name

    void readByClassName()
    {
        ShapeList list;
        list.push_back(shape(99));
        // Each entry is an object whose key is a registered class name and whose value is the JSON
        // for the element itself.
        const QJsonArray array {
            QJsonObject { { "elements::Circle", QJsonObject { { "size", 2 }, { "radius", 8 } } } },
            QJsonObject { { "elements::Shape", QJsonObject { { "size", 3 } } } },
            // The first key in key order names the class.
            QJsonObject { { "elements::Circle", QJsonObject { { "radius", 1 } } }, { "zz", 5 } },
        };
        QSignalSpy errors(&LogManager::GetInstance(), &LogManager::error);
        list.read(array);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(kinds(list), (QStringList { "circle", "shape", "circle" }));
        // The third entry gives a radius and no size, so its size stays at the default of 1.
        QCOMPARE(sizes(list), (QList<int> { 2, 3, 1 }));
        QCOMPARE(qobject_cast<Circle*>(list.at(0))->radius(), 8);
        QCOMPARE(qobject_cast<Circle*>(list.at(2))->radius(), 1);
        QVERIFY(!list.at(0)->parent());
        // The Shape of size 99 is gone, which leaves one object for each entry.
        QCOMPARE(Shape::alive, 3);

        ShapeList wrapped;
        wrapped.read(QJsonObject { { "array", array } });
        QVERIFY(wrapped == list);
    }

    void refusedClassNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "elements::Missing";
        // Registered in both forms and a QObject, but not derived from Shape, so being known to
        // the meta type system is not sufficient.
        QTest::newRow("unrelated QObject") << "elements::Stranger";
        QTest::newRow("not a QObject") << "elements::Plain";
        QTest::newRow("registered by pointer only") << "elements::PointerOnly";
        QTest::newRow("value type without pointer") << "QString";
        QTest::newRow("pointer name") << "elements::Circle*";
        // QObject is a base class of Shape, not a kind of Shape, so it cannot become an element.
        QTest::newRow("QObject") << "QObject";
        // JSON objects keep their keys sorted, so "aaa" comes before the valid "elements::Circle"
        // that the test adds to this entry. The reader must judge by the first key and not search
        // on for a usable one.
        QTest::newRow("first key before the class") << "aaa";
        // The name is itself a placeholder, so the message has to contain it literally and not
        // treat it as another slot to fill.
        QTest::newRow("placeholder") << "%1";
    }

    void refusedClassNames()
    {
        QFETCH(QString, name);
        // These counters are static and carry over from row to row, so each row starts them at 0.
        Stranger::constructed = 0;
        Plain::constructed = 0;
        PointerOnly::constructed = 0;
        QJsonObject refused { { name, QJsonObject { { "size", 5 } } } };
        if (name == QLatin1String("aaa"))
            refused.insert("elements::Circle", QJsonObject { { "size", 5 } });
        // The refused entry sits between two valid ones, to show that reading continues behind it
        // and that the order of the others is kept.
        const QJsonArray array {
            QJsonObject { { "elements::Shape", QJsonObject { { "size", 1 } } } },
            refused,
            QJsonObject { { "elements::Circle", QJsonObject { { "size", 2 } } } },
        };
        LogManager& log = LogManager::GetInstance();
        QSignalSpy errors(&log, &LogManager::error);
        QSignalSpy others(&log, &LogManager::warning);
        ShapeList list;
        list.read(array);
        QCOMPARE(errors.size(), 1);
        // The signal carries the message first and the application name of the log second.
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Cannot read json type '%1'").arg(name));
        QCOMPARE(errors.at(0).at(1).toString(), LogManager::cst_log_app_name);
        QCOMPARE(others.size(), 0);
        QCOMPARE(kinds(list), (QStringList { "shape", "circle" }));
        QCOMPARE(sizes(list), (QList<int> { 1, 2 }));
        // Refused names are never instantiated.
        QCOMPARE(Stranger::constructed, 0);
        QCOMPARE(Plain::constructed, 0);
        QCOMPARE(PointerOnly::constructed, 0);
        QCOMPARE(Shape::alive, 2);

        // Emptying the spy lets the object form be counted by itself: again one error, and 2
        // elements rather than 4 because the read replaces the list.
        errors.clear();
        list.read(QJsonObject { { "array", array } });
        QCOMPARE(errors.size(), 1);
        QCOMPARE(list.size(), 2);
    }

    void emptyEntriesAreSkippedSilently()
    {
        QSignalSpy errors(&LogManager::GetInstance(), &LogManager::error);
        ShapeList list;
        // The empty object, the number and the null offer no key, so there is no name to refuse
        // and nothing is logged. Unlike the reader for one fixed class, this one creates no
        // default element for them.
        list.read(QJsonArray { QJsonObject(), 7, QJsonObject { { "elements::Shape", QJsonObject() } }, QJsonValue() });
        QCOMPARE(errors.size(), 0);
        QCOMPARE(kinds(list), (QStringList { "shape" }));
        QCOMPARE(list.at(0)->size(), 1); // defaults kept
    }

    void objectReaderHasItsOwnLoop()
    {
        ReplacedArrayReader list;
        list.read(QJsonObject { { "array", QJsonArray { QJsonObject { { "elements::Shape", QJsonObject() } } } } });
        // The object form fills the list without calling the virtual array reader. A subclass that
        // replaces just the array reader does not change how objects are read.
        QCOMPARE(list.arrayReads, 0);
        QCOMPARE(list.size(), 1);
        ShapeList& base = list;
        base.read(QJsonArray());
        QCOMPARE(list.arrayReads, 1);
        QVERIFY(list.isEmpty());
    }

    void virtualWriteIsPlainElements()
    {
        ShapeList empty;
        QCOMPARE(empty.write(), (QJsonObject { { "array", QJsonArray() } }));
        QCOMPARE(empty.writeArray(), QJsonArray());

        ShapeList list;
        list.push_back(circle(2, 8));
        list.push_back(shape(3));
        // Elements are written flat, with no class name around them as readByClassName() uses.
        const QJsonArray expected { QJsonObject { { "kind", "circle" }, { "size", 2 }, { "radius", 8 } },
                                    QJsonObject { { "kind", "shape" }, { "size", 3 } } };
        QCOMPARE(list.writeArray(), expected);
        QCOMPARE(list.write(), (QJsonObject { { "array", expected } }));

        // What it writes is not what its own reader takes: the first key
        // of a plain element is no class name.
        QSignalSpy errors(&LogManager::GetInstance(), &LogManager::error);
        ShapeList back;
        back.read(list.write());
        QVERIFY(back.isEmpty());
        // "kind" sorts before "radius" and "size", so it is the first key of both elements, and
        // each of them causes one error.
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Cannot read json type 'kind'"));
    }

    void createByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("derived") << "elements::Circle"
                                 << "circle";
        QTest::newRow("element type itself") << "elements::Shape"
                                             << "shape";
        QTest::newRow("unrelated") << "elements::Stranger"
                                   << "";
        QTest::newRow("not a QObject") << "elements::Plain"
                                       << "";
        // An empty expected kind stands for a null result; the empty name is refused like the
        // unsuitable classes.
        QTest::newRow("empty") << ""
                               << "";
    }

    void createByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        // The call needs no list and puts the object into none, so the caller owns the result. The
        // unique_ptr deletes it before cleanup() counts the live Shapes.
        std::unique_ptr<Shape> created(ShapeList::createByName(name));
        if (kind.isEmpty()) {
            QVERIFY(!created);
        } else {
            QVERIFY(created);
            QCOMPARE(created->kind(), kind);
            QVERIFY(!created->parent());
        }
    }
};

// Creates the application object that the QML engine and the delivery of posted events rely on.
QTEST_MAIN(TestGenericPtrContainer)
#include "tst_genericptrcontainer.moc"
