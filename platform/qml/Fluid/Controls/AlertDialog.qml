import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import Fluid.Core 1.0

// A modal question or message with a title, a text, optional content below
// the text and standard buttons. Enter or Return accepts it.
Dialog {
    id: dialog

    property string text
    default property alias content: column.data

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.Ok

    // The handlers sit on the content so they see the keys while the dialog has the focus.
    contentItem: FocusScope {
        focus: true
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        Keys.onReturnPressed: { event.accepted = true; dialog.accept() }
        Keys.onEnterPressed: { event.accepted = true; dialog.accept() }

        Column {
            id: column
            width: dialog.availableWidth
            spacing: Units.largeSpacing

            Label {
                width: parent.width
                wrapMode: Text.WordWrap
                // Texts often hold names from data: never read as markup.
                textFormat: Text.PlainText
                text: dialog.text
                visible: text !== ""
                color: Material.secondaryTextColor
            }
        }
    }
}
