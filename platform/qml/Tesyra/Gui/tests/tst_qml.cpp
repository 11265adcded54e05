// Runner of the Tesyra.Gui Qt Quick tests: the staged module on the import
// path and the program's QML types registered as the programs do. With
// TESYRA_QML_WEBSERVICE set it also starts the content web service
// stand-in on 127.0.0.1 and publishes a facade with its model, the service
// address and its control calls to the test documents.
#include <QCoreApplication>
#include <QDir>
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
#include "common/pathtool.h"
#include "core/applicationinterface.h"
#include "core/applicationupdater.h"
#include "core/managercategory.h"
#include "core/managerdownload.h"
#include "core/managerkid.h"
#include "core/managerkidlist.h"
#include "core/managertopiclist.h"
#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/category.h"
#include "datamodel/course.h"
#include "datamodel/kid.h"
#include "datamodel/line.h"
#include "datamodel/linelist.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_webservice.h"

namespace {

void registerProgramTypes()
{
    using namespace tesyra::datamodel;
    using namespace tesyra::core;
    using tesyra::common::PathTool;
    const char* uri = "com.tesyra";
    qmlRegisterType<Course>(uri, 1, 0, "Course");
    qmlRegisterType<Category>(uri, 1, 0, "Category");
    qmlRegisterType<Topic>(uri, 1, 0, "Topic");
    qmlRegisterType<Line>(uri, 1, 0, "Line");
    qmlRegisterType<LineList>(uri, 1, 0, "LineList");
    qmlRegisterType<Block>(uri, 1, 0, "Block");
    qmlRegisterType<BlockImage>(uri, 1, 0, "BlockImage");
    qmlRegisterType<BlockText>(uri, 1, 0, "BlockText");
    qmlRegisterType<BlockVideo>(uri, 1, 0, "BlockVideo");
    qmlRegisterType<BlockLink>(uri, 1, 0, "BlockLink");
    qmlRegisterType<BlockInputText>(uri, 1, 0, "BlockInputText");
    qmlRegisterType<BlockQuiz>(uri, 1, 0, "BlockQuiz");
    qmlRegisterType<Kid>(uri, 1, 0, "Kid");
    qmlRegisterType<ManagerCategory>(uri, 1, 0, "ManagerCategory");
    qmlRegisterType<ManagerTopicList>(uri, 1, 0, "ManagerTopicList");
    qmlRegisterType<ManagerKid>(uri, 1, 0, "ManagerKid");
    qmlRegisterType<ManagerKidList>(uri, 1, 0, "ManagerKidList");
    qmlRegisterType<ManagerDownload>(uri, 1, 0, "ManagerDownload");
    qmlRegisterType<ApplicationUpdater>(uri, 1, 0, "ApplicationUpdater");
    qmlRegisterSingletonType<PathTool>(uri, 1, 0, "PathTool", &PathTool::qmlInstance);
}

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

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("gui-qml"));
        registerProgramTypes();
        if (!qEnvironmentVariableIsEmpty("TESYRA_QML_WEBSERVICE")) {
            tesyra::datamodel::TesyraPath::makePath(false);
            m_service = std::make_unique<WebService>();
            if (!m_service->start())
                qFatal("web service stand-in: %s", qPrintable(m_service->errorText()));
            m_control = std::make_unique<ServiceControl>(m_service.get());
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
        root->setContextProperty(QStringLiteral("testPassword"),
                                 tesyra::common::PasswordTool().encrypt(QStringLiteral("Teacher-Pass-1")));
        if (m_service) {
            m_facade = std::make_unique<tesyra::core::ApplicationInterface>(nullptr);
            m_facade->setLogin(QStringLiteral("teacher@tesyra.test"));
            auto& model = m_facade->get_tesyraModel();
            root->setContextProperty(QStringLiteral("appInterface"), m_facade.get());
            root->setContextProperty(QStringLiteral("tesyraTopic"), &model.get_topicModel());
            root->setContextProperty(QStringLiteral("tesyraCategory"), &model.get_categoryModel());
            root->setContextProperty(QStringLiteral("tesyraKid"), &model.get_kidModel());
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
};

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebView::initialize();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "gui_qml", nullptr, &setup);
}

#include "tst_qml.moc"
