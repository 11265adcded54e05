/*
 * Converts Qt values to JSON and back in matching write and read pairs, which must agree on keys,
 * formats and fallbacks. Single integers travel as decimal strings, so 64-bit values keep digits
 * that a double would round, while their readers also take JSON numbers. Dates, times, byte arrays
 * and unsigned longs are wrapped in an object under one shared key. Point lists have a faster
 * route: the writer composes JSON text and parses it once, and the reader tries a strict parser
 * before the general split. No state is kept between calls.
 */
#include "common/jsonutils.h"

#include <QCborArray>
#include <QCborValue>
#include <QJsonDocument>

namespace tesyra::common {

namespace {

// Shared by the writers and readers that wrap one value in an object; data stored under another
// key would read as the defaults.
const QString kData = QStringLiteral("data");
// Must stay the date format, a T and the time format below: writeDateTime uses it whole, but
// readDateTime cuts at the T and parses each half with its own format.
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyyThh:mm:ss.zzz");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss.zzz");

// Text of a string value, or "" for any other kind.
inline QString textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

struct AlignmentName
{
    const char* name;
    int value;
};

// Left and leading share a bit, as do right and trailing, so either name reads back to the same
// flag. Mask and centre entries cover several bits: 0x0084 is 0x0080 with 0x0004.
const AlignmentName kAlignmentNames[] = {
    { "AlignLeft", 0x0001 },          { "AlignLeading", 0x0001 },         { "AlignRight", 0x0002 },
    { "AlignTrailing", 0x0002 },      { "AlignHCenter", 0x0004 },         { "AlignJustify", 0x0008 },
    { "AlignAbsolute", 0x0010 },      { "AlignHorizontal_Mask", 0x001f }, { "AlignTop", 0x0020 },
    { "AlignBottom", 0x0040 },        { "AlignVCenter", 0x0080 },         { "AlignBaseline", 0x0100 },
    { "AlignVertical_Mask", 0x01e0 }, { "AlignCenter", 0x0084 },
};

// Longest "x;y" text with its quotes and comma: two 11-character ints.
const int cst_pointTextMax = 26;

// The two overloads let the parsers below run the same ASCII comparisons on UTF-16 text and on raw
// bytes.
inline ushort codeOf(QChar c)
{
    return c.unicode();
}

inline uchar codeOf(char c)
{
    return uchar(c);
}

// Reads an optional minus and one to nine digits: numbers that fit an int
// whatever their digits. Anything else is left to the general conversion.
template <typename Char>
inline bool readShortDecimal(const Char*& p, const Char* end, int& value)
{
    // The caller's p moves even when the read fails, so a caller must restart from its own copy of
    // the text.
    const bool negative = p != end && codeOf(*p) == '-';
    if (negative)
        ++p;
    const Char* first = p;
    int result = 0;
    while (p != end && codeOf(*p) >= '0' && codeOf(*p) <= '9') {
        // Nine digits reach at most 999999999, so result cannot overflow. A tenth digit is refused
        // even where the number would fit, as in 1234567890.
        if (p - first == 9)
            return false;
        result = result * 10 + (codeOf(*p) - '0');
        ++p;
    }
    // Refuses an empty number and a lone minus.
    if (p == first)
        return false;
    value = negative ? -result : result;
    return true;
}

// The "x;y" form that writeArrayPoint produces, without building parts;
// with trailing set, a ";" and anything after the second number is allowed.
template <typename Char>
inline bool readPointFast(const Char* p, const Char* end, bool trailing, QPoint& point)
{
    int x = 0;
    int y = 0;
    // The order of the tests matters: p is compared with end before it is read.
    if (!readShortDecimal(p, end, x) || p == end || codeOf(*p) != ';')
        return false;
    ++p;
    // With trailing set "3;4;5" gives (3, 4); without it the second number must end the text.
    if (!readShortDecimal(p, end, y) || (p != end && !(trailing && codeOf(*p) == ';')))
        return false;
    // Assigned after both numbers have passed, so a refused text leaves the caller's point
    // untouched.
    point = QPoint(x, y);
    return true;
}

} // namespace

