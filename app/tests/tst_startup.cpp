// Runs the programs and the start-up probe from copies of the staged tree on
// a real display, and checks what a pass prints, reads and writes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup/startup.h"
#include "app/tests/helper_stagetree.h"
#include "common/testsupport.h"
#include "helper_serverprocess.h"

using tesyra::test::readFile;
using tesyra::test::writeFile;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void learnerReportsSslAndEndsWhenClosed();
    void designerReportsSslOnDebugChannel();
    void missingFilesAreReported();
    void unwritableScaleFileIsReported();
    void emptyMainDocumentEndsWithOneAndWritesNothing();
    void restartRunsASecondPass();
    void standardButtonsFollowTheLanguage_data();
    void standardButtonsFollowTheLanguage();
    void restartedPassKeepsTheFont();
    void designerRestartRunsASecondPass();
    void secondStartShowsTheFirstAndTouchesNothing_data();
    void secondStartShowsTheFirstAndTouchesNothing();
    void lockOfAKilledProgramIsTakenOver();
    void signalEndsLikeAWindowClose_data();
    void signalEndsLikeAWindowClose();
    void endOfSessionClosesTheWindow();
    void windowKeepsTheChosenSize_data();
    void windowKeepsTheChosenSize();
    void windowKeepsASizeTheUserChose();
    void portableModeKeepsSettingsBesideTheProgram();
    void portablePassesUseThePortableScaleFile();
    void settingsStoreIsPrivateFromItsFirstWrite_data();
    void settingsStoreIsPrivateFromItsFirstWrite();
    void scaleFileSetsTheScaleFactor();
    void settingsPageRestartsWithTheNewScale();
    void webEngineWaitsForTheFirstWebPage();
    void webPageWithoutSandboxAsRootSaysWhy();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();

private:
    QString home() const { return qEnvironmentVariable("HOME") + QStringLiteral("/.tesyra"); }
    QString probe() const { return QStringLiteral(TESYRA_PROBE_PATH); }
    StageTree tree(const QString& program, bool withConf = true, bool withData = true);
    // Every file and folder under the folders, with its size and time stamp.
    // Starts the probe with args and waits for its first report; its
    // standard error goes on collecting into *err.
    bool startProbe(StageTree& t, QProcess& process, const QStringList& args, QString* err);
    static bool endProbe(QProcess& process, QString* err);

    QScopedPointer<QTemporaryDir> m_dir;
    // The service stand-in of the web page cases, started once for the file
    // while the other cases run (it logs every request).
    ServerProcess m_service;
};

// A failure message is cut at about 1,000 characters: a program that did not
// end cleanly has its whole output written out first (a sanitizer's report
// starts far from the end).
bool endedCleanly(int code, const QString& output)
{
    if (code == 0)
        return true;
    std::fprintf(stderr, "--- the program's output (exit code %d) ---\n%s\n--- end ---\n", code, qPrintable(output));
    return false;
}

void TestStartup::initTestCase()
{
    // The cases empty the home and configuration folders: only those of an
    // isolated run (cmake/run-isolated.sh), never a user's or the current folder.
    QVERIFY2(isolatedRun(), "run through ctest: HOME and XDG_CONFIG_HOME must be the isolated run's folders");
    QVERIFY2(m_service.launch(QStringLiteral("platform/webservice/server.py"),
                              { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-on-eof"),
                                QStringLiteral("--verbose") }),
             qPrintable(m_service.errorText()));
}

void TestStartup::init()
{
    // Every case starts with an empty home folder.
    QDir(home()).removeRecursively();
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
    m_dir.reset(new QTemporaryDir());
    QVERIFY(m_dir->isValid());
}

StageTree TestStartup::tree(const QString& program, bool withConf, bool withData)
{
    StageTree t;
    if (!t.make(m_dir->path() + QStringLiteral("/tree"), program, withConf, withData))
        qFatal("cannot copy the staged tree");
    return t;
}

bool TestStartup::startProbe(StageTree& t, QProcess& process, const QStringList& args, QString* err)
{
    connect(&process, &QProcess::readyReadStandardError, this,
            [&process, err] { *err += QString::fromLocal8Bit(process.readAllStandardError()); });
    if (!t.start(process, args))
        return false;
    return QTest::qWaitFor([&] { return err->contains(QStringLiteral("probe: scale=")); }, 120000);
}

