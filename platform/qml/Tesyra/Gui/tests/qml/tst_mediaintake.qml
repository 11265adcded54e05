import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// What the block editors take into a course: a video is judged by its
// first bytes, and a file chosen again is the same media, not a new copy.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: viewComponent
        Gui.TopicView {
            width: 1280
            height: 800
        }
    }

    Component {
        id: topicComponent
        Tesyra.Topic { }
    }

    Component {
        id: signalSpyComponent
        SignalSpy { }
    }

    TestCase {
        id: testCase
        name: "MediaIntake"
        when: windowShown

        property var views: []

        function cleanup() {
            for (var i = 0; i < views.length; ++i)
                views[i].destroy()
            views = []
            testSupport.drainEvents()
        }

        // An editor on a new topic: a new course with one empty page.
        function openEditor(name) {
            var view = viewComponent.createObject(root)
            verify(view)
            var list = views
            list.push(view)
            views = list
            var topic = topicComponent.createObject(null)
            topic.name = name
            var spy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            if (spy.count === 0)
                spy.wait(10000)
            compare(view.packageModel.pageCount(), 1)
            return view
        }

        function storedBlock(view, id) {
            var blocks = view.pageEditor.pageAt(view.pageEditor.currentIndex).blockQmlList
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].id === id)
                    return blocks[i]
            }
            return null
        }

        // The block's editor, open; its popup comes without transitions.
        function openBlockEditor(view, id) {
            var item = view.pageEditor.blockItem(id)
            verify(item)
            var overlay = item.Overlay.overlay
            var hook = function () {
                var popup = H.findChild(item, "editorPopup")
                if (popup)
                    H.withoutTransitions(popup)
            }
            overlay.childrenChanged.connect(hook)
            try {
                verify(item.openEditor())
            } finally {
                overlay.childrenChanged.disconnect(hook)
            }
            tryVerify(function () { return item.blockEditor !== null && item.editorOpened }, 30000)
            return item
        }

        // The visible item of that name (each kind's editor has a video
        // field, and a closed editor may not be gone yet).
        function shown(rootItem, name) {
            return H.findAll(rootItem, function (i) { return i.objectName === name && i.visible })[0]
        }

        function videoFiles(view) {
            return testSupport.fileNames(view.packageModel.directory + "/videos")
        }

        // Each container the player plays is taken, whatever the file's
        // suffix says; the rest is refused.
        function test_video_containers_data() {
            return [
                { tag: "ogg", file: "/videos/clip.ogv" },
                { tag: "webm", file: "/videos/head.webm" },
                { tag: "matroska", file: "/videos/head.mkv" },
                { tag: "mp4", file: "/videos/head.mp4" },
                { tag: "quicktime", file: "/videos/head.mov" },
                { tag: "avi", file: "/videos/head.avi" },
                // The player goes by the bytes, not by the name.
                { tag: "ogg named mp4", copyOf: "/videos/clip.ogv", file: "/clip-as.mp4" }
            ]
        }

        function test_video_containers(data) {
            var path = testDataDir + data.file
            if (data.copyOf) {
                path = testSupport.tempDir() + data.file
                verify(testSupport.copySourceFile("platform/qml/Tesyra/Gui/tests/data" + data.copyOf, path))
            }
            compare(Gui.EditorSupport.videoProblem(path), "")
            compare(Gui.EditorSupport.videoProblem("file://" + path), "")
            var view = openEditor("container " + data.tag)
            var id = view.pageEditor.newBlock("video")
            var item = openBlockEditor(view, id)
            var stored = item.blockEditor.chooseVideo(path)
            verify(stored !== "")
            compare(shown(item.blockEditor, "mediaError"), undefined)
            verify(item.closeEditor(true))
            compare(storedBlock(view, id).video, stored)
        }

        // A file that is no video the player plays is refused when it is
        // chosen or typed, naming its path and why, in video and quiz
        // blocks; the block keeps its video and the course takes no copy.
        function test_refused_videos_data() {
            var files = [
                { tag: "random bytes", file: "noise.ogv", reason: "not a video that can be played" },
                { tag: "text", file: "note.mp4", reason: "not a video that can be played" },
                { tag: "picture", file: "picture.mp4", reason: "not a video that can be played" },
                { tag: "sound in RIFF", file: "sound.avi", reason: "not a video that can be played" },
                { tag: "broken first box", file: "badbox.mp4", reason: "not a video that can be played" },
                { tag: "empty", file: "empty.webm", reason: "the file is empty" },
                { tag: "missing", file: "gone.ogv", reason: "there is no such file" }
            ]
            var rows = []
            var ways = ["chosen", "typed"]
            var kinds = ["video", "quiz"]
            for (var f = 0; f < files.length; ++f) {
                for (var w = 0; w < ways.length; ++w) {
                    for (var k = 0; k < kinds.length; ++k) {
                        var row = { tag: files[f].tag + ", " + ways[w] + ", " + kinds[k], file: files[f].file,
                                    reason: files[f].reason, way: ways[w], kind: kinds[k] }
                        rows.push(row)
                    }
                }
            }
            return rows
        }

        function test_refused_videos(data) {
            var view = openEditor("refused " + data.tag)
            var id = view.pageEditor.newBlock(data.kind)
            var item = openBlockEditor(view, id)
            verify(item.blockEditor.chooseVideo(testDataDir + "/videos/clip.ogv") !== "")
            verify(item.closeEditor(true))
            var working = storedBlock(view, id).video
            verify(working !== "")
            tryVerify(function () { return !item.editing }, 30000)

            var path = testDataDir + "/refused/" + data.file
            item = openBlockEditor(view, id)
            var editor = item.blockEditor
            if (data.way === "chosen") {
                compare(editor.chooseVideo("file://" + path), "")
            } else {
                var field = shown(editor, "videoField")
                verify(field)
                mouseClick(field)
                tryVerify(function () { return field.activeFocus }, 30000)
                keyClick(Qt.Key_A, Qt.ControlModifier)
                H.typeText(testCase, path)
                compare(field.text, path)
                var apply = shown(editor.Window.window.contentItem, "applyButton")
                verify(apply)
                mouseClick(apply)
                verify(item.editorOpened, "the editor stays open")
            }
            var error = shown(editor, "mediaError")
            verify(error, "the reason shows")
            verify(error.text.indexOf(path) >= 0, error.text)
            verify(error.text.indexOf(data.reason) >= 0, error.text)
            if (testShotDir !== "" && data.tag === "random bytes, chosen, video")
                grabImage(view).save(testShotDir + "/editor_video_not_a_video.png")
            compare(videoFiles(view), ["clip.ogv"])
            item.closeEditor(false)
            compare(storedBlock(view, id).video, working)
        }

        // The same file chosen again, in the same block or another, is the
        // media already in the course; another file of the same name is
        // not, and each of the two keeps its own copy.
        function test_same_media_stored_once() {
            var view = openEditor("same media")
            var other = testSupport.tempDir() + "/other/clip.ogv"
            verify(testSupport.makePath(testSupport.tempDir() + "/other"))
            verify(testSupport.copySourceFile("platform/qml/Tesyra/Gui/tests/data/videos/head.webm", other))
            var clip = testDataDir + "/videos/clip.ogv"
            var chosen = []
            var sources = [clip, clip, other, clip, other]
            for (var i = 0; i < sources.length; ++i) {
                var id = view.pageEditor.newBlock(i === 1 ? "quiz" : "video")
                var item = openBlockEditor(view, id)
                var stored = item.blockEditor.chooseVideo(sources[i])
                verify(stored !== "", sources[i])
                if (i === 0)
                    compare(item.blockEditor.chooseVideo(clip), stored)
                chosen.push(Tesyra.PathTool.getFileName(stored))
                verify(item.closeEditor(true))
                tryVerify(function () { return !item.editing }, 30000)
            }
            compare(chosen, ["clip.ogv", "clip.ogv", "clip_1.ogv", "clip.ogv", "clip_1.ogv"])
            compare(Array.prototype.slice.call(videoFiles(view)).sort(), ["clip.ogv", "clip_1.ogv"])
            compare(testSupport.fileSize(view.packageModel.directory + "/videos/clip_1.ogv"),
                    testSupport.fileSize(other))

            // Pictures alike.
            var pictures = []
            for (var p = 0; p < 2; ++p) {
                var imageId = view.pageEditor.newBlock("image")
                var imageItem = openBlockEditor(view, imageId)
                pictures.push(imageItem.blockEditor.chooseImage(testDataDir + "/picture.png"))
                verify(imageItem.closeEditor(true))
                tryVerify(function () { return !imageItem.editing }, 30000)
            }
            verify(pictures[0] !== "")
            compare(pictures[1], pictures[0])
            compare(testSupport.fileNames(view.packageModel.directory + "/images"), ["picture.png"])
        }
    }
}
