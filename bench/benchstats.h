#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

// The benchmarks' report stream.
inline QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The machine's load averages over 1, 5 and 15 minutes.
inline QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The calling thread's processor time, which a loaded machine hardly changes.
inline double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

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
