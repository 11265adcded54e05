import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// Saving the topic editor's course into its archive: reopening it, new
// media of a reopened course, closing with edits, edits during a save, an
// archive that cannot be read or written.
EditorTestCase {
    id: testCase
    name: "TopicEditorSaving"

    function findVideo(view) {
        var blocks = page(view).blockQmlList
        for (var i = 0; i < blocks.length; ++i) {
            if (blocks[i].type === "video")
                return blocks[i].id
        }
        return -1
    }

    // A saved course opens again with its pages.
    function test_reopen_saved_course() {
        var view = openEditor("reopen")
        view.pageEditor.newPage()
        view.pageEditor.newBlock("quiz")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        verify(view.save())
        savedSpy.wait(waitTimeout)
        var topic = view.getCurrentTopic()
        var again = newView()
        var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
        verify(again.load(topic))
        topic.destroy()
        loadedSpy.wait(waitTimeout)
        compare(again.packageModel.pageCount(), 2)
        // The bar names the topic.
        compare(again.title, "reopen")
        compare(findChild(again.header, "topicTitle").text, "reopen")
        compare(again.pageEditor.pageAt(1).blockCount(), 1)
        compare(again.pageEditor.pageAt(1).blockQmlList[0].type, "quiz")
        verify(!again.undoStack.canUndo)
    }

    // A course opened again from its archive takes new pictures, videos
    // and page backgrounds into its own folder, and packs them.
    function test_reopened_course_takes_new_media() {
        var view = openEditor("reopened media")
        view.pageEditor.newBlock("text")
        saveAndWait(view)
        var topic = view.getCurrentTopic()

        var again = reopen(topic)
        var folder = again.packageModel.directory
        verify(folder !== "")
        compare(again.pageEditor.mediaFolder, folder)

        var imageId = again.pageEditor.newBlock("image")
        var item = openBlockEditor(again, imageId)
        verify(item.blockEditor.chooseImage(testDataDir + "/picture.png") !== "")
        compare(findChild(item.blockEditor, "mediaError").text, "")
        item.closeEditor(true)
        verify(storedBlock(again, imageId).image.indexOf(folder + "/images/picture") === 0,
               storedBlock(again, imageId).image)

        var videoId = again.pageEditor.newBlock("video")
        item = openBlockEditor(again, videoId)
        verify(item.blockEditor.chooseVideo(testDataDir + "/videos/clip.ogv") !== "")
        compare(findChild(item.blockEditor, "mediaError").text, "")
        // The field names the file, not the course's working copy.
        compare(findChild(item.blockEditor, "videoField").text, "clip.ogv")
        item.closeEditor(true)
        var video = storedBlock(again, videoId).video
        verify(video.indexOf(folder + "/videos/clip") === 0, video)

        verify(again.pageEditor.choosePageImage(testDataDir + "/definitions/word.png") !== "")
        compare(findChild(again, "pageImageError").text, "")
        verify(page(again).backgroundImage.indexOf(folder + "/images/word") === 0, page(again).backgroundImage)
        saveAndWait(again)
        topic.destroy()
        topic = again.getCurrentTopic()

        // Read back: all three come from the archive and show.
        var third = reopen(topic)
        topic.destroy()
        var blocks = page(third).blockQmlList
        compare(blocks.length, 3)
        var image = "", film = ""
        for (var i = 0; i < blocks.length; ++i) {
            if (blocks[i].type === "image")
                image = blocks[i].image
            else if (blocks[i].type === "video")
                film = blocks[i].video
        }
        verify(Gui.EditorSupport.fileExists(image), image)
        verify(Gui.EditorSupport.fileExists(film), film)
        compare(Tesyra.PathTool.getFileName(film), "clip.ogv")
        verify(Gui.EditorSupport.fileExists(page(third).backgroundImage), page(third).backgroundImage)
        third.Window.window.update()
        tryCompare(findChild(third.pageEditor, "pageBackgroundImage"), "status", Image.Ready, waitTimeout)
        var imageItem = null
        for (var j = 0; j < blocks.length; ++j) {
            if (blocks[j].type === "image")
                imageItem = third.pageEditor.blockItem(blocks[j].id)
        }
        verify(imageItem)
        tryVerify(function() { return imageItem.kindItem && imageItem.kindItem.image }, waitTimeout)
        tryCompare(imageItem.kindItem.image, "status", Image.Ready, waitTimeout)
        compare(imageItem.kindItem.refusedLabel.visible, false)
        item = openBlockEditor(third, findVideo(third))
        compare(findChild(item.blockEditor, "videoField").text, "clip.ogv")
        // Kept as it is when the field is left alone.
        item.closeEditor(true)
        compare(storedBlock(third, findVideo(third)).video, film)
    }

    // Leaving the editor with unsaved edits saves them first.
    function test_close_saves_first() {
        var view = openEditor("close")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        var closedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "pageClosed" })
        view.pageEditor.newBlock("text")
        verify(!view.close())
        compare(closedSpy.count, 0)
        closedSpy.wait(waitTimeout)
        compare(savedSpy.count, 1)
        verify(Gui.EditorSupport.fileExists(view.archivePath))
        // Nothing to save: closes at once.
        verify(view.close())
        compare(savedSpy.count, 1)
        compare(closedSpy.count, 2)
    }

    // A page added while the writer runs is not in the archive being
    // written: it stays unsaved, and closing saves it before leaving.
    function test_edit_during_save_is_kept() {
        var view = openEditor("during save")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        var closedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "pageClosed" })
        view.pageEditor.newBlock("text")
        var added = false
        var addPage = function() {
            if (added)
                return
            added = true
            view.pageEditor.newPage()
        }
        // The writer has taken its copy of the course when it reports
        // that it runs.
        view.packageManager.progressChanged.connect(addPage)
        verify(view.save())
        tryVerify(function() { return added }, waitTimeout)
        view.packageManager.progressChanged.disconnect(addPage)
        compare(view.packageModel.pageCount(), 2)
        // Closing during the save waits for it.
        verify(!view.close())
        compare(closedSpy.count, 0)
        closedSpy.wait(waitTimeout)
        compare(savedSpy.count, 2)
        verify(!view.modified)

        var reader = createTemporaryObject(readerComponent, testCase)
        var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
        verify(reader.load(view.archivePath))
        redSpy.wait(waitTimeout)
        var read = reader.getPackage()
        compare(read.pageCount(), 2)
        read.destroy()
    }

    // Edits made while a save runs keep the editor modified once it is
    // written; a second save marks it saved.
    function test_save_marks_the_step_it_began_at() {
        var view = openEditor("clean step")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        view.pageEditor.newBlock("text")
        verify(view.save())
        verify(view.modified)
        view.pageEditor.newPage()
        savedSpy.wait(waitTimeout)
        verify(view.modified)
        compare(findChild(view.header, "topicTitle").text, "clean step *")
        verify(view.save())
        savedSpy.wait(waitTimeout)
        verify(!view.modified)
        // Undoing the page goes back to the step of the first save,
        // which the archive no longer holds.
        view.undo()
        verify(view.modified)
    }

    // A course whose archive cannot be read is not opened, and nothing
    // is written over that archive.
    function test_broken_archive_is_not_overwritten() {
        var view = newView()
        var topic = topicComponent.createObject(null)
        topic.name = "broken"
        var course = topic.getNewCourse()
        course.version = 1
        course.package = appInterface.getNewPackageName()
        var path = appInterface.getCourseOutputArchivePath(course.package)
        topic.addCourse(course)
        course.destroy()
        verify(testSupport.writeFile(path, "not an archive"))
        var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
        verify(view.load(topic))
        topic.destroy()
        tryVerify(function() { return view.errorText !== "" }, waitTimeout)
        verify(!view.loading)
        compare(loadedSpy.count, 0)
        compare(view.packageModel.pageCount(), 0)
        view.pageEditor.newPage()
        verify(!view.save())
        compare(testSupport.readFile(path), "not an archive")
    }

    // A save that cannot write the archive says so and keeps the edits
    // marked unsaved.
    function test_failed_save_is_reported() {
        var view = openEditor("failing")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        var failedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "saveFailed" })
        view.pageEditor.newBlock("text")
        // A folder where the archive should go.
        verify(Gui.EditorSupport.prepareFolder(view.archivePath))
        verify(view.save())
        failedSpy.wait(waitTimeout)
        compare(savedSpy.count, 0)
        verify(view.modified)
        verify(view.errorText !== "")
        verify(!view.saving)
    }
}
