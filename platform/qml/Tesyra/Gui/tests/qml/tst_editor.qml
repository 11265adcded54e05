import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The topic editor: the page editor's functions through the undo commands,
// macros and the undo limit, the clipboard between two editors, the block
// editors and saving into the course archive.
Item {
    id: window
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

    TestCase {
        id: testCase
        name: "TopicEditor"
        when: windowShown

        property var views: []

        function cleanup() {
            for (var i = 0; i < views.length; ++i)
                views[i].destroy()
            views = []
            wait(0)
        }

        // An editor on a new topic: a new course with one empty page.
        function openEditor(name, limit) {
            var view = viewComponent.createObject(window, limit === undefined ? {} : { undoLimit: limit })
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
            compare(view.modified, false)
            return view
        }

        Component {
            id: signalSpyComponent
            SignalSpy { }
        }

        function page(view, index) {
            return view.pageEditor.pageAt(index === undefined ? view.pageEditor.currentIndex : index)
        }

        function storedBlock(view, id) {
            var blocks = page(view).blockQmlList
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].id === id)
                    return blocks[i]
            }
            return null
        }

        function positionOf(view, id) {
            var b = storedBlock(view, id)
            var list = []
            if (b) {
                for (var i = 0; i < b.position.length; ++i)
                    list.push(b.position[i])
            }
            return list
        }

        function pageNames(view) {
            var names = []
            for (var i = 0; i < view.packageModel.pageCount(); ++i)
                names.push(page(view, i).name)
            return names
        }

        // Each row: a gesture that makes one step through one of the page
        // editor's functions, and the state before and after it.
        function test_commands_data() {
            return [
                { tag: "addBlock", prepare: function(v) { return {} },
                  gesture: function(v, s) { s.id = v.pageEditor.newBlock("text") },
                  state: function(v, s) { return page(v).existsBlock(s.id) } },
                { tag: "removeBlock", prepare: function(v) { return { id: v.pageEditor.newBlock("image") } },
                  gesture: function(v, s) { v.pageEditor.deleteBlock(s.id) },
                  state: function(v, s) { return !page(v).existsBlock(s.id) } },
                { tag: "resizeBlock", prepare: function(v) { return { id: v.pageEditor.newBlock("link") } },
                  gesture: function(v, s) { verify(v.pageEditor.placeBlock(s.id, 1, 1, 2, 2)) },
                  state: function(v, s) { return JSON.stringify(positionOf(v, s.id)) === JSON.stringify([5, 6, 8, 9]) } },
                { tag: "updateBlock", prepare: function(v) { return { id: v.pageEditor.newBlock("link") } },
                  gesture: function(v, s) {
                      var after = Gui.EditorSupport.copyBlock(storedBlock(v, s.id))
                      after.link = "https://example.org/"
                      verify(v.pageEditor.changeBlock(after))
                      after.link = "https://changed.example.org/"
                  },
                  state: function(v, s) { return storedBlock(v, s.id).link === "https://example.org/" } },
                { tag: "addPage", prepare: function(v) { return {} },
                  gesture: function(v, s) { v.pageEditor.newPage() },
                  state: function(v, s) { return v.packageModel.pageCount() === 2 && v.pageEditor.currentIndex === 1 } },
                { tag: "removePageAt", prepare: function(v) { v.pageEditor.newPage(); return {} },
                  gesture: function(v, s) { v.pageEditor.setCurrentIndex(0); v.pageEditor.deleteCurrentPage() },
                  state: function(v, s) { return v.packageModel.pageCount() === 1 && page(v, 0).name === "Page 2" } },
                { tag: "movePage", prepare: function(v) { v.pageEditor.newPage(); return {} },
                  gesture: function(v, s) { v.pageEditor.moveCurrentPage(0) },
                  state: function(v, s) { return JSON.stringify(pageNames(v)) === JSON.stringify(["Page 2", "Page 1"]) } },
                { tag: "updateColumnCount", prepare: function(v) { return {} },
                  gesture: function(v, s) { v.pageEditor.setColumnCount(5) },
                  state: function(v, s) { return page(v).columnNumber === 5 && v.pageEditor.layout.columns === 5 } },
                { tag: "updateRowCount", prepare: function(v) { return {} },
                  gesture: function(v, s) { v.pageEditor.setRowCount(2) },
                  state: function(v, s) { return page(v).rowNumber === 2 && v.pageEditor.layout.rows === 2 } },
                { tag: "updatePageColor", prepare: function(v) { return {} },
                  gesture: function(v, s) { v.pageEditor.setPageColor("#ffeb3b") },
                  state: function(v, s) { return page(v).backgroundColor === "#ffeb3b" } },
                { tag: "updatePageImage", prepare: function(v) { return {} },
                  gesture: function(v, s) { s.path = v.pageEditor.choosePageImage(testDataDir + "/picture.png") },
                  state: function(v, s) {
                      return s.path !== "" && page(v).backgroundImage === s.path
                          && s.path.indexOf(v.packageModel.directory + "/images/") === 0
                          && Gui.EditorSupport.fileExists(s.path)
                  } }
            ]
        }

        function test_commands(data) {
            var view = openEditor("commands " + data.tag)
            var s = data.prepare(view)
            var stepsBefore = Gui.EditorSupport.undoCount(view.undoStack)
            verify(!data.state(view, s), "done before the gesture")
            data.gesture(view, s)
            verify(data.state(view, s), "done by the gesture")
            compare(Gui.EditorSupport.undoCount(view.undoStack), stepsBefore + 1)
            verify(view.modified)
            verify(view.undoStack.canUndo)
            view.undo()
            verify(!data.state(view, s), "undone")
            verify(view.undoStack.canRedo)
            view.redo()
            verify(data.state(view, s), "redone")
            view.undo()
            verify(!data.state(view, s), "undone again")
        }

        // One gesture that changes the grid moves every block to the same
        // cells of the new grid: one step, undone as a whole.
        function test_macro_regrid() {
            var view = openEditor("macro")
            var editor = view.pageEditor
            var a = editor.newBlock("text")
            var b = editor.newBlock("image")
            verify(editor.placeBlock(b, 1, 2, 1, 1))   // row 1, column 2 of 3: cell 6
            compare(positionOf(view, b), [6])
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            editor.setColumnCount(4)
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps + 1)
            compare(view.undoStack.undoText, "update column count")
            compare(page(view).columnNumber, 4)
            compare(positionOf(view, b), [7])          // row 1, column 2 of 4
            compare(positionOf(view, a), [1])
            editor.setRowCount(1)                      // row 1 no longer exists
            compare(positionOf(view, b), [3])
            view.undo()
            compare(positionOf(view, b), [7])
            compare(page(view).rowNumber, 3)
            view.undo()
            compare(page(view).columnNumber, 3)
            compare(positionOf(view, b), [6])
            compare(positionOf(view, a), [1])
            view.redo()
            compare(positionOf(view, b), [7])
        }

        // The undo and redo tips name the step while the pointer rests on
        // the button; away from it, steps leave the tips alone.
        function test_undo_redo_tips() {
            var view = openEditor("tips")
            var editor = view.pageEditor
            var undoButton = findChild(view, "undoButton")
            var redoButton = findChild(view, "redoButton")
            verify(undoButton && redoButton)
            var b = editor.newBlock("text")
            verify(editor.placeBlock(b, 1, 2, 1, 1))
            editor.setColumnCount(4)
            var undoTips = createTemporaryObject(signalSpyComponent, testCase,
                                                 { target: undoButton, signalName: "tooltipChanged" })
            var redoTips = createTemporaryObject(signalSpyComponent, testCase,
                                                 { target: redoButton, signalName: "tooltipChanged" })
            view.undo()
            view.undo()
            view.redo()
            view.redo()
            compare(undoTips.count, 0)
            compare(redoTips.count, 0)

            mouseMove(undoButton, undoButton.width / 2, undoButton.height / 2)
            tryVerify(function () { return undoButton.ToolTip.toolTip.visible }, 30000)
            compare(undoButton.ToolTip.text, "Undo update column count")
            view.undo()
            verify(view.undoStack.undoText !== "update column count")
            compare(undoButton.ToolTip.text, "Undo " + view.undoStack.undoText)
            verify(undoButton.ToolTip.toolTip.visible)
            mouseMove(redoButton, redoButton.width / 2, redoButton.height / 2)
            tryVerify(function () { return redoButton.ToolTip.toolTip.visible
                                    && redoButton.ToolTip.toolTip.text === "Redo update column count" }, 30000)
            mouseMove(view, view.width / 2, view.height / 2)
            tryVerify(function () { return !redoButton.ToolTip.toolTip.visible }, 30000)
        }

        function test_undo_limit() {
            var view = openEditor("limit", 3)
            compare(Gui.EditorSupport.undoLimit(view.undoStack), 3)
            var colours = ["#000001", "#000002", "#000003", "#000004", "#000005"]
            for (var i = 0; i < colours.length; ++i)
                view.pageEditor.setPageColor(colours[i])
            compare(Gui.EditorSupport.undoCount(view.undoStack), 3)
            compare(Gui.EditorSupport.undoIndex(view.undoStack), 3)
            view.undo()
            view.undo()
            view.undo()
            verify(!view.undoStack.canUndo)
            // The two oldest steps are gone: their colours stay.
            compare(page(view).backgroundColor, "#000002")
            // A clean state that fell off the history cannot come back.
            verify(view.modified)
        }

        function test_keys_and_buttons() {
            var view = openEditor("keys")
            view.forceActiveFocus()
            var id = view.pageEditor.newBlock("text")
            verify(page(view).existsBlock(id))
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            verify(!page(view).existsBlock(id))
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
            verify(page(view).existsBlock(id))
            var undoButton = findChild(view, "undoButton")
            var redoButton = findChild(view, "redoButton")
            verify(undoButton.enabled)
            verify(!redoButton.enabled)
            mouseClick(undoButton)
            verify(!page(view).existsBlock(id))
            verify(redoButton.enabled)
            mouseClick(redoButton)
            verify(page(view).existsBlock(id))
        }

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

        // Each kind's editor writes its fields into the block as one step.
        function test_block_editors_data() {
            return [
                { tag: "image", kind: "image",
                  fill: function(e) { verify(e.chooseImage(testDataDir + "/picture.png") !== "") },
                  check: function(b, v) { return b.image.indexOf(v.packageModel.directory + "/images/picture") === 0 } },
                { tag: "video", kind: "video",
                  fill: function(e) { setField(e, "videoField", "https://video.example.org/film.mp4") },
                  check: function(b) { return b.video === "https://video.example.org/film.mp4" } },
                { tag: "video file typed", kind: "video",
                  fill: function(e) { setField(e, "videoField", testDataDir + "/picture.png") },
                  check: function(b, v) { return b.video.indexOf(v.packageModel.directory + "/videos/picture") === 0 } },
                { tag: "link", kind: "link",
                  fill: function(e) { setField(e, "linkField", "https://www.example.org/") },
                  check: function(b) { return b.link === "https://www.example.org/" } },
                { tag: "input_text", kind: "input_text",
                  fill: function(e) { setField(e, "inputPlaceholder", "Your name") },
                  check: function(b) { return b.placeholder === "Your name" } },
                { tag: "quiz", kind: "quiz",
                  fill: function(e) {
                      e.addChoice()
                      e.choiceModel.setProperty(2, "text", "Paris")
                      e.setRight(2, true)     // one right answer: the first is unticked
                      setField(e, "questionField", "Capital of France?")
                  },
                  check: function(b) {
                      return b.question === "Capital of France?" && b.choices.length === 3 && b.choices[2] === "Paris"
                          && b.getResult(2) && !b.getResult(0) && !b.getResult(1)
                  } },
                { tag: "background", kind: "text",
                  fill: function(e) { e.backgroundColor = "#fff9c4" },
                  check: function(b) { return b.backgroundColor === "#fff9c4" } }
            ]
        }

        // A text field of the block editor by its object name.
        function setField(root, name, text) {
            var field = findChild(root, name)
            verify(field, "field " + name)
            field.text = text
        }

        function test_block_editors(data) {
            var view = openEditor("kinds " + data.tag)
            var id = view.pageEditor.newBlock(data.kind)
            var item = view.pageEditor.blockItem(id)
            verify(item)
            verify(item.openEditor())
            verify(item.editing)
            tryVerify(function() { return item.blockEditor !== null }, 30000)
            data.fill(item.blockEditor)
            verify(!data.check(storedBlock(view, id), view), "nothing stored before OK")
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            item.closeEditor(true)
            verify(data.check(storedBlock(view, id), view))
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps + 1)
            view.undo()
            verify(!data.check(storedBlock(view, id), view))
        }

        // OK without a change stores nothing and makes no step.
        function test_unchanged_editor_makes_no_step_data() {
            return [ { tag: "text" }, { tag: "image" }, { tag: "video" }, { tag: "link" },
                     { tag: "input_text" }, { tag: "quiz" } ]
        }

        function test_unchanged_editor_makes_no_step(data) {
            var view = openEditor("unchanged " + data.tag)
            var id = view.pageEditor.newBlock(data.tag)
            var item = view.pageEditor.blockItem(id)
            verify(item.openEditor())
            tryVerify(function() { return item.editorOpened }, 30000)
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            item.closeEditor(true)
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
        }

        function test_cancelled_editor_changes_nothing() {
            var view = openEditor("cancel")
            var id = view.pageEditor.newBlock("link")
            var item = view.pageEditor.blockItem(id)
            verify(item.openEditor())
            tryVerify(function() { return item.blockEditor !== null }, 30000)
            setField(item.blockEditor, "linkField", "https://nowhere.example.org/")
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            item.closeEditor(false)
            compare(storedBlock(view, id).link, "")
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
        }

        // Dragging a block and its corner snaps it to the grid as steps.
        function test_drag_and_resize() {
            var view = openEditor("drag")
            var editor = view.pageEditor
            var id = editor.newBlock("text")
            view.Window.window.update()
            waitForRendering(view)
            var item = editor.blockItem(id)
            // Pressed on the grid, which stays in place while the item moves.
            var grid = editor.layout
            mouseDrag(grid, 20, 20, grid.cellWidth + 5, grid.cellHeight + 5)
            tryVerify(function() { return JSON.stringify(positionOf(view, id)) === JSON.stringify([5]) }, 30000)
            item = editor.blockItem(id)
            editor.selectedBlockId = id
            var handle = findChild(item, "resizeHandle")
            verify(handle.visible)
            var corner = handle.mapToItem(grid, handle.width / 2, handle.height / 2)
            mouseDrag(grid, corner.x, corner.y, grid.cellWidth, grid.cellHeight)
            tryVerify(function() { return JSON.stringify(positionOf(view, id)) === JSON.stringify([5, 6, 8, 9]) }, 30000)
            view.undo()
            compare(positionOf(view, id), [5])
            view.undo()
            compare(positionOf(view, id), [1])
            if (testShotDir !== "")
                grabImage(view).save(testShotDir + "/editor_page.png")
        }

        // The item drawn topmost at (x, y) of root, in root's coordinates.
        function itemAt(root, x, y) {
            var kids = []
            for (var i = 0; i < root.children.length; ++i)
                kids.push({ item: root.children[i], index: i })
            kids.sort(function (a, b) { return b.item.z - a.item.z || b.index - a.index })
            for (var k = 0; k < kids.length; ++k) {
                var kid = kids[k].item
                if (!kid.visible || kid.opacity === 0)
                    continue
                var p = root.mapToItem(kid, x, y)
                if (kid.clip && (p.x < 0 || p.y < 0 || p.x >= kid.width || p.y >= kid.height))
                    continue
                var found = itemAt(kid, p.x, p.y)
                if (found)
                    return found
            }
            return x >= 0 && y >= 0 && x < root.width && y < root.height ? root : null
        }

        function isWithin(item, ancestor) {
            for (var i = item; i; i = i.parent) {
                if (i === ancestor)
                    return true
            }
            return false
        }

        function overlaps(a, b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
        }

        // The selected block's buttons cover none of its first line, which
        // still takes the pointer, and they stay on the page and work: on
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
            }, 30000)
            var buttons = ["editButton", "copyButton", "removeButton"].map(function (name) {
                return findChild(item, name)
            })
            tryVerify(function () { return buttons.every(function (b) { return b && b.visible && b.width > 0 }) }, 30000)
            view.Window.window.update()
            waitForRendering(view)

            var text = item.kindItem.textItem
            var caret = text.positionToRectangle(0)
            var line = text.mapToItem(view, 0, caret.y, text.width, caret.height)
            var sheet = grid.mapToItem(view, 0, 0, grid.width, grid.height)
            for (var i = 0; i < buttons.length; ++i) {
                var r = buttons[i].mapToItem(view, 0, 0, buttons[i].width, buttons[i].height)
                verify(!overlaps(r, line), buttons[i].objectName + " over the first line")
                verify(r.x >= sheet.x - 0.5 && r.y >= sheet.y - 0.5 && r.x + r.width <= sheet.x + sheet.width + 0.5
                       && r.y + r.height <= sheet.y + sheet.height + 0.5, buttons[i].objectName + " off the page")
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

            mouseClick(buttons[0])
            tryVerify(function () { return item.editorOpened }, 30000)
            item.closeEditor(false)
            tryVerify(function () { return !item.editing }, 30000)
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
            verify(item.openEditor())
            tryVerify(function() { return item.blockEditor !== null }, 30000)
            tryVerify(function() { return item.editorOpened }, 30000)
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
            tryVerify(function() { return item.blockEditor !== null }, 30000)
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
            savedSpy.wait(20000)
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
            redSpy.wait(20000)
            var read = reader.getPackage()
            compare(read.pageCount(), 1)
            var blocks = read.pageQmlList[0].blockQmlList
            compare(blocks.length, 1)
            verify(/font-weight:\s*[67]00/.test(blocks[0].text), blocks[0].text)
            verify(blocks[0].text.indexOf("href=\"http://www.example.org\"") >= 0)
            verify(blocks[0].text.indexOf("Hello") >= 0)
            read.destroy()
        }

        // A saved course opens again with its pages.
        function test_reopen_saved_course() {
            var view = openEditor("reopen")
            view.pageEditor.newPage()
            view.pageEditor.newBlock("quiz")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            verify(view.save())
            savedSpy.wait(20000)
            var topic = view.getCurrentTopic()
            var again = viewComponent.createObject(window)
            var list = views
            list.push(again)
            views = list
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
            verify(again.load(topic))
            topic.destroy()
            loadedSpy.wait(20000)
            compare(again.packageModel.pageCount(), 2)
            // The bar names the topic.
            compare(again.title, "reopen")
            compare(findChild(again.header, "topicTitle").text, "reopen")
            compare(again.pageEditor.pageAt(1).blockCount(), 1)
            compare(again.pageEditor.pageAt(1).blockQmlList[0].type, "quiz")
            verify(!again.undoStack.canUndo)
        }
    
        // Leaving the editor with unsaved edits saves them first.
        function test_close_saves_first() {
            var view = openEditor("close")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            var closedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "pageClosed" })
            view.pageEditor.newBlock("text")
            verify(!view.close())
            compare(closedSpy.count, 0)
            closedSpy.wait(20000)
            compare(savedSpy.count, 1)
            verify(Gui.EditorSupport.fileExists(view.archivePath))
            // Nothing to save: closes at once.
            verify(view.close())
            compare(savedSpy.count, 1)
            compare(closedSpy.count, 2)
        }

        // A topic with two courses: changing the course saves the edits of
        // the one left, and each course keeps its own pages.
        function test_two_courses() {
            var view = viewComponent.createObject(window)
            var list = views
            list.push(view)
            views = list
            var topic = topicComponent.createObject(null)
            topic.name = "two courses"
            for (var v = 1; v <= 2; ++v) {
                var course = topic.getNewCourse()
                course.version = v
                course.package = appInterface.getNewPackageName()
                topic.addCourse(course)
                course.destroy()
            }
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            verify(view.load(topic))
            topic.destroy()
            compare(view.currentVersion, 1)
            var first = view.archivePath
            view.pageEditor.newPage()
            verify(!view.switchVersion(2))
            savedSpy.wait(20000)
            tryCompare(view, "currentVersion", 2, 30000)
            verify(Gui.EditorSupport.fileExists(first))
            verify(view.archivePath !== first)
            compare(view.packageModel.pageCount(), 1)
            loadedSpy.clear()
            verify(view.switchVersion(1))
            loadedSpy.wait(20000)
            compare(view.packageModel.pageCount(), 2)
            compare(savedSpy.count, 1)
        }

        // A course whose archive cannot be read is not opened, and nothing
        // is written over that archive.
        function test_broken_archive_is_not_overwritten() {
            var view = viewComponent.createObject(window)
            var list = views
            list.push(view)
            views = list
            var topic = topicComponent.createObject(null)
            topic.name = "broken"
            var course = topic.getNewCourse()
            course.version = 1
            course.package = appInterface.getNewPackageName()
            var path = appInterface.getCourseOutputArchivePath(course.package)
            topic.addCourse(course)
            course.destroy()
            verify(testFiles.writeText(path, "not an archive"))
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            tryVerify(function() { return view.errorText !== "" }, 30000)
            verify(!view.loading)
            compare(loadedSpy.count, 0)
            compare(view.packageModel.pageCount(), 0)
            view.pageEditor.newPage()
            verify(!view.save())
            compare(testFiles.readText(path), "not an archive")
        }

        // A save that cannot write the archive says so and keeps the edits
        // marked unsaved.
        function test_failed_save_is_reported() {
            var view = openEditor("failing")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            var failedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "saveFailed" })
            view.pageEditor.newBlock("text")
            // A folder where the archive should go.
            verify(Gui.EditorSupport.prepareFolder(view.archivePath))
            verify(view.save())
            failedSpy.wait(20000)
            compare(savedSpy.count, 0)
            verify(view.modified)
            verify(view.errorText !== "")
            verify(!view.saving)
        }

        // Saving draws the current page into its preview picture, which
        // travels in the archive's "preview" folder.
        function test_preview_saved() {
            var view = openEditor("preview")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            view.pageEditor.setPageColor("#4caf50")
            view.Window.window.update()
            waitForRendering(view)
            verify(view.save())
            savedSpy.wait(20000)
            var preview = page(view, 0).preview
            verify(preview.indexOf(view.packageModel.directory + "/preview/") === 0, preview)
            verify(Gui.EditorSupport.fileExists(preview))

            var reader = createTemporaryObject(readerComponent, testCase)
            var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
            verify(reader.load(view.archivePath))
            redSpy.wait(20000)
            var read = reader.getPackage()
            var stored = read.pageQmlList[0].preview
            verify(stored.indexOf("/preview/") > 0, stored)
            verify(Gui.EditorSupport.fileExists(stored))
            read.destroy()
        }
    }
}
