// Undo and redo of a large paste in the topic editor (TopicView): 300
// blocks of one cell each copied onto the clipboard and pasted on an empty
// 20 x 15 page, then the paste undone and redone, each until the window
// has drawn the page again. Goals: undo and redo each under 1 s, and the
// resident memory after an undo/redo pair within 10 % of what it was
// after the paste.
//
//   bench_pasteundo [rounds] [blocks]
//
// Run under Xvfb or with QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software,
// with HOME pointing at a scratch folder (TESYRA_BENCH_QML_DIR may name
// another staged QML folder to compare with). Each step is checked after it,
// outside the timing: the undo leaves the page empty and the redo brings
// back every block on its cells. Prints the median and min-max of the
// rounds (5 by default) and the memory figures; exits with 1 when a check
// fails.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/startup/qmltypes.h"
#include "bench/benchstats.h"
#include "core/applicationinterface.h"
#include "datamodel/tesyrapath.h"
#include "helper_residentmemory.h"

using bench::figure;
using bench::median;
using bench::out;

using namespace tesyra;

namespace {

// The 20 x 15 grid has 300 cells, which is also the most blocks a run can use, since copyBlocks()
// gives each block one cell of its own.
const int cst_columns = 20;
const int cst_rows = 15;
// In milliseconds, for each wait on a drawn frame; timedStep() returns -1 when it runs out.
const int cst_timeout = 300000;

// The C++ side calls these functions by name through the meta-object, so a renamed one still
// compiles and fails only at run time. copyBlocks() derives kind and cell from the index: with 20
// columns, block 45 is a link (45 % 4 = 1) at row 2, column 5. placedCount() counts a cell once,
// so two blocks on the same cell give a total below the block count. takeMadeItems() resets its
// counter as it reads it, so each reading covers only what happened since the one before.
const char* cst_document = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

Window {
    width: 1280
    height: 800
    visible: true
    property alias view: view

    Gui.TopicView {
        id: view
        anchors.fill: parent
        undoLimit: 0
    }

    Component {
        id: topicComponent
        Tesyra.Topic { }
    }

    // Block items the editor made, and pages it showed again.
    property int madeItems: 0
    Connections {
        target: view.pageEditor.blockRepeater
        function onItemAdded() { ++madeItems }
    }
    function takeMadeItems() {
        var made = madeItems
        madeItems = 0
        return made
    }

    function open() {
        var topic = topicComponent.createObject(null)
        topic.name = "Bench paste"
        var opened = view.load(topic)
        topic.destroy()
        return opened
    }

    // count blocks of four kinds, one cell each row by row, onto the
    // clipboard; the page gets the grid they fill.
    function copyBlocks(count, columns, rows) {
        view.pageEditor.regrid(columns, rows)
        Tesyra.Clipboard.clear()
        var kinds = ["text", "link", "input_text", "quiz"]
        for (var i = 0; i < count; ++i) {
            var block = Gui.EditorSupport.newBlock(kinds[i % kinds.length])
            var row = Math.floor(i / columns), column = i % columns
            block.setPositionFromCorner(columns, row, row, column, column)
            if (block.type === "text")
                block.text = "<p>Block " + i + ": <b>lava</b> flows downhill.</p>"
            else if (block.type === "link")
                block.link = "https://www.example.org/" + i
            else if (block.type === "input_text")
                block.placeholder = "Answer " + i
            else {
                block.question = "Question " + i + "?"
                block.addChoice("yes", true)
                block.addChoice("no", false)
            }
            Tesyra.Clipboard.addBlock(block)
            block.destroy()
        }
        Tesyra.Clipboard.writeBlockData()
        return Tesyra.Clipboard.hasBlock()
    }

    function paste() { return view.pageEditor.pasteBlocks() }
    function undo() { view.undo() }
    function redo() { view.redo() }

    // Blocks of the page, and of them those on a cell of their own.
    function blockCount() { return view.pageEditor.currentPage.blockCount() }
    function shownCount() { return view.pageEditor.blockRepeater.count }
    function placedCount() {
        var used = {}
        var placed = 0
        var blocks = view.pageEditor.currentPage.blockQmlList
        for (var i = 0; i < blocks.length; ++i) {
            var cells = blocks[i].position
            if (cells.length === 1 && !used[cells[0]]) {
                used[cells[0]] = true
                ++placed
            }
        }
        return placed
    }
}
)";

