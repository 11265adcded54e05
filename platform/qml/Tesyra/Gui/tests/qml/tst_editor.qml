import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import Qt.labs.platform 1.1 as Platform
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The topic editor: the page editor's functions through the undo commands,
// macros and the undo limit, the clipboard between two editors, the block
// editors and saving into the course archive.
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

    // A page as the learner shows it: laid out at the course's size in a
    // zoom item of another size, the block items told its scale.
    Component {
        id: kidPageComponent
        Gui.ZoomItem {
            id: kidZoom
            property var block: null
            property int columns: 1
            property int rows: 1
            readonly property var blockItem: kidItem
            width: 560
            height: 420
            body: Rectangle {
                width: kidZoom.contentItemWidth
                height: kidZoom.contentItemHeight
                color: "white"
                Gui.BlockLayout {
                    id: kidLayout
                    anchors.fill: parent
                    columns: kidZoom.columns
                    rows: kidZoom.rows
                    Gui.BlockItem {
                        id: kidItem
                        __block: kidZoom.block
                    }
                }
            }
            onCurrentScaleChanged: kidItem.updateScale(currentScale)
            Component.onCompleted: kidLayout.refresh()
        }
    }

    Component {
        id: handlerComponent
        Tesyra.DocumentHandler { }
    }

    Component {
        id: pictureComponent
        Image {
            asynchronous: false
            cache: false
        }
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
            testSupport.drainEvents()
        }

        // An editor on a new topic: a new course with one empty page.
        function openEditor(name, limit) {
            var view = viewComponent.createObject(root, limit === undefined ? {} : { undoLimit: limit })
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

        // Runs open, which opens the block's editor, with the editor's
        // popup opening and closing at once: its popup is made and opened
        // in one go, so it is taken when it joins the window's overlay.
        // The cases are about what the editor does, not how it comes.
        function openEditorAtOnce(item, open) {
            var overlay = item.Overlay.overlay
            var hook = function () {
                var popup = H.findChild(item, "editorPopup")
                if (popup)
                    H.withoutTransitions(popup)
            }
            overlay.childrenChanged.connect(hook)
            try {
                open()
            } finally {
                overlay.childrenChanged.disconnect(hook)
            }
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
            tryVerify(function () { return undoButton.ToolTip.toolTip.visible }, 30000)
            compare(undoButton.ToolTip.text, "Undo add block input text")
            verify(editor.newBlock("quiz") !== -1)
            compare(undoButton.ToolTip.text, "Undo add block quiz")
            view.undo()
            mouseMove(redoButton, redoButton.width / 2, redoButton.height / 2)
            tryVerify(function () { return redoButton.ToolTip.toolTip.visible }, 30000)
            compare(redoButton.ToolTip.text, "Redo add block quiz")
            view.undo()
            compare(redoButton.ToolTip.text, "Redo add block input text")
            // Other steps keep their text.
            view.redo()
            view.redo()
            editor.setColumnCount(4)
            mouseMove(undoButton, undoButton.width / 2, undoButton.height / 2)
            tryVerify(function () { return undoButton.ToolTip.toolTip.visible }, 30000)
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
                  fill: function(e) { setField(e, "videoField", testDataDir + "/videos/clip.ogv") },
                  check: function(b, v) { return b.video.indexOf(v.packageModel.directory + "/videos/clip") === 0 } },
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
            openEditorAtOnce(item, function () { verify(item.openEditor()) })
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
            testSupport.waitForFrame(view)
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
            }, 30000)
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            var notice = findChild(view, "pageNotice")
            // Pressed in the middle of the block's top left cell.
            mouseDrag(grid, (from[1] + 0.5) * grid.cellWidth, (from[0] + 0.5) * grid.cellHeight,
                      (data.to[1] - from[1]) * grid.cellWidth + 5, (data.to[0] - from[0]) * grid.cellHeight + 5)
            if (data.expected === null) {
                tryVerify(function () { return notice.visible }, 30000, "the author is told")
                if (testShotDir !== "" && data.tag === "onto a neighbour on a full page")
                    grabImage(view).save(testShotDir + "/editor_drag_refused.png")
                compare(notice.text, "The cells there are taken by other blocks: the block stays where it was.")
                compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
                for (var k = 0; k < ids.length; ++k)
                    compare(positionOf(view, ids[k]), kept[k])
                var item = editor.blockItem(ids[0])
                tryVerify(function () {
                    return Math.abs(item.x - from[1] * grid.cellWidth) < 1 && Math.abs(item.y - from[0] * grid.cellHeight) < 1
                }, 30000, "the block is drawn back in its place")
                return
            }
            tryVerify(function () { return JSON.stringify(positionOf(view, ids[0])) === JSON.stringify(data.expected) },
                      30000, "moved to the nearest free place")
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
            }, 30000)
            var buttons = ["editButton", "copyButton", "removeButton"].map(function (name) {
                return findChild(item, name)
            })
            tryVerify(function () { return buttons.every(function (b) { return b && b.visible && b.width > 0 }) }, 30000)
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
            tryVerify(function () { return item.editorOpened }, 30000)
            item.closeEditor(false)
            tryVerify(function () { return !item.editing }, 30000)
        }

        // Every page action can be reached and clicked at the window sizes
        // authors use (1280x720 and 900x800, also as scaled by 1.25).
        function test_page_actions_reachable_data() {
            return [
                { tag: "1280x720", width: 1280, height: 720 },
                { tag: "900x800", width: 900, height: 800 },
                { tag: "1280x720 at 1.25", width: 1024, height: 576 },
                { tag: "900x800 at 1.25", width: 720, height: 640 }
            ]
        }

        function test_page_actions_reachable(data) {
            var view = openEditor("page actions " + data.tag)
            view.width = data.width
            view.height = data.height
            view.Window.window.update()
            testSupport.waitForFrame(view)
            var names = ["addPageButton", "removePageButton", "pageUpButton", "pageDownButton", "copyPageButton"]
            var list = findChild(view, "pageList")
            var pane = list.parent.parent
            var paneRect = pane.mapToItem(view, 0, 0, pane.width, pane.height)
            for (var i = 0; i < names.length; ++i) {
                var button = findChild(view, names[i])
                verify(button, names[i])
                verify(button.visible && button.width > 0, names[i] + " shown")
                var r = button.mapToItem(view, 0, 0, button.width, button.height)
                verify(r.x >= paneRect.x - 0.5 && r.x + r.width <= paneRect.x + paneRect.width + 0.5
                       && r.y >= paneRect.y - 0.5 && r.y + r.height <= paneRect.y + paneRect.height + 0.5,
                       names[i] + " clipped off the page list")
                var hit = itemAt(view, r.x + r.width / 2, r.y + r.height / 2)
                verify(hit && isWithin(hit, button), names[i] + " under something else")
            }
            if (testShotDir !== "")
                grabImage(view).save(testShotDir + "/editor_pages_" + data.tag.replace(/[ .]/g, "_") + ".png")
            Tesyra.Clipboard.clear()
            mouseClick(findChild(view, "addPageButton"))
            compare(view.packageModel.pageCount(), 2)
            mouseClick(findChild(view, "copyPageButton"))
            verify(Tesyra.Clipboard.hasPage())
            mouseClick(findChild(view, "pageUpButton"))
            compare(view.pageEditor.currentIndex, 0)
            mouseClick(findChild(view, "pageDownButton"))
            compare(view.pageEditor.currentIndex, 1)
            mouseClick(findChild(view, "removePageButton"))
            compare(view.packageModel.pageCount(), 1)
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
            tryVerify(function() { return list.itemAtIndex(0) !== null }, 30000)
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
            tryVerify(function() { return copyButton && copyButton.visible && copyButton.width > 0 }, 30000)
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
            }, 30000)
            var buttons = ["editButton", "copyButton", "removeButton"].map(function (name) {
                return findChild(item, name)
            })
            tryVerify(function () { return buttons.every(function (b) { return b && b.visible && b.width > 0 }) }, 30000)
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

        // A second course made through the version menu starts as a copy of
        // the course shown; the menu then offers both versions.
        function test_new_version() {
            var view = openEditor("versions")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            view.pageEditor.newPage()
            view.pageEditor.newBlock("link")
            compare(view.versionList, [1])
            var first = view.archivePath
            view.Window.window.update()
            testSupport.waitForFrame(view)
            var button = findChild(view, "versionButton")
            verify(button.visible)
            mouseClick(button)
            var menu = findChild(view, "versionMenu")
            tryVerify(function() { return menu.opened }, 30000)
            var item = findChild(menu.contentItem, "newVersionItem")
            verify(item)
            view.Window.window.update()
            testSupport.waitForFrame(view)
            mouseClick(item)
            tryCompare(view, "currentVersion", 2, 30000)
            tryVerify(function() { return loadedSpy.count > 0 && !view.loading }, 30000)
            compare(view.versionList, [1, 2])
            verify(view.archivePath !== first)
            verify(Gui.EditorSupport.fileExists(first))
            compare(view.packageModel.pageCount(), 2)
            compare(view.pageEditor.pageAt(1).blockCount(), 1)
            verify(!view.modified)
            verify(savedSpy.count >= 2)
            var topic = view.getCurrentTopic()
            compare(topic.courseCount(), 2)
            var one = topic.getCourseVersion(1), two = topic.getCourseVersion(2)
            verify(one.package !== two.package)
            one.destroy()
            two.destroy()
            topic.destroy()
            compare(button.text.indexOf("Version 2"), 0)
            if (testShotDir !== "")
                grabImage(view).save(testShotDir + "/editor_versions.png")

            // Each course keeps its own pages; the menu offers both.
            view.pageEditor.newPage()
            loadedSpy.clear()
            mouseClick(button)
            tryVerify(function() { return menu.opened }, 30000)
            verify(findChild(menu.contentItem, "versionItem2"))
            var entry = findChild(menu.contentItem, "versionItem1")
            verify(entry)
            view.Window.window.update()
            testSupport.waitForFrame(view)
            mouseClick(entry)
            tryCompare(view, "currentVersion", 1, 30000)
            tryVerify(function() { return loadedSpy.count > 0 && !view.loading }, 30000)
            compare(view.packageModel.pageCount(), 2)

            // Removing a version leaves the other; the last one stays.
            verify(view.removeVersion(1))
            compare(view.versionList, [2])
            tryCompare(view, "currentVersion", 2, 30000)
            tryVerify(function() { return !view.loading }, 30000)
            compare(view.packageModel.pageCount(), 3)
            verify(!view.removeVersion(2))
            compare(view.versionList, [2])
            topic = view.getCurrentTopic()
            compare(topic.courseCount(), 1)
            topic.destroy()
        }

        // While a new version's course is read the editor takes no edit:
        // the read pages would replace it. Once they are in, the keys paste.
        function test_no_edit_while_version_loads() {
            var view = openEditor("loading version")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            view.pageEditor.newBlock("link")
            verify(view.save())
            tryVerify(function() { return savedSpy.count > 0 && !view.saving }, 30000)
            view.Window.window.update()
            testSupport.waitForFrame(view)
            var list = findChild(view, "pageList")
            tryVerify(function() { return list.itemAtIndex(0) !== null }, 30000)
            mouseClick(list.itemAtIndex(0))
            verify(list.activeFocus)
            keyClick(Qt.Key_C, Qt.ControlModifier)
            verify(Tesyra.Clipboard.hasPage())

            verify(view.addVersion())
            compare(view.currentVersion, 2)
            // The key is taken by the event loop, where the read may end
            // first: what would take it is asked instead.
            verify(view.loading)
            var names = ["pasteShortcut", "pasteButton", "addPageButton"]
            for (var i = 0; i < names.length; ++i)
                verify(!findChild(view, names[i]).enabled, names[i])

            tryVerify(function() { return loadedSpy.count > 0 && !view.loading }, 30000)
            for (var k = 0; k < names.length; ++k)
                verify(findChild(view, names[k]).enabled, names[k])
            verify(!view.modified)
            compare(view.packageModel.pageCount(), 1)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(view.packageModel.pageCount(), 2)
            compare(view.pageEditor.pageAt(1).blockCount(), 1)
            verify(view.modified)
        }

        // At nine versions no other can be made, and the editor says so.
        function test_nine_versions() {
            var view = viewComponent.createObject(root)
            var list = views
            list.push(view)
            views = list
            var topic = topicComponent.createObject(null)
            topic.name = "nine"
            for (var v = 1; v <= 9; ++v) {
                var course = topic.getNewCourse()
                course.version = v
                course.package = appInterface.getNewPackageName()
                topic.addCourse(course)
                course.destroy()
            }
            verify(view.load(topic))
            topic.destroy()
            compare(view.versionList.length, 9)
            verify(!view.addVersion())
            verify(view.errorText.indexOf("nine") >= 0, view.errorText)
            compare(view.versionList.length, 9)
            compare(view.currentVersion, 1)
        }

        // The image editor names the fill modes and the chosen file, shows
        // it, and opens its dialog where media were last chosen from, else
        // in the user's pictures.
        function test_image_editor_names() {
            var view = openEditor("image names")
            var id = view.pageEditor.newBlock("image")
            var item = view.pageEditor.blockItem(id)
            openEditorAtOnce(item, function () { verify(item.openEditor()) })
            tryVerify(function() { return item.blockEditor !== null && item.editorOpened }, 30000)
            var editor = item.blockEditor
            var box = findChild(editor, "fillModeBox")
            compare(box.displayText, "Fit")
            var names = []
            for (var i = 0; i < box.count; ++i)
                names.push(box.textAt(i))
            compare(names, ["Fit", "Crop", "Stretch", "Tile", "Tile vertically", "Tile horizontally", "Actual size"])

            var pictures = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                               Platform.StandardPaths.PicturesLocation))
            verify(/Pictures$/.test(pictures), pictures)
            verify(testSupport.makePath(pictures))
            Tesyra.PathTool.setCurrentPath("", editor.mediaPathKey)
            var choose = findChild(editor, "chooseImageButton")
            view.Window.window.update()
            testSupport.waitForFrame(view)
            mouseClick(choose)
            compare(editor.mediaDialog.filename, pictures)
            editor.mediaDialog.close()
            // A remembered folder that is gone is not offered either.
            Tesyra.PathTool.setCurrentPath(testDataDir + "/gone/picture.png", editor.mediaPathKey)
            mouseClick(choose)
            compare(editor.mediaDialog.filename, pictures)
            editor.mediaDialog.close()

            verify(editor.chooseImage(testDataDir + "/picture.png") !== "")
            compare(findChild(editor, "imageName").text, "picture.png")
            var thumbnail = findChild(editor, "imageThumbnail")
            tryCompare(thumbnail, "status", Image.Ready, 30000)
            verify(thumbnail.visible)
            compare(Tesyra.PathTool.getCurrentPath(editor.mediaPathKey), testDataDir + "/")
            mouseClick(choose)
            compare(editor.mediaDialog.filename, testDataDir + "/")
            if (testShotDir !== "")
                grabImage(view).save(testShotDir + "/editor_image.png")

            box.currentIndex = 2
            item.closeEditor(true)
            compare(storedBlock(view, id).fillMode, "Stretch")
        }

        // A text block's editor, open, with the keys in its text.
        function openTextEditor(view, text) {
            var id = view.pageEditor.newBlock("text")
            var item = view.pageEditor.blockItem(id)
            if (text !== undefined)
                storedBlock(view, id).text = text
            openEditorAtOnce(item, function () { verify(item.openEditor()) })
            tryVerify(function() { return item.editorOpened && item.blockEditor !== null }, 30000)
            return { "id": id, "item": item, "editor": item.blockEditor }
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i) {
                if (text[i] === " ")
                    keyClick(Qt.Key_Space)
                else
                    keyClick(text[i])
            }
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
            tryVerify(function () { return area.activeFocus }, 30000)
            typeText(data.before)
            var button = findChild(opened.editor, data.button)
            verify(button, data.button)
            mouseClick(button)
            tryVerify(function () { return area.activeFocus }, 30000, "keys back in the text")
            compare(area.cursorPosition, data.before.length)
            typeText("fl")
            tryCompare(area, "cursorPosition", data.text.length)
            compare(area.getText(0, area.length), data.text)
            var handler = opened.editor.documentHandler
            tryVerify(function () {
                area.select(data.formatted[0], data.formatted[1])
                return handler[data.name] === true
            }, 30000, "typed text has the format")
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
            tryVerify(function () { return area.activeFocus }, 30000)
            typeText(data.before)
            var picker = findChild(opened.editor, "textColourButton")
            verify(picker)
            mouseClick(picker)
            verify(!area.activeFocus, "the swatch button takes the click")
            var palette = findChild(picker, "colourPalette")
            verify(palette)
            tryCompare(palette, "opened", true, 30000)
            var red = H.findAll(palette.contentItem, function (i) { return i.objectName === "colourSwatch2" })[0]
            verify(red)
            compare(String(red.color), "#f44336")
            mouseClick(red)
            tryCompare(palette, "visible", false, 30000)
            tryVerify(function () { return area.activeFocus }, 30000, "keys back in the text")
            compare(area.cursorPosition, data.before.length)
            typeText(data.typed)
            tryCompare(area, "cursorPosition", data.text.length)
            compare(area.getText(0, area.length), data.text)
            var handler = opened.editor.documentHandler
            tryVerify(function () {
                area.select(data.coloured[0], data.coloured[1])
                return String(handler.textColor) === "#f44336"
            }, 30000, "typed text has the colour")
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
            tryVerify(function () { return flick.contentHeight > 2 * flick.height }, 30000, "a text longer than the view")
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
            tryVerify(function () { return area.activeFocus }, 30000)
            typeText("Lava")
            var lines = []
            for (var i = 0; i < 600; ++i)
                lines.push("Lava flows down the mountain " + i + ".")
            Tesyra.Clipboard.setText(lines.join("\n"))
            keySequence(StandardKey.Paste)
            tryVerify(function () { return error.visible }, 30000, "the paste is refused")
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
            savedSpy.wait(20000)

            var topic = view.getCurrentTopic()
            var again = viewComponent.createObject(root)
            var list = views
            list.push(again)
            views = list
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
            verify(again.load(topic))
            topic.destroy()
            loadedSpy.wait(20000)
            var blocks = again.pageEditor.pageAt(0).blockQmlList
            compare(blocks.length, 2)
            var textBlock = blocks[0].type === "text" ? blocks[0] : blocks[1]
            var linkBlock = blocks[0].type === "link" ? blocks[0] : blocks[1]
            compare(textBlock.text, big)
            // Shown as the notice.
            var textItem = again.pageEditor.blockItem(textBlock.id)
            tryVerify(function () { return textItem.kindItem !== null }, 30000)
            compare(textItem.kindItem.textItem.getText(0, textItem.kindItem.textItem.length),
                    "This text is too large to be shown.")
            // Its editor says it is kept, and OK stores nothing.
            openEditorAtOnce(textItem, function () { verify(textItem.openEditor()) })
            tryVerify(function() { return textItem.editorOpened && textItem.blockEditor !== null }, 30000)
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
            tryVerify(function() { return linkItem.blockEditor !== null }, 30000)
            setField(linkItem.blockEditor, "linkField", "https://www.example.org/")
            verify(linkItem.closeEditor(true))
            var againSaved = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "topicSaved" })
            verify(again.save())
            againSaved.wait(20000)

            var reader = createTemporaryObject(readerComponent, testCase, { boundTexts: false })
            var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
            verify(reader.load(again.archivePath))
            redSpy.wait(20000)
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
            learnerSpy.wait(20000)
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
            var again = viewComponent.createObject(root)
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
    
        // An editor on a topic whose course was saved before, read from its
        // archive as a later session does.
        function reopen(topic) {
            var again = viewComponent.createObject(root)
            var list = views
            list.push(again)
            views = list
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
            verify(again.load(topic))
            loadedSpy.wait(20000)
            tryVerify(function() { return !again.loading }, 20000)
            return again
        }

        function saveAndWait(view) {
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            verify(view.save())
            savedSpy.wait(30000)
            verify(!view.modified)
        }

        function openBlockEditor(view, id) {
            var item = view.pageEditor.blockItem(id)
            verify(item)
            openEditorAtOnce(item, function () { verify(item.openEditor()) })
            tryVerify(function() { return item.blockEditor !== null && item.editorOpened }, 30000)
            return item
        }

        // A course opened again from its archive takes new pictures, videos
        // and page backgrounds into its own folder, and packs them.
        function test_reopened_course_takes_new_media() {
            var view = openEditor("reopened media")
            view.pageEditor.newBlock("text")
            saveAndWait(view)
            var topic = view.getCurrentTopic()

            var again = reopen(topic)
            var folder = again.packageModel.directory
            verify(folder !== "")
            compare(again.pageEditor.mediaFolder, folder)

            var imageId = again.pageEditor.newBlock("image")
            var item = openBlockEditor(again, imageId)
            verify(item.blockEditor.chooseImage(testDataDir + "/picture.png") !== "")
            compare(findChild(item.blockEditor, "mediaError").text, "")
            item.closeEditor(true)
            verify(storedBlock(again, imageId).image.indexOf(folder + "/images/picture") === 0,
                   storedBlock(again, imageId).image)

            var videoId = again.pageEditor.newBlock("video")
            item = openBlockEditor(again, videoId)
            verify(item.blockEditor.chooseVideo(testDataDir + "/videos/clip.ogv") !== "")
            compare(findChild(item.blockEditor, "mediaError").text, "")
            // The field names the file, not the course's working copy.
            compare(findChild(item.blockEditor, "videoField").text, "clip.ogv")
            item.closeEditor(true)
            var video = storedBlock(again, videoId).video
            verify(video.indexOf(folder + "/videos/clip") === 0, video)

            verify(again.pageEditor.choosePageImage(testDataDir + "/definitions/word.png") !== "")
            compare(findChild(again, "pageImageError").text, "")
            verify(page(again).backgroundImage.indexOf(folder + "/images/word") === 0, page(again).backgroundImage)
            saveAndWait(again)
            topic.destroy()
            topic = again.getCurrentTopic()

            // Read back: all three come from the archive and show.
            var third = reopen(topic)
            topic.destroy()
            var blocks = page(third).blockQmlList
            compare(blocks.length, 3)
            var image = "", film = ""
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].type === "image")
                    image = blocks[i].image
                else if (blocks[i].type === "video")
                    film = blocks[i].video
            }
            verify(Gui.EditorSupport.fileExists(image), image)
            verify(Gui.EditorSupport.fileExists(film), film)
            compare(Tesyra.PathTool.getFileName(film), "clip.ogv")
            verify(Gui.EditorSupport.fileExists(page(third).backgroundImage), page(third).backgroundImage)
            third.Window.window.update()
            tryCompare(findChild(third.pageEditor, "pageBackgroundImage"), "status", Image.Ready, 30000)
            var imageItem = null
            for (var j = 0; j < blocks.length; ++j) {
                if (blocks[j].type === "image")
                    imageItem = third.pageEditor.blockItem(blocks[j].id)
            }
            verify(imageItem)
            tryVerify(function() { return imageItem.kindItem && imageItem.kindItem.image }, 30000)
            tryCompare(imageItem.kindItem.image, "status", Image.Ready, 30000)
            compare(imageItem.kindItem.refusedLabel.visible, false)
            item = openBlockEditor(third, findVideo(third))
            compare(findChild(item.blockEditor, "videoField").text, "clip.ogv")
            // Kept as it is when the field is left alone.
            item.closeEditor(true)
            compare(storedBlock(third, findVideo(third)).video, film)
        }

        function findVideo(view) {
            var blocks = page(view).blockQmlList
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].type === "video")
                    return blocks[i].id
            }
            return -1
        }

        // A picture Qt cannot show is refused when it is picked, naming the
        // file and why; the block and the page keep what they had.
        function test_refused_pictures_data() {
            return [
                { tag: "empty file", file: "empty.png", reason: "the file is empty" },
                { tag: "text named png", file: "note.png", reason: "not an image in a format" },
                { tag: "truncated png", file: "truncated.png", reason: "damaged or incomplete" },
                { tag: "webp", file: "picture.webp", reason: "not an image in a format" },
                { tag: "tiff", file: "picture.tiff", reason: "not an image in a format" },
                { tag: "missing", file: "nothing-here.png", reason: "cannot be read" }
            ]
        }

        function test_refused_pictures(data) {
            var view = openEditor("refused " + data.tag)
            var source = "file://" + testDataDir + "/refused/" + data.file
            var id = view.pageEditor.newBlock("image")
            var item = openBlockEditor(view, id)
            var editor = item.blockEditor
            verify(editor.chooseImage(testDataDir + "/picture.png") !== "")
            var kept = editor.imagePath
            compare(editor.chooseImage(source), "")
            var error = findChild(editor, "mediaError")
            verify(error.visible)
            verify(error.text.indexOf(data.file) >= 0, error.text)
            verify(error.text.indexOf(data.reason) >= 0, error.text)
            compare(editor.imagePath, kept)
            if (testShotDir !== "" && data.tag === "truncated png")
                grabImage(view).save(testShotDir + "/editor_picture_refused.png")
            item.closeEditor(true)
            compare(storedBlock(view, id).image, kept)

            // The page background alike.
            verify(view.pageEditor.choosePageImage(testDataDir + "/picture.png") !== "")
            var background = page(view).backgroundImage
            compare(view.pageEditor.choosePageImage(source), "")
            var pageError = findChild(view, "pageImageError")
            verify(pageError.visible)
            verify(pageError.text.indexOf(data.file) >= 0, pageError.text)
            compare(page(view).backgroundImage, background)
            // The course folder holds no copy of a refused file.
            compare(Gui.EditorSupport.fileExists(view.packageModel.directory + "/images/" + data.file), false)
        }

        // A local video typed over a working one that cannot be added is
        // refused when OK is pressed, naming the path and why: the editor
        // stays open and the block keeps its video, in video and quiz blocks.
        function test_refused_typed_videos_data() {
            var rows = []
            var kinds = ["video", "quiz"]
            for (var k = 0; k < kinds.length; ++k) {
                rows.push({ tag: kinds[k] + ", missing file", kind: kinds[k], typed: "/videos/missing-clip.ogv",
                            reason: "there is no such file" })
                rows.push({ tag: kinds[k] + ", a folder", kind: kinds[k], typed: "/videos", reason: "it is not a file" })
            }
            return rows
        }

        function test_refused_typed_videos(data) {
            var view = openEditor("refused video " + data.tag)
            var id = view.pageEditor.newBlock(data.kind)
            var item = openBlockEditor(view, id)
            verify(item.blockEditor.chooseVideo(testDataDir + "/videos/clip.ogv") !== "")
            item.closeEditor(true)
            var working = storedBlock(view, id).video
            verify(working.indexOf(view.packageModel.directory + "/videos/clip") === 0, working)
            tryVerify(function () { return !item.editing }, 30000)

            item = openBlockEditor(view, id)
            // The shown one of that name (each kind's editor has a video
            // field, and the closed editor may not be gone yet).
            var shown = function (root, name) {
                return H.findAll(root, function (i) { return i.objectName === name && i.visible })[0]
            }
            var field = shown(item.blockEditor, "videoField")
            verify(field)
            compare(field.text, Tesyra.PathTool.getFileName(working))
            mouseClick(field)
            tryVerify(function () { return field.activeFocus }, 30000)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            var typed = testDataDir + data.typed
            typeText(typed)
            compare(field.text, typed)
            var steps = Gui.EditorSupport.undoCount(view.undoStack)
            var apply = shown(item.blockEditor.Window.window.contentItem, "applyButton")
            verify(apply)
            mouseClick(apply)
            verify(item.editorOpened, "the editor stays open")
            var error = shown(item.blockEditor, "mediaError")
            verify(error.visible)
            if (testShotDir !== "" && data.tag === "video, missing file")
                grabImage(view).save(testShotDir + "/editor_video_refused.png")
            verify(error.text.indexOf(typed) >= 0, error.text)
            verify(error.text.indexOf(data.reason) >= 0, error.text)
            compare(storedBlock(view, id).video, working)
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
            item.closeEditor(false)
            compare(storedBlock(view, id).video, working)
            compare(Gui.EditorSupport.fileExists(view.packageModel.directory + "/videos/missing-clip.ogv"), false)
        }

        // The background's dialog opens where media were last chosen from,
        // as the block editors' do, and a picked background is remembered.
        function test_page_image_dialog_folder() {
            var view = openEditor("background folder")
            Tesyra.PathTool.setCurrentPath(testDataDir + "/videos/clip.ogv", view.pageEditor.mediaPathKey)
            var button = findChild(view, "pageImageButton")
            view.Window.window.update()
            testSupport.waitForFrame(view)
            mouseClick(button)
            var dialog = findChild(view, "pageImageDialog")
            compare(dialog.filename, testDataDir + "/videos/")
            dialog.close()
            verify(view.pageEditor.choosePageImage(testDataDir + "/definitions/word.png") !== "")
            compare(Tesyra.PathTool.getCurrentPath(view.pageEditor.mediaPathKey), testDataDir + "/definitions/")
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

        // A page added while the writer runs is not in the archive being
        // written: it stays unsaved, and closing saves it before leaving.
        function test_edit_during_save_is_kept() {
            var view = openEditor("during save")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            var closedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "pageClosed" })
            view.pageEditor.newBlock("text")
            var added = false
            var addPage = function() {
                if (added)
                    return
                added = true
                view.pageEditor.newPage()
            }
            // The writer has taken its copy of the course when it reports
            // that it runs.
            view.packageManager.progressChanged.connect(addPage)
            verify(view.save())
            tryVerify(function() { return added }, 20000)
            view.packageManager.progressChanged.disconnect(addPage)
            compare(view.packageModel.pageCount(), 2)
            // Closing during the save waits for it.
            verify(!view.close())
            compare(closedSpy.count, 0)
            closedSpy.wait(20000)
            compare(savedSpy.count, 2)
            verify(!view.modified)

            var reader = createTemporaryObject(readerComponent, testCase)
            var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
            verify(reader.load(view.archivePath))
            redSpy.wait(20000)
            var read = reader.getPackage()
            compare(read.pageCount(), 2)
            read.destroy()
        }

        // Edits made while a save runs keep the editor modified once it is
        // written; a second save marks it saved.
        function test_save_marks_the_step_it_began_at() {
            var view = openEditor("clean step")
            var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            view.pageEditor.newBlock("text")
            verify(view.save())
            verify(view.modified)
            view.pageEditor.newPage()
            savedSpy.wait(20000)
            verify(view.modified)
            compare(findChild(view.header, "topicTitle").text, "clean step *")
            verify(view.save())
            savedSpy.wait(30000)
            verify(!view.modified)
            // Undoing the page goes back to the step of the first save,
            // which the archive no longer holds.
            view.undo()
            verify(view.modified)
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
            tryCompare(popup, "opened", true, 30000)
            var shown = null
            tryVerify(function() {
                var kids = popup.previewLayout.children
                for (var i = 0; i < kids.length; ++i) {
                    if (kids[i].kindItem && kids[i].kindItem.choiceRepeater)
                        shown = kids[i]
                }
                return shown !== null && shown.width > 0 && shown.kindItem.choiceRepeater.count === count
            }, 30000)
            popup.contentItem.Window.window.update()
            testSupport.waitForFrame(popup.contentItem)
            for (var c = 0; c < count; ++c)
                mouseClick(shown.kindItem.choiceRepeater.itemAt(c))
            var reveal = H.findButton(shown, "Show the answer")
            verify(reveal)
            mouseClick(reveal)
            tryVerify(function() { return H.findButton(shown, "Hide the answer") !== null }, 30000)
            for (var k = 0; k < count; ++k)
                verify(shown.__block.getCheckedValue(k), "the copy takes tick " + k)
            if (testShotDir !== "")
                grabImage(popup.contentItem).save(testShotDir + "/editor_preview_quiz.png")
            popup.close()
            tryCompare(popup, "visible", false, 30000)

            quiz = storedBlock(view, id)
            for (var j = 0; j < count; ++j)
                verify(!quiz.getCheckedValue(j), "choice " + j + " of the course")
            compare(Gui.EditorSupport.undoCount(view.undoStack), steps)
            verify(view.save())
            savedSpy.wait(20000)
            var reader = createTemporaryObject(readerComponent, testCase)
            var redSpy = createTemporaryObject(signalSpyComponent, testCase, { target: reader, signalName: "packageRed" })
            verify(reader.load(view.archivePath))
            redSpy.wait(20000)
            var read = reader.getPackage()
            var blocks = read.pageQmlList[0].blockQmlList
            compare(blocks.length, 1)
            for (var r = 0; r < count; ++r)
                verify(!blocks[0].getCheckedValue(r), "choice " + r + " of the archive")
            read.destroy()
        }

        // A topic with two courses: changing the course saves the edits of
        // the one left, and each course keeps its own pages.
        function test_two_courses() {
            var view = viewComponent.createObject(root)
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
            var view = viewComponent.createObject(root)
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
            verify(testSupport.writeFile(path, "not an archive"))
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            tryVerify(function() { return view.errorText !== "" }, 30000)
            verify(!view.loading)
            compare(loadedSpy.count, 0)
            compare(view.packageModel.pageCount(), 0)
            view.pageEditor.newPage()
            verify(!view.save())
            compare(testSupport.readFile(path), "not an archive")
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
            testSupport.waitForFrame(view)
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

        // A page's preview picture shown in an image, to read its pixels.
        function picture(path) {
            verify(Gui.EditorSupport.fileExists(path), path)
            var image = createTemporaryObject(pictureComponent, root, { source: "file://" + path })
            tryCompare(image, "status", Image.Ready, 30000)
            image.width = image.implicitWidth
            image.height = image.implicitHeight
            testSupport.waitForFrame(image)
            return { image: image, grab: grabImage(image) }
        }

        function brightness(c) {
            return Math.min(c.r, c.g, c.b)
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
            tryVerify(function() { return copyButton && copyButton.visible && copyButton.width > 0 }, 30000)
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
            tryVerify(function() { return editor.previewRevision > revision }, 30000)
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

        function pageLabels(view) {
            var list = findChild(view, "pageList")
            var labels = []
            for (var i = 0; i < list.count; ++i) {
                var item = null
                tryVerify(function() { list.positionViewAtIndex(i, ListView.Contain); item = list.itemAtIndex(i); return item !== null }, 30000)
                labels.push(findChild(item, "pageLabel").text)
            }
            return labels
        }

        // Every row of the page list shows its page's label: after reopening
        // a course and for a pasted page as for a page added in the session.
        function test_page_labels() {
            var view = openEditor("labels")
            view.pageEditor.newPage()
            compare(pageLabels(view), ["Page 1", "Page 2"])
            saveAndWait(view)
            var topic = view.getCurrentTopic()
            var again = viewComponent.createObject(root)
            var list = views
            list.push(again)
            views = list
            var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
            verify(again.load(topic))
            topic.destroy()
            loadedSpy.wait(20000)
            compare(pageLabels(again), ["Page 1", "Page 2"])
            again.pageEditor.setCurrentIndex(0)
            verify(again.pageEditor.copyCurrentPage())
            verify(again.pageEditor.pastePage())
            // Numbered by place: the pasted second page is "Page 2".
            compare(pageLabels(again), ["Page 1", "Page 2", "Page 3"])
            compare(again.undoStack.undoText, "add page Page 2")
            again.pageEditor.setCurrentIndex(0)
            again.pageEditor.newPage()
            compare(pageLabels(again), ["Page 1", "Page 2", "Page 3", "Page 4"])
            compare(again.undoStack.undoText, "add page Page 2")
            if (testShotDir !== "") {
                var revision = again.pageEditor.previewRevision
                tryVerify(function() { return again.pageEditor.previewRevision > revision }, 30000)
                again.Window.window.update()
                testSupport.waitForFrame(again)
                grabImage(again).save(testShotDir + "/editor_page_labels.png")
            }
        }

        // The move buttons are enabled only where the page can move.
        function test_move_buttons_at_the_ends() {
            var view = openEditor("move buttons")
            var up = findChild(view, "pageUpButton")
            var down = findChild(view, "pageDownButton")
            var states = function() { return [up.enabled, down.enabled] }
            compare(states(), [false, false])
            mouseClick(findChild(view, "addPageButton"))
            compare(states(), [true, false])
            mouseClick(up)
            compare(view.pageEditor.currentIndex, 0)
            compare(states(), [false, true])
            mouseClick(findChild(view, "removePageButton"))
            compare(view.packageModel.pageCount(), 1)
            compare(view.pageEditor.currentIndex, 0)
            compare(states(), [false, false])
            view.undo()
            compare(view.packageModel.pageCount(), 2)
            compare(states(), [false, true])
            mouseClick(findChild(view, "addPageButton"))
            compare(view.pageEditor.currentIndex, 1)
            compare(states(), [true, true])
            view.undo()
            compare(view.packageModel.pageCount(), 2)
            compare(view.pageEditor.currentIndex, 0)
            compare(states(), [false, true])
        }

        // --- The page as the kid sees it -----------------------------------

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
            }, 30000, "the preview shows the block")
            return shown
        }

        // The learner's page of the editor's current page with the block.
        function kidPage(view, id) {
            var stored = storedBlock(view, id)
            var copy = Gui.EditorSupport.copyBlock(stored)
            var kid = createTemporaryObject(kidPageComponent, root, {
                "contentItemWidth": view.packageModel.width, "contentItemHeight": view.packageModel.height,
                "columns": page(view).columnNumber, "rows": page(view).rowNumber, "block": copy })
            verify(kid)
            tryVerify(function () { return kid.blockItem.width > 0 && kid.blockItem.kindItem !== null }, 30000)
            return kid
        }

        // Share of the page's width on the screen that a text item's text
        // takes on the screen.
        function textShare(label, sheet) {
            var text = label.mapToItem(null, 0, 0, label.contentWidth, label.contentHeight)
            var pageRect = sheet.mapToItem(null, 0, 0, sheet.width, sheet.height)
            return text.width / pageRect.width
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
            tryVerify(function () { return item.kindItem && item.kindItem.textItem.contentWidth > 0 }, 30000)
            var sheet = findChild(view.pageEditor, "pageSheet")
            var inEditor = textShare(item.kindItem.textItem, sheet)

            var kid = kidPage(view, id)
            var kidSheet = kid.body
            tryVerify(function () { return kid.blockItem.kindItem.textItem.contentWidth > 0 }, 30000)
            var inLearner = textShare(kid.blockItem.kindItem.textItem, kidSheet)
            verify(inLearner > 0.02 && inLearner < 0.3, "share in the learner " + inLearner)
            verify(Math.abs(inEditor - inLearner) < 0.1 * inLearner,
                   "editor " + inEditor + " learner " + inLearner)
            // The editor's page is drawn at its scale, not at the text's size.
            verify(Math.abs(sheet.scale * sheet.width - sheet.mapToItem(null, 0, 0, sheet.width, 1).width) < 1)

            mouseClick(findChild(view.header, "previewButton"))
            tryCompare(view.previewPopup, "opened", true, 30000)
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
            tryVerify(function () { return laidOut(item.kindItem) }, 30000, "the editor shows the choices")
            waitForRendering(item)

            var kid = kidPage(view, id)
            tryVerify(function () { return laidOut(kid.blockItem.kindItem) }, 30000)
            waitForRendering(kid)
            var inLearner = choiceRows(kid.blockItem.kindItem)
            verify(inLearner.length < choices.length, "side by side in the learner: " + inLearner)
            compare(choiceRows(item.kindItem), inLearner, "the editor as the learner")
            compare(item.kindItem.ticks, [true, false, false, false], "the right answer ticked")

            mouseClick(findChild(view.header, "previewButton"))
            tryCompare(view.previewPopup, "opened", true, 30000)
            var shown = previewItemOf(view, laidOut)
            waitForRendering(shown)
            compare(choiceRows(shown.kindItem), inLearner, "the preview as the learner")
            if (testShotDir !== "") {
                grabImage(view.previewPopup.contentItem).save(testShotDir + "/editor_preview_quiz_rows.png")
                view.previewPopup.close()
                tryCompare(view.previewPopup, "visible", false, 30000)
                grabImage(view).save(testShotDir + "/editor_quiz_rows.png")
            }
            view.previewPopup.close()
        }

        // The preview has a button that closes it.
        function test_preview_close_button() {
            var view = openEditor("close preview")
            mouseClick(findChild(view.header, "previewButton"))
            tryCompare(view.previewPopup, "opened", true, 30000)
            var button = findChild(view.previewPopup.contentItem, "previewCloseButton")
            verify(button && button.visible)
            mouseClick(button)
            tryCompare(view.previewPopup, "visible", false, 30000)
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
            tryVerify(function () { return area.activeFocus }, 30000)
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
                tryCompare(popup, "opened", true, 30000)
                var control = findChild(popup.contentItem, step.control)
                verify(control, step.control)
                step.set(control)
                popup.close()
                tryCompare(popup, "visible", false, 30000)
                tryVerify(function () { return area.activeFocus }, 30000, "keys back in the text after " + step.read)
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
                tryCompare(shot, "opened", true, 30000)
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
            tryVerify(function () { return label.length > 0 }, 30000)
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
            tryVerify(function () { return area.activeFocus }, 30000)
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

        // A notice in the status line leaves the page where it was.
        function test_notice_does_not_move_the_page() {
            var view = openEditor("steady")
            var sheet = findChild(view.pageEditor, "pageSheet")
            testSupport.waitForFrame(view)
            var before = sheet.mapToItem(null, 0, 0, sheet.width, sheet.height)
            view.pageEditor.notice = "No free place for this block on the page."
            var notice = findChild(view, "pageNotice")
            tryCompare(notice, "visible", true, 30000)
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
}
