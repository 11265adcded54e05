import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui

// A message over a topic manager's list: wrapped, and never taller than
// maximumHeight; a longer one scrolls within it, so the list stays in view
// and the whole message can be read.
ScrollView {
    id: box

    property alias text: label.text
    property alias label: label
    property alias color: label.color
    property color backgroundColor: "transparent"
    property real maximumWidth: 0
    property real maximumHeight: 0

    width: Math.min(natural.implicitWidth + label.leftPadding + label.rightPadding + 1, maximumWidth)
    height: Math.min(label.implicitHeight, maximumHeight)
    clip: true
    contentWidth: availableWidth
    contentHeight: label.implicitHeight
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical.policy: label.implicitHeight > maximumHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

    background: Rectangle {
        color: box.backgroundColor
        radius: 4
    }

    // The message's width on one line, whatever the width given to it.
    Label {
        id: natural
        visible: false
        text: label.text
        font: label.font
        textFormat: Text.PlainText
    }

    Label {
        id: label
        width: box.availableWidth
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        padding: Gui.Style.spacingSmall
    }
}
