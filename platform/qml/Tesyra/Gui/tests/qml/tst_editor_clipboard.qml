import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The topic editor's clipboard: blocks and pages copied between editors,
// large pastes and their undo, where a pasted block lands, and the keys
// that copy and paste.
EditorTestCase {
    id: testCase
    name: "TopicEditorClipboard"

    function test_clipboard_between_editors() {
        var first = openEditor("first")
        var second = openEditor("second")
        var id = first.pageEditor.newBlock("link")
        var after = Gui.EditorSupport.copyBlock(storedBlock(first, id))
        after.link = "https://copied.example.org/"
        first.pageEditor.changeBlock(after)
        verify(first.pageEditor.placeBlock(id, 0, 1, 1, 2))

        first.pageEditor.selectedBlockId = id
        verify(first.pageEditor.copySelectedBlock())
        verify(Tesyra.Clipboard.hasBlock())
        compare(second.pageEditor.pasteBlocks(), 1)
        var pasted = page(second).blockQmlList
        compare(pasted.length, 1)
        compare(pasted[0].type, "link")
        compare(pasted[0].link, "https://copied.example.org/")
        compare(positionOf(second, pasted[0].id), [2, 3])
        verify(pasted[0].id !== id)
        // The paste is one step of the second editor only.
        second.undo()
        compare(page(second).blockCount(), 0)
        compare(page(first).blockCount(), 1)
        second.redo()

        // A whole page.
        first.pageEditor.setPageColor("#e1f5fe")
        verify(first.pageEditor.copyCurrentPage())
        verify(Tesyra.Clipboard.hasPage())
        verify(second.pageEditor.pastePage())
        compare(second.packageModel.pageCount(), 2)
        compare(second.pageEditor.currentIndex, 1)
        var copy = page(second, 1)
        compare(copy.backgroundColor, "#e1f5fe")
        compare(copy.blockQmlList.length, 1)
        compare(copy.blockQmlList[0].link, "https://copied.example.org/")
        verify(copy.id !== page(first, 0).id)
        verify(copy.blockQmlList[0].id !== id)
        second.undo()
        compare(second.packageModel.pageCount(), 1)
    }

    // A paste of many blocks shows the page again once, as one step,
    // and brings no more blocks than the page has free places for; the
    // blocks left out are told.
    function test_paste_many_blocks() {
        var first = openEditor("many blocks")
        var second = openEditor("target")
        var id = first.pageEditor.newBlock("text")
        var source = storedBlock(first, id)
        Tesyra.Clipboard.clear()
        for (var i = 0; i < 300; ++i)
            Tesyra.Clipboard.addBlock(source)
        Tesyra.Clipboard.writeBlockData()
        verify(second.pageEditor.newBlock("link") >= 0)
        var target = page(second)
        var cells = target.columnNumber * target.rowNumber
        verify(cells > 1 && cells < 300)
        var made = 0
        var count = function () { ++made }
        second.pageEditor.blockRepeater.itemAdded.connect(count)
        var editedSpy = createTemporaryObject(signalSpyComponent, testCase,
                                              { target: second.pageEditor, signalName: "edited" })
        compare(second.pageEditor.pasteBlocks(), cells - 1)
        second.pageEditor.blockRepeater.itemAdded.disconnect(count)
        compare(target.blockCount(), cells)
        compare(second.pageEditor.blockRepeater.count, cells)
        compare(made, cells)
        compare(editedSpy.count, 1)
        verify(second.pageEditor.notice.indexOf("" + (cells - 1) + " of 300") >= 0, second.pageEditor.notice)
        // A full page takes none: nothing changes, and the author is told.
        var steps = Gui.EditorSupport.undoCount(second.undoStack)
        compare(second.pageEditor.pasteBlocks(), 0)
        compare(page(second).blockCount(), cells)
        compare(Gui.EditorSupport.undoCount(second.undoStack), steps)
        verify(second.pageEditor.notice.indexOf("no free place") >= 0, second.pageEditor.notice)
        second.undo()
        compare(page(second).blockCount(), 1)
        second.redo()
        compare(page(second).blockCount(), cells)
    }

    // Undo and redo of a large paste, through the buttons, give the page
    // back as it was before and after the paste, block for block, and
    // show it once each (never block by block).
    function test_undo_redo_large_paste() {
        var view = openEditor("large paste")
        var editor = view.pageEditor
        editor.regrid(12, 12)
        var kinds = ["text", "link", "input_text", "quiz"]
        Tesyra.Clipboard.clear()
        for (var i = 0; i < 140; ++i) {
            var block = Gui.EditorSupport.newBlock(kinds[i % kinds.length])
            var row = Math.floor(i / 12), column = i % 12
            block.setPositionFromCorner(12, row, row, column, column)
            if (block.type === "text")
                block.text = "<p>Block <b>" + i + "</b></p>"
            else if (block.type === "link")
                block.link = "https://www.example.org/" + i
            Tesyra.Clipboard.addBlock(block)
            block.destroy()
        }
        Tesyra.Clipboard.writeBlockData()
        var kept = editor.newBlock("image")
        verify(kept !== -1)
        var before = page(view).clone()
        compare(editor.pasteBlocks(), 140)
        var after = page(view).clone()
        compare(after.blockCount(), 141)
        var undoButton = findChild(view, "undoButton")
        var redoButton = findChild(view, "redoButton")
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var made = 0
        var count = function () { ++made }
        editor.blockRepeater.itemAdded.connect(count)
        var editedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: editor, signalName: "edited" })
        try {
            for (var round = 0; round < 2; ++round) {
                made = 0
                editedSpy.clear()
                mouseClick(undoButton)
                samePage(before)
                compare(made, 1, "the page is shown once")
                compare(editedSpy.count, 1)
                made = 0
                editedSpy.clear()
                mouseClick(redoButton)
                samePage(after)
                compare(made, 141, "the page is shown once")
                compare(editedSpy.count, 1)
            }
        } finally {
            editor.blockRepeater.itemAdded.disconnect(count)
            before.destroy()
            after.destroy()
        }

        function samePage(expected) {
            var current = page(view)
            var blocks = current.blockQmlList
            var wanted = expected.blockQmlList
            compare(blocks.length, wanted.length)
            for (var b = 0; b < blocks.length; ++b) {
                compare(blocks[b].id, wanted[b].id)
                verify(blocks[b].compare(wanted[b]), "block " + b + " as it was")
            }
            compare(editor.blockRepeater.count, wanted.length)
            compare(current.columnNumber, expected.columnNumber)
        }
    }

    // Blocks pasted from a larger grid stay on the page.
    function test_paste_into_smaller_grid() {
        var first = openEditor("large grid")
        var second = openEditor("small grid")
        first.pageEditor.setColumnCount(5)
        var id = first.pageEditor.newBlock("text")
        verify(first.pageEditor.placeBlock(id, 2, 4, 1, 1))
        compare(positionOf(first, id), [15])
        verify(first.pageEditor.copyBlock(id))
        compare(second.pageEditor.pasteBlocks(), 1)
        var pasted = page(second).blockQmlList[0]
        compare(positionOf(second, pasted.id), [1])
    }

    // With the page list in focus Ctrl+C and Ctrl+V copy and paste the
    // current page; elsewhere they act on the selected block.
    function test_page_keys() {
        var view = openEditor("page keys")
        var editor = view.pageEditor
        editor.setPageColor("#c8e6c9")
        var id = editor.newBlock("link")
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var list = findChild(view, "pageList")
        tryVerify(function() { return list.itemAtIndex(0) !== null }, waitTimeout)
        mouseClick(list.itemAtIndex(0))
        verify(list.activeFocus)
        keyClick(Qt.Key_C, Qt.ControlModifier)
        verify(Tesyra.Clipboard.hasPage())
        verify(!Tesyra.Clipboard.hasBlock())
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(view.packageModel.pageCount(), 2)
        compare(editor.currentIndex, 1)
        compare(page(view, 1).backgroundColor, "#c8e6c9")
        compare(page(view, 1).blockCount(), 1)
        verify(page(view, 1).id !== page(view, 0).id)
        view.undo()
        compare(view.packageModel.pageCount(), 1)

        // A click on a block takes the keys from the list: they copy and
        // paste blocks.
        editor.setCurrentIndex(0)
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var item = editor.blockItem(id)
        mouseClick(item, item.width / 2, item.height / 2)
        compare(editor.selectedBlockId, id)
        verify(!list.activeFocus)
        keyClick(Qt.Key_C, Qt.ControlModifier)
        verify(Tesyra.Clipboard.hasBlock())
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(view.packageModel.pageCount(), 1)
        compare(page(view, 0).blockCount(), 2)
    }

    // A pasted block lands on its own cells when they are free, else on
    // the first free place of the grid for its size; it is selected.
    // Blocks never overlap: with no free place for it (expected null)
    // nothing is pasted and the editor says so.
    function test_paste_place_data() {
        return [
            { tag: "first free cell", blocks: [[0, 0, 1, 1], [0, 1, 1, 1]], copy: 0, expected: [3] },
            { tag: "free place for its size", blocks: [[0, 0, 1, 2]], copy: 0, expected: [4, 5] },
            { tag: "two rows", blocks: [[0, 0, 2, 1], [0, 1, 1, 1]], copy: 0, expected: [3, 6] },
            { tag: "full page", blocks: [[0, 0, 1, 1], [0, 1, 1, 1], [0, 2, 1, 1], [1, 0, 1, 1], [1, 1, 1, 1],
                                         [1, 2, 1, 1], [2, 0, 1, 1], [2, 1, 1, 1], [2, 2, 1, 1]],
              copy: 4, expected: null },
            { tag: "full page at the right edge", blocks: [[0, 0, 3, 2], [0, 2, 3, 1]], copy: 1, expected: null },
            { tag: "no room for its size", blocks: [[0, 0, 2, 2]], copy: 0, expected: null },
            { tag: "full 4x4 page, quiz of three rows", grid: 4, kind: "quiz",
              blocks: [[0, 0, 3, 1], [0, 1, 4, 3], [3, 0, 1, 1]], copy: 0, expected: null },
            { tag: "4x4 page with a free column", grid: 4, kind: "quiz",
              blocks: [[0, 0, 3, 1], [0, 1, 4, 2], [3, 0, 1, 1]], copy: 0, expected: [4, 8, 12] }
        ]
    }

    function test_paste_place(data) {
        var view = openEditor("paste " + data.tag)
        var editor = view.pageEditor
        var grid = data.grid === undefined ? 3 : data.grid
        if (grid !== 3) {
            editor.regrid(grid, grid)
            compare(page(view).columnNumber, grid)
        }
        var ids = []
        for (var i = 0; i < data.blocks.length; ++i) {
            var b = data.blocks[i]
            var id = editor.newBlock(i === data.copy && data.kind ? data.kind : "text")
            editor.placeBlock(id, b[0], b[1], b[2], b[3])
            var cells = []
            for (var r = b[0]; r < b[0] + b[2]; ++r) {
                for (var c = b[1]; c < b[1] + b[3]; ++c)
                    cells.push(r * grid + c + 1)
            }
            compare(positionOf(view, id), cells)
            ids.push(id)
        }
        var original = ids[data.copy]
        var before = positionOf(view, original)
        editor.selectedBlockId = original
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var item = editor.blockItem(original)
        var copyButton = findChild(item, "copyButton")
        tryVerify(function() { return copyButton && copyButton.visible && copyButton.width > 0 }, waitTimeout)
        mouseClick(copyButton)
        verify(Tesyra.Clipboard.hasBlock())
        view.forceActiveFocus()
        var notice = findChild(view, "pageNotice")
        verify(notice)
        if (data.expected === null) {
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            var kept = []
            for (var n = 0; n < ids.length; ++n)
                kept.push(positionOf(view, ids[n]))
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(page(view).blockCount(), data.blocks.length)
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
            for (var m = 0; m < ids.length; ++m)
                compare(positionOf(view, ids[m]), kept[m])
            verify(notice.visible)
            compare(notice.text, "There is no free place on this page for the pasted block: nothing was pasted.")
            // The next change clears the message.
            editor.setPageColor("#fff9c4")
            verify(!notice.visible)
            return
        }
        keyClick(Qt.Key_V, Qt.ControlModifier)
        verify(!notice.visible)
        compare(page(view).blockCount(), data.blocks.length + 1)
        var pasted = -1
        var blocks = page(view).blockQmlList
        for (var k = 0; k < blocks.length; ++k) {
            if (ids.indexOf(blocks[k].id) < 0)
                pasted = blocks[k].id
        }
        verify(pasted !== -1)
        compare(positionOf(view, pasted), data.expected)
        compare(positionOf(view, original), before)
        compare(editor.selectedBlockId, pasted)
        view.undo()
        compare(page(view).blockCount(), data.blocks.length)
    }
}
