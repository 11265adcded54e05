// Qt Quick tests of the designer's pages: the documents compiled into the
// program, the staged QML modules, the real facade and model of a fresh home,
// and the content web service stand-in on 127.0.0.1 for the sign-in and the
// server topic manager.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>

#include <memory>

#include "common/passwordtool.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyrapath.h"
#include "helper_archivemaker.h"
#include "learner/tests/helper_pagetests.h"
#include "helper_webservice.h"
#include "learner/startup/qmltypes.h"

namespace {

// What the test documents need beyond QML: the service's control calls,
// files, and the designer's settings store.
class TestSupport : public QObject
{
    Q_OBJECT
public:
    explicit TestSupport(WebService* service) : m_service(service) {}

    Q_INVOKABLE bool reset() { return m_service->reset(); }
    Q_INVOKABLE QString serviceData() const
    {
        return QString::fromUtf8(QJsonDocument(m_service->data()).toJson(QJsonDocument::Compact));
    }
    Q_INVOKABLE bool addFault(const QString& json)
    {
        return m_service->addFault(QJsonDocument::fromJson(json.toUtf8()).object());
    }
    Q_INVOKABLE bool clearFaults() { return m_service->clearFaults(); }
    Q_INVOKABLE bool fileExists(const QString& path) const { return QFileInfo(path).isFile(); }
    Q_INVOKABLE QString readFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    Q_INVOKABLE bool writeFile(const QString& path, const QString& text) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }
    // The whole window as shown, overlays included.
    Q_INVOKABLE bool saveWindow(QObject* window, const QString& path) const
    {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        return quickWindow && quickWindow->grabWindow().save(path);
    }
    Q_INVOKABLE bool removeFile(const QString& path) const { return QFile::remove(path); }
    Q_INVOKABLE bool makePath(const QString& path) const { return QDir().mkpath(path); }
    Q_INVOKABLE QString tempDir() const { return QDir::tempPath(); }
    Q_INVOKABLE QString backupPath() const { return tesyra::datamodel::TesyraPath::getBackupPath(); }
    Q_INVOKABLE QString encrypt(const QString& text) const { return tesyra::common::PasswordTool().encrypt(text); }
    Q_INVOKABLE QVariant setting(const QString& key) const { return QSettings().value(key); }
    Q_INVOKABLE void setSetting(const QString& key, const QVariant& value) const
    {
        QSettings settings;
        settings.setValue(key, value);
        settings.sync();
    }
    Q_INVOKABLE void removeSetting(const QString& key) const
    {
        QSettings settings;
        settings.remove(key);
        settings.sync();
    }
    // A course archive holding only the given package document.
    Q_INVOKABLE bool makeArchive(const QString& target, const QString& dataJson) const
    {
        QDir().mkpath(QFileInfo(target).absolutePath());
        return archivemaker::make(target, QJsonArray { archivemaker::file(QStringLiteral("data.json"), dataJson) });
    }
    Q_INVOKABLE QStringList translatedSources() const { return PageTestLanguage::translatedSources(); }
    // Installs the staged catalogues of language and retranslates the pages.
    Q_INVOKABLE bool useLanguage(const QString& language)
    {
        return m_language.use(language, QStringLiteral(TESYRA_STAGE_QML_DIR), m_engine);
    }
    void setEngine(QQmlEngine* engine) { m_engine = engine; }

private:
    WebService* m_service;
    QQmlEngine* m_engine = nullptr;
    PageTestLanguage m_language;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        // The interpreter starts while the engine and the facade are made.
        m_service = std::make_unique<WebService>();
        if (!m_service->launch())
            qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
        m_support = std::make_unique<TestSupport>(m_service.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Every test file gets a new engine, and a new facade with an empty
        // login, as the designer starts.
        m_facade = std::make_unique<tesyra::core::ApplicationInterface>();
        if (!m_service->waitReady())
            qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
        m_facade->get_configuration().get_configurationApplication().setUrl(m_service->baseUrl());
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        tesyra::startup::publishToEngine(*engine, *m_facade, tesyra::startup::Program::Designer);
        QQmlContext* root = engine->rootContext();
        root->setContextProperty(QStringLiteral("testBaseUrl"), m_service->baseUrl());
        m_support->setEngine(engine);
        root->setContextProperty(QStringLiteral("testSupport"), m_support.get());
        const QString shots = qEnvironmentVariable("TESYRA_BINARY_DIR") + QStringLiteral("/designer-screens");
        QDir().mkpath(shots);
        root->setContextProperty(QStringLiteral("testShotDir"), shots);
    }

    void cleanupTestCase() { m_facade.reset(); }

private:
    std::unique_ptr<WebService> m_service;
    std::unique_ptr<TestSupport> m_support;
    std::unique_ptr<tesyra::core::ApplicationInterface> m_facade;
};

} // namespace

int main(int argc, char** argv)
{
    PageTestApplication application(argc, argv, QStringLiteral("tesyra_designer"), QStringLiteral("Tesyra Designer"));
    Setup setup;
    return application.run("designer_pages", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "main.moc"
