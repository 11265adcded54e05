#include "app/startup/startup.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QScreen>
#include <QSettings>
#include <QSslSocket>
#include <QWindow>
#include <QtQml/qqml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "app/startup/itemlocator.h"
#include "app/startup/waysout.h"
#include "app/startup/webaccess.h"
#include "common/exception.h"
#include "common/fontdatabase.h"
#include "common/logmanager.h"
#include "common/privatefile.h"
#include "common/translator.h"
#include "core/application.h"
#include "core/applicationinterface.h"
#include "core/archivepaths.h"
#include "core/googleanalytics.h"
#include "core/signinmigration.h"
#include "datamodel/configuration.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/version.h"

namespace tesyra::startup {

const QString cst_setting_organization_domain = QStringLiteral("organization_domain");
const QString cst_organization_domain = QStringLiteral("tesyra.invalid");
// Calls of a script function before the engine compiles it to machine code.
const int cst_jit_call_threshold = 30;
// A course archive's save file left with this age or more is no save of the
// other program still under way.
const int cst_save_leftover_age = 600;

ProgramSettings ProgramSettings::learner()
{
    ProgramSettings settings;
    settings.applicationName = QStringLiteral("tesyra");
    settings.applicationDisplayName = QStringLiteral("Tesyra");
    return settings;
}

ProgramSettings ProgramSettings::designer()
{
    ProgramSettings settings;
    settings.applicationName = QStringLiteral("tesyra_designer");
    settings.applicationDisplayName = QStringLiteral("Tesyra Designer");
    settings.highDpiScaling = false;
    settings.sslReport = SslReport::DebugChannel;
    settings.types = Program::Designer;
    settings.loadDefaultModel = false;
    settings.closeOnQuit = false;
    return settings;
}

namespace {

using common::LogManager;

// The executable's folder as the last pass saw it. The portable home folder
// lies beside it, and a later pass needs it before its application object
// exists.
QString s_applicationDir;

LogManager& log()
{
    return LogManager::GetInstance();
}

// The first network access manager of a process loads the network bearer
// plugins (tens of milliseconds, more with a network daemon to ask). The
// window's connection objects make theirs while main.qml is created; one made
// on this thread meanwhile takes that load off the way to the first frame.
class NetworkWarmUp
{
public:
    NetworkWarmUp()
        : m_thread([] { QNetworkAccessManager manager; })
    {
    }
    ~NetworkWarmUp() { m_thread.join(); }
    NetworkWarmUp(const NetworkWarmUp&) = delete;
    NetworkWarmUp& operator=(const NetworkWarmUp&) = delete;

private:
    std::thread m_thread;
};

// Whether the command line asks for the portable mode. Read before the
// parser exists: the scale file must be known before the application object.
bool portableRequested(int argc, char** argv)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "-p") == 0 || std::strcmp(argv[i], "--portable") == 0)
            return true;
    }
    return false;
}

// The executable's folder before the application object exists.
QString applicationDirBeforeApplication(char** argv)
{
    if (!s_applicationDir.isEmpty())
        return s_applicationDir;
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!executable.isEmpty())
        return QFileInfo(executable).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
}

// The home folder of the pass, known before the application object exists:
// in portable mode the portable home beside the executable from the first
// pass on, so that no pass reads or writes the user's own scale file.
QString homeBeforeApplication(int argc, char** argv)
{
    if (portableRequested(argc, argv))
        return QDir::cleanPath(applicationDirBeforeApplication(argv) + QStringLiteral("/..")) + QDir::separator()
               + QStringLiteral(".tesyra");
    return datamodel::TesyraPath::getHomePath();
}

// <executable dir>/../<name>, absolute.
QString besideExecutable(const QString& name)
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("..")
                     + QDir::separator() + name)
        .absoluteFilePath();
}

