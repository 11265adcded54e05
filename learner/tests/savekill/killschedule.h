#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace savekill {

// Kills each writer at its planned moment: (microseconds on the clock, writer index).
inline void killAtPlannedMoments(std::vector<std::pair<qint64, int>> kills, const QElapsedTimer& clock,
                                 const std::vector<std::unique_ptr<QProcess>>& writers)
{
    std::sort(kills.begin(), kills.end());
    for (const auto& kill : kills) {
        const qint64 now = clock.nsecsElapsed() / 1000;
        if (kill.first > now)
            QThread::usleep(static_cast<unsigned long>(kill.first - now));
        writers.at(kill.second)->kill();
    }
}

} // namespace savekill
