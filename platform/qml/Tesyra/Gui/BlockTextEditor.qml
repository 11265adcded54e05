import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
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

    // A paste (of the X11 selection with selection true) that would make
    // the text too large is taken back. Rich text is read by the handler,
    // which fetches nothing and keeps only what the boxes here allow; the
    // text area's own paste is never used.
    function paste(selection) {
        if (kept)
            return
        var html = Gui.EditorSupport.clipboardHtml(selection === true)
        var text = html !== "" ? "" : Gui.EditorSupport.clipboardText(selection === true)
        var pasted = false
        if (html !== "")
            pasted = documentHandler.insertHtml(Gui.ContentSupport.safeEditorHtml(html, editor ? editor.mediaFolder : ""))
        else if (text !== "")
            pasted = documentHandler.insertText(text)
        else
            return
        if (!pasted) {
            refusalLabel.text = tooLargeMessage
            return
        }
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

    // The body text's size in points, as the size field counts.
    readonly property int bodyPointSize: Math.round(textArea.font.pixelSize * 72
                                                    / (Screen.logicalPixelDensity * 25.4))

    // The size of the text at the caret, in points. The handler reports 12
    // as well for a text without a size of its own, drawn at the body's
    // size: the caret's height tells the two apart.
    function shownFontSize() {
        var size = documentHandler.fontSize
        if (size <= 0)
            return bodyPointSize
        if (size === 12 && textArea.length >= 0) {
            var caret = textArea.positionToRectangle(textArea.cursorPosition)
            if (Math.abs(caret.height - bodyMetrics.height) < 1)
                return bodyPointSize
        }
        return size
    }

    FontMetrics {
        id: bodyMetrics
        font: textArea.font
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
            objectName: "fontSizeBox"
            from: Gui.EditorSupport.textBounds.minFontSize
            to: Gui.EditorSupport.textBounds.maxFontSize
            value: textEditor.shownFontSize()
            editable: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Size (points)")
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
        Gui.ToolButton {
            id: moreButton
            objectName: "moreFormatsButton"
            icon.source: "qrc:/images/navigation/more_vert.svg"
            tooltip: qsTr("More formats")
            onClicked: moreFormats.open()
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
                Component.onCompleted: Gui.ContentSupport.redrawOnPictures(textArea)
                // A middle click pastes the X11 selection the same way.
                MouseArea {
                    objectName: "selectionPasteArea"
                    anchors.fill: parent
                    acceptedButtons: Qt.MiddleButton
                    enabled: !textEditor.kept
                    onPressed: {
                        textArea.forceActiveFocus()
                        textArea.cursorPosition = textArea.positionAt(mouse.x, mouse.y)
                        textEditor.paste(true)
                    }
                }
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
    // The other formats of the text: font, background colour, line height
    // and spacings. Each gives the keys back to the text as the bar does.
    Popup {
        id: moreFormats
        objectName: "moreFormats"
        x: Math.max(0, Math.min(moreButton.x, textEditor.width - width))
        y: moreButton.y + moreButton.height
        padding: Gui.Style.popupPadding
        GridLayout {
            columns: 2
            columnSpacing: Gui.Style.formSpacing
            Label { text: qsTr("Font") }
            ComboBox {
                id: familyBox
                objectName: "fontFamilyBox"
                Layout.preferredWidth: Gui.Style.fontFamilyBoxWidth
                // The text's own font is the first entry.
                model: [qsTr("Default font")].concat(Qt.fontFamilies())
                currentIndex: Math.max(0, model.indexOf(documentHandler.fontFamily))
                onActivated: textEditor.format("fontFamily", index > 0 ? model[index] : textArea.font.family)
            }
            Label { text: qsTr("Background colour") }
            ColorPicker {
                objectName: "backgroundColorPicker"
                allowNone: true
                color: documentHandler.backgroundColor.a > 0 ? String(documentHandler.backgroundColor) : ""
                onPicked: textEditor.format("backgroundColor", color !== "" ? color : "transparent")
            }
            Label { text: qsTr("Line height") }
            ComboBox {
                objectName: "lineHeightBox"
                Layout.preferredWidth: Gui.Style.spacingBoxWidth
                // From textBounds.minLineHeight to maxLineHeight.
                readonly property var heights: [1, 1.15, 1.5, 2, 2.5, 3]
                model: heights.map(function (h) { return Number(h).toLocaleString(Qt.locale(), "f", h === 1.15 ? 2 : 1) })
                currentIndex: {
                    var best = 0
                    for (var i = 1; i < heights.length; ++i) {
                        if (Math.abs(heights[i] - documentHandler.lineHeight) < Math.abs(heights[best] - documentHandler.lineHeight))
                            best = i
                    }
                    return best
                }
                onActivated: {
                    documentHandler.lineHeight = heights[index]
                    textArea.forceActiveFocus()
                }
            }
            Label { text: qsTr("Word spacing (pixels)") }
            SpinBox {
                objectName: "wordSpacingBox"
                from: Gui.EditorSupport.textBounds.minWordSpacing
                to: Gui.EditorSupport.textBounds.maxWordSpacing
                value: Math.round(documentHandler.wordSpacing)
                editable: true
                onValueModified: textEditor.format("wordSpacing", value)
            }
            Label { text: qsTr("Letter spacing (pixels)") }
            SpinBox {
                objectName: "letterSpacingBox"
                from: Gui.EditorSupport.textBounds.minLetterSpacing
                to: Gui.EditorSupport.textBounds.maxLetterSpacing
                value: Math.round(documentHandler.letterSpacing)
                editable: true
                onValueModified: textEditor.format("letterSpacing", value)
            }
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
