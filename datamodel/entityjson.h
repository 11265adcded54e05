#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// JSON forms shared by the catalogue entities.
class TESYRA_DATAMODEL_EXPORT EntityJson
{
public:
    // While one lives on a thread, currentDateTime answers the time the
    // outermost one was made: a read that builds many entities asks the
    // system for the time once.
    class TESYRA_DATAMODEL_EXPORT ReadClock
    {
    public:
        ReadClock();
        ~ReadClock();
        ReadClock(const ReadClock&) = delete;
        ReadClock& operator=(const ReadClock&) = delete;

    private:
        bool m_outermost;
    };

    // The current local date-time that new entities take.
    static QDateTime currentDateTime();

    static const QString cst_date_format;

    // "yyyy-MM-dd hh:mm:ss" in UTC; "" for an invalid date-time.
    static QJsonValue writeDateTime(const QDateTime& dateTime);
    // The digits taken as a UTC time; invalid when the text does not match.
    static QDateTime readDateTime(const QJsonValue& value);
    // The same for the UTF-8 text of a string value.
    static QDateTime readDateTime(const char* text, int size);
    // A decimal text, else an integral JSON number, else 0.
    static int readNumber(const QJsonValue& value);

private:
    EntityJson() = default;
};

} // namespace tesyra::datamodel
