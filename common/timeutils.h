#pragma once

#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// Unit conversions of milliseconds and duration texts.
class TESYRA_COMMON_EXPORT TimeUtils
{
public:
    static int daysInMs(int ms);
    static int hoursInMs(int ms);
    static int minutesInMs(int ms);
    static int secondsInMs(int ms);
    static int daysToMs(int days);
    static int hoursToMs(int hours);
    static int minutesToMs(int minutes);
    static int secondsToMs(int seconds);

    // Translated text such as "2 days 03 hours 05 min 09 sec ".
    static QString toString(quint64 ms, bool showMs);
    // Clock text such as "05:09" or "01:05:09.042".
    static QString toTimeString(quint64 ms, bool showHours);
    // Day count and clock, such as "2 days 03:05:09".
    static QString toDateTimeString(quint64 ms);

private:
    TimeUtils() = default;
};

} // namespace tesyra::common