void JsonUtils::appendDecimal(char*& out, int value)
{
    // Negated as unsigned because -2147483648 has no positive int; here it becomes 2147483648
    // without overflow.
    quint32 magnitude = value < 0 ? 0u - quint32(value) : quint32(value);
    if (value < 0)
        *out++ = '-';
    // Ten digits are enough for any 32-bit magnitude.
    char digits[10];
    int count = 0;
    // Runs at least once, so that zero gives "0" and not an empty text.
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    // The digits were collected lowest first, 407 as 7, 0, 4, and are copied out backwards.
    while (count)
        *out++ = digits[--count];
}

QJsonValue JsonUtils::writeUID(qint64 value)
{
    return QJsonValue(QString::number(value));
}

// Text that is not a number, or does not fit, gives -1. An empty or missing value gives 0, so the
// two cases can be told apart.
qint64 JsonUtils::readUID(const QJsonValue& value)
{
    const QString text = textOf(value);
    // Also taken for JSON numbers, which have no text. toInt gives 0 for a fraction or a number
    // outside the int range, so large values must arrive as strings.
    if (text.isEmpty())
        return value.toInt();
    bool ok = false;
    const qint64 result = text.toLongLong(&ok, 10);
    return ok ? result : -1;
}

QJsonValue JsonUtils::writeInt(int value)
{
    return QJsonValue(QString::number(value));
}

// Same fallbacks as readUID, but with the int range: the text "3000000000" gives -1.
int JsonUtils::readInt(const QJsonValue& value)
{
    const QString text = textOf(value);
    if (text.isEmpty())
        return value.toInt();
    bool ok = false;
    const int result = text.toInt(&ok, 10);
    return ok ? result : -1;
}

void JsonUtils::writeLongLong(QJsonObject& object, const QString& key, qint64 value)
{
    object.insert(key, QString::number(value));
}

// Unlike readUID, unreadable text gives 0 here, the same result as a missing key.
qint64 JsonUtils::readLongLong(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    const QString text = textOf(value);
    if (text.isEmpty())
        return value.toInt();
    bool ok = false;
    const qint64 result = text.toLongLong(&ok, 10);
    return ok ? result : 0;
}

void JsonUtils::writeULongLong(QJsonObject& object, const QString& key, quint64 value)
{
    object.insert(key, QString::number(value));
}

quint64 JsonUtils::readULongLong(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    const QString text = textOf(value);
    // A negative JSON number wraps round through the signed cast: -1 becomes 18446744073709551615.
    if (text.isEmpty())
        return static_cast<quint64>(static_cast<qint64>(value.toInt()));
    bool ok = false;
    const quint64 result = text.toULongLong(&ok, 10);
    return ok ? result : 0;
}

QJsonObject JsonUtils::writeULong(uint value)
{
    QJsonObject object;
    object.insert(kData, QString::number(value));
    return object;
}

uint JsonUtils::readULong(const QJsonObject& object)
{
    const QJsonValue value = object.value(kData);
    const QString text = textOf(value);
    // Wraps in the same way at 32 bits: the number -1 becomes 4294967295.
    if (text.isEmpty())
        return static_cast<uint>(value.toInt());
    bool ok = false;
    const uint result = text.toUInt(&ok, 10);
    return ok ? result : 0;
}

QJsonArray JsonUtils::writeArrayInt(const QList<int>& list)
{
    QJsonArray array;
    for (int v : list)
        array.append(v);
    return array;
}

// Elements that are not whole numbers in the int range become 0 and are not dropped, so positions
// and length are kept.
QList<int> JsonUtils::readArrayInt(const QJsonArray& array)
{
    QList<int> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array)
        list.append(v.toInt());
    return list;
}

