import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui

// A failure that belongs to one field or one block, shown in place under
// it, in the error colour. It takes no room while its text is empty.
Label {
    objectName: "inlineError"
    visible: text !== ""
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    color: Gui.Style.errorColor
}
