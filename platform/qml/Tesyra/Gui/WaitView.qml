import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// A busy overlay with a text; it takes every click while shown.
Rectangle {
    id: wait
    property string label: ""

    anchors.fill: parent
    color: "#99000000"
    visible: false
    z: 1000

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    // The content is made the first time the overlay is shown.
    Loader {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 480)
        active: wait.visible || item !== null
        sourceComponent: Column {
            spacing: 16

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                running: wait.visible
                Material.accent: "white"
            }
            Label {
                objectName: "waitLabel"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: Gui.Style.fontSizeLarge
                text: wait.label
            }
        }
    }
}
