// The topic editor against the package manager and the data model:
//   1. opening a course of 50 pages x 10 blocks in the editor (TopicView)
//      and saving it, against the package manager's own load and save of
//      the same archive (goal: at most 2x); the course holds what the
//      editor shows: a picture for each of its 100 image blocks and a
//      preview for each page, all packed in the archive;
//   2. 1,000 undo and 1,000 redo steps of block moves in the editor,
//      against the same 2,000 moves applied directly to the package
//      (goal: at most 2x).
//
//   bench_editor [rounds]
//
// Run under Xvfb or with QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software,
// with HOME pointing at a scratch folder (the archives go to its backup
// folder). The rounds of the two sides of each ratio take turns. Each side's
// result is checked after its round, outside the timing: the archives
// written hold every page, block, picture and preview, the editor shows
// every page, and the moved block ends where the last move put it. Prints
// the median and min-max of the rounds (at least 3) for each figure, the two
// ratios (of the medians) last; exits with 1 when a check fails.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextStream>
#include <quazip/JlCompress.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/startup/qmltypes.h"
#include "bench/benchstats.h"
#include "core/applicationinterface.h"
#include "core/managerpackage.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/course.h"
#include "datamodel/package.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"

using bench::figure;
using bench::median;
using bench::out;

using namespace tesyra;
using namespace tesyra::datamodel;

namespace {

const int cst_pages = 50;
const int cst_blocks = 10;
const int cst_moves = 1000;
const int cst_timeout = 120000;

// A picture of its own for every image, drawn once before the rounds.
QString makePicture(const QString& path, int seed, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 37) % 360, 160, 230));
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv((seed * 53 + i * 29) % 360, 200, 180));
        painter.drawEllipse(QPoint((seed * 71 + i * 97) % size.width(), (seed * 43 + i * 61) % size.height()),
                            size.width() / 8, size.height() / 8);
    }
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    painter.end();
    return image.save(path) ? path : QString();
}

Block* makeBlock(const QString& folder, int page, int index)
{
    // Ten blocks on a 4 x 3 grid, one cell each.
    const QList<int> cells { index + 1 };
    Block* block = nullptr;
    switch (index % 6) {
    case 0: {
        auto* text = new BlockText;
        text->setText(QStringLiteral("<p>Page %1, block %2: <b>lava</b> flows downhill.</p>").arg(page).arg(index));
        block = text;
        break;
    }
    case 1: {
        auto* image = new BlockImage;
        image->setImage(makePicture(QStringLiteral("%1/images/img_%2_%3.png").arg(folder).arg(page).arg(index),
                                    page * 10 + index, QSize(800, 600)));
        block = image;
        break;
    }
    case 2: {
        auto* quiz = new BlockQuiz;
        quiz->set_kind(BlockQuiz::MULTIPLE_ANSWER);
        quiz->set_question(QStringLiteral("Question %1?").arg(page));
        for (int c = 0; c < 4; ++c)
            quiz->addChoice(QStringLiteral("choice %1").arg(c), c % 2 == 0);
        block = quiz;
        break;
    }
    case 3: {
        auto* input = new BlockInputText;
        input->setPlaceholder(QStringLiteral("Your answer"));
        block = input;
        break;
    }
    case 4: {
        auto* video = new BlockVideo;
        video->setVideo(QStringLiteral("https://video.example/watch?v=%1").arg(page * 10 + index));
        block = video;
        break;
    }
    default: {
        auto* link = new BlockLink;
        link->setLink(QStringLiteral("https://www.example.org/%1").arg(page));
        block = link;
        break;
    }
    }
    block->setPosition(cells);
    return block;
}

// A course in folder, whose media folders get the pictures.
Package makePackage(const QString& name, const QString& folder)
{
    for (const char* media : { "images", "preview" })
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(media));
    Package package;
    package.setName(name);
    package.setDirectory(folder);
    for (int p = 0; p < cst_pages; ++p) {
        Page page;
        page.setName(QStringLiteral("Page %1").arg(p + 1));
        page.setPreview(
            makePicture(QStringLiteral("%1/preview/preview_%2.jpeg").arg(folder).arg(p), 1000 + p, QSize(320, 240)));
        page.setColumnNumber(4);
        page.setRowNumber(3);
        for (int b = 0; b < cst_blocks; ++b) {
            std::unique_ptr<Block> block(makeBlock(folder, p, b));
            page.blockList().add(block.get());
        }
        package.pageList().add(page);
    }
    return package;
}

// Whether package holds the course as made: every page with its blocks.
bool wholePackage(const Package& package, QString* why)
{
    if (package.pageList().size() != cst_pages) {
        *why = QStringLiteral("%1 pages").arg(package.pageList().size());
        return false;
    }
    for (int p = 0; p < package.pageList().size(); ++p)
        if (package.pageList().at(p).blockList().size() != cst_blocks) {
            *why = QStringLiteral("page %1 has %2 blocks").arg(p + 1).arg(package.pageList().at(p).blockList().size());
            return false;
        }
    return true;
}

