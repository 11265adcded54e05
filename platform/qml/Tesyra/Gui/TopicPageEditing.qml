import QtQuick 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "TopicPageGrid.js" as Grid

// The editing logic of the page editor, apart from its view. The author's
// gestures become steps (or macros) on the undo stack; the stack's
// commands then call the eleven model functions (through the editor, which
// they are given), and these copy what they keep into the package and
// never keep or destroy the objects they are given.
QtObject {
    id: editing

    // The TopicPageEditor whose package is edited.
    property var editor: null

    readonly property var __model: editor ? editor.packageModel : null
    readonly property var __stack: editor ? editor.undoStack : null

    // --- Model functions the undo commands call ---------------------------

    function addBlock(pageId, block) {
        if (!__model || !block || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        editor.detach()
        __model.addBlock(pageId, block)
        editor.changed(pageId)
    }

    function removeBlock(pageId, blockId) {
        if (!__model || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        editor.detach()
        __model.removeBlock(pageId, blockId)
        if (editor.selectedBlockId === blockId)
            editor.selectedBlockId = -1
        editor.changed(pageId)
    }

    // Only the block's place on the grid changes.
    function resizeBlock(pageId, block) {
        editor.showPageOf(pageId)
        var page = editor.pageById(pageId)
        if (!page || !block)
            return
        if (page === editor.currentPage) {
            // The shown block is the stored one: its cells change in place.
            var shown = editor.shownBlock(block.id)
            if (shown) {
                shown.position = block.position
                editor.changed(pageId, block.id, true)
                return
            }
        }
        var stored = page.getBlock(block.id)
        if (!stored)
            return
        stored.position = block.position
        __model.updateBlock(pageId, stored)
        stored.destroy()
        editor.changed(pageId, block.id, true)
    }

    function updateBlock(pageId, block) {
        if (!__model || !block || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        __model.updateBlock(pageId, block)
        editor.changed(pageId, block.id)
    }

    function addPage(page, index) {
        if (!__model || !page)
            return
        var at = Math.max(0, Math.min(index, __model.pageCount()))
        editor.detach()
        var stored = __model.insertPage(at, page)
        if (stored)
            stored.destroy()
        editor.currentIndex = at
        if (!editor.hasPreview(page))
            editor.markStale(page.id)
        editor.changed(-1)
    }

    // flag: true when an added page is taken back (the page before it
    // becomes current), false when a page is removed as an edit (the page
    // that takes its place becomes current).
    function removePageAt(index, flag) {
        if (!__model || index < 0 || index >= __model.pageCount())
            return
        editor.detach()
        __model.removePageAt(index)
        var count = __model.pageCount()
        if (count === 0)
            editor.currentIndex = -1
        else if (flag)
            editor.currentIndex = Math.max(0, Math.min(index - 1, count - 1))
        else
            editor.currentIndex = Math.min(index, count - 1)
        editor.changed(-1)
    }

    function movePage(page, index) {
        if (!__model || !page)
            return
        var at = Math.max(0, Math.min(index, __model.pageCount() - 1))
        editor.detach()
        __model.movePage(page.id, at)
        editor.currentIndex = editor.pageIndexOf(page.id)
        editor.changed(-1)
    }

    function updateColumnCount(pageId, count) {
        if (!__model || count < 1 || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        __model.updateColumnCount(pageId, count)
        editor.changed(pageId)
    }

    function updateRowCount(pageId, count) {
        if (!__model || count < 1 || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        __model.updateRowCount(pageId, count)
        editor.changed(pageId)
    }

    function updatePageColor(pageId, color) {
        if (!__model || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        __model.updatePageColor(pageId, String(color))
        editor.changed(pageId)
    }

    function updatePageImage(pageId, image) {
        if (!__model || editor.pageIndexOf(pageId) < 0)
            return
        editor.showPageOf(pageId)
        __model.updatePageImage(pageId, String(image))
        editor.changed(pageId)
    }

    // --- Author gestures, each one step (or one macro) on the stack -------

    function newPage() {
        if (!__model || !__stack)
            return
        var current = editor.currentPage
        var page = __model.getNewPage()
        // Named by the place it takes, as the page list numbers it.
        page.name = qsTr("Page %1").arg(editor.currentIndex + 2)
        if (current) {
            page.columnNumber = current.columnNumber
            page.rowNumber = current.rowNumber
        }
        __stack.addPage(editor, page, editor.currentIndex + 1)
        page.destroy()
    }

    function deleteCurrentPage() {
        var current = editor.currentPage
        if (!current || !__stack)
            return
        var copy = __model.getPage(current.id)
        __stack.removePage(editor, copy, editor.currentIndex)
        copy.destroy()
    }

    function moveCurrentPage(to) {
        var current = editor.currentPage
        if (!current || !__stack || to < 0 || to >= editor.pageCount() || to === editor.currentIndex)
            return
        var copy = __model.getPage(current.id)
        __stack.movePage(editor, copy, editor.currentIndex, to)
        copy.destroy()
    }

    // A new block of a kind in the first free cell of the current page.
    // Returns its id, or -1 (a full page takes none: blocks never overlap).
    function newBlock(type) {
        var page = editor.currentPage
        if (!page || !__stack)
            return -1
        if (!Grid.hasFreeCell(page)) {
            editor.notice = qsTr("There is no free cell on this page for a new block.")
            return -1
        }
        var block = Gui.EditorSupport.newBlock(type)
        if (!block)
            return -1
        var cols = page.columnNumber
        var cell = Grid.freeCell(page)
        var row = Math.floor(cell / cols), column = cell % cols
        block.setPositionFromCorner(cols, row, row, column, column)
        if (type === "quiz") {
            block.question = qsTr("Question")
            block.addChoice(qsTr("Answer %1").arg(1), true)
            block.addChoice(qsTr("Answer %1").arg(2), false)
        }
        var id = block.id
        __stack.addBlock(editor, page.id, block)
        block.destroy()
        editor.selectedBlockId = id
        return id
    }

    function deleteBlock(blockId) {
        var page = editor.currentPage
        if (!page || !__stack)
            return
        var copy = page.getBlock(blockId)
        if (!copy)
            return
        __stack.removeBlock(editor, page.id, copy)
        copy.destroy()
    }

    // Places a block on the cells row .. row + rowSpan - 1 and column ..
    // column + columnSpan - 1 of the current page (clipped to the grid).
    // Blocks never overlap: when other blocks hold some of these cells it
    // goes to the nearest free place of that size, as a paste does; with
    // none but its own it stays, and the author is told. False when it
    // did not move.
    function placeBlock(blockId, row, column, rowSpan, columnSpan) {
        var page = editor.currentPage
        if (!page || !__stack || !page.existsBlock(blockId))
            return false
        var want = Grid.clampedPlace(page, row, column, rowSpan, columnSpan)
        var place = Grid.freePlace(page, want, blockId, true)
        var before = page.getBlock(blockId)
        var after = page.getBlock(blockId)
        var moved = place !== null
                && after.setPositionFromCorner(page.columnNumber, place.row, place.row + place.rowSpan - 1,
                                               place.column, place.column + place.columnSpan - 1)
        if (moved)
            __stack.resizeBlock(editor, page.id, before, after)
        before.destroy()
        after.destroy()
        if (!moved && place !== want)
            editor.notice = qsTr("The cells there are taken by other blocks: the block stays where it was.")
        return moved
    }

    // Stores an edited copy of a block of the current page as one step; the
    // caller keeps its copy.
    function changeBlock(after) {
        var page = editor.currentPage
        if (!page || !__stack || !after)
            return false
        var before = page.getBlock(after.id)
        if (!before)
            return false
        var same = before.compare(after)
        if (!same)
            __stack.updateBlock(editor, page.id, before, after)
        before.destroy()
        return !same
    }

    // A new grid for the current page, as one step. Blocks never overlap:
    // a block that no longer fits goes to the nearest free place of its
    // size; when one finds none the grid stays, the author is told and no
    // step is made. False when the grid did not change.
    function regrid(columns, rows) {
        var page = editor.currentPage
        var most = Gui.EditorSupport.maxGridCount
        if (!page || !__stack || columns < 1 || rows < 1 || columns > most || rows > most)
            return false
        var lastColumns = page.columnNumber, lastRows = page.rowNumber
        if (columns === lastColumns && rows === lastRows)
            return false
        var places = Grid.regridPlaces(page, columns, rows)
        if (!places) {
            editor.notice = qsTr("There is no room for every block on the new grid: the grid stays as it was.")
            return false
        }
        var pageId = page.id
        // The page is shown again once, when every block is in place.
        editor.beginBatch()
        __stack.beginMacro(columns !== lastColumns ? qsTr("update column count") : qsTr("update row count"))
        try {
            for (var k = 0; k < places.length; ++k) {
                var p = places[k]
                var current = editor.pageById(pageId)
                var before = current.getBlock(p.id)
                var after = current.getBlock(p.id)
                if (after.setPositionFromCorner(columns, p.row, p.row + p.rowSpan - 1, p.column,
                                                p.column + p.columnSpan - 1))
                    __stack.resizeBlock(editor, pageId, before, after)
                before.destroy()
                after.destroy()
            }
            if (columns !== lastColumns)
                __stack.updateColumnCount(editor, pageId, lastColumns, columns)
            if (rows !== lastRows)
                __stack.updateRowCount(editor, pageId, lastRows, rows)
        } finally {
            __stack.endMacro()
            editor.endBatch()
        }
        return true
    }

    function setPageColor(color) {
        var page = editor.currentPage
        if (!page || !__stack || String(color) === page.backgroundColor)
            return
        __stack.updatePageColor(editor, page.id, page.backgroundColor, String(color))
    }

    function setPageImage(image) {
        var page = editor.currentPage
        if (!page || !__stack || String(image) === page.backgroundImage)
            return
        __stack.updatePageImage(editor, page.id, page.backgroundImage, String(image))
    }

    // --- Clipboard ----------------------------------------------------------

    function copyBlock(blockId) {
        var page = editor.currentPage
        if (!page || !page.existsBlock(blockId))
            return false
        var copy = page.getBlock(blockId)
        Tesyra.Clipboard.clear()
        Tesyra.Clipboard.addBlock(copy)
        // Its cells are numbered on this grid.
        Tesyra.Clipboard.columnCount = page.columnNumber
        Tesyra.Clipboard.writeBlockData()
        copy.destroy()
        return true
    }

    // The blocks on the clipboard join the current page with new ids, as one
    // step, each as wide and high in cells as it was. Blocks never overlap:
    // a block that finds no free place of its size on the page is left out,
    // and the author is told. Returns the number of blocks
    // pasted.
    function pasteBlocks() {
        var page = editor.currentPage
        if (!page || !__stack || !Tesyra.Clipboard.hasBlock())
            return 0
        Tesyra.Clipboard.readBlockData()
        var blocks = Tesyra.Clipboard.blockQmlList
        var fromColumns = Tesyra.Clipboard.columnCount
        var pageId = page.id
        // The places are found on a copy of the page first, so a paste with
        // no room changes nothing.
        var scratch = page.clone()
        var accepted = []
        for (var i = 0; i < blocks.length; ++i) {
            if (!Grid.hasFreeCell(scratch))
                break
            var copy = Gui.EditorSupport.copyBlock(blocks[i])
            if (!copy)
                continue
            copy.id = copy.getNewId()
            copy.databaseId = -1
            if (Grid.placePasted(copy, scratch, fromColumns)) {
                scratch.addBlock(copy)
                accepted.push(copy)
            } else {
                copy.destroy()
            }
        }
        scratch.destroy()
        if (accepted.length === 0) {
            editor.notice = qsTr("There is no free place on this page for the pasted block: nothing was pasted.")
            return 0
        }
        var last = -1
        // The page is shown again once, when every block is in.
        editor.beginBatch()
        __stack.beginMacro(qsTr("paste blocks"))
        try {
            for (var k = 0; k < accepted.length; ++k) {
                last = accepted[k].id
                __stack.addBlock(editor, pageId, accepted[k])
            }
        } finally {
            __stack.endMacro()
            editor.endBatch()
            for (var d = 0; d < accepted.length; ++d)
                accepted[d].destroy()
        }
        editor.selectedBlockId = last
        if (accepted.length < blocks.length)
            editor.notice = qsTr("Not every block found a free place on this page: %1 of %2 pasted.")
                .arg(accepted.length).arg(blocks.length)
        return accepted.length
    }

    function copyCurrentPage() {
        if (!editor.currentPage)
            return false
        Tesyra.Clipboard.writePage(editor.currentPage)
        return true
    }

    // The page on the clipboard is inserted after the current page, with
    // new ids.
    function pastePage() {
        if (!__model || !__stack || !Tesyra.Clipboard.hasPage())
            return false
        var page = Tesyra.Clipboard.readPage()
        if (!page)
            return false
        Gui.EditorSupport.renewIds(page)
        // Names are not carried; its picture is drawn anew, never shared.
        page.name = qsTr("Page %1").arg(editor.currentIndex + 2)
        page.preview = ""
        __stack.addPage(editor, page, editor.currentIndex + 1)
        page.destroy()
        return true
    }
}
