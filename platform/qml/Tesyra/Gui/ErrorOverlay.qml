import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// A failure text shown over the view until the user closes it; setting an
// empty label hides it.
Rectangle {
    id: overlay
    property string label: ""

    color: Gui.Style.scrimColor
    visible: label !== ""
    z: 900

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
        onClicked: overlay.label = ""
    }

    Pane {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Gui.Style.panelMargin, Gui.Style.messageWidth)
        Material.elevation: 6

        Column {
            width: parent.width
            spacing: Gui.Style.spacingLarge

            Row {
                spacing: Gui.Style.spacingMedium
                width: parent.width
                Image {
                    source: "qrc:/images/alert/warning.svg"
                    sourceSize.width: Gui.Style.messageIconSize
                    sourceSize.height: Gui.Style.messageIconSize
                    width: Gui.Style.messageIconSize
                    height: Gui.Style.messageIconSize
                }
                Label {
                    objectName: "errorOverlayLabel"
                    width: parent.width - Gui.Style.messageIconSize - Gui.Style.spacingMedium
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Gui.Style.fontSizeMedium
                    textFormat: Text.PlainText
                    text: overlay.label
                }
            }
            Button {
                objectName: "errorOverlayClose"
                anchors.right: parent.right
                flat: true
                text: qsTr("Close")
                onClicked: overlay.label = ""
            }
        }
    }
}
