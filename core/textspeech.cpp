/*
 * Drives one heap-allocated QTextToSpeech engine, which configure() builds and the playback calls
 * forward to. Until the first configure() there is no engine: say, stop, pause and resume then do
 * nothing, and state() answers Ready. State changes of the engine come back through
 * stateChangedSlot, which derives the running flag from them and sends both on.
 */
#include "core/textspeech.h"

#include <QLocale>
#include <QVoice>

#include "common/logmanager.h"

namespace tesyra::core {

using common::LogManager;

TextSpeech::TextSpeech(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QTextToSpeech::State>("QTextToSpeech::State");
}

TextSpeech::~TextSpeech()
{
    delete m_engine;
}

// Hides QObject::blockSignals, which is not virtual: a call through a QObject pointer blocks this
// wrapper instead of the engine.
bool TextSpeech::blockSignals(bool block)
{
    if (!m_engine)
        return false;
    return m_engine->blockSignals(block);
}

void TextSpeech::configure(const QString& engine, const QString& language, const QString& voice, double volume,
                           double pitch, double rate)
{
    // Deleting the old engine also drops its connection to stateChangedSlot.
    if (m_engine) {
        m_engine->stop();
        delete m_engine;
        m_engine = nullptr;
    }

    // An engine name that is not listed falls back to Qt's default engine, so m_engine is set from
    // here on.
    if (QTextToSpeech::availableEngines().contains(engine))
        m_engine = new QTextToSpeech(engine);
    else
        m_engine = new QTextToSpeech();

    // The last available locale whose BCP 47 name occurs in the language text
    // gives the language; without one the engine keeps its own locale.
    bool found = false;
    QLocale::Language chosen = QLocale::AnyLanguage;
    const QVector<QLocale> locales = m_engine->availableLocales();
    for (const QLocale& locale : locales) {
        if (language.contains(locale.bcp47Name())) {
            chosen = locale.language();
            found = true;
        }
    }
    if (found)
        m_engine->setLocale(QLocale(chosen, QLocale::AnyCountry));
    LogManager::GetInstance().debugLog(
        QStringLiteral("Configure text2speech: locale = %1").arg(m_engine->locale().name()),
        LogManager::cst_log_app_name);

    // Read after setLocale, because an engine lists the voices of its current locale. Without a
    // match it keeps the voice it has.
    const QVector<QVoice> voices = m_engine->availableVoices();
    for (const QVoice& candidate : voices) {
        if (candidate.name() == voice) {
            m_engine->setVoice(candidate);
            break;
        }
    }
    LogManager::GetInstance().debugLog(
        QStringLiteral("Configure text2speech: voice = %1").arg(m_engine->voice().name()),
        LogManager::cst_log_app_name);

    m_engine->setVolume(volume);
    m_engine->setPitch(pitch);
    m_engine->setRate(rate);

    connect(m_engine, &QTextToSpeech::stateChanged, this, &TextSpeech::stateChangedSlot);
}

QTextToSpeech::State TextSpeech::state() const
{
    return m_engine ? m_engine->state() : QTextToSpeech::Ready;
}

void TextSpeech::say(const QString& text)
{
    if (!m_engine)
        return;
    // The new text replaces the one being read.
    m_engine->stop();
    m_engine->say(text);
}

void TextSpeech::stop()
{
    if (m_engine)
        m_engine->stop();
}

void TextSpeech::pause()
{
    if (m_engine)
        m_engine->pause();
}

void TextSpeech::resume()
{
    if (m_engine)
        m_engine->resume();
}

void TextSpeech::forceStop()
{
    // A state change emitted during this stop is not republished; listeners get forceStopTriggered
    // instead.
    blockSignals(true);
    if (m_engine)
        m_engine->stop();
    blockSignals(false);
    emit forceStopTriggered();
}

void TextSpeech::stateChangedSlot(QTextToSpeech::State state)
{
    // Paused counts as not running. runningChanged follows each state change, even when the flag
    // keeps its value.
    m_running = (state == QTextToSpeech::Speaking);
    emit runningChanged(m_running);
    emit stateChanged(state);
}

} // namespace tesyra::core
