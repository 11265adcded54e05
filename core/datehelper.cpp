/*
 * Formats, compares and supplies dates through stateless static functions.
 */
#include "core/datehelper.h"

#include <QLocale>

namespace tesyra::core {

QString DateHelper::text(const QDateTime& dateTime)
{
    if (dateTime.date() == QDate::currentDate())
        return dateTime.time().toString(QStringLiteral("hh:mm:ss"));
    // The system's locale, not the interface language's: date and time.
    return QLocale::system().toString(dateTime, QLocale::ShortFormat);
}

QDateTime DateHelper::now()
{
    return QDateTime::currentDateTimeUtc();
}

int DateHelper::compare(const QDateTime& dateTime1, const QDateTime& dateTime2)
{
    // Instants are compared, not clock readings: 12:00 UTC and 14:00 at UTC+2 give 0.
    if (dateTime1 < dateTime2)
        return -1;
    if (dateTime2 < dateTime1)
        return 1;
    return 0;
}

QString DateHelper::buildDate()
{
    // __DATE__ pads a one-digit day with an extra space, which simplified() removes.
    const QString date = QStringLiteral(__DATE__).simplified();
    const QString time = QStringLiteral(__TIME__).simplified();
    const QDateTime build(QDate::fromString(date, QStringLiteral("MMM dd yyyy")),
                          QTime::fromString(time, QStringLiteral("hh:mm:ss")));
    if (build.isValid())
        return build.toString(QStringLiteral("yyyy-MM-dd - hh:mm:ss"));
    // When the texts do not parse as a date and time, they are joined as they are, so the result
    // is not empty.
    return QStringLiteral("%1 - %2").arg(date, time);
}

} // namespace tesyra::core
