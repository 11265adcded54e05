#include "datamodel/entityjson.h"

#include <QDate>
#include <QTime>

namespace tesyra::datamodel {

const QString EntityJson::cst_date_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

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
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(space + 1), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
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
