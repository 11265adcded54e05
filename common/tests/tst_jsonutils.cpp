/*
 * Pins down how JSON values become C++ and Qt types and back, including what malformed or mistyped
 * input turns into. The readers signal no errors: bad input yields 0, -1, an empty container or an
 * invalid date, depending on the reader and on whether the value was text or a number.
 * Table-driven cases come in pairs, where the _data half fills rows and the other half runs once
 * per row. The time zone is set before all cases, because the date cases depend on a zone with
 * summer time.
 */
#include <QRegularExpression>
#include <QtTest>

#include <limits>
#include <time.h>

#include "common/jsonutils.h"

using tesyra::common::JsonUtils;

namespace {

// The text is wrapped in brackets because a JSON document has an array or object at its top, then
// the first element is taken out again. Text that does not parse gives an undefined value.
QJsonValue parsed(const char* json)
{
    // A value as the JSON parser produces it, not as built in code.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

QJsonObject withKey(const QString& key, const QJsonValue& value)
{
    // An undefined value leaves the object without the key, so the "missing" row exercises an
    // absent key.
    QJsonObject object;
    if (!value.isUndefined())
        object.insert(key, value);
    return object;
}

// The values that every integer reader turns into 0 through the number branch.
void addNumberBranchZeroRows()
{
    // An empty string belongs here, with the numbers, and gives 0. Other text that is not a number
    // gives -1 in readUID and readInt.
    QTest::newRow("empty string") << QJsonValue(QString()) << QByteArray();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QByteArray();
    QTest::newRow("true") << QJsonValue(true) << QByteArray();
    QTest::newRow("object") << QJsonValue(QJsonObject { { "data", 5 } }) << QByteArray();
    QTest::newRow("array") << QJsonValue(QJsonArray { 5 }) << QByteArray();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QByteArray();
    // A fraction is not truncated to 2; a number that is not a whole int is dropped altogether.
    QTest::newRow("number 2.5") << QJsonValue(2.5) << QByteArray();
    QTest::newRow("number 4294967296") << QJsonValue(4294967296.0) << QByteArray();
    QTest::newRow("parsed 4294967296") << QJsonValue() << QByteArray("4294967296");
    // This is one above the largest int. It must give 0 and not wrap to a negative value, even for
    // the readers with 64-bit results.
    QTest::newRow("parsed 2147483648") << QJsonValue() << QByteArray("2147483648");
}

} // namespace

class TestJsonUtils : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the other cases, and a failure here keeps them from running at all.
    void initTestCase()
    {
        // Central European time with summer time, so local time is neither
        // UTC nor free of gaps.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // The C library keeps its own copy of the zone settings, and a changed TZ is sure to reach
        // it only through this call.
        tzset();
        // On 2 April summer time is in force, two hours ahead of UTC, or 7200 seconds. The check
        // shows that the zone was really taken up.
        QVERIFY(QDateTime(QDate(2020, 4, 2), QTime(12, 0)).offsetFromUtc() == 7200);
    }

    // ---- integers: the text rule and the number rule