void reportSsl(ProgramSettings::SslReport report)
{
    const bool supported = QSslSocket::supportsSsl();
    if (report == ProgramSettings::SslReport::StandardOutput) {
        const QString line = QStringLiteral("SSL supports ? => ") + (supported ? QLatin1Char('1') : QLatin1Char('0'))
                             + QSslSocket::sslLibraryBuildVersionString() + QSslSocket::sslLibraryVersionString();
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    } else {
        qDebug() << supported << QSslSocket::sslLibraryBuildVersionString() << QSslSocket::sslLibraryVersionString();
    }
}

// Reads one configuration file over the facade's configuration.
void readConfiguration(datamodel::Configuration& configuration, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log().errorLog(QStringLiteral("Cannot open configuration file %1").arg(path));
        return;
    }
    try {
        configuration.fromJson(file.readAll());
    } catch (const common::Exception& e) {
        log().errorLog(e.description());
    }
}

void readDefaultModel(datamodel::TesyraModel& model, const QString& path)
{
    log().debugLog(QStringLiteral("Load default model data file %1 ...").arg(path));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        try {
            model.fromJson(file.readAll());
            model.setFilename(path);
            model.setVersion(datamodel::Version::cst_version);
        } catch (const common::Exception& e) {
            log().errorLog(e.description());
        }
    } else {
        log().errorLog(QStringLiteral("Cannot open data file"));
    }
    model.setFilename(path);
}

QtMessageHandler s_previousHandler = nullptr;

// Drops the clearing's notes on the style plugins that stay loaded (their
// types are registered anew all the same).
void dropPluginUnloadNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Unloading "))
        && message.contains(QLatin1String(" failed: ")))
        return;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

void clearQmlRegistrations()
{
    s_previousHandler = qInstallMessageHandler(dropPluginUnloadNotes);
    qmlClearTypeRegistrations();
    qInstallMessageHandler(s_previousHandler);
    s_previousHandler = nullptr;
}

} // namespace

