import QtQuick 2.12
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "PackageLogic.js" as Logic

// A course's package: one page at a time, turned with the buttons, the keys or a swipe.
// Leaving a page writes the kid's answers into the package and, when they
// changed, into the kid's result file.
Item {
    id: packageView

    property bool __loaded: false
    property string __currentPath: ""
    property bool __draw_enabled: false
    property bool __eraser_enabled: false
    // The saved results, the pages still to add and the save's state (PackageLogic.js).
    readonly property var __reader: Logic.newState()
    readonly property bool __phoneLayout: appInterface.isMobile() && appInterface.isPhone() && width > height
    // The page number of the phone buttons.
    property string __phoneText: ""
    // Why the last save failed, for the kid ("" when the log says it).
    property string __lastFailure: ""
    // Some of the kid's earlier answers found no place in the course shown;
    // the notice that says so shows until the kid closes it.
    property bool answersUnplaced: false
    // The copy of the earlier result file could not be made before the
    // first write; the notice that says so shows until the kid closes it.
    property bool earlierCopyLost: false
    // Some earlier answers had no place when the copy failed: they are gone.
    property bool __unplacedLost: false
    // The kid was told that leaving now loses the answers not saved; a
    // save that succeeds ends it.
    property bool __lossTold: false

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
            // plain sentence, with why in one short sentence when it is
            // known, and the failure takes the progress's place.
            loadOverlay.setError(error !== "" ? qsTr("This course cannot be opened") : "",
                                 packageManager.failureReason());
            if (error !== "")
                loadOverlay.hideProgress();
        }
        onPackageRed: {
            loadOverlay.hideProgress();
            loadOverlay.hideError();
            elapsedTimer.restart();
            // The package read is handed over, not copied: nothing else keeps it.
            packageManager.takePackage(currentPackage);
            packageView.loadData(currentPackage);
            packageView.refresh();
        }
    }

    function load(path) {
        clean();
        __currentPath = path;
        loadOverlay.showProgress(qsTr("Loading data in progress ..."));
        elapsedTimer.restart();
        packageManager.load(path);
        // A package is named after its archive: loadData takes the file read
        // here when the package's name gives the same path.
        Logic.readSavedResults(__reader, Logic.resultPath(appInterface, Logic.packageName(path)), packageManager.loadJson);
    }

    // The reader is left for good: the pages are released now rather than
    // while the view is torn down.
    function leave() {
        swipeView.leaving = true;
        swipeView.updateLoaders();
    }

    function reload() {
        if (__currentPath !== "")
            load(__currentPath);
    }

    // currentPackage := packageData, then the kid's earlier answers and the
    // pages. The loaders of the pages that can be seen first (the first page
    // and its neighbour) are made at once; the others follow once the first
    // page is shown, and so does initialPackage, the copy the answers are
    // compared with.
    function loadData(packageData) {
        if (packageData !== currentPackage)
            currentPackage.merge(packageData);
        if (Logic.mergeSavedResults(__reader, currentPackage, Logic.resultPath(appInterface, currentPackage.name),
                                    packageManager.loadJson, packageManager.mergeResults))
            logManager.benchmarkLog("Load package json in %1 ms".arg(elapsedTimer.elapsed));
        answersUnplaced = __reader.answersUnplaced;
        Logic.holdBaseline(__reader);
        Qt.callLater(__makeBaseline);
        var pages = currentPackage.pageQmlList;
        if (pages.length > 0) {
            logManager.benchmarkLog("Load %1 pages ...".arg(pages.length));
            var first = Logic.startPages(__reader, pages);
            swipeView.neighboursHeld = Logic.hasLaterPages(__reader);
            swipeView.addPages(pages, 0, first);
            refresh();
            swipeView.setCurrentIndex(0);
            swipeView.announceCurrentIndex();
            // The keys turn the pages of the course just shown.
            packageView.forceActiveFocus();
            if (Logic.hasLaterPages(__reader))
                Qt.callLater(__addLaterPages);
            else
                __pagesAdded();
        }
    }

    // Adds the page loaders that loadData left for later, a few per pass of
    // the event loop (the pass paints the pages shown meanwhile).
    function __addLaterPages() {
        if (swipeView.leaving)
            return;
        var next = Logic.nextPages(__reader);
        if (!next)
            return;
        swipeView.addPages(__reader.laterPages, next.from, next.to);
        if (Logic.hasLaterPages(__reader))
            Qt.callLater(__addLaterPages);
        else
            __pagesAdded();
    }

    // initialPackage := a copy of currentPackage as shown, before the kid
    // changes anything in it.
    function __makeBaseline() {
        Logic.makeBaseline(__reader, initialPackage, currentPackage);
    }

    function __pagesAdded() {
        Logic.pagesDone(__reader);
        refresh();
        logManager.benchmarkLog("Load %1 in %2 ms".arg(currentPackage.name).arg(elapsedTimer.elapsed));
        __loaded = true;
        // The neighbours of the page shown may come now.
        swipeView.neighboursHeld = false;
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
        Logic.resetPages(__reader);
        swipeView.neighboursHeld = false;
        __lossTold = false;
        __loaded = false;
        answersUnplaced = false;
        earlierCopyLost = false;
        __unplacedLost = false;
    }

    function refresh() {
        var numbers = Logic.pageNumbers(swipeView.currentIndex, __reader.pageCount);
        statusBar.text = numbers ? qsTr("Page %1 of %2").arg(numbers.current).arg(numbers.count) : qsTr("No page");
        __phoneText = Logic.phoneText(numbers);
    }

    function addPageToView(page) {
        swipeView.addPage(page);
    }

    // Whether the answers are saved (or nothing was to be saved).
    function commitCurrentPage() {
        return commitPage(swipeView.currentIndex);
    }

    function commitPage(index) {
        var zoom = swipeView.getPageView(index);
        if (!zoom)
            return __reader.saveFailed ? __save() : true;
        __makeBaseline();
        var pageItem = zoom.pageItem;
        pageItem.forceCommit();
        var page = pageItem.getCurrentPage();
        page.seen = true;
        currentPackage.updatePage(page.id, page);
        return __save();
    }

    // Asked before the reader is left: "saved" when nothing is lost; when
    // the answers cannot be saved, "stay" the first time (the failure then
    // says that leaving once more loses them) and "lost" once the kid was told.
    function tryLeave() {
        if (commitCurrentPage())
            return "saved";
        if (__lossTold)
            return "lost";
        __lossTold = true;
        __showFailure();
        return "stay";
    }

    // The failure in one sentence of what happens next; the file and the
    // system's error are in the log.
    function __showFailure() {
        var text = __lossTold
                ? qsTr("The answers could not be saved. Use Retry to try again; if you leave again, they are lost.")
                : qsTr("The answers could not be saved. Use Retry or turn the page to try again.");
        loadOverlay.setError(__lastFailure !== "" ? text + "\n" + __lastFailure : text);
    }

    // Writes currentPackage to the kid's result file when it differs from
    // what was last read or written. Only a successful write counts as saved.
    function __save() {
        var result = Logic.save(__reader, initialPackage, currentPackage, appInterface, function (path) {
            elapsedTimer.restart();
            return packageManager.saveJson(path, currentPackage);
        }, packageManager.keepResultCopy);
        if (result.keepFailed) {
            __unplacedLost = __reader.answersUnplaced;
            earlierCopyLost = true;
        }
        if (result.failure !== "") {
            // No result path: the kid is no longer in the model, or the
            // facade refused the package name.
            if (result.failure === "path")
                logManager.errorLog("Cannot save the answers of package %1 : the kid has no result file"
                                    .arg(currentPackage.name));
            __lastFailure = result.failure === "path" ? qsTr("This student's answers have no place on this computer.")
                                                      : "";
            __showFailure();
        } else {
            __lossTold = false;
            if (result.written) {
                logManager.benchmarkLog("Save package json in %1 ms".arg(elapsedTimer.elapsed));
                if (result.recovered)
                    loadOverlay.hideError();
            }
        }
        return result.ok;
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
        return Logic.pageIndex(currentPackage.pageQmlList, pageId);
    }

    function setCurrentPage(index) {
        swipeView.setCurrentIndex(index);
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

        PackageNotice {
            objectName: "answersUnplacedNotice"
            Layout.fillWidth: true
            visible: packageView.answersUnplaced && !packageView.earlierCopyLost
            text: qsTr("Some of your earlier answers belong to an older form of this topic. They are kept safe.")
            onClosed: packageView.answersUnplaced = false
        }

        PackageNotice {
            objectName: "earlierCopyLostNotice"
            Layout.fillWidth: true
            visible: packageView.earlierCopyLost
            text: packageView.__unplacedLost
                  ? qsTr("Some of your earlier answers belong to an older form of this topic. They could not be kept.")
                  : qsTr("A copy of your earlier answers could not be kept.")
            onClosed: {
                packageView.earlierCopyLost = false;
                packageView.answersUnplaced = false;
            }
        }

        PackagePages {
            id: swipeView
            objectName: "swipeView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            shownPackage: currentPackage
            drawEnabled: packageView.__draw_enabled
            eraserEnabled: packageView.__eraser_enabled
            onCurrentPageShown: {
                elapsedTimer.restart();
                packageView.refresh();
                packageView.currentPageChanged(index);
                packageView.zoomFit();
            }
            onPageFullscreenRequested: packageView.fullscreenRequested(enable)
            onZoomActiveChanged: swipeView.forEachPageView(function (pageItem) { pageItem.locked(active); })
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
            var action = Logic.retryAction(packageView.__reader, swipeView.getCurrentPageView() !== null);
            if (action === "commit")
                packageView.commitCurrentPage();
            else if (action === "save")
                packageView.__save();
            else
                packageView.reload();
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
            mouse.accepted = false;
            if (loadOverlay.shown)
                return;
            var zoom = swipeView.getCurrentPageView();
            if (zoom) {
                var p = zoom.pageItem.mapFromItem(packageView, mouse.x, mouse.y);
                if (zoom.pageItem.blockAt(p.x, p.y))
                    return;
            }
            packageView.forceActiveFocus();
            Qt.inputMethod.hide();
        }
        onWheel: wheel.accepted = false
    }

    Component.onCompleted: loadData(currentPackage)
    Component.onDestruction: {
        // Nothing starts loading while the view goes.
        swipeView.leaving = true;
        Logic.dropSavedResults(__reader);
        gc();
    }
}
