import QtQuick 2.12
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Tesyra.Gui 1.0 as Gui

// The bar under the pages: previous page, where the kid is, next page.
Rectangle {
    id: statusBar

    property alias text: pageText.text
    property bool previousEnabled: false
    property bool nextEnabled: false

    signal previousClicked()
    signal nextClicked()

    objectName: "statusBar"
    color: Material.primary

    RowLayout {
        anchors.fill: parent

        ToolButton {
            id: previousButton
            objectName: "previousButton"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            icon.source: "qrc:/images/navigation/chevron_left.svg"
            icon.width: 48
            icon.height: 48
            // Greyed where there is no page to turn to.
            icon.color: enabled ? "white" : Qt.rgba(1, 1, 1, 0.35)
            enabled: statusBar.previousEnabled
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Previous page")
            onClicked: statusBar.previousClicked()
        }
        Label {
            id: pageText
            objectName: "pageText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: Gui.Style.fontSizeLarge
        }
        ToolButton {
            id: nextButton
            objectName: "nextButton"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            icon.source: "qrc:/images/navigation/chevron_right.svg"
            icon.width: 48
            icon.height: 48
            // Greyed where there is no page to turn to.
            icon.color: enabled ? "white" : Qt.rgba(1, 1, 1, 0.35)
            enabled: statusBar.nextEnabled
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Next page")
            onClicked: statusBar.nextClicked()
        }
    }
}
