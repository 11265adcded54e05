/*
 * Converts between milliseconds and larger units, and writes durations as text. The conversions
 * work on int, while the text functions take 64-bit values, cut them up with Span and join the
 * padded parts. Words go through Translator, so their spacing belongs to the translated texts. No
 * state is kept between calls.
 */
#include "common/timeutils.h"

#include "common/translator.h"

namespace tesyra::common {

namespace {

constexpr qint64 cst_day = 86400000;
constexpr qint64 cst_hour = 3600000;
constexpr qint64 cst_minute = 60000;
constexpr qint64 cst_second = 1000;

// Products are formed in 64 bits; callers keep results within int.
int toMs(int units, qint64 perUnit)
{
    // An int result has room for 24 days, 596 hours, 35791 minutes or 2147483 seconds.
    return static_cast<int>(units * perUnit);
}

QString field(quint64 value, int width)
{
    // The width is a minimum: with width 2, 7 gives "07" and 100 stays "100".
    return QStringLiteral("%1").arg(static_cast<qulonglong>(value), width, 10, QLatin1Char('0'));
}

QString dayText(quint64 days)
{
    // Both forms end in a space, ready for the next part, and the number is not padded.
    if (days == 1)
        return Translator::tr("%1 day ").arg(1);
    return Translator::tr("%1 days ").arg(static_cast<qulonglong>(days));
}

// A duration cut into days, hours, minutes, seconds and milliseconds.
struct Span
{
    // Each remainder removes the larger units before the division. 93784005 ms leaves 7384005
    // after the day, so 2 hours, and in the end 1 day, 2 h, 3 min, 4 s and 5 ms.
    explicit Span(quint64 ms)
        : days(ms / cst_day)
        , hours(ms % cst_day / cst_hour)
        , minutes(ms % cst_hour / cst_minute)
        , seconds(ms % cst_minute / cst_second)
        , millis(ms % cst_second)
    {
    }

    // The only part without an upper limit; hours stay below 24.
    quint64 days;
    quint64 hours;
    quint64 minutes;
    quint64 seconds;
    quint64 millis;
};

} // namespace

int TimeUtils::daysInMs(int ms)
{
    // Division drops the remainder and rounds toward zero for negative input as well.
    return static_cast<int>(ms / cst_day);
}
int TimeUtils::hoursInMs(int ms)
{
    return static_cast<int>(ms / cst_hour);
}
int TimeUtils::minutesInMs(int ms)
{
    return static_cast<int>(ms / cst_minute);
}
int TimeUtils::secondsInMs(int ms)
{
    return static_cast<int>(ms / cst_second);
}
int TimeUtils::daysToMs(int days)
{
    return toMs(days, cst_day);
}
int TimeUtils::hoursToMs(int hours)
{
    return toMs(hours, cst_hour);
}
int TimeUtils::minutesToMs(int minutes)
{
    return toMs(minutes, cst_minute);
}
int TimeUtils::secondsToMs(int seconds)
{
    return toMs(seconds, cst_second);
}

QString TimeUtils::toString(quint64 ms, bool showMs)
{
    const Span span(ms);

    // Parts that are zero are left out, even in the middle: 3605000 ms gives "01 hour 05 sec ".
    QString text;
    if (span.days > 0)
        text += dayText(span.days);
    if (span.hours > 0)
        text += (span.hours == 1 ? Translator::tr("%1 hour ") : Translator::tr("%1 hours ")).arg(field(span.hours, 2));
    if (span.minutes > 0)
        text += Translator::tr("%1 min ").arg(field(span.minutes, 2));
    if (span.seconds > 0)
        text += Translator::tr("%1 sec ").arg(field(span.seconds, 2));
    if (showMs && span.millis > 0)
        text += Translator::tr("%1 ms").arg(static_cast<qulonglong>(span.millis));
    // Also reached for 1 to 999 ms when they are not to be shown.
    if (text.isEmpty())
        text = showMs ? Translator::tr("0 ms") : Translator::tr("0 s");
    return text;
}

QString TimeUtils::toTimeString(quint64 ms, bool showHours)
{
    const Span span(ms);
    // Taken from the whole duration, not from span.hours, because this format has no days: 25
    // hours give "25:00:00".
    const quint64 hours = ms / cst_hour;

    if (hours > 0 || showHours) {
        if (span.millis == 0)
            return QStringLiteral("%1:%2:%3").arg(field(hours, 2), field(span.minutes, 2), field(span.seconds, 2));
        return QStringLiteral("%1:%2:%3.%4")
            .arg(field(hours, 2), field(span.minutes, 2), field(span.seconds, 2), field(span.millis, 3));
    }
    // Less than an hour here, so leaving out the hours loses nothing.
    if (span.millis == 0)
        return QStringLiteral("%1:%2").arg(field(span.minutes, 2), field(span.seconds, 2));
    return QStringLiteral("%1:%2.%4").arg(field(span.minutes, 2), field(span.seconds, 2), field(span.millis, 3));
}

QString TimeUtils::toDateTimeString(quint64 ms)
{
    const Span span(ms);

    QString text;
    if (span.days > 0)
        text += dayText(span.days);
    // Written even when zero, unlike the days; span.hours is right here since the days stand in
    // front.
    text += QStringLiteral("%1:%2:%3").arg(field(span.hours, 2), field(span.minutes, 2), field(span.seconds, 2));
    if (span.millis > 0)
        text += Translator::tr(".%1").arg(field(span.millis, 3));
    return text;
}

} // namespace tesyra::common
