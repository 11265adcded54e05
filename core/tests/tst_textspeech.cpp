/*
 * Drives the speech wrapper through a real QTextToSpeech engine and checks what it announces. A
 * Recorder connected to the wrapper turns its signals into strings, so a test can compare both the
 * content and the order of events. Apart from the test of calls made before configure(), the tests
 * first call configure(), after which getEngine() returns an engine, and then speak or stop. Each
 * test builds its own wrapper, so no wrapper state passes from one to the next.
 */
#include <QPointer>
#include <QtTest>

#include "common/logmanager.h"
#include "core/textspeech.h"

using tesyra::common::LogManager;
using tesyra::core::TextSpeech;

namespace {

const QString cst_engine = QStringLiteral("flite");

// Records the wrapper's signals in the order they come.
struct Recorder
{
    explicit Recorder(TextSpeech* speech)
    {
        // A functor connected without a context object runs inside the emitting call, so the event
        // is in the list as soon as the signal has been emitted.
        QObject::connect(speech, &TextSpeech::runningChanged,
                         [this](bool running) { events << (running ? "running:true" : "running:false"); });
        // The state is written as its enum number, so an expected string has to be built with the
        // same int() cast.
        QObject::connect(speech, &TextSpeech::stateChanged,
                         [this](QTextToSpeech::State state) { events << QStringLiteral("state:%1").arg(int(state)); });
        QObject::connect(speech, &TextSpeech::forceStopTriggered, [this] { events << "forceStop"; });
    }
    QStringList events;
};

} // namespace

