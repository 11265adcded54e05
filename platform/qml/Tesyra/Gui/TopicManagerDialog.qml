import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui

// A question of a topic manager, centred over the window.
Dialog {
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: parent ? Math.min(parent.width * 0.9, Gui.Style.questionDialogWidth) : Gui.Style.questionDialogWidth
    modal: true
}
