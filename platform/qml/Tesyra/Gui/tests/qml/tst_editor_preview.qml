import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The page as the kid sees it: the preview popup and the pages' preview
// pictures, and texts and quizzes laid out alike in the editor, its
// preview and the learner.
EditorTestCase {
    id: testCase
    name: "TopicEditorPreview"

    Component {
        id: pictureComponent
        Image {
            asynchronous: false
            cache: false
        }
    }

    // A page's preview picture shown in an image, to read its pixels.
    function picture(path) {
        verify(Gui.EditorSupport.fileExists(path), path)
        var image = createTemporaryObject(pictureComponent, stage, { source: "file://" + path })
        tryCompare(image, "status", Image.Ready, waitTimeout)
        image.width = image.implicitWidth
        image.height = image.implicitHeight
        testSupport.waitForFrame(image)
        return { image: image, grab: grabImage(image) }
    }

    function brightness(c) {
        return Math.min(c.r, c.g, c.b)
    }

    // The block's kind item shown by the preview popup, once laid out.
    function previewItemOf(view, ready) {
        var popup = view.previewPopup
        var shown = null
        tryVerify(function() {
            var kids = popup.previewLayout.children
            for (var i = 0; i < kids.length; ++i) {
                if (kids[i].kindItem && kids[i].width > 0)
                    shown = kids[i]
            }
            return shown !== null && ready(shown.kindItem)
        }, waitTimeout, "the preview shows the block")
        return shown
    }

    // Share of the page's width on the screen that a text item's text
    // takes on the screen.
    function textShare(label, sheet) {
        var text = label.mapToItem(null, 0, 0, label.contentWidth, label.contentHeight)
        var pageRect = sheet.mapToItem(null, 0, 0, sheet.width, sheet.height)
        return text.width / pageRect.width
    }

    // The choices of a quiz in rows: how many in each row.
    function choiceRows(quizView) {
        var repeater = quizView.choiceRepeater
        var rows = []
        var lastY = null
        for (var i = 0; i < repeater.count; ++i) {
            var y = Math.round(repeater.itemAt(i).y)
            if (lastY === null || Math.abs(y - lastY) > 1) {
                rows.push(0)
                lastY = y
            }
            rows[rows.length - 1]++
        }
        return rows
    }

    // Ticks and "Show the answer" in the preview act on a copy of the
    // page: the course and its archive keep the quiz unticked.
    function test_preview_leaves_course_unchanged() {
        var view = openEditor("preview quiz")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        // One cell: the quiz fills the preview, every choice in sight.
        view.pageEditor.setColumnCount(1)
        view.pageEditor.setRowCount(1)
        var id = view.pageEditor.newBlock("quiz")
        var quiz = storedBlock(view, id)
        quiz.kind = 2
        quiz.question = "Which of these are fruits?"
        quiz.reveal = true
        var count = quiz.choices.length
        verify(count > 0)
        var steps = Gui.EditorSupport.undoCount(view.undoStack)

        mouseClick(findChild(view.header, "previewButton"))
        var popup = view.previewPopup
        tryCompare(popup, "opened", true, waitTimeout)
        var shown = null
        tryVerify(function() {
            var kids = popup.previewLayout.children
            for (var i = 0; i < kids.length; ++i) {
                if (kids[i].kindItem && kids[i].kindItem.choiceRepeater)
                    shown = kids[i]
            }
            return shown !== null && shown.width > 0 && shown.kindItem.choiceRepeater.count === count
        }, waitTimeout)
        popup.contentItem.Window.window.update()
        testSupport.waitForFrame(popup.contentItem)
        for (var c = 0; c < count; ++c)
            mouseClick(shown.kindItem.choiceRepeater.itemAt(c))
        var reveal = H.findButton(shown, "Show the answer")
        verify(reveal)
        mouseClick(reveal)
        tryVerify(function() { return H.findButton(shown, "Hide the answer") !== null }, waitTimeout)
        for (var k = 0; k < count; ++k)
            verify(shown.__block.getCheckedValue(k), "the copy takes tick " + k)
        if (testShotDir !== "")
            grabImage(popup.contentItem).save(testShotDir + "/editor_preview_quiz.png")
        popup.close()
        tryCompare(popup, "visible", false, waitTimeout)

        quiz = storedBlock(view, id)
        for (var j = 0; j < count; ++j)
            verify(!quiz.getCheckedValue(j), "choice " + j + " of the course")
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
        verify(view.save())
        savedSpy.wait(waitTimeout)
        var reader = createTemporaryObject(readerComponent, testCase)
        var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
        verify(reader.load(view.archivePath))
        redSpy.wait(waitTimeout)
        var read = reader.getPackage()
        var blocks = read.pageQmlList[0].blockQmlList
        compare(blocks.length, 1)
        for (var r = 0; r < count; ++r)
            verify(!blocks[0].getCheckedValue(r), "choice " + r + " of the archive")
        read.destroy()
    }

    // Saving draws the current page into its preview picture, which
    // travels in the archive's "preview" folder.
    function test_preview_saved() {
        var view = openEditor("preview")
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        view.pageEditor.setPageColor("#4caf50")
        view.Window.window.update()
        testSupport.waitForFrame(view)
        verify(view.save())
        savedSpy.wait(waitTimeout)
        var preview = page(view, 0).preview
        verify(preview.indexOf(view.packageModel.directory + "/preview/") === 0, preview)
        verify(Gui.EditorSupport.fileExists(preview))

        var reader = createTemporaryObject(readerComponent, testCase)
        var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
        verify(reader.load(view.archivePath))
        redSpy.wait(waitTimeout)
        var read = reader.getPackage()
        var stored = read.pageQmlList[0].preview
        verify(stored.indexOf("/preview/") > 0, stored)
        verify(Gui.EditorSupport.fileExists(stored))
        read.destroy()
    }

    // The preview shows the page as a kid sees it: a page without a
    // colour is white, neither the editor's grid nor the selected
    // block's buttons are on it.
    function test_preview_as_kid_sees_it() {
        var view = openEditor("kid preview")
        var editor = view.pageEditor
        editor.regrid(4, 4)
        compare(page(view).backgroundColor, "transparent")
        var id = editor.newBlock("link")
        verify(editor.placeBlock(id, 3, 3, 1, 1))
        editor.selectedBlockId = id
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var copyButton = findChild(editor.blockItem(id), "copyButton")
        tryVerify(function() { return copyButton && copyButton.visible && copyButton.width > 0 }, waitTimeout)
        saveAndWait(view)
        var shot = picture(page(view, 0).preview)
        if (testShotDir !== "")
            shot.grab.save(testShotDir + "/editor_preview_picture.png")
        var w = shot.image.width, h = shot.image.height
        verify(w > 100 && h > 100)
        // Empty cells, and across the lines between the cells of the
        // first rows, where the editor draws its grid.
        for (var y = Math.round(h / 8); y < h / 2; y += Math.round(h / 16)) {
            for (var x = 2; x < w * 3 / 4 - 2; x += 1) {
                var c = shot.grab.pixel(x, y)
                verify(brightness(c) > 0.96, "pixel " + x + "," + y + " is " + c)
            }
        }
        // Above the block, where the editor shows its buttons.
        for (var by = Math.round(h / 2 + 2); by < h * 3 / 4 - 2; by += 2) {
            for (var bx = Math.round(w * 3 / 4 + 2); bx < w - 2; bx += 2)
                verify(brightness(shot.grab.pixel(bx, by)) > 0.96, "pixel " + bx + "," + by)
        }
    }

    // Every changed page gets its picture drawn again, also one that is
    // no longer shown, and also before any save; a pasted page gets a
    // picture of its own.
    function test_preview_follows_changes() {
        var view = openEditor("stale preview")
        var editor = view.pageEditor
        editor.setPageColor("#ff0000")
        saveAndWait(view)
        var first = page(view, 0).preview
        var shot = picture(first)
        var c = shot.grab.pixel(shot.image.width / 2, shot.image.height / 2)
        verify(c.r > 0.8 && c.g < 0.2 && c.b < 0.2, "red: " + c)

        // Changed, then left for another page before the save.
        editor.setPageColor("#0000ff")
        editor.newPage()
        compare(editor.currentIndex, 1)
        saveAndWait(view)
        compare(page(view, 0).preview, first)
        shot = picture(first)
        c = shot.grab.pixel(shot.image.width / 2, shot.image.height / 2)
        verify(c.b > 0.8 && c.r < 0.2 && c.g < 0.2, "blue: " + c)
        verify(page(view, 1).preview !== first)
        verify(Gui.EditorSupport.fileExists(page(view, 1).preview))

        // Without a save: the picture follows soon after the change.
        var revision = editor.previewRevision
        editor.setPageColor("#00ff00")
        tryVerify(function() { return editor.previewRevision > revision }, waitTimeout)
        shot = picture(page(view, 1).preview)
        c = shot.grab.pixel(shot.image.width / 2, shot.image.height / 2)
        verify(c.g > 0.8 && c.r < 0.2 && c.b < 0.2, "green: " + c)

        // A pasted page has its own picture, the copied page keeps its.
        editor.setCurrentIndex(0)
        verify(editor.copyCurrentPage())
        verify(editor.pastePage())
        compare(editor.currentIndex, 1)
        saveAndWait(view)
        var pasted = page(view, 1).preview
        verify(pasted !== first && pasted !== page(view, 2).preview, pasted)
        verify(Gui.EditorSupport.fileExists(pasted))
        shot = picture(pasted)
        c = shot.grab.pixel(shot.image.width / 2, shot.image.height / 2)
        verify(c.b > 0.8 && c.r < 0.2, "pasted blue: " + c)
        editor.setPageColor("#ff0000")
        saveAndWait(view)
        shot = picture(first)
        c = shot.grab.pixel(shot.image.width / 2, shot.image.height / 2)
        verify(c.b > 0.8 && c.r < 0.2, "the copied page stays blue: " + c)
    }

    // "one two three" takes the same share of the page's width in the
    // editor, its preview and the learner (whose page is shown at
    // another size), and the thumbnails are drawn from the page at the
    // course's size.
    function test_texts_take_the_kids_share_of_the_page() {
        var view = openEditor("share")
        compare(view.packageModel.width, 1280)
        var id = view.pageEditor.newBlock("text")
        storedBlock(view, id).text = "<p>one two three</p>"
        view.pageEditor.reloadPage()
        var item = view.pageEditor.blockItem(id)
        tryVerify(function () { return item.kindItem && item.kindItem.textItem.contentWidth > 0 }, waitTimeout)
        var sheet = findChild(view.pageEditor, "pageSheet")
        var inEditor = textShare(item.kindItem.textItem, sheet)

        var kid = kidPage(view, id)
        var kidSheet = kid.body
        tryVerify(function () { return kid.blockItem.kindItem.textItem.contentWidth > 0 }, waitTimeout)
        var inLearner = textShare(kid.blockItem.kindItem.textItem, kidSheet)
        verify(inLearner > 0.02 && inLearner < 0.3, "share in the learner " + inLearner)
        verify(Math.abs(inEditor - inLearner) < 0.1 * inLearner,
               "editor " + inEditor + " learner " + inLearner)
        // The editor's page is drawn at its scale, not at the text's size.
        verify(Math.abs(sheet.scale * sheet.width - sheet.mapToItem(null, 0, 0, sheet.width, 1).width) < 1)

        mouseClick(findChild(view.header, "previewButton"))
        tryCompare(view.previewPopup, "opened", true, waitTimeout)
        var shown = previewItemOf(view, function (k) { return k.textItem && k.textItem.contentWidth > 0 })
        var inPreview = textShare(shown.kindItem.textItem, findChild(view.previewPopup.contentItem, "previewPageSheet"))
        verify(Math.abs(inPreview - inLearner) < 0.1 * inLearner,
               "preview " + inPreview + " learner " + inLearner)
        compare(findChild(view.pageEditor, "previewSheet").width, view.packageModel.width)
        if (testShotDir !== "") {
            grabImage(view.previewPopup.contentItem).save(testShotDir + "/editor_preview_share.png")
            grabImage(view).save(testShotDir + "/editor_text_share.png")
        }
        view.previewPopup.close()
    }

    // A quiz with its choices side by side is laid out alike in the
    // editor, its preview and the learner; the editor ticks the right
    // answers.
    function test_quiz_side_by_side_alike_everywhere() {
        var view = openEditor("side by side")
        var id = view.pageEditor.newBlock("quiz")
        verify(id >= 0)
        verify(view.pageEditor.placeBlock(id, 0, 0, 2, 2))
        var quiz = storedBlock(view, id)
        quiz.kind = 1
        quiz.horizontal = true
        quiz.question = "Which animal gives milk?"
        quiz.cleanChoices()
        quiz.cleanResults()
        var choices = ["The cow in the meadow", "The hen in the yard", "The pig in the sty", "The fox in the wood"]
        for (var i = 0; i < choices.length; ++i)
            quiz.addChoice(choices[i], i === 0)
        view.pageEditor.reloadPage()
        var item = view.pageEditor.blockItem(id)
        var laidOut = function (k) {
            return k && k.choiceRepeater && k.choiceRepeater.count === choices.length
                    && k.choiceRepeater.itemAt(choices.length - 1).width > 0
        }
        tryVerify(function () { return laidOut(item.kindItem) }, waitTimeout, "the editor shows the choices")
        waitForRendering(item)

        var kid = kidPage(view, id)
        tryVerify(function () { return laidOut(kid.blockItem.kindItem) }, waitTimeout)
        waitForRendering(kid)
        var inLearner = choiceRows(kid.blockItem.kindItem)
        verify(inLearner.length < choices.length, "side by side in the learner: " + inLearner)
        compare(choiceRows(item.kindItem), inLearner, "the editor as the learner")
        compare(item.kindItem.ticks, [true, false, false, false], "the right answer ticked")

        mouseClick(findChild(view.header, "previewButton"))
        tryCompare(view.previewPopup, "opened", true, waitTimeout)
        var shown = previewItemOf(view, laidOut)
        waitForRendering(shown)
        compare(choiceRows(shown.kindItem), inLearner, "the preview as the learner")
        if (testShotDir !== "") {
            grabImage(view.previewPopup.contentItem).save(testShotDir + "/editor_preview_quiz_rows.png")
            view.previewPopup.close()
            tryCompare(view.previewPopup, "visible", false, waitTimeout)
            grabImage(view).save(testShotDir + "/editor_quiz_rows.png")
        }
        view.previewPopup.close()
    }

    // The preview has a button that closes it.
    function test_preview_close_button() {
        var view = openEditor("close preview")
        mouseClick(findChild(view.header, "previewButton"))
        tryCompare(view.previewPopup, "opened", true, waitTimeout)
        var button = findChild(view.previewPopup.contentItem, "previewCloseButton")
        verify(button && button.visible)
        mouseClick(button)
        tryCompare(view.previewPopup, "visible", false, waitTimeout)
    }
}
