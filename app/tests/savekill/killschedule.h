#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <signal.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace savekill {

// What one writer of a round said and how it ended.
struct Writer
{
    qint64 pid = 0;
    bool ready = false;
    // The rest of its "ready <index>" line.
    QByteArray detail;
    // "signal <n>" or "exit <n>"; empty when its end was not reported.
    QByteArray ended;
};

// Reads the lines of the writers forked by parent (see forkwriters.h) as
// they come, and kills each writer (SIGKILL) at a random moment within
// windowUs after its ready line, while the others still start: a writer
// never runs on past its moment while it waits for the others. Waits for
// every writer's end; a writer that did not say it was ready within
// timeoutMs is killed then (every writer is killed either way).
inline std::vector<Writer> killWithinAfterReady(QProcess& parent, int count, QRandomGenerator& random, int windowUs,
                                                int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QDeadlineTimer deadline(timeoutMs);
    std::vector<Writer> writers(static_cast<size_t>(count));
    // (microseconds on the clock, writer index)
    std::vector<std::pair<qint64, int>> kills;
    int ended = 0;
    const auto killWriter = [&writers](int index) {
        Writer& writer = writers.at(size_t(index));
        // A writer whose end was reported is gone: its pid may be another's.
        if (writer.pid > 0 && writer.ended.isEmpty())
            ::kill(pid_t(writer.pid), SIGKILL);
    };
    bool timedOut = false;
    while (ended < count) {
        if (!timedOut && deadline.hasExpired()) {
            timedOut = true;
            for (int w = 0; w < count; ++w)
                killWriter(w);
            kills.clear();
            deadline = QDeadlineTimer(30000);
        } else if (timedOut && deadline.hasExpired()) {
            break;
        }
        if (!parent.canReadLine()) {
            const qint64 now = clock.nsecsElapsed() / 1000;
            const qint64 next = kills.empty() ? -1 : kills.front().first - now;
            if (next >= 0 && next < 1000)
                QThread::usleep(static_cast<unsigned long>(next));
            else if (!parent.waitForReadyRead(1) && parent.state() == QProcess::NotRunning && !parent.canReadLine())
                break;
        }
        while (parent.canReadLine()) {
            const QList<QByteArray> words = parent.readLine().trimmed().split(' ');
            bool known = false;
            const int index = words.value(1).toInt(&known);
            if (words.size() < 2 || !known || index < 0 || index >= count)
                continue;
            Writer& writer = writers.at(size_t(index));
            if (words.at(0) == "started") {
                writer.pid = words.value(2).toLongLong();
            } else if (words.at(0) == "ready" && !writer.ready) {
                writer.ready = true;
                writer.detail = words.mid(2).join(' ');
                if (!timedOut)
                    kills.emplace_back(clock.nsecsElapsed() / 1000 + random.bounded(1, windowUs), index);
            } else if (words.at(0) == "ended" && writer.ended.isEmpty()) {
                writer.ended = words.mid(2).join(' ');
                ++ended;
            }
        }
        // The moments that came while the others start.
        std::sort(kills.begin(), kills.end());
        const qint64 now = clock.nsecsElapsed() / 1000;
        while (!kills.empty() && kills.front().first <= now) {
            killWriter(kills.front().second);
            kills.erase(kills.begin());
        }
    }
    for (int w = 0; w < count; ++w)
        killWriter(w);
    return writers;
}

} // namespace savekill
