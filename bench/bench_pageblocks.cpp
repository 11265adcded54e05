// A course page's blocks made as the learner's page view makes the page it
// shows: a Tesyra.Gui ZoomItem whose body holds a BlockLayout, a BlockItem
// for each block made at once inside it, then laid out. Pages of the learner's bench course
// (tesyra-demo bench) are made one after the other in one process: the
// first is a process's first (the types are loaded then), the next ones
// show the cost of a page alone.
//
//   bench_pageblocks <archive> [pages] [--first]
//
// Run under Xvfb (or QT_QPA_PLATFORM=offscreen); build in Release. Prints the
// main thread's processor time of the first page and the median and min-max
// of the next ones, and the load (uptime). Under
//   valgrind --tool=callgrind --collect-atstart=no bench_pageblocks ...
// only the making of the pages after the first is counted (of the first
// alone with --first): the instruction count is the figure to compare on a
// loaded machine.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <memory>
#include <time.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_TOGGLE_COLLECT()
#endif

#include "app/startup/qmltypes.h"
#include "bench/benchstats.h"
#include "core/applicationinterface.h"
#include "core/packagereader.h"
#include "datamodel/package.h"
#include "datamodel/tesyrapath.h"

using bench::load;
using bench::out;
using bench::threadMs;

using namespace tesyra;

namespace {

// What the learner's page list and page view do for the page shown,
// without the painter and background: the zoom item, the blocks made at
// once in the grid, then laid out.
const char* const cst_page = R"(
import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui
ApplicationWindow {
    id: window
    width: 1280
    height: 720
    visible: true
    property var __zoom: null
    property var __items: []
    Component {
        id: blockComponent
        Gui.BlockItem {}
    }
    // The learner's page: a zoom item per page, its body the page's grid.
    Component {
        id: zoomComponent
        Gui.ZoomItem {
            readonly property alias blockLayout: blockLayout
            anchors.fill: parent
            contentItemWidth: 1280
            contentItemHeight: 720
            body: Item {
                width: 1280
                height: 720
                Gui.BlockLayout {
                    id: blockLayout
                    anchors.fill: parent
                    editable: false
                }
            }
        }
    }
    function show(page, coursePackage) {
        __zoom = zoomComponent.createObject(window.contentItem)
        var blockLayout = __zoom.blockLayout
        blockLayout.columns = page.columnNumber
        blockLayout.rows = page.rowNumber
        var blocks = page.blockQmlList
        var items = []
        for (var i = 0; i < blocks.length; ++i) {
            var incubator = blockComponent.incubateObject(blockLayout, {
                "__block": blocks[i],
                "editable": false,
                "isMobile": false,
                "coursePackage": coursePackage
            }, Qt.Synchronous)
            items.push(incubator.object)
        }
        __items = items
        blockLayout.refresh()
        return items.length
    }
    function clear() {
        for (var i = 0; i < __items.length; ++i) {
            __items[i].parent = null
            __items[i].destroy()
        }
        __items = []
        if (__zoom)
            __zoom.destroy()
        __zoom = null
    }
}
)";

} // namespace

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tesyra.invalid"));
    QCoreApplication::setApplicationName(QStringLiteral("tesyra"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        out() << "usage: bench_pageblocks <archive> [pages]" << Qt::endl;
        return 2;
    }
    const int wanted = args.size() > 2 ? std::max(3, args.at(2).toInt()) : 30;
    const bool countFirst = args.contains(QStringLiteral("--first"));
    out() << "load before: " << load() << Qt::endl;

    datamodel::TesyraPath::makePath(false);
    QTemporaryDir folder;
    core::PackageReader reader(args.at(1), folder.path() + QStringLiteral("/course"));
    reader.start();
    reader.wait();
    if (!reader.getResult()) {
        out() << "error: cannot read " << args.at(1) << ": " << reader.getError() << Qt::endl;
        return 1;
    }
    // The copy the package manager takes of a read on its own thread.
    const double copyStart = threadMs();
    datamodel::Package package = reader.getPackage();
    const double copyMs = threadMs() - copyStart;
    const int pages = std::min(wanted, package.pageList().size());
    if (pages < 2) {
        out() << "error: the course has fewer than two pages" << Qt::endl;
        return 1;
    }

    core::ApplicationInterface facade;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
    startup::publishToEngine(engine, facade, startup::Program::Learner);
    QQmlComponent component(&engine);
    component.setData(cst_page, QUrl(QStringLiteral("file:///bench/pageblocks.qml")));
    std::unique_ptr<QObject> window(component.create());
    if (!window) {
        out() << "error: " << component.errorString() << Qt::endl;
        return 1;
    }
    QCoreApplication::processEvents();

    double first = 0;
    std::vector<double> next;
    for (int i = 0; i < pages; ++i) {
        datamodel::Page* page = &package.pageList()[i];
        QVariant made;
        const bool counted = countFirst ? i == 0 : i > 0;
        if (counted)
            BENCH_TOGGLE_COLLECT();
        const double start = threadMs();
        QMetaObject::invokeMethod(window.get(), "show", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue(static_cast<QObject*>(page))),
                                  Q_ARG(QVariant, QVariant::fromValue(static_cast<QObject*>(&package))));
        const double spent = threadMs() - start;
        if (counted)
            BENCH_TOGGLE_COLLECT();
        if (made.toInt() != page->blockList().size()) {
            out() << "error: page " << i << ": " << made.toInt() << " blocks made" << Qt::endl;
            return 1;
        }
        if (i == 0)
            first = spent;
        else
            next.push_back(spent);
        // The page's pictures come in and its frames are drawn, untimed.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QMetaObject::invokeMethod(window.get(), "clear");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    out() << QStringLiteral("page blocks (main thread's processor time): first page %1 ms, next %2 pages %3")
                 .arg(first, 0, 'f', 1)
                 .arg(next.size())
                 .arg(bench::figure(next))
          << Qt::endl;
    out() << QStringLiteral("the reader's package of %1 pages copied in %2 ms")
                 .arg(package.pageList().size())
                 .arg(copyMs, 0, 'f', 1)
          << Qt::endl;
    out() << "load after: " << load() << Qt::endl;
    return 0;
}
