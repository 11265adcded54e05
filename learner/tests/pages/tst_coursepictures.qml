import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// A downloaded course whose pictures wrap a 20000 x 20000 PNG (an icon, an
// icon named .png, an SVG, an svgz) or name a file outside the course (an
// SVG), in an image block, the page's background, a quiz picture and a
// text, opened in the learner's reader: the page shows within half a
// second, nothing is decoded whole, the file outside is never read, and
// the small pictures of the course still show.
Item {
    id: root

    TestCase {
        id: testCase
        name: "CoursePictures"
        when: windowShown

        property var window: null
        property string outsidePhoto: ""
        readonly property string kid: "Lina"

        function initTestCase() {
            var folder = testSupport.tempDir() + "/coursepictures"
            var images = folder + "/images/"
            outsidePhoto = testSupport.tempDir() + "/coursepictures_outside/photo.png"
            verify(testSupport.writePicture(outsidePhoto, "png", 64, 64))
            var hugePng = testSupport.tempDir() + "/coursepictures_huge/huge.png"
            verify(testSupport.writeSolidPng(hugePng, 20000, 20000))
            var smallPng = images + "small.png"
            verify(testSupport.writePicture(smallPng, "png", 120, 80))
            verify(testSupport.writeIcon(images + "huge.ico", hugePng))
            verify(testSupport.writeIcon(images + "huge_icon.png", hugePng))
            verify(testSupport.writeSvg(images + "huge.svg", "", hugePng, false))
            verify(testSupport.writeSvg(images + "huge.svgz", "", hugePng, true))
            verify(testSupport.writeSvg(images + "outside.svg", outsidePhoto, "", false))
            verify(testSupport.writeSvg(images + "small.svg", "", smallPng, false))
            var text = "<p>Pictures: <img src=\"images/huge.ico\" width=20 height=20>"
                       + "<img src=\"images/outside.svg\" width=20 height=20>"
                       + "<img src=\"images/huge.svgz\" width=20 height=20>"
                       + "<img src=\"images/small.svg\" width=20 height=20></p>"
            var pages = [
                { "index": 0, "rowNumber": 2, "columnNumber": 2, "background": "white", "image": images + "huge.svg",
                  "seen": false, "blocks": [
                      { "type": "image", "position": [1], "file": images + "huge_icon.png" },
                      { "type": "text", "position": [2], "text": text },
                      { "type": "quiz", "position": [3], "question": "Which?", "image": images + "outside.svg" },
                      { "type": "image", "position": [4], "file": images + "small.png" } ] },
                { "index": 1, "rowNumber": 1, "columnNumber": 3, "background": "white", "image": images + "outside.svg",
                  "seen": false, "blocks": [
                      { "type": "image", "position": [1], "file": images + "huge.ico" },
                      { "type": "image", "position": [2], "file": images + "huge.svgz" },
                      { "type": "image", "position": [3], "file": images + "small.svg" } ] }
            ]
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("pictures_1"), JSON.stringify({
                "name": "pictures_1", "directory": folder, "width": 800, "height": 500, "pages": pages,
                "definitions": [] })))
            H.addKid(testCase, kid, "CE1")
            H.addTopic(testCase, "Pictures", "Sciences", ["pictures_1"])
            window = H.openWindow(testCase)
            H.openKid(testCase, window, kid)
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root)
        }

        // Every image item below node: its source and whether it loaded;
        // and the rich texts.
        function shown(node, found) {
            if (typeof node.text === "string" && node.textFormat === Text.RichText)
                found.push(node.text)
            if (node.source !== undefined && node.sourceSize !== undefined && node.status !== undefined
                    && String(node.source).indexOf("file:") === 0)
                found.push(String(node.source) + (node.status === Image.Ready ? " ready" : " not ready"))
            var children = node.children || []
            for (var i = 0; i < children.length; ++i)
                shown(children[i], found)
            return found
        }

        function answersInTime(item) {
            for (var i = 0; i < 3; ++i) {
                window.update()
                var before = Date.now()
                verify(testSupport.waitForFrame(item, 10000), "a frame within 10 s")
                var frame = Date.now() - before
                verify(frame < 500 * testSupport.timeFactor, "a frame came after " + frame + " ms")
                testSupport.drainEvents()
            }
        }

        function test_pages() {
            verify(testSupport.markUnread(outsidePhoto))
            testSupport.drainEvents()
            var rest = testSupport.restartMemoryPeak()
            var packageView = H.openTopic(testCase, window, "Pictures")
            var page = H.currentPageView(packageView)
            answersInTime(page)
            // The small ones show; the others are refused.
            tryVerify(function () {
                var now = shown(page, []).join("\n")
                return now.indexOf("/images/small.png ready") >= 0 && now.indexOf("/images/small.svg\"") >= 0
            }, 30000, shown(page, []).join("\n"))
            var first = shown(page, []).join("\n")
            for (var name of ["huge.svg", "huge_icon.png", "huge.ico", "outside.svg", "huge.svgz"])
                verify(first.indexOf("/images/" + name) < 0, name + " in\n" + first)
            var refused = H.findChild(page, "imageRefusedLabel")
            verify(refused && refused.visible, "the image block says its picture cannot be shown")

            H.swipeViewOf(packageView).incrementCurrentIndex()
            var second = null
            tryVerify(function () {
                second = H.currentPageView(packageView)
                return second !== null && second !== page
            }, 30000)
            answersInTime(second)
            tryVerify(function () { return shown(second, []).join("\n").indexOf("/images/small.svg ready") >= 0 },
                      30000, shown(second, []).join("\n"))
            var next = shown(second, []).join("\n")
            for (var other of ["huge.ico", "huge.svgz", "outside.svg"])
                verify(next.indexOf("/images/" + other) < 0, other + " in\n" + next)

            verify(!testSupport.readSinceMarked(outsidePhoto), "the picture outside the course was read")
            compare(testSupport.memoryPeakProblem(rest, 150 * 1024 * 1024), "")
        }
    }
}