bool TestStartup::endProbe(QProcess& process, QString* err)
{
    // Asked again while it runs: a window that was not shown yet misses it.
    QDeadlineTimer deadline(60000);
    while (process.state() == QProcess::Running && !deadline.hasExpired()) {
        askWindowsToClose(process.processId());
        process.waitForFinished(500);
    }
    if (process.state() != QProcess::NotRunning)
        return false;
    *err += QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TestStartup::learnerReportsSslAndEndsWhenClosed()
{
    StageTree t = tree(stageDir() + QStringLiteral("/bin/tesyra"));
    {
        const int code = t.run({}, true);
        QVERIFY2(endedCleanly(code, t.err), qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(t.err.right(3000))));
    }
    const QStringList lines = t.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), qPrintable(t.err));
    QVERIFY2(QRegularExpression(QStringLiteral("^SSL supports \\? => [01]\\S")).match(lines.first()).hasMatch(),
             qPrintable(lines.first()));
    QCOMPARE(t.out.count(QStringLiteral("SSL supports")), 1);
    QVERIFY2(t.err.contains(QStringLiteral("Loading application ...")), qPrintable(t.err));
    QVERIFY(!t.err.contains(QStringLiteral("Cannot open")));
    // The learner works on the model of the login "default".
    QVERIFY(t.err.contains(QStringLiteral("/backup/default/")));

    // The end of the pass wrote the user configuration and the scale file.
    QVERIFY(t.err.contains(QStringLiteral("Write user configuration into ") + home() + QStringLiteral("/tesyra.json")));
    QVERIFY(readFile(home() + QStringLiteral("/tesyra.json")).contains("\"configuration\""));
    QCOMPARE(QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1"));
}

void TestStartup::designerReportsSslOnDebugChannel()
{
    StageTree t = tree(stageDir() + QStringLiteral("/bin/tesyra-designer"));
    {
        const int code = t.run({}, true);
        QVERIFY2(endedCleanly(code, t.err), qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(t.err.right(3000))));
    }
    QVERIFY2(!t.out.contains(QStringLiteral("SSL")), qPrintable(t.out));
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\n)(true|false) \"[^\"]*\" \"[^\"]*\"\\n")).match(t.err).hasMatch(),
             qPrintable(t.err));
    // No default login, no model read at start.
    QVERIFY(!t.err.contains(QStringLiteral("/backup/default/")));
    QVERIFY(QFile::exists(home() + QStringLiteral("/tesyra.json")));
}

