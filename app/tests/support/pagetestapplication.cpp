#include "pagetestapplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QXmlStreamReader>
#include <QtQuickTest>

#include "datamodel/tesyrapath.h"
#include "datamodel/version.h"
#include "loadwarnings.h"

PageTestApplication::PageTestApplication(int& argc, char** argv, const QString& applicationName,
                                         const QString& displayName)
    : m_argc(argc)
    , m_argv(argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    prepareWebView();
    m_application = std::make_unique<tesyra::core::Application>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setOrganizationDomain(QStringLiteral("tesyra.invalid"));
    QGuiApplication::setApplicationDisplayName(displayName);
    QCoreApplication::setApplicationVersion(tesyra::datamodel::Version::cst_version);
    tesyra::datamodel::TesyraPath::makePath(false);
    dropLoadedMachineWarnings();
}

PageTestApplication::~PageTestApplication() = default;

void PageTestApplication::prepareWebView()
{
    // The windows share their OpenGL contexts with the web view's engine,
    // as in the programs.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web view library starts its engine, a very large library, as the
    // application object is made: the runners do not link it, and only the
    // test files that show web pages load it, before the application
    // object. Loaded later by a document's import, it starts the engine
    // late and warns so.
    if (qEnvironmentVariableIsEmpty("TESYRA_QML_WEBVIEW"))
        return;
    QLibrary webView(QStringLiteral("Qt5WebView"), 5);
    if (!webView.load())
        qFatal("web view: %s", qPrintable(webView.errorString()));
}

int PageTestApplication::run(const char* name, const char* sourceDir, QObject* setup)
{
    return quick_test_main_with_setup(m_argc, m_argv, name, sourceDir, setup);
}

QStringList PageTestLanguage::translatedSources()
{
    QFile file(qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/resources/translations/tesyra_fr.ts"));
    QStringList sources;
    if (!file.open(QIODevice::ReadOnly))
        return sources;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            const QString translation = xml.readElementText();
            if (finished && !translation.isEmpty() && translation != source && !sources.contains(source))
                sources << source;
        }
    }
    return sources;
}

bool PageTestLanguage::use(const QString& language, const QString& stageQmlDir, QQmlEngine* engine)
{
    const QString folder = stageQmlDir + QStringLiteral("/../resources/translations");
    bool loaded = true;
    for (QTranslator* translator : { &m_qtTranslator, &m_appTranslator })
        QCoreApplication::removeTranslator(translator);
    if (language != QLatin1String("en")) {
        loaded = m_qtTranslator.load(QStringLiteral("qt_%1").arg(language), folder)
                 && m_appTranslator.load(QStringLiteral("tesyra_%1").arg(language), folder);
        QCoreApplication::installTranslator(&m_qtTranslator);
        QCoreApplication::installTranslator(&m_appTranslator);
    }
    QLocale::setDefault(QLocale(QLocale(language).language(), QLocale::AnyCountry));
    if (engine) {
        // As the programs do on a switch of language (the lists' dates).
        engine->setUiLanguage(language);
        engine->retranslate();
    }
    return loaded;
}
