/*
 * Exercises a logger with two outputs: text lines sent through Qt's message channel and signals
 * carrying the message and logger name. Before each test or data row, a handler is installed that
 * stores channel messages in g_lines, while QSignalSpy objects record the signals, so the two can
 * be checked apart. The logger is a shared instance, so it is destroyed between tests to bring
 * back its starting level and benchmark switch. Tests that change either setting rely on this.
 */
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "common/logmanager.h"
#include "common/translator.h"
#include "common/types.h"

using tesyra::common::LogLevel;
using tesyra::common::LogManager;

namespace {

struct Captured
{
    QtMsgType type;
    QString text;
};

// Kept at file scope because a Qt message handler is a plain function pointer and cannot carry a
// test object with it.
QList<Captured> g_lines;

// Stores the message and does not pass it on. A message from Qt itself would be stored too and
// would upset the tests that check the size of g_lines.
void capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    g_lines.append({ type, text });
}

} // namespace

class TestLogManager : public QObject
{
    Q_OBJECT
private slots:
    // Destroying the instance keeps settings from leaking: benchmarkSwitch() leaves the switch on
    // at LEVEL_FATAL, yet begins by expecting it off. The list is cleared before the handler goes
    // in, so each test counts from zero.
    void init()
    {
        LogManager::Destroy();
        g_lines.clear();
        qInstallMessageHandler(capture);
    }
    // A null handler selects Qt's default one, so messages logged between tests no longer reach
    // g_lines.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void lineFormats_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("type");
        QTest::newRow("debug") << 0 << "DEBUG TESYRA - " << int(QtDebugMsg);
        QTest::newRow("info") << 1 << "INFO  TESYRA - " << int(QtInfoMsg);
        QTest::newRow("warning") << 2 << "WARN  TESYRA - " << int(QtWarningMsg);
        QTest::newRow("error") << 3 << "ERROR TESYRA - " << int(QtCriticalMsg);
        // Fatal lines are expected as critical messages, because a message of type QtFatalMsg sent
        // through qFatal() would end the process once the handler returned.
        QTest::newRow("fatal") << 4 << "FATAL TESYRA - " << int(QtCriticalMsg);
        QTest::newRow("bench") << 5 << "BENCH TESYRA -----> " << int(QtDebugMsg);
    }

    void lineFormats()
    {
        QFETCH(int, which);
        QFETCH(QString, word);
        QFETCH(int, type);
        LogManager& log = LogManager::GetInstance();
        // Needed by the bench row alone; with the switch off no line would be written and the size
        // check would fail.
        log.setBenchmarkEnabled(true);
        const QString message = QStringLiteral("Loading");
        switch (which) {
        case 0:
            log.debugLog(message);
            break;
        case 1:
            log.infoLog(message);
            break;
        case 2:
            log.warningLog(message);
            break;
        case 3:
            log.errorLog(message);
            break;
        case 4:
            log.fatalLog(message);
            break;
        default:
            log.benchmarkLog(message);
            break;
        }
        QCOMPARE(g_lines.size(), 1);
        QCOMPARE(int(g_lines.first().type), type);
        // The channel receives the line quoted by QDebug.
        const QRegularExpression re(QStringLiteral("^\"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")
                                    + QRegularExpression::escape(word + message) + QStringLiteral("\"$"));
        // Only the timestamp digits may vary. The level word, padding, logger name and message are
        // escaped to match literally, and the anchors rule out extra text on either side.
        QVERIFY2(re.match(g_lines.first().text).hasMatch(), qPrintable(g_lines.first().text));
    }

    // The level holds back channel lines only; a filtered message must still emit its signal with
    // both arguments.
    void levelFilteringStillSignals()
    {
        LogManager& log = LogManager::GetInstance();
        log.setLogLevel(LogLevel::LEVEL_ERROR);
        QSignalSpy warnings(&log, &LogManager::warning);
        QSignalSpy errors(&log, &LogManager::error);
        log.warningLog(QStringLiteral("w"), QStringLiteral("L"));
        QCOMPARE(g_lines.size(), 0);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().at(0).toString(), QStringLiteral("w"));
        QCOMPARE(warnings.first().at(1).toString(), QStringLiteral("L"));
        log.errorLog(QStringLiteral("e"));
        log.fatalLog(QStringLiteral("f"));
        QCOMPARE(g_lines.size(), 2);
        // Still 1 after fatalLog(), since a fatal message does not also count as an error signal.
        QCOMPARE(errors.size(), 1);

        // 5 is the number LogLevel::get() returns for LEVEL_NONE, one above fatal's 4, so even a
        // fatal message leaves the count at 2.
        log.setLogLevel(static_cast<LogLevel::Type>(5));
        log.fatalLog(QStringLiteral("f"));
        QCOMPARE(g_lines.size(), 2);
        // A level below the table lets debug lines through, taking the count from 2 to 3.
        log.setLogLevel(static_cast<LogLevel::Type>(-1));
        log.debugLog(QStringLiteral("d"));
        QCOMPARE(g_lines.size(), 3);
    }

    void benchmarkSwitch()
    {
        LogManager& log = LogManager::GetInstance();
        QSignalSpy spy(&log, &LogManager::benchmark);
        log.benchmarkLog(QStringLiteral("Read x in 3 ms"));
        QCOMPARE(g_lines.size(), 0);
        QCOMPARE(spy.size(), 1);
        // Benchmark lines arrive as debug messages, yet the highest threshold must not stop them:
        // their own switch decides.
        log.setLogLevel(LogLevel::LEVEL_FATAL);
        log.setBenchmarkEnabled(true);
        log.benchmarkLog(QStringLiteral("Read x in 3 ms"));
        QCOMPARE(g_lines.size(), 1);
    }

    void placeholdersAreNotSubstitutedTwice()
    {
        // Chained QString::arg() calls would fail here. Filling "%1 - %2" with "N%1" gives "N%1 -
        // %2", and the next call would then replace the %1 inside the logger name.
        LogManager::GetInstance().infoLog(QStringLiteral("value %1 and %2"), QStringLiteral("N%1"));
        QCOMPARE(g_lines.size(), 1);
        QVERIFY2(g_lines.first().text.endsWith(QStringLiteral("INFO  N%1 - value %1 and %2\"")),
                 qPrintable(g_lines.first().text));
    }

    void newlinesAreEscaped()
    {
        // Written raw, the line break would make this one message look like two log entries. It
        // must come out as a backslash followed by n.
        LogManager::GetInstance().errorLog(QStringLiteral("a\n2020-01-01 00:00:00.000 INFO  TESYRA - forged"));
        QCOMPARE(g_lines.size(), 1);
        QVERIFY(!g_lines.first().text.contains(QLatin1Char('\n')));
        QVERIFY(g_lines.first().text.contains(QStringLiteral("a\\n2020")));
    }

    void listSkipsEmptyMessages()
    {
        LogManager& log = LogManager::GetInstance();
        QSignalSpy spy(&log, &LogManager::debug);
        // The empty entry sits in the middle, so finding "b" at signal index 1 shows that it was
        // skipped and did not end the loop.
        log.debugLog(QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") });
        QCOMPARE(g_lines.size(), 2);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("b"));
        log.debugLog(QStringList());
        QCOMPARE(spy.size(), 2);
    }

    void lineCarriesTheLocalTime()
    {
        // The one-millisecond margins allow for rounding at both ends of the interval.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        LogManager::GetInstance().infoLog(QStringLiteral("now"));
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
        QCOMPARE(g_lines.size(), 1);
        // Position 0 holds the opening quote; the stamp is the next 23 characters, 10 for the
        // date, 1 space and 12 for the time. Parsed without a zone it counts as local time, so a
        // UTC stamp would fall outside the interval wherever the two differ.
        const QDateTime stamp =
            QDateTime::fromString(g_lines.first().text.mid(1, 23), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        QVERIFY2(stamp.isValid(), qPrintable(g_lines.first().text));
        QVERIFY(stamp >= before && stamp <= after);
    }

    void quotesAreEscaped()
    {
        LogManager::GetInstance().warningLog(QStringLiteral("say \"hi\" \\ bye"));
        QCOMPARE(g_lines.size(), 1);
        QVERIFY2(g_lines.first().text.endsWith(QStringLiteral("WARN  TESYRA - say \\\"hi\\\" \\\\ bye\"")),
                 qPrintable(g_lines.first().text));
    }

    void listOverloadsKeepTheLogger_data()
    {
        // These numbers only pick a case in the switch below and are not LogLevel values: 0 means
        // benchmark here.
        QTest::addColumn<int>("level");
        QTest::newRow("benchmark") << 0;
        QTest::newRow("info") << 1;
        QTest::newRow("warning") << 2;
        QTest::newRow("error") << 3;
        QTest::newRow("fatal") << 4;
    }

    void listOverloadsKeepTheLogger()
    {
        QFETCH(int, level);
        LogManager& log = LogManager::GetInstance();
        log.setBenchmarkEnabled(true);
        const QStringList messages { QStringLiteral("a"), QString(), QStringLiteral("b") };
        const QString logger = QStringLiteral("Worker");
        // The signal differs by case, so the spy is created inside the switch, and before the log
        // call, since it records only what is emitted after its construction.
        std::unique_ptr<QSignalSpy> spy;
        switch (level) {
        case 0:
            spy.reset(new QSignalSpy(&log, &LogManager::benchmark));
            log.benchmarkLog(messages, logger);
            break;
        case 1:
            spy.reset(new QSignalSpy(&log, &LogManager::info));
            log.infoLog(messages, logger);
            break;
        case 2:
            spy.reset(new QSignalSpy(&log, &LogManager::warning));
            log.warningLog(messages, logger);
            break;
        case 3:
            spy.reset(new QSignalSpy(&log, &LogManager::error));
            log.errorLog(messages, logger);
            break;
        default:
            spy.reset(new QSignalSpy(&log, &LogManager::fatal));
            log.fatalLog(messages, logger);
            break;
        }
        QCOMPARE(spy->size(), 2);
        // The outer parentheses stop the preprocessor from splitting the braced list at its comma
        // into extra macro arguments.
        QCOMPARE(spy->at(0), (QList<QVariant> { QStringLiteral("a"), logger }));
        QCOMPARE(spy->at(1), (QList<QVariant> { QStringLiteral("b"), logger }));
        QCOMPARE(g_lines.size(), 2);
        // Stopping at the first dash lets one check fit both " - " and the benchmark arrow "
        // -----> ".
        QVERIFY(g_lines.at(1).text.contains(QStringLiteral(" Worker -")));
    }

    void slotsReachableByName()
    {
        LogManager& log = LogManager::GetInstance();
        QSignalSpy spy(&log, &LogManager::info);
        // A call by name is resolved at run time and returns false if no invokable method has this
        // argument list, so both forms are tried. The short one must supply the application name
        // as logger.
        QVERIFY(QMetaObject::invokeMethod(&log, "infoLog", Q_ARG(QString, QStringLiteral("m"))));
        QVERIFY(QMetaObject::invokeMethod(&log, "infoLog", Q_ARG(QString, QStringLiteral("m")),
                                          Q_ARG(QString, QStringLiteral("X"))));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(1).toString(), LogManager::cst_log_app_name);
        QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("X"));
    }

    void logLevelTable()
    {
        // Lookup by name ignores case.
        QCOMPARE(LogLevel::get(QStringLiteral("level_info")), 1);
        QCOMPARE(LogLevel::get(QStringLiteral("LEVEL_NONE")), 5);
        bool ok = false;
        QCOMPARE(LogLevel::fromJson(QJsonValue(QStringLiteral("level_fatal")), &ok), 4);
        QVERIFY(ok);
        // Only names are accepted from JSON: the number 3 yields 0 with ok cleared, so callers
        // must read ok to tell this from a real 0.
        QCOMPARE(LogLevel::fromJson(QJsonValue(3), &ok), 0);
        QVERIFY(!ok);
        QCOMPARE(LogLevel::toJson(LogLevel::LEVEL_WARNING), QJsonValue(QStringLiteral("LEVEL_WARNING")));
        // LEVEL_NONE is absent from this list although get() knows it.
        QCOMPARE(LogLevel::getValues(),
                 (QStringList { "LEVEL_DEBUG", "LEVEL_INFO", "LEVEL_WARNING", "LEVEL_ERROR", "LEVEL_FATAL" }));
        QCOMPARE(LogLevel::getDisplayName(LogLevel::LEVEL_ERROR), QStringLiteral("Error"));
        QCOMPARE(LogLevel::getDisplayName(7), QString());
        QCOMPARE(tesyra::Types::PositionOf(LogLevel::cstTab, 0, QStringLiteral("LEVEL_DEBUG")), 0);
        QCOMPARE(tesyra::Translator::tr("Debug"), QStringLiteral("Debug"));
        QCOMPARE(QString::fromLatin1(tesyra::Translator::staticMetaObject.className()),
                 QStringLiteral("tesyra::Translator"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The include below brings in the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLogManager)
#include "tst_logmanager.moc"
