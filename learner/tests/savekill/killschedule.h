#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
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

// Reads each writer's first line as soon as it comes and kills that writer at
// a random moment within windowUs after it, while the others still start: a
// writer never runs on past its moment while it waits for the others. Answers
// the first lines by writer, an empty one for a writer that ended or said
// nothing within timeoutMs (every writer is killed either way).
inline std::vector<QByteArray> killWithinAfterFirstLine(const std::vector<std::unique_ptr<QProcess>>& writers,
                                                        QRandomGenerator& random, int windowUs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QDeadlineTimer deadline(timeoutMs);
    std::vector<QByteArray> lines(writers.size());
    std::vector<bool> answered(writers.size(), false);
    std::vector<std::pair<qint64, int>> kills;
    size_t waiting = writers.size();
    while (waiting > 0 && !deadline.hasExpired()) {
        for (size_t w = 0; w < writers.size(); ++w) {
            if (answered[w])
                continue;
            QProcess& writer = *writers[w];
            if (!writer.canReadLine())
                writer.waitForReadyRead(1);
            if (writer.canReadLine() || writer.state() == QProcess::NotRunning) {
                answered[w] = true;
                --waiting;
                if (writer.canReadLine()) {
                    lines[w] = writer.readLine().trimmed();
                    kills.emplace_back(clock.nsecsElapsed() / 1000 + random.bounded(1, windowUs), int(w));
                }
            }
        }
        // The moments that came while the others start.
        std::sort(kills.begin(), kills.end());
        const qint64 now = clock.nsecsElapsed() / 1000;
        while (!kills.empty() && kills.front().first <= now) {
            writers.at(kills.front().second)->kill();
            kills.erase(kills.begin());
        }
    }
    killAtPlannedMoments(kills, clock, writers);
    for (size_t w = 0; w < writers.size(); ++w)
        if (!answered[w])
            writers[w]->kill();
    return lines;
}

} // namespace savekill
