// Runner of the Tesyra.Gui Qt Quick tests: the staged module on the import
// path and the program's QML types registered by the programs' own start-up
// code. With
// TESYRA_QML_WEBSERVICE set it also starts the content web service
// stand-in on 127.0.0.1 and publishes a facade with its model to the test
// documents; "testSupport" carries the service's control calls. With
// TESYRA_QML_FACADE set it publishes a designer's facade (signed-in login,
// its own folders), with the service too when both are set.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <qqml.h>

#include <memory>

#include "app/startup/qmltypes.h"
#include "common/passwordtool.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyrapath.h"
#include "helper_webservice.h"
#include "loadwarnings.h"
#include "qmltestsupport.h"

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("gui-qml"));
        dropLoadedMachineWarnings();
        const bool designer = !qEnvironmentVariableIsEmpty("TESYRA_QML_FACADE");
        if (designer) {
            tesyra::datamodel::TesyraPath::makePath(false);
            m_designer = true;
        }
        if (!qEnvironmentVariableIsEmpty("TESYRA_QML_WEBSERVICE")) {
            if (!designer)
                tesyra::datamodel::TesyraPath::makePath(false);
            m_service = std::make_unique<WebService>();
            if (!m_service->start())
                qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
        } else if (!designer) {
            tesyra::startup::registerAllQmlTypes(tesyra::startup::Program::Learner);
        }
        m_support = std::make_unique<QmlTestSupport>(m_service.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        QQmlContext* root = engine->rootContext();
        root->setContextProperty(QStringLiteral("testDataDir"), qEnvironmentVariable("TESYRA_QML_TEST_DATA"));
        m_support->publish(engine, QStringLiteral("gui-screens"));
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
        m_support.reset();
        m_service.reset();
    }

private:
    std::unique_ptr<WebService> m_service;
    std::unique_ptr<QmlTestSupport> m_support;
    std::unique_ptr<tesyra::core::ApplicationInterface> m_facade;
    bool m_designer = false;
};

int main(int argc, char** argv)
{
    PageTestApplication::prepareWebView();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "gui_qml", nullptr, &setup);
}

#include "tst_qml.moc"
