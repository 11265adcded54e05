// Runner of the Tesyra.Gui Qt Quick tests: the staged module on the import
// path and the program's QML types registered by the programs' own start-up
// code. With
// TESYRA_QML_WEBSERVICE set it also starts the content web service
// stand-in on 127.0.0.1 and publishes a facade with its model, the service
// address and its control calls to the test documents. With
// TESYRA_QML_FACADE set it publishes a designer's facade (signed-in login,
// its own folders) without the service.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QtQuickTest>
#include <QtWebView>
#include <memory>
#include <qqml.h>

#include "common/passwordtool.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyrapath.h"
#include "helper_webservice.h"
#include "learner/startup/qmltypes.h"

namespace {

// The service's control calls for the test documents.
class ServiceControl : public QObject
{
    Q_OBJECT
public:
    explicit ServiceControl(WebService* service) : m_service(service) {}
    Q_INVOKABLE bool reset() { return m_service->reset(); }
    Q_INVOKABLE bool addFault(const QString& json)
    {
        return m_service->addFault(QJsonDocument::fromJson(json.toUtf8()).object());
    }
    Q_INVOKABLE bool clearFaults() { return m_service->clearFaults(); }
    Q_INVOKABLE QString data() const
    {
        return QString::fromUtf8(QJsonDocument(m_service->data()).toJson(QJsonDocument::Compact));
    }
    Q_INVOKABLE bool fileExists(const QString& path) const { return QFileInfo(path).isFile() && QFileInfo(path).size() > 0; }

private:
    WebService* m_service;
};

// Writing files the documents cannot write themselves (broken archives).
class FileControl : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE bool writeText(const QString& path, const QString& text) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
    }
    Q_INVOKABLE QString readText(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("gui-qml"));
        if (!qEnvironmentVariableIsEmpty("TESYRA_QML_FACADE")) {
            tesyra::datamodel::TesyraPath::makePath(false);
            m_designer = true;
        } else if (!qEnvironmentVariableIsEmpty("TESYRA_QML_WEBSERVICE")) {
            tesyra::datamodel::TesyraPath::makePath(false);
            m_service = std::make_unique<WebService>();
            if (!m_service->start())
                qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
            m_control = std::make_unique<ServiceControl>(m_service.get());
        } else {
            tesyra::startup::registerAllQmlTypes(tesyra::startup::Program::Learner);
        }
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        QQmlContext* root = engine->rootContext();
        root->setContextProperty(QStringLiteral("testDataDir"), qEnvironmentVariable("TESYRA_QML_TEST_DATA"));
        const QString binary = qEnvironmentVariable("TESYRA_BINARY_DIR");
        root->setContextProperty(QStringLiteral("testShotDir"),
                                 binary.isEmpty() ? QString() : binary + QStringLiteral("/gui-screens"));
        if (!binary.isEmpty())
            QDir().mkpath(binary + QStringLiteral("/gui-screens"));
        root->setContextProperty(QStringLiteral("testBaseUrl"), m_service ? m_service->baseUrl() : QString());
        root->setContextProperty(QStringLiteral("testService"), m_control.get());
        root->setContextProperty(QStringLiteral("testFiles"), &m_files);
        root->setContextProperty(QStringLiteral("testPassword"),
                                 tesyra::common::PasswordTool().encrypt(QStringLiteral("Teacher-Pass-1")));
        if (m_service || m_designer) {
            m_facade = std::make_unique<tesyra::core::ApplicationInterface>(nullptr);
            m_facade->setLogin(QStringLiteral("teacher@tesyra.test"));
            tesyra::startup::publishToEngine(*engine, *m_facade,
                                             m_designer ? tesyra::startup::Program::Designer
                                                        : tesyra::startup::Program::Learner);
        }
    }

    void cleanupTestCase()
    {
        m_facade.reset();
        m_control.reset();
        m_service.reset();
    }

private:
    std::unique_ptr<WebService> m_service;
    std::unique_ptr<ServiceControl> m_control;
    std::unique_ptr<tesyra::core::ApplicationInterface> m_facade;
    bool m_designer = false;
    FileControl m_files;
};

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebView::initialize();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "gui_qml", nullptr, &setup);
}

#include "tst_qml.moc"
