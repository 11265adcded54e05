import QtQuick 2.12
import QtQuick.Controls 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The current page's grid, colour and background image in the topic
// editor, and the blocks to add to it.
Flow {
    id: pageBar

    // The TopicPageEditor whose current page is set here.
    property var pageEditor: null
    spacing: Gui.Style.formSpacing
    enabled: pageEditor !== null && pageBar.pageEditor.currentPage !== null

    // The page's grid, up to the largest a course holds. A change the
    // editor refuses leaves the field on the page's count.
    function __gridCount(columns) {
        var page = pageBar.pageEditor.revision >= 0 ? pageBar.pageEditor.currentPage : null
        return page ? (columns ? page.columnNumber : page.rowNumber) : 1
    }

    Label { text: qsTr("Columns"); height: Gui.Style.barLabelHeight; verticalAlignment: Label.AlignVCenter }
    SpinBox {
        id: columnBox
        objectName: "columnBox"
        from: 1
        to: Gui.EditorSupport.maxGridCount
        value: pageBar.__gridCount(true)
        onValueModified: {
            pageBar.pageEditor.setColumnCount(value)
            value = Qt.binding(function () { return pageBar.__gridCount(true) })
        }
    }
    Label { text: qsTr("Rows"); height: Gui.Style.barLabelHeight; verticalAlignment: Label.AlignVCenter }
    SpinBox {
        id: rowBox
        objectName: "rowBox"
        from: 1
        to: Gui.EditorSupport.maxGridCount
        value: pageBar.__gridCount(false)
        onValueModified: {
            pageBar.pageEditor.setRowCount(value)
            value = Qt.binding(function () { return pageBar.__gridCount(false) })
        }
    }
    ColorPicker {
        objectName: "pageColourButton"
        text: qsTr("Page colour")
        color: pageBar.pageEditor.revision >= 0 && pageBar.pageEditor.currentPage ? pageBar.pageEditor.currentPage.backgroundColor : ""
        onPicked: pageBar.pageEditor.setPageColor(color)
    }
    Button {
        text: qsTr("Background image")
        flat: true
        objectName: "pageImageButton"
        onClicked: {
            pageImageDialog.filename = pageBar.pageEditor.mediaFolderToOpen()
            pageImageDialog.open()
        }
    }
    Button {
        text: qsTr("No image")
        flat: true
        visible: pageBar.pageEditor.revision >= 0 && pageBar.pageEditor.currentPage !== null
                 && pageBar.pageEditor.currentPage.backgroundImage !== ""
        onClicked: pageBar.pageEditor.setPageImage("")
    }
    Repeater {
        model: [
            { kind: "text", label: qsTr("Text") },
            { kind: "image", label: qsTr("Image") },
            { kind: "video", label: qsTr("Video") },
            { kind: "link", label: qsTr("Link") },
            { kind: "input_text", label: qsTr("Input text") },
            { kind: "quiz", label: qsTr("Quiz") }
        ]
        Button {
            text: "+ " + modelData.label
            onClicked: pageBar.pageEditor.newBlock(modelData.kind)
        }
    }

    InlineError {
        objectName: "pageImageError"
        width: pageBar.width
        text: pageBar.pageEditor ? pageBar.pageEditor.pageImageError : ""
    }

    Tesyra.FileOpenDialog {
        id: pageImageDialog
        objectName: "pageImageDialog"
        title: qsTr("Please choose an image")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)")]
        onAccepted: pageBar.pageEditor.choosePageImage(String(fileUrl))
    }
}