// For functions without arguments. A QML function hands its result back as a QVariant; true reads
// as 1, and false or no result as 0.
int call(QObject* root, const char* function)
{
    QVariant result;
    QMetaObject::invokeMethod(root, function, Q_RETURN_ARG(QVariant, result));
    return result.toInt();
}

// Frees what the step let go of, as the event loop would.
void settle(QQmlEngine& engine)
{
    // One pass is not enough: collecting garbage can post new deferred deletions for the objects
    // it releases, which the next pass carries out. They are sent explicitly because
    // processEvents() alone does not deliver deletions posted at the current loop level.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        engine.collectGarbage();
    }
}

// Runs a step and waits until the window has drawn its result.
double timedStep(QObject* root, QQuickWindow* window, const char* function)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    QElapsedTimer timer;
    // Started before the call, so the figure holds the step itself as well as the drawing that
    // follows.
    timer.start();
    QMetaObject::invokeMethod(root, function);
    // Asks for a frame even if the step itself schedules none; the wait then runs the event loop
    // in which the window draws.
    window->update();
    if (!swapped.wait(cst_timeout))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

// Pastes once, then repeats undo and redo on that same paste. Each round relies on the redo before
// it having restored the full page, which is why a failed check ends the run at once.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Qt builds per-application settings and data locations from these names, so they are set
    // before makePath() runs.
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench-pasteundo"));
    // At least one round, also for text that is not a number (read as 0): the report takes the
    // first and last memory figures, which must exist.
    const int rounds = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5);
    // Capped at the number of cells: 500 becomes 300, while 45 stays 45.
    const int count = std::min(cst_columns * cst_rows, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300);

    datamodel::TesyraPath::makePath(false);
    // Declared before the engine it is published to, so it is destroyed after it.
    core::ApplicationInterface facade(nullptr);
    facade.setLogin(QStringLiteral("bench@tesyra.test"));

    QQmlEngine engine;
    // Another staged module (an earlier build's, to compare) may be named.
    const QString stage = qEnvironmentVariable("TESYRA_BENCH_QML_DIR", QStringLiteral(TESYRA_STAGE_QML_DIR));
    // The import path and the published types must be in place before setData(), which resolves
    // the document's imports.
    engine.addImportPath(stage);
    startup::publishToEngine(engine, facade, startup::Program::Designer);
    QQmlComponent component(&engine);
    component.setData(cst_document, QUrl(QStringLiteral("file:///bench_pasteundo.qml")));
    std::unique_ptr<QObject> root(component.create());
    // The cast gives null both when creation failed and when the root is not a window, so one
    // check covers both.
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        out() << component.errorString() << Qt::endl;
        return 1;
    }
    const auto failed = [](const QString& why) {
        out() << "error: " << why << Qt::endl;
        return 1;
    };
    if (call(root.get(), "open") == 0)
        return failed(QStringLiteral("the editor opens no course"));
    QVariant copied;
    // Invoked directly because call() passes no arguments; each one travels as a QVariant, the
    // type of an untyped QML parameter.
    QMetaObject::invokeMethod(root.get(), "copyBlocks", Q_RETURN_ARG(QVariant, copied), Q_ARG(QVariant, count),
                              Q_ARG(QVariant, cst_columns), Q_ARG(QVariant, cst_rows));
    if (!copied.toBool())
        return failed(QStringLiteral("nothing on the clipboard"));
    // Clears away the blocks made for the clipboard, so their release does not fall into the
    // paste's time.
    settle(engine);

    QElapsedTimer timer;
    timer.start();
    const int pasted = call(root.get(), "paste");
    // Covers the call alone, without the drawing, unlike the undo and redo times.
    const double pasteTime = timer.nsecsElapsed() / 1e6;
    if (pasted != count || call(root.get(), "placedCount") != count)
        return failed(QStringLiteral("%1 of %2 blocks pasted").arg(pasted).arg(count));
    // The baseline is read only after the pasted page has been drawn and leftovers freed, the
    // state each later reading is compared with.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    swapped.wait(cst_timeout);
    settle(engine);
    const qint64 afterPaste = residentmemory::value("VmRSS:");

    std::vector<double> undoTimes;
    std::vector<double> redoTimes;
    std::vector<double> memory;
    qint64 top = afterPaste;
    // Discards the count of items the paste made, which would otherwise be added to the first
    // undo's.
    call(root.get(), "takeMadeItems");
    int undoItems = 0;
    int redoItems = 0;
    for (int r = 0; r < rounds; ++r) {
        const double undone = timedStep(root.get(), window, "undo");
        // Read before settle(), while what the step let go of may still be held, so that the
        // highest figure includes it.
        top = std::max(top, residentmemory::value("VmRSS:"));
        // Checks the page's data and the editor's shown items separately, as one could be emptied
        // without the other.
        if (undone < 0 || call(root.get(), "blockCount") != 0 || call(root.get(), "shownCount") != 0)
            return failed(QStringLiteral("the undo leaves %1 blocks").arg(call(root.get(), "blockCount")));
        undoTimes.push_back(undone);
        // Overwritten each round, so the report gives the last round's count.
        undoItems = call(root.get(), "takeMadeItems");
        const double redone = timedStep(root.get(), window, "redo");
        top = std::max(top, residentmemory::value("VmRSS:"));
        if (redone < 0 || call(root.get(), "placedCount") != count || call(root.get(), "shownCount") != count)
            return failed(QStringLiteral("the redo brings back %1 blocks").arg(call(root.get(), "placedCount")));
        redoTimes.push_back(redone);
        redoItems = call(root.get(), "takeMadeItems");
        settle(engine);
        // From bytes to MB, taken once the pair's leftovers are freed.
        memory.push_back(residentmemory::value("VmRSS:") / 1048576.0);
    }

    const double rest = afterPaste / 1048576.0;
    const double last = memory.back();
    out() << QStringLiteral("paste of %1 blocks on a %2 x %3 page: %4 ms")
                 .arg(count)
                 .arg(cst_columns)
                 .arg(cst_rows)
                 .arg(pasteTime, 0, 'f', 1)
          << Qt::endl;
    out() << QStringLiteral("undo of the paste, until drawn: %1 (goal < 1000 ms), %2 block items made")
                 .arg(figure(undoTimes))
                 .arg(undoItems)
          << Qt::endl;
    out() << QStringLiteral("redo of the paste, until drawn: %1 (goal < 1000 ms), %2 block items made")
                 .arg(figure(redoTimes))
                 .arg(redoItems)
          << Qt::endl;
    // Comparing the first pair with the last separates a single rise from growth with every pair.
    // From 200 MB to 210 MB prints as 5.0 %. The goals are only printed and do not change the exit
    // code.
    const double first = memory.front();
    out() << QStringLiteral("resident memory after the paste %1 MB, after the first undo/redo pair %2 MB (%3 %), "
                            "after %4 pairs %5 MB (%6 %), highest %7 MB (goal: within 10 %)")
                 .arg(rest, 0, 'f', 1)
                 .arg(first, 0, 'f', 1)
                 .arg(100.0 * (first - rest) / rest, 0, 'f', 1)
                 .arg(rounds)
                 .arg(last, 0, 'f', 1)
                 .arg(100.0 * (last - rest) / rest, 0, 'f', 1)
                 .arg(top / 1048576.0, 0, 'f', 1)
          << Qt::endl;
    out() << QStringLiteral("load %1").arg(bench::load()) << Qt::endl;
    // Destroys the window while the engine still exists; the window pointer must not be used after
    // this.
    root.reset();
    return 0;
}