class TestTextSpeech : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and each data row, and a skip here passes over
    // that test.
    void init()
    {
        if (!QTextToSpeech::availableEngines().contains(cst_engine))
            QSKIP("the flite speech engine is not installed");
    }

    void callsBeforeConfigureDoNothing()
    {
        TextSpeech speech;
        Recorder recorder(&speech);
        QVERIFY(!speech.getEngine());
        speech.say(QStringLiteral("hello"));
        speech.stop();
        speech.pause();
        speech.resume();
        // The return value is the former blocked state, false without an engine. The call must
        // leave the wrapper's own signals on, since the forceStop event below still has to arrive.
        QCOMPARE(speech.blockSignals(true), false);
        QVERIFY(!speech.isRunning());
        QVERIFY(recorder.events.isEmpty());

        speech.forceStop();
        QCOMPARE(recorder.events, QStringList { "forceStop" });
    }

    void configureChoosesEngineLocaleVoice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<bool>("voiceMatches");
        QTest::newRow("known voice") << QStringLiteral("en-US") << QStringLiteral("kal16") << true;
        QTest::newRow("unknown voice keeps default") << QStringLiteral("en") << QStringLiteral("nobody") << false;
        QTest::newRow("empty voice keeps default") << QStringLiteral("fr") << QString() << false;
    }

    void configureChoosesEngineLocaleVoice()
    {
        QFETCH(QString, language);
        QFETCH(QString, voice);
        QFETCH(bool, voiceMatches);

        QStringList lines;
        auto connection = connect(&LogManager::GetInstance(), &LogManager::debug,
                                  [&lines](const QString& message, const QString&) { lines << message; });

        TextSpeech speech;
        // Three different numbers, so that volume, pitch and rate cannot be swapped unnoticed.
        speech.configure(cst_engine, language, voice, 0.25, -0.5, 0.75);
        disconnect(connection);

        QTextToSpeech* engine = speech.getEngine();
        QVERIFY(engine);
        // Without a QObject parent the engine is not deleted by an object tree.
        QVERIFY(!engine->parent());
        QCOMPARE(engine->volume(), 0.25);
        QCOMPARE(engine->pitch(), -0.5);
        QCOMPARE(engine->rate(), 0.75);

        // A locale whose name occurs in the language text sets the language;
        // otherwise the engine keeps its default locale.
        const QVector<QLocale> locales = engine->availableLocales();
        QVERIFY(!locales.isEmpty());
        QLocale expected;
        bool matched = false;
        // There is no break, so the last match wins. A locale named en occurs in both en-US and
        // en.
        for (const QLocale& locale : locales) {
            if (language.contains(locale.bcp47Name())) {
                expected = QLocale(locale.language(), QLocale::AnyCountry);
                matched = true;
            }
        }
        // The expected locale carries no country, so a match is compared by language alone.
        // Without a match, a fresh engine supplies the default.
        if (matched)
            QCOMPARE(engine->locale().language(), expected.language());
        else
            QCOMPARE(engine->locale(), QTextToSpeech(cst_engine).locale());

        if (voiceMatches)
            QCOMPARE(engine->voice().name(), voice);
        else
            QCOMPARE(engine->voice().name(), QTextToSpeech(cst_engine).voice().name());

        // Two messages, locale first, and they name what the engine really uses: for the voice
        // nobody the second line carries the default voice.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("Configure text2speech: locale = %1").arg(engine->locale().name()));
        QCOMPARE(lines.at(1), QStringLiteral("Configure text2speech: voice = %1").arg(engine->voice().name()));
    }

    void configureFallsBackAndReplacesEngine()
    {
        TextSpeech speech;
        speech.configure(QStringLiteral("no-such-engine"), QStringLiteral("en"), QString(), 0.5, 0.0, 0.0);
        // QPointer turns null when its object is destroyed. This test runs no event loop before
        // the check below, so the old engine must be deleted at once, not with deleteLater().
        QPointer<QTextToSpeech> first = speech.getEngine();
        QVERIFY(first);
        QCOMPARE(first->volume(), 0.5);

        speech.configure(cst_engine, QStringLiteral("en"), QString(), 0.5, 0.0, 0.0);
        QVERIFY(!first);
        QVERIFY(speech.getEngine());
    }

    void stateChangesAreForwarded()
    {
        TextSpeech speech;
        speech.configure(cst_engine, QStringLiteral("en"), QString(), 0.0, 0.0, 0.0);
        Recorder recorder(&speech);

        speech.say(QStringLiteral("One long sentence to read aloud for the children of the class."));
        QVERIFY(speech.isRunning());
        QCOMPARE(speech.state(), QTextToSpeech::Speaking);
        QVERIFY(recorder.events.endsWith(QStringLiteral("state:%1").arg(int(QTextToSpeech::Speaking))));
        // Other events may come before this pair, so the last Speaking entry is looked up and the
        // entry just before it must be running:true.
        const int speaking = recorder.events.lastIndexOf(QStringLiteral("state:%1").arg(int(QTextToSpeech::Speaking)));
        QCOMPARE(recorder.events.at(speaking - 1), QStringLiteral("running:true"));

        // Saying again while speaking stops the current text first.
        recorder.events.clear();
        speech.say(QStringLiteral("Another sentence."));
        QCOMPARE(recorder.events,
                 (QStringList { "running:false", QStringLiteral("state:%1").arg(int(QTextToSpeech::Ready)),
                                "running:true", QStringLiteral("state:%1").arg(int(QTextToSpeech::Speaking)) }));

        // Without a sound device the engine ends up ready (or in error); each
        // change arrives as runningChanged then stateChanged.
        QTRY_VERIFY_WITH_TIMEOUT(speech.state() != QTextToSpeech::Speaking, 20000);
        QTRY_VERIFY(!speech.isRunning());
        // Events are read two at a time; the bound i + 1 < size leaves out a last event that has
        // no partner yet.
        for (int i = 0; i + 1 < recorder.events.size(); i += 2) {
            QVERIFY(recorder.events.at(i).startsWith("running:"));
            QVERIFY(recorder.events.at(i + 1).startsWith("state:"));
        }

        // A second Ready report keeps running false but is still forwarded.
        recorder.events.clear();
        speech.stop();
        QCoreApplication::processEvents();
        // An empty list passes too, as the engine may report nothing when it is already idle.
        for (const QString& event : qAsConst(recorder.events))
            QVERIFY(event == "running:false" || event == QStringLiteral("state:%1").arg(int(QTextToSpeech::Ready)));
    }

    void forceStopHidesTheEngineStop()
    {
        TextSpeech speech;
        speech.configure(cst_engine, QStringLiteral("en"), QString(), 0.0, 0.0, 0.0);
        Recorder recorder(&speech);
        speech.say(QStringLiteral("A sentence that is cut short."));
        QVERIFY(speech.isRunning());
        recorder.events.clear();

        speech.forceStop();
        QCOMPARE(recorder.events, QStringList { "forceStop" });
        // The running flag still has its value from say(), so after forceStop() it does not tell
        // whether speech has ended.
        QVERIFY(speech.isRunning());
        // The engine's signals have to be on after the hidden stop, or later state changes would
        // be lost.
        QVERIFY(!speech.getEngine()->signalsBlocked());
    }
};

QTEST_GUILESS_MAIN(TestTextSpeech)
#include "tst_textspeech.moc"