// Whether the archive holds every picture and preview of the course.
bool wholeMedia(const QString& archive, QString* why)
{
    int images = 0;
    int previews = 0;
    for (const QString& entry : JlCompress::getFileList(archive)) {
        images += entry.startsWith(QLatin1String("images/img_")) ? 1 : 0;
        previews += entry.startsWith(QLatin1String("preview/preview_")) ? 1 : 0;
    }
    if (images != cst_pages * 2 || previews != cst_pages) {
        *why = QStringLiteral("%1 pictures and %2 previews").arg(images).arg(previews);
        return false;
    }
    return true;
}

bool waitFor(QSignalSpy& spy);

// Whether the archive written holds the whole course, read back by the
// package manager.
bool wholeArchive(const QString& archive, QString* why)
{
    if (!wholeMedia(archive, why))
        return false;
    core::ManagerPackage manager;
    QSignalSpy red(&manager, &core::ManagerPackage::packageRed);
    manager.load(archive);
    if (!waitFor(red)) {
        *why = QStringLiteral("not read back");
        return false;
    }
    std::unique_ptr<Package> package(manager.getPackage());
    if (!package) {
        *why = QStringLiteral("no package read back");
        return false;
    }
    return wholePackage(*package, why);
}

bool waitFor(QSignalSpy& spy)
{
    return spy.count() > 0 || spy.wait(cst_timeout);
}

