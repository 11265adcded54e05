import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// A course opened in the designer with pictures that would decode past the
// bound, or SVGs naming a file outside the course: the editor's page, the
// block editor's thumbnail, the page list's thumbnails and the preview
// refuse them without decoding or opening anything; small pictures of
// each kind still show.
EditorTestCase {
    id: testCase
    name: "EditorPictures"

    property string outsidePhoto: ""

    // The picture named in the course's own pictures folder (those it
    // wraps made once elsewhere); its path.
    function writeFixture(view, name) {
        var images = view.packageModel.directory + "/images/"
        outsidePhoto = testSupport.tempDir() + "/editor_outside/photo.png"
        verify(testSupport.writePicture(outsidePhoto, "png", 64, 64))
        var hugePng = testSupport.tempDir() + "/editor_huge/huge.png"
        if (!testSupport.isFile(hugePng))
            verify(testSupport.writeSolidPng(hugePng, 20000, 20000))
        var smallPng = testSupport.tempDir() + "/editor_huge/small.png"
        verify(testSupport.writePicture(smallPng, "png", 120, 80))
        var writers = {
            "huge.png": function (path) { return testSupport.writeSolidPng(path, 20000, 20000) },
            "huge.ico": function (path) { return testSupport.writeIcon(path, hugePng) },
            "huge_icon.png": function (path) { return testSupport.writeIcon(path, hugePng) },
            "huge.svg": function (path) { return testSupport.writeSvg(path, "", hugePng, false) },
            "huge.svgz": function (path) { return testSupport.writeSvg(path, "", hugePng, true) },
            "outside.svg": function (path) { return testSupport.writeSvg(path, outsidePhoto, "", false) },
            "outside.svgz": function (path) { return testSupport.writeSvg(path, outsidePhoto, "", true) },
            "small.png": function (path) { return testSupport.writePicture(path, "png", 120, 80) },
            "small_icon.png": function (path) { return testSupport.writeIcon(path, smallPng) },
            "small.svg": function (path) { return testSupport.writeSvg(path, "", smallPng, false) }
        }
        verify(writers[name](images + name), name)
        return images + name
    }

    // What an image item shows: "" when refused, else its source once
    // loaded.
    function loaded(image) {
        if (String(image.source) === "")
            return ""
        tryVerify(function () { return image.status !== Image.Loading && image.status !== Image.Null }, waitTimeout)
        return image.status === Image.Ready ? String(image.source) : "error"
    }

    function answersInTime(item) {
        for (var i = 0; i < 3; ++i) {
            item.Window.window.update()
            var before = Date.now()
            verify(testSupport.waitForFrame(item, 10000), "a frame within 10 s")
            var frame = Date.now() - before
            verify(frame < 500 * testSupport.timeFactor, "a frame came after " + frame + " ms")
            testSupport.drainEvents()
        }
    }

    // The views made once first with a small picture: the timings below
    // are of the pictures, not of compiling the views' components.
    function initTestCase() {
        var view = openEditor("pictures warm-up")
        var path = writeFixture(view, "small.png")
        var id = view.pageEditor.newBlock("image")
        storedBlock(view, id).image = path
        view.pageEditor.setPageImage(path)
        page(view).preview = path
        var item = openBlockEditor(view, id)
        verify(testSupport.waitForFrame(item.blockEditor, 10000))
        item.closeEditor(false)
        mouseClick(findChild(view.header, "previewButton"))
        tryCompare(view.previewPopup, "opened", true, waitTimeout)
        view.previewPopup.close()
        tryCompare(view.previewPopup, "visible", false, waitTimeout)
        cleanup()
    }

    function test_places_data() {
        return [
            { tag: "huge PNG", name: "huge.png", shows: false },
            { tag: "icon of a huge PNG", name: "huge.ico", shows: false },
            { tag: "icon of a huge PNG named .png", name: "huge_icon.png", shows: false },
            { tag: "SVG embedding a huge PNG", name: "huge.svg", shows: false },
            { tag: "svgz embedding a huge PNG", name: "huge.svgz", shows: false },
            { tag: "SVG naming a local file", name: "outside.svg", shows: false },
            { tag: "svgz naming a local file", name: "outside.svgz", shows: false },
            { tag: "small PNG", name: "small.png", shows: true },
            { tag: "small icon named .png", name: "small_icon.png", shows: true },
            { tag: "SVG embedding a small PNG", name: "small.svg", shows: true }
        ]
    }

    function test_places(data) {
        var view = openEditor("pictures " + data.name)
        var path = writeFixture(view, data.name)
        verify(testSupport.markUnread(outsidePhoto))
        testSupport.drainEvents()
        var rest = testSupport.restartMemoryPeak()
        var started = Date.now()
        // As the course came: an image block, the page's background and
        // its preview picture name the file.
        var id = view.pageEditor.newBlock("image")
        storedBlock(view, id).image = path
        view.pageEditor.setPageImage(path)
        var made = Date.now() - started
        verify(made < 500 * testSupport.timeFactor, "shown in " + made + " ms")
        // The editor soon draws a changed page into a preview picture of its
        // own; drawn first, the page then keeps the preview it is given.
        var drawn = false
        view.pageEditor.grabPreview(function () { drawn = true })
        tryVerify(function () { return drawn }, waitTimeout, "the changed page drawn")
        page(view).preview = path
        answersInTime(view)

        var expected = data.shows ? "file://" + path : ""
        var item = view.pageEditor.blockItem(id)
        tryVerify(function () { return item.kindItem !== null }, waitTimeout)
        compare(loaded(item.kindItem.image), expected, "the editor's page")
        compare(loaded(findChild(view, "pageBackgroundImage").children[0]), expected, "the page's background")
        var list = findChild(view, "pageList")
        var thumbnail = null
        tryVerify(function () {
            thumbnail = H.findChild(list, "pageThumbnail")
            return thumbnail !== null
        }, waitTimeout)
        var shownPreview = loaded(thumbnail)
        compare(shownPreview.split("?")[0], expected, "the page list's thumbnail")

        openBlockEditor(view, id)
        var chooserImage = findChild(item.blockEditor, "imageThumbnail")
        compare(loaded(chooserImage), expected, "the block editor's thumbnail")
        answersInTime(item.blockEditor)
        item.closeEditor(false)

        mouseClick(findChild(view.header, "previewButton"))
        var popup = view.previewPopup
        tryCompare(popup, "opened", true, waitTimeout)
        var previewBackground = findChild(popup.contentItem, "previewPageBackground")
        compare(loaded(previewBackground.children[0]), expected, "the preview's background")
        answersInTime(popup.contentItem)
        popup.close()
        tryCompare(popup, "visible", false, waitTimeout)

        verify(!testSupport.readSinceMarked(outsidePhoto), "the picture outside the course was read")
        compare(testSupport.memoryPeakProblem(rest, 150 * 1024 * 1024), "")
    }

    // A text naming a web picture, in the text editor and on the editor's
    // page: the picture comes after the text is laid out, and shows without
    // another layout.
    function test_web_picture_in_a_text() {
        var magentaPng = "iVBORw0KGgoAAAANSUhEUgAAAB4AAAAUCAIAAAAVyRqTAAAAH0lEQVR42mP4z/CfRohh1OhRo0eNHjV61OhRo4ei0QD2c6uNgic27QAAAABJRU5ErkJggg=="
        verify(testSupport.seed(JSON.stringify(
            { "media": [{ "file": "web-magenta.png", "base64": magentaPng, "contentType": "image/png" }] })))
        var magenta = function (c) { return c.r > 0.9 && c.g < 0.1 && c.b > 0.9 }
        // Magenta drawn within the item, in the window as it shows.
        var shows = function (item) {
            var root = item.Window.contentItem
            testSupport.waitForFrame(item, 10000)
            var image = grabImage(root)
            var at = item.mapToItem(root, 0, 0)
            var count = 0
            for (var x = Math.max(0, at.x); x < Math.min(root.width, at.x + item.width); x += 2) {
                for (var y = Math.max(0, at.y); y < Math.min(root.height, at.y + item.height); y += 2) {
                    if (magenta(image.pixel(x, y)))
                        ++count
                }
            }
            return count > 20
        }

        var view = openEditor("web picture")
        var id = view.pageEditor.newBlock("text")
        storedBlock(view, id).text = "<p>Look <img src='" + testSupport.serviceUrl
                + "/media/web-magenta.png' width='30' height='20'></p>"
        var item = view.pageEditor.blockItem(id)
        tryVerify(function () { return item.kindItem !== null }, waitTimeout)
        // The editor opens before the picture came: both wait for it.
        openBlockEditor(view, id)
        var area = item.blockEditor.textArea
        tryVerify(function () { return shows(area) }, waitTimeout, "the picture in the text editor")
        // Drawing it again is no edit.
        verify(!area.canUndo, "an undo step")
        item.closeEditor(false)
        tryVerify(function () { return shows(item.kindItem) }, waitTimeout, "the picture on the editor's page")
    }
}