void TestStartup::missingFilesAreReported()
{
    StageTree t = tree(probe(), false, false);
    QCOMPARE(t.run({ QStringLiteral("exit") }), 0);
    const QString conf = QDir::cleanPath(t.root + QStringLiteral("/conf/tesyra.json"));
    QVERIFY2(t.err.contains(QStringLiteral("ERROR TESYRA - Cannot open configuration file ") + conf),
             qPrintable(t.err));
    QVERIFY(t.err.contains(QStringLiteral("ERROR TESYRA - Cannot open data file")));
    // The pass went on with the defaults and created the user copy.
    QVERIFY(t.err.contains(QStringLiteral("probe: scale=1 ")));
    QVERIFY(QFile::exists(home() + QStringLiteral("/tesyra.json")));

    // A configuration that is not JSON is reported and the pass goes on.
    QFile bad(home() + QStringLiteral("/tesyra.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("{ not json");
    bad.close();
    QCOMPARE(t.run({ QStringLiteral("exit") }), 0);
    QVERIFY2(t.err.contains(QRegularExpression(QStringLiteral("ERROR TESYRA - offset \\d+"))), qPrintable(t.err));
}

void TestStartup::unwritableScaleFileIsReported()
{
    StageTree t = tree(probe());
    // A folder where the file goes: it can be neither read nor replaced.
    QVERIFY(QDir().mkpath(home() + QStringLiteral("/scale.ini")));
    QCOMPARE(t.run({ QStringLiteral("exit") }), 0);
    QVERIFY(t.err.contains(QStringLiteral("probe: scale=1 ")));
    QVERIFY2(t.err.contains(QStringLiteral("WARN  TESYRA - Cannot write scale file ") + home()
                            + QStringLiteral("/scale.ini")),
             qPrintable(t.err));
    QVERIFY(QFileInfo(home() + QStringLiteral("/scale.ini")).isDir());
}

void TestStartup::emptyMainDocumentEndsWithOneAndWritesNothing()
{
    StageTree t = tree(probe());
    QCOMPARE(t.run({ QStringLiteral("empty") }), 1);
    QVERIFY(t.err.contains(QStringLiteral("ERROR TESYRA - Cannot load main.qml")));
    QVERIFY(!t.err.contains(QStringLiteral("Execute application")));
    QVERIFY(!QFile::exists(home() + QStringLiteral("/tesyra.json")));
    QVERIFY(!QFile::exists(home() + QStringLiteral("/scale.ini")));
}

void TestStartup::standardButtonsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("learner") << QString();
    QTest::newRow("designer") << QStringLiteral("designer");
}

// A program that starts in French and switches to English shows Qt's own
// button texts in English too, and in French again after switching back.
void TestStartup::standardButtonsFollowTheLanguage()
{
    QFETCH(QString, program);
    StageTree t = tree(probe());
    const QString conf = t.root + QStringLiteral("/conf/tesyra.json");
    QByteArray text = readFile(conf);
    QVERIFY(text.contains("\"language\": \"en\""));
    text.replace("\"language\": \"en\"", "\"language\": \"fr\"");
    QVERIFY(writeFile(conf, text));
    QStringList args = { QStringLiteral("languages"), QStringLiteral("exit") };
    if (!program.isEmpty())
        args << program;
    const int code = t.run(args);
    QVERIFY2(endedCleanly(code, t.err), qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(t.err.right(3000))));
    QVERIFY2(t.err.contains(QStringLiteral("probe: cancel=Annuler/Cancel/Annuler")), qPrintable(t.err.right(3000)));
}

void TestStartup::restartRunsASecondPass()
{
    StageTree t = tree(probe());
    QCOMPARE(t.run({ QStringLiteral("restart-once") }), 0);
    // Two whole passes: SSL line, configuration and default model read twice.
    QCOMPARE(t.out.count(QStringLiteral("SSL supports ? => ")), 2);
    QCOMPARE(t.err.count(QStringLiteral("Load default model data file")), 2);
    QCOMPARE(t.err.count(QStringLiteral("Load font in path")), 2);
    // The first pass wrote the scale; the second read it back before its
    // application object existed.
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1 ratio=1 ")), qPrintable(t.err));
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1.5 ratio=1.5 ")), qPrintable(t.err));
    QCOMPARE(QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1.5"));
    // What the pages see of the pass.
    QVERIFY(t.err.contains(QStringLiteral("login=[default]")));
    QVERIFY(t.err.contains(QStringLiteral("domain=tesyra.invalid name=tesyra display=Tesyra version=1.1.1")));
    QVERIFY(t.err.contains(QStringLiteral("locale=en_US")));
    QVERIFY(t.err.contains(QStringLiteral("speech=true")));
}

namespace {

// The font family and pixel size of the probe's styled text, one per pass.
QStringList probeFonts(const QString& err)
{
    QStringList fonts;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("probe: .* font=\\[([^\\]]*)\\] size=(\\d+)")).globalMatch(err);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        fonts << match.captured(1) + QLatin1Char(' ') + match.captured(2);
    }
    return fonts;
}

} // namespace

void TestStartup::restartedPassKeepsTheFont()
{
    StageTree t = tree(probe());
    // A fresh start at the scale of the restarted pass.
    QDir().mkpath(home());
    QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).setValue("scale", 1.5);
    QCOMPARE(t.run({ QStringLiteral("exit") }), 0);
    const QStringList fresh = probeFonts(t.err);
    QCOMPARE(fresh.size(), 1);
    // The style's font.
    QVERIFY2(fresh.first().startsWith(QLatin1String("Roboto ")), qPrintable(fresh.first()));

    QDir(home()).removeRecursively();
    QCOMPARE(t.run({ QStringLiteral("restart-once") }), 0);
    QCOMPARE(probeFonts(t.err), QStringList({ fresh.first(), fresh.first() }));
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1.5 ")), qPrintable(t.err));
}

