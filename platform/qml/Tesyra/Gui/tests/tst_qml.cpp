// Runner of the Tesyra.Gui Qt Quick tests: the staged module on the import
// path and the program's QML types registered as the programs do.
#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <QtWebView>
#include <qqml.h>

#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/line.h"
#include "datamodel/linelist.h"

namespace {

void registerProgramTypes()
{
    using namespace tesyra::datamodel;
    const char* uri = "com.tesyra";
    qmlRegisterType<Line>(uri, 1, 0, "Line");
    qmlRegisterType<LineList>(uri, 1, 0, "LineList");
    qmlRegisterType<Block>(uri, 1, 0, "Block");
    qmlRegisterType<BlockImage>(uri, 1, 0, "BlockImage");
    qmlRegisterType<BlockText>(uri, 1, 0, "BlockText");
    qmlRegisterType<BlockVideo>(uri, 1, 0, "BlockVideo");
    qmlRegisterType<BlockLink>(uri, 1, 0, "BlockLink");
    qmlRegisterType<BlockInputText>(uri, 1, 0, "BlockInputText");
    qmlRegisterType<BlockQuiz>(uri, 1, 0, "BlockQuiz");
}

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { registerProgramTypes(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
        engine->rootContext()->setContextProperty(QStringLiteral("testDataDir"),
                                                  qEnvironmentVariable("TESYRA_QML_TEST_DATA"));
        const QString binary = qEnvironmentVariable("TESYRA_BINARY_DIR");
        engine->rootContext()->setContextProperty(QStringLiteral("testShotDir"),
                                                  binary.isEmpty() ? QString() : binary + QStringLiteral("/gui-screens"));
        if (!binary.isEmpty())
            QDir().mkpath(binary + QStringLiteral("/gui-screens"));
        engine->rootContext()->setContextProperty(QStringLiteral("testBaseUrl"),
                                                  qEnvironmentVariable("TESYRA_TEST_BASE_URL"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebView::initialize();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "gui_qml", nullptr, &setup);
}

#include "tst_qml.moc"
