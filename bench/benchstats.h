#pragma once

#include <QString>

#include <algorithm>
#include <vector>

namespace bench {

// The middle value of the rounds (the upper one of an even count).
inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median with the min-max of the rounds, in milliseconds.
inline QString figure(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return QStringLiteral("%1 ms [%2-%3]")
        .arg(times[times.size() / 2], 0, 'f', 1)
        .arg(times.front(), 0, 'f', 1)
        .arg(times.back(), 0, 'f', 1);
}

} // namespace bench
