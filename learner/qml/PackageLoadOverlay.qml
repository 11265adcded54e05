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

    function showProgress(text) {
        errorView.visible = false;
        progressView.text = text;
        progressView.visible = true;
    }

    // -1 for a progress that cannot be told (a moving bar), else a percentage.
    function setProgress(progress) {
        progressView.indeterminate = progress < 0;
        progressView.value = progress < 0 ? 0 : progress;
    }

    function hideProgress() {
        progressView.visible = false;
    }

    // Shows label as the failure, with detail (why) under it when given;
    // an empty label hides it.
    function setError(label, detail) {
        errorView.label = label;
        errorView.detail = label !== "" && detail ? detail : "";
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
