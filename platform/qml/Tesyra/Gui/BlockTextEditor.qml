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
    // The block's text is beyond what the pages show: it is shown as the
    // notice and kept as it was, whatever is done here.
    property bool kept: false
    // A format chosen with nothing to apply it to, for what is typed next
    // at `at`: {name, value, at, length}.
    property var __pending: null
    readonly property string tooLargeMessage: qsTr("This text is too large to be kept: a text may hold up to %1 characters with its formatting, %2 elements inside one another and %3 tables inside one another.")
        .arg(Gui.ContentSupport.maxTextLength).arg(Gui.ContentSupport.maxTextNesting)
        .arg(Gui.ContentSupport.maxTextTables)

    spacing: Gui.Style.formSpacing

    function load(block) {
        kept = !Gui.ContentSupport.textFits(block.text)
        __pending = null
        refusalLabel.text = ""
        documentHandler.setHtml(Gui.ContentSupport.safeEditorHtml(block.text, editor.mediaFolder))
        __touched = false
        // It opens at the top, the caret before the first word.
        textArea.cursorPosition = 0
        textFlick.contentY = 0
    }

    // "" when the text can be stored, else why not (also shown over the
    // foot of the text).
    function refusal() {
        var why = ""
        if (!kept && __touched && !Gui.ContentSupport.textFits(documentHandler.toHtml()))
            why = tooLargeMessage
        refusalLabel.text = why
        return why
    }

    function apply(block) {
        // An untouched text keeps its HTML exactly as it was; a kept one
        // is never written back.
        if (__touched && !kept)
            block.text = documentHandler.toHtml()
    }

    // A paste that would make the text too large is taken back.
    function paste() {
        if (kept)
            return
        textArea.paste()
        if (!Gui.ContentSupport.textFits(documentHandler.toHtml())) {
            textArea.undo()
            refusalLabel.text = tooLargeMessage
        }
    }

    // Sets a character format from the bar and gives the keys back to the
    // text at its caret. With no selection and no word under the caret,
    // the format waits for the next characters typed there.
    function format(name, value) {
        var at = textArea.cursorPosition
        var empty = textArea.selectionStart === textArea.selectionEnd
        if (empty && documentHandler.textUnderCursor() === "")
            __pending = { "name": name, "value": value, "at": at, "length": textArea.length }
        else
            documentHandler[name] = value
        textArea.forceActiveFocus()
        if (empty)
            textArea.cursorPosition = at
    }

    function __applyPending() {
        var p = __pending
        if (!p)
            return
        var typed = textArea.length - p.length
        if (typed <= 0 || textArea.cursorPosition !== p.at + typed) {
            if (typed !== 0 || textArea.cursorPosition !== p.at)
                __pending = null
            return
        }
        __pending = null
        var end = textArea.cursorPosition
        textArea.select(p.at, end)
        documentHandler[p.name] = p.value
        textArea.deselect()
        textArea.cursorPosition = end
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

    Label {
        objectName: "keptLabel"
        // Its width comes from the editor, never from its words.
        Layout.preferredWidth: textEditor.width
        visible: textEditor.kept
        wrapMode: Label.Wrap
        color: Gui.Style.errorColor
        text: qsTr("This text is too large to be shown or edited here. It is kept unchanged in the course.")
    }

    Flow {
        Layout.fillWidth: true
        spacing: Gui.Style.toolBarSpacing
        enabled: !textEditor.kept
        Gui.ToolButton {
            objectName: "boldButton"
            icon.source: "qrc:/images/editor/format_bold.svg"
            checkable: true
            checkIcon: true
            checked: documentHandler.bold
            tooltip: qsTr("Bold")
            onClicked: textEditor.format("bold", checked)
        }
        Gui.ToolButton {
            objectName: "italicButton"
            icon.source: "qrc:/images/editor/format_italic.svg"
            checkable: true
            checkIcon: true
            checked: documentHandler.italic
            tooltip: qsTr("Italic")
            onClicked: textEditor.format("italic", checked)
        }
        Gui.ToolButton {
            objectName: "underlineButton"
            icon.source: "qrc:/images/editor/format_underlined.svg"
            checkable: true
            checkIcon: true
            checked: documentHandler.underline
            tooltip: qsTr("Underline")
            onClicked: textEditor.format("underline", checked)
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
            objectName: "textColourButton"
            allowNone: false
            color: String(documentHandler.textColor)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Text colour")
            onPicked: textEditor.format("textColor", color)
        }
        ComboBox {
            id: familyBox
            objectName: "fontFamilyBox"
            width: Gui.Style.fontFamilyBoxWidth
            // The text's own font is the first entry.
            model: [qsTr("Default font")].concat(Qt.fontFamilies())
            currentIndex: Math.max(0, model.indexOf(documentHandler.fontFamily))
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Font")
            onActivated: textEditor.format("fontFamily", index > 0 ? model[index] : textArea.font.family)
        }
        ColorPicker {
            objectName: "backgroundColorPicker"
            allowNone: true
            color: documentHandler.backgroundColor.a > 0 ? String(documentHandler.backgroundColor) : ""
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Background colour")
            onPicked: textEditor.format("backgroundColor", color !== "" ? color : "transparent")
        }
        ComboBox {
            objectName: "lineHeightBox"
            width: Gui.Style.spacingBoxWidth
            readonly property var heights: [1, 1.15, 1.5, 2, 2.5, 3]
            model: heights.map(function (h) { return Number(h).toLocaleString(Qt.locale(), "f", h * 100 % 10 ? 2 : 1) })
            currentIndex: {
                var best = 0
                for (var i = 1; i < heights.length; ++i) {
                    if (Math.abs(heights[i] - documentHandler.lineHeight) < Math.abs(heights[best] - documentHandler.lineHeight))
                        best = i
                }
                return best
            }
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Line height")
            onActivated: {
                documentHandler.lineHeight = heights[index]
                textArea.forceActiveFocus()
            }
        }
        SpinBox {
            objectName: "wordSpacingBox"
            from: -10
            to: 50
            value: Math.round(documentHandler.wordSpacing)
            editable: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Word spacing (pixels)")
            onValueModified: textEditor.format("wordSpacing", value)
        }
        SpinBox {
            objectName: "letterSpacingBox"
            from: -5
            to: 30
            value: Math.round(documentHandler.letterSpacing)
            editable: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Letter spacing (pixels)")
            onValueModified: textEditor.format("letterSpacing", value)
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_align_left.svg"
            tooltip: qsTr("Align left")
            onClicked: {
                documentHandler.alignment = Qt.AlignLeft
                textArea.forceActiveFocus()
            }
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_align_center.svg"
            tooltip: qsTr("Centre")
            onClicked: {
                documentHandler.alignment = Qt.AlignHCenter
                textArea.forceActiveFocus()
            }
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/editor/format_align_right.svg"
            tooltip: qsTr("Align right")
            onClicked: {
                documentHandler.alignment = Qt.AlignRight
                textArea.forceActiveFocus()
            }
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
        Layout.preferredHeight: Gui.Style.richTextHeight
        border.color: Gui.Style.frameColor
        Flickable {
            id: textFlick
            objectName: "richTextFlickable"
            anchors.fill: parent
            anchors.margins: Gui.Style.fieldPadding
            clip: true
            contentHeight: textArea.implicitHeight
            ScrollBar.vertical: ScrollBar { }
            TextArea.flickable: TextArea {
                id: textArea
                objectName: "richTextArea"
                readOnly: textEditor.kept
                Keys.onPressed: {
                    if (event.matches(StandardKey.Paste)) {
                        event.accepted = true
                        textEditor.paste()
                    }
                }
                onTextChanged: {
                    refusalLabel.text = ""
                    if (textEditor.__pending)
                        Qt.callLater(textEditor.__applyPending)
                }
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
        // Over the foot of the text, so that the editor keeps its size.
        Label {
            id: refusalLabel
            objectName: "textRefusal"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            padding: Gui.Style.blockPadding
            visible: text !== ""
            wrapMode: Label.Wrap
            color: Gui.Style.errorColor
            background: Rectangle { color: Gui.Style.errorBackgroundColor; border.color: Gui.Style.errorColor }
        }
    }
    Popup {
        id: linkPopup
        padding: Gui.Style.popupPadding
        RowLayout {
            TextField {
                id: linkAddress
                objectName: "linkAddress"
                Layout.preferredWidth: Gui.Style.linkFieldWidth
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
