// The learner's topic list refresh (PageTopicList.refresh: the topics read
// from the model, filtered, grouped by category with Sections.js and handed
// to the list, whose rows are then laid out) at one, four and sixteen times
// a list of 500 topics in 20 categories; topics and categories grow
// together. Linear work takes four times as long per step. The grouping's
// own share is timed on the same rows.
//
//   bench_sections [rounds]
//
// rounds is the number of timed refreshes per size (at least 5), of which
// the median and the min-max are shown. The page is the program's own
// compiled document with the staged QML modules and the real facade, over a
// scratch home. Run under Xvfb or with QT_QPA_PLATFORM=offscreen. Exits with
// 1 when the list does not show every topic. Build in Release for figures
// that mean something.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/startup/qmltypes.h"
#include "bench/benchstats.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"

using bench::figure;
using bench::median;
using bench::out;

using namespace tesyra;

namespace {

const int cst_topics = 500;
const int cst_categories = 20;

// The page in a window of the program's size, named as the program names its
// own; the same rows as the page's, grouped alone.
const char cst_document[] = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
import "qrc:/Sections.js" as Sections

Window {
    id: window
    width: 900
    height: 800
    visible: true
    property Item page: null

    function makePage() {
        var component = Qt.createComponent("qrc:/PageTopicList.qml")
        if (component.status !== Component.Ready)
            return component.errorString()
        page = component.createObject(contentItem, { "width": width, "height": height })
        return page ? "" : "the page was not made"
    }

    function refresh() {
        page.refresh()
    }

    function groupOnly() {
        var topics = tesyraTopic.topicQmlList
        var rows = []
        for (var i = 0; i < topics.length; ++i)
            rows.push({ "id": topics[i].id, "name": topics[i].name, "category": topics[i].category })
        var started = Date.now()
        var grouped = Sections.grouped(rows, "category")
        return grouped.length === rows.length ? Date.now() - started : -1
    }
}
)";

void fill(datamodel::TesyraModelTopic& model, int topics, int categories)
{
    model.setTopicList(datamodel::TopicList());
    for (int i = 0; i < topics; ++i) {
        datamodel::Topic topic;
        topic.setName(QStringLiteral("Topic %1").arg(i));
        topic.setCategory(QStringLiteral("Category %1").arg((i * 7) % categories));
        model.addTopic(&topic);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A scratch home: the facade makes its folders there.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench-sections"));
    const int rounds = std::max(5, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 21);

    datamodel::TesyraPath::makePath(false);
    core::ApplicationInterface facade(nullptr);
    facade.setLogin(QStringLiteral("default"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
    startup::publishToEngine(engine, facade, startup::Program::Learner);
    QQmlComponent component(&engine);
    component.setData(cst_document, QUrl(QStringLiteral("file:///bench_sections.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        out() << "error: " << component.errorString() << Qt::endl;
        return 1;
    }
    QVariant made;
    QMetaObject::invokeMethod(root.get(), "makePage", Q_RETURN_ARG(QVariant, made));
    if (!made.toString().isEmpty()) {
        out() << "error: " << made.toString() << Qt::endl;
        return 1;
    }
    auto* page = root->property("page").value<QObject*>();
    QObject* list = page ? page->findChild<QObject*>(QStringLiteral("topicListView")) : nullptr;
    if (!list) {
        out() << "error: the page has no topic list" << Qt::endl;
        return 1;
    }

    datamodel::TesyraModelTopic& model = facade.get_tesyraModel().get_topicModel();
    double previous = 0;
    for (int scale : { 1, 4, 16 }) {
        const int topics = cst_topics * scale;
        fill(model, topics, cst_categories * scale);
        std::vector<double> times;
        std::vector<double> grouping;
        for (int r = 0; r < rounds + 1; ++r) {
            engine.collectGarbage(); // untimed, so that a collection falls between the refreshes
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(root.get(), "refresh");
            QMetaObject::invokeMethod(list, "forceLayout");
            const double ms = timer.nsecsElapsed() / 1e6;
            if (list->property("count").toInt() != topics) {
                out() << "error: the list shows " << list->property("count").toInt() << " of " << topics << " topics"
                      << Qt::endl;
                return 1;
            }
            QVariant grouped;
            QMetaObject::invokeMethod(root.get(), "groupOnly", Q_RETURN_ARG(QVariant, grouped));
            if (grouped.toDouble() < 0) {
                out() << "error: the grouping lost rows" << Qt::endl;
                return 1;
            }
            if (r > 0) { // the first refresh warms the engine up
                times.push_back(ms);
                grouping.push_back(grouped.toDouble());
            }
        }
        const double med = median(times);
        out() << QStringLiteral("refresh %1x (%2 topics, %3 categories): %4, of which grouping %5 ms")
                     .arg(scale)
                     .arg(topics)
                     .arg(cst_categories * scale)
                     .arg(figure(times))
                     .arg(median(grouping), 0, 'f', 0);
        if (previous > 0)
            out() << QStringLiteral("; %1x the previous size (linear: 4)").arg(med / previous, 0, 'f', 1);
        out() << Qt::endl;
        previous = med;
    }
    root.reset();
    return 0;
}