void TestStartup::designerRestartRunsASecondPass()
{
    StageTree t = tree(probe());
    // "Restart to apply" restarts the designer as it does the learner.
    QCOMPARE(t.run({ QStringLiteral("designer"), QStringLiteral("restart-once") }), 0);
    QCOMPARE(t.err.count(QStringLiteral("Load default model data file")), 2);
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1 ratio=1 ")), qPrintable(t.err));
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1.5 ratio=1.5 ")), qPrintable(t.err));
    QCOMPARE(t.err.count(QStringLiteral("login=[] ")), 2);
    QVERIFY(t.err.contains(QStringLiteral("name=tesyra_designer display=Tesyra Designer")));
    QVERIFY(!t.out.contains(QStringLiteral("SSL")));
    QCOMPARE(QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1.5"));
}

void TestStartup::secondStartShowsTheFirstAndTouchesNothing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("other");
    QTest::newRow("learner") << QString() << QStringLiteral("designer");
    QTest::newRow("designer") << QStringLiteral("designer") << QString();
    QTest::newRow("portable learner") << QStringLiteral("-p") << QStringLiteral("designer");
}

void TestStartup::secondStartShowsTheFirstAndTouchesNothing()
{
    QFETCH(QString, program);
    QFETCH(QString, other);
    StageTree t = tree(probe());
    const QStringList words = program.isEmpty() ? QStringList() : QStringList { program };
    QString firstErr;
    QProcess first;
    // A failed check leaves no program running.
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(30000);
    });
    QVERIFY2(startProbe(t, first, words + QStringList { QStringLiteral("wait") }, &firstErr), qPrintable(firstErr));
    // The first one's writes of its start are over.
    QTRY_VERIFY_WITH_TIMEOUT(firstErr.contains(QStringLiteral("Execute application ...")), 60000);
    const QStringList folders = { qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"),
                                  t.root + QStringLiteral("/.tesyra") };
    const QStringList before = folderState(folders);

    QCOMPARE(t.run(words + QStringList { QStringLiteral("restart") }), 0);
    const QString name =
        program == QLatin1String("designer") ? QStringLiteral("Tesyra Designer") : QStringLiteral("Tesyra");
    QVERIFY2(t.err.contains(name + QStringLiteral(" is already open for the home folder ")), qPrintable(t.err));
    QVERIFY2(t.err.contains(QStringLiteral(": its window is shown")), qPrintable(t.err));
    QVERIFY(!t.err.contains(QStringLiteral("Loading application")));
    QVERIFY(!t.err.contains(QStringLiteral("probe:")));
    const QStringList after = folderState(folders);
    QVERIFY2(after == before,
             qPrintable(QStringLiteral("before:\n%1\nafter:\n%2").arg(before.join('\n'), after.join('\n'))));
    QTRY_VERIFY_WITH_TIMEOUT(firstErr.contains(QStringLiteral("Another start asked for the window: shown")), 30000);

    // The other program shares the home and runs beside it.
    const QStringList otherWords = other.isEmpty() ? QStringList() : QStringList { other };
    QCOMPARE(t.run(otherWords + QStringList { QStringLiteral("exit") }), 0);
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=")), qPrintable(t.err));

    QVERIFY2(endProbe(first, &firstErr), qPrintable(firstErr.right(3000)));
    // Once it has ended, the next start runs.
    QCOMPARE(t.run(words + QStringList { QStringLiteral("exit") }), 0);
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=")), qPrintable(t.err));
}

void TestStartup::lockOfAKilledProgramIsTakenOver()
{
    StageTree t = tree(probe());
    QString firstErr;
    QProcess first;
    // A failed check leaves no program running.
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(30000);
    });
    QVERIFY2(startProbe(t, first, { QStringLiteral("wait") }, &firstErr), qPrintable(firstErr));
    first.kill();
    QVERIFY(first.waitForFinished(60000));
    QVERIFY(QFile::exists(home() + QStringLiteral("/tesyra.lock")));
    QCOMPARE(t.run({ QStringLiteral("exit") }), 0);
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=")), qPrintable(t.err));
    QVERIFY(!t.err.contains(QStringLiteral("already open")));
    // A program that ends well leaves no lock.
    QVERIFY(!QFile::exists(home() + QStringLiteral("/tesyra.lock")));
}

void TestStartup::signalEndsLikeAWindowClose_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("program");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QString();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QString();
    // Ctrl+C in the terminal that started it.
    QTest::newRow("SIGINT") << int(SIGINT) << QString();
    QTest::newRow("designer, SIGTERM") << int(SIGTERM) << QStringLiteral("designer");
    QTest::newRow("designer, SIGINT") << int(SIGINT) << QStringLiteral("designer");
}

