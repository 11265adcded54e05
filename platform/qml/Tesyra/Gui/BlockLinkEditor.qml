import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui

// The editor of a link block: the web address and whether the page it
// shows can be followed further.
ColumnLayout {
    id: linkEditor

    // The BlockEditor this editor is part of.
    property var editor: null

    spacing: Gui.Style.formSpacing

    function load(block) {
        linkField.text = block.link
        linkReadOnly.checked = block.readOnly
    }

    function apply(block) {
        block.link = linkField.text.trim()
        block.readOnly = linkReadOnly.checked
    }

    TextField {
        id: linkField
        objectName: "linkField"
        Layout.fillWidth: true
        placeholderText: qsTr("Web address")
        selectByMouse: true
    }
    CheckBox {
        id: linkReadOnly
        text: qsTr("Read only")
    }
}
