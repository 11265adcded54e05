/*
 * Checks how objects get their numbers and how enumeration values turn into text and back. A
 * DatabaseObject carries a local id, drawn from a counter that objects share, and a database id,
 * which is the one that goes through JSON. The tests on consecutive ids rely on nothing else
 * drawing from that counter between two calls. The last slots test references built from texts and
 * the time, and unique ids drawn by two threads at once.
 */
#include <QJsonArray>
#include <QSet>
#include <QThread>
#include <QtTest>

#include "datamodel/databaseobject.h"
#include "datamodel/identification.h"
#include "datamodel/item.h"
#include "datamodel/level.h"
#include "datamodel/role.h"
#include "datamodel/version.h"

using namespace tesyra::datamodel;

class TestIdentity : public QObject
{
    Q_OBJECT
private slots:
    void newObjectHasNoIds()
    {
        DatabaseObject o;
        QCOMPARE(o.id(), -1);
        QCOMPARE(o.databaseId(), -1);
    }

    void cleanDrawsConsecutiveIdsSilently()
    {
        DatabaseObject a, b, c;
        // Attached before clean(), so a signal sent while the new id is drawn would be counted.
        QSignalSpy spy(&b, &DatabaseObject::idChanged);
        a.clean();
        b.clean();
        c.clean();
        QCOMPARE(b.id(), a.id() + 1);
        QCOMPARE(c.id(), b.id() + 1);
        QCOMPARE(spy.size(), 0);
        b.setDatabaseId(5);
        // resetId() replaces the local id alone and the database id stays 5, whereas clean()
        // further down also returns the database id to -1. With ids 7, 8 and 9 drawn above, b now
        // gets 10.
        b.resetId();
        QCOMPARE(b.id(), c.id() + 1);
        QCOMPARE(b.databaseId(), 5);
        b.clean();
        QCOMPARE(b.databaseId(), -1);
        QCOMPARE(spy.size(), 0);
    }

