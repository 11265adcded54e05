import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// A page's background picture is drawn alike in every view of the page:
// the editor, its preview, the page's picture (thumbnail) and the learner's
// page view show it whole with its aspect kept, centred on the page's
// colour, whatever the shapes of the picture and of the page.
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
        id: pictureComponent
        Image {
            asynchronous: false
            cache: false
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy { }
    }

    // The learner's own page view.
    property var kidPageComponent: Qt.createComponent(Qt.resolvedUrl("../../../../../../learner/qml/PageView.qml"))

    TestCase {
        id: testCase
        name: "PageBackground"
        when: windowShown

        readonly property string pageColor: "#ffff00"

        function init() {
            compare(kidPageComponent.status, Component.Ready, kidPageComponent.errorString())
        }

        function openEditor(name) {
            var view = createTemporaryObject(viewComponent, root)
            verify(view)
            var topic = topicComponent.createObject(null)
            topic.name = name
            var spy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            if (spy.count === 0)
                spy.wait(10000)
            return view
        }

        function currentPage(view) {
            return view.pageEditor.pageAt(view.pageEditor.currentIndex)
        }

        // A picture of one colour, as a PNG or as an SVG of that size.
        function writePicture(data) {
            var folder = testSupport.tempDir() + "/backgrounds"
            verify(testSupport.makePath(folder))
            var path = folder + "/" + data.tag.replace(/[^a-z0-9]+/g, "-") + "." + data.kind
            if (data.kind === "png") {
                verify(testSupport.writeSolidPng(path, data.picture[0], data.picture[1]))
            } else {
                verify(testSupport.writeFile(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + data.picture[0]
                                             + "\" height=\"" + data.picture[1] + "\"><rect width=\"" + data.picture[0] + "\" height=\""
                                             + data.picture[1] + "\""
                                             + " fill=\"#ff0000\"/></svg>"))
            }
            return path
        }

        // The page's colour, and the picture's (dark grey or red).
        function isPageColour(c) {
            return c.r > 0.9 && c.g > 0.9 && c.b < 0.1
        }
        function isPicture(c) {
            return c.g < 0.35 && c.b < 0.35
        }

        // Where the picture should be on a page of pageWidth x pageHeight:
        // whole, aspect kept, centred.
        function fitted(pageWidth, pageHeight, pictureWidth, pictureHeight) {
            var s = Math.min(pageWidth / pictureWidth, pageHeight / pictureHeight)
            var w = pictureWidth * s, h = pictureHeight * s
            return { x: (pageWidth - w) / 2, y: (pageHeight - h) / 2, width: w, height: h }
        }

        // Checks points of the page as item shows it on the screen (at any
        // scale): inside the fitted picture its colour, in the bands beside
        // it the page's. Points near the lines of a grid of columns x rows
        // (the editor's) are left out.
        function checkDrawing(view, item, pageWidth, pageHeight, picture, columns, rows) {
            var shown = item.mapToItem(root, 0, 0, item.width, item.height)
            var grab = grabImage(root)
            var k = shown.width / pageWidth
            verify(Math.abs(shown.height / pageHeight - k) < 0.02 * k,
                   view + ": shown " + shown.width + "x" + shown.height + " for " + pageWidth + "x" + pageHeight)
            var onLine = function (x, y) {
                var cw = pageWidth / columns, rh = pageHeight / rows
                var dx = Math.abs(x - Math.round(x / cw) * cw), dy = Math.abs(y - Math.round(y / rh) * rh)
                return dx < 6 || dy < 6
            }
            var check = function (x, y, inside) {
                if (onLine(x, y))
                    return
                var c = grab.pixel(Math.floor(shown.x + x * k), Math.floor(shown.y + y * k))
                verify(inside ? isPicture(c) : isPageColour(c),
                       view + ": " + (inside ? "picture" : "page colour") + " expected at " + Math.round(x) + ","
                       + Math.round(y) + " of " + pageWidth + "x" + pageHeight + ", found " + c)
            }
            var r = fitted(pageWidth, pageHeight, picture[0], picture[1])
            for (var fy = 0.05; fy < 1; fy += 0.15) {
                for (var fx = 0.05; fx < 1; fx += 0.15)
                    check(r.x + fx * r.width, r.y + fy * r.height, true)
            }
            // Bands above and below, or left and right.
            if (r.y > 12) {
                for (var bx = 0.05; bx < 1; bx += 0.15) {
                    check(bx * pageWidth, r.y / 2, false)
                    check(bx * pageWidth, pageHeight - r.y / 2, false)
                }
            }
            if (r.x > 12) {
                for (var by = 0.05; by < 1; by += 0.15) {
                    check(r.x / 2, by * pageHeight, false)
                    check(pageWidth - r.x / 2, by * pageHeight, false)
                }
            }
        }

        function shownPicture(path) {
            verify(Gui.EditorSupport.fileExists(path), path)
            var image = createTemporaryObject(pictureComponent, root, { source: "file://" + path })
            tryCompare(image, "status", Image.Ready, 30000)
            image.width = image.implicitWidth
            image.height = image.implicitHeight
            testSupport.waitForFrame(image)
            return image
        }

        function test_views_draw_the_background_alike_data() {
            return [
                { tag: "wider than the page", kind: "png", picture: [1600, 300] },
                { tag: "taller than the page", kind: "png", picture: [300, 1200] },
                { tag: "of the page's shape", kind: "png", picture: [640, 400] },
                { tag: "small and wide, made larger", kind: "svg", picture: [80, 20] },
                { tag: "tall svg", kind: "svg", picture: [100, 500] },
                // A page taller than wide, with a square picture.
                { tag: "square on a portrait course", kind: "png", picture: [500, 500], page: [600, 900] },
            ]
        }

        function test_views_draw_the_background_alike(data) {
            var view = openEditor("background " + data.tag)
            var editor = view.pageEditor
            if (data.page) {
                view.packageModel.width = data.page[0]
                view.packageModel.height = data.page[1]
            }
            var pageWidth = view.packageModel.width, pageHeight = view.packageModel.height
            verify(pageWidth > 0 && pageHeight > 0)
            editor.setPageColor(pageColor)
            var revision = editor.previewRevision
            verify(editor.choosePageImage(writePicture(data)) !== "")
            compare(findChild(view, "pageImageError").text, "")
            var page = currentPage(view)
            verify(page.backgroundImage !== "")
            var columns = page.columnNumber, rows = page.rowNumber

            // The editor.
            var sheet = findChild(editor, "pageSheet")
            tryCompare(findChild(editor, "pageBackgroundImage"), "status", Image.Ready, 30000)
            tryCompare(sheet, "width", pageWidth)
            tryCompare(sheet, "height", pageHeight)
            view.Window.window.update()
            testSupport.waitForFrame(view)
            checkDrawing("editor", sheet, pageWidth, pageHeight, data.picture, columns, rows)

            // The preview.
            mouseClick(findChild(view.header, "previewButton"))
            tryCompare(view.previewPopup, "opened", true, 30000)
            var previewSheet = findChild(view.previewPopup.contentItem, "previewPageSheet")
            tryCompare(findChild(previewSheet, "previewPageBackground"), "status", Image.Ready, 30000)
            testSupport.waitForFrame(view.previewPopup.contentItem)
            checkDrawing("preview", previewSheet, pageWidth, pageHeight, data.picture, 1, 1)
            view.previewPopup.close()
            tryCompare(view.previewPopup, "visible", false, 30000)

            // The page's picture, drawn anew after the change.
            tryVerify(function () { return editor.previewRevision > revision && currentPage(view).preview !== "" },
                      30000)
            checkDrawing("page picture", shownPicture(currentPage(view).preview), pageWidth, pageHeight, data.picture, 1, 1)

            // The learner, its page view at the course's size.
            var kid = createTemporaryObject(kidPageComponent, root, { width: pageWidth, height: pageHeight })
            verify(kid)
            // Shown smaller when the course is higher than the window.
            kid.transformOrigin = Item.TopLeft
            kid.scale = Math.min(1, root.height / pageHeight)
            kid.load(currentPage(view), true)
            tryCompare(kid, "loaded", true, 30000)
            tryCompare(findChild(kid, "pageBackground"), "status", Image.Ready, 30000)
            testSupport.waitForFrame(kid)
            checkDrawing("learner", kid, pageWidth, pageHeight, data.picture, 1, 1)
        }
    }
}
