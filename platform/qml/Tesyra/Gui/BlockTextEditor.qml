import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The editor of a text block: a formatting bar over the rich text.
ColumnLayout {
    id: textEditor

    // The BlockEditor this editor is part of.
    property var editor: null
    readonly property alias textArea: textArea
    readonly property alias documentHandler: documentHandler
    property bool __touched: false

    spacing: 6

    function load(block) {
        documentHandler.setHtml(Gui.ContentSupport.safeEditorHtml(block.text, editor.mediaFolder))
        __touched = false
    }

    function apply(block) {
        // An untouched text keeps its HTML exactly as it was.
        if (__touched)
            block.text = documentHandler.toHtml()
    }

    // Rich text of the selection or of the word under the cursor.
    function setLink(address) {
        documentHandler.anchorHref = address
    }

    Tesyra.DocumentHandler {
        id: documentHandler
        document: textArea.textDocument
        cursorPosition: textArea.cursorPosition
        selectionStart: textArea.selectionStart
        selectionEnd: textArea.selectionEnd
        onContentsChanged: textEditor.__touched = true
    }

    Flow {
        Layout.fillWidth: true
        spacing: 2
        Gui.ToolButton {
            objectName: "boldButton"
            icon.source: "qrc:/images/editor/format_bold.svg"
            checkable: true
            checkIcon: true
            checked: documentHandler.bold
            tooltip: qsTr("Bold")
            onClicked: documentHandler.bold = checked
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_italic.svg"
            checkable: true
            checkIcon: true
            checked: documentHandler.italic
            tooltip: qsTr("Italic")
            onClicked: documentHandler.italic = checked
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_underlined.svg"
            checkable: true
            checkIcon: true
            checked: documentHandler.underline
            tooltip: qsTr("Underline")
            onClicked: documentHandler.underline = checked
        }
        SpinBox {
            from: 6
            to: 96
            value: documentHandler.fontSize > 0 ? documentHandler.fontSize : 12
            editable: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Size")
            onValueModified: documentHandler.fontSize = value
        }
        ColorPicker {
            allowNone: false
            color: String(documentHandler.textColor)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Text colour")
            onPicked: documentHandler.textColor = color
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_align_left.svg"
            tooltip: qsTr("Align left")
            onClicked: documentHandler.alignment = Qt.AlignLeft
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_align_center.svg"
            tooltip: qsTr("Centre")
            onClicked: documentHandler.alignment = Qt.AlignHCenter
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_align_right.svg"
            tooltip: qsTr("Align right")
            onClicked: documentHandler.alignment = Qt.AlignRight
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/insert_link.svg"
            tooltip: qsTr("Link")
            onClicked: {
                linkAddress.text = documentHandler.anchorHref
                linkPopup.open()
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        border.color: "#bdbdbd"
        Flickable {
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            contentHeight: textArea.implicitHeight
            ScrollBar.vertical: ScrollBar { }
            TextArea.flickable: TextArea {
                id: textArea
                objectName: "richTextArea"
                textFormat: TextEdit.RichText
                baseUrl: Util.folderUrl(textEditor.editor ? textEditor.editor.mediaFolder : "")
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                persistentSelection: true
                font.pixelSize: Gui.Style.fontSizeMedium
                placeholderText: qsTr("Write the text here")
                background: null
            }
        }
    }
    Popup {
        id: linkPopup
        padding: 9
        RowLayout {
            TextField {
                id: linkAddress
                objectName: "linkAddress"
                Layout.preferredWidth: 300
                placeholderText: qsTr("Web address")
                selectByMouse: true
            }
            Button {
                text: qsTr("OK")
                onClicked: {
                    textEditor.setLink(linkAddress.text.trim())
                    linkPopup.close()
                }
            }
            Button {
                text: qsTr("Remove link")
                flat: true
                onClicked: {
                    textEditor.setLink("")
                    linkPopup.close()
                }
            }
        }
    }
}