QJsonArray JsonUtils::writeVectorInt(const QVector<int>& list)
{
    QJsonArray array;
    for (int v : list)
        array.append(v);
    return array;
}

QVector<int> JsonUtils::readVectorInt(const QJsonArray& array)
{
    QVector<int> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array)
        list.append(v.toInt());
    return list;
}

QJsonArray JsonUtils::writeArrayBool(const QList<bool>& list)
{
    QJsonArray array;
    for (bool v : list)
        array.append(v);
    return array;
}

QList<bool> JsonUtils::readArrayBool(const QJsonArray& array)
{
    QList<bool> list;
    list.reserve(array.size());
    // There is no conversion from other kinds: the number 1 and the string "true" both read as
    // false.
    for (const QJsonValue& v : array)
        list.append(v.toBool(false));
    return list;
}

QJsonArray JsonUtils::writeVectorBool(const QVector<bool>& list)
{
    QJsonArray array;
    for (bool v : list)
        array.append(v);
    return array;
}

QVector<bool> JsonUtils::readVectorBool(const QJsonArray& array)
{
    QVector<bool> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array)
        list.append(v.toBool(false));
    return list;
}

QJsonArray JsonUtils::writeStringList(const QStringList& list)
{
    QJsonArray array;
    for (const QString& v : list)
        array.append(v);
    return array;
}

QStringList JsonUtils::readStringList(const QJsonArray& array)
{
    QStringList list;
    list.reserve(array.size());
    // A non-string element becomes an empty string, which keeps the later ones at their index.
    for (const QJsonValue& v : array)
        list.append(textOf(v));
    return list;
}

QJsonArray JsonUtils::writeArrayPoint(const QList<QPoint>& list)
{
    // The array is written as JSON text and parsed back in one call: the
    // parser stores each "x;y" text straight into the array, where appending
    // builds a string, a value and an element per point.
    if (list.isEmpty())
        return QJsonArray();
    QByteArray text;
    // Reserves the worst case, brackets included: two points get 2 + 2 * 26 = 54 bytes. The loop
    // writes through a raw pointer without checking, so this bound must hold for any change to the
    // text form.
    text.resize(2 + list.size() * cst_pointTextMax);
    char* out = text.data();
    *out++ = '[';
    for (const QPoint& p : list) {
        *out++ = '"';
        appendDecimal(out, p.x());
        *out++ = ';';
        appendDecimal(out, p.y());
        *out++ = '"';
        *out++ = ',';
    }
    // Replaces the comma after the last point by the closing bracket, so (1,2) and (3,-4) give
    // ["1;2","3;-4"]. It relies on the early return for an empty list, where out[-1] would be the
    // opening bracket.
    out[-1] = ']';
    // Cuts off the unused reserve, whose bytes are not JSON and would make the parse fail.
    text.truncate(int(out - text.constData()));
    return QJsonDocument::fromJson(text).array();
}

// The size is given in bytes and bounds the reading, so text needs no terminating zero.
bool JsonUtils::readPlainPoint(const char* text, int size, QPoint& point)
{
    return readPointFast(text, text + size, false, point);
}

QList<QPoint> JsonUtils::readArrayPoint(const QJsonArray& array)
{
    // Walked as the CBOR array the JSON array shares its storage with: its
    // element references cost nothing, where each JSON value holds a
    // reference to the storage.
    QList<QPoint> list;
    list.reserve(array.size());
    const QCborArray items = QCborArray::fromJsonArray(array);
    for (const QCborValueRef& item : items) {
        // Elements that are not strings are dropped, so the result can be shorter than the array
        // and indexes can shift.
        if (!item.isString())
            continue;
        const QString text = item.toString();
        QPoint point;
        if (readPointFast(text.constData(), text.constData() + text.size(), true, point)) {
            list.append(point);
            continue;
        }
        // Takes what the fast form refuses, such as longer numbers. A part that does not convert
        // counts as 0: "1234567890;abc" gives (1234567890, 0). The parts refer to text and must
        // not outlive it.
        const QVector<QStringRef> parts = text.splitRef(QLatin1Char(';'), Qt::KeepEmptyParts);
        // A text without a semicolon is dropped, not read as a point with y at 0.
        if (parts.size() < 2)
            continue;
        list.append(QPoint(parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10)));
    }
    return list;
}