QRect fitInside(const QRect& window, const QRect& available)
{
    if (!available.isValid() || !window.isValid())
        return window;
    const int width = qMin(window.width(), available.width());
    const int height = qMin(window.height(), available.height());
    const int x = qBound(available.left(), window.x(), available.left() + available.width() - width);
    const int y = qBound(available.top(), window.y(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}

int runPass(int& argc, char** argv, const ProgramSettings& settings)
{
    // Scale file and display scale.
    int exitCode = 1;
    const QString home = homeBeforeApplication(argc, argv);
    const QString scalePath = home + QDir::separator() + QStringLiteral("scale.ini");
    QString scale = QStringLiteral("1.0");
    if (QFileInfo::exists(scalePath)) {
        QSettings scaleFile(scalePath, QSettings::IniFormat);
        if (scaleFile.contains(QStringLiteral("scale")))
            scale = scaleFile.value(QStringLiteral("scale"), QStringLiteral("1.0")).toString();
    }
    qputenv("QT_SCALE_FACTOR", scale.toLocal8Bit());
    // Compiled after Qt's 3 calls, many bindings of a course's first page
    // were compiled while the kid waited for it; each compile also changes
    // page protections, which interrupts every processor running one of
    // the process's threads. Functions that keep being called are still
    // compiled.
    if (!qEnvironmentVariableIsSet("QV4_JIT_CALL_THRESHOLD"))
        qputenv("QV4_JIT_CALL_THRESHOLD", QByteArray::number(cst_jit_call_threshold));
    if (settings.highDpiScaling)
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The web view's engine is loaded when the first web page is shown, not
    // here: the start-up only lets the windows share their OpenGL contexts
    // with it, which it needs before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    auto application = std::make_unique<core::Application>(argc, argv);
    s_applicationDir = QCoreApplication::applicationDirPath();
    reportSsl(settings.sslReport);

    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setApplicationName(settings.applicationName);
    QCoreApplication::setOrganizationDomain(
        QSettings().value(cst_setting_organization_domain, cst_organization_domain).toString());
    QGuiApplication::setApplicationDisplayName(settings.applicationDisplayName);
    QCoreApplication::setApplicationVersion(datamodel::Version::cst_version);

    auto parser = std::make_unique<QCommandLineParser>();
    auto portableOption = std::make_unique<QCommandLineOption>(
        QStringList { QStringLiteral("p"), QStringLiteral("portable") }, Translator::tr("Portable version"));
    parser->addOption(*portableOption);
    parser->setApplicationDescription(QCoreApplication::applicationName());
    parser->addHelpOption();
    parser->addVersionOption();
    parser->process(*application);
    const bool portable = parser->isSet(*portableOption);

    // One program per home: a second start shows the first one's window and
    // ends before it reads or writes anything of the home.
    if (settings.singleInstance) {
        common::PrivateFile::makeFolder(home);
        if (!SingleInstance::acquire(home, settings.applicationName)) {
            const bool shown = SingleInstance::askToRaise(home, settings.applicationName);
            log().infoLog(QStringLiteral("%1 is already open for the home folder %2%3")
                              .arg(settings.applicationDisplayName, home,
                                   shown ? QStringLiteral(": its window is shown") : QString()));
            return 0;
        }
    }
    // Joined before the application object goes.
    auto networkWarmUp = std::make_unique<NetworkWarmUp>();

    const QString fontPath =
        QFileInfo(QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("..") + QDir::separator()
                  + QStringLiteral("resources") + QDir::separator() + QStringLiteral("font"))
            .absoluteFilePath();
    log().debugLog(QStringLiteral("Load font in path %1 ...").arg(fontPath));
    common::FontDatabase::load(fontPath);

    if (portable) {
        datamodel::TesyraPath::makePath(true);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, datamodel::TesyraPath::getHomePath());
    } else {
        datamodel::TesyraPath::makePath(false);
    }
    // What saves killed before their end left (the program's own temporary
    // files only). Kids' results are written by the learner alone, one per
    // home; the model, archives and the configuration by both programs.
    const QDateTime now = QDateTime::currentDateTime();
    core::ArchivePaths::removeSaveLeftovers(
        now.addSecs(-cst_save_leftover_age),
        settings.types == Program::Learner && settings.singleInstance ? now : QDateTime());

    auto facade = std::make_unique<core::ApplicationInterface>();
    if (portable && !facade->get_portable())
        facade->set_portable(true);
    log().setBenchmarkEnabled(true);
    // What an older version left scrambled in the settings store, before
    // any page reads the store.
    core::SignInMigration::run();

    datamodel::Configuration& configuration = facade->get_configuration();
    const QString systemConfiguration =
        QFileInfo(besideExecutable(QStringLiteral("conf")) + QDir::separator() + QStringLiteral("tesyra.json"))
            .absoluteFilePath();
    readConfiguration(configuration, systemConfiguration);
    facade->set_configurationPath(systemConfiguration);

    const QString userConfiguration =
        QFileInfo(datamodel::TesyraPath::getHomePath() + QDir::separator() + QStringLiteral("tesyra.json"))
            .absoluteFilePath();
    if (QFileInfo::exists(userConfiguration))
        readConfiguration(configuration, userConfiguration);
    facade->set_configurationPath(userConfiguration);

    readDefaultModel(facade->get_tesyraModel(), QFileInfo(besideExecutable(QStringLiteral("data")) + QDir::separator()
                                                          + QStringLiteral("tesyra_default.dat"))
                                                    .absoluteFilePath());

    const QString translationPath = datamodel::TesyraPath::getTranslationPath();
    log().debugLog(QStringLiteral("Load translation files in %1 ...").arg(translationPath));
    configuration.get_configurationApplication().languageList().loadDirectory(translationPath);
    facade->setLanguage(configuration.get_configurationApplication().language());

    if (settings.loadDefaultModel) {
        facade->setLogin(QStringLiteral("default"));
        facade->loadTesyraModel(false);
    }

    log().infoLog(QStringLiteral("Loading application ..."));
    // The engine installs Qt's catalogue of the default locale it is made in
    // and keeps it for good; the facade keeps Qt's catalogue in step with the
    // language, so the engine is made where that catalogue is none.
    const QLocale language;
    QLocale::setDefault(QLocale::c());
    auto engine = std::make_unique<QQmlApplicationEngine>();
    QLocale::setDefault(language);
    // The platform QML modules are staged beside the programs.
    engine->addImportPath(besideExecutable(QStringLiteral("qml")));
    // Web pictures of the pages are fetched bounded.
    installNetworkAccess(*engine);
    publishToEngine(*engine, *facade, settings.types);
    application->initialize(facade.get());
    engine->load(settings.mainDocument);
    installImageProvider(*engine);
    // For the end-to-end drivers only.
    auto itemLocator = ItemLocator::fromEnvironment();
    std::unique_ptr<SingleInstance> raiseServer;
    if (settings.singleInstance)
        raiseServer = std::make_unique<SingleInstance>(home, settings.applicationName);
    auto waysOut = std::make_unique<WaysOut>(settings.closeOnQuit);
    QObject::connect(facade.get(), SIGNAL(languageChanged(QString)), engine.get(), SLOT(retranslate()));

    if (engine->rootObjects().isEmpty()) {
        log().errorLog(QStringLiteral("Cannot load main.qml"));
    } else {
        // The stored size and position may come from a larger screen or scale.
        for (QObject* root : engine->rootObjects()) {
            auto* window = qobject_cast<QWindow*>(root);
            if (window && window->screen()) {
                const QRect fitted = fitInside(window->geometry(), window->screen()->availableGeometry());
                if (fitted != window->geometry()) {
                    // The window keeps the size chosen by the user as its own.
                    window->setProperty("__fittedSize", fitted.size());
                    window->setGeometry(fitted);
                }
            }
        }
        try {
            facade->setQmlEngine(engine.get());
            facade->updateConfiguration();
            log().debugLog(QStringLiteral("Execute application ..."));
            const QWindowList windows = QGuiApplication::topLevelWindows();
            if (!windows.isEmpty()) {
                const QRect geometry = windows.first()->geometry();
                facade->getGoogleAnalytics()->setViewportSize(
                    QStringLiteral("%1x%2").arg(geometry.width()).arg(geometry.height()));
            }
            facade->getGoogleAnalytics()->setLanguage(facade->language());
            exitCode = application->exec();
        } catch (const common::Exception& e) {
            log().errorLog(e.description());
        }

        log().debugLog(QStringLiteral("Write user configuration into %1").arg(userConfiguration));
        facade->saveTesyraConfiguration();

        QSettings scaleFile(scalePath, QSettings::IniFormat);
        scaleFile.setValue(QStringLiteral("scale"), configuration.get_configurationApplication().scale());
        scaleFile.sync();
        // The store writes a new file and renames it: a failed write keeps
        // the last scale.
        if (scaleFile.status() != QSettings::NoError)
            log().warningLog(QStringLiteral("Cannot write scale file %1").arg(scalePath));
    }

    application->clean();
    networkWarmUp.reset();
    waysOut.reset();
    raiseServer.reset();
    itemLocator.reset();
    engine.reset();
    // The QML modules register their types, and the style its fonts, once
    // until the registrations are cleared: a next pass would draw without
    // the style's fonts.
    if (settings.restartLoop && exitCode == core::ApplicationInterface::cst_reboot_code)
        clearQmlRegistrations();
    facade.reset();
    portableOption.reset();
    parser.reset();
    application.reset();
    return exitCode;
}

int run(int& argc, char** argv, const ProgramSettings& settings)
{
    int exitCode = runPass(argc, argv, settings);
    while (settings.restartLoop && exitCode == core::ApplicationInterface::cst_reboot_code)
        exitCode = runPass(argc, argv, settings);
    return exitCode;
}

} // namespace tesyra::startup
