// Qt Quick tests of the designer's pages: the documents compiled into the
// program, the staged QML modules, the real facade and model of a fresh home,
// and the content web service stand-in on 127.0.0.1 for the sign-in and the
// server topic manager.
#include <QQmlEngine>

#include <memory>

#include "app/startup/qmltypes.h"
#include "core/applicationinterface.h"
#include "helper_webservice.h"
#include "pagetestapplication.h"
#include "qmltestsupport.h"

namespace {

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
        m_support = std::make_unique<QmlTestSupport>(m_service.get());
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
        m_support->publish(engine, QStringLiteral("designer-screens"));
    }

    void cleanupTestCase() { m_facade.reset(); }

private:
    std::unique_ptr<WebService> m_service;
    std::unique_ptr<QmlTestSupport> m_support;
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
