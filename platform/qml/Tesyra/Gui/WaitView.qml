import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// A busy overlay with a text; it takes every click while shown.
// show(text, work) puts it up and runs work (a function, optional) once the
// overlay is on the screen, so a long task that holds the event loop starts
// after the overlay was drawn; hide() takes it down, but never before it was
// drawn once. A window that draws nothing (hidden or minimised) holds
// nothing back.
Rectangle {
    id: wait
    property string label: ""
    // The busy indicator turns while shown; false keeps the overlay still.
    property bool animated: true
    // Whether the overlay was drawn since it was last shown.
    readonly property bool drawn: __drawn

    property bool __drawn: false
    property bool __hidePending: false
    property var __work: []
    // The Qt Quick window the overlay is drawn in (attached, not the host's).
    readonly property var __drawnIn: wait.Window.window

    function show(text, work) {
        if (text !== undefined && text !== null)
            label = text
        __hidePending = false
        __drawn = false
        visible = true
        if (work)
            __work.push(work)
        if (!__drawable())
            __markDrawn()
    }

    function hide() {
        if (__drawn || !__drawable()) {
            __hidePending = false
            visible = false
        } else {
            __hidePending = true
        }
    }

    function __drawable() {
        var shown = __drawnIn
        return wait.visible && !!shown && shown.visible && shown.visibility !== Window.Minimized
    }

    function __markDrawn() {
        if (!visible && __work.length === 0)
            return
        __drawn = true
        var work = __work
        __work = []
        for (var i = 0; i < work.length; ++i)
            work[i]()
        if (__hidePending) {
            __hidePending = false
            visible = false
        }
    }

    anchors.fill: parent
    color: Gui.Style.scrimColor
    visible: false
    z: 1000

    onVisibleChanged: {
        if (!visible) {
            __drawn = false
            __hidePending = false
        }
    }

    // The frame being made now holds the overlay: what waits for it runs
    // once that frame is out.
    Connections {
        target: wait.visible && !wait.__drawn ? wait.__drawnIn : null
        function onAfterAnimating() {
            Qt.callLater(wait.__markDrawn)
        }
    }

    // A window that stops drawing meanwhile does not hold the work back.
    Timer {
        interval: 1000
        running: wait.visible && !wait.__drawn
        onTriggered: wait.__markDrawn()
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    // The content is made the first time the overlay is shown.
    Loader {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Gui.Style.panelMargin, Gui.Style.waitTextWidth)
        active: wait.visible || item !== null
        sourceComponent: Column {
            spacing: Gui.Style.spacingLarge

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Gui.Style.busySize
                height: Gui.Style.busySize
                running: wait.visible && wait.animated
                Material.accent: "white"
            }
            Label {
                objectName: "waitLabel"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: Gui.Style.fontSizeLarge
                textFormat: Text.PlainText
                text: wait.label
            }
        }
    }
}
