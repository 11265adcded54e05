import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// An input-text block: the kid types an answer; commit() stores it in the
// block's text.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property alias field: area

    function __addScrollBar() {
        if (flick.__overflows && !flick.ScrollBar.vertical)
            flick.ScrollBar.vertical = scrollBarComponent.createObject(flick)
    }

    // A timer of the view, so no scroll bar is made once the view is gone.
    Timer {
        id: scrollBarLater
        interval: 0
        onTriggered: view.__addScrollBar()
    }

    function commit() {
        if (block)
            block.setText(area.text)
    }

    // The field scrolls its own text, as in a scroll view; the scroll bar
    // is made only for an answer taller than the field.
    Flickable {
        id: flick
        objectName: "inputFlick"
        anchors.fill: parent
        anchors.margins: Gui.Style.fieldPadding
        clip: true
        readonly property bool __overflows: contentHeight > height
        on__OverflowsChanged: scrollBarLater.restart()

        TextArea.flickable: TextArea {
            id: area
            objectName: "inputTextArea"
            text: view.block ? view.block.text : ""
            placeholderText: view.block ? view.block.placeholder : ""
            readOnly: view.host ? view.host.locked : false
            wrapMode: TextEdit.Wrap
            // A finger dragging over the field moves the page; it selects
            // only with a mouse.
            selectByMouse: !(view.host && view.host.isMobile)
            font.pixelSize: Gui.Style.fontSizeMedium
            color: view.block && view.block.foregroundColor !== "" ? view.block.foregroundColor
                                                                  : Material.foreground
            background: Rectangle {
                color: Qt.rgba(1, 1, 1, 0.85)
                radius: Gui.Style.smallRadius
                border.width: area.activeFocus ? Gui.Style.focusBorderWidth : 1
                border.color: view.block && view.block.borderColor !== ""
                              ? view.block.borderColor
                              : (area.activeFocus ? Material.accent : Gui.Style.borderColor)
            }
        }
    }

    Component {
        id: scrollBarComponent
        ScrollBar { }
    }
}
