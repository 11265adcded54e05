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
// into the course folder mediaFolder first. Each kind of block has its own
// editor below; what every kind has (the background) and the media
// dialog are here.
Item {
    id: blockEditor

    property var block: null
    property string mediaFolder: ""
    readonly property string kind: block ? String(block.type) : ""
    readonly property alias textArea: textEditor.textArea
    readonly property alias documentHandler: textEditor.documentHandler
    readonly property alias choiceModel: quizEditor.choiceModel
    readonly property alias mediaDialog: mediaDialog
    // The image fill modes, in the order of the fill box.
    readonly property alias fillModes: imageEditor.fillModes
    // Settings key of the folder media were last chosen from.
    readonly property string mediaPathKey: "media_path"
    property string imagePath: ""
    property string videoPath: ""
    property string backgroundColor: ""

    implicitHeight: column.implicitHeight

    // The editor of the block's kind.
    function __kindEditor() {
        switch (kind) {
        case "text": return textEditor
        case "image": return imageEditor
        case "video": return videoEditor
        case "link": return linkEditor
        case "input_text": return inputEditor
        case "quiz": return quizEditor
        default: return null
        }
    }

    function __videoField() {
        return kind === "quiz" ? quizEditor.videoField : videoEditor.videoField
    }

    function load() {
        if (!block)
            return
        backgroundColor = block.backgroundColor
        var editor = __kindEditor()
        if (editor)
            editor.load(block)
    }

    // Whether the fields can be stored; the kind's editor says why not.
    function canApply() {
        var editor = __kindEditor()
        return !editor || !editor.refusal || editor.refusal() === ""
    }

    function apply() {
        if (!block)
            return
        block.backgroundColor = backgroundColor
        var editor = __kindEditor()
        if (editor)
            editor.apply(block)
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
        return imageEditor.fillModeName(mode)
    }

    // The folder the media dialog opens in: the one media were last chosen
    // from, else the user's pictures, else the home folder.
    function mediaFolderToOpen() {
        var folder = Tesyra.PathTool.getCurrentPath(mediaPathKey)
        if (folder === "" || !Tesyra.PathTool.exists(folder))
            folder = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                         Platform.StandardPaths.PicturesLocation))
        if (!Tesyra.PathTool.exists(folder))
            folder = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                         Platform.StandardPaths.HomeLocation))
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

    // A picture Qt cannot show is refused with the reason; the block keeps
    // the picture it had.
    function chooseImage(source) {
        rememberMediaFolder(source)
        var problem = Gui.EditorSupport.imageProblem(source)
        if (problem !== "") {
            errorLabel.text = Util.imageRefusal(problem, Tesyra.PathTool.getFileName(
                                                    Gui.EditorSupport.localPath(source)))
            return ""
        }
        var stored = importMedia("images", source)
        if (stored !== "")
            imagePath = stored
        return stored
    }

    // A file that holds no video the player plays is refused with its path
    // and the reason; the block keeps the video it had.
    function chooseVideo(source) {
        var path = Gui.EditorSupport.localPath(source)
        var problem = Gui.EditorSupport.videoProblem(path)
        if (problem !== "") {
            errorLabel.text = videoRefusalText(problem, path)
            return ""
        }
        var stored = importMedia("videos", source)
        if (stored !== "") {
            rememberMediaFolder(source)
            videoPath = stored
            __videoField().text = videoText(stored)
        }
        return stored
    }

    // What the video field shows for a video: a course file by its name,
    // anything else (a web address) as it is.
    function videoText(video) {
        var text = String(video)
        var path = Gui.EditorSupport.localPath(text)
        if (text === "" || Util.isWebUrl(text) || !Gui.EditorSupport.fileExists(path))
            return text
        return Tesyra.PathTool.getFileName(path)
    }

    // Why the video field's address cannot be stored, also shown under the
    // fields; "" when it can. A local file typed in is copied into the
    // course here, like a chosen one; one that cannot be is refused, naming
    // the path and why, and the block keeps the video it had.
    function videoRefusal() {
        var typed = __videoField().text.trim()
        if (typed === "" || Util.isWebUrl(typed)
                || (videoPath !== "" && (typed === videoPath || typed === videoText(videoPath))))
            return ""
        var problem = Gui.EditorSupport.videoProblem(Gui.EditorSupport.localPath(typed))
        var why = problem !== "" ? videoRefusalText(problem, typed) : ""
        if (why === "" && chooseVideo(typed) === "")
            why = videoRefusalText("unreadable", typed)
        errorLabel.text = why
        return why
    }

    // Why the video at path cannot be added, for a problem of
    // EditorSupport.videoProblem.
    function videoRefusalText(problem, path) {
        switch (problem) {
        case "missing":
            return qsTr("The video %1 cannot be added: there is no such file.").arg(path)
        case "folder":
            return qsTr("The video %1 cannot be added: it is not a file.").arg(path)
        case "empty":
            return qsTr("The video %1 cannot be added: the file is empty.").arg(path)
        case "format":
            return qsTr("The video %1 cannot be added: it is not a video that can be played (Ogg, WebM, Matroska, MP4, QuickTime or AVI).").arg(path)
        default:
            return qsTr("The video %1 cannot be added: the file cannot be read or copied into the course.").arg(path)
        }
    }

    // The video field's address; a local file typed in is copied into the
    // course like a chosen one (and dropped when it cannot be).
    function typedVideo() {
        var typed = __videoField().text.trim()
        if (typed === "" || Util.isWebUrl(typed))
            return typed
        if (videoPath !== "" && (typed === videoPath || typed === videoText(videoPath)))
            return videoPath
        return importMedia("videos", typed)
    }

    // Rich text of the selection or of the word under the cursor.
    function setLink(address) {
        textEditor.setLink(address)
    }

    function addChoice() {
        quizEditor.addChoice()
    }

    // In a one-answer quiz ticking a right answer clears the others.
    function setRight(index, right) {
        quizEditor.setRight(index, right)
    }

    Component.onCompleted: load()
    onBlockChanged: load()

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

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Gui.Style.formSpacing

        BlockTextEditor {
            id: textEditor
            Layout.fillWidth: true
            visible: blockEditor.kind === "text"
            editor: blockEditor
        }
        BlockImageEditor {
            id: imageEditor
            Layout.fillWidth: true
            visible: blockEditor.kind === "image"
            editor: blockEditor
        }
        BlockVideoEditor {
            id: videoEditor
            Layout.fillWidth: true
            visible: blockEditor.kind === "video"
            editor: blockEditor
        }
        BlockLinkEditor {
            id: linkEditor
            Layout.fillWidth: true
            visible: blockEditor.kind === "link"
            editor: blockEditor
        }
        BlockInputTextEditor {
            id: inputEditor
            Layout.fillWidth: true
            visible: blockEditor.kind === "input_text"
            editor: blockEditor
        }
        BlockQuizEditor {
            id: quizEditor
            Layout.fillWidth: true
            visible: blockEditor.kind === "quiz"
            editor: blockEditor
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
            objectName: "mediaError"
            Layout.fillWidth: true
            // Its width comes from the editor, never from its words, also
            // while it is hidden: its text wraps the same when it shows.
            width: blockEditor.width
            Layout.preferredWidth: blockEditor.width
            visible: text !== ""
            // It names files as they were typed or chosen.
            textFormat: Label.PlainText
            color: Gui.Style.errorColor
            wrapMode: Label.Wrap
        }
    }
}
