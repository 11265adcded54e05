import QtQuick 2.12
import QtQuick.Controls 2.3
import QtQuick.Layouts 1.3
import Tesyra.Gui 1.0 as Gui

// A line above the pages that tells the kid something about the course
// shown, until the kid closes it.
Rectangle {
    id: notice

    property alias text: noticeText.text

    signal closed()

    implicitHeight: row.implicitHeight + 2 * Gui.Style.spacingSmall
    color: Gui.Style.noticeBackgroundColor

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Gui.Style.spacingSmall
        spacing: Gui.Style.spacingMedium

        Label {
            id: noticeText
            objectName: "noticeText"
            Layout.fillWidth: true
            Layout.leftMargin: Gui.Style.spacingMedium
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: Gui.Style.fontSizeMedium
        }
        Button {
            objectName: "noticeClose"
            text: qsTr("OK")
            flat: true
            onClicked: notice.closed()
        }
    }
}