    void numberBranchGivesZero_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("json");
        addNumberBranchZeroRows();
    }

    void numberBranchGivesZero()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, json);
        // Rows with JSON text are parsed here and replace the empty value column, so the readers
        // also see numbers as the parser stores them.
        if (!json.isEmpty())
            value = parsed(json.constData());
        QCOMPARE(JsonUtils::readUID(value), qint64(0));
        QCOMPARE(JsonUtils::readInt(value), 0);
        const QJsonObject object = withKey(QStringLiteral("k"), value);
        QCOMPARE(JsonUtils::readLongLong(object, QStringLiteral("k")), qint64(0));
        QCOMPARE(JsonUtils::readULongLong(object, QStringLiteral("k")), quint64(0));
        // readULong takes no key and looks under "data", so the value is wrapped a second time.
        QCOMPARE(JsonUtils::readULong(withKey(QStringLiteral("data"), value)), 0u);
    }

    void readUID_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number 42") << QJsonValue(42) << qint64(42);
        QTest::newRow("parsed 42") << parsed("42") << qint64(42);
        QTest::newRow("number -7") << QJsonValue(-7) << qint64(-7);
        QTest::newRow("string 42") << QJsonValue("42") << qint64(42);
        // A stored "-1" cannot be told from text that failed to convert, as both read as -1.
        QTest::newRow("string -1") << QJsonValue("-1") << qint64(-1);
        QTest::newRow("string not a number") << QJsonValue("abc") << qint64(-1);
        QTest::newRow("string 2.5") << QJsonValue("2.5") << qint64(-1);
        // Text carries the full 64-bit range, while the same value stored as a number reads as 0.
        QTest::newRow("string 4294967296") << QJsonValue("4294967296") << qint64(4294967296LL);
        QTest::newRow("string max") << QJsonValue("9223372036854775807") << std::numeric_limits<qint64>::max();
        // This is 2^63, one above the largest qint64, so the conversion fails and gives -1 instead
        // of wrapping.
        QTest::newRow("string overflow") << QJsonValue("9223372036854775808") << qint64(-1);
    }

    void readUID()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(JsonUtils::readUID(value), expected);
    }

    void writeUID_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("-1") << qint64(-1) << "-1";
        QTest::newRow("0") << qint64(0) << "0";
        // The value is 2^53 + 1, which a double would round to 9007199254740992. Writing UIDs as
        // text keeps each digit.
        QTest::newRow("beyond double precision") << qint64(9007199254740993LL) << "9007199254740993";
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }

    void writeUID()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        const QJsonValue written = JsonUtils::writeUID(value);
        QVERIFY(written.isString());
        QCOMPARE(written.toString(), text);
        QCOMPARE(JsonUtils::readUID(written), value);
    }

    void readInt_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number 3") << QJsonValue(3) << 3;
        QTest::newRow("number max") << QJsonValue(2147483647) << 2147483647;
        // The smallest int is spelled as a subtraction because 2147483648 does not fit an int; its
        // negation would have a wider type and not match the int column.
        QTest::newRow("number min") << QJsonValue(-2147483647 - 1) << -2147483647 - 1;
        QTest::newRow("string 3") << QJsonValue("3") << 3;
        QTest::newRow("string -12") << QJsonValue("-12") << -12;
        QTest::newRow("string 2.5") << QJsonValue("2.5") << -1;
        QTest::newRow("string not a number") << QJsonValue("x") << -1;
        // The bounds are checked one step outside on each side: text beyond 32 bits fails with -1
        // and does not wrap.
        QTest::newRow("string above 32 bits") << QJsonValue("2147483648") << -1;
        QTest::newRow("string below 32 bits") << QJsonValue("-2147483649") << -1;
    }

    void readInt()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        QCOMPARE(JsonUtils::readInt(value), expected);
    }

    void writeInt()
    {
        // Single integers are written as text, unlike the elements of integer arrays, which are
        // written as JSON numbers.
        QCOMPARE(JsonUtils::writeInt(5), QJsonValue("5"));
        QCOMPARE(JsonUtils::writeInt(-40), QJsonValue("-40"));
        QCOMPARE(JsonUtils::readInt(JsonUtils::writeInt(-2147483647 - 1)), -2147483647 - 1);
    }

    void readLongLong_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number 12") << QJsonValue(12) << qint64(12);
        QTest::newRow("string 4294967296") << QJsonValue("4294967296") << qint64(4294967296LL);
        QTest::newRow("string -5") << QJsonValue("-5") << qint64(-5);
        // Failed text gives 0 here, not the -1 of readUID, so the two readers are not
        // interchangeable.
        QTest::newRow("string not a number") << QJsonValue("abc") << qint64(0);
        QTest::newRow("string max") << QJsonValue("9223372036854775807") << std::numeric_limits<qint64>::max();
    }

    void readLongLong()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(JsonUtils::readLongLong(withKey(QStringLiteral("size"), value), QStringLiteral("size")), expected);
    }

    void readULongLong_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("number 5") << QJsonValue(5) << quint64(5);
        // The number is read as a signed int and then widened, so -1 becomes 2^64 - 1. The text
        // "-1" is refused by the unsigned conversion and gives 0.
        QTest::newRow("number -1 widens") << QJsonValue(-1) << std::numeric_limits<quint64>::max();
        QTest::newRow("string max") << QJsonValue("18446744073709551615") << std::numeric_limits<quint64>::max();
        // This is 2^64, one above the largest quint64.
        QTest::newRow("string overflow") << QJsonValue("18446744073709551616") << quint64(0);
        QTest::newRow("string -1") << QJsonValue("-1") << quint64(0);
        QTest::newRow("string not a number") << QJsonValue("abc") << quint64(0);
    }

    void readULongLong()
    {
        QFETCH(QJsonValue, value);
        QFETCH(quint64, expected);
        QCOMPARE(JsonUtils::readULongLong(withKey(QStringLiteral("size"), value), QStringLiteral("size")), expected);
    }

    void readULong_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<uint>("expected");
        QTest::newRow("number 7") << QJsonValue(7) << 7u;
        QTest::newRow("string max") << QJsonValue("4294967295") << 4294967295u;
        // The text is 2^32, one above the largest uint. It gives 0 because the conversion fails,
        // not because the upper bits are cut off.
        QTest::newRow("string overflow") << QJsonValue("4294967296") << 0u;
        QTest::newRow("string not a number") << QJsonValue("abc") << 0u;
    }

    void readULong()
    {
        QFETCH(QJsonValue, value);
        QFETCH(uint, expected);
        QCOMPARE(JsonUtils::readULong(withKey(QStringLiteral("data"), value)), expected);
    }

    void writersOfKeyedIntegers()
    {
        QJsonObject object { { "other", true } };
        // The keyed writers insert into the object they are given and leave its other keys alone.
        JsonUtils::writeLongLong(object, QStringLiteral("a"), -4294967296LL);
        JsonUtils::writeULongLong(object, QStringLiteral("b"), std::numeric_limits<quint64>::max());
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments. The same form recurs below.
        QCOMPARE(object, (QJsonObject { { "other", true }, { "a", "-4294967296" }, { "b", "18446744073709551615" } }));
        QCOMPARE(JsonUtils::readLongLong(object, QStringLiteral("a")), -4294967296LL);
        QCOMPARE(JsonUtils::readULongLong(object, QStringLiteral("b")), std::numeric_limits<quint64>::max());

        QCOMPARE(JsonUtils::writeULong(4294967295u), (QJsonObject { { "data", "4294967295" } }));
        QCOMPARE(JsonUtils::readULong(JsonUtils::writeULong(12u)), 12u);
    }

    // ---- arrays and lists

    void integerArrays()
    {
        const QJsonArray array { 1, "7", 2.5, true, QJsonValue(), -3, QJsonObject() };
        // Array elements follow the number rule alone, so "7" reads as 0 here although readInt
        // would give 7. Unusable elements stay as 0, which keeps the others at their index: seven
        // in, seven out.
        QCOMPARE(JsonUtils::readArrayInt(array), (QList<int> { 1, 0, 0, 0, 0, -3, 0 }));
        QCOMPARE(JsonUtils::readVectorInt(array), (QVector<int> { 1, 0, 0, 0, 0, -3, 0 }));
        QCOMPARE(JsonUtils::readArrayInt(QJsonArray { "7" }), QList<int> { 0 });

        const QJsonArray written = JsonUtils::writeArrayInt({ 4, -2, 0 });
        QCOMPARE(written, (QJsonArray { 4, -2, 0 }));
        // Compares the stored type, since the elements must be numbers for readArrayInt to get
        // them back.
        QVERIFY(written.at(0).isDouble());
        QCOMPARE(JsonUtils::writeVectorInt({ 4, -2 }), (QJsonArray { 4, -2 }));
        QCOMPARE(JsonUtils::writeArrayInt({}), QJsonArray());
    }

    void booleanArrays()
    {
        const QJsonArray array { true, false, 1, "true", QJsonValue(), true };
        // Just real JSON booleans count. The number 1 and the text "true" both read as false, and
        // each keeps its place in the list.
        QCOMPARE(JsonUtils::readArrayBool(array), (QList<bool> { true, false, false, false, false, true }));
        QCOMPARE(JsonUtils::readVectorBool(array), (QVector<bool> { true, false, false, false, false, true }));
        QCOMPARE(JsonUtils::writeArrayBool({ true, false }), (QJsonArray { true, false }));
        QCOMPARE(JsonUtils::writeVectorBool({ false, true }), (QJsonArray { false, true }));
    }

    void stringLists()
    {
        const QJsonArray array { "a", 1, QJsonValue(), "", "b", QJsonArray { "x" } };
        // Elements that are not strings become empty strings, so they cannot be told from a stored
        // "" but indices are preserved.
        QCOMPARE(JsonUtils::readStringList(array), (QStringList { "a", "", "", "", "b", "" }));
        // The "%1" must come through unchanged, which a writer that built its text with
        // QString::arg could spoil.
        QCOMPARE(JsonUtils::writeStringList({ "a", "", "%1" }), (QJsonArray { "a", "", "%1" }));
    }

    void readArrayPoint()
    {
        const QJsonArray array { "3;4", "5", "a;b", "1;2;3", "5;" };
        // Five texts give four points: "5" has no second part and is skipped, while "a;b" is kept
        // as (0, 0). Unlike the other list readers, this one does not preserve indices.
        QCOMPARE(JsonUtils::readArrayPoint(array), (QList<QPoint> { { 3, 4 }, { 0, 0 }, { 1, 2 }, { 5, 0 } }));
        // Non-string elements and empty texts have no parts to read.
        QCOMPARE(JsonUtils::readArrayPoint(QJsonArray { 3, "", ";", "-2;-9" }),
                 (QList<QPoint> { { 0, 0 }, { -2, -9 } }));
    }

    // Every stored form of a point text: what it reads as, by hand and by
    // the plain rule (split at ";", parts through QString::toInt, fewer
    // than two parts skipped), the same through both ways of reading.
    void readArrayPointForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<QPoint>("point");
        // Takes the arguments in a more readable order than the columns. Rows that pass false for
        // byHand leave their point unchecked, and the body then relies on the computed rule alone.
        const auto row = [](const char* name, const QString& text, bool read, QPoint point, bool byHand = true) {
            QTest::newRow(name) << text << read << byHand << point;
        };
        row("plain", "10;-4", true, { 10, -4 });
        row("negative zero", "-0;-0", true, { 0, 0 });
        row("leading zeros", "007;-012", true, { 7, -12 });
        // Nine digits per part is the longest form the direct byte reader accepts. Ten digits, as
        // in the next row, go through the ordinary conversion even when they fit an int.
        row("nine digits", "-123456789;987654321", true, { -123456789, 987654321 });
        row("ten digits", "1234567890;1", true, { 1234567890, 1 });
        row("int bounds", "2147483647;-2147483648", true, { 2147483647, -2147483647 - 1 });
        // The parts are converted one by one, so an overflow in the first gives 0 without
        // affecting the second.
        row("beyond int", "2147483648;1", true, { 0, 1 });
        row("space before", " 1;2", true, { 1, 2 });
        row("space inside", "1 ; 2", true, { 1, 2 });
        row("tab after", "1;2\t", true, { 1, 2 });
        row("plus", "+1;+2", true, { 1, 2 });
        // The conversion is in base 10 with no exponent, so "1e3" fails as a whole and gives 0,
        // not 1 or 1000.
        row("exponent", "1e3;2", true, { 0, 2 });
        row("fraction", "1.5;2", true, { 0, 2 });
        row("hexadecimal", "0x10;1", true, { 0, 1 });
        row("letters", "a;b", true, { 0, 0 });
        row("lone minus", "-;-", true, { 0, 0 });
        row("one part", "5", false, {});
        row("empty", "", false, {});
        // The semicolon alone makes two parts, and the empty one reads as 0. That is why this text
        // is kept while "5" is skipped.
        row("no second", "5;", true, { 5, 0 });
        row("no first", ";7", true, { 0, 7 });
        row("semicolon", ";", true, { 0, 0 });
        row("three parts", "1;2;3", true, { 1, 2 });
        row("trailing semicolon", "1;2;", true, { 1, 2 });
        row("trailing text", "1;2;x y", true, { 1, 2 });
        row("comma", "1,2", false, {});
        // Whatever Qt's conversion makes of other digits, both ways agree.
        row("arabic-indic digits", QString::fromUtf8("\xd9\xa1;\xd9\xa2"), true, {}, false);
        row("full-width digits", QString::fromUtf8("\xef\xbc\x91;2"), true, {}, false);
    }

    void readArrayPointForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(bool, byHand);
        QFETCH(QPoint, point);
        // Works out the expected points independently. Empty parts are kept, otherwise "5;" would
        // look like a single part and be skipped.
        const QVector<QStringRef> parts = text.splitRef(QLatin1Char(';'), Qt::KeepEmptyParts);
        // Checks the table itself: the read column has to agree with the number of parts.
        QCOMPARE(parts.size() >= 2, read);
        const QList<QPoint> rule = read ? QList<QPoint> { QPoint(parts.at(0).toString().toInt(nullptr, 10),
                                                                 parts.at(1).toString().toInt(nullptr, 10)) }
                                        : QList<QPoint>();
        const QList<QPoint> expected = read ? QList<QPoint> { point } : QList<QPoint>();
        // The point typed in the table is compared with the computed rule first, so a mistake in
        // either one shows up before the reader is tried.
        if (byHand)
            QCOMPARE(rule, expected);
        // Built in code and as the parser stores it.
        QCOMPARE(JsonUtils::readArrayPoint(QJsonArray { text }), rule);
        // Writing the array out and parsing it again gives the string in the form the parser
        // stores, which the reader must handle in the same way.
        const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
        QCOMPARE(JsonUtils::readArrayPoint(QJsonDocument::fromJson(json).array()), rule);
        // Among other points, and once per element.
        const QList<QPoint> among = QList<QPoint> { { 1, 1 } } + rule + rule;
        // The 7 is not a string and adds nothing, and the text stands there twice. An expected
        // list with the rule twice shows that one element does not disturb the next.
        QCOMPARE(JsonUtils::readArrayPoint(QJsonArray { "1;1", text, 7, text }), among);
        // Only texts of digits, minus signs and one ";" are read straight
        // from bytes, to the same point.
        QPoint plain;
        const QByteArray bytes = text.toUtf8();
        const bool isPlain = JsonUtils::readPlainPoint(bytes.constData(), bytes.size(), plain);
        // Up to nine digits cannot exceed 999999999, which is below the int limit of 2147483647,
        // so the direct reader needs no overflow check. Spaces, plus signs and a third part must
        // make it decline.
        QCOMPARE(isPlain, QRegularExpression(QStringLiteral("^-?[0-9]{1,9};-?[0-9]{1,9}$")).match(text).hasMatch());
        if (isPlain)
            QCOMPARE(plain, rule.value(0));
    }

    void writeArrayPoint()
    {
        const QJsonArray written = JsonUtils::writeArrayPoint({ { 10, -4 }, { 0, 0 }, { 1200, 7 } });
        QCOMPARE(written, (QJsonArray { "10;-4", "0;0", "1200;7" }));
        // Reading back what was written restores the points, including negative coordinates and
        // zeros.
        QCOMPARE(JsonUtils::readArrayPoint(written), (QList<QPoint> { { 10, -4 }, { 0, 0 }, { 1200, 7 } }));
    }

    void doubleAndFloatLists()
    {
        QJsonObject object { { "keep", 1 } };
        JsonUtils::writeListDouble(object, QStringLiteral("d"), { 1.5, -2.0, 1e-3 });
        JsonUtils::writeListFloat(object, QStringLiteral("f"), { 0.25f, 1.1f });
        QCOMPARE(object.value("keep"), QJsonValue(1));
        QCOMPARE(object.value("d"), QJsonValue(QJsonArray { 1.5, -2.0, 1e-3 }));
        // Widening 1.1f to double does not give 1.1, so the expected value is widened in the same
        // way. Narrowing it again restores the exact float.
        QCOMPARE(object.value("f"), QJsonValue(QJsonArray { 0.25, double(1.1f) }));
        QCOMPARE(JsonUtils::readListDouble(object, QStringLiteral("d")), (QList<double> { 1.5, -2.0, 1e-3 }));
        QCOMPARE(JsonUtils::readListFloat(object, QStringLiteral("f")), (QList<float> { 0.25f, 1.1f }));

        const QJsonObject odd { { "mixed", QJsonArray { 2.5, "3", QJsonValue(), true, 4 } }, { "text", "1,2" } };
        QCOMPARE(JsonUtils::readListDouble(odd, QStringLiteral("mixed")), (QList<double> { 2.5, 0, 0, 0, 4 }));
        QCOMPARE(JsonUtils::readListFloat(odd, QStringLiteral("mixed")), (QList<float> { 2.5f, 0, 0, 0, 4 }));
        // Text under the key is not split at the comma. A value that is not an array gives an
        // empty list, just as a missing key does.
        QVERIFY(JsonUtils::readListDouble(odd, QStringLiteral("text")).isEmpty());
        QVERIFY(JsonUtils::readListFloat(odd, QStringLiteral("missing")).isEmpty());
    }

    // ---- structured values

    void points()
    {
        QCOMPARE(JsonUtils::writePoint({ 3, -4 }), (QJsonObject { { "x", 3 }, { "y", -4 } }));
        QCOMPARE(JsonUtils::readPoint(JsonUtils::writePoint({ 3, -4 })), QPoint(3, -4));
        // Coordinates must be whole JSON numbers: the text "3" and the fraction 2.5 both read as
        // 0. The next line shows that a missing coordinate is 0 and leaves the other one intact.
        QCOMPARE(JsonUtils::readPoint(QJsonObject { { "x", "3" }, { "y", 2.5 } }), QPoint(0, 0));
        QCOMPARE(JsonUtils::readPoint(QJsonObject { { "y", 9 } }), QPoint(0, 9));
    }

    void rects()
    {
        const QRect rect(1, -2, 30, 40);
        // The size is stored, not the right and bottom edges. For a QRect those are one less than
        // left + width, here 30 and not 31, so mixing the two forms would shift a rectangle.
        QCOMPARE(JsonUtils::writeRect(rect),
                 (QJsonObject { { "left", 1 }, { "top", -2 }, { "width", 30 }, { "height", 40 } }));
        QCOMPARE(JsonUtils::readRect(JsonUtils::writeRect(rect)), rect);
        // Missing or mistyped members fall back to 0 one by one, so a partial object still gives a
        // rectangle.
        QCOMPARE(JsonUtils::readRect(QJsonObject { { "left", "1" }, { "width", 5 } }), QRect(0, 0, 5, 0));

        const QRectF rectF(0.5, -1.25, 10.5, 2.75);
        QCOMPARE(JsonUtils::writeRectF(rectF),
                 (QJsonObject { { "left", 0.5 }, { "top", -1.25 }, { "width", 10.5 }, { "height", 2.75 } }));
        QCOMPARE(JsonUtils::readRectF(JsonUtils::writeRectF(rectF)), rectF);
        QCOMPARE(JsonUtils::readRectF(QJsonObject { { "top", 3 }, { "height", "2" } }), QRectF(0, 3, 0, 0));
    }

    void writeDateTime_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("text");
        const QDate date(2020, 4, 2);
        const QTime time(14, 1, 36, 512);
        // The three valid rows share one text: the date and time are written as they stand,
        // without conversion or a zone mark. The zone is therefore lost on writing.
        QTest::newRow("local") << QDateTime(date, time, Qt::LocalTime) << "02/04/2020T14:01:36.512";
        QTest::newRow("utc") << QDateTime(date, time, Qt::UTC) << "02/04/2020T14:01:36.512";
        QTest::newRow("offset") << QDateTime(date, time, Qt::OffsetFromUTC, -5 * 3600) << "02/04/2020T14:01:36.512";
        QTest::newRow("invalid") << QDateTime() << "";
    }

    void writeDateTime()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, text);
        QCOMPARE(JsonUtils::writeDateTime(dateTime), (QJsonObject { { "data", text } }));
    }

    void readDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("summer") << "02/04/2020T14:01:36.512" << QDate(2020, 4, 2) << QTime(14, 1, 36, 512);
        QTest::newRow("winter") << "31/12/1999T23:59:59.999" << QDate(1999, 12, 31) << QTime(23, 59, 59, 999);
        // Does not exist as local time here (clocks jump from 02:00 to 03:00).
        QTest::newRow("local gap") << "29/03/2020T02:30:00.000" << QDate(2020, 3, 29) << QTime(2, 30);
        // Exists twice as local time here.
        QTest::newRow("local overlap") << "25/10/2020T02:30:00.000" << QDate(2020, 10, 25) << QTime(2, 30);
    }

    void readDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const QDateTime read = JsonUtils::readDateTime(QJsonObject { { "data", text } });
        QVERIFY(read.isValid());
        // Reading as UTC is what makes the gap and overlap rows work, since UTC has neither
        // skipped nor repeated hours.
        QCOMPARE(read.timeSpec(), Qt::UTC);
        QCOMPARE(read.date(), date);
        QCOMPARE(read.time(), time);
        // Since the writer does no conversion, a date that was read writes back to the same text.
        QCOMPARE(JsonUtils::writeDateTime(read).value("data").toString(), text);
    }

    void readDateTimeInvalid_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::newRow("other format") << QJsonObject { { "data", "2020-04-02 14:01:36" } };
        // Milliseconds are required; a text that is right up to the seconds is still refused.
        QTest::newRow("no milliseconds") << QJsonObject { { "data", "02/04/2020T14:01:36" } };
        // The layout is correct but February has no 31st, so the date is refused and not rolled
        // over into March.
        QTest::newRow("no such day") << QJsonObject { { "data", "31/02/2020T14:01:36.512" } };
        QTest::newRow("blank for T") << QJsonObject { { "data", "02/04/2020 14:01:36.512" } };
        QTest::newRow("date only") << QJsonObject { { "data", "02/04/2020T" } };
        QTest::newRow("time only") << QJsonObject { { "data", "T14:01:36.512" } };
        // A second "T" at the end has to be noticed, or a reader that splits the text at that
        // letter could accept it.
        QTest::newRow("trailing text") << QJsonObject { { "data", "02/04/2020T14:01:36.512T" } };
        QTest::newRow("empty") << QJsonObject { { "data", "" } };
        QTest::newRow("number") << QJsonObject { { "data", 5 } };
        QTest::newRow("missing") << QJsonObject();
    }

    void readDateTimeInvalid()
    {
        QFETCH(QJsonObject, object);
        QVERIFY(!JsonUtils::readDateTime(object).isValid());
    }

    void times()
    {
        QCOMPARE(JsonUtils::writeTime(QTime(14, 1, 36, 512)), (QJsonObject { { "data", "14:01:36.512" } }));
        // Hours, minutes, seconds and milliseconds are padded with zeros, which gives the fixed
        // layout that readTime insists on.
        QCOMPARE(JsonUtils::writeTime(QTime(0, 0)), (QJsonObject { { "data", "00:00:00.000" } }));
        QCOMPARE(JsonUtils::readTime(QJsonObject { { "data", "14:01:36.512" } }), QTime(14, 1, 36, 512));
        QVERIFY(!JsonUtils::readTime(QJsonObject { { "data", "25:00:00.000" } }).isValid());
        QVERIFY(!JsonUtils::readTime(QJsonObject { { "data", "14:01" } }).isValid());
        QVERIFY(!JsonUtils::readTime(QJsonObject()).isValid());
    }

    void byteArrays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("hello");
        // The explicit length of 9 is needed because the data begins with a zero byte, where a
        // length taken from the C string would stop at once. The space ends the \x80 escape.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\x80 zero", 9);
        QTest::newRow("long") << QByteArray(5000, 'z');
        QTest::newRow("empty") << QByteArray();
    }

    void byteArrays()
    {
        QFETCH(QByteArray, bytes);
        const QJsonObject plain = JsonUtils::writeQByteArray(bytes, false);
        QCOMPARE(plain, (QJsonObject { { "data", QString::fromLatin1(bytes.toBase64()) } }));
        QCOMPARE(JsonUtils::readQByteArray(plain, false), bytes);

        const QJsonObject packed = JsonUtils::writeQByteArray(bytes, true);
        // Compression comes first and Base64 second, so reading has to undo them in the reverse
        // order.
        QCOMPARE(packed, (QJsonObject { { "data", QString::fromLatin1(qCompress(bytes).toBase64()) } }));
        QCOMPARE(JsonUtils::readQByteArray(packed, true), bytes);
        // Read without the flag, the compressed form comes back as it is.
        QCOMPARE(JsonUtils::readQByteArray(packed, false), qCompress(bytes));
    }

    void byteArrayEmptyDataWithFlag()
    {
        // qUncompress complains about empty input; it must not be called.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.append(text); });
        const QByteArray fromEmpty = JsonUtils::readQByteArray(QJsonObject { { "data", "" } }, true);
        const QByteArray fromMissing = JsonUtils::readQByteArray(QJsonObject(), true);
        // A number under "data" is not text, so it counts as empty and must not reach qUncompress
        // either.
        const QByteArray fromNumber = JsonUtils::readQByteArray(QJsonObject { { "data", 12 } }, true);
        // The previous handler is put back before the checks, because a failing check returns at
        // once and would leave the capturing one installed.
        qInstallMessageHandler(previous);
        QVERIFY(fromEmpty.isEmpty());
        QVERIFY(fromMissing.isEmpty());
        QVERIFY(fromNumber.isEmpty());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }

    void writeAlignment_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // Each named flag whose bits are all set is written, so a combined value also lists its
        // parts: AlignCenter is AlignHCenter and AlignVCenter together.
        QTest::newRow("centre") << int(Qt::AlignCenter) << "AlignHCenter;AlignVCenter;AlignCenter";
        // AlignLeading has the same value as AlignLeft, so both names appear; AlignTrailing does
        // the same for AlignRight.
        QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << "AlignLeft;AlignLeading;AlignTop";
        QTest::newRow("right bottom") << int(Qt::AlignRight | Qt::AlignBottom)
                                      << "AlignRight;AlignTrailing;AlignBottom";
        QTest::newRow("justify baseline") << int(Qt::AlignJustify | Qt::AlignBaseline) << "AlignJustify;AlignBaseline";
        QTest::newRow("absolute left vcenter") << int(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter)
                                               << "AlignLeft;AlignLeading;AlignAbsolute;AlignVCenter";
        QTest::newRow("horizontal mask") << int(Qt::AlignHorizontal_Mask)
                                         << "AlignLeft;AlignLeading;AlignRight;AlignTrailing;AlignHCenter;"
                                            "AlignJustify;AlignAbsolute;AlignHorizontal_Mask";
        QTest::newRow("vertical mask") << int(Qt::AlignVertical_Mask)
                                       << "AlignTop;AlignBottom;AlignVCenter;AlignBaseline;AlignVertical_Mask";
        // With no bit set there is no name to write, and the empty text reads back as 0.
        QTest::newRow("none") << 0 << "";
    }

    void writeAlignment()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        const QJsonObject written = JsonUtils::writeAlignment(Qt::Alignment(flags));
        QCOMPARE(written, (QJsonObject { { "flags", text } }));
        // Redundant names do no harm on reading, as combining the same bits twice leaves the value
        // unchanged.
        QCOMPARE(int(JsonUtils::readAlignment(written)), flags);
    }

    void readAlignment_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<int>("flags");
        // A combined name is enough on its own to set both of its bits.
        QTest::newRow("centre alone") << QJsonObject { { "flags", "AlignCenter" } } << int(Qt::AlignCenter);
        QTest::newRow("case matters") << QJsonObject { { "flags", "alignleft;AlignTop" } } << int(Qt::AlignTop);
        // Unknown and empty parts are skipped without dropping the rest. " AlignTop" counts as
        // unknown because of its leading space, so AlignRight is all that remains.
        QTest::newRow("unknown and empty parts")
            << QJsonObject { { "flags", ";AlignRight;;Bogus; AlignTop" } } << int(Qt::AlignRight);
        QTest::newRow("trailing") << QJsonObject { { "flags", "AlignTrailing" } } << int(Qt::AlignRight);
        QTest::newRow("missing") << QJsonObject() << 0;
        // The 4 is not taken as a raw flag value; flags are read from names in a string and
        // nothing else.
        QTest::newRow("not a string") << QJsonObject { { "flags", 4 } } << 0;
    }

    void readAlignment()
    {
        QFETCH(QJsonObject, object);
        QFETCH(int, flags);
        QCOMPARE(int(JsonUtils::readAlignment(object)), flags);
    }
};

// A core application without a GUI is enough here, as the cases use value types and open no
// window.
QTEST_GUILESS_MAIN(TestJsonUtils)
#include "tst_jsonutils.moc"
