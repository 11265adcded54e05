/*
 * Reads this process's memory figures from /proc/self and checks how far the peak has grown. A
 * test calls restartPeak() first and later passes its result to peakWithin() as the level to
 * measure from.
 */
#include "helper_residentmemory.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include "common/sanitizers.h"

namespace residentmemory {

qint64 value(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line such as "VmRSS:  2048 kB" yields 2048, and 2048 * 1024 gives 2097152 bytes.
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

qint64 restartPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    // QFile buffers the write, so the close must come before value() reads the figures.
    clearRefs.close();
    return value(reset ? "VmRSS:" : "VmHWM:");
}

bool peakWithin(qint64 rest, qint64 bound, QString* problem)
{
    const qint64 top = peak();
    qInfo("resident memory %lld MB at rest, peak %lld MB", rest >> 20, top >> 20);
#if TESYRA_ASAN
    Q_UNUSED(bound)
    Q_UNUSED(problem)
    return true;
#else
    if (top - rest < bound)
        return true;
    if (problem)
        *problem = QStringLiteral("the peak grew by %1 MB").arg((top - rest) >> 20);
    return false;
#endif
}

} // namespace residentmemory
