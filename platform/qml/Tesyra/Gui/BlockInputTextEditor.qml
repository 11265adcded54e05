import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui

// The editor of an input text block: the hint, the text given at first and
// the field's colours.
ColumnLayout {
    id: inputEditor

    // The BlockEditor this editor is part of.
    property var editor: null

    spacing: Gui.Style.formSpacing

    function load(block) {
        inputPlaceholder.text = block.placeholder
        inputText.text = block.text
        inputForeground.color = block.foregroundColor
        inputBorder.color = block.borderColor
    }

    function apply(block) {
        block.placeholder = inputPlaceholder.text
        block.text = inputText.text
        block.foregroundColor = inputForeground.color
        block.borderColor = inputBorder.color
    }

    TextField {
        id: inputPlaceholder
        objectName: "inputPlaceholder"
        Layout.fillWidth: true
        placeholderText: qsTr("Hint shown in the empty field")
        selectByMouse: true
    }
    TextField {
        id: inputText
        objectName: "inputText"
        Layout.fillWidth: true
        placeholderText: qsTr("Text given at first")
        selectByMouse: true
    }
    RowLayout {
        Label { text: qsTr("Text colour") }
        ColorPicker {
            id: inputForeground
            onPicked: inputForeground.color = color
        }
        Label { text: qsTr("Border colour") }
        ColorPicker {
            id: inputBorder
            onPicked: inputBorder.color = color
        }
    }
}
