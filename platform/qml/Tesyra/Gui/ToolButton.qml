import QtQuick 2.12
import QtQuick.Controls 2.12 as C
import QtQuick.Controls.Material 2.12

// A Controls 2 tool button with a hover tool tip; with checkIcon set the
// checked state marks the icon with a ring in the accent colour.
C.ToolButton {
    id: button
    property string tooltip: ""
    property bool checkIcon: false

    display: C.AbstractButton.IconOnly
    hoverEnabled: true
    C.ToolTip.visible: hovered && tooltip !== ""
    C.ToolTip.text: tooltip
    C.ToolTip.delay: 500

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.icon.width + 12)
        height: Math.min(parent.height, parent.icon.height + 12)
        radius: 6
        color: "transparent"
        border.width: 3
        border.color: button.Material.accent
        visible: button.checkIcon && button.checked
    }
}