void TestStartup::signalEndsLikeAWindowClose()
{
    QFETCH(int, signal);
    QFETCH(QString, program);
    StageTree t = tree(probe());
    QString err;
    QProcess first;
    // A failed check leaves no program running.
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(30000);
    });
    const QStringList words = program.isEmpty() ? QStringList() : QStringList { program };
    QVERIFY2(startProbe(t, first, words + QStringList { QStringLiteral("wait") }, &err), qPrintable(err));
    QTRY_VERIFY_WITH_TIMEOUT(err.contains(QStringLiteral("Execute application ...")), 60000);
    QVERIFY(!QFile::exists(home() + QStringLiteral("/tesyra.json")));
    QCOMPARE(::kill(pid_t(first.processId()), signal), 0);
    QVERIFY(first.waitForFinished(60000));
    err += QString::fromLocal8Bit(first.readAllStandardError());
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    // The window's close ran its handler, and the pass its end.
    QVERIFY2(err.contains(QStringLiteral("probe: closing")), qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("Write user configuration into")));
    QVERIFY(QFile::exists(home() + QStringLiteral("/tesyra.json")));
}

void TestStartup::endOfSessionClosesTheWindow()
{
    // The event loop ends with the window open: its close handler runs.
    StageTree t = tree(probe());
    QCOMPARE(t.run({ QStringLiteral("quit") }), 0);
    QVERIFY2(t.err.contains(QStringLiteral("probe: closing")), qPrintable(t.err));
    QVERIFY(t.err.contains(QStringLiteral("Write user configuration into")));
}

void TestStartup::windowKeepsTheChosenSize_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("store");
    QTest::newRow("learner") << QStringLiteral("tesyra") << QStringLiteral("tesyra");
    QTest::newRow("designer") << QStringLiteral("tesyra-designer") << QStringLiteral("tesyra_designer");
}

void TestStartup::windowKeepsTheChosenSize()
{
    QFETCH(QString, program);
    QFETCH(QString, store);
    // A windowed 900 x 800 chosen earlier; now a scale of 1.5 on the
    // 1280 x 1024 display leaves 853 x 682 for the window.
    const QString storePath =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tesyra/") + store + QStringLiteral(".conf");
    {
        QSettings settings(storePath, QSettings::IniFormat);
        settings.setValue("state", 2);
        settings.setValue("width", 900);
        settings.setValue("height", 800);
    }
    QDir().mkpath(home());
    QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).setValue("scale", 1.5);
    StageTree t = tree(stageDir() + QStringLiteral("/bin/") + program);
    {
        const int code = t.run({}, true);
        QVERIFY2(endedCleanly(code, t.err), qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(t.err.right(3000))));
    }
    QSettings settings(storePath, QSettings::IniFormat);
    QCOMPARE(settings.value("state").toInt(), 2);
    QCOMPARE(settings.value("width").toInt(), 900);
    QCOMPARE(settings.value("height").toInt(), 800);
}

void TestStartup::windowKeepsASizeTheUserChose()
{
    const QString storePath = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tesyra/tesyra.conf");
    QSettings(storePath, QSettings::IniFormat).setValue("state", 2);
    StageTree t = tree(stageDir() + QStringLiteral("/bin/tesyra"));
    QString err;
    QProcess learner;
    const auto stop = qScopeGuard([&learner] {
        learner.kill();
        learner.waitForFinished(30000);
    });
    QVERIFY(t.start(learner, {}));
    // The resize reaches the program before the close sent after it.
    QTRY_VERIFY_WITH_TIMEOUT(resizeWindows(learner.processId(), QSize(700, 500)) > 0, 120000);
    QVERIFY2(endProbe(learner, &err), qPrintable(err.right(3000)));
    QSettings settings(storePath, QSettings::IniFormat);
    QCOMPARE(settings.value("width").toInt(), 700);
    QCOMPARE(settings.value("height").toInt(), 500);
}

