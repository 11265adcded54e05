import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui

// A labelled switch.
Switch {
    font.pixelSize: Gui.Style.fontSizeBody
}
