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
    // The number of pages shown; their loaders may still be being added.
    property int __pageCount: 0
    // The pages whose loaders are still to be added, from __laterPage on
    // (null when none are).
    property var __laterPages: null
    property int __laterPage: 0
    readonly property int __pagesPerPass: 20
    // Set from the first page shown until every page has its loader.
    property bool __addingPages: false
    // Set from a package shown until initialPackage holds its copy (made
    // once the first page is out, or before anything changes
    // currentPackage).
    property bool __baselinePending: false
    readonly property bool __phoneLayout: appInterface.isMobile() && appInterface.isPhone() && width > height
    // The page number of the phone buttons.
    property string __phoneText: ""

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
        onProgressChanged: loadOverlay.setProgress(progress)
        onErrorChanged: {
            // The details, paths included, go to the log: a kid reads one
            // plain sentence, and the failure takes the progress's place.
            loadOverlay.setError(error !== "" ? qsTr("This course cannot be opened") : "");
            if (error !== "")
                loadOverlay.hideProgress();
        }
        onPackageRed: {
            loadOverlay.hideProgress();
            loadOverlay.hideError();
            elapsedTimer.restart();
            // The package read is handed over, not copied: nothing else keeps it.
            packageManager.takePackage(currentPackage);
            packageView.__showPackage();
            packageView.refresh();
        }
    }

    function load(path) {
        clean();
        __currentPath = path;
        loadOverlay.showProgress(qsTr("Loading data in progress ..."));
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
        swipeView.updateLoaders();
    }

    function reload() {
        if (__currentPath !== "")
            load(__currentPath);
    }

    function loadData(packageData) {
        if (packageData !== currentPackage)
            currentPackage.merge(packageData);
        __showPackage();
    }

    // The rest of loadData once currentPackage holds the package: the kid's
    // earlier answers and the pages. The loaders of the pages that can be
    // seen first (the first page and its neighbour) are made at once; the
    // others follow once the first page is shown, and so does initialPackage,
    // the copy the answers are compared with.
    function __showPackage() {
        var resultPath = __resultPath(currentPackage.name);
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
                currentPackage.mergeAnswers(saved);
                saved.destroy();
                logManager.benchmarkLog("Load package json in %1 ms".arg(elapsedTimer.elapsed));
            }
        }
        __baselinePending = true;
        Qt.callLater(__makeBaseline);
        var pages = currentPackage.pageQmlList;
        if (pages.length > 0) {
            logManager.benchmarkLog("Load %1 pages ...".arg(pages.length));
            __pageCount = pages.length;
            __laterPages = pages;
            __laterPage = Math.min(2, pages.length);
            __addingPages = __laterPage < pages.length;
            swipeView.addPages(pages, 0, __laterPage);
            refresh();
            swipeView.setCurrentIndex(0);
            swipeView.announceCurrentIndex();
            // The keys turn the pages of the course just shown.
            packageView.forceActiveFocus();
            if (__laterPage < pages.length)
                Qt.callLater(__addLaterPages);
            else
                __pagesAdded();
        }
    }

    // Adds the page loaders that loadData left for later, a few per pass of
    // the event loop (the pass paints the pages shown meanwhile).
    function __addLaterPages() {
        if (__leaving || !__laterPages)
            return;
        var from = __laterPage;
        var to = Math.min(from + __pagesPerPass, __laterPages.length);
        __laterPage = to;
        swipeView.addPages(__laterPages, from, to);
        if (to < __laterPages.length)
            Qt.callLater(__addLaterPages);
        else
            __pagesAdded();
    }

    // initialPackage := a copy of currentPackage as shown, before the kid
    // changes anything in it.
    function __makeBaseline() {
        if (!__baselinePending)
            return;
        __baselinePending = false;
        initialPackage.merge(currentPackage);
    }

    function __pagesAdded() {
        __laterPages = null;
        refresh();
        logManager.benchmarkLog("Load %1 in %2 ms".arg(currentPackage.name).arg(elapsedTimer.elapsed));
        __loaded = true;
        // The neighbours of the page shown may come now.
        __addingPages = false;
    }

    function clean() {
        __currentPath = "";
        if (__loaded || swipeView.count > 0) {
            statusBar.text = "";
            __phoneText = "";
            swipeView.removeAll();
            initialPackage.clean();
            currentPackage.clean();
        }
        __laterPages = null;
        __laterPage = 0;
        __addingPages = false;
        __baselinePending = false;
        __pageCount = 0;
        __loaded = false;
    }

    function refresh() {
        if (__pageCount > 0) {
            var current = swipeView.currentIndex + 1;
            statusBar.text = qsTr("Page %1 of %2").arg(current).arg(__pageCount);
            __phoneText = "Page\n%1/%2".arg(current).arg(__pageCount);
        } else {
            statusBar.text = qsTr("No page");
            __phoneText = "";
        }
    }

    function addPageToView(page) {
        swipeView.addPage(page);
    }

    function commitCurrentPage() {
        commitPage(swipeView.currentIndex);
    }

    function commitPage(index) {
        var zoom = swipeView.getPageView(index);
        if (!zoom)
            return;
        __makeBaseline();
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
        __makeBaseline();
        var kidId = appInterface.getCurrentKidId();
        if (initialPackage.compare(currentPackage) || kidId === -1)
            return true;
        // No result path (the kid is no longer in the model, or the facade
        // refused the package name): a failed save like any other.
        var path = appInterface.getKidPackagePath(kidId, currentPackage.name);
        if (path === "") {
            logManager.errorLog("Cannot save the answers of package %1 : the kid has no result file"
                                .arg(currentPackage.name));
            __saveFailed = true;
            __showSaveError(qsTr("This student's answers have no place on this computer."));
            return false;
        }
        elapsedTimer.restart();
        if (!packageManager.saveJson(path, currentPackage)) {
            __saveFailed = true;
            __showSaveError(packageManager.error);
            return false;
        }
        initialPackage.merge(currentPackage);
        logManager.benchmarkLog("Save package json in %1 ms".arg(elapsedTimer.elapsed));
        if (__saveFailed) {
            __saveFailed = false;
            loadOverlay.hideError();
        }
        return true;
    }

    function __showSaveError(reason) {
        loadOverlay.setError(qsTr("The answers could not be saved. They will be saved again when the page is left.")
                             + "\n" + reason);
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

    function enableDraw(enable) {
        __draw_enabled = enable;
        swipeView.forEachPageView(function (pageItem) { pageItem.enableDraw(enable); });
    }

    function enableEraser(enable) {
        __eraser_enabled = enable;
        swipeView.forEachPageView(function (pageItem) { pageItem.enableEraser(enable); });
    }

    function setDrawStyle(type, color, width) {
        swipeView.forEachPageView(function (pageItem) { pageItem.setDrawStyle(type, color, width); });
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
        swipeView.forEachPageView(function (pageItem, zoom) {
            zoom.resetZoom();
            pageItem.setFullscreen(enable);
        });
    }

    function forceCommit() {
        __makeBaseline();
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
        swipeView.forEachPageView(function (pageItem) { pageItem.locked(lock); });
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

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PackagePages {
            id: swipeView
            objectName: "swipeView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            shownPackage: currentPackage
            drawEnabled: packageView.__draw_enabled
            eraserEnabled: packageView.__eraser_enabled
            leaving: packageView.__leaving
            neighboursHeld: packageView.__addingPages
            onCurrentPageShown: {
                elapsedTimer.restart();
                packageView.refresh();
                packageView.currentPageChanged(index);
                packageView.zoomFit();
            }
            onPageFullscreenRequested: packageView.fullscreenRequested(enable)
            onZoomActiveChanged: packageView.__lockAll(active)
            onSwipeStarted: packageView.commitCurrentPage()
        }

        PackageStatusBar {
            id: statusBar
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            visible: !packageView.__phoneLayout
            previousEnabled: swipeView.currentIndex > 0
            nextEnabled: swipeView.currentIndex < swipeView.count - 1
            onPreviousClicked: packageView.previousPage()
            onNextClicked: packageView.nextPage()
        }
    }

    // Made only for the phone layout.
    Loader {
        anchors.fill: parent
        active: packageView.__phoneLayout
        sourceComponent: PackagePhoneButtons {
            text: packageView.__phoneText
            previousEnabled: swipeView.currentIndex > 0
            nextEnabled: swipeView.currentIndex < swipeView.count - 1
            onPreviousClicked: packageView.previousPage()
            onNextClicked: packageView.nextPage()
        }
    }

    PackageLoadOverlay {
        id: loadOverlay
        anchors.fill: parent
        // Above the empty area below: its presses go to the failure's buttons.
        z: 950
        onCanceled: packageManager.stop()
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
        if (loadOverlay.shown)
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