void JsonUtils::writeListDouble(QJsonObject& object, const QString& key, const QList<double>& list)
{
    QJsonArray array;
    for (double v : list)
        array.append(v);
    object.insert(key, array);
}

QList<double> JsonUtils::readListDouble(const QJsonObject& object, const QString& key)
{
    // A missing key or a value that is not an array gives an empty array here, and so an empty
    // list.
    const QJsonArray array = object.value(key).toArray();
    QList<double> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array)
        list.append(v.toDouble(0.0));
    return list;
}

void JsonUtils::writeListFloat(QJsonObject& object, const QString& key, const QList<float>& list)
{
    QJsonArray array;
    // Widening to double is exact, so the narrowing in readListFloat gives back the same float.
    for (float v : list)
        array.append(static_cast<double>(v));
    object.insert(key, array);
}

QList<float> JsonUtils::readListFloat(const QJsonObject& object, const QString& key)
{
    const QJsonArray array = object.value(key).toArray();
    QList<float> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array)
        list.append(static_cast<float>(v.toDouble(0.0)));
    return list;
}

QJsonObject JsonUtils::writePoint(const QPoint& point)
{
    return QJsonObject { { QStringLiteral("x"), point.x() }, { QStringLiteral("y"), point.y() } };
}

QPoint JsonUtils::readPoint(const QJsonObject& object)
{
    // A missing coordinate counts as 0, and so does a fractional one: 2.5 is not rounded.
    return QPoint(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt());
}

// Stores the size and not the right and bottom edges, because QRect's right() is left + width - 1:
// left 10 and width 5 give 14. The four values match the constructor that readRect calls.
QJsonObject JsonUtils::writeRect(const QRect& rect)
{
    return QJsonObject {
        { QStringLiteral("left"), rect.left() },
        { QStringLiteral("top"), rect.top() },
        { QStringLiteral("width"), rect.width() },
        { QStringLiteral("height"), rect.height() },
    };
}

QRect JsonUtils::readRect(const QJsonObject& object)
{
    return QRect(object.value(QStringLiteral("left")).toInt(), object.value(QStringLiteral("top")).toInt(),
                 object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
}

QJsonObject JsonUtils::writeRectF(const QRectF& rect)
{
    return QJsonObject {
        { QStringLiteral("left"), rect.left() },
        { QStringLiteral("top"), rect.top() },
        { QStringLiteral("width"), rect.width() },
        { QStringLiteral("height"), rect.height() },
    };
}

QRectF JsonUtils::readRectF(const QJsonObject& object)
{
    return QRectF(object.value(QStringLiteral("left")).toDouble(), object.value(QStringLiteral("top")).toDouble(),
                  object.value(QStringLiteral("width")).toDouble(), object.value(QStringLiteral("height")).toDouble());
}

QJsonObject JsonUtils::writeDateTime(const QDateTime& dateTime)
{
    // Formatted from the fields as they stand: no time-zone conversion.
    return QJsonObject { { kData, dateTime.toString(kDateTimeFormat) } };
}

QDateTime JsonUtils::readDateTime(const QJsonObject& object)
{
    // Date and time are parsed apart: parsed as one local date-time, a value
    // inside a summer-time gap of the local zone would not read at all.
    const QString text = textOf(object.value(kData));
    const int separator = text.indexOf(QLatin1Char('T'));
    // An invalid date-time is written as empty text, which has no T, so it comes back invalid.
    if (separator < 0)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(separator), kDateFormat);
    const QTime time = QTime::fromString(text.mid(separator + 1), kTimeFormat);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // The fields come back as written but are marked UTC whatever the time spec of the original.
    // For a value written in local time, the instant it denotes therefore changes with the zone's
    // offset.
    return QDateTime(date, time, Qt::UTC);
}

