import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// Blocks on the topic editor's grid: a new block on a full page, dragging
// and resizing, drops on taken cells, the selected block's buttons and the
// notice line.
EditorTestCase {
    id: testCase
    name: "TopicEditorPlacing"

    // A full page takes no new block: it says so and changes nothing.
    function test_new_block_on_full_page() {
        var view = openEditor("full page new block")
        var editor = view.pageEditor
        editor.regrid(2, 1)
        var first = editor.newBlock("text")
        var second = editor.newBlock("link")
        compare(positionOf(view, first), [1])
        compare(positionOf(view, second), [2])
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        compare(editor.newBlock("quiz"), -1)
        compare(page(view).blockCount(), 2)
        compare(positionOf(view, first), [1])
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
        var notice = findChild(view, "pageNotice")
        verify(notice.visible)
        compare(notice.text, "There is no free cell on this page for a new block.")
        // With a cell free again, the block comes there.
        view.undo()
        verify(!notice.visible)
        var third = editor.newBlock("quiz")
        verify(third !== -1)
        compare(positionOf(view, third), [2])
    }

    // Dragging a block and its corner snaps it to the grid as steps.
    function test_drag_and_resize() {
        var view = openEditor("drag")
        var editor = view.pageEditor
        var id = editor.newBlock("text")
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var item = editor.blockItem(id)
        // Pressed on the grid, which stays in place while the item moves.
        var grid = editor.layout
        mouseDrag(grid, 20, 20, grid.cellWidth + 5, grid.cellHeight + 5)
        tryVerify(function() { return JSON.stringify(positionOf(view, id)) === JSON.stringify([5]) }, waitTimeout)
        item = editor.blockItem(id)
        editor.selectedBlockId = id
        var handle = findChild(item, "resizeHandle")
        verify(handle.visible)
        var corner = handle.mapToItem(grid, handle.width / 2, handle.height / 2)
        mouseDrag(grid, corner.x, corner.y, grid.cellWidth, grid.cellHeight)
        tryVerify(function() { return JSON.stringify(positionOf(view, id)) === JSON.stringify([5, 6, 8, 9]) }, waitTimeout)
        view.undo()
        compare(positionOf(view, id), [5])
        view.undo()
        compare(positionOf(view, id), [1])
        if (testShotDir !== "")
            grabImage(view).save(testShotDir + "/editor_page.png")
    }

    // A block dragged onto cells other blocks hold goes to the nearest
    // free place of its size, as one step; with none but its own it stays
    // where it was, the editor says so and no step is made. Blocks never
    // share a cell. blocks: [row, column, rowSpan, columnSpan] on a 3x3
    // page; the first is dragged by its top left cell to [row, column].
    function test_drag_onto_taken_cells_data() {
        return [
            { tag: "nearest free cell", blocks: [[0, 0, 1, 1], [1, 1, 1, 1], [1, 0, 1, 1]], to: [1, 1],
              expected: [2] },
            { tag: "nearest free place of two cells", blocks: [[0, 0, 1, 2], [2, 1, 1, 1]], to: [2, 0],
              expected: [4, 5] },
            { tag: "onto a neighbour on a full page",
              blocks: [[0, 0, 1, 1], [0, 1, 1, 1], [0, 2, 1, 1], [1, 0, 1, 1], [1, 1, 1, 1], [1, 2, 1, 1],
                       [2, 0, 1, 1], [2, 1, 1, 1], [2, 2, 1, 1]], to: [1, 1], expected: null },
            { tag: "no other free place of its size", blocks: [[0, 0, 2, 2], [1, 2, 1, 1], [2, 0, 1, 1]],
              to: [1, 1], expected: null }
        ]
    }

    function test_drag_onto_taken_cells(data) {
        var view = openEditor("drag taken " + data.tag)
        var editor = view.pageEditor
        var ids = []
        for (var i = 0; i < data.blocks.length; ++i) {
            var b = data.blocks[i]
            var id = editor.newBlock(i === 0 ? "link" : "input_text")
            verify(id !== -1)
            editor.placeBlock(id, b[0], b[1], b[2], b[3])
            ids.push(id)
        }
        var kept = ids.map(function (id) { return positionOf(view, id) })
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var grid = editor.layout
        var from = data.blocks[0]
        tryVerify(function () {
            var item = editor.blockItem(ids[0])
            return item && Math.abs(item.x - from[1] * grid.cellWidth) < 1
                    && Math.abs(item.width - from[3] * grid.cellWidth) < 1
        }, waitTimeout)
        var steps = Gui.EditorSupport.undoCount(view.undoStack)
        var notice = findChild(view, "pageNotice")
        // Pressed in the middle of the block's top left cell.
        mouseDrag(grid, (from[1] + 0.5) * grid.cellWidth, (from[0] + 0.5) * grid.cellHeight,
                  (data.to[1] - from[1]) * grid.cellWidth + 5, (data.to[0] - from[0]) * grid.cellHeight + 5)
        if (data.expected === null) {
            tryVerify(function () { return notice.visible }, waitTimeout, "the author is told")
            if (testShotDir !== "" && data.tag === "onto a neighbour on a full page")
                grabImage(view).save(testShotDir + "/editor_drag_refused.png")
            compare(notice.text, "The cells there are taken by other blocks: the block stays where it was.")
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
            for (var k = 0; k < ids.length; ++k)
                compare(positionOf(view, ids[k]), kept[k])
            var item = editor.blockItem(ids[0])
            tryVerify(function () {
                return Math.abs(item.x - from[1] * grid.cellWidth) < 1 && Math.abs(item.y - from[0] * grid.cellHeight) < 1
            }, waitTimeout, "the block is drawn back in its place")
            return
        }
        tryVerify(function () { return JSON.stringify(positionOf(view, ids[0])) === JSON.stringify(data.expected) },
                  waitTimeout, "moved to the nearest free place")
        compare(Gui.EditorSupport.undoCount(view.undoStack), steps + 1)
        verify(!notice.visible)
        for (var o = 1; o < ids.length; ++o)
            compare(positionOf(view, ids[o]), kept[o])
        var used = {}
        var blocks = page(view).blockQmlList
        for (var n = 0; n < blocks.length; ++n) {
            for (var c = 0; c < blocks[n].position.length; ++c) {
                var cell = blocks[n].position[c]
                verify(!used[cell], "two blocks on cell " + cell)
                used[cell] = true
            }
        }
        view.undo()
        compare(positionOf(view, ids[0]), kept[0])
    }

    // The selected block's buttons cover none of its first line, which
    // still takes the pointer, and they stay on the page (or over its
    // margin above a block at its top) and work: on
    // blocks in the top row, lower down, across the page and as large as
    // the page.
    function test_block_buttons_leave_first_line_data() {
        return [
            { tag: "top row", row: 0, column: 0, rowSpan: 1, columnSpan: 1 },
            { tag: "lower row", row: 1, column: 1, rowSpan: 1, columnSpan: 2 },
            { tag: "bottom row across", row: 2, column: 0, rowSpan: 1, columnSpan: 3 },
            { tag: "two rows at the right", row: 0, column: 2, rowSpan: 2, columnSpan: 1 },
            { tag: "whole page", row: 0, column: 0, rowSpan: 3, columnSpan: 3 }
        ]
    }

    function test_block_buttons_leave_first_line(data) {
        var view = openEditor("buttons " + data.tag)
        var editor = view.pageEditor
        var grid = editor.layout
        var id = editor.newBlock("text")
        var copy = page(view).getBlock(id)
        copy.text = "Lava flows down the side of the volcano and cools into new rock over many years."
        verify(editor.changeBlock(copy))
        copy.destroy()
        editor.placeBlock(id, data.row, data.column, data.rowSpan, data.columnSpan)
        editor.selectedBlockId = id
        var item = null
        tryVerify(function () {
            item = editor.blockItem(id)
            return item && item.kindItem && item.kindItem.textItem && item.kindItem.textItem.length > 0
                    && Math.abs(item.y - data.row * grid.cellHeight) < 1
                    && Math.abs(item.height - data.rowSpan * grid.cellHeight) < 1
                    && Math.abs(item.width - data.columnSpan * grid.cellWidth) < 1
        }, waitTimeout)
        var buttons = ["editButton", "copyButton", "removeButton"].map(function (name) {
            return findChild(item, name)
        })
        tryVerify(function () { return buttons.every(function (b) { return b && b.visible && b.width > 0 }) }, waitTimeout)
        view.Window.window.update()
        testSupport.waitForFrame(view)

        var text = item.kindItem.textItem
        var caret = text.positionToRectangle(0)
        var line = text.mapToItem(view, 0, caret.y, text.width, caret.height)
        var sheet = grid.mapToItem(view, 0, 0, grid.width, grid.height)
        for (var i = 0; i < buttons.length; ++i) {
            var r = buttons[i].mapToItem(view, 0, 0, buttons[i].width, buttons[i].height)
            verify(!overlaps(r, line), buttons[i].objectName + " over the first line")
            verify(r.x >= sheet.x - 0.5 && r.x + r.width <= sheet.x + sheet.width + 0.5
                   && r.y + r.height <= sheet.y + sheet.height + 0.5
                   && (r.y >= sheet.y - 0.5 || (data.row === 0 && r.y + r.height <= sheet.y + 0.5)),
                   buttons[i].objectName + " off the page")
        }
        var points = [line.x + 4, line.x + line.width / 2, line.x + line.width - 4]
        for (var p = 0; p < points.length; ++p) {
            var hit = itemAt(view, points[p], line.y + line.height / 2)
            verify(hit && isWithin(hit, item), "the first line is not the block's at " + points[p])
            for (var b = 0; b < buttons.length; ++b)
                verify(!isWithin(hit, buttons[b]), buttons[b].objectName + " takes the first line at " + points[p])
        }
        if (testShotDir !== "")
            grabImage(view).save(testShotDir + "/editor_buttons_" + data.tag.replace(/ /g, "_") + ".png")

        openEditorAtOnce(item, function () { mouseClick(buttons[0]) })
        tryVerify(function () { return item.editorOpened }, waitTimeout)
        item.closeEditor(false)
        tryVerify(function () { return !item.editing }, waitTimeout)
    }

    // The selected block's buttons show above every block and lie over
    // no other block, so a neighbour's controls (an image's full-screen
    // button, a video's) stay free.
    function test_block_buttons_leave_neighbours_data() {
        return [
            { tag: "image above", kind: "image", neighbour: [0, 2, 1, 1], selected: [1, 2, 1, 1] },
            { tag: "image above and below", kind: "image", neighbour: [0, 2, 1, 1], selected: [1, 2, 1, 1],
              below: [2, 2, 1, 1] },
            { tag: "video above", kind: "video", neighbour: [0, 1, 1, 2], selected: [1, 1, 1, 2] },
            { tag: "video below", kind: "video", neighbour: [1, 0, 2, 3], selected: [0, 0, 1, 3] }
        ]
    }

    function test_block_buttons_leave_neighbours(data) {
        var view = openEditor("neighbours " + data.tag)
        var editor = view.pageEditor
        var grid = editor.layout
        var other = editor.newBlock(data.kind)
        var copy = page(view).getBlock(other)
        if (data.kind === "image")
            copy.image = Gui.EditorSupport.importFile(view.packageModel.directory, "images", testDataDir + "/picture.png")
        else
            copy.video = "https://video.example.org/film.mp4"
        verify(editor.changeBlock(copy))
        copy.destroy()
        editor.placeBlock(other, data.neighbour[0], data.neighbour[1], data.neighbour[2], data.neighbour[3])
        var third = -1
        if (data.below) {
            third = editor.newBlock("video")
            editor.placeBlock(third, data.below[0], data.below[1], data.below[2], data.below[3])
        }
        var id = editor.newBlock("text")
        editor.placeBlock(id, data.selected[0], data.selected[1], data.selected[2], data.selected[3])
        editor.selectedBlockId = id
        var item = null
        tryVerify(function () {
            item = editor.blockItem(id)
            return item && Math.abs(item.y - data.selected[0] * grid.cellHeight) < 1
                    && Math.abs(item.width - data.selected[3] * grid.cellWidth) < 1
        }, waitTimeout)
        var buttons = ["editButton", "copyButton", "removeButton"].map(function (name) {
            return findChild(item, name)
        })
        tryVerify(function () { return buttons.every(function (b) { return b && b.visible && b.width > 0 }) }, waitTimeout)
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var others = [editor.blockItem(other)]
        if (third !== -1)
            others.push(editor.blockItem(third))
        for (var i = 0; i < buttons.length; ++i) {
            var r = buttons[i].mapToItem(view, 0, 0, buttons[i].width, buttons[i].height)
            for (var o = 0; o < others.length; ++o) {
                var n = others[o].mapToItem(view, 0, 0, others[o].width, others[o].height)
                verify(!overlaps(r, n), buttons[i].objectName + " over the neighbour")
            }
            var hit = itemAt(view, r.x + r.width / 2, r.y + r.height / 2)
            verify(hit && isWithin(hit, buttons[i]), buttons[i].objectName + " under something else")
        }
        if (testShotDir !== "")
            grabImage(view).save(testShotDir + "/editor_neighbours_" + data.tag.replace(/ /g, "_") + ".png")
        mouseClick(buttons[1])
        verify(Tesyra.Clipboard.hasBlock())
    }

    // A notice in the status line leaves the page where it was.
    function test_notice_does_not_move_the_page() {
        var view = openEditor("steady")
        var sheet = findChild(view.pageEditor, "pageSheet")
        testSupport.waitForFrame(view)
        var before = sheet.mapToItem(null, 0, 0, sheet.width, sheet.height)
        view.pageEditor.notice = "No free place for this block on the page."
        var notice = findChild(view, "pageNotice")
        tryCompare(notice, "visible", true, waitTimeout)
        testSupport.waitForFrame(view)
        var during = sheet.mapToItem(null, 0, 0, sheet.width, sheet.height)
        compare(during.y, before.y)
        compare(during.height, before.height)
        view.pageEditor.notice = ""
        view.errorText = "The topic could not be saved"
        testSupport.waitForFrame(view)
        compare(sheet.mapToItem(null, 0, 0, sheet.width, sheet.height).height, before.height)
    }
}
