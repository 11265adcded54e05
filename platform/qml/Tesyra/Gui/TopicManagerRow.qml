import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// One topic of a topic manager's list: a check box, the topic's name, a line
// of details (category, date), a line of where the topic stands (on this
// computer, changed on the service) and its description when it has one.
// A long category is elided on its own line: where the topic stands always
// shows. A click or the box asks for the other choice through toggled().
ItemDelegate {
    id: row

    property string name: ""
    // Category and date.
    property string info: ""
    property string localText: ""
    // All the row's details, as one line.
    readonly property string details: [info, localText].filter(function (s) { return s !== "" }).join(" \u2022 ")
    property string description: ""
    property bool selected: false
    property int minimumHeight: Gui.Style.serverRowHeight

    signal toggled(bool selected)

    height: Math.max(minimumHeight, column.implicitHeight + 2 * Gui.Style.spacingSmall)
    highlighted: selected
    onClicked: row.toggled(!selected)

    CheckBox {
        id: box
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        checked: row.selected
        onToggled: row.toggled(checked)
        indicator: Rectangle {
            x: box.leftPadding
            y: (box.height - height) / 2
            width: Gui.Style.checkBoxSize
            height: Gui.Style.checkBoxSize
            radius: Gui.Style.smallRadius
            border.width: Gui.Style.tickBorderWidth
            border.color: box.checked ? box.Material.accent : Gui.Style.iconColor
            color: box.checked ? box.Material.accent : "transparent"
            Text {
                anchors.centerIn: parent
                text: "\u2713"
                color: "white"
                font.pixelSize: Gui.Style.fontSizeLarge
                font.bold: true
                visible: box.checked
            }
        }
    }
    Column {
        id: column
        anchors.left: box.right
        anchors.right: parent.right
        anchors.rightMargin: Gui.Style.spacingMedium
        anchors.verticalCenter: parent.verticalCenter
        spacing: Gui.Style.rowLineSpacing
        Label {
            width: parent.width
            textFormat: Text.PlainText
            text: row.name
            font.pixelSize: Gui.Style.fontSizeMedium
            font.bold: true
            elide: Text.ElideRight
        }
        Label {
            objectName: "rowInfo"
            width: parent.width
            textFormat: Text.PlainText
            text: row.info
            font.pixelSize: Gui.Style.fontSizeSmall
            opacity: 0.7
            elide: Text.ElideRight
            visible: text !== ""
        }
        Label {
            objectName: "rowLocalText"
            width: parent.width
            textFormat: Text.PlainText
            text: row.localText
            font.pixelSize: Gui.Style.fontSizeSmall
            opacity: 0.7
            // What changed where: a narrow row shows it too.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            visible: text !== ""
        }
        Label {
            width: parent.width
            textFormat: Text.PlainText
            text: row.description
            font.pixelSize: Gui.Style.fontSizeSmall
            elide: Text.ElideRight
            visible: text !== ""
        }
    }
}
