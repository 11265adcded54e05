import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// An input-text block: the kid types an answer; commit() stores it in the
// block's text.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property alias field: area

    function commit() {
        if (block)
            block.setText(area.text)
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: Gui.Style.fieldPadding
        clip: true

        TextArea {
            id: area
            objectName: "inputTextArea"
            text: view.block ? view.block.text : ""
            placeholderText: view.block ? view.block.placeholder : ""
            readOnly: view.host ? view.host.locked : false
            wrapMode: TextEdit.Wrap
            // A finger dragging over the field moves the page; it selects
            // only with a mouse.
            selectByMouse: !(view.host && view.host.isMobile)
            font.pixelSize: Gui.Style.fontSizeMedium
            color: view.block && view.block.foregroundColor !== "" ? view.block.foregroundColor
                                                                  : Material.foreground
            background: Rectangle {
                color: Qt.rgba(1, 1, 1, 0.85)
                radius: Gui.Style.smallRadius
                border.width: area.activeFocus ? Gui.Style.focusBorderWidth : 1
                border.color: view.block && view.block.borderColor !== ""
                              ? view.block.borderColor
                              : (area.activeFocus ? Material.accent : Gui.Style.borderColor)
            }
        }
    }
}
