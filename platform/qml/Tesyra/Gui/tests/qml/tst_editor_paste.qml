import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// Rich text pasted into the text block's editor with the keys, from a
// clipboard another program filled: nothing it names is fetched from the
// test's own web service, and what it keeps stays within the ranges of the
// editor's boxes.
EditorTestCase {
    id: testCase
    name: "TopicEditorPaste"

    readonly property string base: testSupport.serviceUrl
    readonly property var bounds: Gui.EditorSupport.textBounds
    property int sentinels: 0

    function init() {
        verify(testSupport.reset())
    }

    function openTextEditor(view) {
        var id = view.pageEditor.newBlock("text")
        var item = view.pageEditor.blockItem(id)
        openEditorAtOnce(item, function () { verify(item.openEditor()) })
        tryVerify(function() { return item.editorOpened && item.blockEditor !== null }, waitTimeout)
        var area = item.blockEditor.textArea
        mouseClick(area, 10, 10)
        tryVerify(function () { return area.activeFocus }, waitTimeout)
        return { "id": id, "item": item, "editor": item.blockEditor, "area": area }
    }

    // A request of the case's own, after a frame has been drawn: once the
    // service has logged it, whatever the paste and its layout asked for
    // has reached the service too.
    function settle(area) {
        testSupport.waitForFrame(area)
        var path = "/sentinel-" + (++sentinels)
        var request = new XMLHttpRequest()
        var done = false
        request.onreadystatechange = function () {
            if (request.readyState === XMLHttpRequest.DONE)
                done = true
        }
        request.open("GET", base + path)
        request.send()
        tryVerify(function () { return done }, waitTimeout, "the sentinel request")
        tryVerify(function () { return testSupport.requestPaths().indexOf(path) >= 0 }, waitTimeout)
        return path
    }

    // The service's requests other than the sentinels.
    function fetched() {
        return testSupport.requestPaths().filter(function (p) { return p.indexOf("/sentinel-") !== 0 })
    }

    function pasteWithKeys(keys) {
        if (keys === "shift-insert")
            keyClick(Qt.Key_Insert, Qt.ShiftModifier)
        else
            keyClick(Qt.Key_V, Qt.ControlModifier)
    }

    // Selects the first "x" of the text, for the handler to read its formats.
    function selectX(opened) {
        var text = opened.area.getText(0, opened.area.length)
        var at = text.indexOf("x")
        verify(at >= 0, "the pasted x: " + text)
        opened.area.select(at, at + 1)
        return at
    }

    function test_paste_fetches_nothing_data() {
        var b = "%BASE%"
        return [
            { tag: "css background-image", html: "<p><span style='background-image: url(" + b + "/css-image.png)'>x</span></p>" },
            { tag: "background shorthand", html: "<p style='background: red url(" + b + "/shorthand.png) no-repeat'>x</p>" },
            { tag: "img src", html: "<p>x<img src='" + b + "/img.png' width=20 height=20></p>" },
            { tag: "img src without scheme", html: "<p>x<img src='" + b.replace("http:", "") + "/noscheme.png'></p>" },
            { tag: "background attributes", html: "<body background='" + b + "/body.png'><table background='" + b
                  + "/table.png'><tr background='" + b + "/row.png'><td background='" + b + "/cell.png'>x</td></tr></table></body>" },
            { tag: "list-style-image", html: "<ul style='list-style-image: url(" + b + "/list.png)'><li>x</li></ul>" },
            { tag: "import", html: "<style>@import url(" + b + "/import.css);</style><p>x</p>" },
            { tag: "style sheet", html: "<style>p { background-image: url(" + b + "/rule.png) }</style><p>x</p>" },
            { tag: "linked style sheet", html: "<link rel='stylesheet' type='text/css' href='" + b + "/link.css'><p>x</p>" },
            { tag: "escaped url", html: "<p style='background-image: \\75 rl(" + b + "/escaped.png)'>x</p>" },
            { tag: "browser fragment", html: "<html><body><!--StartFragment--><p style='background-image:url(" + b
                  + "/fragment.png)'>x<img src=\"" + b + "/fragment-img.png\"></p><!--EndFragment--></body></html>" },
            { tag: "Qt rich text only", format: "application/x-qrichtext", html: "<p>x<img src='" + b + "/qrichtext.png'></p>" },
            { tag: "shift insert", keys: "shift-insert", html: "<p>x<img src='" + b + "/shift-insert.png'></p>" },
        ]
    }

    function test_paste_fetches_nothing(data) {
        var view = openEditor("paste " + data.tag)
        var opened = openTextEditor(view)
        settle(opened.area)
        compare(fetched(), [])
        var formats = {}
        formats[data.format || "text/html"] = data.html.replace(/%BASE%/g, base)
        formats["text/plain"] = "x"
        testSupport.setClipboardData(formats)
        pasteWithKeys(data.keys)
        tryVerify(function () { return opened.area.getText(0, opened.area.length).indexOf("x") >= 0 }, waitTimeout,
                  "pasted")
        settle(opened.area)
        compare(fetched(), [])
        // Nothing that names the service is kept either.
        verify(opened.editor.documentHandler.toHtml().indexOf(base) < 0)
        verify(opened.editor.documentHandler.toHtml().indexOf("127.0.0.1") < 0)
    }

    // Each value beyond a box's range comes in at the box's end; numbers
    // that overflow never wrap around.
    function test_paste_keeps_bounded_values_data() {
        var longFamily = new Array(10001).join("A")
        return [
            { tag: "letter spacing far below", html: "<span style='letter-spacing:-100000px'>x</span>",
              property: "letterSpacing", expected: bounds.minLetterSpacing },
            { tag: "letter spacing far above", html: "<span style='letter-spacing:1e9px'>x</span>",
              property: "letterSpacing", expected: bounds.maxLetterSpacing },
            { tag: "word spacing 1e9", html: "<span style='word-spacing:1000000000px'>x</span>",
              property: "wordSpacing", expected: bounds.maxWordSpacing },
            { tag: "word spacing far below", html: "<span style='word-spacing:-1000000000px'>x</span>",
              property: "wordSpacing", expected: bounds.minWordSpacing },
            { tag: "line height", html: "<p>a</p><p style='line-height:100000%'>x</p>",
              property: "lineHeight", expected: bounds.maxLineHeight },
            { tag: "line height below", html: "<p>a</p><p style='line-height:0.01'>x</p>",
              property: "lineHeight", expected: bounds.minLineHeight },
            { tag: "font size", html: "<span style='font-size:100000pt'>x</span>",
              property: "fontSize", expected: bounds.maxFontSize },
            { tag: "font size below", html: "<span style='font-size:1pt'>x</span>",
              property: "fontSize", expected: bounds.minFontSize },
            { tag: "long font family", html: "<span style='font-family:" + longFamily + "'>x</span>",
              property: "fontFamily", unexpected: longFamily },
            { tag: "transparent text", html: "<span style='color: rgba(255, 0, 0, 0)'>x</span>",
              property: "textColor", alpha: 1 },
            { tag: "values inside the ranges", html: "<span style='letter-spacing:2px; word-spacing:4px'>x</span>",
              property: "letterSpacing", expected: 2 },
        ]
    }

    function test_paste_keeps_bounded_values(data) {
        var view = openEditor("values " + data.tag)
        var opened = openTextEditor(view)
        typeText("ab")
        testSupport.setClipboardData({ "text/html": data.html, "text/plain": "x" })
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryVerify(function () { return opened.area.getText(0, opened.area.length).indexOf("x") >= 0 }, waitTimeout,
                  "pasted")
        verify(opened.area.getText(0, opened.area.length).indexOf("ab") === 0)
        selectX(opened)
        var handler = opened.editor.documentHandler
        var value = handler[data.property]
        if (data.expected !== undefined)
            fuzzyCompare(value, data.expected, 0.001, data.property)
        if (data.unexpected !== undefined)
            verify(value !== data.unexpected && value.length < 200, data.property)
        if (data.alpha !== undefined)
            compare(value.a, data.alpha)
        // The boxes show what the text holds, within their ranges.
        var box = findChild(opened.editor, data.property + "Box")
        if (box && box.from !== undefined)
            verify(box.from <= box.value && box.value <= box.to, box.objectName + " " + box.value)
        if (testShotDir !== "" && data.tag === "letter spacing far below") {
            mouseClick(findChild(opened.editor, "moreFormatsButton"))
            var popup = findChild(opened.editor, "moreFormats")
            tryVerify(function () { return popup.opened }, waitTimeout)
            testSupport.waitForFrame(opened.area)
            grabImage(view.Window.contentItem).save(testShotDir + "/editor_paste_bounded.png")
            popup.close()
        }
    }

    // The boxes' ranges are the ones a paste is bounded to.
    function test_boxes_have_the_bounds() {
        var view = openEditor("boxes")
        var opened = openTextEditor(view)
        var size = findChild(opened.editor, "fontSizeBox")
        compare([size.from, size.to], [bounds.minFontSize, bounds.maxFontSize])
        var word = findChild(opened.editor, "wordSpacingBox")
        compare([word.from, word.to], [bounds.minWordSpacing, bounds.maxWordSpacing])
        var letter = findChild(opened.editor, "letterSpacingBox")
        compare([letter.from, letter.to], [bounds.minLetterSpacing, bounds.maxLetterSpacing])
        var heights = findChild(opened.editor, "lineHeightBox").heights
        compare([heights[0], heights[heights.length - 1]], [bounds.minLineHeight, bounds.maxLineHeight])
    }

    // A picture of the course keeps showing after a paste; one undo takes
    // the paste back whole; plain text still pastes as it did.
    function test_course_picture_and_plain_text() {
        var view = openEditor("course picture")
        var opened = openTextEditor(view)
        var folder = opened.editor.mediaFolder
        verify(folder !== "", "the course folder")
        verify(testSupport.writeSolidPng(folder + "/images/pasted.png", 30, 20))
        typeText("ab")
        testSupport.setClipboardData({ "text/html": "<p>x<img src='images/pasted.png'><img src='" + base + "/web.png'></p>" })
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryVerify(function () { return opened.area.length > 2 }, waitTimeout, "pasted")
        settle(opened.area)
        compare(fetched(), [])
        var html = opened.editor.documentHandler.toHtml()
        verify(html.indexOf("images/pasted.png") >= 0, html)
        verify(html.indexOf("web.png") < 0, html)
        // x and the course picture: one character stands for the picture.
        compare(opened.area.length, 4)
        // The picture shows: the line is as high as the picture.
        var caret = opened.area.positionToRectangle(3)
        verify(caret.height >= 20, "picture line height " + caret.height)
        if (testShotDir !== "") {
            testSupport.waitForFrame(opened.area)
            grabImage(view.Window.contentItem).save(testShotDir + "/editor_paste_picture.png")
        }

        opened.area.undo()
        tryCompare(opened.area, "length", 2)
        compare(opened.area.getText(0, opened.area.length), "ab")

        Tesyra.Clipboard.setText("c<img src='" + base + "/plain.png'>")
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryVerify(function () { return opened.area.getText(0, opened.area.length).indexOf("c<img") >= 0 }, waitTimeout,
                  "the plain text pasted as text")
        settle(opened.area)
        compare(fetched(), [])
    }

    // A middle click pastes the X11 selection: the same bounded way, at
    // the place clicked.
    function test_middle_click_pastes_the_selection_bounded() {
        var view = openEditor("middle click")
        var opened = openTextEditor(view)
        typeText("ab")
        testSupport.setClipboardData({ "text/html": "<p><span style='letter-spacing:-100000px'>x</span><span style='background-image:url("
                                       + base + "/middle-css.png)'>z</span><img src='" + base + "/middle.png'></p>",
                                       "text/plain": "x" }, true)
        var end = opened.area.positionToRectangle(2)
        mouseClick(opened.area, end.x + 1, end.y + end.height / 2, Qt.MiddleButton)
        tryVerify(function () { return opened.area.getText(0, opened.area.length).indexOf("x") >= 0 }, waitTimeout,
                  "pasted")
        settle(opened.area)
        compare(fetched(), [])
        compare(opened.area.getText(0, opened.area.length), "abxz")
        selectX(opened)
        compare(opened.editor.documentHandler.letterSpacing, bounds.minLetterSpacing)
        // Plain text of the selection is pasted as text.
        testSupport.setClipboardData({ "text/plain": "y" }, true)
        mouseClick(opened.area, 2, end.y + end.height / 2, Qt.MiddleButton)
        tryCompare(opened.area, "length", 5)
        compare(opened.area.getText(0, 1), "y")
    }

    // Copied in the editor and pasted back: the formats the boxes made and
    // the course's picture stay (as far as the text area's own copy writes
    // them).
    function test_copy_and_paste_in_the_editor() {
        var view = openEditor("copy in the editor")
        var opened = openTextEditor(view)
        var folder = opened.editor.mediaFolder
        verify(testSupport.writeSolidPng(folder + "/images/own.png", 30, 20))
        opened.editor.documentHandler.setHtml("<p><b>Lava</b> <span style='color:#f44336; font-size:20pt'>flows</span>"
                                              + "<img src='images/own.png'></p>")
        opened.area.forceActiveFocus()
        opened.area.selectAll()
        keyClick(Qt.Key_C, Qt.ControlModifier)
        tryVerify(function () { return Tesyra.Clipboard.hasHtml() }, waitTimeout)
        opened.area.cursorPosition = opened.area.length
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryCompare(opened.area, "length", 22)
        settle(opened.area)
        compare(fetched(), [])
        var handler = opened.editor.documentHandler
        var text = opened.area.getText(0, opened.area.length)
        var second = text.lastIndexOf("Lava")
        verify(second > 0, text)
        opened.area.select(second, second + 2)
        verify(handler.bold)
        var flows = text.lastIndexOf("flows")
        opened.area.select(flows, flows + 2)
        compare(String(handler.textColor), "#f44336")
        compare(handler.fontSize, 20)
        var html = handler.toHtml()
        compare(html.split("images/own.png").length, 3, html)
    }
}