const char* cst_document = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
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

    function firstBlock() {
        return view.pageEditor.currentPage.blockQmlList[0].id
    }

    // Block moves through the undo stack (not timed).
    function pushMoves(count) {
        var editor = view.pageEditor
        var id = firstBlock()
        for (var i = 0; i < count; ++i) {
            var there = i % 2 === 0
            editor.placeBlock(id, there ? 2 : 0, there ? 3 : 0, 1, 1)
        }
        return editor.undoStack.canUndo
    }

    function undoSteps(count) {
        for (var i = 0; i < count; ++i)
            view.undoStack.undo()
    }

    function redoSteps(count) {
        for (var i = 0; i < count; ++i)
            view.undoStack.redo()
    }

    // Where the moved block is in the package, as text.
    function blockPosition() {
        var page = view.packageModel.getPage(view.pageEditor.currentPage.id)
        var block = page.getBlock(firstBlock())
        var position = JSON.stringify(block.position)
        block.destroy()
        page.destroy()
        return position
    }

    // The same moves straight into the package.
    function directMoves(count) {
        var model = view.packageModel
        var page = view.pageEditor.currentPage
        var id = firstBlock()
        var columns = page.columnNumber
        for (var i = 0; i < count; ++i) {
            var there = i % 2 === 0
            var block = page.getBlock(id)
            block.setPositionFromCorner(columns, there ? 2 : 0, there ? 2 : 0, there ? 3 : 0, there ? 3 : 0)
            model.updateBlock(page.id, block)
            block.destroy()
        }
    }
}
)";

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench-editor"));
    const int rounds = std::max(3, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5);

    TesyraPath::makePath(false);
    core::ApplicationInterface facade(nullptr);
    facade.setLogin(QStringLiteral("bench@tesyra.test"));

    const QString name = QStringLiteral("bench_editor_course");
    const QString archive = facade.getCourseOutputArchivePath(name);
    const QString copyArchive = facade.getCourseOutputArchivePath(name + QStringLiteral("_copy"));
    {
        const QString folder = TesyraPath::getTempPath() + QStringLiteral("/bench_editor_source");
        QDir(folder).removeRecursively();
        Package package = makePackage(name, folder);
        core::ManagerPackage manager;
        QSignalSpy written(&manager, &core::ManagerPackage::packageWrited);
        manager.save(archive, &package);
        if (!waitFor(written)) {
            out() << "cannot write " << archive << Qt::endl;
            return 1;
        }
        QDir(folder).removeRecursively();
        // Every picture and preview went into the archive.
        QString why;
        if (!wholeArchive(archive, &why)) {
            out() << "the course archive holds " << why << Qt::endl;
            return 1;
        }
        out() << QStringLiteral("course archive: %1 pictures, %2 previews, %3 MB")
                     .arg(cst_pages * 2)
                     .arg(cst_pages)
                     .arg(QFileInfo(archive).size() / 1048576.0, 0, 'f', 1)
              << Qt::endl;
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
    startup::publishToEngine(engine, facade, startup::Program::Designer);
    QQmlComponent component(&engine);
    component.setData(cst_document, QUrl(QStringLiteral("file:///bench_editor.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        out() << component.errorString() << Qt::endl;
        return 1;
    }
    auto* view = root->property("view").value<QObject*>();
    auto* shown = qobject_cast<Package*>(view->property("packageModel").value<QObject*>());
    if (!shown) {
        out() << "the editor has no package" << Qt::endl;
        return 1;
    }
    const auto failed = [](const char* side, const QString& why) {
        out() << "error: " << side << ": " << why << Qt::endl;
        return 1;
    };

    Topic topic;
    topic.setName(QStringLiteral("Bench topic"));
    Course course;
    course.setVersion(1);
    course.setPackage(name);
    topic.addCourse(&course);

    // The rounds of the two sides take turns: the package manager alone
    // (read the archive, then write it again), then the editor (open the
    // course, then save it).
    std::vector<double> managerTimes;
    std::vector<double> readTimes;
    std::vector<double> editorTimes;
    std::vector<double> openTimes;
    for (int r = 0; r < rounds; ++r) {
        {
            core::ManagerPackage manager;
            QSignalSpy red(&manager, &core::ManagerPackage::packageRed);
            QSignalSpy written(&manager, &core::ManagerPackage::packageWrited);
            QElapsedTimer timer;
            timer.start();
            manager.load(archive);
            if (!waitFor(red))
                return 1;
            readTimes.push_back(timer.nsecsElapsed() / 1e6);
            std::unique_ptr<Package> package(manager.getPackage());
            manager.save(copyArchive, package.get());
            if (!waitFor(written))
                return 1;
            managerTimes.push_back(timer.nsecsElapsed() / 1e6);
            QString why;
            if (!wholePackage(*package, &why) || !wholeArchive(copyArchive, &why))
                return failed("package manager", why);
        }
        QSignalSpy loaded(view, SIGNAL(packageLoaded()));
        QSignalSpy saved(view, SIGNAL(topicSaved()));
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(view, "load", Q_ARG(QVariant, QVariant::fromValue<QObject*>(&topic)));
        if (!waitFor(loaded))
            return 1;
        const qint64 opened = timer.nsecsElapsed();
        openTimes.push_back(opened / 1e6);
        QString why;
        if (!wholePackage(*shown, &why))
            return failed("editor open", why);
        QVariant started;
        timer.restart();
        QMetaObject::invokeMethod(view, "save", Q_RETURN_ARG(QVariant, started));
        if (!started.toBool() || !waitFor(saved))
            return 1;
        editorTimes.push_back((opened + timer.nsecsElapsed()) / 1e6);
        if (!wholeArchive(archive, &why))
            return failed("editor save", why);
    }

    // Undo and redo of block moves against the same moves made directly.
    QVariant pushed;
    QMetaObject::invokeMethod(root.get(), "pushMoves", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, cst_moves));
    if (!pushed.toBool())
        return 1;
    const auto position = [&] {
        QVariant text;
        QMetaObject::invokeMethod(root.get(), "blockPosition", Q_RETURN_ARG(QVariant, text));
        return text.toString();
    };
    // The moves alternate between two places and end where they started
    // from; the block is elsewhere after the first.
    const QString last = position();
    std::vector<double> undoTimes;
    std::vector<double> directTimes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(root.get(), "undoSteps", Q_ARG(QVariant, cst_moves - 1));
        const qint64 undone = timer.nsecsElapsed();
        const QString first = position();
        timer.restart();
        QMetaObject::invokeMethod(root.get(), "undoSteps", Q_ARG(QVariant, 1));
        QMetaObject::invokeMethod(root.get(), "redoSteps", Q_ARG(QVariant, cst_moves));
        undoTimes.push_back((undone + timer.nsecsElapsed()) / 1e6);
        if (first == last || position() != last)
            return failed("undo/redo", QStringLiteral("the block is at %1 after the first move and at %2 after the "
                                                      "last, %3 expected")
                                           .arg(first, position(), last));
        timer.restart();
        QMetaObject::invokeMethod(root.get(), "directMoves", Q_ARG(QVariant, 2 * cst_moves));
        directTimes.push_back(timer.nsecsElapsed() / 1e6);
        if (position() != last)
            return failed("direct moves", QStringLiteral("the block is at %1, %2 expected").arg(position(), last));
    }

    const double manager = median(managerTimes);
    const double editor = median(editorTimes);
    const double undo = median(undoTimes);
    const double direct = median(directTimes);
    out() << QStringLiteral("package manager load + save (%1 pages x %2 blocks): %3")
                 .arg(cst_pages)
                 .arg(cst_blocks)
                 .arg(figure(managerTimes))
          << Qt::endl;
    out() << QStringLiteral("  of which package manager load: %1").arg(figure(readTimes)) << Qt::endl;
    out() << QStringLiteral("editor open + save: %1").arg(figure(editorTimes)) << Qt::endl;
    out() << QStringLiteral("  of which editor open: %1").arg(figure(openTimes)) << Qt::endl;
    out() << QStringLiteral("editor %1 undo + %1 redo steps of block moves: %2").arg(cst_moves).arg(figure(undoTimes))
          << Qt::endl;
    out() << QStringLiteral("%1 block moves applied directly to the package: %2")
                 .arg(2 * cst_moves)
                 .arg(figure(directTimes))
          << Qt::endl;
    out() << QStringLiteral("ratio open + save, editor / package manager: %1 (goal <= 2)")
                 .arg(editor / manager, 0, 'f', 2)
          << Qt::endl;
    out() << QStringLiteral("ratio undo/redo / direct edits: %1 (goal <= 2)").arg(undo / direct, 0, 'f', 2) << Qt::endl;

    QFile::remove(copyArchive);
    root.reset();
    return 0;
}
