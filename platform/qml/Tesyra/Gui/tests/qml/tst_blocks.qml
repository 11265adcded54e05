import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

Item {
    id: root
    width: 900
    height: 700

    // The package a page of the learner shows, with its glossary; every
    // block item is given it.
    Tesyra.Package { id: coursePackage }

    // What the block items ask their page to do.
    SignalSpy { id: linkSpy; signalName: "linkRequested" }
    SignalSpy { id: definitionSpy; signalName: "definitionRequested" }

    Item {
        id: stage
        width: 600
        height: 400
    }

    Component { id: textBlock; Tesyra.BlockText { } }
    Component { id: imageBlock; Tesyra.BlockImage { } }
    Component { id: videoBlock; Tesyra.BlockVideo { } }
    Component { id: linkBlock; Tesyra.BlockLink { } }
    Component { id: inputBlock; Tesyra.BlockInputText { } }
    Component { id: quizBlock; Tesyra.BlockQuiz { } }
    Component { id: itemComponent; Gui.BlockItem { } }

    TestCase {
        id: testCase
        name: "BlockItem"
        when: windowShown

        property var block: null
        property var item: null

        function show(component, setup, isMobile) {
            block = component.createObject(null)
            if (setup)
                setup(block)
            item = itemComponent.createObject(stage, { "__block": block, "width": stage.width, "height": stage.height,
                                                       "isMobile": isMobile === true, "coursePackage": coursePackage })
            verify(item)
            linkSpy.clear()
            linkSpy.target = item
            definitionSpy.clear()
            definitionSpy.target = item
            item.Window.window.update()
            testSupport.waitForFrame(item)
            return item
        }

        function cleanup() {
            stage.width = 600
            if (item)
                item.destroy()
            item = null
            testSupport.drainEvents()
            if (block)
                block.destroy()
            block = null
            linkSpy.target = null
            linkSpy.clear()
            definitionSpy.target = null
            definitionSpy.clear()
        }

        // The web addresses the item asked to open, in order.
        function openedPages() {
            return linkSpy.signalArguments.map(function (args) { return String(args[0]) })
        }

        // The glossary entries the item asked to show: title, text, picture.
        function openedDefinitions() {
            return definitionSpy.signalArguments.map(function (args) {
                return [String(args[0]), String(args[1]), String(args[2])]
            })
        }

        function shoot(name) {
            item.Window.window.update()
            testSupport.waitForFrame(item)
            wait(50)
            if (testShotDir !== "")
                grabImage(item).save(testShotDir + "/block_" + name + ".png")
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // A page makes its block items without a size and lays them out
        // once all are made: the texts are shown at the size the blocks get.
        function test_texts_of_a_block_made_before_its_size_data() {
            return [
                { tag: "text", component: textBlock,
                  setup: function (b) { b.text = "<p>Water <b>evaporates</b> and falls as rain.</p>" },
                  check: function (view) {
                      verify(view.textItem.getText(0, view.textItem.length).indexOf("evaporates") >= 0)
                      verify(view.textItem.width > 0)
                  } },
                { tag: "quiz", component: quizBlock, setup: fillQuiz(2),
                  check: function (view) {
                      var labels = []
                      for (var i = 0; i < view.choiceRepeater.count; ++i)
                          labels.push(H.findChild(view.choiceRepeater.itemAt(i), "choiceLabel").text)
                      compare(labels, ["Apple", "Carrot", "Pear"])
                      var flick = H.findChild(view, "quizFlick")
                      tryVerify(function () { return flick.contentHeight > 0 }, 30000)
                  } }
            ]
        }

        function test_texts_of_a_block_made_before_its_size(data) {
            block = data.component.createObject(null)
            data.setup(block)
            item = itemComponent.createObject(stage, { "__block": block, "coursePackage": coursePackage })
            verify(item)
            verify(item.kindItem)
            item.width = stage.width
            item.height = stage.height
            data.check(item.kindItem)
        }

        // The scroll bar of a text, a quiz or a typed answer is there once
        // its content is taller than the block, and only then.
        function test_scroll_bar_for_content_taller_than_the_block_data() {
            var lines = []
            for (var i = 0; i < 60; ++i)
                lines.push("<p>Line " + i + " of a long text.</p>")
            return [
                { tag: "short text", component: textBlock, flick: "textFlick", bar: false,
                  setup: function (b) { b.text = "<p>Short.</p>" } },
                { tag: "long text", component: textBlock, flick: "textFlick", bar: true,
                  setup: function (b) { b.text = lines.join("") } },
                { tag: "short quiz", component: quizBlock, flick: "quizFlick", bar: false, setup: fillQuiz(1) },
                { tag: "long quiz", component: quizBlock, flick: "quizFlick", bar: true,
                  setup: function (b) {
                      b.kind = 1
                      b.question = lines.join("")
                      b.addChoice("Yes", true)
                  } },
                { tag: "short answer", component: inputBlock, flick: "inputFlick", bar: false,
                  setup: function (b) { b.text = "Paris" } },
                { tag: "long answer", component: inputBlock, flick: "inputFlick", bar: true,
                  setup: function (b) { b.text = "Paris" + new Array(40).join("\nand more") } }
            ]
        }

        function test_scroll_bar_for_content_taller_than_the_block(data) {
            show(data.component, data.setup)
            var flick = H.findChild(item.kindItem, data.flick)
            verify(flick)
            tryVerify(function () { return (flick.ScrollBar.vertical !== null) === data.bar }, 30000)
            // Nothing comes later.
            testSupport.drainEvents()
            compare(flick.ScrollBar.vertical !== null, data.bar)
            compare(flick.contentHeight > flick.height, data.bar)
            if (data.bar)
                compare(flick.ScrollBar.vertical.parent, flick)
        }

        // An answer typed beyond the field's height scrolls the field so
        // that the line being typed is seen.
        function test_long_typed_answer_scrolls_to_the_cursor() {
            show(inputBlock, function (b) { b.text = "" })
            var field = item.kindItem.field
            var flick = H.findChild(item.kindItem, "inputFlick")
            mouseClick(item, 50, 30)
            tryVerify(function () { return field.activeFocus }, 30000)
            for (var i = 0; i < 30; ++i) {
                typeText("line")
                keyClick(Qt.Key_Return)
            }
            typeText("end")
            tryVerify(function () { return flick.contentY > 0 }, 30000, "the field scrolled")
            var cursor = field.cursorRectangle
            verify(cursor.y >= flick.contentY && cursor.y + cursor.height <= flick.contentY + flick.height + 1,
                   "the cursor is in view")
            verify(flick.ScrollBar.vertical !== null)
            item.commit()
            compare(block.text.split("\n").length, 31)
        }

        function test_text_block_shows_rich_text() {
            show(textBlock, function (b) {
                b.text = "<h2>The water cycle</h2><p>Water <b>evaporates</b>, forms <i>clouds</i> and falls as rain.</p>"
            })
            var view = item.kindItem
            verify(view)
            compare(view.textItem.textFormat, TextEdit.RichText)
            verify(view.textItem.getText(0, view.textItem.length).indexOf("evaporates") >= 0)
            shoot("text")
        }

        // The point of the text item over the link to the given address.
        function linkPoint(textItem, href) {
            for (var y = 2; y < textItem.height; y += 4)
                for (var x = 2; x < textItem.width; x += 4)
                    if (textItem.linkAt(x, y) === href)
                        return Qt.point(x, y)
            return null
        }

        function test_text_links_data() {
            return [
                { tag: "glossary word", href: "tesyra://definition/Volcano",
                  definition: ["Volcano", "A mountain that spits lava.", "/course/definitions/volcano.png"] },
                { tag: "glossary word in other letter case", href: "tesyra://definition/volcano",
                  definition: ["volcano", "A mountain that spits lava.", "/course/definitions/volcano.png"] },
                { tag: "glossary expression, percent-encoded", href: "tesyra://definition/lava%20flow",
                  definition: ["lava flow", "Molten rock running down.", ""] },
                { tag: "word not in the glossary", href: "tesyra://definition/Geyser" },
                { tag: "glossary link without a word", href: "tesyra://definition/" },
                { tag: "web address", href: "https://example.org/volcano", page: "https://example.org/volcano" },
                { tag: "file address", href: "file:///etc/passwd" }
            ]
        }

        function test_text_links(data) {
            coursePackage.clean()
            coursePackage.setDefinition("Volcano", "A mountain that spits lava.", "/course/definitions/volcano.png")
            coursePackage.setDefinition("lava flow", "Molten rock running down.", "")
            show(textBlock, function (b) {
                b.text = "<p style=\"font-size:28px\">See <a href=\"" + data.href + "\">this link</a> here.</p>"
            })
            var textItem = item.kindItem.textItem
            var p = linkPoint(textItem, data.href)
            verify(p, "link shown")
            mouseClick(textItem, p.x, p.y)
            testSupport.drainEvents()
            compare(openedDefinitions().length, data.definition ? 1 : 0)
            if (data.definition)
                compare(openedDefinitions()[0], data.definition)
            compare(openedPages().length, data.page ? 1 : 0)
            if (data.page)
                compare(openedPages()[0], data.page)
        }

        function test_locked_text_opens_no_link() {
            coursePackage.clean()
            coursePackage.setDefinition("Volcano", "A mountain that spits lava.", "")
            show(textBlock, function (b) {
                b.text = "<p style=\"font-size:28px\">See <a href=\"tesyra://definition/Volcano\">volcano</a>.</p>"
            })
            item.locked = true
            var textItem = item.kindItem.textItem
            var p = linkPoint(textItem, "tesyra://definition/Volcano")
            verify(p)
            mouseClick(textItem, p.x, p.y)
            testSupport.drainEvents()
            compare(openedDefinitions().length, 0)
        }

        function test_image_block_fits_the_picture() {
            show(imageBlock, function (b) {
                b.image = testDataDir + "/picture.png"
            })
            tryCompare(item.kindItem.image, "status", Image.Ready, 30000)
            compare(item.kindItem.image.fillMode, Image.PreserveAspectFit)
            shoot("image")
        }

        // Texts from data in a control are plain text: markup shows as
        // written and a picture address is never loaded (the control's own
        // text item has no engine to load it with).
        function test_markup_in_control_texts_is_plain_data() {
            return [
                { tag: "quiz choice", kind: "quiz" },
                { tag: "link", kind: "link" }
            ]
        }

        function test_markup_in_control_texts_is_plain(data) {
            var markup = "<img src=\"file://" + testDataDir + "/picture.png\"><b>x</b>"
            if (data.kind === "quiz") {
                show(quizBlock, function (b) {
                    b.kind = 1
                    b.addChoice(markup, true)
                    b.addChoice("plain", false)
                })
                waitForChoicesLaidOut()
                var choice = item.kindItem.choiceRepeater.itemAt(0)
                verify(choice)
                compare(choice.contentItem.textFormat, Text.PlainText)
                compare(choice.contentItem.text, markup)
                mouseClick(choice)
                tryVerify(function () { return item.kindItem.ticks[0] === true })
            } else {
                show(linkBlock, function (b) { b.link = markup })
                var label = item.kindItem.linkLabel
                verify(label)
                compare(label.textFormat, Text.PlainText)
                compare(label.text, markup)
                mouseClick(item, item.width / 2, item.height / 2)
                compare(openedPages().length, 0)
            }
            shoot("markup_" + data.kind)
        }

        // Pictures in course HTML come from inside the course folder only,
        // or from the web as image blocks do.
        function test_course_html_pictures_data() {
            var inside = testDataDir + "/picture.png"
            return [
                { tag: "relative", src: "picture.png", kept: "file://" + inside },
                { tag: "absolute inside", src: inside, kept: "file://" + inside },
                { tag: "file url inside", src: "file://" + inside, kept: "file://" + inside },
                { tag: "web", src: "http://127.0.0.1:9/a.png", kept: "http://127.0.0.1:9/a.png" },
                { tag: "parent step", src: "../qml/tst_blocks.qml", kept: "" },
                { tag: "encoded parent step", src: "..%2F..%2Fdata%2Fpicture.png", kept: "" },
                { tag: "absolute outside", src: "/etc/passwd", kept: "" },
                { tag: "file url outside", src: "file:///etc/passwd", kept: "" },
                { tag: "entity encoded", src: "&#102;ile:///etc/passwd", kept: "" },
                { tag: "qrc", src: "qrc:/images/tesyra/tesyra.svg", kept: "" },
                { tag: "data", src: "data:image/png;base64,AAAA", kept: "" },
                { tag: "remote file host", src: "file://host/etc/passwd", kept: "" }
            ]
        }

        function test_course_html_pictures(data) {
            coursePackage.directory = testDataDir
            var html = "<p>a<img src=\"" + data.src + "\" width=\"20\">b</p>"
            var safe = Gui.ContentSupport.safeHtml(html, testDataDir)
            if (data.kept === "") {
                // A refused picture is left out whole.
                verify(safe.indexOf("<img") < 0, safe)
                verify(safe.indexOf("<p>ab</p>") >= 0, safe)
            } else {
                verify(safe.indexOf("src=\"" + data.kept + "\"") >= 0, safe)
                verify(safe.indexOf("width=\"20\"") >= 0, safe)
            }
            // What an editor saves keeps a relative address relative.
            var edited = Gui.ContentSupport.safeEditorHtml(html, testDataDir)
            if (data.tag === "relative")
                verify(edited.indexOf("src=\"picture.png\"") >= 0, edited)
            else
                compare(edited, safe)
            // Without a course folder only web pictures stay.
            var bare = Gui.ContentSupport.safeHtml(html, "")
            compare(bare.indexOf("src=") >= 0, data.kept.indexOf("http:") === 0)

            if (data.kept.indexOf("http:") === 0)
                return
            show(textBlock, function (b) { b.text = html })
            var shown = item.kindItem.textItem.text
            verify(shown.indexOf("etc/passwd") < 0, shown)
            if (data.kept !== "" && data.kept.indexOf("http:") !== 0)
                verify(shown.indexOf("picture.png") >= 0, shown)
            coursePackage.directory = ""
        }

        // Every other way rich text loads a file is left out.
        function test_course_html_other_loads_data() {
            return [
                { tag: "background", html: "<table background=\"/etc/passwd\"><tr><td>x</td></tr></table>", gone: "passwd" },
                { tag: "style url", html: "<p style=\"background-image: url(/etc/passwd)\">x</p>", gone: "passwd" },
                { tag: "style sheet", html: "<style>p { background-image: url('/etc/passwd') }</style><p>x</p>", gone: "passwd" },
                { tag: "link", html: "<link rel=\"stylesheet\" href=\"/etc/passwd\"><p>x</p>", gone: "passwd" },
                { tag: "quote trick", html: "<img alt='>' src=/etc/passwd><p>x</p>", gone: "passwd" },
                { tag: "tag in comment", html: "<!-- --><img\nSRC=/etc/passwd><p>x</p>", gone: "passwd" },
                { tag: "unclosed", html: "<p>x</p><img src=\"/etc/passwd", gone: "passwd" }
            ]
        }

        function test_course_html_other_loads(data) {
            var safe = Gui.ContentSupport.safeHtml(data.html, testDataDir)
            verify(safe.indexOf(data.gone) < 0, safe)
        }

        function test_course_html_keeps_formatting() {
            var html = "<!DOCTYPE HTML><html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
                     + "p, li { white-space: pre-wrap; }\n</style></head><body style=\"font-size:9pt;\">"
                     + "<p align=\"center\">Water &amp; <b>rain</b> &lt;3 <a href=\"https://example.org/?a=1&amp;b=2\">link</a></p></body></html>"
            var safe = Gui.ContentSupport.safeHtml(html, testDataDir)
            verify(safe.indexOf("white-space: pre-wrap;") >= 0, safe)
            verify(safe.indexOf("<b>rain</b>") >= 0, safe)
            verify(safe.indexOf("Water &amp; ") >= 0, safe)
            verify(safe.indexOf("&lt;3") >= 0, safe)
            verify(safe.indexOf("href=\"https://example.org/?a=1&amp;b=2\"") >= 0, safe)
            verify(safe.indexOf("style=\"font-size:9pt;\"") >= 0, safe)
            verify(safe.indexOf("align=\"center\"") >= 0, safe)
        }

        // A picture is decoded at the size shown; one whose header gives a
        // huge size is refused before anything is decoded.
        function test_image_decoded_at_shown_size() {
            show(imageBlock, function (b) { b.image = testDataDir + "/picture.png" })
            var image = item.kindItem.image
            tryCompare(image, "status", Image.Ready, 30000)
            verify(image.sourceSize.width > 0 && image.sourceSize.width <= 1024, String(image.sourceSize.width))
            verify(image.sourceSize.height > 0 && image.sourceSize.height <= 1024, String(image.sourceSize.height))
            // The full-screen button comes with the picture.
            tryVerify(function () {
                var button = H.findChild(item.kindItem, "fullScreenButton")
                return button !== null && button.visible
            }, 30000)
            cleanup()

            show(imageBlock, function (b) { b.image = testDataDir + "/huge.png" })
            verify(item.kindItem.refused)
            compare(String(item.kindItem.image.source), "")
            verify(item.kindItem.refusedLabel.visible)
            compare(H.findChild(item.kindItem, "fullScreenButton"), null)
            shoot("image_refused")
            verify(!Gui.ContentSupport.imageFits(testDataDir + "/huge.png"))
            verify(!Gui.ContentSupport.imageFits("file://" + testDataDir + "/huge.png"))
            verify(Gui.ContentSupport.imageFits(testDataDir + "/picture.png"))
        }

        // A course folder with a 20000 x 20000 picture (a few megabytes of
        // pixels compressed) and a small one; made once.
        property string hugeFolder: ""
        function hugeCourse() {
            if (hugeFolder === "") {
                var folder = testSupport.tempDir() + "/huge_course"
                verify(testSupport.writeSolidPng(folder + "/images/big.png", 20000, 20000))
                verify(testSupport.copySourceFile("platform/qml/Tesyra/Gui/tests/data/picture.png",
                                                  folder + "/images/small.png"))
                hugeFolder = folder
            }
            return hugeFolder
        }

        // The pictures that show below item: rich texts and image items.
        function shownPictures(root) {
            var found = []
            var walk = function (node) {
                if (typeof node.text === "string" && node.textFormat === Text.RichText)
                    found.push(node.text)
                if (node.source !== undefined && node.sourceSize !== undefined && node.status !== undefined)
                    found.push(String(node.source))
                for (var i = 0; i < node.children.length; ++i)
                    walk(node.children[i])
            }
            walk(root)
            return found.join("\n")
        }

        // A picture whose header gives more pixels than the bound is never
        // decoded, whichever way a block shows it: the page goes on drawing,
        // the memory stays low, and what is shown leaves it out.
        function test_huge_picture_never_decoded_data() {
            var text = "<p><img src=\"images/big.png\" width=20 height=20></p>"
                       + "<p><img src=\"images/small.png\" width=20 height=20></p>"
            return [
                { tag: "text", component: textBlock, setup: function (b) { b.text = text } },
                { tag: "quiz question", component: quizBlock, setup: function (b) { b.question = text } },
                { tag: "quiz description", component: quizBlock,
                  setup: function (b) { b.question = "Which?"; b.description = text } },
                { tag: "quiz picture", component: quizBlock,
                  setup: function (b) { b.question = "Which?"; b.image = hugeFolder + "/images/big.png" } },
                { tag: "image block", component: imageBlock,
                  setup: function (b) { b.image = hugeFolder + "/images/big.png" } }
            ]
        }

        function test_huge_picture_never_decoded(data) {
            coursePackage.directory = hugeCourse()
            testSupport.drainEvents()
            var rest = testSupport.restartMemoryPeak()
            show(data.component, data.setup)
            // The asynchronous loads of the shown pictures have their turn.
            for (var i = 0; i < 3; ++i) {
                item.Window.window.update()
                verify(testSupport.waitForFrame(item, 10000), "a frame within 10 s")
                testSupport.drainEvents()
            }
            compare(testSupport.memoryPeakProblem(rest, 400 * 1024 * 1024), "")
            var shown = shownPictures(item)
            verify(shown.indexOf("big.png") < 0, shown)
            if (data.tag.indexOf("picture") < 0 && data.tag.indexOf("image") < 0)
                verify(shown.indexOf("small.png") >= 0, shown)
            if (data.tag === "text") {
                // The designer's editor is given the text the same way.
                var edited = Gui.ContentSupport.safeEditorHtml(block.text, hugeFolder)
                verify(edited.indexOf("big.png") < 0, edited)
                verify(edited.indexOf("src=\"images/small.png\"") >= 0, edited)
            }
            coursePackage.directory = ""
        }

        function test_image_full_screen_request() {
            show(imageBlock, function (b) { b.image = testDataDir + "/picture.png" })
            var spy = createTemporaryObject(signalSpyComponent, testCase, { target: item, signalName: "fullscreenRequested" })
            mouseDoubleClickSequence(item, 100, 100)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], block.id)
            compare(spy.signalArguments[0][1], true)
            item.setFullScreen(true)
            verify(item.__fullscreen)
            item.setFullScreen(false)
            verify(!item.__fullscreen)
        }

        function test_input_text_commit_writes_typed_answer() {
            show(inputBlock, function (b) { b.placeholder = "Your answer"; b.text = "" })
            mouseClick(item, 50, 30)
            tryVerify(function () { return item.kindItem.field.activeFocus }, 30000)
            typeText("Paris")
            compare(block.text, "")
            item.commit()
            compare(block.text, "Paris")
            shoot("input_text")
        }

        function test_locked_input_takes_no_typing() {
            show(inputBlock, null)
            item.locked = true
            mouseClick(item, 50, 30)
            typeText("abc")
            item.commit()
            compare(block.text, "")
        }

        // On a touch screen a finger dragging over a field moves the page
        // (swipe, pan) instead of selecting; with a mouse it selects.
        function test_drag_over_a_field_data() {
            return [
                { tag: "desktop", mobile: false, selects: true },
                { tag: "touch screen", mobile: true, selects: false }
            ]
        }

        function test_drag_over_a_field(data) {
            show(inputBlock, function (b) { b.text = "a long answer typed by the kid" }, data.mobile)
            compare(item.isMobile, data.mobile)
            var field = item.kindItem.field
            mouseDrag(field, 12, 20, 200, 0)
            compare(field.selectedText !== "", data.selects)
        }

        function fillQuiz(kind) {
            return function (b) {
                b.kind = kind
                b.question = "Which of these are fruits?"
                b.addChoice("Apple", true)
                b.addChoice("Carrot", false)
                b.addChoice("Pear", true)
            }
        }

        // Each click a double-click interval after the one before: a second
        // click on the same spot would be taken as a double click.
        // The rows place the choices, and the column the rows, at their
        // next polish; a frame drawn before may not have had it.
        function waitForChoicesLaidOut() {
            var rows = item.kindItem.choiceRepeater.parent
            tryVerify(function () { return !isPolishScheduled(rows) && !isPolishScheduled(rows.parent) },
                      30000, "the choices were never laid out")
        }

        function clickChoice(index) {
            waitForChoicesLaidOut()
            var delegate = item.kindItem.choiceRepeater.itemAt(index)
            verify(delegate)
            mouseClick(delegate, delegate.width / 2, delegate.height / 2, Qt.LeftButton, Qt.NoModifier,
                       Qt.styleHints.mouseDoubleClickInterval + 1)
        }

        function test_quiz_commit_writes_ticks_data() {
            return [
                { tag: "multiple", kind: 2, clicks: [0, 2], expected: [true, false, true] },
                { tag: "one answer", kind: 1, clicks: [0, 1], expected: [false, true, false] },
                { tag: "right or wrong", kind: 0, clicks: [2], expected: [false, false, true] },
                { tag: "untick", kind: 2, clicks: [1, 1], expected: [false, false, false] }
            ]
        }

        function test_quiz_commit_writes_ticks(data) {
            show(quizBlock, fillQuiz(data.kind))
            for (var i = 0; i < data.clicks.length; ++i)
                clickChoice(data.clicks[i])
            item.commit()
            compare(block.checked.length, 3)
            for (var j = 0; j < 3; ++j)
                compare(block.getCheckedValue(j), data.expected[j], "choice " + j)
            if (data.tag === "multiple") {
                verify(block.check())
                shoot("quiz")
            }
        }

        function test_quiz_shows_earlier_ticks() {
            show(quizBlock, function (b) {
                fillQuiz(2)(b)
                b.setCheckedValue(1, true)
            })
            verify(item.kindItem.choiceRepeater.itemAt(1).checked)
            verify(!item.kindItem.choiceRepeater.itemAt(0).checked)
        }

        function test_quiz_free_answer() {
            show(quizBlock, function (b) {
                b.kind = 3
                b.question = "What is the capital of France?"
            })
            mouseClick(item.kindItem.freeAnswerField)
            typeText("Paris")
            item.commit()
            compare(block.freeAnswer, "Paris")
            shoot("quiz_free")
        }

        // The child's control found inside a choice by its name.
        function choicePart(delegate, name) {
            for (var i = 0; i < delegate.children.length; ++i)
                if (delegate.children[i].objectName === name)
                    return delegate.children[i]
            if (delegate.contentItem && delegate.contentItem.objectName === name)
                return delegate.contentItem
            if (delegate.indicator && delegate.indicator.objectName === name)
                return delegate.indicator
            return null
        }

        // Distance from a point to a rectangle (0 inside).
        function distance(p, r) {
            var dx = Math.max(r.x - p.x, 0, p.x - (r.x + r.width))
            var dy = Math.max(r.y - p.y, 0, p.y - (r.y + r.height))
            return Math.sqrt(dx * dx + dy * dy)
        }

        function test_quiz_mark_beside_its_own_answer_data() {
            return [
                { tag: "three in a wide row", width: 880, horizontal: true, choices: ["3", "4", "5"] },
                { tag: "five in wrapped rows", width: 880, horizontal: true, choices: ["1", "2", "3", "4", "5"] },
                { tag: "narrow row", width: 300, horizontal: true, choices: ["yes", "no", "maybe"] },
                { tag: "one per line", width: 880, horizontal: false, choices: ["3", "4", "5"] }
            ]
        }

        // Each mark is nearer to the text of its own answer than to any
        // other answer's text, so the kid ticks the answer they mean.
        function test_quiz_mark_beside_its_own_answer(data) {
            stage.width = data.width
            show(quizBlock, function (b) {
                b.kind = 1
                b.horizontal = data.horizontal
                b.question = "How much is 2 + 2?"
                for (var i = 0; i < data.choices.length; ++i)
                    b.addChoice(data.choices[i], i === 1)
            })
            var repeater = item.kindItem.choiceRepeater
            compare(repeater.count, data.choices.length)
            waitForChoicesLaidOut()
            var marks = []
            var texts = []
            for (var i = 0; i < repeater.count; ++i) {
                var delegate = repeater.itemAt(i)
                var mark = choicePart(delegate, "choiceMark")
                var label = choicePart(delegate, "choiceLabel")
                verify(mark && label, "choice " + i)
                var m = mark.mapToItem(item, mark.width / 2, mark.height / 2)
                marks.push(m)
                var left = label.horizontalAlignment === Text.AlignRight
                        ? label.width - label.rightPadding - label.contentWidth : label.leftPadding
                var t = label.mapToItem(item, left, (label.height - label.contentHeight) / 2)
                texts.push(Qt.rect(t.x, t.y, label.contentWidth, label.contentHeight))
            }
            for (var a = 0; a < marks.length; ++a) {
                var own = distance(marks[a], texts[a])
                for (var b = 0; b < texts.length; ++b) {
                    if (b !== a)
                        verify(own < distance(marks[a], texts[b]),
                               "mark " + a + " is " + own + " px from its answer, "
                               + distance(marks[a], texts[b]) + " px from answer " + b)
                }
            }
            if (data.tag === "three in a wide row")
                shoot("quiz_row")
        }

        function test_locked_quiz_takes_no_ticks() {
            show(quizBlock, fillQuiz(2))
            item.locked = true
            mouseClick(item, 40, 80)
            clickChoice(0)
            item.commit()
            compare(block.getCheckedValue(0), false)
        }

        function test_link_opens_web_addresses_only_data() {
            return [
                { tag: "https", link: "https://example.org/page", opened: true },
                { tag: "http", link: "http://example.org/", opened: true },
                { tag: "file", link: "file:///etc/passwd", opened: false },
                { tag: "path", link: "/etc/passwd", opened: false },
                { tag: "javascript", link: "javascript:alert(1)", opened: false }
            ]
        }

        function test_link_opens_web_addresses_only(data) {
            show(linkBlock, function (b) { b.link = data.link })
            mouseClick(item, item.width / 2, item.height / 2)
            compare(openedPages().length, data.opened ? 1 : 0)
            if (data.opened)
                compare(openedPages()[0], data.link)
            else
                verify(item.kindItem.message !== "")
            if (data.tag === "https")
                shoot("link")
            if (data.tag === "file")
                shoot("link_refused")
        }

        function test_video_sources_data() {
            return [
                { tag: "web", video: "https://example.org/v.mp4", web: true, file: false },
                { tag: "course file", video: testDataDir + "/videos/clip.ogv", web: false, file: true },
                { tag: "escape", video: "/tmp/course/videos/../../etc/clip.mp4", web: false, file: false },
                { tag: "outside", video: "/home/kid/clip.mp4", web: false, file: false },
                { tag: "ftp", video: "ftp://example.org/videos/clip.mp4", web: false, file: false }
            ]
        }

        function test_video_sources(data) {
            show(videoBlock, function (b) { b.video = data.video })
            compare(item.kindItem.isWeb, data.web)
            compare(item.kindItem.isFile, data.file)
            compare(item.kindItem.player !== null, data.file)
            if (data.web) {
                item.kindItem.openWeb()
                compare(openedPages().length, 1)
                shoot("video_web")
            }
        }

        Component {
            id: signalSpyComponent
            SignalSpy { }
        }
    }
}
