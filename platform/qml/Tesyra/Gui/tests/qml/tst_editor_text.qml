import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The text block's editor: the keys after a format or a colour, long and
// too large texts, each format into the block's HTML and the archive, and
// the formats the learner shows.
EditorTestCase {
    id: testCase
    name: "TopicEditorText"

    Component {
        id: handlerComponent
        Tesyra.DocumentHandler { }
    }

    // A text block's editor, open, with the keys in its text.
    function openTextEditor(view, text) {
        var id = view.pageEditor.newBlock("text")
        var item = view.pageEditor.blockItem(id)
        if (text !== undefined)
            storedBlock(view, id).text = text
        openEditorAtOnce(item, function () { verify(item.openEditor()) })
        tryVerify(function() { return item.editorOpened && item.blockEditor !== null }, waitTimeout)
        return { "id": id, "item": item, "editor": item.blockEditor }
    }

    // Paragraphs enough for an HTML of far more than the bound.
    function manyParagraphs(count) {
        var html = ""
        for (var i = 0; i < count; ++i)
            html += "<p>Lava flows down the mountain " + i + ".</p>"
        return html
    }

    // After a format button the keys are the text's again, at the caret,
    // and what is typed next has the format.
    function test_format_button_gives_the_keys_back_data() {
        var rows = []
        var formats = [ { button: "boldButton", name: "bold" }, { button: "italicButton", name: "italic" },
                        { button: "underlineButton", name: "underline" } ]
        for (var i = 0; i < formats.length; ++i) {
            var f = formats[i]
            rows.push({ tag: f.name + " after a blank", button: f.button, name: f.name, before: "Lava ",
                        text: "Lava fl", formatted: [5, 7], plain: [0, 4] })
            rows.push({ tag: f.name + " at a word's end", button: f.button, name: f.name, before: "Lava",
                        text: "Lavafl", formatted: [0, 6], plain: null })
        }
        return rows
    }

    function test_format_button_gives_the_keys_back(data) {
        var view = openEditor("keys " + data.tag)
        var opened = openTextEditor(view)
        var area = opened.editor.textArea
        mouseClick(area, 10, 10)
        tryVerify(function () { return area.activeFocus }, waitTimeout)
        typeText(data.before)
        var button = findChild(opened.editor, data.button)
        verify(button, data.button)
        mouseClick(button)
        tryVerify(function () { return area.activeFocus }, waitTimeout, "keys back in the text")
        compare(area.cursorPosition, data.before.length)
        typeText("fl")
        tryCompare(area, "cursorPosition", data.text.length)
        compare(area.getText(0, area.length), data.text)
        var handler = opened.editor.documentHandler
        tryVerify(function () {
            area.select(data.formatted[0], data.formatted[1])
            return handler[data.name] === true
        }, waitTimeout, "typed text has the format")
        if (data.plain) {
            area.select(data.plain[0], data.plain[1])
            compare(handler[data.name], false, "text before the caret keeps its format")
        }
        opened.item.closeEditor(false)
    }

    // After a colour is picked from the swatches the keys are the text's
    // again, at the caret, and what is typed next has the colour.
    function test_colour_gives_the_keys_back_data() {
        return [
            { tag: "after a blank", before: "Lava ", typed: "red ", text: "Lava red ", coloured: [5, 8],
              plain: [0, 4] },
            { tag: "at a word's end", before: "Lava", typed: "red ", text: "Lavared ", coloured: [0, 7],
              plain: null }
        ]
    }

    function test_colour_gives_the_keys_back(data) {
        var view = openEditor("colour " + data.tag)
        var opened = openTextEditor(view)
        var area = opened.editor.textArea
        mouseClick(area, 10, 10)
        tryVerify(function () { return area.activeFocus }, waitTimeout)
        typeText(data.before)
        var picker = findChild(opened.editor, "textColourButton")
        verify(picker)
        mouseClick(picker)
        verify(!area.activeFocus, "the swatch button takes the click")
        var palette = findChild(picker, "colourPalette")
        verify(palette)
        tryCompare(palette, "opened", true, waitTimeout)
        var red = H.findAll(palette.contentItem, function (i) { return i.objectName === "colourSwatch2" })[0]
        verify(red)
        compare(String(red.color), "#f44336")
        mouseClick(red)
        tryCompare(palette, "visible", false, waitTimeout)
        tryVerify(function () { return area.activeFocus }, waitTimeout, "keys back in the text")
        compare(area.cursorPosition, data.before.length)
        typeText(data.typed)
        tryCompare(area, "cursorPosition", data.text.length)
        compare(area.getText(0, area.length), data.text)
        var handler = opened.editor.documentHandler
        tryVerify(function () {
            area.select(data.coloured[0], data.coloured[1])
            return String(handler.textColor) === "#f44336"
        }, waitTimeout, "typed text has the colour")
        if (data.plain) {
            area.select(data.plain[0], data.plain[1])
            verify(String(handler.textColor) !== "#f44336", "text before the caret keeps its colour")
        }
        opened.item.closeEditor(false)
    }

    // A long text's editor opens on its first lines, the caret before them.
    function test_text_editor_opens_at_the_top() {
        var view = openEditor("top")
        var opened = openTextEditor(view, manyParagraphs(80))
        // The text area's flickable.
        var flick = opened.editor.textArea.parent.parent
        verify(flick && flick.contentY !== undefined)
        tryVerify(function () { return flick.contentHeight > 2 * flick.height }, waitTimeout, "a text longer than the view")
        testSupport.waitForFrame(flick)
        compare(opened.editor.textArea.cursorPosition, 0)
        compare(flick.contentY, 0)
        opened.item.closeEditor(false)
    }

    // A text beyond the bound is refused when pasted and at OK, saying
    // the limit; nothing of it is stored.
    function test_too_large_text_is_refused() {
        var view = openEditor("refused")
        var opened = openTextEditor(view)
        var editor = opened.editor
        var area = editor.textArea
        var error = findChild(editor, "textRefusal")
        var limit = String(Gui.ContentSupport.maxTextLength)
        mouseClick(area, 10, 10)
        tryVerify(function () { return area.activeFocus }, waitTimeout)
        typeText("Lava")
        var lines = []
        for (var i = 0; i < 600; ++i)
            lines.push("Lava flows down the mountain " + i + ".")
        Tesyra.Clipboard.setText(lines.join("\n"))
        keySequence(StandardKey.Paste)
        tryVerify(function () { return error.visible }, waitTimeout, "the paste is refused")
        verify(error.text.indexOf(limit) >= 0, error.text)
        compare(area.getText(0, area.length), "Lava")
        if (testShotDir !== "") {
            testSupport.waitForFrame(area)
            grabImage(view.Window.contentItem).save(testShotDir + "/editor_text_refused.png")
        }

        // Text that came another way is refused at OK.
        area.text = manyParagraphs(600)
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        verify(!opened.item.closeEditor(true))
        verify(opened.item.editing)
        verify(error.text.indexOf(limit) >= 0, error.text)
        compare(storedBlock(view, opened.id).text, "")
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
        // Within the bound it goes in.
        area.text = manyParagraphs(3)
        verify(opened.item.closeEditor(true))
        verify(storedBlock(view, opened.id).text.indexOf("mountain 2.") >= 0)
    }

    // A course text beyond the bound is shown as the notice and kept:
    // an edit of another block and a save write it back as it was.
    function test_too_large_course_text_kept_through_save() {
        var big = "<p>" + new Array(8000).join("Lava ") + "Lava</p>"
        verify(big.length >= 40000)
        var view = openEditor("kept")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        var textId = view.pageEditor.newBlock("text")
        storedBlock(view, textId).text = big
        view.pageEditor.newBlock("link")
        verify(view.save())
        savedSpy.wait(waitTimeout)

        var topic = view.getCurrentTopic()
        var again = newView()
        var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
        verify(again.load(topic))
        topic.destroy()
        loadedSpy.wait(waitTimeout)
        var blocks = again.pageEditor.pageAt(0).blockQmlList
        compare(blocks.length, 2)
        var textBlock = blocks[0].type === "text" ? blocks[0] : blocks[1]
        var linkBlock = blocks[0].type === "link" ? blocks[0] : blocks[1]
        compare(textBlock.text, big)
        // Shown as the notice.
        var textItem = again.pageEditor.blockItem(textBlock.id)
        tryVerify(function () { return textItem.kindItem !== null }, waitTimeout)
        compare(textItem.kindItem.textItem.getText(0, textItem.kindItem.textItem.length),
                "This text is too large to be shown.")
        // Its editor says it is kept, and OK stores nothing.
        openEditorAtOnce(textItem, function () { verify(textItem.openEditor()) })
        tryVerify(function() { return textItem.editorOpened && textItem.blockEditor !== null }, waitTimeout)
        verify(findChild(textItem.blockEditor, "keptLabel").visible)
        if (testShotDir !== "") {
            testSupport.waitForFrame(textItem.blockEditor)
            grabImage(again.Window.contentItem).save(testShotDir + "/editor_text_kept.png")
        }
        var steps = Gui.EditorSupport.undoCount(again.undoStack)
        verify(textItem.closeEditor(true))
        compare(Gui.EditorSupport.undoCount(again.undoStack), steps)

        var linkItem = again.pageEditor.blockItem(linkBlock.id)
        openEditorAtOnce(linkItem, function () { verify(linkItem.openEditor()) })
        tryVerify(function() { return linkItem.blockEditor !== null }, waitTimeout)
        setField(linkItem.blockEditor, "linkField", "https://www.example.org/")
        verify(linkItem.closeEditor(true))
        var againSaved = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "topicSaved" })
        verify(again.save())
        againSaved.wait(waitTimeout)

        var reader = createTemporaryObject(readerComponent, testCase, { boundTexts: false })
        var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
        verify(reader.load(again.archivePath))
        redSpy.wait(waitTimeout)
        var read = reader.getPackage()
        var stored = read.pageQmlList[0].blockQmlList
        var texts = []
        for (var i = 0; i < stored.length; ++i) {
            if (stored[i].type === "text")
                texts.push(stored[i].text)
            else
                compare(stored[i].link, "https://www.example.org/")
        }
        read.destroy()
        compare(texts.length, 1)
        verify(texts[0] === big, "the text as it was: " + texts[0].length + " characters")

        // A reader that shows the course (the learner's) gets the notice.
        var learner = createTemporaryObject(readerComponent, testCase)
        var learnerSpy = createTemporaryObject(signalSpyComponent, testCase, { target: learner, signalName: "packageRed" })
        verify(learner.load(again.archivePath))
        learnerSpy.wait(waitTimeout)
        var shown = learner.getPackage()
        var shownBlocks = shown.pageQmlList[0].blockQmlList
        for (var j = 0; j < shownBlocks.length; ++j) {
            if (shownBlocks[j].type === "text")
                compare(shownBlocks[j].text, "This text is too large to be shown.")
        }
        shown.destroy()
    }

    // Each format of the text editor reaches the block's HTML.
    function test_text_formats_data() {
        return [
            { tag: "bold button", apply: function(e) { mouseClick(findChild(e, "boldButton")) },
              pattern: /font-weight:\s*[67]00/ },
            { tag: "italic", apply: function(e) { e.documentHandler.italic = true }, pattern: /font-style:\s*italic/ },
            { tag: "underline", apply: function(e) { e.documentHandler.underline = true },
              pattern: /text-decoration:\s*underline/ },
            { tag: "size", apply: function(e) { e.documentHandler.fontSize = 20 }, pattern: /font-size:\s*20pt/ },
            { tag: "colour", apply: function(e) { e.documentHandler.textColor = "#f44336" }, pattern: /color:\s*#f44336/ },
            { tag: "alignment", apply: function(e) { e.documentHandler.alignment = Qt.AlignHCenter },
              pattern: /align="center"/ },
            { tag: "link", apply: function(e) { e.setLink("https://example.org/page") },
              pattern: /href="https:\/\/example.org\/page"/ }
        ]
    }

    function test_text_formats(data) {
        var view = openEditor("format " + data.tag)
        var id = view.pageEditor.newBlock("text")
        var item = view.pageEditor.blockItem(id)
        openEditorAtOnce(item, function () { verify(item.openEditor()) })
        tryVerify(function() { return item.blockEditor !== null }, waitTimeout)
        tryVerify(function() { return item.editorOpened }, waitTimeout)
        var editor = item.blockEditor
        editor.textArea.text = "Lava flows"
        editor.textArea.select(0, 4)
        data.apply(editor)
        item.closeEditor(true)
        var text = storedBlock(view, id).text
        verify(data.pattern.test(text), text)
        verify(text.indexOf("Lava") >= 0)
        view.undo()
        verify(!data.pattern.test(storedBlock(view, id).text))
    }

    // A text block made bold and linked through the document handler,
    // saved into the course archive and read back from it.
    function test_rich_text_saved_into_archive() {
        var view = openEditor("saved")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        var id = view.pageEditor.newBlock("text")
        var item = view.pageEditor.blockItem(id)
        verify(item.openEditor())
        tryVerify(function() { return item.blockEditor !== null }, waitTimeout)
        var editor = item.blockEditor
        var area = editor.textArea
        area.text = "Hello world"
        area.select(0, 5)
        editor.documentHandler.bold = true
        area.select(6, 11)
        editor.setLink("www.example.org")
        item.closeEditor(true)
        var text = storedBlock(view, id).text
        verify(/font-weight:\s*[67]00/.test(text), text)
        verify(text.indexOf("href=\"http://www.example.org\"") >= 0, text)
        if (testShotDir !== "")
            grabImage(view).save(testShotDir + "/editor_text.png")

        verify(view.modified)
        verify(view.save())
        savedSpy.wait(waitTimeout)
        compare(savedSpy.count, 1)
        verify(!view.modified)
        verify(Gui.EditorSupport.fileExists(view.archivePath))
        var topic = view.getCurrentTopic()
        compare(topic.courseCount(), 1)
        var course = topic.getCourseVersion(1)
        verify(view.archivePath.indexOf(course.package) >= 0)
        course.destroy()
        topic.destroy()

        var reader = createTemporaryObject(readerComponent, testCase)
        var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
        verify(reader.load(view.archivePath))
        redSpy.wait(waitTimeout)
        var read = reader.getPackage()
        compare(read.pageCount(), 1)
        var blocks = read.pageQmlList[0].blockQmlList
        compare(blocks.length, 1)
        verify(/font-weight:\s*[67]00/.test(blocks[0].text), blocks[0].text)
        verify(blocks[0].text.indexOf("href=\"http://www.example.org\"") >= 0)
        verify(blocks[0].text.indexOf("Hello") >= 0)
        read.destroy()
    }

    // The formats beyond the bar's, from the "more formats" popup: each
    // reaches the selected word, is undone and redone in the text, is
    // written into the block's HTML and is shown by the learner.
    function test_more_formats_reach_the_learner() {
        var view = openEditor("more formats")
        var opened = openTextEditor(view)
        var editor = opened.editor
        var area = editor.textArea
        var handler = editor.documentHandler
        mouseClick(area, 10, 10)
        tryVerify(function () { return area.activeFocus }, waitTimeout)
        typeText("Lava flows down")
        var family = Qt.fontFamilies().filter(function (f) { return f !== area.font.family })[0]
        verify(family !== undefined, "a second font")
        var steps = [
            { control: "fontFamilyBox", read: "fontFamily", set: function (c) {
                var at = c.model.indexOf(family); c.currentIndex = at; c.activated(at) }, value: family },
            { control: "backgroundColorPicker", read: "backgroundColor", set: function (c) { c.picked("#ffeb3b") },
              value: "#ffeb3b" },
            { control: "lineHeightBox", read: "lineHeight", set: function (c) { c.currentIndex = 2; c.activated(2) },
              value: 1.5 },
            { control: "wordSpacingBox", read: "wordSpacing", set: function (c) { c.value = 6; c.valueModified() },
              value: 6 },
            { control: "letterSpacingBox", read: "letterSpacing", set: function (c) { c.value = 3; c.valueModified() },
              value: 3 }
        ]
        var shown = function (name) {
            var v = handler[name]
            return name === "backgroundColor" ? String(v) : v
        }
        for (var i = 0; i < steps.length; ++i) {
            var step = steps[i]
            area.select(0, 4)
            var before = shown(step.read)
            mouseClick(findChild(editor, "moreFormatsButton"))
            var popup = H.findChild(editor, "moreFormats")
            tryCompare(popup, "opened", true, waitTimeout)
            var control = findChild(popup.contentItem, step.control)
            verify(control, step.control)
            step.set(control)
            popup.close()
            tryCompare(popup, "visible", false, waitTimeout)
            tryVerify(function () { return area.activeFocus }, waitTimeout, "keys back in the text after " + step.read)
            area.select(0, 4)
            compare(shown(step.read), step.value, step.read)
            // One step of the text's undo, and back.
            area.undo()
            area.select(0, 4)
            compare(shown(step.read), before, step.read + " undone")
            area.redo()
            area.select(0, 4)
            compare(shown(step.read), step.value, step.read + " redone")
        }
        area.select(5, 10)
        compare(handler.letterSpacing, 0, "the next word keeps its spacing")
        if (testShotDir !== "") {
            mouseClick(findChild(editor, "moreFormatsButton"))
            var shot = H.findChild(editor, "moreFormats")
            tryCompare(shot, "opened", true, waitTimeout)
            testSupport.waitForFrame(view)
            grabImage(view).save(testShotDir + "/editor_more_formats.png")
            shot.close()
        }
        opened.item.closeEditor(true)
        var html = storedBlock(view, opened.id).text
        var written = ["font-family", "background-color", "line-height", "word-spacing", "letter-spacing"]
        for (var w = 0; w < written.length; ++w)
            verify(html.indexOf(written[w]) >= 0, written[w] + " in " + html)

        // The learner's text item reads them from the HTML.
        var kid = kidPage(view, opened.id)
        var label = kid.blockItem.kindItem.textItem
        tryVerify(function () { return label.length > 0 }, waitTimeout)
        var reader = createTemporaryObject(handlerComponent, testCase, { "document": label.textDocument })
        reader.selectionStart = 0
        reader.selectionEnd = 4
        reader.cursorPosition = 4
        compare(reader.fontFamily, family)
        compare(String(reader.backgroundColor), "#ffeb3b")
        compare(reader.lineHeight, 1.5)
        compare(reader.wordSpacing, 6)
        compare(reader.letterSpacing, 3)
    }

    // The size field shows the size of the text at the caret: the
    // body's size for a text without one of its own.
    function test_size_field_shows_the_text_size() {
        var view = openEditor("size field")
        var opened = openTextEditor(view)
        var editor = opened.editor
        var area = editor.textArea
        mouseClick(area, 10, 10)
        tryVerify(function () { return area.activeFocus }, waitTimeout)
        typeText("Lava flows")
        keyClick(Qt.Key_Return)
        typeText("down")
        var box = findChild(editor, "fontSizeBox")
        var body = Math.round(area.font.pixelSize * 72 / (Screen.logicalPixelDensity * 25.4))
        verify(body !== 12, "a body of another size than 12 points")
        area.cursorPosition = 2
        tryCompare(box, "value", body)
        area.select(0, 10)
        editor.documentHandler.fontSize = 12
        area.cursorPosition = 2
        tryCompare(box, "value", 12)
        area.cursorPosition = 13
        tryCompare(box, "value", body)
        opened.item.closeEditor(false)
    }
}
