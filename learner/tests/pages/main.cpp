// Qt Quick tests of the learner's pages: the documents compiled into the
// program, the staged QML modules, and the real facade and model of a fresh
// home, as the start-up publishes them. The content web service stand-in
// runs on 127.0.0.1 for the whole run; its address is "testSupport.serviceUrl".
#include <QDir>
#include <QQmlEngine>

#include <memory>

#include "app/startup/qmltypes.h"
#include "common/logmanager.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyrapath.h"
#include "helper_webservice.h"
#include "pagetestapplication.h"
#include "qmltestsupport.h"

namespace {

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
        m_support = std::make_unique<QmlTestSupport>(m_service.get());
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
        // The settings page writes the user's configuration where the
        // program keeps it.
        m_facade->set_configurationPath(
            QDir(tesyra::datamodel::TesyraPath::getHomePath()).absoluteFilePath(QStringLiteral("tesyra.json")));
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        tesyra::startup::publishToEngine(*engine, *m_facade, tesyra::startup::Program::Learner);
        if (!m_service->waitReady())
            qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
        m_support->publish(engine, QStringLiteral("learner-screens"));
    }

    void cleanupTestCase() { }

private:
    std::unique_ptr<WebService> m_service;
    std::unique_ptr<QmlTestSupport> m_support;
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
