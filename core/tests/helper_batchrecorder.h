#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Records, on the thread that made it, what a batch worker signals from its
// own thread (queued, so in emission order), and the benchmark and error
// lines of the logger. Works with both workers through their signal names.
class BatchRecorder : public QObject
{
    Q_OBJECT
public:
    explicit BatchRecorder(QObject* worker);
    ~BatchRecorder() override;

    // Waits in the event loop for the end of the thread.
    bool waitFinished(int timeoutMs = 60000);
    // Milliseconds from start of measure() to the end of the thread.
    void measure() { m_clock.start(); }
    qint64 finishedAfter() const { return m_finishedAfter; }

    // Every signal as "<kind> <value>", in order: M message, P progression,
    // S sub-progression, T progression text, E error, R result.
    QStringList events;
    QList<int> progression;
    QList<int> subProgression;
    QStringList messages;
    QStringList progressionTexts;
    QStringList errors;
    QList<bool> results;
    QStringList benchmarks;
    QStringList errorLines;
    bool finished = false;

private slots:
    void onMessage(const QString& value);
    void onProgression(int value);
    void onSubProgression(int value);
    void onProgressionText(const QString& value);
    void onError(const QString& value);
    void onResult(bool value);
    void onFinished();
    void onBenchmark(const QString& message, const QString& logger);
    void onErrorLine(const QString& message, const QString& logger);

private:
    QList<QMetaObject::Connection> m_logConnections;
    QElapsedTimer m_clock;
    qint64 m_finishedAfter = -1;
};

// Every line matches its pattern (a whole-line regular expression), in
// order, and there are no other lines; what differs in *problem otherwise.
bool matchAll(const QStringList& lines, const QStringList& patterns, QString* problem);
