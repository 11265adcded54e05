#pragma once

#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include "core/core_global.h"

namespace tesyra::core {

// Reads texts aloud through one engine of Qt's text-to-speech module, made
// anew by each configure call, and republishes the engine's state.
class TESYRA_CORE_EXPORT TextSpeech : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
public:
    explicit TextSpeech(QObject* parent = nullptr);
    ~TextSpeech() override;

    // Blocks or unblocks the engine's signals (not the wrapper's own);
    // returns the engine's previous blocking state, false without engine.
    virtual bool blockSignals(bool block);

    Q_INVOKABLE void configure(const QString& engine, const QString& language, const QString& voice, double volume,
                               double pitch, double rate);

    QTextToSpeech* getEngine() const { return m_engine; }
    QTextToSpeech::State state() const;
    bool isRunning() const { return m_running; }

signals:
    void stateChanged(QTextToSpeech::State state);
    void runningChanged(bool running);
    void forceStopTriggered();

public slots:
    void say(const QString& text);
    void stop();
    void pause();
    void resume();
    void forceStop();

private slots:
    void stateChangedSlot(QTextToSpeech::State state);

private:
    QTextToSpeech* m_engine = nullptr;
    bool m_running = false;
};

} // namespace tesyra::core