void TestStartup::portableModeKeepsSettingsBesideTheProgram()
{
    StageTree t = tree(probe());
    QCOMPARE(t.run({ QStringLiteral("-p"), QStringLiteral("settings"), QStringLiteral("exit") }), 0);
    const QString portableHome = t.root + QStringLiteral("/.tesyra");
    QVERIFY2(t.err.contains(QStringLiteral("portable=true")), qPrintable(t.err));
    QVERIFY(QFileInfo(portableHome + QStringLiteral("/backup")).isDir());
    QVERIFY(QFile::exists(portableHome + QStringLiteral("/tesyra.json")));
    const QString ini = portableHome + QStringLiteral("/tesyra/tesyra.ini");
    QVERIFY2(readFile(ini).contains("probe-user"), qPrintable(ini));
    // Nothing went to the user's own settings store or configuration.
    QVERIFY(!QFile::exists(home() + QStringLiteral("/tesyra.json")));
    QVERIFY(!QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tesyra")).exists());

    // The designer's store is its own file.
    QCOMPARE(t.run({ QStringLiteral("designer"), QStringLiteral("--portable"), QStringLiteral("settings"),
                     QStringLiteral("exit") }),
             0);
    QVERIFY(readFile(portableHome + QStringLiteral("/tesyra/tesyra_designer.ini")).contains("probe-user"));
}

void TestStartup::portablePassesUseThePortableScaleFile()
{
    QDir().mkpath(home());
    QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).setValue("scale", 1.25);
    const QStringList realFolders = { qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_CONFIG_HOME") };
    const QStringList before = folderState(realFolders);
    StageTree t = tree(probe());
    QCOMPARE(t.run({ QStringLiteral("-p"), QStringLiteral("restart-once") }), 0);
    // Both passes use the portable home's scale file: absent in the first,
    // 1.5 from the first pass's end in the second.
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1 ratio=1 ")), qPrintable(t.err));
    QVERIFY2(t.err.contains(QStringLiteral("probe: scale=1.5 ratio=1.5 ")), qPrintable(t.err));
    QCOMPARE(QSettings(t.root + QStringLiteral("/.tesyra/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1.5"));
    // The user's own home and settings folders are untouched.
    QCOMPARE(folderState(realFolders), before);
    QCOMPARE(QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1.25"));
}

void TestStartup::settingsStoreIsPrivateFromItsFirstWrite_data()
{
    QTest::addColumn<bool>("designer");
    QTest::addColumn<bool>("portable");
    QTest::newRow("learner") << false << false;
    QTest::newRow("designer") << true << false;
    QTest::newRow("portable learner") << false << true;
    QTest::newRow("portable designer") << true << true;
}

void TestStartup::settingsStoreIsPrivateFromItsFirstWrite()
{
    QFETCH(bool, designer);
    QFETCH(bool, portable);
    StageTree t = tree(probe());
    QStringList args;
    if (designer)
        args << QStringLiteral("designer");
    if (portable)
        args << QStringLiteral("-p");
    // The first value of the store comes from a page's own settings object.
    args << QStringLiteral("labs") << QStringLiteral("exit");
    // A common umask that lets others read new files.
    const mode_t old = ::umask(022);
    const int code = t.run(args);
    ::umask(old);
    QVERIFY2(endedCleanly(code, t.err), qPrintable(t.err.right(3000)));
    const QString name = designer ? QStringLiteral("tesyra_designer") : QStringLiteral("tesyra");
    const QString store = portable ? t.root + QStringLiteral("/.tesyra/tesyra/") + name + QStringLiteral(".ini")
                                   : qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tesyra/") + name
                                         + QStringLiteral(".conf");
    QVERIFY2(readFile(store).contains("probe-labs"), qPrintable(store));
    QCOMPARE(QFile::permissions(store) & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void TestStartup::scaleFileSetsTheScaleFactor()
{
    QDir().mkpath(home());
    {
        QSettings scale(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat);
        scale.setValue("scale", QStringLiteral("2"));
    }
    StageTree t = tree(probe());
    QCOMPARE(t.run({ QStringLiteral("exit") }), 0);
    QVERIFY2(t.err.contains(QStringLiteral("ratio=2 ")), qPrintable(t.err));
    // Written back from the configuration at the end of the pass.
    QCOMPARE(QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1"));
}

void TestStartup::webEngineWaitsForTheFirstWebPage()
{
    // The start-up leaves the web engine out until a page shows a web page;
    // then the page loads from the stand-in service.
    QVERIFY2(m_service.waitForPort(), qPrintable(m_service.errorText()));
    // Only the requests of this case.
    const int before = m_service.standardError().size();
    const QString address = m_service.baseUrl() + QStringLiteral("/__control/log?since=0");
    qputenv("TESYRA_PROBE_WEB", address.toUtf8());
    StageTree t = tree(QStringLiteral(TESYRA_PAGES_PROBE_PATH));
    const int code = t.run({});
    qunsetenv("TESYRA_PROBE_WEB");
    QVERIFY2(endedCleanly(code, t.err), qPrintable(t.err.right(3000)));
    QVERIFY2(t.err.contains(QStringLiteral("pagesprobe: pass 1 no web engine before a web page")), qPrintable(t.err));
    QVERIFY2(t.err.contains(QStringLiteral("pagesprobe: pass 1 web page loaded with the web engine")),
             qPrintable(t.err));
    // The service's request lines arrive through the event loop.
    QTRY_VERIFY2_WITH_TIMEOUT(m_service.standardError().mid(before).contains("GET /__control/log?since=0"),
                              m_service.standardError().constData(), 10000);
}

void TestStartup::webPageWithoutSandboxAsRootSaysWhy()
{
    if (::geteuid() != 0)
        QSKIP("the web engine refuses to start only as root");
    // As root with its sandbox on, the web engine would end the process at
    // its start; the page says why instead and the program goes on.
    QVERIFY2(m_service.waitForPort(), qPrintable(m_service.errorText()));
    qputenv("TESYRA_PROBE_WEB", QString(m_service.baseUrl() + QStringLiteral("/__control/log?since=0")).toUtf8());
    StageTree t = tree(QStringLiteral(TESYRA_PAGES_PROBE_PATH));
    t.webSandbox = true;
    const int code = t.run({});
    qunsetenv("TESYRA_PROBE_WEB");
    QVERIFY2(endedCleanly(code, t.err), qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(t.err.right(3000))));
    QVERIFY2(t.err.contains(QStringLiteral(
                 "pagesprobe: pass 1 web page refused: Web pages cannot be shown when the program runs as the "
                 "administrator (root).")),
             qPrintable(t.err));
    QVERIFY(!t.err.contains(QStringLiteral("web page loaded")));
}

void TestStartup::windowFitsTheScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("inside") << QRect(10, 20, 900, 700) << screen << QRect(10, 20, 900, 700);
    QTest::newRow("too large") << QRect(0, 0, 1125, 1000) << screen << QRect(0, 0, 1024, 768);
    QTest::newRow("off the right and bottom") << QRect(600, 500, 900, 700) << screen << QRect(124, 68, 900, 700);
    QTest::newRow("off the left and top") << QRect(-300, -50, 400, 300) << screen << QRect(0, 0, 400, 300);
    QTest::newRow("panel at the top") << QRect(0, 0, 900, 800) << QRect(0, 32, 1024, 736) << QRect(0, 32, 900, 736);
    QTest::newRow("second screen") << QRect(1000, 100, 900, 800) << QRect(1024, 0, 800, 600)
                                   << QRect(1024, 0, 800, 600);
    QTest::newRow("no screen area") << QRect(5, 5, 900, 800) << QRect() << QRect(5, 5, 900, 800);
}

void TestStartup::windowFitsTheScreen()
{
    QFETCH(QRect, window);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(tesyra::startup::fitInside(window, available), fitted);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

void TestStartup::settingsPageRestartsWithTheNewScale()
{
    // The learner's own pages: the settings page's scale and "Restart to apply".
    StageTree t = tree(QStringLiteral(TESYRA_PAGES_PROBE_PATH));
    const int code = t.run({});
    // The end of the output says why: a failure message is cut at its start.
    QVERIFY2(endedCleanly(code, t.err),
             qPrintable(QStringLiteral("exit code %1, output ends: %2").arg(code).arg(t.err.right(800))));
    QVERIFY2(t.err.contains(QStringLiteral("pagesprobe: pass 1 restart shown")), qPrintable(t.err));
    QVERIFY2(!t.err.contains(QStringLiteral("restart shown for the same scale")), qPrintable(t.err));
    // The restart ran a second pass with the chosen scale.
    QVERIFY2(t.err.contains(QStringLiteral("pagesprobe: pass 2 scale factor 1.5")), qPrintable(t.err));
    QVERIFY(t.err.contains(QStringLiteral("pagesprobe: ended with 0 after 2 passes")));
    QCOMPARE(t.out.count(QStringLiteral("SSL supports ? => ")), 2);
    QCOMPARE(QSettings(home() + QStringLiteral("/scale.ini"), QSettings::IniFormat).value("scale").toString(),
             QStringLiteral("1.5"));
}
