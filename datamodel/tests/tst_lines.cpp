/*
 * Checks Line, a pen stroke made of points with width, colour and screen size, and LineList, the
 * ordered collection of strokes. The cases cover hit testing and bounding boxes, the "x;y" text
 * form of points in JSON, change signals, and how ids behave on copy, assignment and update. The
 * list cases then pin down which stroke is chosen when several match, and what QML gets to see of
 * the stored strokes. Hit testing is driven by a table that reaches the limits of int, where a
 * careless distance calculation would overflow.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

#include "common/exception.h"
#include "datamodel/line.h"
#include "datamodel/linelist.h"

using namespace tesyra::datamodel;

namespace {

// The default width of 4 equals that of a new stroke, so leaving it out changes nothing.
Line makeLine(const QList<QPoint>& points, int width = 4)
{
    Line line;
    line.setPoints(points);
    line.setWidth(width);
    return line;
}

} // namespace

class TestLines : public QObject
{
    Q_OBJECT
private slots:
    void newStrokeDefaults()
    {
        Line a;
        Line b;
        // Ids are handed out one after the other, so no stroke may be created between these two.
        QCOMPARE(b.id(), a.id() + 1);
        QVERIFY(a.points().isEmpty());
        QCOMPARE(a.type(), 0);
        QCOMPARE(a.width(), 4);
        QCOMPARE(a.color(), QStringLiteral("red"));
        QCOMPARE(a.screenWidth(), 0);
        QCOMPARE(a.screenHeight(), 0);
        QCOMPARE(a.xMin(), 0);
        QCOMPARE(a.yMax(), 0);
        // Equality ignores the id: the two ids differ, yet the strokes are equal.
        QVERIFY(a == b);

        a.setColor(QStringLiteral("blue"));
        a.addPoint(1, 1);
        const int before = a.id();
        a.clean();
        // A cleaned stroke counts as a new one and gets a fresh id along with the default values.
        QVERIFY(a.id() != before);
        QCOMPARE(a.color(), QStringLiteral("red"));
        QCOMPARE(a.count(), 0);
    }

    // A radius of -1 or 0 asks for the default tolerance. For the thin strokes here that is 5 with
    // the limit included, and a pen of width 8 is still hit at a distance of 8.
    void hitTest_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("hit");
        const QList<QPoint> flat { { 0, 0 }, { 100, 0 } };
        QTest::newRow("within tolerance 5") << flat << 2 << 50 << 5 << -1 << true;
        QTest::newRow("past tolerance 5") << flat << 2 << 50 << 6 << -1 << false;
        QTest::newRow("radius 6") << flat << 2 << 50 << 6 << 6 << true;
        QTest::newRow("radius 0 is the default") << flat << 2 << 50 << 6 << 0 << false;
        QTest::newRow("wide pen") << flat << 8 << 50 << 8 << -1 << true;
        // Past the end of a segment the distance to its end point counts. From (100, 0) to (104,
        // 3) it is exactly 5, a hit; to (104, 4) it is the root of 32, about 5.66, a miss.
        QTest::newRow("past the end") << flat << 2 << 104 << 3 << -1 << true;
        QTest::newRow("far past the end") << flat << 2 << 104 << 4 << -1 << false;
        // A single point is tested like a dot: (13, 14) is 3 and 4 away, a distance of 5, whereas
        // (14, 14) is about 5.66 away.
        QTest::newRow("one point at 5") << QList<QPoint> { { 10, 10 } } << 4 << 13 << 14 << -1 << true;
        QTest::newRow("one point past 5") << QList<QPoint> { { 10, 10 } } << 4 << 14 << 14 << -1 << false;
        // A stroke without points is never hit, however large the radius.
        QTest::newRow("no point") << QList<QPoint>() << 4 << 0 << 0 << 100 << false;
        const QList<QPoint> bent { { 0, 0 }, { 10, 0 }, { 10, 50 } };
        // The point is 2 away from the vertical segment at x = 10 but 30 below the first one, so
        // every segment has to be tried.
        QTest::newRow("second segment") << bent << 1 << 12 << 30 << -1 << true;
        QTest::newRow("between segments") << bent << 1 << 20 << 30 << -1 << false;
        // The segment has length zero, so projecting onto it would divide by zero. The distance to
        // the point itself is 5.
        QTest::newRow("repeated point") << QList<QPoint> { { 3, 3 }, { 3, 3 } } << 1 << 6 << 7 << -1 << true;
        // Squared differences past 64 bits: the eraser far away hits nothing.
        const int low = std::numeric_limits<int>::min();
        const int high = std::numeric_limits<int>::max();
        // Both differences are 2^31 and each square is 2^62. Their sum 2^63 is one more than a
        // signed 64-bit integer holds, and wrapped to a negative number it would pass as near.
        QTest::newRow("one point at the lowest corner") << QList<QPoint> { { low, low } } << 1 << 0 << 0 << 5 << false;
        // The numbers are picked so that even unsigned 64-bit arithmetic goes astray. The x
        // difference is 2^32 - 1, and with 92682 squared the sum is 2^64 + 18533. Wrapped around,
        // 18533 lies below 200 squared, which is 40000, and would look like a hit.
        QTest::newRow("one point at the far side")
            << QList<QPoint> { { high, 0 } } << 1 << low << 92682 << 200 << false;
        // Counterpart to the misses above: 3 away from the extreme corner is still a hit, so large
        // coordinates may not simply be rejected.
        QTest::newRow("one point at the lowest corner, on it")
            << QList<QPoint> { { low, low } } << 1 << low << low + 3 << 5 << true;
        // The diagonal runs through (0, 0), so the distance is 0, although its squared length far
        // exceeds 64 bits.
        QTest::newRow("segment across the whole range")
            << QList<QPoint> { { low, low }, { high, high } } << 1 << 0 << 0 << 5 << true;
    }

    void hitTest()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(int, width);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, radius);
        QFETCH(bool, hit);
        const Line line = makeLine(points, width);
        QCOMPARE(line.contains(x, y, radius), hit);
        // -1 is also what leaving the radius out must amount to, so the short call is checked
        // against the same rows.
        if (radius == -1)
            QCOMPARE(line.contains(x, y), hit);
        LineList list;
        list.add(line);
        // A list holding one stroke has to agree with the stroke itself.
        QCOMPARE(list.contains(x, y, radius), hit);
    }

    // Boxes count pixels with both edges included. The spread row runs from -5 to 30 and from 2 to
    // 40, which gives a width of 36 and a height of 39. Without any point the box is one pixel at
    // the origin.
    void boundingBox_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QRect>("box");
        QTest::newRow("no point") << QList<QPoint>() << QRect(0, 0, 1, 1);
        QTest::newRow("one point") << QList<QPoint> { { 7, -3 } } << QRect(7, -3, 1, 1);
        QTest::newRow("vertical span of one") << QList<QPoint> { { 0, 10 }, { 5, 11 } } << QRect(0, 10, 6, 2);
        QTest::newRow("horizontal span of one") << QList<QPoint> { { 4, 0 }, { 5, 9 } } << QRect(4, 0, 2, 10);
        QTest::newRow("spread") << QList<QPoint> { { 10, 40 }, { -5, 2 }, { 30, 20 } } << QRect(-5, 2, 36, 39);
    }

    void boundingBox()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(QRect, box);
        const Line line = makeLine(points);
        QCOMPARE(line.getBoundingBox(), box);
        // Even a single point or a flat stroke covers at least one pixel, so callers always get a
        // box with an area.
        QVERIFY(!line.getBoundingBox().isEmpty());
    }

    void listBoundingBoxUnitesStrokes()
    {
        LineList list;
        // An empty list gives a null rectangle, unlike a stroke without points, which gives a
        // one-pixel box at the origin.
        QVERIFY(list.getBoundingBox().isNull());
        list.add(makeLine({ { 0, 0 }, { 10, 1 } }));
        list.add(makeLine({ { 20, 30 }, { 25, 40 } }));
        QCOMPARE(list.getBoundingBox(), QRect(QPoint(0, 0), QPoint(25, 40)));
    }

    void extremes()
    {
        // The extremes of x and y come from different points, so each coordinate must be tracked
        // separately.
        const Line line = makeLine({ { 5, 9 }, { -2, 3 }, { 8, -4 } });
        QCOMPARE(line.xMin(), -2);
        QCOMPARE(line.xMax(), 8);
        QCOMPARE(line.yMin(), -4);
        QCOMPARE(line.yMax(), 9);
    }

    void pointAccess()
    {
        const Line line = makeLine({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
        QCOMPARE(line.count(), 3);
        QCOMPARE(line.at(1), QPoint(3, 4));
        // An index out of range is reported and answered with QPoint(), that is (0, 0). The
        // message is announced before each such call, since QTest matches only messages that come
        // afterwards.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Line::at: index -1 outside 3 points"));
        QCOMPARE(line.at(-1), QPoint());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Line::at: index 3 outside 3 points"));
        QCOMPARE(line.at(3), QPoint());
        QCOMPARE(line.getPoints(), (QVariantList { QPoint(1, 2), QPoint(3, 4), QPoint(5, 6) }));
        // One argument gives the points from that index to the end; 0 and 2 give the points at 0
        // and 1. A start past the end gives an empty list without a warning.
        QCOMPARE(line.getPoints(1), (QVariantList { QPoint(3, 4), QPoint(5, 6) }));
        QCOMPARE(line.getPoints(0, 2), (QVariantList { QPoint(1, 2), QPoint(3, 4) }));
        QCOMPARE(line.getPoints(5), QVariantList());
        QCOMPARE(line.getPoints().at(0).toPoint(), QPoint(1, 2));
    }

    void changeSignals()
    {
        Line line;
        QSignalSpy points(&line, &Line::pointsChanged);
        QSignalSpy width(&line, &Line::widthChanged);
        QSignalSpy id(&line, &Line::idChanged);
        line.addPoint(1, 1);
        // addPoint is silent, unlike setPoints, so growing a stroke point by point announces
        // nothing.
        QCOMPARE(points.size(), 0);
        // The list equals what addPoint built, so nothing is announced here either.
        line.setPoints({ { 1, 1 } });
        QCOMPARE(points.size(), 0);
        line.setPoints({ { 1, 1 }, { 2, 2 } });
        QCOMPARE(points.size(), 1);
        QCOMPARE(points.at(0).at(0).value<QList<QPoint>>().size(), 2);
        // 4 is already the default width, which leaves only the change to 6 to be counted.
        line.setWidth(4);
        line.setWidth(6);
        QCOMPARE(width.size(), 1);
        line.setId(line.id());
        line.setId(line.id() + 100);
        QCOMPARE(id.size(), 1);
        // setProperty returns true only for a declared property that accepts the value, so this
        // checks the property declaration as well as the setter.
        QVERIFY(line.setProperty("points", QVariant::fromValue(QList<QPoint> { { 9, 9 } })));
        QCOMPARE(line.points(), (QList<QPoint> { { 9, 9 } }));

        // QML walks the point list as a sequence.
        const QVariant pointsValue = line.property("points");
        QVERIFY(pointsValue.canConvert<QVariantList>());
        const QSequentialIterable iterable = pointsValue.value<QSequentialIterable>();
        QCOMPARE(iterable.size(), 1);
        QCOMPARE(iterable.at(0).toPoint(), QPoint(9, 9));
    }

    void copiesAndEquality()
    {
        Line source = makeLine({ { 1, 2 }, { 3, 4 } }, 6);
        source.setType(2);
        source.setColor(QStringLiteral("blue"));
        source.setScreenWidth(800);
        source.setScreenHeight(600);

        const Line copy(source);
        QCOMPARE(copy.id(), source.id());
        QVERIFY(copy == source);

        Line target;
        const int targetId = target.id();
        QSignalSpy spy(&target, &Line::pointsChanged);
        // Assignment takes over the contents but keeps the target's own id and emits nothing. The
        // copy constructor above differs: it copies the id too.
        target = source;
        QCOMPARE(target.id(), targetId);
        QVERIFY(target == source);
        QCOMPARE(spy.size(), 0);

        // Each entry alters exactly one field, and each alone must make the strokes unequal. A
        // field added to the comparison needs an entry here.
        const QList<std::function<void(Line&)>> changes {
            [](Line& l) { l.addPoint(0, 0); },    [](Line& l) { l.setType(3); },
            [](Line& l) { l.setWidth(1); },       [](Line& l) { l.setColor("green"); },
            [](Line& l) { l.setScreenWidth(1); }, [](Line& l) { l.setScreenHeight(1); },
        };
        for (const auto& change : changes) {
            // A fresh copy per change keeps an earlier change from hiding that a later one goes
            // unnoticed.
            Line other(source);
            change(other);
            QVERIFY(other != source);
        }
    }

    void json()
    {
        Line line = makeLine({ { 10, -4 }, { 0, 7 } }, 3);
        line.setType(1);
        line.setColor(QStringLiteral("#ff0000"));
        line.setScreenWidth(1280);
        line.setScreenHeight(720);
        // Points are written as "x;y" texts and keys come out sorted. The id is not part of the
        // document, which is why the stroke read back keeps its own below.
        QCOMPARE(QJsonDocument(line.write()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"color":"#ff0000","points":["10;-4","0;7"],"screen_height":720,)"
                            R"("screen_width":1280,"type":1,"width":3})"));
        Line back;
        const int id = back.id();
        QSignalSpy spy(&back, &Line::pointsChanged);
        back.read(line.write());
        QVERIFY(back == line);
        QCOMPARE(back.id(), id);
        QCOMPARE(spy.size(), 0);
    }

    void readMissingKeys()
    {
        Line line;
        line.setScreenWidth(640);
        line.setScreenHeight(480);
        // Here "points" is a text instead of an array, "type" a text instead of a number, "color"
        // a number, and the width is missing. These fields end up 0 or empty rather than at the
        // defaults of a new stroke, while an absent screen size keeps its value.
        line.read(QJsonDocument::fromJson(R"({"points":"1;2","type":"2","color":5})").object());
        QCOMPARE(line.width(), 0);
        QCOMPARE(line.type(), 0);
        QVERIFY(line.color().isEmpty());
        QVERIFY(line.points().isEmpty());
        QCOMPARE(line.screenWidth(), 640);
        QCOMPARE(line.screenHeight(), 480);
        // "x" has no semicolon and is dropped without affecting the point before it. The screen
        // width is present but is a text, so it becomes 0 and does not keep 640.
        line.read(QJsonDocument::fromJson(R"({"points":["1;2","x"],"screen_width":"9"})").object());
        QCOMPARE(line.points(), (QList<QPoint> { { 1, 2 } }));
        QCOMPARE(line.screenWidth(), 0);
    }

    // The rows hold only input; pointTexts works out the expected point itself. They gather signs,
    // blanks, empty halves, other notations and numbers on both sides of the int limits, such as
    // 2147483647 against 2147483648.
    void pointTexts_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text : { "10;-4",
                                  "0;0",
                                  "-0;7",
                                  "+3;4",
                                  " 1;2",
                                  "1 ;2",
                                  "1;2 ",
                                  "1;2;3",
                                  "1;2x",
                                  "-;5",
                                  "1;",
                                  ";",
                                  "5",
                                  "",
                                  "123456789;-987654321",
                                  "1234567890;5",
                                  "9999999999;1",
                                  "-2147483648;2147483647",
                                  "2147483648;0",
                                  "0x10;1",
                                  "1e3;2",
                                  "00012;0009" })
            QTest::newRow(text) << QString::fromLatin1(text);
        // This digit lies outside Latin-1, so the text cannot go through the loop above.
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661;2");
    }

    // Strokes read their points exactly as a split at ";" and a base-10
    // conversion of the first two parts would.
    void pointTexts()
    {
        QFETCH(QString, text);
        // Empty parts are kept, so ";" yields two of them and the point (0, 0), since a failed
        // toInt gives 0. "1;2;3" yields (1, 2) because the third part is ignored, and "5" has one
        // part and yields no point.
        const QVector<QStringRef> parts = text.splitRef(QLatin1Char(';'), Qt::KeepEmptyParts);
        QList<QPoint> expected;
        if (parts.size() >= 2)
            expected << QPoint(parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10));
        Line line;
        line.read(QJsonObject { { "points", QJsonArray { text } } });
        QCOMPARE(line.points(), expected);
    }

    void extremePointsRoundTrip()
    {
        // INT_MIN has no positive counterpart in int, so producing its digits by negating it as an
        // int would overflow.
        const Line line = makeLine({ { INT_MIN, INT_MAX }, { -1, 0 }, { 1000000000, -999999999 } });
        QCOMPARE(line.write().value("points").toArray(),
                 (QJsonArray { "-2147483648;2147483647", "-1;0", "1000000000;-999999999" }));
        Line back;
        back.read(line.write());
        QVERIFY(back == line);
    }

    void listRemoveByPointTakesFirst()
    {
        LineList list;
        Line first = makeLine({ { 0, 0 }, { 100, 0 } });
        // The colours serve only as labels to tell the strokes apart; any text is stored as given.
        first.setColor(QStringLiteral("first"));
        Line second = makeLine({ { 50, -50 }, { 50, 50 } });
        second.setColor(QStringLiteral("second"));
        list.add(first);
        list.add(second);
        // The strokes cross at (50, 0), so both match there. Lookup and removal by position take
        // the one nearest the front of the list.
        QVERIFY(list.exists(50, 0));
        QCOMPARE(list.get(50, 0).color(), QStringLiteral("first"));
        QVERIFY(list.remove(50, 0));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).color(), QStringLiteral("second"));
        QVERIFY(!list.remove(500, 500));
        // This uses an explicit radius of 1 at a point lying on the remaining stroke. It empties
        // the list, so the same position finds nothing afterwards.
        QVERIFY(list.remove(50, 40, 1));
        QVERIFY(!list.remove(50, 40));
    }

    void listIdOperations()
    {
        LineList list;
        Line a = makeLine({ { 1, 1 } });
        a.setColor(QStringLiteral("a"));
        Line b = makeLine({ { 2, 2 } });
        b.setColor(QStringLiteral("b"));
        // add() returns the id as qint64 while id() is an int; QCOMPARE wants equal types, hence
        // the cast.
        QCOMPARE(list.add(a), qint64(a.id()));
        list.add(b);
        // The copy constructor keeps the id, so the list now holds two strokes with the id of a.
        // The lookup below returns the earlier one.
        Line twin(a);
        twin.setColor(QStringLiteral("twin"));
        list.add(twin);
        QVERIFY(list.exists(qint64(a.id())));
        QVERIFY(!list.exists(qint64(-42)));
        QCOMPARE(list.get(qint64(a.id())).color(), QStringLiteral("a"));

        Line replacement = makeLine({ { 7, 7 } });
        replacement.setColor(QStringLiteral("new"));
        QVERIFY(list.update(qint64(a.id()), replacement));
        QCOMPARE(list.at(0).color(), QStringLiteral("new"));
        // update() replaces the contents but leaves the id of the entry, so it can still be found
        // under the same id.
        QCOMPARE(list.at(0).id(), a.id());
        QVERIFY(!list.update(qint64(-42), replacement));

        QVERIFY(list.remove(qint64(a.id())));
        QCOMPARE(list.count(), 2);
        // Removal by id takes the last match: the twin at the end went and the updated entry at
        // the front stayed. This is the reverse of get() and update(), which take the first.
        QCOMPARE(list.at(0).color(), QStringLiteral("new"));
        QCOMPARE(list.at(1).color(), QStringLiteral("b"));
        QVERIFY(!list.remove(qint64(-42)));
    }

    void listGetOfMissingStrokeIsRefused()
    {
        LineList list;
        // get() is called on the list both directly and through a const reference, and each way
        // must throw when no stroke matches.
        const LineList& constList = list;
        QVERIFY_EXCEPTION_THROWN(list.get(1, 1), tesyra::common::Exception);
        QVERIFY_EXCEPTION_THROWN(constList.get(1, 1), tesyra::common::Exception);
        QVERIFY_EXCEPTION_THROWN(list.get(qint64(1)), tesyra::common::Exception);
        QVERIFY_EXCEPTION_THROWN(constList.get(qint64(1)), tesyra::common::Exception);
    }

    void listMergeReplaces()
    {
        LineList five;
        for (int i = 0; i < 5; ++i)
            five.add(makeLine({ { i, i } }));
        LineList three;
        for (int i = 0; i < 3; ++i)
            three.add(makeLine({ { 10 * i, 0 } }, 7));
        const LineList before(three);
        // merge replaces the contents instead of appending, so five strokes become three and not
        // eight.
        five.merge(&three);
        QCOMPARE(five.count(), 3);
        QVERIFY(five == three);
        QVERIFY(three == before);
        // Merging a list with itself must not empty it before copying, and a null list is ignored.
        five.merge(&five);
        five.merge(nullptr);
        QCOMPARE(five.count(), 3);
        // The copies are independent.
        five.at(0).addPoint(1, 1);
        QVERIFY(five != three);
    }

    void listAddLine()
    {
        LineList list;
        Line line = makeLine({ { 1, 2 } });
        // The list stores a copy, so the caller keeps its own stroke, here one on the stack. A
        // null pointer only causes a warning and adds nothing.
        list.addLine(&line);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("addLine: no stroke given"));
        list.addLine(nullptr);
        QCOMPARE(list.count(), 1);
        QVERIFY(list.at(0) == line);
        QVERIFY(&list.at(0) != &line);
    }

    void listScreenSizeFromFirst()
    {
        LineList list;
        QCOMPARE(list.screenWidth(), 0);
        QCOMPARE(list.screenHeight(), 0);
        Line a;
        a.setScreenWidth(1024);
        a.setScreenHeight(768);
        Line b;
        b.setScreenWidth(1);
        list.add(a);
        list.add(b);
        // The first stroke alone decides the screen size, so the width of 1 in the second has no
        // effect. An empty list reports 0 for both.
        QCOMPARE(list.screenWidth(), 1024);
        QCOMPARE(list.screenHeight(), 768);
    }

    void listJson()
    {
        LineList list;
        QCOMPARE(QJsonDocument(list.write()).toJson(QJsonDocument::Compact), QByteArray(R"({"array":[]})"));
        list.add(makeLine({ { 1, 2 }, { 3, 4 } }, 5));
        list.add(makeLine({ { -1, 0 } }, 2));
        LineList back;
        back.add(makeLine({ { 9, 9 } }));
        // Reading replaces the stroke already in the list. The strokes read get ids of their own,
        // because the JSON carries none.
        back.read(list.write());
        QVERIFY(back == list);
        QVERIFY(back.at(0).id() != list.at(0).id());
        // An object without the "array" key empties the list instead of leaving it as it was.
        back.read(QJsonObject());
        QCOMPARE(back.count(), 0);
    }

    // Only the receiving lists are checked, so nothing here promises what a list holds after it
    // was moved from.
    void moveIsACopy()
    {
        LineList list;
        list.add(makeLine({ { 1, 2 } }));
        LineList moved(std::move(list));
        QCOMPARE(moved.count(), 1);
        LineList assigned;
        assigned = std::move(moved);
        QCOMPARE(assigned.count(), 1);
    }

    void qmlListSeesStoredStrokes()
    {
        LineList list;
        list.add(makeLine({ { 1, 2 } }));
        list.add(makeLine({ { 3, 4 } }));
        // Copied before QML gets access, so that the check further down can tell whether a change
        // leaks into another list.
        const LineList shared(list);
        QQmlListProperty<Line> property = list.qmlList();
        QCOMPARE(property.count(&property), 2);
        Line* second = property.at(&property, 1);
        QVERIFY(second);
        QCOMPARE(second, &list.at(1));
        // QML must not garbage-collect these strokes, since they live inside the list.
        QCOMPARE(QQmlEngine::objectOwnership(second), QQmlEngine::CppOwnership);
        QCOMPARE(property.at(&property, 2), nullptr);
        QCOMPARE(property.at(&property, -1), nullptr);
        // Without append and clear functions QML can read the list but cannot change its length.
        QVERIFY(!property.append);
        QVERIFY(!property.clear);
        second->addPoint(5, 5);
        // The change through the pointer reaches only the list it came from; the earlier copy
        // still has one point.
        QCOMPARE(shared.at(1).count(), 1);

        const QVariant value = list.property("qmlList");
        QVERIFY(value.isValid());
        // The exact type has to be confirmed first, because the cast below reads the raw contents
        // of the variant without any check.
        QCOMPARE(value.userType(), QMetaType::type("QQmlListProperty<tesyra::datamodel::Line>"));
        // Taken as a copy because the count function wants a pointer to a non-const property.
        auto viaProperty = *static_cast<const QQmlListProperty<Line>*>(value.constData());
        QCOMPARE(viaProperty.count(&viaProperty), 2);
    }
};

QTEST_GUILESS_MAIN(TestLines)
#include "tst_lines.moc"
