import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import Qt.labs.platform 1.1 as Platform
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The block editors of the topic editor: each kind's fields as one step,
// OK without a change and cancel, the image editor, refused pictures and
// videos, and the folder the media dialogs open in.
EditorTestCase {
    id: testCase
    name: "TopicEditorBlockEditors"

    // Each kind's editor writes its fields into the block as one step.
    function test_block_editors_data() {
        return [
            { tag: "image", kind: "image",
              fill: function(e) { verify(e.chooseImage(testDataDir + "/picture.png") !== "") },
              check: function(b, v) { return b.image.indexOf(v.packageModel.directory + "/images/picture") === 0 } },
            { tag: "video", kind: "video",
              fill: function(e) { setField(e, "videoField", "https://video.example.org/film.mp4") },
              check: function(b) { return b.video === "https://video.example.org/film.mp4" } },
            { tag: "video file typed", kind: "video",
              fill: function(e) { setField(e, "videoField", testDataDir + "/videos/clip.ogv") },
              check: function(b, v) { return b.video.indexOf(v.packageModel.directory + "/videos/clip") === 0 } },
            { tag: "link", kind: "link",
              fill: function(e) { setField(e, "linkField", "https://www.example.org/") },
              check: function(b) { return b.link === "https://www.example.org/" } },
            { tag: "input_text", kind: "input_text",
              fill: function(e) { setField(e, "inputPlaceholder", "Your name") },
              check: function(b) { return b.placeholder === "Your name" } },
            { tag: "quiz", kind: "quiz",
              fill: function(e) {
                  e.addChoice()
                  e.choiceModel.setProperty(2, "text", "Paris")
                  e.setRight(2, true)     // one right answer: the first is unticked
                  setField(e, "questionField", "Capital of France?")
              },
              check: function(b) {
                  return b.question === "Capital of France?" && b.choices.length === 3 && b.choices[2] === "Paris"
                      && b.getResult(2) && !b.getResult(0) && !b.getResult(1)
              } },
            { tag: "background", kind: "text",
              fill: function(e) { e.backgroundColor = "#fff9c4" },
              check: function(b) { return b.backgroundColor === "#fff9c4" } }
        ]
    }

    function test_block_editors(data) {
        var view = openEditor("kinds " + data.tag)
        var id = view.pageEditor.newBlock(data.kind)
        var item = view.pageEditor.blockItem(id)
        verify(item)
        verify(item.openEditor())
        verify(item.editing)
        tryVerify(function() { return item.blockEditor !== null }, waitTimeout)
        data.fill(item.blockEditor)
        verify(!data.check(storedBlock(view, id), view), "nothing stored before OK")
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        item.closeEditor(true)
        verify(data.check(storedBlock(view, id), view))
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps + 1)
        view.undo()
        verify(!data.check(storedBlock(view, id), view))
    }

    // OK without a change stores nothing and makes no step.
    function test_unchanged_editor_makes_no_step_data() {
        return [ { tag: "text" }, { tag: "image" }, { tag: "video" }, { tag: "link" },
                 { tag: "input_text" }, { tag: "quiz" } ]
    }

    function test_unchanged_editor_makes_no_step(data) {
        var view = openEditor("unchanged " + data.tag)
        var id = view.pageEditor.newBlock(data.tag)
        var item = view.pageEditor.blockItem(id)
        openEditorAtOnce(item, function () { verify(item.openEditor()) })
        tryVerify(function() { return item.editorOpened }, waitTimeout)
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        item.closeEditor(true)
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
    }

    function test_cancelled_editor_changes_nothing() {
        var view = openEditor("cancel")
        var id = view.pageEditor.newBlock("link")
        var item = view.pageEditor.blockItem(id)
        verify(item.openEditor())
        tryVerify(function() { return item.blockEditor !== null }, waitTimeout)
        setField(item.blockEditor, "linkField", "https://nowhere.example.org/")
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        item.closeEditor(false)
        compare(storedBlock(view, id).link, "")
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
    }

    // The image editor names the fill modes and the chosen file, shows
    // it, and opens its dialog where media were last chosen from, else
    // in the user's pictures.
    function test_image_editor_names() {
        var view = openEditor("image names")
        var id = view.pageEditor.newBlock("image")
        var item = view.pageEditor.blockItem(id)
        openEditorAtOnce(item, function () { verify(item.openEditor()) })
        tryVerify(function() { return item.blockEditor !== null && item.editorOpened }, waitTimeout)
        var editor = item.blockEditor
        var box = findChild(editor, "fillModeBox")
        compare(box.displayText, "Fit")
        var names = []
        for (var i = 0; i < box.count; ++i)
            names.push(box.textAt(i))
        compare(names, ["Fit", "Crop", "Stretch", "Tile", "Tile vertically", "Tile horizontally", "Actual size"])

        var pictures = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                           Platform.StandardPaths.PicturesLocation))
        verify(/Pictures$/.test(pictures), pictures)
        verify(testSupport.makePath(pictures))
        Tesyra.PathTool.setCurrentPath("", editor.mediaPathKey)
        var choose = findChild(editor, "chooseImageButton")
        view.Window.window.update()
        testSupport.waitForFrame(view)
        mouseClick(choose)
        compare(editor.mediaDialog.filename, pictures)
        editor.mediaDialog.close()
        // A remembered folder that is gone is not offered either.
        Tesyra.PathTool.setCurrentPath(testDataDir + "/gone/picture.png", editor.mediaPathKey)
        mouseClick(choose)
        compare(editor.mediaDialog.filename, pictures)
        editor.mediaDialog.close()

        verify(editor.chooseImage(testDataDir + "/picture.png") !== "")
        compare(findChild(editor, "imageName").text, "picture.png")
        var thumbnail = findChild(editor, "imageThumbnail")
        tryCompare(thumbnail, "status", Image.Ready, waitTimeout)
        verify(thumbnail.visible)
        compare(Tesyra.PathTool.getCurrentPath(editor.mediaPathKey), testDataDir + "/")
        mouseClick(choose)
        compare(editor.mediaDialog.filename, testDataDir + "/")
        if (testShotDir !== "")
            grabImage(view).save(testShotDir + "/editor_image.png")

        box.currentIndex = 2
        item.closeEditor(true)
        compare(storedBlock(view, id).fillMode, "Stretch")
    }

    // A picture Qt cannot show is refused when it is picked, naming the
    // file and why; the block and the page keep what they had.
    function test_refused_pictures_data() {
        return [
            { tag: "empty file", file: "empty.png", reason: "the file is empty" },
            { tag: "text named png", file: "note.png", reason: "not an image in a format" },
            { tag: "truncated png", file: "truncated.png", reason: "damaged or incomplete" },
            { tag: "webp", file: "picture.webp", reason: "not an image in a format" },
            { tag: "tiff", file: "picture.tiff", reason: "not an image in a format" },
            { tag: "missing", file: "nothing-here.png", reason: "cannot be read" }
        ]
    }

    function test_refused_pictures(data) {
        var view = openEditor("refused " + data.tag)
        var source = "file://" + testDataDir + "/refused/" + data.file
        var id = view.pageEditor.newBlock("image")
        var item = openBlockEditor(view, id)
        var editor = item.blockEditor
        verify(editor.chooseImage(testDataDir + "/picture.png") !== "")
        var kept = editor.imagePath
        compare(editor.chooseImage(source), "")
        var error = findChild(editor, "mediaError")
        verify(error.visible)
        verify(error.text.indexOf(data.file) >= 0, error.text)
        verify(error.text.indexOf(data.reason) >= 0, error.text)
        compare(editor.imagePath, kept)
        if (testShotDir !== "" && data.tag === "truncated png")
            grabImage(view).save(testShotDir + "/editor_picture_refused.png")
        item.closeEditor(true)
        compare(storedBlock(view, id).image, kept)

        // The page background alike.
        verify(view.pageEditor.choosePageImage(testDataDir + "/picture.png") !== "")
        var background = page(view).backgroundImage
        compare(view.pageEditor.choosePageImage(source), "")
        var pageError = findChild(view, "pageImageError")
        verify(pageError.visible)
        verify(pageError.text.indexOf(data.file) >= 0, pageError.text)
        compare(page(view).backgroundImage, background)
        // The course folder holds no copy of a refused file.
        compare(Gui.EditorSupport.fileExists(view.packageModel.directory + "/images/" + data.file), false)
    }

    // A local video typed over a working one that cannot be added is
    // refused when OK is pressed, naming the path and why: the editor
    // stays open and the block keeps its video, in video and quiz blocks.
    function test_refused_typed_videos_data() {
        var rows = []
        var kinds = ["video", "quiz"]
        for (var k = 0; k < kinds.length; ++k) {
            rows.push({ tag: kinds[k] + ", missing file", kind: kinds[k], typed: "/videos/missing-clip.ogv",
                        reason: "there is no such file" })
            rows.push({ tag: kinds[k] + ", a folder", kind: kinds[k], typed: "/videos", reason: "it is not a file" })
        }
        return rows
    }

    function test_refused_typed_videos(data) {
        var view = openEditor("refused video " + data.tag)
        var id = view.pageEditor.newBlock(data.kind)
        var item = openBlockEditor(view, id)
        verify(item.blockEditor.chooseVideo(testDataDir + "/videos/clip.ogv") !== "")
        item.closeEditor(true)
        var working = storedBlock(view, id).video
        verify(working.indexOf(view.packageModel.directory + "/videos/clip") === 0, working)
        tryVerify(function () { return !item.editing }, waitTimeout)

        item = openBlockEditor(view, id)
        // The shown one of that name (each kind's editor has a video
        // field, and the closed editor may not be gone yet).
        var shown = function (root, name) {
            return H.findAll(root, function (i) { return i.objectName === name && i.visible })[0]
        }
        var field = shown(item.blockEditor, "videoField")
        verify(field)
        compare(field.text, Tesyra.PathTool.getFileName(working))
        mouseClick(field)
        tryVerify(function () { return field.activeFocus }, waitTimeout)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        var typed = testDataDir + data.typed
        typeText(typed)
        compare(field.text, typed)
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        var apply = shown(item.blockEditor.Window.window.contentItem, "applyButton")
        verify(apply)
        mouseClick(apply)
        verify(item.editorOpened, "the editor stays open")
        var error = shown(item.blockEditor, "mediaError")
        verify(error.visible)
        if (testShotDir !== "" && data.tag === "video, missing file")
            grabImage(view).save(testShotDir + "/editor_video_refused.png")
        verify(error.text.indexOf(typed) >= 0, error.text)
        verify(error.text.indexOf(data.reason) >= 0, error.text)
        compare(storedBlock(view, id).video, working)
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
        item.closeEditor(false)
        compare(storedBlock(view, id).video, working)
        compare(Gui.EditorSupport.fileExists(view.packageModel.directory + "/videos/missing-clip.ogv"), false)
    }

    // The background's dialog opens where media were last chosen from,
    // as the block editors' do, and a picked background is remembered.
    function test_page_image_dialog_folder() {
        var view = openEditor("background folder")
        Tesyra.PathTool.setCurrentPath(testDataDir + "/videos/clip.ogv", view.pageEditor.mediaPathKey)
        var button = findChild(view, "pageImageButton")
        view.Window.window.update()
        testSupport.waitForFrame(view)
        mouseClick(button)
        var dialog = findChild(view, "pageImageDialog")
        compare(dialog.filename, testDataDir + "/videos/")
        dialog.close()
        verify(view.pageEditor.choosePageImage(testDataDir + "/definitions/word.png") !== "")
        compare(Tesyra.PathTool.getCurrentPath(view.pageEditor.mediaPathKey), testDataDir + "/definitions/")
    }
}
