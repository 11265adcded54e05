/*
 * Checks ApplicationInterface from the outside: defaults, language switching, model and
 * configuration files, permissions, kid settings, logging, leaving the event loop and calls from a
 * worker thread. Each test builds its own facade, but the home folder, the settings store, the
 * umask, the default locale and the message handler are shared, so a change to them reaches later
 * tests unless it is put back. Tests that save models use login names of their own for this
 * reason.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

#include "common/logmanager.h"
#include "common/testsupport.h"
#include "common/translator.h"
#include "core/application.h"
#include "core/applicationinterface.h"
#include "core/modelstore.h"
#include "datamodel/configuration.h"
#include "datamodel/kid.h"
#include "datamodel/languagelist.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_modelfixture.h"

using tesyra::Translator;
using tesyra::common::LogManager;
using tesyra::core::Application;
using tesyra::core::ApplicationInterface;
using tesyra::core::GoogleAnalytics;
using tesyra::core::ModelStore;
using tesyra::core::TextSpeech;
using tesyra::datamodel::Configuration;
using tesyra::datamodel::Course;
using tesyra::datamodel::Kid;
using tesyra::datamodel::LanguageList;
using tesyra::datamodel::TesyraModel;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::test::fileMode;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Global because a Qt message handler is a plain function without a context argument.
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

} // namespace

// Qt Test runs initTestCase() first and then the other slots in the order they are declared; a
// slot with a _data companion runs once per row.
class TestApplicationInterface : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The tests write, overwrite and remove files below the home folder. When this check
        // fails, Qt Test skips the remaining tests, so a real home folder is left alone.
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        // A common umask that lets others read new files.
        ::umask(022);
        TesyraPath::makePath(false);
        QVERIFY(QFileInfo(backupFolder()).isDir());
        LogManager::GetInstance().setBenchmarkEnabled(true);
    }

    void applicationObject()
    {
        // The cast succeeds because main() creates an Application rather than a stock Qt
        // application object.
        auto* application = qobject_cast<Application*>(QCoreApplication::instance());
        QVERIFY(application);
        // The signal is looked up by its signature at run time, and indexOfSignal() returns -1
        // when there is none.
        QVERIFY(application->metaObject()->indexOfSignal("back()") >= 0);

        ApplicationInterface facade;
        QVERIFY(application->initialize(&facade));
        application->clean();

        // Events still travel through notify and the facade's filter.
        QTimer timer;
        timer.setSingleShot(true);
        QSignalSpy timeout(&timer, &QTimer::timeout);
        // A timer of 0 ms fires on the next pass of the event loop. If the event were swallowed on
        // its way, the wait below would end after 2 seconds with false.
        timer.start(0);
        QVERIFY(timeout.wait(2000));
    }

    void construction()
    {
        // Stored before the facade is built, since the tracker is expected to hold the id right
        // after construction.
        QSettings().setValue(GoogleAnalytics::cst_setting_tracking_id, QStringLiteral("UA-000-1"));
        // The window is neither shown nor handed to the facade, yet its 640 by 480 size must turn
        // up as the tracker's viewport.
        auto window = std::make_unique<QWindow>();
        window->setGeometry(20, 30, 640, 480);

        // The owner outlives the facade. The voice is its child, so a null pointer after the inner
        // block shows that the facade deleted the voice, not the owner.
        QObject owner;
        QPointer<TextSpeech> speech;
        {
            ApplicationInterface facade(&owner);
            QCOMPARE(facade.get_portable(), false);
            QCOMPARE(facade.language(), QStringLiteral("en"));
            QCOMPARE(facade.login(), QString());
            QCOMPARE(facade.getCurrentKidId(), -1);
            QCOMPARE(facade.get_configurationPath(), QString());
            QCOMPARE(facade.get_tesyraModel().get_topicModel().topicCount(), 0);

            speech = facade.get_p_textSpeech();
            QVERIFY(speech);
            QCOMPARE(speech->parent(), &owner);
            QVERIFY(!speech->getEngine());

            GoogleAnalytics* tracker = facade.getGoogleAnalytics();
            QCOMPARE(tracker->sendInterval(), 5000);
            QCOMPARE(tracker->language(), QStringLiteral("en"));
            QCOMPARE(tracker->trackingID(), QStringLiteral("UA-000-1"));
            QCOMPARE(tracker->viewportSize(), QStringLiteral("640x480"));
        }
        // The facade deletes its reading voice.
        QVERIFY(!speech);
        // The settings store outlives this test, so the id is taken out again.
        QSettings().remove(GoogleAnalytics::cst_setting_tracking_id);
    }

    // The object handed over goes with the facade; the one it replaced, or
    // the one taken back with null, stays with the caller.
    void replacedTextSpeechIsNotDeleted_data()
    {
        QTest::addColumn<bool>("handOver");
        QTest::newRow("replaced") << true;
        QTest::newRow("taken back") << false;
    }

    void replacedTextSpeechIsNotDeleted()
    {
        QFETCH(bool, handOver);
        QPointer<TextSpeech> first;
        // QPointer turns null when its object is deleted, which lets the checks after the block
        // tell which voices survived the facade.
        QPointer<TextSpeech> second = handOver ? new TextSpeech : nullptr;
        {
            ApplicationInterface facade;
            first = facade.get_p_textSpeech();
            QVERIFY(first);
            facade.set_p_textSpeech(second);
            QCOMPARE(facade.get_p_textSpeech(), second.data());
        }
        QVERIFY(first);
        // Holds in both rows: the voice handed over was deleted with the facade, and in the other
        // row there was none from the start.
        QVERIFY(!second);
        // The facade has let go of the first voice, so the test must delete it.
        delete first.data();
    }

    void portableAndLoginSignalOnChangeOnly()
    {
        ApplicationInterface facade;
        QSignalSpy portable(&facade, &ApplicationInterface::portableChanged);
        QSignalSpy login(&facade, &ApplicationInterface::loginChanged);

        // False is the initial value and true is set twice, so three calls make a single change
        // and a single signal.
        facade.set_portable(false);
        facade.set_portable(true);
        facade.set_portable(true);
        QCOMPARE(portable.count(), 1);
        QCOMPARE(portable.at(0).at(0).toBool(), true);
        QCOMPARE(facade.property("portable").toBool(), true);

        facade.setLogin(QStringLiteral("default"));
        facade.setLogin(QStringLiteral("default"));
        QCOMPARE(login.count(), 1);
        QCOMPARE(login.at(0).at(0).toString(), QStringLiteral("default"));
        // A new login alone neither loads nor saves.
        QVERIFY(!QFileInfo::exists(modelPath(QStringLiteral("default"))));
    }

    void languageSwitchLoadsCatalogues()
    {
        const QString folder = TesyraPath::getTranslationPath();
        QVERIFY2(QFileInfo::exists(folder + QStringLiteral("/tesyra_fr.qm")), qPrintable(folder));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/qt_fr.qm")));

        // The catalogues of the folder also make the language list.
        LanguageList languages;
        languages.loadDirectory(folder);
        QStringList codes;
        for (int i = 0; i < languages.size(); ++i)
            codes << languages.at(i).getCode();
        // Sorted so that the comparison does not depend on the order in which the folder was read.
        codes.sort();
        QCOMPARE(codes, (QStringList { QStringLiteral("de"), QStringLiteral("fr") }));

        // These are functions rather than strings because the text must be looked up again after
        // each switch, with the translators installed at that moment.
        const auto appText = [] { return Translator::tr("Version %1"); };
        const auto qtText = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        // The C locale differs from every language used below, so a switch that changes the
        // default locale can be told from one that does nothing.
        QLocale::setDefault(QLocale::c());
        {
            ApplicationInterface facade;
            QSignalSpy changed(&facade, &ApplicationInterface::languageChanged);

            // "en" is already the facade's language, so there is no signal and the default locale
            // stays at C.
            facade.setLanguage(QStringLiteral("en"));
            QCOMPARE(changed.count(), 0);
            QCOMPARE(appText(), QStringLiteral("Version %1"));
            QCOMPARE(QLocale().language(), QLocale::C);

            facade.setLanguage(QStringLiteral("fr"));
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("fr"));
            QCOMPARE(facade.language(), QStringLiteral("fr"));
            QCOMPARE(appText(), QString::fromUtf8("Édition %1"));
            QCOMPARE(facade.getVersionName(QStringLiteral("2")), QString::fromUtf8("Édition 2"));
            QCOMPARE(qtText(), QStringLiteral("Annuler"));
            QCOMPARE(QLocale().language(), QLocale::French);
            QCOMPARE(facade.getGoogleAnalytics()->language(), QStringLiteral("fr"));

            // Setting the current language again must not signal: the count stays at 1.
            facade.setLanguage(QStringLiteral("fr"));
            QCOMPARE(changed.count(), 1);

            // No Qt catalogue for German: the earlier French one is gone.
            facade.setLanguage(QStringLiteral("de"));
            QCOMPARE(changed.count(), 2);
            QCOMPARE(appText(), QStringLiteral("Fassung %1"));
            QCOMPARE(qtText(), QStringLiteral("Cancel"));
            QCOMPARE(QLocale().language(), QLocale::German);

            // Missing catalogues leave the source texts.
            facade.setLanguage(QStringLiteral("it"));
            QCOMPARE(appText(), QStringLiteral("Version %1"));
            QCOMPARE(QLocale().language(), QLocale::Italian);

            // Going back to French after a language without catalogues must load them anew.
            facade.setLanguage(QStringLiteral("fr"));
            QCOMPARE(appText(), QString::fromUtf8("Édition %1"));
        }
        // The destroyed facade took its translators with it.
        QCOMPARE(appText(), QStringLiteral("Version %1"));
        QCOMPARE(qtText(), QStringLiteral("Cancel"));
        // The default locale is process-wide and the facade leaves it at French, so it is set back
        // for the tests that follow.
        QLocale::setDefault(QLocale::c());
    }

    // The facade's model calls go to the store with the current login.
    void modelGoesThroughTheStore_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }

    void modelGoesThroughTheStore()
    {
        QFETCH(bool, encrypt);
        // Each row gets a file of its own, through-plain or through-encrypted, so neither can read
        // what the other wrote.
        const QString login = QStringLiteral("through-%1").arg(QTest::currentDataTag());
        ApplicationInterface facade;
        facade.setLogin(login);
        fillModel(facade.get_tesyraModel());
        QVERIFY(facade.saveTesyraModel(encrypt));

        // A separate store reads the file back, so the comparison covers what reached the disk and
        // not just what the facade holds in memory.
        ModelStore store;
        TesyraModel model;
        QVERIFY(store.load(login, model, encrypt));
        QCOMPARE(model.toJson(QJsonDocument::Compact), facade.get_tesyraModel().toJson(QJsonDocument::Compact));

        // The file is changed behind the facade's back. Its load must then bring in the new
        // description and replace the one in memory.
        model.setDescription(QStringLiteral("changed"));
        QVERIFY(store.save(login, model, encrypt));
        QVERIFY(facade.loadTesyraModel(encrypt));
        QCOMPARE(facade.get_tesyraModel().description(), QStringLiteral("changed"));
        QCOMPARE(facade.get_tesyraModel().filename(), modelPath(login));
        if (!encrypt) {
            // Without an argument: plain.
            QVERIFY(facade.saveTesyraModel());
            QCOMPARE(readFile(modelPath(login)), facade.get_tesyraModel().toJson(QJsonDocument::Indented));
            QVERIFY(facade.loadTesyraModel());
        }

        // A failed load leaves an empty model.
        QVERIFY(!facade.loadTesyraModel(!encrypt));
        QCOMPARE(facade.get_tesyraModel().get_topicModel().topicCount(), 0);
    }

    void unsafeLoginIsRefused_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("none") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("parent folder") << QStringLiteral("../outside");
    }

    void unsafeLoginIsRefused()
    {
        QFETCH(QString, login);
        // Taken before the refused calls, so that any file or folder they created would show up in
        // the comparison at the end.
        const QStringList backupBefore = QDir(backupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ApplicationInterface facade;
        facade.setLogin(login);
        fillModel(facade.get_tesyraModel());
        LogRecorder log;
        QVERIFY(!facade.saveTesyraModel());
        QVERIFY(!facade.saveTesyraModel(true));
        QVERIFY(!facade.loadTesyraModel());
        // Two saves and one load were refused, each with one error line, which makes 3.
        QCOMPARE(log.matching(QStringLiteral("^ERROR Cannot (write|load) user model : ")).size(), 3);
        QCOMPARE(facade.getCourseOutputArchivePath(QStringLiteral("pkg")), QString());
        QCOMPARE(QDir(backupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), backupBefore);
    }

    void configurationLoadAndSave()
    {
        const QString path = TesyraPath::getHomePath() + QDir::separator() + QStringLiteral("tesyra.json");
        Configuration initial;
        initial.get_configurationApplication().setLanguage(QStringLiteral("fr"));
        // The facade is not asked to change the scale, so finding 1.25 in the file at the end
        // shows that saving keeps values it merely loaded.
        initial.get_configurationApplication().setScale(1.25);
        QVERIFY(writeFile(path, initial.toJson(QJsonDocument::Indented)));

        ApplicationInterface facade;
        QVERIFY(facade.get_configuration().fromJson(readFile(path)));
        facade.set_configurationPath(path);
        QCOMPARE(facade.get_configurationPath(), path);
        QCOMPARE(facade.get_configuration().get_configurationApplication().language(), QStringLiteral("fr"));

        facade.get_configuration().get_configurationApplication().setLanguage(QStringLiteral("de"));
        facade.get_configuration().get_configurationApplication().setDebugMode(true);
        QVERIFY(facade.saveTesyraConfiguration());
        QCOMPARE(readFile(path), facade.get_configuration().toJson(QJsonDocument::Indented));

        // Reading into a fresh object shows that the file alone carries the changed language and
        // debug mode.
        Configuration reread;
        QVERIFY(reread.fromJson(readFile(path)));
        QCOMPARE(reread.get_configurationApplication().language(), QStringLiteral("de"));
        QCOMPARE(reread.get_configurationApplication().scale(), 1.25);
        QCOMPARE(reread.get_configurationApplication().debugMode(), true);

        // set_configuration copies a whole configuration.
        Configuration other;
        other.get_configurationApplication().setLanguage(QStringLiteral("it"));
        facade.set_configuration(other);
        QCOMPARE(facade.get_configuration().get_configurationApplication().language(), QStringLiteral("it"));
    }

    void configurationWriteFailure_data()
    {
        // Three ways for the write to fail: an empty path, a parent folder that does not exist,
        // and a path that is itself a folder.
        QTest::addColumn<QString>("path");
        QTest::newRow("no path") << QString();
        QTest::newRow("missing folder") << QDir::homePath() + QStringLiteral("/missing/tesyra.json");
        QTest::newRow("folder in the way") << QDir::homePath();
    }

    void configurationWriteFailure()
    {
        QFETCH(QString, path);
        ApplicationInterface facade;
        facade.set_configurationPath(path);
        LogRecorder log;
        QVERIFY(!facade.saveTesyraConfiguration());
        QCOMPARE(log.matching(QStringLiteral("^ERROR Cannot write configuration into %1 : ").arg(esc(path))).size(), 1);
        // In the last row the target is the home folder, which must not have been replaced by a
        // file.
        QVERIFY(QFileInfo(QDir::homePath()).isDir());
    }

    // Kids' names and answers are for the owner only, whatever the umask.
    void privateFilesAndFolders()
    {
        // With the umask of 022 set in initTestCase(), default modes would be 0755 for folders
        // (0777 without 022) and 0644 for files (0666 without 022). Modes of 0700 and 0600
        // therefore have to be set on purpose.
        QCOMPARE(fileMode(TesyraPath::getHomePath()), 0700);
        QCOMPARE(fileMode(backupFolder()), 0700);

        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("private"));
        const int kidId = fillModel(facade.get_tesyraModel());
        QVERIFY(facade.saveTesyraModel());
        QCOMPARE(fileMode(backupFolder() + QStringLiteral("/private")), 0700);
        QCOMPARE(fileMode(modelPath(QStringLiteral("private"))), 0600);
        // The encrypted save goes over the existing plain file, and the mode must still be 0600
        // afterwards.
        QVERIFY(facade.saveTesyraModel(true));
        QCOMPARE(fileMode(modelPath(QStringLiteral("private"))), 0600);

        const QString configuration = TesyraPath::getHomePath() + QStringLiteral("/tesyra.json");
        QVERIFY(writeFile(configuration, "{}"));
        // The file exists already and others may read it, so the save has to tighten the mode of
        // an old file and not just choose one for a new file.
        QVERIFY(QFile::setPermissions(configuration, QFile::permissions(configuration) | QFileDevice::ReadOther));
        facade.set_configurationPath(configuration);
        QVERIFY(facade.saveTesyraConfiguration());
        QCOMPARE(fileMode(configuration), 0600);

        facade.loadKidSettings(kidId);
        QCOMPARE(fileMode(backupFolder() + QStringLiteral("/student_42")), 0700);
        // loadKidSettings() runs next and starts by checking that this folder does not exist, so
        // it must be gone by then.
        QVERIFY(QDir(backupFolder() + QStringLiteral("/student_42")).removeRecursively());

        // The settings store is owner-only from its first value on.
        const QString store = QSettings().fileName();
        // Removing the file makes addUser() write the first value into a new store, which is the
        // moment the mode is checked for.
        QFile::remove(store);
        facade.addUser(QStringLiteral("someone@example.org"));
        QCOMPARE(fileMode(store), 0600);
    }

    void loadKidSettings()
    {
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("default"));
        const int kidId = fillModel(facade.get_tesyraModel());
        const QString folder = backupFolder() + QDir::separator() + QStringLiteral("student_42");
        QVERIFY(!QFileInfo::exists(folder));

        LogRecorder log;
        // The call returns false here although the kid becomes current and the folder is made, so
        // the result must not be read as a sign that nothing happened.
        QCOMPARE(facade.loadKidSettings(kidId), false);
        QCOMPARE(facade.getCurrentKidId(), kidId);
        QCOMPARE(facade.getCurrentKid(), QStringLiteral("Alice"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(log.matching(QStringLiteral("^DEBUG Configure text2speech, language = en$")).size(), 1);
        // Speech engines depend on the machine, so the engine is checked just where Qt reports at
        // least one.
        if (!QTextToSpeech::availableEngines().isEmpty())
            QVERIFY(facade.get_p_textSpeech()->getEngine());

        // An unknown kid still becomes current and the voice is configured.
        const QStringList before = QDir(backupFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // No kid has this id: the name is empty and no folder is added, but the voice is
        // configured again, which raises the log count from 1 to 2.
        QCOMPARE(facade.loadKidSettings(123456), false);
        QCOMPARE(facade.getCurrentKidId(), 123456);
        QCOMPARE(facade.getCurrentKid(), QString());
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
        QCOMPARE(log.matching(QStringLiteral("^DEBUG Configure text2speech, language = en$")).size(), 2);
    }

    void restartAndExitEndTheEventLoop()
    {
        ApplicationInterface facade;
        // The call is queued with a 0 ms timer because ending an event loop has no effect before
        // exec() runs it.
        QTimer::singleShot(0, &facade, [&facade] { QVERIFY(facade.restart()); });
        // exec() returns the code the loop was ended with, so 999 lets the caller tell a restart
        // from a normal exit with 0.
        QCOMPARE(QCoreApplication::exec(), ApplicationInterface::cst_reboot_code);
        QCOMPARE(ApplicationInterface::cst_reboot_code, 999);
        QTimer::singleShot(0, &facade, [&facade] { QVERIFY(facade.exit()); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void qmlEngineIsNotOwned()
    {
        ApplicationInterface facade;
        // No engine has been set yet, and the call must cope with that.
        facade.clearComponentCache();
        QPointer<QQmlEngine> kept;
        {
            QQmlEngine engine;
            // The engine is a local that dies at the end of the block, before the facade does.
            kept = &engine;
            facade.setQmlEngine(&engine);
            facade.updateConfiguration();
            facade.clearComponentCache();
        }
        QVERIFY(!kept);
        // The facade was given an engine that no longer exists, and this call must not reach for
        // it.
        facade.clearComponentCache();
    }

    void logLevelByName()
    {
        ApplicationInterface facade;
        // Logs one debug line and counts how often it arrives, 1 or 0. Filtering by its text keeps
        // unrelated messages out of the count.
        const auto probe = [] {
            g_messages.clear();
            LogManager::GetInstance().debugLog(QStringLiteral("probe"));
            return g_messages.filter(QStringLiteral("probe")).size();
        };
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        facade.setLoglevelType(QStringLiteral("LEVEL_DEBUG"));
        const int atDebug = probe();
        facade.setLoglevelType(QStringLiteral("LEVEL_ERROR"));
        const int atError = probe();
        // The name is matched by case: this spelling changes nothing, so the level stays at error
        // and the probe counts 0.
        facade.setLoglevelType(QStringLiteral("level_debug"));
        const int afterWrongCase = probe();
        facade.setLoglevelType(QStringLiteral("LEVEL_DEBUG"));
        const int backAtDebug = probe();
        // The handler is put back before the comparisons, because a failing QCOMPARE returns from
        // the test at once and would leave the recorder installed for later tests.
        qInstallMessageHandler(previous);

        QCOMPARE(atDebug, 1);
        QCOMPARE(atError, 0);
        QCOMPARE(afterWrongCase, 0);
        QCOMPARE(backAtDebug, 1);
    }

    void workerRequestsRunOnTheFacadeThread()
    {
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("worker"));
        fillModel(facade.get_tesyraModel());
        Topic& stored = facade.get_tesyraModel().get_topicModel().topicList().at(0);
        const int topicId = stored.id();
        const int courseId = stored.courseList().at(0).id();

        QThread* updatedOn = nullptr;
        // Without a receiver object the lambda runs directly in the thread that emits the signal,
        // so it records where the topic was really changed.
        connect(&stored, &Topic::databaseIdChanged, [&updatedOn](int) { updatedOn = QThread::currentThread(); });

        Topic answer;
        answer.setDatabaseId(77);
        Course courseAnswer;
        courseAnswer.setDatabaseId(78);
        courseAnswer.setPackage(QStringLiteral("pkg-1"));

        // Each flag starts at the opposite of the value expected below, so a call that did not run
        // cannot pass for one that did.
        bool topicResult = false;
        bool courseResult = true;
        bool saveResult = false;
        QString archivePath;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            topicResult = facade.updateTopicData(topicId, &answer);
            courseResult = facade.updateCourseData(topicId, courseId, &courseAnswer);
            saveResult = facade.saveTesyraModel(false);
            archivePath = facade.getCourseOutputArchivePath(QStringLiteral("pkg-1"));
        }));
        worker->start();
        // The wait has to process events: the worker's requests are carried out on this thread,
        // and blocking in wait() straight away would leave both threads waiting for each other.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        // Joins the finished thread before its object is destroyed and before the results it wrote
        // are read.
        worker->wait();

        QVERIFY(topicResult);
        QVERIFY(!courseResult); // same package name: merged, nothing renamed
        QVERIFY(saveResult);
        QCOMPARE(updatedOn, QThread::currentThread());
        QCOMPARE(stored.databaseId(), 77);
        QCOMPARE(stored.courseList().at(0).databaseId(), 78);
        // The course answer carried no topic id; 77 is the topic's new database id, so the topic
        // has to be updated before its course.
        QCOMPARE(stored.courseList().at(0).topicId(), 77);
        QVERIFY(QFileInfo::exists(modelPath(QStringLiteral("worker"))));
        QCOMPARE(archivePath, backupFolder() + QStringLiteral("/worker/pkg-1.zip"));
    }
};

// Written out instead of using a Qt Test main macro, because the tests need the program's own
// Application class.
int main(int argc, char** argv)
{
    Application application(argc, argv);
    // Both names must be set before the first QSettings object, which derives its file from them.
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("facade"));
    TestApplicationInterface test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_applicationinterface.moc"
