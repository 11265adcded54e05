import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Tesyra.Gui 1.0 as Gui

// The topic editor's undo: each of the page editor's functions as one
// step, macros, the undo limit, the tips, the keys and buttons, and the
// page an undone step shows.
EditorTestCase {
    id: testCase
    name: "TopicEditorUndo"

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
        // The tips open as soon as the pointer is on a button.
        undoButton.ToolTip.delay = 0
        redoButton.ToolTip.delay = 0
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
        tryVerify(function () { return undoButton.ToolTip.toolTip.visible }, waitTimeout)
        compare(undoButton.ToolTip.text, "Undo update column count")
        view.undo()
        verify(view.undoStack.undoText !== "update column count")
        compare(undoButton.ToolTip.text, "Undo " + view.undoStack.undoText)
        verify(undoButton.ToolTip.toolTip.visible)
        mouseMove(redoButton, redoButton.width / 2, redoButton.height / 2)
        tryVerify(function () { return redoButton.ToolTip.toolTip.visible
                                && redoButton.ToolTip.toolTip.text === "Redo update column count" }, waitTimeout)
        mouseMove(view, view.width / 2, view.height / 2)
        tryVerify(function () { return !redoButton.ToolTip.toolTip.visible }, waitTimeout)
    }

    // The tips name a block by its kind as the author reads it, never
    // by its type.
    function test_undo_redo_tips_name_the_block_kind() {
        var view = openEditor("kinds")
        var editor = view.pageEditor
        var undoButton = findChild(view, "undoButton")
        var redoButton = findChild(view, "redoButton")
        undoButton.ToolTip.delay = 0
        redoButton.ToolTip.delay = 0
        verify(editor.newBlock("input_text") !== -1)
        mouseMove(undoButton, undoButton.width / 2, undoButton.height / 2)
        tryVerify(function () { return undoButton.ToolTip.toolTip.visible }, waitTimeout)
        compare(undoButton.ToolTip.text, "Undo add block input text")
        verify(editor.newBlock("quiz") !== -1)
        compare(undoButton.ToolTip.text, "Undo add block quiz")
        view.undo()
        mouseMove(redoButton, redoButton.width / 2, redoButton.height / 2)
        tryVerify(function () { return redoButton.ToolTip.toolTip.visible }, waitTimeout)
        compare(redoButton.ToolTip.text, "Redo add block quiz")
        view.undo()
        compare(redoButton.ToolTip.text, "Redo add block input text")
        // Other steps keep their text.
        view.redo()
        view.redo()
        editor.setColumnCount(4)
        mouseMove(undoButton, undoButton.width / 2, undoButton.height / 2)
        tryVerify(function () { return undoButton.ToolTip.toolTip.visible }, waitTimeout)
        compare(undoButton.ToolTip.text, "Undo update column count")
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

    // Undo and redo show the page where their step happened.
    function test_undo_shows_its_page_data() {
        return [
            { tag: "add block", gesture: function(e) { e.newBlock("text") },
              shown: function(e) { return e.blockRepeater.count } },
            { tag: "move block", prepare: function(e) { return e.newBlock("text") },
              gesture: function(e, id) { verify(e.placeBlock(id, 2, 2, 1, 1)) },
              shown: function(e, id) { var item = e.blockItem(id); return item ? Math.round(item.x) : -1 } },
            { tag: "page colour", gesture: function(e) { e.setPageColor("#ffeb3b") },
              shown: function(e) { return e.currentPage.backgroundColor } },
            { tag: "row count", gesture: function(e) { e.setRowCount(5) },
              shown: function(e) { return e.layout.rows } }
        ]
    }

    function test_undo_shows_its_page(data) {
        var view = openEditor("undo page " + data.tag)
        var editor = view.pageEditor
        editor.newPage()
        editor.setCurrentIndex(0)
        var arg = data.prepare ? data.prepare(editor) : undefined
        var before = data.shown(editor, arg)
        data.gesture(editor, arg)
        var after = data.shown(editor, arg)
        verify(after !== before)
        var firstId = page(view, 0).id
        editor.setCurrentIndex(1)
        view.undo()
        compare(editor.currentIndex, 0)
        compare(editor.currentPage.id, firstId)
        compare(data.shown(editor, arg), before)
        var list = findChild(view, "pageList")
        compare(list.currentIndex, 0)
        editor.setCurrentIndex(1)
        view.redo()
        compare(editor.currentIndex, 0)
        compare(data.shown(editor, arg), after)
    }
}
