import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import Fluid.Core 1.0

// A short message at the bottom of the window that goes away by itself.
Popup {
    id: snackBar

    // The bar spans the whole window width instead of fitting its text.
    property bool fullWidth: true
    // How long the message stays, in milliseconds.
    property int duration: 2750
    readonly property alias text: label.text

    function open(message) {
        label.text = message !== undefined ? message : "";
        hideTimer.restart();
        visible = true;
    }

    parent: Overlay.overlay
    width: fullWidth || !parent ? (parent ? parent.width : implicitWidth)
                                : Math.min(parent.width, Math.max(344, implicitWidth))
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height - (fullWidth ? 0 : 24) : 0
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 14
    leftPadding: 24
    rightPadding: 24
    Material.theme: Material.Dark

    background: Rectangle {
        color: "#323232"
        radius: snackBar.fullWidth ? 0 : 4
    }

    contentItem: Label {
        id: label
        color: "white"
        // The message may hold names from outside: never laid out as markup.
        textFormat: Text.PlainText
        font.pixelSize: Units.fontSizes.small
        // A word wider than the bar (a long name) is broken too.
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: hideTimer
        interval: snackBar.duration
        onTriggered: snackBar.close()
    }
}
