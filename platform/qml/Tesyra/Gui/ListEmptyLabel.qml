import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui

// The text a manager's list shows in its middle while it has no row.
Label {
    anchors.centerIn: parent
    width: parent.width - 2 * Gui.Style.panelMargin
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: Gui.Style.fontSizeMedium
    // The text may hold names from the service: never read as markup.
    textFormat: Text.PlainText
}
