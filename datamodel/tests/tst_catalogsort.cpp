/*
 * Checks the catalog sorts on 10000 elements for two things: that the number of comparisons stays
 * near n log n, and that elements change places without being copied or assigned. The first test
 * hands ListSorter::sort callbacks that count their own calls. The other two fill a TopicList or a
 * KidList, connect a counter to the change signals of the stored elements, note their addresses
 * and names, sort, and compare. The connections and the snapshot must come after the filling and
 * before the sort. Fixed random seeds give the same data on each run.
 */
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "datamodel/kidlist.h"
#include "datamodel/listsorter.h"
#include "datamodel/topiclist.h"

using namespace tesyra::datamodel;

namespace {

const int kCount = 10000;

// An upper bound of n log2 n comparisons with room for introsort's constant.
qint64 comparisonBound(int n)
{
    // The product starts with a double, so it cannot overflow int. For n = 10000, log2 is about
    // 13.29 and the bound is 398631 after truncation. n must be positive, as log2(0) has no finite
    // value.
    return static_cast<qint64>(3.0 * n * std::log2(double(n)));
}

// Each element's address with the name it held; a sort that copies or
// assigns elements changes what an address holds or the set of addresses.
template <typename List>
QHash<const void*, QString> addressesOf(List& list)
{
    QHash<const void*, QString> result;
    for (auto* element : list.ref_ptr())
        result.insert(element, element->name());
    return result;
}

// Order is free to differ, but the size, the pointers and the name behind each pointer must match
// the snapshot. A failed check returns from this helper only: the test is marked as failed while
// its caller runs on.
template <typename List>
void verifySameObjects(List& list, const QHash<const void*, QString>& before)
{
    const auto after = list.ref_ptr();
    QCOMPARE(after.size(), before.size());
    for (auto* element : after) {
        QVERIFY(before.contains(element));
        QCOMPARE(element->name(), before.value(element));
    }
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data supplies rows for the slot it is named
// after, which then runs once per row, with QFETCH reading the columns.
class TestCatalogSort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // POSIX counts offsets west of Greenwich as positive, so this zone is two hours ahead of
        // UTC. tzset makes the C library take up the changed variable, which frees the tests from
        // the machine's own zone.
        qputenv("TZ", "UTC-2");
        tzset();
    }

    void comparisonsAreNLogN_data()
    {
        // Ordered and heavily repeated input can drive a plain quicksort to about n * n steps, 100
        // million here, far above the bound.
        QTest::addColumn<QString>("shape");
        QTest::newRow("random") << "random";
        QTest::newRow("sorted") << "sorted";
        QTest::newRow("reversed") << "reversed";
        QTest::newRow("all equal") << "equal";
        QTest::newRow("few keys") << "few";
    }

    void comparisonsAreNLogN()
    {
        QFETCH(QString, shape);
        QRandomGenerator random(42);
        QList<int> values;
        // The reversed shape runs from 10000 down to 1. The last branch serves the "few" row and
        // yields just 0, 1 and 2, so each value repeats thousands of times.
        for (int i = 0; i < kCount; ++i) {
            if (shape == "random")
                values << int(random.bounded(1000000));
            else if (shape == "sorted")
                values << i;
            else if (shape == "reversed")
                values << kCount - i;
            else if (shape == "equal")
                values << 7;
            else
                values << int(random.bounded(3));
        }
        // Both counters are captured by reference, so the counts arrive here even if the sort
        // copies the lambdas.
        qint64 keys = 0;
        qint64 comparisons = 0;
        ListSorter::sort(
            values,
            [&keys](const int& value) {
                ++keys;
                return value;
            },
            [&comparisons](int a, int b) {
                ++comparisons;
                return a < b;
            });
        // One key per element means keys are computed ahead and kept; fetching them inside the
        // comparison would cost two calls each time.
        QCOMPARE(keys, qint64(kCount));
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        qInfo("%lld comparisons for %d keys (bound %lld)", comparisons, kCount, comparisonBound(kCount));
        QVERIFY(comparisons <= comparisonBound(kCount));
    }

