import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12
import Qt.labs.platform 1.1 as Platform
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The fields of one block for the author. It edits the copy it is given in
// block; apply() writes the fields into that copy. Chosen media are copied
// into the course folder mediaFolder first.
Item {
    id: blockEditor

    property var block: null
    property string mediaFolder: ""
    readonly property string kind: block ? String(block.type) : ""
    readonly property alias textArea: textArea
    readonly property alias documentHandler: documentHandler
    readonly property alias choiceModel: choiceModel
    readonly property alias mediaDialog: mediaDialog
    // The image fill modes, in the order of the fill box.
    readonly property var fillModes: ["PreserveAspectFit", "PreserveAspectCrop", "Stretch", "Tile",
                                      "TileVertically", "TileHorizontally", "Pad"]
    // Settings key of the folder media were last chosen from.
    readonly property string mediaPathKey: "media_path"
    property string imagePath: ""
    property string videoPath: ""
    property string backgroundColor: ""
    property string loadedFillMode: ""
    property int loadedFillIndex: 0
    property bool textTouched: false

    implicitHeight: column.implicitHeight

    function load() {
        if (!block)
            return
        backgroundColor = block.backgroundColor
        switch (kind) {
        case "text":
            documentHandler.setHtml(Gui.ContentSupport.safeEditorHtml(block.text, mediaFolder))
            textTouched = false
            break
        case "image":
            imagePath = block.image
            loadedFillMode = block.fillMode
            fillModeBox.currentIndex = Math.max(0, fillModes.indexOf(block.fillMode))
            loadedFillIndex = fillModeBox.currentIndex
            imageLinkField.text = block.link
            break
        case "video":
            videoPath = block.video
            videoField.text = videoPath
            break
        case "link":
            linkField.text = block.link
            linkReadOnly.checked = block.readOnly
            break
        case "input_text":
            inputPlaceholder.text = block.placeholder
            inputText.text = block.text
            inputForeground.color = block.foregroundColor
            inputBorder.color = block.borderColor
            break
        case "quiz":
            quizKindBox.currentIndex = Math.max(0, Math.min(3, block.kind))
            questionField.text = block.question
            descriptionField.text = block.description
            answerField.text = block.answer
            horizontalBox.checked = block.horizontal
            revealBox.checked = block.reveal
            imagePath = block.image
            videoPath = block.video
            videoField.text = videoPath
            choiceModel.clear()
            var choices = block.choices
            for (var i = 0; i < choices.length; ++i)
                choiceModel.append({ text: choices[i], right: block.getResult(i) })
            break
        }
    }

    function apply() {
        if (!block)
            return
        block.backgroundColor = backgroundColor
        switch (kind) {
        case "text":
            // An untouched text keeps its HTML exactly as it was.
            if (textTouched)
                block.text = documentHandler.toHtml()
            break
        case "image":
            block.image = imagePath
            // An unset or unknown mode stays as it was unless another is chosen.
            if (fillModeBox.currentIndex !== loadedFillIndex || fillModes.indexOf(loadedFillMode) >= 0)
                block.fillMode = fillModes[fillModeBox.currentIndex]
            block.link = imageLinkField.text.trim()
            break
        case "video":
            block.video = typedVideo()
            break
        case "link":
            block.link = linkField.text.trim()
            block.readOnly = linkReadOnly.checked
            break
        case "input_text":
            block.placeholder = inputPlaceholder.text
            block.text = inputText.text
            block.foregroundColor = inputForeground.color
            block.borderColor = inputBorder.color
            break
        case "quiz":
            block.kind = quizKindBox.currentIndex
            block.question = questionField.text
            block.description = descriptionField.text
            block.answer = answerField.text
            block.horizontal = horizontalBox.checked
            block.reveal = revealBox.checked
            block.image = imagePath
            block.video = typedVideo()
            block.cleanChoices()
            block.cleanResults()
            block.cleanChecked()
            var exclusive = quizKindBox.currentIndex === 0 || quizKindBox.currentIndex === 1
            var rightSeen = false
            for (var i = 0; i < choiceModel.count; ++i) {
                var entry = choiceModel.get(i)
                var right = entry.right && !(exclusive && rightSeen)
                if (right)
                    rightSeen = true
                block.addChoice(entry.text, right)
            }
            break
        }
    }

    // A chosen file (path or file URL) copied into the course folder; ""
    // when it could not be copied.
    function importMedia(folder, source) {
        var stored = Gui.EditorSupport.importFile(mediaFolder, folder, source)
        if (stored === "")
            errorLabel.text = qsTr("This file cannot be added to the course")
        else
            errorLabel.text = ""
        return stored
    }

    function fillModeName(mode) {
        switch (mode) {
        case "PreserveAspectFit": return qsTr("Fit")
        case "PreserveAspectCrop": return qsTr("Crop")
        case "Stretch": return qsTr("Stretch")
        case "Tile": return qsTr("Tile")
        case "TileVertically": return qsTr("Tile vertically")
        case "TileHorizontally": return qsTr("Tile horizontally")
        case "Pad": return qsTr("Actual size")
        default: return mode
        }
    }

    // The folder the media dialog opens in: the one media were last chosen
    // from, else the user's pictures.
    function mediaFolderToOpen() {
        var folder = Tesyra.PathTool.getCurrentPath(mediaPathKey)
        if (folder === "")
            folder = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                         Platform.StandardPaths.PicturesLocation))
        return folder
    }

    function openMediaDialog(target) {
        mediaDialog.target = target
        mediaDialog.filename = mediaFolderToOpen()
        mediaDialog.open()
    }

    function rememberMediaFolder(source) {
        var path = Gui.EditorSupport.localPath(source)
        if (path !== "")
            Tesyra.PathTool.setCurrentPath(path, mediaPathKey)
    }

    function chooseImage(source) {
        var stored = importMedia("images", source)
        if (stored !== "") {
            imagePath = stored
            rememberMediaFolder(source)
        }
        return stored
    }

    function chooseVideo(source) {
        var stored = importMedia("videos", source)
        if (stored !== "") {
            rememberMediaFolder(source)
            videoPath = stored
            videoField.text = stored
        }
        return stored
    }

    // The video field's address; a local file typed in is copied into the
    // course like a chosen one (and dropped when it cannot be).
    function typedVideo() {
        var typed = videoField.text.trim()
        if (typed === "" || typed === videoPath || Util.isWebUrl(typed))
            return typed
        return importMedia("videos", typed)
    }

    // Rich text of the selection or of the word under the cursor.
    function setLink(address) {
        documentHandler.anchorHref = address
    }

    function addChoice() {
        choiceModel.append({ text: qsTr("Answer %1").arg(choiceModel.count + 1), right: false })
    }

    // In a one-answer quiz ticking a right answer clears the others.
    function setRight(index, right) {
        var exclusive = quizKindBox.currentIndex === 0 || quizKindBox.currentIndex === 1
        if (exclusive && right) {
            for (var i = 0; i < choiceModel.count; ++i)
                choiceModel.setProperty(i, "right", false)
        }
        choiceModel.setProperty(index, "right", right)
    }

    Component.onCompleted: load()
    onBlockChanged: load()

    ListModel {
        id: choiceModel
    }

    Tesyra.FileOpenDialog {
        id: mediaDialog
        property string target: "images"
        title: target === "images" ? qsTr("Please choose an image") : qsTr("Please choose a video")
        nameFilters: target === "images" ? [qsTr("Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)")]
                                         : [qsTr("Videos (*.mp4 *.webm *.ogv *.avi *.mkv *.mov)")]
        onAccepted: {
            if (target === "images")
                blockEditor.chooseImage(String(fileUrl))
            else
                blockEditor.chooseVideo(String(fileUrl))
        }
    }

    Tesyra.DocumentHandler {
        id: documentHandler
        document: textArea.textDocument
        cursorPosition: textArea.cursorPosition
        selectionStart: textArea.selectionStart
        selectionEnd: textArea.selectionEnd
        onContentsChanged: blockEditor.textTouched = true
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 6

        // Text: formatting bar and the text.
        Flow {
            Layout.fillWidth: true
            visible: blockEditor.kind === "text"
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
            visible: blockEditor.kind === "text"
            border.color: "#bdbdbd"
            Flickable {
                id: textFlick
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                contentHeight: textArea.implicitHeight
                ScrollBar.vertical: ScrollBar { }
                TextArea.flickable: TextArea {
                    id: textArea
                    objectName: "richTextArea"
                    textFormat: TextEdit.RichText
                    baseUrl: Util.folderUrl(blockEditor.mediaFolder)
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    persistentSelection: true
                    font.pixelSize: 18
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
                        blockEditor.setLink(linkAddress.text.trim())
                        linkPopup.close()
                    }
                }
                Button {
                    text: qsTr("Remove link")
                    flat: true
                    onClicked: {
                        blockEditor.setLink("")
                        linkPopup.close()
                    }
                }
            }
        }

        // Image and quiz picture.
        RowLayout {
            Layout.fillWidth: true
            visible: blockEditor.kind === "image" || blockEditor.kind === "quiz"
            Rectangle {
                Layout.preferredWidth: 64
                Layout.preferredHeight: 48
                visible: blockEditor.imagePath !== ""
                color: "transparent"
                border.color: "#bdbdbd"
                Image {
                    objectName: "imageThumbnail"
                    anchors.fill: parent
                    anchors.margins: 1
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    sourceSize: Qt.size(128, 96)
                    source: blockEditor.imagePath !== "" ? Util.toUrl(blockEditor.imagePath) : ""
                }
            }
            Label {
                objectName: "imageName"
                Layout.fillWidth: true
                text: blockEditor.imagePath !== "" ? Tesyra.PathTool.getFileName(blockEditor.imagePath)
                                                   : qsTr("No image")
                elide: Label.ElideMiddle
            }
            Button {
                objectName: "chooseImageButton"
                text: qsTr("Choose an image")
                onClicked: blockEditor.openMediaDialog("images")
            }
            Button {
                text: qsTr("None")
                flat: true
                visible: blockEditor.imagePath !== ""
                onClicked: blockEditor.imagePath = ""
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: blockEditor.kind === "image"
            Label { text: qsTr("Fill mode") }
            ComboBox {
                id: fillModeBox
                objectName: "fillModeBox"
                Layout.fillWidth: true
                model: blockEditor.fillModes.map(blockEditor.fillModeName)
            }
        }
        TextField {
            id: imageLinkField
            objectName: "imageLinkField"
            Layout.fillWidth: true
            visible: blockEditor.kind === "image"
            placeholderText: qsTr("Web address opened from the image (optional)")
            selectByMouse: true
        }

        // Video and quiz video: a course file or a web address.
        RowLayout {
            Layout.fillWidth: true
            visible: blockEditor.kind === "video" || blockEditor.kind === "quiz"
            TextField {
                id: videoField
            objectName: "videoField"
                Layout.fillWidth: true
                placeholderText: qsTr("Video file or web address")
                selectByMouse: true
            }
            Button {
                text: qsTr("Choose a video")
                onClicked: blockEditor.openMediaDialog("videos")
            }
        }

        // Link.
        TextField {
            id: linkField
            objectName: "linkField"
            Layout.fillWidth: true
            visible: blockEditor.kind === "link"
            placeholderText: qsTr("Web address")
            selectByMouse: true
        }
        CheckBox {
            id: linkReadOnly
            visible: blockEditor.kind === "link"
            text: qsTr("Read only")
        }

        // Input text.
        TextField {
            id: inputPlaceholder
            objectName: "inputPlaceholder"
            Layout.fillWidth: true
            visible: blockEditor.kind === "input_text"
            placeholderText: qsTr("Hint shown in the empty field")
            selectByMouse: true
        }
        TextField {
            id: inputText
            objectName: "inputText"
            Layout.fillWidth: true
            visible: blockEditor.kind === "input_text"
            placeholderText: qsTr("Text given at first")
            selectByMouse: true
        }
        RowLayout {
            visible: blockEditor.kind === "input_text"
            Label { text: qsTr("Text colour") }
            ColorPicker {
                id: inputForeground
                onPicked: inputForeground.color = color
            }
            Label { text: qsTr("Border colour") }
            ColorPicker {
                id: inputBorder
                onPicked: inputBorder.color = color
            }
        }

        // Quiz.
        ComboBox {
            id: quizKindBox
            Layout.fillWidth: true
            visible: blockEditor.kind === "quiz"
            model: [qsTr("Right or wrong"), qsTr("One answer"), qsTr("Several answers"), qsTr("Free answer")]
        }
        TextField {
            id: questionField
            objectName: "questionField"
            Layout.fillWidth: true
            visible: blockEditor.kind === "quiz"
            placeholderText: qsTr("Question")
            selectByMouse: true
        }
        TextField {
            id: descriptionField
            objectName: "descriptionField"
            Layout.fillWidth: true
            visible: blockEditor.kind === "quiz"
            placeholderText: qsTr("Description (optional)")
            selectByMouse: true
        }
        Label {
            visible: blockEditor.kind === "quiz" && quizKindBox.currentIndex !== 3
            text: qsTr("Choices (tick the right answers)")
            font.bold: true
        }
        Repeater {
            id: choiceRepeater
            model: blockEditor.kind === "quiz" && quizKindBox.currentIndex !== 3 ? choiceModel : null
            RowLayout {
                Layout.fillWidth: true
                CheckBox {
                    objectName: "choiceRight_" + index
                    checked: model.right
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Right answer")
                    onToggled: blockEditor.setRight(index, checked)
                }
                TextField {
                    objectName: "choiceField_" + index
                    Layout.fillWidth: true
                    text: model.text
                    selectByMouse: true
                    onTextEdited: choiceModel.setProperty(index, "text", text)
                }
                Gui.ToolButton {
                    icon.source: "qrc:/images/content/remove.svg"
                    tooltip: qsTr("Remove choice")
                    onClicked: choiceModel.remove(index)
                }
            }
        }
        Button {
            visible: blockEditor.kind === "quiz" && quizKindBox.currentIndex !== 3
            text: qsTr("Add a choice")
            flat: true
            onClicked: blockEditor.addChoice()
        }
        TextField {
            id: answerField
            objectName: "answerField"
            Layout.fillWidth: true
            visible: blockEditor.kind === "quiz"
            placeholderText: qsTr("Answer shown to the kid")
            selectByMouse: true
        }
        RowLayout {
            visible: blockEditor.kind === "quiz"
            CheckBox {
                id: horizontalBox
                text: qsTr("Choices side by side")
            }
            CheckBox {
                id: revealBox
                text: qsTr("Show the answer")
            }
        }

        // Every kind.
        RowLayout {
            Label { text: qsTr("Background") }
            ColorPicker {
                color: blockEditor.backgroundColor
                onPicked: blockEditor.backgroundColor = color
            }
        }
        Label {
            id: errorLabel
            Layout.fillWidth: true
            visible: text !== ""
            color: "#d32f2f"
            wrapMode: Label.Wrap
        }
    }
}
