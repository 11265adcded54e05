import QtQuick 2.12
import QtQuick.Controls 2.12 as C
import Tesyra.Gui 1.0 as Gui

// The sign-in text field: a Controls 2 text field, large enough for a
// finger, with selection by mouse.
C.TextField {
    selectByMouse: true
    font.pixelSize: Gui.Style.fontSizeMedium
    leftPadding: Gui.Style.spacingSmall
    rightPadding: Gui.Style.spacingSmall
}