QJsonObject JsonUtils::writeTime(const QTime& time)
{
    return QJsonObject { { kData, time.toString(kTimeFormat) } };
}

// Missing or malformed text gives an invalid time, not midnight, so callers should test isValid().
QTime JsonUtils::readTime(const QJsonObject& object)
{
    return QTime::fromString(textOf(object.value(kData)), kTimeFormat);
}

QJsonObject JsonUtils::writeQByteArray(const QByteArray& data, bool compress)
{
    // The compress choice is not stored in the object, so the reader must be given the same flag.
    // qCompress puts the length ahead of the data, and qUncompress expects it there.
    const QByteArray bytes = compress ? qCompress(data) : data;
    return QJsonObject { { kData, QString::fromLatin1(bytes.toBase64()) } };
}

QByteArray JsonUtils::readQByteArray(const QJsonObject& object, bool compressed)
{
    QByteArray bytes = QByteArray::fromBase64(textOf(object.value(kData)).toLatin1());
    // Missing or empty text stays an empty array and is not passed to the decompressor.
    if (compressed && !bytes.isEmpty())
        bytes = qUncompress(bytes);
    return bytes;
}

// Writes each name whose bits are all set, so one value can yield overlapping names: 0x0084 gives
// AlignHCenter, AlignVCenter and AlignCenter.
QJsonObject JsonUtils::writeAlignment(Qt::Alignment alignment)
{
    const int flags = static_cast<int>(alignment);
    QStringList names;
    if (flags & 0x0001)
        names << QStringLiteral("AlignLeft") << QStringLiteral("AlignLeading");
    if (flags & 0x0002)
        names << QStringLiteral("AlignRight") << QStringLiteral("AlignTrailing");
    if (flags & 0x0004)
        names << QStringLiteral("AlignHCenter");
    if (flags & 0x0008)
        names << QStringLiteral("AlignJustify");
    if (flags & 0x0010)
        names << QStringLiteral("AlignAbsolute");
    // Compared with the full mask, since a plain bit test would add this name for any single
    // horizontal flag.
    if ((flags & 0x001f) == 0x001f)
        names << QStringLiteral("AlignHorizontal_Mask");
    if (flags & 0x0020)
        names << QStringLiteral("AlignTop");
    if (flags & 0x0040)
        names << QStringLiteral("AlignBottom");
    if (flags & 0x0080)
        names << QStringLiteral("AlignVCenter");
    if (flags & 0x0100)
        names << QStringLiteral("AlignBaseline");
    if ((flags & 0x01e0) == 0x01e0)
        names << QStringLiteral("AlignVertical_Mask");
    if ((flags & 0x0084) == 0x0084)
        names << QStringLiteral("AlignCenter");
    return QJsonObject { { QStringLiteral("flags"), names.join(QLatin1Char(';')) } };
}

Qt::Alignment JsonUtils::readAlignment(const QJsonObject& object)
{
    int flags = 0;
    // With no flag set the text is empty and splits into one empty part, which matches no name and
    // leaves 0.
    const QStringList parts = textOf(object.value(QStringLiteral("flags"))).split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        for (const AlignmentName& entry : kAlignmentNames) {
            if (part == QLatin1String(entry.name)) {
                // Combining with OR makes repeated and overlapping names harmless: 0x0004, 0x0080
                // and 0x0084 together still give 0x0084. Unknown names add nothing.
                flags |= entry.value;
                break;
            }
        }
    }
    return Qt::Alignment(flags);
}

} // namespace tesyra::common
