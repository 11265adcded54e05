import QtQuick 2.12
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import Tesyra.Gui 1.0 as Gui
import "PackageLogic.js" as Logic

// The pages of a package, one swipe item each: a page loader that makes
// the page's zoom item and page view only while the page can be seen (the
// current page and, once it has loaded, its two neighbours).
SwipeView {
    id: swipeView

    // The package the pages belong to: their size, and where forceCommit()
    // stores them.
    property var shownPackage: null
    property bool drawEnabled: false
    property bool eraserEnabled: false
    // Set when the reader goes away: no page starts loading any more.
    property bool leaving: false
    // Set while the loaders of a package are still being added: only the
    // current page is held, its neighbours come once all are there.
    property bool neighboursHeld: false
    property int __lastIndex: -1
    // Index of the current page once its page view has loaded.
    property int __loadedIndex: -1
    // Indexes of the active page loaders.
    property var __live: []
    // Set while a batch of page loaders is being added.
    property bool __filling: false
    // The page of each loader, by index (the loaders' model holds no more).
    property var __pages: []

    // The current index changed (or was announced again) and its page is
    // active.
    signal currentPageShown(int index)
    signal pageFullscreenRequested(bool enable)
    // A zoom item started or ended a pinch or a drag.
    signal zoomActiveChanged(bool active)
    // The kid starts swiping: the page being left is to be committed.
    signal swipeStarted()

    clip: true
    currentIndex: 0
    interactive: !drawEnabled && !eraserEnabled
    focus: false

    function addPage(page) {
        __pages.push(page);
        pageModel.append({ "pageIndex": __pages.length - 1 });
    }

    // Adds the loaders of pages at once without switching a loader on
    // meanwhile; the loaders are switched once at the end.
    function addPages(pages, from, to) {
        var rows = [];
        for (var i = from; i < to; ++i) {
            __pages.push(pages[i]);
            rows.push({ "pageIndex": __pages.length - 1 });
        }
        __filling = true;
        if (rows.length > 0)
            pageModel.append(rows);
        __filling = false;
        updateLoaders();
    }

    function removeAll() {
        pageModel.clear();
        __pages = [];
        __lastIndex = -1;
        __live = [];
        __loadedIndex = -1;
    }

    function getPageView(index) {
        if (index < 0 || index >= count)
            return null;
        var loader = itemAt(index);
        return loader && loader.status === Loader.Ready ? loader.item : null;
    }

    function getCurrentPageView() {
        return getPageView(currentIndex);
    }

    function forEachPageView(callback) {
        for (var i = 0; i < count; ++i) {
            var zoom = getPageView(i);
            if (zoom)
                callback(zoom.pageItem, zoom);
        }
    }

    function forceCommit() {
        forEachPageView(function (pageItem) {
            pageItem.forceCommit();
            var page = pageItem.getCurrentPage();
            shownPackage.updatePage(page.id, page);
        });
    }

    // Only the current page and, once it has loaded (and unless they are
    // held back), its two neighbours are held. The current one is made at once (the kid waits for it), the
    // neighbours bit by bit between frames.
    function updateLoaders() {
        if (__filling)
            return;
        var current = leaving ? -1 : currentIndex;
        var loader;
        var zoom = null;
        if (current >= 0 && current < count) {
            loader = itemAt(current);
            loader.asynchronous = false;
            loader.active = true;
            zoom = getCurrentPageView();
            // A neighbour still making its blocks that became current is finished now.
            if (zoom && !zoom.pageItem.loaded)
                zoom.pageItem.finishLoading();
        }
        var wanted = Logic.wantedPages(current, count, zoom !== null && zoom.pageItem.loaded && !neighboursHeld);
        var released = Logic.releasedPages(__live, wanted);
        for (var i = 0; i < released.length; ++i) {
            loader = itemAt(released[i]);
            if (loader)
                loader.active = false;
        }
        __live = wanted;
        for (var j = 1; j < wanted.length; ++j) {
            loader = itemAt(wanted[j]);
            if (!loader.active) {
                loader.asynchronous = true;
                loader.active = true;
            }
        }
    }

    // Called a pass later: the view may be on its way out by then.
    function __pageLoaded(index) {
        if (leaving || index !== currentIndex)
            return;
        var zoom = getCurrentPageView();
        if (zoom && zoom.pageItem.loaded)
            __loadedIndex = index;
    }

    on__LoadedIndexChanged: updateLoaders()
    onNeighboursHeldChanged: updateLoaders()

    // Switches the loaders for the current index, deactivates the page
    // left and activates the current one.
    function announceCurrentIndex() {
        if (currentIndex < 0 || __filling)
            return;
        updateLoaders();
        var last = getPageView(__lastIndex);
        if (last && last.pageItem.loaded)
            last.pageItem.deactivate();
        __lastIndex = currentIndex;
        var current = getCurrentPageView();
        if (current)
            current.pageItem.activate();
        currentPageShown(currentIndex);
        __pageLoaded(currentIndex);
    }

    onCurrentIndexChanged: announceCurrentIndex()

    Component.onCompleted: {
        if (contentItem && contentItem.keyNavigationEnabled !== undefined)
            contentItem.keyNavigationEnabled = false;
    }

    Component {
        id: zoomComponent

        Gui.ZoomItem {
            id: zoomItem
            readonly property alias pageItem: pageItem
            // The index of the swipe item that holds it.
            property int __index: -1
            clip: true
            color: swipeView.Material.background
            minimumScale: 0
            contentItemWidth: swipeView.shownPackage ? swipeView.shownPackage.width : 0
            contentItemHeight: swipeView.shownPackage ? swipeView.shownPackage.height : 0
            interactive: !swipeView.drawEnabled && !swipeView.eraserEnabled
            onCurrentScaleChanged: pageItem.updateScale(currentScale)
            onActiveChanged: swipeView.zoomActiveChanged(active)

            body: PageView {
                id: pageItem
                width: zoomItem.contentItemWidth
                height: zoomItem.contentItemHeight
                onFullscreenRequested: {
                    zoomItem.resetZoom();
                    swipeView.pageFullscreenRequested(enable);
                }
                // Not for a page view going with its zoom item (a course read again).
                onLoadedChanged: {
                    if (zoomItem)
                        Qt.callLater(swipeView.__pageLoaded, zoomItem.__index);
                }
            }
        }
    }

    ListModel {
        id: pageModel
    }

    Repeater {
        model: pageModel

        // Made inactive; updateLoaders switches the loaders of the
        // current page and its neighbours on and off.
        Loader {
            id: pageLoader
            property var __page: null
            active: false
            asynchronous: true
            sourceComponent: zoomComponent
            Component.onCompleted: __page = swipeView.__pages[pageIndex]
            onLoaded: {
                var pageItem = item.pageItem;
                item.__index = SwipeView.index;
                var current = SwipeView.index === swipeView.currentIndex;
                if (!pageItem.loaded) {
                    // The page the kid waits for is made at once, its neighbours bit by bit.
                    pageItem.__synchronous = current;
                    pageItem.load(__page, true);
                    pageItem.enableDraw(swipeView.drawEnabled);
                    pageItem.enableEraser(swipeView.eraserEnabled);
                }
                if (current) {
                    pageItem.activate();
                    item.resetZoom();
                }
                // Later: a loader's state must not change while loaders are being switched.
                Qt.callLater(swipeView.__pageLoaded, SwipeView.index);
            }
            onActiveChanged: {
                if (!active && __page)
                    logManager.benchmarkLog("Unload page %1".arg(__page.id));
            }
        }
    }

    Connections {
        target: swipeView.contentItem
        function onMovementStarted() { swipeView.swipeStarted(); }
    }
}
