import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// Every kind of course picture in every place a picture goes: what would
// decode past the bound (whatever wraps it) or names a file outside the
// course is refused before anything is decoded or opened; small pictures
// of each kind still show.
Item {
    id: root
    width: 900
    height: 700

    Tesyra.Package { id: coursePackage }

    Item {
        id: stage
        width: 600
        height: 400
    }

    Component { id: textBlock; Tesyra.BlockText { } }
    Component { id: imageBlock; Tesyra.BlockImage { } }
    Component { id: quizBlock; Tesyra.BlockQuiz { } }
    Component { id: itemComponent; Gui.BlockItem { } }
    Component { id: backgroundComponent; Gui.PageBackground { width: 600; height: 400 } }
    Component { id: definitionComponent; Gui.DefinitionPage { width: 600; height: 400 } }
    TestCase {
        id: testCase
        name: "Pictures"
        when: windowShown

        // The course folder with every fixture, made once, and the picture
        // outside it that SVGs name.
        property string course: ""
        property string outsidePhoto: ""
        property var shown: null
        property var models: []

        function fixtures() {
            if (course !== "")
                return
            var folder = testSupport.tempDir() + "/pictures_course"
            var images = folder + "/images/"
            outsidePhoto = testSupport.tempDir() + "/pictures_outside/photo.png"
            verify(testSupport.writePicture(outsidePhoto, "png", 64, 64))
            // A 20000 x 20000 picture: 1.6 GB once decoded.
            var hugePng = images + "huge.png"
            verify(testSupport.writeSolidPng(hugePng, 20000, 20000))
            var smallPng = images + "small.png"
            verify(testSupport.writePicture(smallPng, "png", 120, 80))
            verify(testSupport.writePicture(images + "small.jpg", "jpeg", 120, 80))
            verify(testSupport.writePicture(images + "small.bmp", "bmp", 120, 80))
            verify(testSupport.writeIcon(images + "huge.ico", hugePng))
            verify(testSupport.writeIcon(images + "small.ico", smallPng))
            verify(testSupport.writeIcon(images + "huge_icon.png", hugePng))
            verify(testSupport.writeIcon(images + "small_icon.png", smallPng))
            verify(testSupport.writeSvg(images + "huge.svg", "", hugePng, false))
            verify(testSupport.writeSvg(images + "small.svg", "", smallPng, false))
            verify(testSupport.writeSvg(images + "huge.svgz", "", hugePng, true))
            verify(testSupport.writeSvg(images + "small.svgz", "", smallPng, true))
            verify(testSupport.writeSvg(images + "outside.svg", outsidePhoto, "", false))
            verify(testSupport.writeSvg(images + "outside_relative.svg", "../../pictures_outside/photo.png", "", false))
            verify(testSupport.writeSvg(images + "outside.svgz", outsidePhoto, "", true))
            course = folder
        }

        function cleanup() {
            if (shown)
                shown.destroy()
            shown = null
            for (var i = 0; i < models.length; ++i)
                models[i].destroy()
            models = []
            coursePackage.directory = ""
        }

        function model(component, properties) {
            var made = component.createObject(null, properties || {})
            models.push(made)
            return made
        }

        function blockItem(block) {
            coursePackage.directory = course
            return itemComponent.createObject(stage, { "__block": block, "width": stage.width,
                                                       "height": stage.height, "coursePackage": coursePackage })
        }

        function text(name) {
            return "<p>Look: <img src=\"images/" + name + "\" width=20 height=20></p>"
        }

        // Each place: shows the named picture, and tells what it shows
        // (the image items' sources and the rich texts).
        readonly property var places: ({
            "image block": function (name) {
                return blockItem(model(imageBlock, { "image": course + "/images/" + name }))
            },
            "page background": function (name) {
                return backgroundComponent.createObject(stage, { "image": course + "/images/" + name })
            },
            "quiz picture": function (name) {
                return blockItem(model(quizBlock, { "question": "Which?", "image": course + "/images/" + name }))
            },
            "text": function (name) {
                return blockItem(model(textBlock, { "text": text(name) }))
            },
            "quiz question": function (name) {
                return blockItem(model(quizBlock, { "question": text(name) }))
            },
            "quiz description": function (name) {
                return blockItem(model(quizBlock, { "question": "Which?", "description": text(name) }))
            },
            "definition picture": function (name) {
                var page = definitionComponent.createObject(stage)
                page.load("Word", "A word.", course + "/images/" + name)
                return page
            },
            "definition text": function (name) {
                var page = definitionComponent.createObject(stage)
                page.load("Word", text(name), course + "/images/small.png")
                return page
            }
        })

        function shownPictures(node, found) {
            if (typeof node.text === "string" && node.textFormat === Text.RichText)
                found.push(node.text)
            if (node.source !== undefined && node.sourceSize !== undefined && node.status !== undefined
                    && String(node.source) !== "")
                found.push(String(node.source) + (node.status === Image.Ready ? " ready" : " not ready"))
            var children = node.children || []
            var content = node.contentItem || null
            for (var i = 0; i < children.length; ++i) {
                if (children[i] === content)
                    content = null
                shownPictures(children[i], found)
            }
            if (content)
                shownPictures(content, found)
            return found
        }

        function test_places_data() {
            var kinds = [
                { tag: "huge PNG", name: "huge.png", shows: false },
                { tag: "icon of a huge PNG", name: "huge.ico", shows: false },
                { tag: "icon of a huge PNG named .png", name: "huge_icon.png", shows: false },
                { tag: "SVG embedding a huge PNG", name: "huge.svg", shows: false },
                { tag: "svgz embedding a huge PNG", name: "huge.svgz", shows: false },
                { tag: "SVG naming a local file", name: "outside.svg", shows: false, outside: true },
                { tag: "SVG naming a local file by a relative path", name: "outside_relative.svg", shows: false,
                  outside: true },
                { tag: "svgz naming a local file", name: "outside.svgz", shows: false, outside: true },
                { tag: "small PNG", name: "small.png", shows: true },
                { tag: "small JPEG", name: "small.jpg", shows: true },
                { tag: "small BMP", name: "small.bmp", shows: true },
                { tag: "small icon", name: "small.ico", shows: true },
                { tag: "small icon named .png", name: "small_icon.png", shows: true },
                { tag: "SVG embedding a small PNG", name: "small.svg", shows: true },
                { tag: "svgz embedding a small PNG", name: "small.svgz", shows: true }
            ]
            var rows = []
            for (var place in places) {
                for (var i = 0; i < kinds.length; ++i) {
                    rows.push({ tag: kinds[i].tag + " / " + place, place: place, name: kinds[i].name,
                                shows: kinds[i].shows, outside: kinds[i].outside === true })
                }
            }
            return rows
        }

        // Each place made once first: the timings below are of the
        // pictures, not of compiling the place's components.
        property var warmed: ({})
        function warmUp(place) {
            if (warmed[place])
                return
            shown = places[place]("small.png")
            verify(testSupport.waitForFrame(shown, 10000))
            shown.destroy()
            shown = null
            testSupport.drainEvents()
            warmed[place] = true
        }

        function test_places(data) {
            fixtures()
            warmUp(data.place)
            verify(testSupport.markUnread(outsidePhoto))
            testSupport.drainEvents()
            var rest = testSupport.restartMemoryPeak()
            var started = Date.now()
            shown = places[data.place](data.name)
            verify(shown)
            var made = Date.now() - started
            verify(made < 500 * testSupport.timeFactor, "the place was made in " + made + " ms")
            // The asynchronous loads of what is shown have their turn; the
            // window keeps drawing meanwhile.
            for (var i = 0; i < 3; ++i) {
                shown.Window.window.update()
                var before = Date.now()
                verify(testSupport.waitForFrame(shown, 10000), "a frame within 10 s")
                var frame = Date.now() - before
                verify(frame < 500 * testSupport.timeFactor, "a frame came after " + frame + " ms")
                testSupport.drainEvents()
            }
            verify(!testSupport.readSinceMarked(outsidePhoto), "the picture outside the course was read")
            if (data.shows) {
                // In a text, or loaded by an image item.
                var named = "/images/" + data.name
                tryVerify(function () {
                    var now = shownPictures(shown, []).join("\n")
                    return now.indexOf(named + "\"") >= 0 || now.indexOf(named + " ready") >= 0
                }, 30000, shownPictures(shown, []).join("\n"))
            } else {
                var pictures = shownPictures(shown, []).join("\n")
                verify(pictures.indexOf("/images/" + data.name) < 0, pictures)
            }
            compare(testSupport.memoryPeakProblem(rest, 150 * 1024 * 1024), "")
        }

        // The designer refuses such a picture when it is chosen, and its
        // text editor is given texts without it.
        function test_designer_refuses_data() {
            return [
                { tag: "huge PNG", name: "huge.png", problem: "large" },
                { tag: "icon of a huge PNG", name: "huge.ico", problem: "large" },
                { tag: "icon of a huge PNG named .png", name: "huge_icon.png", problem: "large" },
                { tag: "SVG embedding a huge PNG", name: "huge.svg", problem: "large" },
                { tag: "svgz embedding a huge PNG", name: "huge.svgz", problem: "large" },
                { tag: "SVG naming a local file", name: "outside.svg", problem: "outside" },
                { tag: "svgz naming a local file", name: "outside.svgz", problem: "outside" },
                { tag: "small PNG", name: "small.png", problem: "" },
                { tag: "small JPEG", name: "small.jpg", problem: "" },
                { tag: "small icon named .png", name: "small_icon.png", problem: "" },
                { tag: "SVG embedding a small PNG", name: "small.svg", problem: "" },
                { tag: "svgz embedding a small PNG", name: "small.svgz", problem: "" }
            ]
        }

        function test_designer_refuses(data) {
            fixtures()
            verify(testSupport.markUnread(outsidePhoto))
            var rest = testSupport.restartMemoryPeak()
            var path = course + "/images/" + data.name
            compare(Gui.EditorSupport.imageProblem(path), data.problem)
            compare(Gui.EditorSupport.imageProblem("file://" + path), data.problem)
            var edited = Gui.ContentSupport.safeEditorHtml(text(data.name), course)
            compare(edited.indexOf("src=\"images/" + data.name + "\"") >= 0, data.problem === "", edited)
            compare(testSupport.memoryPeakProblem(rest, 150 * 1024 * 1024), "")
            verify(!testSupport.readSinceMarked(outsidePhoto), "the picture outside the course was read")
        }

        // Anything that does not name a file by its full path is refused:
        // nothing says what the image item would load.
        function test_other_addresses_refused_data() {
            return [
                { tag: "relative path", source: "images/small.png" },
                { tag: "data address", source: "data:image/png;base64,iVBORw0KGgo=" },
                { tag: "program resource", source: "qrc:/images/action/help.svg" },
                { tag: "file URL of a host", source: "file://host/images/small.png" },
                { tag: "missing file", source: "/nowhere/small.png" }
            ]
        }

        function test_other_addresses_refused(data) {
            verify(!Gui.ContentSupport.imageFits(data.source))
        }
    }
}
