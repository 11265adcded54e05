import QtQuick 2.10
import com.tesyra 1.0 as Tesyra

// One course of a topic: hands the course's archive to the package view.
Item {
    id: courseView

    property bool __loaded: false

    signal goBack()
    signal currentPageChanged(int index)
    signal fullscreenRequested(bool enable)

    Tesyra.Course {
        id: initialCourse
    }

    Tesyra.Course {
        id: currentCourse
    }

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    function load(course) {
        elapsedTimer.restart();
        clean();
        initialCourse.merge(course);
        currentCourse.merge(course);
        // Handed on in the same pass: a read already done (started on the
        // tap) is taken before the page is first drawn.
        packageView.load(appInterface.getCourseOutputArchivePath(currentCourse.package));
        __loaded = true;
    }

    function clean() {
        packageView.clean();
        initialCourse.clean();
        currentCourse.clean();
        __loaded = false;
    }

    function leave() {
        packageView.leave();
    }

    // Whether the answers are saved.
    function commitCurrentPage() {
        return packageView.commitCurrentPage();
    }

    // "saved", "stay" or "lost": the package view's tryLeave().
    function tryLeave() {
        return packageView.tryLeave();
    }

    function enableDraw(enable) {
        packageView.enableDraw(enable);
    }

    function enableEraser(enable) {
        packageView.enableEraser(enable);
    }

    function setDrawStyle(type, color, width) {
        packageView.setDrawStyle(type, color, width);
    }

    function zoomIn() {
        packageView.zoomIn();
    }

    function zoomOut() {
        packageView.zoomOut();
    }

    function zoomFit() {
        packageView.zoomFit();
    }

    function setFullscreen(enable) {
        packageView.setFullscreen(enable);
    }

    PackageView {
        id: packageView
        objectName: "packageView"
        anchors.fill: parent
        onGoBack: courseView.goBack()
        onCurrentPageChanged: courseView.currentPageChanged(index)
        onFullscreenRequested: courseView.fullscreenRequested(enable)
    }
}
