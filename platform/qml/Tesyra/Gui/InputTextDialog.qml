import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// Asks for one line of text (a new name, say). Emits accepted with the text
// in `text`; Enter accepts, Escape cancels. The dialog destroys itself once
// closed.
Dialog {
    id: dialog

    property alias placeholderText: field.placeholderText
    property alias text: field.text

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 3) : 0
    width: parent ? Math.min(parent.width * 0.9, Gui.Style.inputDialogWidth) : Gui.Style.inputDialogWidth
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.Ok | Dialog.Cancel

    function setFocusOn() {
        field.forceActiveFocus();
        field.selectAll();
    }

    onOpened: setFocusOn()
    onClosed: dialog.destroy()

    TextField {
        id: field
        objectName: "inputTextField"
        width: dialog.availableWidth
        selectByMouse: true
        Keys.onReturnPressed: dialog.accept()
        Keys.onEnterPressed: dialog.accept()
    }
}