    // Two fallbacks are kept apart: text that does not parse as an int gives -1, while empty text
    // and values that are neither text nor a whole number give 0.
    void readId_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QJsonValue("42") << 42;
        QTest::newRow("number") << QJsonValue(42) << 42;
        QTest::newRow("negative text") << QJsonValue("-7") << -7;
        QTest::newRow("not a number") << QJsonValue("abc") << -1;
        // One more than the largest int, 2147483647; it has to fail and not wrap to a negative id.
        QTest::newRow("beyond int") << QJsonValue("2147483648") << -1;
        QTest::newRow("empty text") << QJsonValue("") << 0;
        // A fraction is not cut down to 4; it counts as no whole number.
        QTest::newRow("fraction") << QJsonValue(4.5) << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("bool") << QJsonValue(true) << 0;
        QTest::newRow("array") << QJsonValue(QJsonArray { 1 }) << 0;
        QTest::newRow("object") << QJsonValue(QJsonObject { { "a", 1 } }) << 0;
    }

    void readId()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        DatabaseObject o;
        // 99 is the expected value of no row, so an id that read() failed to replace would show.
        o.setDatabaseId(99);
        QSignalSpy spy(&o, &DatabaseObject::databaseIdChanged);
        o.read(QJsonObject { { "id", value } });
        QCOMPARE(o.databaseId(), expected);
        QCOMPARE(spy.size(), 0);
    }

    // An absent key differs from a null one: it keeps the present id, where null sets 0.
    void missingIdKeeps()
    {
        DatabaseObject o;
        o.setDatabaseId(12);
        o.read(QJsonObject { { "name", "x" } });
        QCOMPARE(o.databaseId(), 12);
    }

    void writeHoldsOnlyDatabaseId()
    {
        DatabaseObject o;
        o.clean();
        // The local id drawn by clean() is not written, and the database id goes out as text, a
        // form that read() accepts.
        QCOMPARE(o.write(), (QJsonObject { { "id", "-1" } }));
        o.setDatabaseId(31);
        QCOMPARE(o.write(), (QJsonObject { { "id", "31" } }));
    }

    void copyAndAssign()
    {
        QObject parent;
        DatabaseObject a(&parent);
        a.clean();
        a.setDatabaseId(3);
        DatabaseObject copy(a);
        QVERIFY(copy.parent() == nullptr);
        QVERIFY(copy == a);
        // Changes the local id alone, which is enough to make the objects differ: equality covers
        // both ids.
        copy.resetId();
        QVERIFY(copy != a);

        DatabaseObject b;
        QSignalSpy ids(&b, &DatabaseObject::idChanged);
        QSignalSpy dbIds(&b, &DatabaseObject::databaseIdChanged);
        // Assignment announces each id that changes. Repeating it with equal values emits nothing,
        // so the counts stay at 1.
        b = a;
        QVERIFY(b == a);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(dbIds.size(), 1);
        b = a;
        QCOMPARE(ids.size(), 1);
        b.setDatabaseId(3);
        QCOMPARE(dbIds.size(), 1);
    }

    void getNewIdByName()
    {
        DatabaseObject o;
        int first = -1, second = -1;
        // Calling by name works only while getNewId stays known to the meta-object system with an
        // int result; a plain method would make invokeMethod() return false.
        QVERIFY(QMetaObject::invokeMethod(&o, "getNewId", Q_RETURN_ARG(int, first)));
        QVERIFY(QMetaObject::invokeMethod(&o, "getNewId", Q_RETURN_ARG(int, second)));
        QCOMPARE(second, first + 1);
        QCOMPARE(QString::fromLatin1(o.metaObject()->className()), QStringLiteral("tesyra::datamodel::DatabaseObject"));
    }

    void enumerations()
    {
        QCOMPARE(Item::get("announcement"), 1);
        QCOMPARE(Item::get("nothing"), 5);
        QCOMPARE(Level::get("nothing"), 4);
        bool ok = true;
        // A JSON number is refused even though it could be read as an enumeration value. The flag
        // starts true, so false must come from this call.
        QCOMPARE(Level::fromJson(QJsonValue(2), &ok), int(Level::NONE));
        QVERIFY(!ok);
        // Text is matched without regard to case. The flag is still false from the call before, so
        // success has to set it.
        QCOMPARE(Level::fromJson(QJsonValue("level_2"), &ok), int(Level::LEVEL_2));
        QVERIFY(ok);
        QCOMPARE(Level::toJson(Level::LEVEL_3), QJsonValue("LEVEL_3"));
        QCOMPARE(Role::toString(Role::ADMIN), QStringLiteral("ADMIN"));
        QCOMPARE(Role::getValues(), (QStringList { "NONE", "DEMO", "STUDENT", "TEACHER", "ADMIN" }));
        // NONE is treated differently by type: the role has an icon, the item and the level have
        // none.
        QVERIFY(!Role::getIcon(Role::NONE).isEmpty());
        QVERIFY(Item::getIcon(Item::NONE).isEmpty());
        QVERIFY(Level::getIcon(Level::NONE).isEmpty());
        QCOMPARE(Item::getIcon(Item::TEXT), QStringLiteral("qrc:/images/action/description.svg"));
        QCOMPARE(Level::getDisplayName(4), QString());
        QCOMPARE(Role::getDisplayName(Role::ADMIN), QStringLiteral("Administrator"));
        // A value outside the enumeration gives an empty name and no failure.
        QCOMPARE(Item::getDisplayName(-1), QString());
        QCOMPARE(Version::cst_version, QStringLiteral("1.1.1"));
    }

    void uniqueRefs()
    {
        // Retry until both calls fall in one millisecond.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const qint64 before = QDateTime::currentMSecsSinceEpoch();
            const QString a = Identification::makeUniqueRef("a", "b");
            const QString b = Identification::makeUniqueRef("a", "b");
            // An unchanged clock reading shows that both calls fell in the same millisecond, where
            // equal parts must give equal references. An attempt that straddles a tick is dropped
            // and not counted as a failure.
            if (QDateTime::currentMSecsSinceEpoch() == before) {
                QCOMPARE(a, b);
                // 38 characters are a UUID in braces: 32 hex digits, 4 hyphens and 2 braces.
                QCOMPARE(a.size(), 38);
                QVERIFY(a.startsWith('{'));
                break;
            }
        }
        const QString a = Identification::makeUniqueRef("a", "b");
        // Two milliseconds make sure that the time part differs.
        QThread::msleep(2);
        QVERIFY(a != Identification::makeUniqueRef("a", "b"));
    }

    void uniqueIdsAcrossThreads()
    {
        QVector<qint64> first, second;
        // Each thread appends to its own vector, so makeUniqueId() is the only thing they share.
        auto work = [](QVector<qint64>* out) {
            for (int i = 0; i < 1000; ++i)
                out->append(Identification::makeUniqueId());
        };
        QThread* t1 = QThread::create(work, &first);
        QThread* t2 = QThread::create(work, &second);
        t1->start();
        t2->start();
        // Both threads must have ended before their vectors are read and before the thread
        // objects, which have no parent, are deleted.
        t1->wait();
        t2->wait();
        delete t1;
        delete t2;
        QSet<qint64> all;
        for (qint64 v : first + second)
            all.insert(v);
        // A set drops duplicates, so 2 x 1000 ids give 2000 only if no id came twice.
        QCOMPARE(all.size(), 2000);
    }
};

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
