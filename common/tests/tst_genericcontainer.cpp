/*
 * Checks how a list of Item values copies, compares, grows, clears and converts to and from JSON.
 * The tests fill lists with makeList() or by appending, then read them back through names() or
 * at(). Item keeps static counters of live objects and of comparisons, which show work that the
 * list's contents alone would not. Since cleanup() expects no live Item after each test, lists
 * have to be locals of the test that uses them.
 */
#include <QtTest>

#include "common/genericcontainerjson.h"
#include "helper_elements.h"

using elements::Item;
using tesyra::common::GenericContainer;
using tesyra::common::GenericContainerJson;

namespace {

// A list class shaped like the data model's lists.
class ItemList : public GenericContainerJson<Item>
{
public:
    // Needed because declaring the copy constructor below suppresses the implicit default
    // constructor.
    ItemList() = default;
    ItemList(const ItemList& other)
        : GenericContainerJson<Item>(other)
    {
    }
    ItemList& operator=(const ItemList& other)
    {
        GenericContainerJson<Item>::operator=(other);
        return *this;
    }
};

// Counts the virtual calls that the readers make.
class CountingList : public ItemList
{
public:
    using ItemList::read;
    void clear() override
    {
        ++clears;
        ItemList::clear();
    }
    // Overriding this one overload would hide the reader that takes an object. The using
    // declaration above keeps both callable on a CountingList.
    void read(const QJsonArray& array) override
    {
        ++arrayReads;
        ItemList::read(array);
    }
    int clears = 0;
    int arrayReads = 0;
};

// Returning by value needs the copy constructor that ItemList declares, even where the copy itself
// is elided.
ItemList makeList(const QList<QPair<QString, int>>& entries)
{
    ItemList list;
    for (const auto& entry : entries)
        list.append(Item(entry.first, entry.second));
    return list;
}

QStringList names(const GenericContainer<Item>& list)
{
    QStringList result;
    for (const Item& item : list.ref())
        result.append(item.name());
    return result;
}

} // namespace

