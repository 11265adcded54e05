import QtQuick 2.12
import Tesyra.Gui 1.0 as Gui

// Over the pages while a course is read: the progress, and in place of it
// a failure in one sentence with Retry and Close.
Item {
    id: loadOverlay

    // The progress or a failure is shown.
    readonly property bool shown: progressView.visible || errorView.visible

    // The kid cancels the reading.
    signal canceled()
    // Retry on the failure shown.
    signal restarted()

    // A progress that cannot be told keeps the bar still this long after
    // showProgress(): a short read draws no frames for a moving bar.
    property int stillInterval: 200

    property bool __indeterminate: false

    function showProgress(text) {
        errorView.visible = false;
        progressView.text = text;
        progressView.indeterminate = false;
        stillTimer.restart();
        progressView.visible = true;
    }

    // -1 for a progress that cannot be told (a moving bar), else a percentage.
    function setProgress(progress) {
        __indeterminate = progress < 0;
        progressView.indeterminate = __indeterminate && !stillTimer.running;
        progressView.value = progress < 0 ? 0 : progress;
    }

    function hideProgress() {
        stillTimer.stop();
        progressView.visible = false;
    }

    Timer {
        id: stillTimer
        interval: loadOverlay.stillInterval
        onTriggered: progressView.indeterminate = loadOverlay.__indeterminate
    }

    // Shows label as the failure; an empty label hides it.
    function setError(label) {
        errorView.label = label;
        errorView.visible = label !== "";
    }

    function hideError() {
        errorView.visible = false;
    }

    Gui.ProgressBarView {
        id: progressView
        objectName: "courseProgress"
        anchors.fill: parent
        visible: false
        onCanceled: loadOverlay.canceled()
    }

    Gui.ErrorView {
        id: errorView
        objectName: "errorView"
        anchors.fill: parent
        visible: false
        onRestarted: loadOverlay.restarted()
        onClosed: progressView.visible = false
    }
}
