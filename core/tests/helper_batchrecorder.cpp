/*
 * Collects what a batch worker and the logger emit, so that a test can compare it afterwards. The
 * connections are queued: the slots run on the recorder's own thread while waitFinished()
 * processes its events, and the lists need no lock. Each worker signal except finished() goes both
 * into a list of its own and into events, which keeps the order across the kinds. matchAll() then
 * compares recorded lines with patterns.
 */
#include "helper_batchrecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include "common/logmanager.h"

using tesyra::common::LogManager;

BatchRecorder::BatchRecorder(QObject* worker)
{
    // The signals are looked up by name at run time, so worker can be any QObject that has them; a
    // missing one gives a warning from Qt and no compile error.
    connect(worker, SIGNAL(messageChanged(QString)), this, SLOT(onMessage(QString)), Qt::QueuedConnection);
    connect(worker, SIGNAL(progressionChanged(int)), this, SLOT(onProgression(int)), Qt::QueuedConnection);
    connect(worker, SIGNAL(subProgressionChanged(int)), this, SLOT(onSubProgression(int)), Qt::QueuedConnection);
    connect(worker, SIGNAL(progressionTextChanged(QString)), this, SLOT(onProgressionText(QString)),
            Qt::QueuedConnection);
    connect(worker, SIGNAL(errorChanged(QString)), this, SLOT(onError(QString)), Qt::QueuedConnection);
    connect(worker, SIGNAL(resultChanged(bool)), this, SLOT(onResult(bool)), Qt::QueuedConnection);
    connect(worker, SIGNAL(finished()), this, SLOT(onFinished()), Qt::QueuedConnection);
    LogManager& log = LogManager::GetInstance();
    m_logConnections << connect(&log, &LogManager::benchmark, this, &BatchRecorder::onBenchmark, Qt::QueuedConnection);
    m_logConnections << connect(&log, &LogManager::error, this, &BatchRecorder::onErrorLine, Qt::QueuedConnection);
    // Gives finishedAfter() a starting point even when measure(), which restarts the clock, is not
    // called.
    m_clock.start();
}

BatchRecorder::~BatchRecorder()
{
    for (const auto& connection : m_logConnections)
        disconnect(connection);
}

bool BatchRecorder::waitFinished(int timeoutMs)
{
    // finished is set by a queued slot, so it changes only while events are processed here. Each
    // round handles events for up to 20 ms, then sleeps 2 ms so as not to spin.
    QDeadlineTimer deadline(timeoutMs);
    while (!finished && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // What was posted before the end is delivered by now; a last pass takes
    // the log lines posted from other threads just before.
    QCoreApplication::processEvents();
    return finished;
}

void BatchRecorder::onMessage(const QString& value)
{
    messages << value;
    events << QStringLiteral("M ") + value;
}

void BatchRecorder::onProgression(int value)
{
    progression << value;
    events << QStringLiteral("P %1").arg(value);
}

void BatchRecorder::onSubProgression(int value)
{
    subProgression << value;
    events << QStringLiteral("S %1").arg(value);
}

void BatchRecorder::onProgressionText(const QString& value)
{
    progressionTexts << value;
    events << QStringLiteral("T ") + value;
}

void BatchRecorder::onError(const QString& value)
{
    errors << value;
    events << QStringLiteral("E ") + value;
}

void BatchRecorder::onResult(bool value)
{
    results << value;
    events << QStringLiteral("R %1").arg(value ? "true" : "false");
}

void BatchRecorder::onFinished()
{
    finished = true;
    // Taken when the queued signal is delivered, so the value includes the wait until the event
    // loop next runs.
    m_finishedAfter = m_clock.elapsed();
}

void BatchRecorder::onBenchmark(const QString& message, const QString&)
{
    benchmarks << message;
}

void BatchRecorder::onErrorLine(const QString& message, const QString&)
{
    errorLines << message;
}

bool matchAll(const QStringList& lines, const QStringList& patterns, QString* problem)
{
    // Equal sizes are also what lets the loop below index both lists with the same i.
    if (lines.size() != patterns.size()) {
        *problem = QStringLiteral("%1 lines for %2 patterns: %3")
                       .arg(lines.size())
                       .arg(patterns.size())
                       .arg(lines.join(" | "));
        return false;
    }
    for (int i = 0; i < lines.size(); ++i) {
        // The anchors keep a pattern from matching a part of the line: "P 1" does not accept "P
        // 10".
        if (!QRegularExpression(QStringLiteral("^") + patterns.at(i) + QStringLiteral("$"))
                 .match(lines.at(i))
                 .hasMatch()) {
            *problem = QStringLiteral("line %1 \"%2\" does not match \"%3\"").arg(i).arg(lines.at(i), patterns.at(i));
            return false;
        }
    }
    return true;
}
