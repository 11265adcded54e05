// Qt Quick tests of the learner's pages: the documents compiled into the
// program, the staged QML modules, and the real facade and model of a fresh
// home, as the start-up publishes them.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>
#include <QtWebView/QtWebView>

#include <memory>

#include "core/application.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/version.h"
#include "learner/startup/qmltypes.h"

namespace {

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Every test file gets a new engine; the facade and its model are
        // made anew for it, over the same isolated home.
        m_facade = std::make_unique<tesyra::core::ApplicationInterface>();
        m_facade->setLogin(QStringLiteral("default"));
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        tesyra::startup::publishToEngine(*engine, *m_facade, tesyra::startup::Program::Learner);
    }

    void cleanupTestCase() { }

private:
    std::unique_ptr<tesyra::core::ApplicationInterface> m_facade;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    tesyra::core::Application application(argc, argv);
    QtWebView::initialize();
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setApplicationName(QStringLiteral("tesyra"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tesyra.invalid"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tesyra"));
    QCoreApplication::setApplicationVersion(tesyra::datamodel::Version::cst_version);
    tesyra::datamodel::TesyraPath::makePath(false);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "learner_pages", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "main.moc"
