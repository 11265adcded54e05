import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// Progress of a long task over the view: a text, a bar (0 to 100, or
// indeterminate) and a cancel button.
Rectangle {
    id: progressView
    property string text: ""
    property bool indeterminate: false
    property real value: 0

    signal canceled()

    anchors.fill: parent
    color: Gui.Style.scrimStrongColor
    z: 900

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    Pane {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Gui.Style.panelMargin, Gui.Style.messageWidth)
        Material.elevation: 6

        Column {
            width: parent.width
            spacing: Gui.Style.messageSpacing

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Style.fontSizeMedium
                textFormat: Text.PlainText
                text: progressView.text
            }
            ProgressBar {
                id: bar
                objectName: "progressBar"
                width: parent.width
                from: 0
                to: 100
                indeterminate: progressView.indeterminate
                value: Math.max(0, Math.min(100, progressView.value))
            }
            Button {
                anchors.right: parent.right
                text: qsTr("Cancel")
                flat: true
                onClicked: progressView.canceled()
            }
        }
    }
}