    void topicsMoveWithoutCopies_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("date ascending") << "date+";
        QTest::newRow("date descending") << "date-";
        QTest::newRow("category ascending") << "category+";
        QTest::newRow("category descending") << "category-";
    }

    void topicsMoveWithoutCopies()
    {
        QFETCH(QString, sort);
        QRandomGenerator random(7);
        TopicList list;
        list.reserve(kCount);
        const QDateTime origin(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < kCount; ++i) {
            Topic topic;
            topic.setName(QString::number(i));
            // bounded(20) gives 0 to 19, so the letters run from A to T. With about 500 topics per
            // letter, the order within a category is tested too.
            topic.setCategory(QString(QChar('A' + int(random.bounded(20)))));
            // The else branch takes i = 0, 10, 20 and so on, which leaves 1000 topics without a
            // date for the sort to place consistently.
            if (i % 10)
                topic.setUpdateDateTime(origin.addSecs(qint64(random.bounded(100000000))));
            else
                topic.setCreationDateTime(QDateTime()); // no valid date at all
            list.add(topic);
        }
        int signalCount = 0;
        for (Topic* topic : list.ref_ptr()) {
            const auto count = [&signalCount] { ++signalCount; };
            connect(topic, &Topic::idChanged, this, count);
            connect(topic, &Topic::databaseIdChanged, this, count);
            connect(topic, &Topic::nameChanged, this, count);
            connect(topic, &Topic::updateDateTimeChanged, this, count);
            connect(topic, &Topic::categoryChanged, this, count);
        }
        const auto before = addressesOf(list);

        // The time is only printed; no check depends on it, so a slow machine cannot fail the
        // test.
        QElapsedTimer timer;
        timer.start();
        if (sort == "date+")
            list.sortByDate(true);
        else if (sort == "date-")
            list.sortByDate(false);
        else
            list.sortByCategory(sort == "category+");
        qInfo("sorted %d topics in %lld ms", kCount, timer.elapsed());

        QCOMPARE(signalCount, 0);
        verifySameObjects(list, before);
        // Comparing neighbours with a negated "less than" lets equal keys pass in either order.
        // Within one category the newest topic comes first, whichever way the categories
        // themselves are sorted.
        for (int i = 1; i < list.size(); ++i) {
            const Topic& a = list.at(i - 1);
            const Topic& b = list.at(i);
            if (sort == "date+")
                QVERIFY(!(b.getLastDateTime() < a.getLastDateTime()));
            else if (sort == "date-")
                QVERIFY(!(a.getLastDateTime() < b.getLastDateTime()));
            else if (a.category() == b.category())
                QVERIFY(!(a.getLastDateTime() < b.getLastDateTime()));
            else
                QVERIFY(sort == "category+" ? a.category() < b.category() : b.category() < a.category());
        }
    }

    void kidsMoveWithoutCopies_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("name ascending") << "name+";
        QTest::newRow("name descending") << "name-";
        QTest::newRow("classroom ascending") << "classroom+";
        QTest::newRow("classroom descending") << "classroom-";
    }

    void kidsMoveWithoutCopies()
    {
        QFETCH(QString, sort);
        QRandomGenerator random(11);
        KidList list;
        list.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            // Drawing 10000 names from 10000 numbers makes repeats all but certain, so equal names
            // are covered as well.
            Kid kid(QStringLiteral("kid %1").arg(random.bounded(kCount)), nullptr);
            kid.setClassroom(QStringLiteral("room %1").arg(random.bounded(30)));
            list.add(kid);
        }
        int signalCount = 0;
        for (Kid* kid : list.ref_ptr()) {
            const auto count = [&signalCount] { ++signalCount; };
            connect(kid, &Kid::idChanged, this, count);
            connect(kid, &Kid::nameChanged, this, count);
            connect(kid, &Kid::classroomChanged, this, count);
            connect(kid, &Kid::settingsChanged, this, count);
        }
        const auto before = addressesOf(list);

        QElapsedTimer timer;
        timer.start();
        if (sort.startsWith("name"))
            list.sortByName(sort == "name+");
        else
            list.sortByClassroom(sort == "classroom+");
        qInfo("sorted %d kids in %lld ms", kCount, timer.elapsed());

        QCOMPARE(signalCount, 0);
        verifySameObjects(list, before);
        // Names compare as text, so "kid 10" sorts before "kid 9". Kids sharing a classroom must
        // have descending names in both classroom directions.
        for (int i = 1; i < list.size(); ++i) {
            const Kid& a = list.at(i - 1);
            const Kid& b = list.at(i);
            if (sort == "name+")
                QVERIFY(!(b.name() < a.name()));
            else if (sort == "name-")
                QVERIFY(!(a.name() < b.name()));
            else if (a.classroom() == b.classroom())
                QVERIFY(!(a.name() < b.name()));
            else
                QVERIFY(sort == "classroom+" ? a.classroom() < b.classroom() : b.classroom() < a.classroom());
        }
    }
};

// The test class is declared in a source file, so its moc output has to be included here for the
// Q_OBJECT code to be built.
QTEST_GUILESS_MAIN(TestCatalogSort)
#include "tst_catalogsort.moc"
