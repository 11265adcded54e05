import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// One page of a course: its background, the grid of its blocks and the strokes over them.
Rectangle {
    id: pageView

    property string backgroundColor: currentPage.backgroundColor
    property url backgroundImage: Tesyra.PathTool.toUrl(currentPage.backgroundImage)
    property int columnCount: currentPage.columnNumber
    property int rowCount: currentPage.rowNumber
    property bool loaded: false
    property var __blocks: []
    readonly property bool __isMobile: appInterface.isMobile()
    property bool __active: true
    property real __scale: 1.0
    property int __loaded_count: 0
    property var __items: []
    // Block items still being made (asynchronous incubation).
    property var __incubators: []
    property bool __draw_enabled: false
    property bool __eraser_enabled: false
    property bool __fullscreen_on: false
    // The blocks are made at once instead of bit by bit between frames.
    property bool __synchronous: false
    // Set while reload() adds the blocks: the page is not complete before all are added.
    property bool __adding: false
    // The course the page belongs to, for its glossary and pictures: the
    // package view that makes the page holds it as currentPackage.
    property var coursePackage: typeof currentPackage !== "undefined" ? currentPackage : null

    signal drawChanged()
    signal fullscreenRequested(bool enable)
    signal selectionRequested(int id)

    color: "transparent"
    border.color: "lightgrey"
    border.width: 1 / __scale

    Tesyra.Page {
        id: currentPage
    }

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    function load(page, load) {
        if (!page)
            return;
        elapsedTimer.restart();
        currentPage.merge(page);
        if (load)
            reload();
    }

    function reload() {
        clean();
        if (currentPage.id >= 0) {
            elapsedTimer.restart();
            var blocks = currentPage.blockQmlList;
            __adding = true;
            for (var i = 0; i < blocks.length; ++i)
                addBlockToView(blocks[i]);
            __adding = false;
        }
        __checkLoaded();
    }

    // The blocks still being made are finished now.
    function finishLoading() {
        var pending = __incubators.slice();
        for (var j = 0; j < pending.length; ++j) {
            if (pending[j].status === Component.Loading)
                pending[j].forceCompletion();
        }
    }

    function clean() {
        // A block still being made is finished now, so that it is destroyed
        // with the others instead of being left behind half made.
        var pending = __incubators;
        __incubators = [];
        for (var j = 0; j < pending.length; ++j) {
            if (pending[j].status === Component.Loading)
                pending[j].forceCompletion();
        }
        for (var i = __items.length - 1; i >= 0; --i) {
            __items[i].parent = null;
            __items[i].destroy();
        }
        __items = [];
        __blocks = [];
        loaded = false;
        __loaded_count = 0;
        __fullscreen_on = false;
        painter.visible = true;
    }

    function addBlockToView(block) {
        __blocks.push(block);
        var incubator = blockComponent.incubateObject(blockLayout, {
            "__block": block,
            "editable": false,
            "isMobile": __isMobile,
            "coursePackage": coursePackage
        }, __synchronous ? Qt.Synchronous : Qt.Asynchronous);
        if (incubator.status === Component.Ready) {
            __blockReady(incubator.object);
        } else {
            __incubators.push(incubator);
            incubator.onStatusChanged = function (status) {
                var index = __incubators.indexOf(incubator);
                if (index >= 0)
                    __incubators.splice(index, 1);
                if (status === Component.Ready)
                    __blockReady(incubator.object);
            };
        }
    }

    function __blockReady(item) {
        __items.push(item);
        item.locked = __draw_enabled || __eraser_enabled;
        item.fullscreenRequested.connect(__blockFullscreenRequested);
        item.selectionRequested.connect(selectionRequested);
        item.linkRequested.connect(window.showWebPage);
        item.definitionRequested.connect(window.showDefinitionPage);
        ++__loaded_count;
        __checkLoaded();
    }

    function __checkLoaded() {
        if (loaded || __adding || __loaded_count !== __blocks.length)
            return;
        blockLayout.refresh();
        updateScale(__scale);
        var lines = currentPage.getLineList();
        painter.updateLineList(lines);
        if (lines)
            lines.destroy();
        loaded = true;
        logManager.benchmarkLog("Load page %1 in %2 ms".arg(currentPage.id).arg(elapsedTimer.elapsed));
    }

    function getCurrentPage() {
        return currentPage;
    }

    function getBlock(id) {
        for (var i = 0; i < __items.length; ++i) {
            if (__items[i].__block && __items[i].__block.id === id)
                return __items[i].__block;
        }
        return null;
    }

    // The block item shown at a point of the page, null where the page is empty.
    function blockAt(x, y) {
        for (var i = 0; i < __items.length; ++i) {
            var item = __items[i];
            if (!item.visible)
                continue;
            var p = item.mapFromItem(pageView, x, y);
            if (item.contains(p))
                return item;
        }
        return null;
    }

    // Writes the answers of every block and the strokes into the page.
    function forceCommit() {
        for (var i = 0; i < __items.length; ++i)
            __items[i].commit();
        var lines = painter.getCurrentLineList();
        currentPage.updateLineList(lines);
        if (lines)
            lines.destroy();
    }

    function activate() {
        __active = true;
        for (var i = 0; i < __items.length; ++i)
            __items[i].activate();
    }

    function deactivate() {
        __active = false;
        for (var i = 0; i < __items.length; ++i)
            __items[i].deactivate();
    }

    function updateScale(scale) {
        __scale = scale;
        for (var i = 0; i < __items.length; ++i)
            __items[i].updateScale(scale);
    }

    function locked(lock) {
        for (var i = 0; i < __items.length; ++i)
            __items[i].locked = lock;
    }

    function enableDraw(enable) {
        __draw_enabled = enable;
        painter.enableDraw(enable);
        locked(__draw_enabled || __eraser_enabled);
    }

    function enableEraser(enable) {
        __eraser_enabled = enable;
        painter.enableEraser(enable);
        locked(__draw_enabled || __eraser_enabled);
    }

    function setDrawStyle(type, color, width) {
        painter.setDrawStyle(type, color, width);
    }

    function setFullscreen(enable) {
        for (var i = 0; i < __items.length; ++i)
            __items[i].setFullScreen(enable);
        if (!enable)
            activate();
    }

    function isFullScreenActivated() {
        for (var i = 0; i < __items.length; ++i) {
            if (__items[i].__fullscreen)
                return true;
        }
        return false;
    }

    function __blockFullscreenRequested(id, enable) {
        painter.visible = !enable;
        __fullscreen_on = enable;
        if (enable) {
            for (var i = 0; i < __items.length; ++i) {
                if (__items[i].__block && __items[i].__block.id === id)
                    __items[i].activate();
                else
                    __items[i].deactivate();
            }
            setFullscreen(true);
        } else {
            setFullscreen(false);
        }
        fullscreenRequested(enable);
    }

    Component {
        id: blockComponent
        Gui.BlockItem {}
    }

    Gui.PageBackground {
        id: background
        objectName: "pageBackground"
        anchors.fill: parent
        pageColor: pageView.backgroundColor
        image: String(pageView.backgroundImage)
        showImage: pageView.loaded

        Gui.BlockLayout {
            id: blockLayout
            anchors.fill: parent
            columns: pageView.columnCount
            rows: pageView.rowCount
            editable: false
            active: pageView.__active
            onLayoutChanged: {
                // Laying the page out again ends a block's full screen.
                if (pageView.__fullscreen_on) {
                    pageView.__fullscreen_on = false;
                    painter.visible = true;
                    pageView.setFullscreen(false);
                    pageView.fullscreenRequested(false);
                }
            }
        }
    }

    // Nine dots turning on a ring while the page loads; made in the
    // background, so a page that loads at once never builds them.
    Loader {
        objectName: "pageBusyIndicator"
        anchors.centerIn: parent
        active: !pageView.loaded
        asynchronous: true
        sourceComponent: Item {
            id: busyIndicator
            width: 128
            height: 128

            Repeater {
                model: 9
                Rectangle {
                    width: 10
                    height: 10
                    radius: 5
                    color: pageView.Material.primary
                    x: busyIndicator.width / 2 - 5 + (busyIndicator.width / 2 - 10) * Math.cos(index * 2 * Math.PI / 9)
                    y: busyIndicator.height / 2 - 5 + (busyIndicator.height / 2 - 10) * Math.sin(index * 2 * Math.PI / 9)
                    opacity: 0.3 + 0.7 * index / 8
                }
            }

            RotationAnimation on rotation {
                running: true
                from: 0
                to: 360
                duration: 1800
                loops: Animation.Infinite
            }
        }
    }

    Gui.PainterItem {
        id: painter
        anchors.fill: parent
        onChanged: pageView.drawChanged()
    }

    Component.onDestruction: clean()
}
