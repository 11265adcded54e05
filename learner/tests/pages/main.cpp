// Qt Quick tests of the learner's pages: the documents compiled into the
// program, the staged QML modules, and the real facade and model of a fresh
// home, as the start-up publishes them. The content web service stand-in
// runs on 127.0.0.1 for the whole run; its address is "testTools.serviceUrl".
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

#include <unistd.h>

#include "common/logmanager.h"
#include "core/applicationinterface.h"
#include "core/packagewriter.h"
#include "datamodel/package.h"
#include "learner/tests/helper_pagetests.h"
#include "helper_webservice.h"
#include "learner/startup/qmltypes.h"

namespace {

// Files, archives and the service's control calls for the test documents.
class TestTools : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serviceUrl READ serviceUrl CONSTANT)
public:
    explicit TestTools(WebService* service) : m_service(service) {}

    QString serviceUrl() const { return m_service ? m_service->baseUrl() : QString(); }

    // Packs the package document json (the form of "data.json") into a
    // course archive at path, as the designer would.
    Q_INVOKABLE bool writeArchive(const QString& path, const QString& json)
    {
        tesyra::datamodel::Package package;
        QString error;
        if (!package.fromJson(json.toUtf8(), &error)) {
            qWarning("writeArchive: %s", qPrintable(error));
            return false;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        tesyra::core::PackageWriter writer(path, package);
        writer.start();
        writer.wait();
        return writer.getResult();
    }
    Q_INVOKABLE bool writeFile(const QString& path, const QString& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(text.toUtf8()) >= 0;
    }
    Q_INVOKABLE QString readFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE bool isFile(const QString& path) const { return QFileInfo(path).isFile(); }
    // Makes the folder of path refuse new files (read-only); as root, which
    // writes into read-only folders all the same, a folder also stands in
    // the file's place. Unblocked, both go again.
    Q_INVOKABLE bool blockWrites(const QString& path, bool blocked)
    {
        const QFileInfo info(path);
        QFile folder(info.absolutePath());
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner;
        if (blocked) {
            if (::geteuid() == 0 && !QDir().mkpath(path))
                return false;
            return folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        if (!folder.setPermissions(open))
            return false;
        return !info.isDir() || QDir(path).removeRecursively();
    }
    Q_INVOKABLE bool removeFile(const QString& path) { return !QFileInfo::exists(path) || QFile::remove(path); }
    // Last change of the file in milliseconds, -1 when there is none.
    Q_INVOKABLE double modified(const QString& path) const
    {
        const QFileInfo info(path);
        return info.exists() ? double(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()) : -1.0;
    }
    // An object below root by its object name, items or not.
    Q_INVOKABLE QObject* findObject(QObject* root, const QString& name) const
    {
        return root ? root->findChild<QObject*>(name) : nullptr;
    }
    Q_INVOKABLE bool resetService() { return m_service && m_service->reset(); }
    Q_INVOKABLE bool addFault(const QString& json)
    {
        return m_service && m_service->addFault(QJsonDocument::fromJson(json.toUtf8()).object());
    }
    // Protocol requests since the last reset to path ("/topic.php") with action ("get").
    Q_INVOKABLE int requestCount(const QString& path, const QString& action)
    {
        int count = 0;
        if (!m_service)
            return -1;
        for (const QJsonValue& entry : m_service->log()) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("path")).toString() == path
                && request.value(QStringLiteral("action")).toString() == action)
                ++count;
        }
        return count;
    }

    Q_INVOKABLE QStringList translatedSources() const { return PageTestLanguage::translatedSources(); }
    Q_INVOKABLE bool useLanguage(const QString& language)
    {
        return m_language.use(language, QStringLiteral(TESYRA_STAGE_QML_DIR), m_engine);
    }
    void setEngine(QQmlEngine* engine) { m_engine = engine; }
    // The whole window as shown, overlays included, as
    // <build>/learner-screens/<name>.png.
    Q_INVOKABLE bool saveWindow(QObject* window, const QString& name) const
    {
        const QString folder = qEnvironmentVariable("TESYRA_BINARY_DIR") + QStringLiteral("/learner-screens");
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        return QDir().mkpath(folder) && quickWindow
            && quickWindow->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private:
    WebService* m_service;
    QQmlEngine* m_engine = nullptr;
    PageTestLanguage m_language;
};

class Setup : public QObject
{
    Q_OBJECT
public:
    void launchService()
    {
        // The interpreter starts while the engine and the facade are made.
        m_service = std::make_unique<WebService>();
        if (!m_service->launch())
            qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
        m_tools = std::make_unique<TestTools>(m_service.get());
        // The pages' benchmark lines are part of what the tests watch.
        tesyra::common::LogManager::GetInstance().setBenchmarkEnabled(true);
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Every test file gets a new engine; the facade and its model are
        // made anew for it, over the same isolated home.
        m_facade = std::make_unique<tesyra::core::ApplicationInterface>();
        m_facade->setLogin(QStringLiteral("default"));
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        tesyra::startup::publishToEngine(*engine, *m_facade, tesyra::startup::Program::Learner);
        if (!m_service->waitReady())
            qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
        m_tools->setEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("testTools"), m_tools.get());
    }

    void cleanupTestCase() { }

private:
    std::unique_ptr<WebService> m_service;
    std::unique_ptr<TestTools> m_tools;
    std::unique_ptr<tesyra::core::ApplicationInterface> m_facade;
};

} // namespace

int main(int argc, char** argv)
{
    PageTestApplication application(argc, argv, QStringLiteral("tesyra"), QStringLiteral("Tesyra"));
    Setup setup;
    setup.launchService();
    return application.run("learner_pages", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "main.moc"
