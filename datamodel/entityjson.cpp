#include "datamodel/entityjson.h"

#include <QDate>
#include <QTime>

namespace tesyra::datamodel {

const QString EntityJson::cst_date_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

namespace {

thread_local const QDateTime* t_readTime = nullptr;

inline unsigned codeOf(QChar c)
{
    return c.unicode();
}

inline unsigned codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

// The text as writeDateTime makes it, "yyyy-MM-dd hh:mm:ss" with every field
// at its place, read without Qt's date-time parser (which goes through the
// local time-zone code on each call). False for any other text, and for
// fields that do not make a valid date and time: those are left to the
// general parser, so that every text reads as that parser reads it.
template <typename Char>
bool readFixedDateTime(const Char* c, int size, QDateTime& result)
{
    static const char cst_pattern[] = "dddd-dd-dd dd:dd:dd";
    const int length = int(sizeof(cst_pattern)) - 1;
    if (size != length)
        return false;
    int digits[length];
    for (int i = 0; i < length; ++i) {
        const unsigned u = codeOf(c[i]);
        if (cst_pattern[i] == 'd') {
            if (u < '0' || u > '9')
                return false;
            digits[i] = u - '0';
        } else if (u != unsigned(cst_pattern[i])) {
            return false;
        }
    }
    const auto number = [&digits](int first, int count) {
        int value = 0;
        for (int i = first; i < first + count; ++i)
            value = value * 10 + digits[i];
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return false;
    result = QDateTime(date, time, Qt::UTC);
    return true;
}

} // namespace

EntityJson::ReadClock::ReadClock()
    : m_outermost(t_readTime == nullptr)
{
    if (m_outermost)
        t_readTime = new QDateTime(QDateTime::currentDateTime());
}

EntityJson::ReadClock::~ReadClock()
{
    if (m_outermost) {
        delete t_readTime;
        t_readTime = nullptr;
    }
}

QDateTime EntityJson::currentDateTime()
{
    return t_readTime ? *t_readTime : QDateTime::currentDateTime();
}

QJsonValue EntityJson::writeDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QJsonValue(QStringLiteral(""));
    return QJsonValue(dateTime.toUTC().toString(cst_date_format));
}

QDateTime EntityJson::readDateTime(const QJsonValue& value)
{
    // Date and time are parsed apart and joined as UTC: parsing the whole
    // text as a local time would lose the times that fall into a local
    // daylight-saving gap.
    const QString text = value.toString();
    QDateTime fixed;
    if (readFixedDateTime(text.constData(), text.size(), fixed))
        return fixed;
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(space + 1), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QDateTime EntityJson::readDateTime(const char* text, int size)
{
    QDateTime fixed;
    if (readFixedDateTime(text, size, fixed))
        return fixed;
    return readDateTime(QJsonValue(QString::fromUtf8(text, size)));
}

int EntityJson::readNumber(const QJsonValue& value)
{
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        if (ok)
            return number;
    }
    return value.toInt(0);
}

} // namespace tesyra::datamodel
