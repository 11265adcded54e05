import QtQuick 2.10
import QtQuick.Controls 2.3 as QQC2

// The program's window: an app bar over a stack of pages.
QQC2.ApplicationWindow {
    id: window

    property alias appBar: bar
    property alias pageStack: stack
    property alias initialPage: stack.initialItem

    // A page that brings its own header (a plain Controls page) is shown
    // with that header alone.
    header: AppBar {
        id: bar
        page: stack.currentItem
        stack: stack
        visible: !(stack.currentItem && stack.currentItem.header)
    }

    QQC2.StackView {
        id: stack
        anchors.fill: parent
        focus: true
    }
}
