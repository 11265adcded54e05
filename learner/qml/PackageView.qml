import QtQuick 2.12
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// A course's package: one page at a time, turned with the buttons, the keys or a swipe.
// Leaving a page writes the kid's answers into the package and, when they
// changed, into the kid's result file.
Item {
    id: packageView

    property bool __loaded: false
    property string __currentPath: ""
    property bool __draw_enabled: false
    property bool __eraser_enabled: false
    // Set when the reader goes away: no page starts loading any more.
    property bool __leaving: false
    // The kid's earlier results, read while the archive is being unpacked:
    // the file read (__savedResultsPath, "" when none was read) and its
    // package (null when there is none).
    property var __savedResults: null
    property string __savedResultsPath: ""
    // The last write of the kid's result file failed: the answers are only
    // in currentPackage, and the next leave (or the error view's retry)
    // writes them again.
    property bool __saveFailed: false
    readonly property bool __phoneLayout: appInterface.isMobile() && appInterface.isPhone() && width > height

    signal currentPageChanged(int index)
    signal goBack()
    signal fullscreenRequested(bool enable)

    focus: true

    Tesyra.Package {
        id: initialPackage
    }

    Tesyra.Package {
        id: currentPackage
    }

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    Tesyra.ManagerPackage {
        id: packageManager
        baseUrl: configuration.url
        onProgressChanged: {
            if (progress === -1) {
                progressView.indeterminate = true;
            } else {
                progressView.indeterminate = false;
                progressView.value = progress;
            }
        }
        onErrorChanged: {
            // The details, paths included, go to the log: a kid reads one
            // plain sentence, and the failure takes the progress's place.
            errorView.label = error !== "" ? qsTr("This course cannot be opened") : "";
            errorView.visible = error !== "";
            if (error !== "")
                progressView.visible = false;
        }
        onPackageRed: {
            progressView.visible = false;
            errorView.visible = false;
            elapsedTimer.restart();
            var copy = packageManager.getPackage();
            packageView.loadData(copy);
            packageView.refresh();
            if (copy)
                copy.destroy();
        }
    }

    function load(path) {
        clean();
        __currentPath = path;
        errorView.visible = false;
        progressView.text = qsTr("Loading data in progress ...");
        progressView.visible = true;
        elapsedTimer.restart();
        packageManager.load(path);
        __readSavedResults(path);
    }

    function __resultPath(packageName) {
        var kidId = appInterface.getCurrentKidId();
        return kidId !== -1 && packageName !== "" ? appInterface.getKidPackagePath(kidId, packageName) : "";
    }

    // A package is named after its archive's file name up to the first dot;
    // loadData takes the file read here when the package's name gives the same path.
    function __readSavedResults(archivePath) {
        __dropSavedResults();
        var name = archivePath.replace(/^.*[\/\\]/, "").split(".")[0];
        var resultPath = __resultPath(name);
        if (resultPath === "")
            return;
        __savedResults = packageManager.loadJson(resultPath);
        __savedResultsPath = resultPath;
    }

    function __dropSavedResults() {
        if (__savedResults)
            __savedResults.destroy();
        __savedResults = null;
        __savedResultsPath = "";
    }

    // The reader is left for good: the pages are released now rather than
    // while the view is torn down.
    function leave() {
        __leaving = true;
        swipeView.__updateLoaders();
    }

    function reload() {
        if (__currentPath !== "")
            load(__currentPath);
    }

    function loadData(packageData) {
        initialPackage.merge(packageData);
        var resultPath = __resultPath(initialPackage.name);
        if (resultPath !== "") {
            var saved;
            if (resultPath === __savedResultsPath) {
                saved = __savedResults;
                __savedResults = null;
                __savedResultsPath = "";
            } else {
                saved = packageManager.loadJson(resultPath);
            }
            if (saved) {
                initialPackage.mergeAnswers(saved);
                saved.destroy();
                logManager.benchmarkLog("Load package json in %1 ms".arg(elapsedTimer.elapsed));
            }
        }
        currentPackage.merge(initialPackage);
        var pages = currentPackage.pageQmlList;
        if (pages.length > 0) {
            logManager.benchmarkLog("Load %1 pages ...".arg(pages.length));
            swipeView.__filling = true;
            for (var i = 0; i < pages.length; ++i)
                addPageToView(pages[i]);
            swipeView.__filling = false;
            refresh();
            swipeView.setCurrentIndex(0);
            swipeView.__indexChanged();
            logManager.benchmarkLog("Load %1 in %2 ms".arg(currentPackage.name).arg(elapsedTimer.elapsed));
            __loaded = true;
            // The keys turn the pages of the course just shown.
            packageView.forceActiveFocus();
        }
    }

    function clean() {
        __currentPath = "";
        if (__loaded) {
            pageText.text = "";
            smallPageText.text = "";
            for (var i = swipeView.count - 1; i >= 0; --i) {
                var item = swipeView.takeItem(i);
                if (item)
                    item.destroy();
            }
            swipeView.__lastIndex = -1;
            swipeView.__live = [];
            swipeView.__loadedIndex = -1;
            initialPackage.clean();
            currentPackage.clean();
        }
        __loaded = false;
    }

    function refresh() {
        var count = swipeView.count;
        if (count > 0) {
            var current = swipeView.currentIndex + 1;
            pageText.text = qsTr("Page %1 of %2").arg(current).arg(count);
            smallPageText.text = "Page\n%1/%2".arg(current).arg(count);
        } else {
            pageText.text = qsTr("No page");
            smallPageText.text = "";
        }
    }

    function addPageToView(page) {
        var loader = pageLoaderComponent.createObject(swipeView, { "__page": page });
        swipeView.addItem(loader);
    }

    function commitCurrentPage() {
        commitPage(swipeView.currentIndex);
    }

    function commitPage(index) {
        var zoom = swipeView.getPageView(index);
        if (!zoom)
            return;
        var pageItem = zoom.pageItem;
        pageItem.forceCommit();
        var page = pageItem.getCurrentPage();
        page.seen = true;
        currentPackage.updatePage(page.id, page);
        __save();
    }

    // Writes currentPackage to the kid's result file when it differs from
    // what was last read or written. Only a successful write counts as saved.
    function __save() {
        var kidId = appInterface.getCurrentKidId();
        if (initialPackage.compare(currentPackage) || kidId === -1)
            return true;
        // No result path (the facade refused the package name): nothing to write to.
        var path = appInterface.getKidPackagePath(kidId, currentPackage.name);
        if (path === "")
            return false;
        elapsedTimer.restart();
        if (!packageManager.saveJson(path, currentPackage)) {
            __saveFailed = true;
            errorView.label = qsTr("The answers could not be saved. They will be saved again when the page is left.")
                              + "\n" + packageManager.error;
            errorView.visible = true;
            return false;
        }
        initialPackage.merge(currentPackage);
        logManager.benchmarkLog("Save package json in %1 ms".arg(elapsedTimer.elapsed));
        if (__saveFailed) {
            __saveFailed = false;
            errorView.visible = false;
        }
        return true;
    }

    function nextPage() {
        commitCurrentPage();
        if (swipeView.currentIndex < swipeView.count - 1)
            swipeView.incrementCurrentIndex();
    }

    function previousPage() {
        commitCurrentPage();
        if (swipeView.currentIndex > 0)
            swipeView.decrementCurrentIndex();
    }

    function __forEachPageView(callback) {
        for (var i = 0; i < swipeView.count; ++i) {
            var zoom = swipeView.getPageView(i);
            if (zoom)
                callback(zoom.pageItem, zoom);
        }
    }

    function enableDraw(enable) {
        __draw_enabled = enable;
        __forEachPageView(function (pageItem) { pageItem.enableDraw(enable); });
    }

    function enableEraser(enable) {
        __eraser_enabled = enable;
        __forEachPageView(function (pageItem) { pageItem.enableEraser(enable); });
    }

    function setDrawStyle(type, color, width) {
        __forEachPageView(function (pageItem) { pageItem.setDrawStyle(type, color, width); });
    }

    function zoomIn() {
        var zoom = swipeView.getCurrentPageView();
        if (zoom)
            zoom.zoomIn();
    }

    function zoomOut() {
        var zoom = swipeView.getCurrentPageView();
        if (zoom)
            zoom.zoomOut();
    }

    function zoomFit() {
        var zoom = swipeView.getCurrentPageView();
        if (zoom)
            zoom.resetZoom();
    }

    function setFullscreen(enable) {
        __forEachPageView(function (pageItem, zoom) {
            zoom.resetZoom();
            pageItem.setFullscreen(enable);
        });
    }

    function forceCommit() {
        swipeView.forceCommit();
    }

    function getCurrentPage() {
        var zoom = swipeView.getCurrentPageView();
        return zoom ? zoom.pageItem.getCurrentPage() : null;
    }

    function getCurrentPageId() {
        var page = getCurrentPage();
        return page ? page.id : -1;
    }

    function getPageIndex(pageId) {
        var pages = currentPackage.pageQmlList;
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i].id === pageId)
                return i;
        }
        return 0;
    }

    function setCurrentPage(index) {
        swipeView.setCurrentIndex(index);
    }

    function __lockAll(lock) {
        __forEachPageView(function (pageItem) { pageItem.locked(lock); });
    }

    Keys.onUpPressed: previousPage()
    Keys.onLeftPressed: previousPage()
    Keys.onDownPressed: nextPage()
    Keys.onRightPressed: nextPage()
    Keys.onBackPressed: {
        event.accepted = true;
        commitCurrentPage();
        goBack();
    }

    Component {
        id: zoomComponent

        Gui.ZoomItem {
            id: zoomItem
            readonly property alias pageItem: pageItem
            // The index of the swipe item that holds it.
            property int __index: -1
            clip: true
            color: packageView.Material.background
            minimumScale: 0
            contentItemWidth: currentPackage.width
            contentItemHeight: currentPackage.height
            interactive: !packageView.__draw_enabled && !packageView.__eraser_enabled
            onCurrentScaleChanged: pageItem.updateScale(currentScale)
            onActiveChanged: packageView.__lockAll(active)

            body: PageView {
                id: pageItem
                width: currentPackage.width
                height: currentPackage.height
                onFullscreenRequested: {
                    zoomItem.resetZoom();
                    packageView.fullscreenRequested(enable);
                }
                onLoadedChanged: Qt.callLater(swipeView.__pageLoaded, zoomItem.__index)
            }
        }
    }

    Component {
        id: pageLoaderComponent

        // Made inactive; the swipe view switches the loaders of the current
        // page and its neighbours on and off (__updateLoaders).
        Loader {
            id: pageLoader
            property var __page: null
            active: false
            asynchronous: true
            sourceComponent: zoomComponent
            onLoaded: {
                var pageItem = item.pageItem;
                item.__index = SwipeView.index;
                var current = SwipeView.index === swipeView.currentIndex;
                if (!pageItem.loaded) {
                    // The page the kid waits for is made at once, its neighbours bit by bit.
                    pageItem.__synchronous = current;
                    pageItem.load(__page, true);
                    pageItem.enableDraw(packageView.__draw_enabled);
                    pageItem.enableEraser(packageView.__eraser_enabled);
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

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SwipeView {
            id: swipeView
            objectName: "swipeView"
            property int __lastIndex: -1
            // Index of the current page once its page view has loaded.
            property int __loadedIndex: -1
            // Indexes of the active page loaders.
            property var __live: []
            // Set while the loaders of a package are being added.
            property bool __filling: false

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: 0
            interactive: !packageView.__draw_enabled && !packageView.__eraser_enabled
            focus: false

            function getPageView(index) {
                if (index < 0 || index >= count)
                    return null;
                var loader = itemAt(index);
                return loader && loader.status === Loader.Ready ? loader.item : null;
            }

            function getCurrentPageView() {
                return getPageView(currentIndex);
            }

            // Only the current page and, once it has loaded, its two
            // neighbours are held. The current one is made at once (the kid
            // waits for it), the neighbours bit by bit between frames.
            function __updateLoaders() {
                if (__filling)
                    return;
                var wanted = [];
                var loader;
                if (!packageView.__leaving && currentIndex >= 0 && currentIndex < count) {
                    wanted.push(currentIndex);
                    loader = itemAt(currentIndex);
                    loader.asynchronous = false;
                    loader.active = true;
                    var zoom = getCurrentPageView();
                    // A neighbour still making its blocks that became current is finished now.
                    if (zoom && !zoom.pageItem.loaded)
                        zoom.pageItem.finishLoading();
                    if (zoom && zoom.pageItem.loaded) {
                        if (currentIndex > 0)
                            wanted.push(currentIndex - 1);
                        if (currentIndex + 1 < count)
                            wanted.push(currentIndex + 1);
                    }
                }
                for (var i = 0; i < __live.length; ++i) {
                    if (wanted.indexOf(__live[i]) < 0) {
                        loader = itemAt(__live[i]);
                        if (loader)
                            loader.active = false;
                    }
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

            function __pageLoaded(index) {
                if (index !== currentIndex)
                    return;
                var zoom = getCurrentPageView();
                if (zoom && zoom.pageItem.loaded)
                    __loadedIndex = index;
            }

            on__LoadedIndexChanged: __updateLoaders()

            function forceCommit() {
                for (var i = 0; i < count; ++i) {
                    var zoom = getPageView(i);
                    if (zoom) {
                        zoom.pageItem.forceCommit();
                        var page = zoom.pageItem.getCurrentPage();
                        currentPackage.updatePage(page.id, page);
                    }
                }
            }

            function __indexChanged() {
                if (currentIndex < 0 || __filling)
                    return;
                elapsedTimer.restart();
                __updateLoaders();
                var last = getPageView(__lastIndex);
                if (last && last.pageItem.loaded)
                    last.pageItem.deactivate();
                packageView.refresh();
                __lastIndex = currentIndex;
                var current = getCurrentPageView();
                if (current)
                    current.pageItem.activate();
                packageView.currentPageChanged(currentIndex);
                packageView.zoomFit();
                __pageLoaded(currentIndex);
            }

            onCurrentIndexChanged: __indexChanged()

            Component.onCompleted: {
                if (contentItem && contentItem.keyNavigationEnabled !== undefined)
                    contentItem.keyNavigationEnabled = false;
            }

            Connections {
                target: swipeView.contentItem
                function onMovementStarted() { packageView.commitCurrentPage(); }
            }
        }

        Rectangle {
            id: statusBar
            objectName: "statusBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            visible: !packageView.__phoneLayout
            color: packageView.Material.primary

            RowLayout {
                anchors.fill: parent
                ToolButton {
                    id: previousButton
                    objectName: "previousButton"
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    icon.source: "qrc:/images/navigation/chevron_left.svg"
                    icon.width: 48
                    icon.height: 48
                    icon.color: "white"
                    enabled: swipeView.currentIndex > 0
                    onClicked: packageView.previousPage()
                }
                Label {
                    id: pageText
                    objectName: "pageText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.pixelSize: 20
                }
                ToolButton {
                    id: nextButton
                    objectName: "nextButton"
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    icon.source: "qrc:/images/navigation/chevron_right.svg"
                    icon.width: 48
                    icon.height: 48
                    icon.color: "white"
                    enabled: swipeView.currentIndex < swipeView.count - 1
                    onClicked: packageView.nextPage()
                }
            }
        }
    }

    // Phones in landscape: round buttons in the lower corners instead of the bar.
    Item {
        anchors.fill: parent
        visible: packageView.__phoneLayout

        RoundButton {
            width: 64
            height: 64
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 9
            icon.source: "qrc:/images/navigation/chevron_left.svg"
            enabled: swipeView.currentIndex > 0
            onClicked: packageView.previousPage()
        }
        Label {
            id: smallPageText
            anchors.right: parent.right
            anchors.bottom: phoneNext.top
            anchors.margins: 9
            horizontalAlignment: Text.AlignHCenter
        }
        RoundButton {
            id: phoneNext
            width: 64
            height: 64
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 9
            icon.source: "qrc:/images/navigation/chevron_right.svg"
            enabled: swipeView.currentIndex < swipeView.count - 1
            onClicked: packageView.nextPage()
        }
    }

    Gui.ProgressBarView {
        id: progressView
        objectName: "courseProgress"
        anchors.fill: parent
        visible: false
        onCanceled: packageManager.stop()
    }

    Gui.ErrorView {
        id: errorView
        objectName: "errorView"
        anchors.fill: parent
        visible: false
        // After a failed save, retry writes the answers again; reading the
        // archive again would drop them.
        onRestarted: {
            if (packageView.__saveFailed) {
                if (swipeView.getCurrentPageView())
                    packageView.commitCurrentPage();
                else
                    packageView.__save();
            } else {
                packageView.reload();
            }
        }
        onClosed: progressView.visible = false
    }

    // A press on the empty area of the view (the margin around the page, a
    // part of the page without block, the status bar) takes the keys back
    // for the page turns and hides the input method. The area only looks:
    // the press goes on to what lies under it.
    MouseArea {
        objectName: "emptyArea"
        anchors.fill: parent
        z: 900
        acceptedButtons: Qt.LeftButton
        onPressed: {
            packageView.__emptyAreaPressed(mouse.x, mouse.y);
            mouse.accepted = false;
        }
        onWheel: wheel.accepted = false
    }

    function __emptyAreaPressed(x, y) {
        if (errorView.visible || progressView.visible)
            return;
        var zoom = swipeView.getCurrentPageView();
        if (zoom) {
            var p = zoom.pageItem.mapFromItem(packageView, x, y);
            if (zoom.pageItem.blockAt(p.x, p.y))
                return;
        }
        packageView.forceActiveFocus();
        Qt.inputMethod.hide();
    }

    Component.onCompleted: loadData(currentPackage)
    Component.onDestruction: {
        // Nothing starts loading while the view goes.
        __leaving = true;
        __dropSavedResults();
        gc();
    }
}