class TestGenericContainer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row, when the locals of the
    // test are already gone. A count above 0 means that some list leaked an element.
    void cleanup() { QCOMPARE(Item::alive, 0); }

    void copyIsIndependent()
    {
        // Declared before list, so it is destroyed after it. In the reverse order the parent would
        // delete a list that lives on the stack.
        QObject owner;
        ItemList list;
        list.setParent(&owner);
        list.append(Item("a", 1));
        list.append(Item("b", 2));

        ItemList copy(list);
        QVERIFY(!copy.parent());
        QCOMPARE(names(copy), (QStringList { "a", "b" }));
        QVERIFY(copy == list);

        copy.at(0).setName("changed");
        copy[1].setValue(99);
        QCOMPARE(list.at(0).name(), QStringLiteral("a"));
        QCOMPARE(list.at(1).value(), 2);
        QVERIFY(copy != list);

        ItemList assigned;
        // The name is set before the assignment to show that assigning replaces the elements and
        // leaves the target's own QObject properties alone.
        assigned.setObjectName("kept");
        assigned = list;
        QCOMPARE(assigned.objectName(), QStringLiteral("kept"));
        assigned.first().setName("x");
        QCOMPARE(list.first().name(), QStringLiteral("a"));
        list.setParent(nullptr);
    }

    void sharedStorageIsUnsharedOnAccess()
    {
        ItemList list = makeList({ { "a", 1 } });
        ItemList other;
        other.ref() = list.ref(); // implicitly shared
        // Both lists point at one storage block here, so the non-const at() has to detach before
        // it hands out a reference. Otherwise the rename would show up in list too.
        other.at(0).setName("b");
        QCOMPARE(list.at(0).name(), QStringLiteral("a"));

        other.ref() = list.ref();
        // The pointers must lead into other's own storage, not into the block shared with list.
        // Writing 5 through the first one therefore changes other and leaves the value 1 in list.
        const QList<Item*> pointers = other.ref_ptr();
        QCOMPARE(pointers.size(), 1);
        QCOMPARE(pointers.first(), &other.at(0));
        pointers.first()->setValue(5);
        QCOMPARE(list.at(0).value(), 1);
        QCOMPARE(other.at(0).value(), 5);
    }

    void comparison_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same elements") << QStringList { "a", "b" } << QStringList { "a", "b" } << true;
        QTest::newRow("other order") << QStringList { "a", "b" } << QStringList { "b", "a" } << false;
        // The left side is a prefix of the right, so a comparison that walked the left elements
        // without checking sizes would call them equal.
        QTest::newRow("other size") << QStringList { "a" } << QStringList { "a", "a" } << false;
        QTest::newRow("both empty") << QStringList() << QStringList() << true;
        // Two equal elements come before the difference, so the comparison has to go on to the
        // end.
        QTest::newRow("last differs") << QStringList { "a", "b", "c" } << QStringList { "a", "b", "d" } << false;
    }

    void comparison()
    {
        QFETCH(QStringList, left);
        QFETCH(QStringList, right);
        QFETCH(bool, equal);
        ItemList a, b;
        for (const QString& name : left)
            a.append(Item(name, 0));
        for (const QString& name : right)
            b.append(Item(name, 0));
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        // Through the virtual operators of the base.
        const GenericContainer<Item>& base = a;
        QCOMPARE(base == b, equal);
        QCOMPARE(base != b, !equal);
    }

    void sharedStorageComparesWithoutElements()
    {
        ItemList list = makeList({ { "a", 1 }, { "b", 2 } });
        ItemList sharing;
        sharing.ref() = list.ref();
        // The counter is static and keeps its value from earlier tests, so it is reset right
        // before the comparisons it should measure.
        Item::comparisons = 0;
        QVERIFY(list == list);
        QVERIFY(list == sharing);
        QVERIFY(!(list != sharing));
        QCOMPARE(Item::comparisons, 0);

        const ItemList copy(list);
        QVERIFY(list == copy);
        // The copy constructor gives the copy storage of its own, so the shortcut for shared
        // storage no longer applies: two elements, two comparisons.
        QCOMPARE(Item::comparisons, 2);
    }

    void selfAssignment()
    {
        ItemList list = makeList({ { "a", 1 }, { "b", 2 } });
        ItemList& alias = list;
        list = alias;
        QCOMPARE(names(list), (QStringList { "a", "b" }));
        GenericContainer<Item>& base = list;
        base = alias; // the virtual assignment
        QCOMPARE(names(list), (QStringList { "a", "b" }));
        QCOMPARE(Item::alive, 2);

        // A source that shares the target's storage.
        ItemList sharing;
        // The two lists are different objects, so comparing addresses does not reveal that they
        // hold the same elements.
        sharing.ref() = list.ref();
        list = sharing;
        QCOMPARE(names(list), (QStringList { "a", "b" }));
    }

    void appendToSelf()
    {
        ItemList list = makeList({ { "a", 1 }, { "b", 2 } });
        // The source grows while it is being appended. The result must hold the original two
        // elements twice, and the next line doubles those 4 to 8.
        list.append(list);
        QCOMPARE(names(list), (QStringList { "a", "b", "a", "b" }));
        list += list;
        QCOMPARE(list.size(), 8);
        QCOMPARE(names(list).mid(4), (QStringList { "a", "b", "a", "b" }));

        ItemList other = makeList({ { "c", 3 } });
        other += list;
        other.push_back(Item("z", 0));
        other += Item("y", 0);
        // One element of its own, 8 from list, then "z" and "y" make 11.
        QCOMPARE(other.size(), 11);
        QCOMPARE(other.first().name(), QStringLiteral("c"));
        QCOMPARE(other.last().name(), QStringLiteral("y"));
        QCOMPARE(list.size(), 8);
    }

    void clearDestroysElements()
    {
        ItemList list = makeList({ { "a", 1 }, { "b", 2 } });
        QCOMPARE(Item::alive, 2);
        GenericContainer<Item>& base = list;
        base.clear();
        QVERIFY(list.isEmpty());
        // Checked while list is still in scope, so it is clear() and not the destructor that must
        // have destroyed both elements.
        QCOMPARE(Item::alive, 0);
    }

    void readClears_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::newRow("empty array") << QJsonValue(QJsonArray());
        QTest::newRow("object without array") << QJsonValue(QJsonObject { { "other", QJsonArray { QJsonObject() } } });
        QTest::newRow("array not an array") << QJsonValue(QJsonObject { { "array", "x" } });
        QTest::newRow("empty object") << QJsonValue(QJsonObject());
    }

    void readClears()
    {
        QFETCH(QJsonValue, json);
        ItemList list = makeList({ { "a", 1 }, { "b", 2 } });
        // The row's JSON type picks the overload: "empty array" goes to the array reader, the
        // other rows to the object reader. The two elements put in beforehand must vanish in
        // either case.
        if (json.isArray())
            list.read(json.toArray());
        else
            list.read(json.toObject());
        QVERIFY(list.isEmpty());
        QCOMPARE(Item::alive, 0);
    }

    void readKeepsDefaultsForNonObjects()
    {
        // The 5 is no object, yet it still yields an element, so positions match the array. That
        // element keeps the defaults "default" and 7, and the third, which has no "value", keeps 7
        // as well.
        const QJsonArray array { QJsonObject { { "name", "a" }, { "value", 1 } }, 5, QJsonObject { { "name", "c" } } };
        ItemList list;
        list.read(array);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).name(), QStringLiteral("a"));
        QCOMPARE(list.at(0).value(), 1);
        QCOMPARE(list.at(1).name(), QStringLiteral("default"));
        QCOMPARE(list.at(1).value(), 7);
        QCOMPARE(list.at(2).name(), QStringLiteral("c"));
        QCOMPARE(list.at(2).value(), 7);

        ItemList wrapped;
        wrapped.read(QJsonObject { { "array", array } });
        QVERIFY(wrapped == list);
        // Three elements in list and three in wrapped.
        QCOMPARE(Item::alive, 6);
    }

    void writeForms()
    {
        ItemList empty;
        QCOMPARE(empty.write(), (QJsonObject { { "array", QJsonArray() } }));
        QCOMPARE(empty.writeArray(), QJsonArray());

        // The names are not in alphabetical order, so a writer that sorted its elements would fail
        // here.
        const ItemList list = makeList({ { "b", 2 }, { "a", 1 } });
        const QJsonArray expected { QJsonObject { { "name", "b" }, { "value", 2 } },
                                    QJsonObject { { "name", "a" }, { "value", 1 } } };
        QCOMPARE(list.writeArray(), expected);
        QCOMPARE(list.write(), (QJsonObject { { "array", expected } }));

        ItemList fromArray, fromObject;
        fromArray.read(list.writeArray());
        fromObject.read(list.write());
        QVERIFY(fromArray == list);
        QVERIFY(fromObject == list);
        QCOMPARE(names(fromObject), (QStringList { "b", "a" }));
    }

    void readersUseVirtualClearAndOwnLoops()
    {
        CountingList list;
        list.append(Item("a", 1));
        // The empty object inside the array makes one default element. It replaces "a", so the
        // size stays 1 after a single clear().
        list.read(QJsonObject { { "array", QJsonArray { QJsonObject() } } });
        QCOMPARE(list.clears, 1);
        QCOMPARE(list.arrayReads, 0); // the object reader has its own loop
        QCOMPARE(list.size(), 1);

        GenericContainerJson<Item>& base = list;
        // The call through the base reference reaches the override, which counts and passes on to
        // the inherited reader. That reader calls the virtual clear(), raising clears from 1 to 2.
        base.read(QJsonArray { QJsonObject(), QJsonObject() });
        QCOMPARE(list.arrayReads, 1);
        QCOMPARE(list.clears, 2);
        QCOMPARE(list.size(), 2);
    }
};

// The guiless main creates a QCoreApplication, which is enough because no test here touches GUI
// classes.
QTEST_GUILESS_MAIN(TestGenericContainer)
#include "tst_genericcontainer.moc"
