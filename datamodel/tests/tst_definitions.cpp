/*
 * Checks the silent and signalling sides of Definition and the name lookup of DefinitionList.
 * Setters announce a change, while assignment, merge, clean and read replace the same three texts
 * without a signal, which signal spies attached beforehand confirm. The list tests then put
 * definitions into a list and follow them through lookup, removal, copying and a JSON round trip.
 * Slots build their own objects, so they share no state and may run in any order; read() runs once
 * for each row of read_data().
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/definition.h"
#include "datamodel/definitionlist.h"

using namespace tesyra::datamodel;

class TestDefinitions : public QObject
{
    Q_OBJECT
private slots:
    void newDefinitionIsEmpty()
    {
        Definition d;
        QVERIFY(d.name().isEmpty());
        QVERIFY(d.description().isEmpty());
        QVERIFY(d.image().isEmpty());
        // The compact text can be compared byte for byte because QJsonObject keeps its keys
        // sorted. Empty fields are still written, as empty strings.
        QCOMPARE(QJsonDocument(d.write()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"description":"","image":"","name":""})"));

        Definition named(QStringLiteral("Lava"), QStringLiteral("Molten rock"), nullptr);
        QCOMPARE(named.name(), QStringLiteral("Lava"));
        QCOMPARE(named.description(), QStringLiteral("Molten rock"));
        QVERIFY(named.image().isEmpty());
    }

    void settersEmitOnlyOnChange()
    {
        Definition d;
        QSignalSpy name(&d, &Definition::nameChanged);
        QSignalSpy description(&d, &Definition::descriptionChanged);
        QSignalSpy image(&d, &Definition::imageChanged);
        d.setName(QStringLiteral("Volcano"));
        // Setting an equal text must not emit again: two calls with "Volcano" leave one recorded
        // signal.
        d.setName(QStringLiteral("Volcano"));
        d.setDescription(QStringLiteral("A mountain"));
        d.setImage(QStringLiteral("v.png"));
        d.setImage(QStringLiteral("v.png"));
        QCOMPARE(name.size(), 1);
        QCOMPARE(name.at(0).at(0).toString(), QStringLiteral("Volcano"));
        QCOMPARE(description.size(), 1);
        QCOMPARE(image.size(), 1);
    }

    void copiesAreSilent()
    {
        Definition source(QStringLiteral("A"), QStringLiteral("B"), nullptr);
        source.setImage(QStringLiteral("c.png"));
        Definition target;
        QSignalSpy name(&target, &Definition::nameChanged);
        QSignalSpy description(&target, &Definition::descriptionChanged);
        QSignalSpy image(&target, &Definition::imageChanged);
        // Checked before the assignment so that the equality below is known to come from it.
        QVERIFY(!target.compare(&source));
        target = source;
        QVERIFY(target == source);
        QVERIFY(target.compare(&source));

        Definition merged;
        QSignalSpy mergedName(&merged, &Definition::nameChanged);
        QVERIFY(merged.merge(&source));
        QVERIFY(merged == source);
        // Sizes cannot be negative, so a sum of 0 proves that none of the four spies recorded
        // anything.
        QCOMPARE(name.size() + description.size() + image.size() + mergedName.size(), 0);

        // The owner is declared before the child so that the child is destroyed first and leaves
        // its parent. The other way round, the owner would delete an object on the stack.
        QObject owner;
        Definition child(&owner);
        child = source;
        QCOMPARE(child.parent(), &owner);
        // Assigning keeps the target's own parent, and copying starts without one even when the
        // source has a parent: ownership does not travel with the content.
        Definition copy(child);
        QCOMPARE(copy.parent(), nullptr);
        QVERIFY(copy == source);

        // The clone comes without a parent, so the caller has to delete it; the scoped pointer
        // does that here.
        QScopedPointer<Definition> clone(source.clone());
        QCOMPARE(clone->parent(), nullptr);
        QVERIFY(*clone == source);
        QVERIFY(clone.data() != &source);

        // A null pointer is a permitted argument: compare() and merge() answer false, and merge()
        // leaves the content as it was.
        QVERIFY(!source.compare(nullptr));
        QVERIFY(!merged.merge(nullptr));
        QVERIFY(merged == source);

        merged.clean();
        QVERIFY(merged.name().isEmpty() && merged.description().isEmpty() && merged.image().isEmpty());
        QCOMPARE(mergedName.size(), 0);
    }

    // The rows pin an uneven rule for missing keys: an absent name or description becomes empty,
    // an absent image keeps its old value.
    void read_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("image");
        QTest::newRow("all keys") << QByteArray(R"({"name":"n","description":"d","image":"i"})") << "n"
                                  << "d"
                                  << "i";
        QTest::newRow("no image keeps it") << QByteArray(R"({"name":"n","description":"d"})") << "n"
                                           << "d"
                                           << "old.png";
        QTest::newRow("number name") << QByteArray(R"({"name":5,"description":"d"})") << ""
                                     << "d"
                                     << "old.png";
        // The presence of the key decides, not its type: "image" is there but holds no text, so
        // the old image is cleared instead of kept.
        QTest::newRow("non-text image") << QByteArray(R"({"image":true})") << ""
                                        << ""
                                        << "";
        QTest::newRow("empty object") << QByteArray("{}") << ""
                                      << ""
                                      << "old.png";
    }

    void read()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, image);
        // Starts with all three fields filled, since on an empty object a cleared field and a kept
        // one would look alike.
        Definition d(QStringLiteral("old"), QStringLiteral("old"), nullptr);
        d.setImage(QStringLiteral("old.png"));
        QSignalSpy spy(&d, &Definition::nameChanged);
        d.read(QJsonDocument::fromJson(json).object());
        QCOMPARE(d.name(), name);
        QCOMPARE(d.description(), description);
        QCOMPARE(d.image(), image);
        QCOMPARE(spy.size(), 0);
    }

    void lookupsIgnoreCaseRemoveDoesNot()
    {
        DefinitionList list;
        list.append(Definition(QStringLiteral("Volcano"), QStringLiteral("first"), nullptr));
        QVERIFY(list.exists(QStringLiteral("VOLCANO")));
        QVERIFY(list.exists(QStringLiteral("volcano")));
        QVERIFY(!list.exists(QStringLiteral("Volcanoes")));
        QCOMPARE(list.get(QStringLiteral("VOLCANO")).description(), QStringLiteral("first"));
        // Removal needs the exact spelling. The refused call also leaves the list untouched, as
        // the size shows.
        QVERIFY(!list.remove(QStringLiteral("VOLCANO")));
        QCOMPARE(list.size(), 1);
        QVERIFY(list.remove(QStringLiteral("Volcano")));
        QVERIFY(list.isEmpty());
        QVERIFY(!list.remove(QStringLiteral("Volcano")));
    }

    void duplicatesGetFirstRemoveLast()
    {
        DefinitionList list;
        list.append(Definition(QStringLiteral("Ash"), QStringLiteral("first"), nullptr));
        list.append(Definition(QStringLiteral("Rock"), QStringLiteral("other"), nullptr));
        list.append(Definition(QStringLiteral("Ash"), QStringLiteral("second"), nullptr));
        QCOMPARE(list.get(QStringLiteral("ash")).description(), QStringLiteral("first"));
        QVERIFY(list.remove(QStringLiteral("Ash")));
        // The order tells which entry went: dropping the last "Ash" leaves Ash, Rock, while
        // dropping the first would leave Rock, Ash.
        QCOMPARE(list.nameList(), QStringList({ "Ash", "Rock" }));
        QCOMPARE(list.get(QStringLiteral("Ash")).description(), QStringLiteral("first"));
    }

    void getChangesTheStoredEntryOnly()
    {
        DefinitionList list;
        list.append(Definition(QStringLiteral("Ash"), QStringLiteral("first"), nullptr));
        // Copied before the change, so the old description in it shows that writing through get()
        // does not reach other copies of the list.
        const DefinitionList copy(list);
        list.get(QStringLiteral("ash")).setDescription(QStringLiteral("changed"));
        QCOMPARE(list.get(QStringLiteral("Ash")).description(), QStringLiteral("changed"));
        QCOMPARE(copy.get(QStringLiteral("Ash")).description(), QStringLiteral("first"));
    }

    void getOfMissingNameIsRefused()
    {
        DefinitionList list;
        QVERIFY_EXCEPTION_THROWN(list.get(QStringLiteral("none")), tesyra::common::Exception);
        // The const reference makes the second call use get() as const code sees it, which must
        // refuse a missing name as well.
        const DefinitionList& constList = list;
        QVERIFY_EXCEPTION_THROWN(constList.get(QStringLiteral("none")), tesyra::common::Exception);
    }

    void listRoundTrip()
    {
        DefinitionList list;
        QVERIFY(list.nameList().isEmpty());
        QCOMPARE(list.writeArray(), QJsonArray());
        list.append(Definition(QStringLiteral("Ash"), QStringLiteral("grey"), nullptr));
        Definition withImage(QStringLiteral("Lava"), QStringLiteral("hot"), nullptr);
        withImage.setImage(QStringLiteral("/tmp/lava.png"));
        list.append(withImage);

        DefinitionList back;
        // An entry already in the list must be gone after read(), which replaces the content and
        // does not append to it.
        back.append(Definition(QStringLiteral("stale"), QString(), nullptr));
        back.read(list.writeArray());
        QVERIFY(back == list);
        QCOMPARE(back.nameList(), QStringList({ "Ash", "Lava" }));

        // Same entries in the other order: equality of lists depends on position.
        DefinitionList swapped;
        swapped.append(list.at(1));
        swapped.append(list.at(0));
        QVERIFY(swapped != list);
    }
};

QTEST_GUILESS_MAIN(TestDefinitions)
#include "tst_definitions.moc"
