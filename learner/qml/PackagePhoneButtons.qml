import QtQuick 2.12
import QtQuick.Controls 2.3
import Tesyra.Gui 1.0 as Gui

// Phones in landscape: round page-turn buttons in the lower corners and
// the page number above the right one, instead of the status bar.
Item {
    id: phoneButtons

    property alias text: smallPageText.text
    property bool previousEnabled: false
    property bool nextEnabled: false

    signal previousClicked()
    signal nextClicked()

    RoundButton {
        width: 64
        height: 64
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: Gui.Style.spacingSmall
        icon.source: "qrc:/images/navigation/chevron_left.svg"
        enabled: phoneButtons.previousEnabled
        onClicked: phoneButtons.previousClicked()
    }
    Label {
        id: smallPageText
        anchors.right: parent.right
        anchors.bottom: phoneNext.top
        anchors.margins: Gui.Style.spacingSmall
        horizontalAlignment: Text.AlignHCenter
    }
    RoundButton {
        id: phoneNext
        width: 64
        height: 64
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Gui.Style.spacingSmall
        icon.source: "qrc:/images/navigation/chevron_right.svg"
        enabled: phoneButtons.nextEnabled
        onClicked: phoneButtons.nextClicked()
    }
}
