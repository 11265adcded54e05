import QtQuick 2.12
import QtQuick.Controls 2.12 as C
import QtQuick.Controls.Material 2.12
import QtQuick.Window 2.12
import Tesyra.Gui 1.0 as Gui

// A Controls 2 tool button with a hover tool tip; with checkIcon set the
// checked state marks the icon with a ring in the accent colour.
C.ToolButton {
    id: button
    property string tooltip: ""
    property bool checkIcon: false

    display: C.AbstractButton.IconOnly
    hoverEnabled: true
    C.ToolTip.text: tooltip
    C.ToolTip.delay: 500

    // The tip opens once the pointer has rested on the button, and only
    // while the button is in a window: a loader that lets a hovered button
    // go leaves it hovered and out of the scene until it is deleted, and a
    // tip still waiting there would open in no window.
    // The text is looked at when the tip opens: a tip text that is only
    // made while the button is hovered may come after this handler.
    onHoveredChanged: {
        if (hovered) {
            tipDelay.restart()
        } else {
            tipDelay.stop()
            C.ToolTip.hide()
        }
    }
    onTooltipChanged: {
        if (tooltip === "")
            C.ToolTip.hide()
        else if (C.ToolTip.toolTip.visible && C.ToolTip.toolTip.parent === button)
            C.ToolTip.show(tooltip)
    }

    Timer {
        id: tipDelay
        interval: button.C.ToolTip.delay
        onTriggered: {
            if (button.hovered && button.tooltip !== "" && button.Window.window !== null)
                button.C.ToolTip.show(button.tooltip)
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.icon.width + 2 * Gui.Style.checkFrameMargin)
        height: Math.min(parent.height, parent.icon.height + 2 * Gui.Style.checkFrameMargin)
        radius: Gui.Style.checkFrameRadius
        color: "transparent"
        border.width: Gui.Style.selectedBorderWidth
        border.color: button.Material.accent
        visible: button.checkIcon && button.checked
    }
}
