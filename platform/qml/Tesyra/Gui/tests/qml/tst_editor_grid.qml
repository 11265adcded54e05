import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The page grid in the topic editor: the Columns and Rows fields change it
// without ever putting two blocks on one cell, and a pasted block keeps its
// width and height in cells on a grid of another size; both in the editor
// and in the saved course archive.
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
        id: readerComponent
        Tesyra.ManagerPackage { }
    }

    Component {
        id: signalSpyComponent
        SignalSpy { }
    }

    TestCase {
        id: testCase
        name: "TopicEditorGrid"
        when: windowShown

        property var views: []

        function cleanup() {
            for (var i = 0; i < views.length; ++i)
                views[i].destroy()
            views = []
            testSupport.drainEvents()
        }

        // An editor on a new topic: a new course with one empty page.
        function openEditor(name) {
            var view = viewComponent.createObject(root)
            verify(view)
            var list = views
            list.push(view)
            views = list
            var topic = topicComponent.createObject(null)
            topic.name = name
            var spy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            if (spy.count === 0)
                spy.wait(10000)
            compare(view.packageModel.pageCount(), 1)
            return view
        }

        // The editor drawn, with the keys.
        function show(view) {
            view.forceActiveFocus()
            view.Window.window.update()
            testSupport.waitForFrame(view)
        }

        // Closes an editor; what it put on the clipboard stays there.
        function close(view) {
            views = views.filter(function (v) { return v !== view })
            view.destroy()
            testSupport.drainEvents()
        }

        function page(view, index) {
            return view.pageEditor.pageAt(index === undefined ? view.pageEditor.currentIndex : index)
        }

        function cellsOf(block) {
            var list = []
            for (var i = 0; i < block.position.length; ++i)
                list.push(block.position[i])
            return list
        }

        function positionOf(view, id) {
            var blocks = page(view).blockQmlList
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].id === id)
                    return cellsOf(blocks[i])
            }
            return []
        }

        // The cells of [row, column, rowSpan, columnSpan] on a grid of
        // columns.
        function cells(rect, columns) {
            var list = []
            for (var r = rect[0]; r < rect[0] + rect[2]; ++r) {
                for (var c = rect[1]; c < rect[1] + rect[3]; ++c)
                    list.push(r * columns + c + 1)
            }
            return list
        }

        // Every block of a page on cells of its grid, no cell held twice.
        function verifyApart(pageObject, what) {
            var used = {}
            var total = pageObject.columnNumber * pageObject.rowNumber
            var blocks = pageObject.blockQmlList
            for (var i = 0; i < blocks.length; ++i) {
                var list = cellsOf(blocks[i])
                verify(list.length > 0, what + ": block " + i + " has cells")
                for (var j = 0; j < list.length; ++j) {
                    verify(list[j] >= 1 && list[j] <= total, what + ": cell " + list[j] + " on the grid")
                    verify(!used[list[j]], what + ": two blocks on cell " + list[j])
                    used[list[j]] = true
                }
            }
        }

        // The blocks of a page, by id, with the grid.
        function snapshot(pageObject) {
            var state = { columns: pageObject.columnNumber, rows: pageObject.rowNumber, blocks: {} }
            var blocks = pageObject.blockQmlList
            for (var i = 0; i < blocks.length; ++i)
                state.blocks[blocks[i].id] = cellsOf(blocks[i])
            return JSON.stringify(state)
        }

        // Blocks of kinds placed at [row, column, rowSpan, columnSpan] on a
        // new grid of the current page; their ids.
        function layOut(view, columns, rows, blocks) {
            var editor = view.pageEditor
            editor.regrid(columns, rows)
            compare(page(view).columnNumber, columns)
            compare(page(view).rowNumber, rows)
            var ids = []
            for (var i = 0; i < blocks.length; ++i) {
                var b = blocks[i]
                var id = editor.newBlock(b[0])
                verify(id !== -1)
                editor.placeBlock(id, b[1], b[2], b[3], b[4])
                compare(positionOf(view, id), cells(b.slice(1), columns), "block " + i + " in place")
                ids.push(id)
            }
            return ids
        }

        // The cells of the blocks in list order (a saved block has a new id).
        function cellLists(pageObject) {
            var list = []
            var blocks = pageObject.blockQmlList
            for (var i = 0; i < blocks.length; ++i)
                list.push(cellsOf(blocks[i]))
            return JSON.stringify(list)
        }

        function saveAndWait(view) {
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            verify(view.save())
            savedSpy.wait(30000)
            verify(!view.modified)
        }

        // The course as its saved archive holds it (the caller destroys it).
        function savedPackage(view) {
            saveAndWait(view)
            var reader = createTemporaryObject(readerComponent, testCase)
            var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
            verify(reader.load(view.archivePath))
            redSpy.wait(20000)
            return reader.getPackage()
        }

        function clickIndicator(box, up) {
            var indicator = up ? box.up.indicator : box.down.indicator
            verify(indicator.enabled || indicator.visible)
            mouseClick(indicator)
        }

        // Each row: a page of grid columns x rows with blocks [kind, row,
        // column, rowSpan, columnSpan], one click on a field's "-" or "+",
        // and the blocks' places after it on the new grid (in the order
        // given), or null when no place is left for some block: then the
        // grid stays, the author is told and no step is made. shared: the
        // cells given to a block afterwards, as an earlier editor saved
        // blocks on one cell.
        function test_grid_change_data() {
            return [
                { tag: "columns down, a block as wide as the page", columns: 3, rows: 2, field: "columnBox", up: false,
                  blocks: [["image", 0, 0, 1, 1], ["quiz", 0, 1, 1, 1], ["input_text", 0, 2, 1, 1], ["text", 1, 0, 1, 3]],
                  expected: null },
                { tag: "rows down, the last row full", columns: 3, rows: 2, field: "rowBox", up: false,
                  blocks: [["image", 0, 0, 1, 1], ["quiz", 0, 1, 1, 1], ["input_text", 0, 2, 1, 1], ["text", 1, 0, 1, 3]],
                  expected: null },
                { tag: "columns down, room for the last column", columns: 3, rows: 3, field: "columnBox", up: false,
                  blocks: [["text", 0, 0, 1, 1], ["quiz", 0, 2, 1, 1], ["input_text", 1, 2, 2, 1]],
                  expected: [[0, 0, 1, 1], [0, 1, 1, 1], [1, 1, 2, 1]] },
                { tag: "columns down, to the nearest free place", columns: 4, rows: 2, field: "columnBox", up: false,
                  blocks: [["text", 0, 0, 1, 1], ["link", 1, 2, 1, 1], ["image", 1, 3, 1, 1]],
                  expected: [[0, 0, 1, 1], [1, 2, 1, 1], [0, 2, 1, 1]] },
                { tag: "columns down, no room", columns: 2, rows: 2, field: "columnBox", up: false,
                  blocks: [["text", 0, 0, 1, 1], ["link", 0, 1, 1, 1], ["quiz", 1, 0, 1, 1], ["image", 1, 1, 1, 1]],
                  expected: null },
                { tag: "rows down, room for the last row", columns: 3, rows: 3, field: "rowBox", up: false,
                  blocks: [["text", 0, 0, 1, 1], ["quiz", 1, 1, 2, 1], ["link", 2, 2, 1, 1]],
                  expected: [[0, 0, 1, 1], [0, 1, 2, 1], [1, 2, 1, 1]] },
                { tag: "rows down, a block as high as the page", columns: 3, rows: 3, field: "rowBox", up: false,
                  blocks: [["quiz", 0, 0, 3, 1]],
                  expected: null },
                { tag: "columns up", columns: 3, rows: 3, field: "columnBox", up: true,
                  blocks: [["text", 1, 1, 2, 2], ["quiz", 0, 2, 1, 1]],
                  expected: [[1, 1, 2, 2], [0, 2, 1, 1]] },
                { tag: "rows up", columns: 3, rows: 3, field: "rowBox", up: true,
                  blocks: [["quiz", 2, 2, 1, 1], ["text", 0, 0, 1, 3]],
                  expected: [[2, 2, 1, 1], [0, 0, 1, 3]] },
                { tag: "blocks saved on one cell, columns up", columns: 3, rows: 2, field: "columnBox", up: true,
                  blocks: [["image", 0, 0, 1, 1], ["quiz", 0, 1, 1, 1], ["input_text", 0, 2, 1, 1], ["text", 1, 0, 1, 3]],
                  shared: [2, [2]], expected: [[0, 0, 1, 1], [0, 1, 1, 1], [0, 2, 1, 1], [1, 0, 1, 3]] },
                { tag: "blocks saved on one cell, no room", columns: 2, rows: 2, field: "rowBox", up: true,
                  blocks: [["quiz", 0, 0, 1, 1], ["input_text", 0, 1, 1, 1], ["text", 1, 0, 1, 2]],
                  shared: [1, [1, 2, 3, 4]], expected: null },
                { tag: "a large page, columns down", columns: 15, rows: 20, field: "columnBox", up: false,
                  blocks: [["text", 0, 14, 1, 1], ["quiz", 19, 13, 1, 2], ["input_text", 5, 0, 1, 14]],
                  expected: [[0, 13, 1, 1], [19, 12, 1, 2], [5, 0, 1, 14]] },
                { tag: "a large page, rows up", columns: 15, rows: 20, field: "rowBox", up: true,
                  blocks: [["text", 19, 14, 1, 1]],
                  expected: [[19, 14, 1, 1]] }
            ]
        }

        function test_grid_change(data) {
            var view = openEditor("grid " + data.tag)
            var editor = view.pageEditor
            var ids = layOut(view, data.columns, data.rows, data.blocks)
            if (data.shared) {
                page(view).blockQmlList[data.shared[0]].position = data.shared[1]
                editor.setCurrentIndex(editor.currentIndex)
            }
            show(view)
            var columnBox = findChild(view, "columnBox")
            var rowBox = findChild(view, "rowBox")
            var box = findChild(view, data.field)
            // The fields show the page's grid.
            compare(columnBox.value, data.columns)
            compare(rowBox.value, data.rows)
            var columns = data.columns + (data.field === "columnBox" ? (data.up ? 1 : -1) : 0)
            var rows = data.rows + (data.field === "rowBox" ? (data.up ? 1 : -1) : 0)
            var before = snapshot(page(view))
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            var notice = findChild(view, "pageNotice")
            clickIndicator(box, data.up)
            if (data.expected === null) {
                tryVerify(function () { return notice.visible }, 30000, "the author is told")
                compare(notice.text, "There is no room for every block on the new grid: the grid stays as it was.")
                compare(snapshot(page(view)), before)
                compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
                compare(columnBox.value, data.columns)
                compare(rowBox.value, data.rows)
                if (testShotDir !== "" && data.field === "columnBox" && data.columns === 3)
                    grabImage(view).save(testShotDir + "/editor_grid_refused.png")
            } else {
                verifyApart(page(view), "in the editor")
                compare(page(view).columnNumber, columns)
                compare(page(view).rowNumber, rows)
                compare(columnBox.value, columns)
                compare(rowBox.value, rows)
                verify(!notice.visible)
                for (var i = 0; i < ids.length; ++i)
                    compare(positionOf(view, ids[i]), cells(data.expected[i], columns), "block " + i)
                // One step, undone and redone as a whole.
                compare(Gui.EditorSupport.undoCount(view.undoStack), steps + 1)
                var after = snapshot(page(view))
                view.undo()
                compare(snapshot(page(view)), before)
                compare(columnBox.value, data.columns)
                compare(rowBox.value, data.rows)
                view.redo()
                compare(snapshot(page(view)), after)
                compare(columnBox.value, columns)
            }
            var saved = savedPackage(view)
            var savedPage = saved.pageQmlList[0]
            compare(savedPage.columnNumber, data.expected === null ? data.columns : columns)
            compare(savedPage.rowNumber, data.expected === null ? data.rows : rows)
            compare(cellLists(savedPage), cellLists(page(view)))
            compare(savedPage.blockQmlList.length, ids.length)
            // A refused change keeps the page as it was, shared cells too.
            if (!data.shared || data.expected !== null)
                verifyApart(savedPage, "in the archive")
            saved.destroy()
        }

        // A grid change that moves many blocks shows the page again once,
        // and so do its undo and redo through the buttons.
        function test_large_grid_change_shows_the_page_once() {
            var view = openEditor("large grid change")
            var editor = view.pageEditor
            editor.regrid(15, 20)
            Tesyra.Clipboard.clear()
            for (var r = 2; r < 20; ++r) {
                for (var c = 0; c < 15; ++c) {
                    var block = Gui.EditorSupport.newBlock(c % 2 ? "link" : "image")
                    block.setPositionFromCorner(15, r, r, c, c)
                    Tesyra.Clipboard.addBlock(block)
                    block.destroy()
                }
            }
            Tesyra.Clipboard.columnCount = 15
            Tesyra.Clipboard.writeBlockData()
            compare(editor.pasteBlocks(), 270)
            show(view)
            var made = 0
            var count = function () { ++made }
            editor.blockRepeater.itemAdded.connect(count)
            var editedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: editor, signalName: "edited" })
            try {
                var gestures = [function () { clickIndicator(findChild(view, "columnBox"), false) },
                                function () { mouseClick(findChild(view, "undoButton")) },
                                function () { mouseClick(findChild(view, "redoButton")) }]
                var columns = [14, 15, 14]
                for (var g = 0; g < gestures.length; ++g) {
                    made = 0
                    editedSpy.clear()
                    gestures[g]()
                    compare(page(view).columnNumber, columns[g])
                    compare(made, 270, "the page is shown once")
                    compare(editedSpy.count, 1)
                    verifyApart(page(view), "step " + g)
                }
            } finally {
                editor.blockRepeater.itemAdded.disconnect(count)
            }
            // The last column's blocks went up to the free rows, the nearest
            // first: the one of row 2 to row 1.
            compare(positionOf(view, page(view).blockQmlList[14].id), [1 * 14 + 13 + 1])
        }

        // Each row: a block [kind, row, column, rowSpan, columnSpan] copied
        // on a page of from columns, pasted on a page of to [columns, rows]
        // holding other blocks; where it lands, or null when no place of its
        // size is free: then nothing is pasted.
        function test_paste_across_grids_data() {
            return [
                { tag: "a quiz two high from four columns to three", from: 4, block: ["quiz", 0, 1, 2, 1],
                  to: [3, 3], others: [], expected: [0, 1, 2, 1] },
                { tag: "a square from three columns to five", from: 3, block: ["text", 1, 1, 2, 2],
                  to: [5, 5], others: [], expected: [1, 1, 2, 2] },
                { tag: "its place taken", from: 4, block: ["quiz", 0, 1, 2, 1],
                  to: [3, 3], others: [["text", 0, 0, 1, 2]], expected: [0, 2, 2, 1] },
                { tag: "its place off the grid", from: 5, block: ["link", 0, 4, 2, 1],
                  to: [3, 3], others: [["text", 0, 0, 1, 1]], expected: [0, 1, 2, 1] },
                { tag: "wider than the grid", from: 3, block: ["text", 2, 0, 1, 3],
                  to: [2, 3], others: [], expected: null },
                { tag: "no free place of its size", from: 4, block: ["quiz", 0, 1, 2, 1],
                  to: [3, 2], others: [["text", 0, 0, 1, 3]], expected: null }
            ]
        }

        function test_paste_across_grids(data) {
            var first = openEditor("paste from " + data.tag)
            var source = layOut(first, data.from, 3, [data.block])[0]
            // Copied with the block's button.
            show(first)
            first.pageEditor.selectedBlockId = source
            var copyButton = null
            tryVerify(function () {
                var item = first.pageEditor.blockItem(source)
                copyButton = item ? findChild(item, "copyButton") : null
                return copyButton && copyButton.visible && copyButton.width > 0
            }, 30000)
            mouseClick(copyButton)
            verify(Tesyra.Clipboard.hasBlock())
            close(first)

            // Pasted with the keys.
            var second = openEditor("paste to " + data.tag)
            var others = layOut(second, data.to[0], data.to[1], data.others)
            var kept = others.map(function (id) { return positionOf(second, id) })
            show(second)
            var steps = Gui.EditorSupport.undoCount(second.undoStack)
            var notice = findChild(second, "pageNotice")
            keyClick(Qt.Key_V, Qt.ControlModifier)
            verifyApart(page(second), "in the editor")
            for (var k = 0; k < others.length; ++k)
                compare(positionOf(second, others[k]), kept[k])
            if (data.expected === null) {
                compare(page(second).blockCount(), others.length)
                compare(Gui.EditorSupport.undoCount(second.undoStack), steps)
                verify(notice.visible)
                compare(notice.text, "There is no free place on this page for the pasted block: nothing was pasted.")
                return
            }
            compare(page(second).blockCount(), others.length + 1)
            var pasted = second.pageEditor.selectedBlockId
            verify(others.indexOf(pasted) < 0 && pasted !== -1)
            var wanted = cells(data.expected, data.to[0])
            compare(positionOf(second, pasted), wanted)
            second.undo()
            compare(page(second).blockCount(), others.length)
            second.redo()
            compare(positionOf(second, pasted), wanted)

            var saved = savedPackage(second)
            var savedPage = saved.pageQmlList[0]
            verifyApart(savedPage, "in the archive")
            var found = false
            for (var b = 0; b < savedPage.blockQmlList.length; ++b) {
                var block = savedPage.blockQmlList[b]
                if (block.type === data.block[0] && JSON.stringify(cellsOf(block)) === JSON.stringify(wanted))
                    found = true
            }
            verify(found, "the pasted block saved on its cells")
            saved.destroy()
        }

        // A whole page pasted into a course of another grid keeps its own
        // grid, so its blocks keep their shapes; also through undo and redo.
        function test_paste_page_keeps_its_grid() {
            var first = openEditor("page from four columns")
            var quiz = layOut(first, 4, 3, [["quiz", 0, 1, 2, 1], ["text", 2, 0, 1, 4]])
            verify(first.pageEditor.copyCurrentPage())
            close(first)
            var second = openEditor("page to three columns")
            show(second)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(second.packageModel.pageCount(), 2)
            var pasted = page(second, 1)
            compare(pasted.columnNumber, 4)
            compare(cellsOf(pasted.blockQmlList[0]), [2, 6])
            compare(cellsOf(pasted.blockQmlList[1]), [9, 10, 11, 12])
            verifyApart(pasted, "in the editor")
            second.undo()
            compare(second.packageModel.pageCount(), 1)
            second.redo()
            compare(cellsOf(page(second, 1).blockQmlList[0]), [2, 6])
            var saved = savedPackage(second)
            compare(saved.pageQmlList[1].columnNumber, 4)
            compare(cellsOf(saved.pageQmlList[1].blockQmlList[0]), [2, 6])
            verifyApart(saved.pageQmlList[1], "in the archive")
            saved.destroy()
        }

        // Blocks put on the clipboard without their grid (as an earlier
        // version of the program does) are read on the grid of the page
        // they are pasted on, and still never share a cell.
        function test_paste_without_grid() {
            var view = openEditor("paste without grid")
            var editor = view.pageEditor
            var kept = layOut(view, 3, 3, [["text", 0, 0, 1, 1]])[0]
            var block = Gui.EditorSupport.newBlock("quiz")
            block.setPositionFromCorner(3, 0, 1, 0, 0)   // [1, 4], its top cell taken
            Tesyra.Clipboard.clear()
            Tesyra.Clipboard.addBlock(block)
            block.destroy()
            compare(Tesyra.Clipboard.columnCount, 0)
            Tesyra.Clipboard.writeBlockData()
            show(view)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(page(view).blockCount(), 2)
            compare(positionOf(view, kept), [1])
            compare(positionOf(view, editor.selectedBlockId), [2, 5])
            verifyApart(page(view), "in the editor")
        }
    }
}
