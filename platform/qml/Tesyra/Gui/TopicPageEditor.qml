import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The page editor of the topic editor: shows the current page of a package
// with its blocks in their editing form, and is the item the undo commands
// act on. Every author gesture goes through the undo stack (the gesture
// functions below); the stack's commands then call the eleven model
// functions, which copy what they keep into the package and never keep or
// destroy the objects they are given.
Item {
    id: editor

    property var packageModel: null
    property var undoStack: null
    property int currentIndex: -1
    property int selectedBlockId: -1
    // Bumped on every change of the package, so views can follow.
    property int revision: 0
    readonly property var currentPage: priv.page
    readonly property alias layout: blockLayout
    readonly property alias blockRepeater: blockRepeater
    readonly property string mediaFolder: packageModel ? packageModel.directory : ""
    // The block item whose editor is open, if any.
    property var editingItem: null
    readonly property bool textEditing: editingItem !== null

    signal edited()

    // --- Functions the undo commands call --------------------------------

    function addBlock(pageId, block) {
        if (!packageModel || !block || pageIndexOf(pageId) < 0)
            return
        detach()
        packageModel.addBlock(pageId, block)
        changed(pageId)
    }

    function removeBlock(pageId, blockId) {
        if (!packageModel || pageIndexOf(pageId) < 0)
            return
        detach()
        packageModel.removeBlock(pageId, blockId)
        if (selectedBlockId === blockId)
            selectedBlockId = -1
        changed(pageId)
    }

    // Only the block's place on the grid changes.
    function resizeBlock(pageId, block) {
        var page = pageById(pageId)
        if (!page || !block)
            return
        if (page === priv.page) {
            // The shown block is the stored one: its cells change in place.
            var shown = shownBlock(block.id)
            if (shown) {
                shown.position = block.position
                changed(pageId, block.id, true)
                return
            }
        }
        var stored = page.getBlock(block.id)
        if (!stored)
            return
        stored.position = block.position
        packageModel.updateBlock(pageId, stored)
        stored.destroy()
        changed(pageId, block.id, true)
    }

    function updateBlock(pageId, block) {
        if (!packageModel || !block || pageIndexOf(pageId) < 0)
            return
        packageModel.updateBlock(pageId, block)
        changed(pageId, block.id)
    }

    function addPage(page, index) {
        if (!packageModel || !page)
            return
        var at = Math.max(0, Math.min(index, packageModel.pageCount()))
        detach()
        var stored = packageModel.insertPage(at, page)
        if (stored)
            stored.destroy()
        currentIndex = at
        changed(-1)
    }

    // flag: true when an added page is taken back (the page before it
    // becomes current), false when a page is removed as an edit (the page
    // that takes its place becomes current).
    function removePageAt(index, flag) {
        if (!packageModel || index < 0 || index >= packageModel.pageCount())
            return
        detach()
        packageModel.removePageAt(index)
        var count = packageModel.pageCount()
        if (count === 0)
            currentIndex = -1
        else if (flag)
            currentIndex = Math.max(0, Math.min(index - 1, count - 1))
        else
            currentIndex = Math.min(index, count - 1)
        changed(-1)
    }

    function movePage(page, index) {
        if (!packageModel || !page)
            return
        var at = Math.max(0, Math.min(index, packageModel.pageCount() - 1))
        detach()
        packageModel.movePage(page.id, at)
        currentIndex = pageIndexOf(page.id)
        changed(-1)
    }

    function updateColumnCount(pageId, count) {
        if (!packageModel || count < 1 || pageIndexOf(pageId) < 0)
            return
        packageModel.updateColumnCount(pageId, count)
        changed(pageId)
    }

    function updateRowCount(pageId, count) {
        if (!packageModel || count < 1 || pageIndexOf(pageId) < 0)
            return
        packageModel.updateRowCount(pageId, count)
        changed(pageId)
    }

    function updatePageColor(pageId, color) {
        if (!packageModel || pageIndexOf(pageId) < 0)
            return
        packageModel.updatePageColor(pageId, String(color))
        changed(pageId)
    }

    function updatePageImage(pageId, image) {
        if (!packageModel || pageIndexOf(pageId) < 0)
            return
        packageModel.updatePageImage(pageId, String(image))
        changed(pageId)
    }

    // --- Look-ups ---------------------------------------------------------

    function pageCount() {
        return packageModel ? packageModel.pageCount() : 0
    }

    function pageAt(index) {
        if (!packageModel || index < 0)
            return null
        var pages = packageModel.pageQmlList
        return index < pages.length ? pages[index] : null
    }

    function pageIndexOf(pageId) {
        if (!packageModel)
            return -1
        var pages = packageModel.pageQmlList
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i].id === pageId)
                return i
        }
        return -1
    }

    function pageById(pageId) {
        if (priv.page && priv.page.id === pageId)
            return priv.page
        return pageAt(pageIndexOf(pageId))
    }

    // The stored block of the current page that the view shows.
    function shownBlock(blockId) {
        var blocks = priv.blocks
        for (var i = 0; i < blocks.length; ++i) {
            if (blocks[i] && blocks[i].id === blockId)
                return blocks[i]
        }
        return null
    }

    function blockItem(blockId) {
        for (var i = 0; i < blockRepeater.count; ++i) {
            var item = blockRepeater.itemAt(i)
            if (item && item.__block && item.__block.id === blockId)
                return item
        }
        return null
    }

    // The grid rectangle of a block: {row, column, rowSpan, columnSpan}.
    function blockRect(block, columns) {
        if (!block)
            return null
        var cells = []
        var position = block.position
        for (var i = 0; i < position.length; ++i)
            cells.push(position[i])
        return Util.cellRect(cells, columns)
    }

    // --- Author gestures, each one step (or one macro) on the stack -------

    function setCurrentIndex(index) {
        var count = pageCount()
        currentIndex = count === 0 ? -1 : Math.max(0, Math.min(index, count - 1))
        selectedBlockId = -1
        reloadPage()
    }

    function newPage() {
        if (!packageModel || !undoStack)
            return
        var page = packageModel.getNewPage()
        page.name = qsTr("Page %1").arg(pageCount() + 1)
        if (priv.page) {
            page.columnNumber = priv.page.columnNumber
            page.rowNumber = priv.page.rowNumber
        }
        undoStack.addPage(editor, page, currentIndex + 1)
        page.destroy()
    }

    function deleteCurrentPage() {
        if (!priv.page || !undoStack)
            return
        var copy = packageModel.getPage(priv.page.id)
        undoStack.removePage(editor, copy, currentIndex)
        copy.destroy()
    }

    function moveCurrentPage(to) {
        if (!priv.page || !undoStack || to < 0 || to >= pageCount() || to === currentIndex)
            return
        var copy = packageModel.getPage(priv.page.id)
        undoStack.movePage(editor, copy, currentIndex, to)
        copy.destroy()
    }

    // A free cell of the current page, else the first one.
    function freeCell(target) {
        var page = target ? target : priv.page
        var used = {}
        var blocks = page.blockQmlList
        for (var i = 0; i < blocks.length; ++i) {
            var cells = blocks[i].position
            for (var j = 0; j < cells.length; ++j)
                used[cells[j]] = true
        }
        var total = page.columnNumber * page.rowNumber
        for (var c = 1; c <= total; ++c) {
            if (!used[c])
                return c - 1
        }
        return 0
    }

    function fitsGrid(block, page) {
        var total = page.columnNumber * page.rowNumber
        var cells = block.position
        if (cells.length === 0)
            return false
        for (var i = 0; i < cells.length; ++i) {
            if (cells[i] < 1 || cells[i] > total)
                return false
        }
        return true
    }

    // Whether the cells row .. row + rowSpan - 1, column .. column +
    // columnSpan - 1 hold no block of the page.
    function cellsFree(page, row, column, rowSpan, columnSpan) {
        var cols = page.columnNumber
        var blocks = page.blockQmlList
        for (var i = 0; i < blocks.length; ++i) {
            var cells = blocks[i].position
            for (var j = 0; j < cells.length; ++j) {
                var r = Math.floor((cells[j] - 1) / cols), c = (cells[j] - 1) % cols
                if (r >= row && r < row + rowSpan && c >= column && c < column + columnSpan)
                    return false
            }
        }
        return true
    }

    // The place of a pasted block: its own cells when they are free, else
    // the first free place of the grid for its size, else its cells one
    // cell further (a full page). A block larger than the grid is cut to it.
    function placePasted(block, page) {
        var cols = page.columnNumber, rows = page.rowNumber
        var rect = fitsGrid(block, page) ? blockRect(block, cols) : null
        var rowSpan = rect ? rect.rowSpan : 1, columnSpan = rect ? rect.columnSpan : 1
        rowSpan = Math.max(1, Math.min(rowSpan, rows))
        columnSpan = Math.max(1, Math.min(columnSpan, cols))
        if (rect && cellsFree(page, rect.row, rect.column, rowSpan, columnSpan))
            return
        for (var r = 0; r + rowSpan <= rows; ++r) {
            for (var c = 0; c + columnSpan <= cols; ++c) {
                if (cellsFree(page, r, c, rowSpan, columnSpan)) {
                    block.setPositionFromCorner(cols, r, r + rowSpan - 1, c, c + columnSpan - 1)
                    return
                }
            }
        }
        var row = rect ? rect.row : 0, column = rect ? rect.column : 0
        if (column + columnSpan < cols)
            column += 1
        else if (row + rowSpan < rows)
            row += 1
        else if (column > 0)
            column -= 1
        else if (row > 0)
            row -= 1
        block.setPositionFromCorner(cols, row, row + rowSpan - 1, column, column + columnSpan - 1)
    }

    // A new block of a kind in the first free cell of the current page.
    // Returns its id, or -1.
    function newBlock(type) {
        if (!priv.page || !undoStack)
            return -1
        var block = Gui.EditorSupport.newBlock(type)
        if (!block)
            return -1
        var cols = priv.page.columnNumber
        var cell = freeCell()
        var row = Math.floor(cell / cols), column = cell % cols
        block.setPositionFromCorner(cols, row, row, column, column)
        if (type === "quiz") {
            block.question = qsTr("Question")
            block.addChoice(qsTr("Answer %1").arg(1), true)
            block.addChoice(qsTr("Answer %1").arg(2), false)
        }
        var id = block.id
        undoStack.addBlock(editor, priv.page.id, block)
        block.destroy()
        selectedBlockId = id
        return id
    }

    function deleteBlock(blockId) {
        if (!priv.page || !undoStack)
            return
        var copy = priv.page.getBlock(blockId)
        if (!copy)
            return
        undoStack.removeBlock(editor, priv.page.id, copy)
        copy.destroy()
    }

    function deleteSelectedBlock() {
        deleteBlock(selectedBlockId)
    }

    // Places a block on the cells row .. row + rowSpan - 1 and column ..
    // column + columnSpan - 1 of the current page (clipped to the grid).
    function placeBlock(blockId, row, column, rowSpan, columnSpan) {
        var page = priv.page
        if (!page || !undoStack)
            return false
        var cols = page.columnNumber, rows = page.rowNumber
        rowSpan = Math.max(1, Math.min(rowSpan, rows))
        columnSpan = Math.max(1, Math.min(columnSpan, cols))
        row = Math.max(0, Math.min(row, rows - rowSpan))
        column = Math.max(0, Math.min(column, cols - columnSpan))
        var before = page.getBlock(blockId)
        if (!before)
            return false
        var after = page.getBlock(blockId)
        var moved = after.setPositionFromCorner(cols, row, row + rowSpan - 1, column, column + columnSpan - 1)
        if (moved)
            undoStack.resizeBlock(editor, page.id, before, after)
        before.destroy()
        after.destroy()
        return moved
    }

    // Stores an edited copy of a block of the current page as one step; the
    // caller keeps its copy.
    function changeBlock(after) {
        var page = priv.page
        if (!page || !undoStack || !after)
            return false
        var before = page.getBlock(after.id)
        if (!before)
            return false
        var same = before.compare(after)
        if (!same)
            undoStack.updateBlock(editor, page.id, before, after)
        before.destroy()
        return !same
    }

    // New grid sizes keep every block on the cells it covered, clipped to
    // the new grid: one step of several edits.
    function regrid(columns, rows) {
        var page = priv.page
        if (!page || !undoStack || columns < 1 || rows < 1)
            return
        var lastColumns = page.columnNumber, lastRows = page.rowNumber
        if (columns === lastColumns && rows === lastRows)
            return
        var pageId = page.id
        undoStack.beginMacro(columns !== lastColumns ? qsTr("update column count") : qsTr("update row count"))
        var blocks = page.blockQmlList
        var ids = []
        for (var i = 0; i < blocks.length; ++i)
            ids.push(blocks[i].id)
        for (var k = 0; k < ids.length; ++k) {
            var current = pageById(pageId)
            var before = current.getBlock(ids[k])
            var rect = blockRect(before, lastColumns)
            if (!rect) {
                before.destroy()
                continue
            }
            var r0 = Math.min(rect.row, rows - 1), c0 = Math.min(rect.column, columns - 1)
            var r1 = Math.min(rect.row + rect.rowSpan - 1, rows - 1)
            var c1 = Math.min(rect.column + rect.columnSpan - 1, columns - 1)
            var after = current.getBlock(ids[k])
            if (after.setPositionFromCorner(columns, r0, r1, c0, c1))
                undoStack.resizeBlock(editor, pageId, before, after)
            before.destroy()
            after.destroy()
        }
        if (columns !== lastColumns)
            undoStack.updateColumnCount(editor, pageId, lastColumns, columns)
        if (rows !== lastRows)
            undoStack.updateRowCount(editor, pageId, lastRows, rows)
        undoStack.endMacro()
    }

    function setColumnCount(count) {
        if (priv.page)
            regrid(count, priv.page.rowNumber)
    }

    function setRowCount(count) {
        if (priv.page)
            regrid(priv.page.columnNumber, count)
    }

    function setPageColor(color) {
        if (!priv.page || !undoStack || String(color) === priv.page.backgroundColor)
            return
        undoStack.updatePageColor(editor, priv.page.id, priv.page.backgroundColor, String(color))
    }

    function setPageImage(image) {
        if (!priv.page || !undoStack || String(image) === priv.page.backgroundImage)
            return
        undoStack.updatePageImage(editor, priv.page.id, priv.page.backgroundImage, String(image))
    }

    // A chosen picture copied into the course's "images" folder becomes the
    // page's background.
    function choosePageImage(source) {
        var stored = Gui.EditorSupport.importFile(mediaFolder, "images", source)
        if (stored !== "")
            setPageImage(stored)
        return stored
    }

    // --- Clipboard ----------------------------------------------------------

    function copyBlock(blockId) {
        var page = priv.page
        if (!page || !page.existsBlock(blockId))
            return false
        var copy = page.getBlock(blockId)
        Tesyra.Clipboard.clear()
        Tesyra.Clipboard.addBlock(copy)
        Tesyra.Clipboard.writeBlockData()
        copy.destroy()
        return true
    }

    function copySelectedBlock() {
        return copyBlock(selectedBlockId)
    }

    // The blocks on the clipboard join the current page with new ids, as one
    // step. Returns the number of blocks pasted.
    function pasteBlocks() {
        var page = priv.page
        if (!page || !undoStack || !Tesyra.Clipboard.hasBlock())
            return 0
        Tesyra.Clipboard.readBlockData()
        var blocks = Tesyra.Clipboard.blockQmlList
        // Never more blocks than the page has cells left for; a full page
        // takes one, a cell away from its original.
        var room = Math.max(1, page.columnNumber * page.rowNumber - page.blockQmlList.length)
        var count = Math.min(blocks.length, room)
        if (count === 0)
            return 0
        var pageId = page.id
        // The page is shown again once, when every block is in.
        detach()
        priv.batching++
        undoStack.beginMacro(qsTr("paste blocks"))
        var last = -1
        var pasted = 0
        try {
            for (var i = 0; i < count; ++i) {
                var copy = Gui.EditorSupport.copyBlock(blocks[i])
                if (!copy)
                    continue
                copy.id = copy.getNewId()
                copy.databaseId = -1
                placePasted(copy, pageById(pageId))
                last = copy.id
                undoStack.addBlock(editor, pageId, copy)
                copy.destroy()
                ++pasted
            }
        } finally {
            undoStack.endMacro()
            priv.batching--
            if (priv.batching === 0) {
                priv.reloadPending = false
                priv.previewStale = true
                reloadPage()
                edited()
            }
        }
        selectedBlockId = last
        return pasted
    }

    function copyCurrentPage() {
        if (!priv.page)
            return false
        Tesyra.Clipboard.writePage(priv.page)
        return true
    }

    // The page on the clipboard is inserted after the current page, with
    // new ids.
    function pastePage() {
        if (!packageModel || !undoStack || !Tesyra.Clipboard.hasPage())
            return false
        var page = Tesyra.Clipboard.readPage()
        if (!page)
            return false
        Gui.EditorSupport.renewIds(page)
        undoStack.addPage(editor, page, currentIndex + 1)
        page.destroy()
        return true
    }

    // --- Preview ------------------------------------------------------------

    // Draws the current page into its preview picture in the course's
    // "preview" folder, then calls done(); done() also follows when there is
    // nothing to draw or the drawing does not come.
    function grabPreview(done) {
        var page = priv.page
        if (!page || !sheet.visible || sheet.width <= 0 || !packageModel || packageModel.directory === "") {
            done()
            return
        }
        var folder = packageModel.directory + "/preview/"
        var path = String(page.preview).replace(/\\/g, "/")
        var own = path.indexOf(folder) === 0
        // A drawn page that has not changed since keeps its picture.
        if (own && !priv.previewStale && Gui.EditorSupport.fileExists(path)) {
            done()
            return
        }
        if (!own)
            path = String(packageModel.getNewPreviewName()).replace(/\\/g, "/")
        previewTimer.done = done
        previewTimer.restart()
        var started = sheet.grabToImage(function(result) {
            if (!previewTimer.running)
                return
            previewTimer.stop()
            if (result.saveToFile(path) && priv.page === page) {
                page.preview = path
                priv.previewStale = false
            }
            done()
        }, Qt.size(Math.round(sheet.width / 2), Math.round(sheet.height / 2)))
        if (!started) {
            previewTimer.stop()
            done()
        }
    }

    function hasPreview(page) {
        var path = String(page.preview).replace(/\\/g, "/")
        return packageModel && packageModel.directory !== ""
            && path.indexOf(packageModel.directory + "/preview/") === 0 && Gui.EditorSupport.fileExists(path)
    }

    Timer {
        id: previewTimer
        property var done: null
        interval: 2000
        onTriggered: if (done) done()
    }

    // --- View ---------------------------------------------------------------

    // A change of a page (-1: of the page list); with a block id only that
    // block's item is shown again (or only placed again when just its cells
    // changed), so the other items stay as they are.
    function changed(pageId, blockId, placeOnly) {
        // Views of the page list follow the revision; a change inside one
        // block does not concern them.
        if (blockId === undefined)
            revision++
        if (priv.batching > 0) {
            priv.reloadPending = true
            return
        }
        var current = pageId === -1 || !priv.page || priv.page.id === pageId
        if (current)
            priv.previewStale = true
        if (current && placeOnly) {
            // The item shows the stored block, whose cells changed.
            var item = blockItem(blockId)
            if (item) {
                blockLayout.placeItem(item)
                edited()
                return
            }
        }
        if (current && blockId !== undefined && refreshBlock(blockId)) {
            edited()
            return
        }
        if (current)
            reloadPage()
        edited()
    }

    // Shows a block's stored values again in its item (the stored block
    // keeps its place in the page's list when it is updated).
    function refreshBlock(blockId) {
        var item = blockItem(blockId)
        if (!item)
            return false
        var block = shownBlock(blockId)
        if (!block)
            return false
        item.__block = null
        item.__block = block
        blockLayout.placeItem(item)
        return true
    }

    // Sends an open block editor's changes as a step.
    function commitEdits() {
        if (editingItem)
            editingItem.closeEditor(true)
    }

    // The page objects move when the page list changes: the view is rebuilt
    // from the current list every time.
    // Lets go of every model object the view shows, before the model
    // frees or moves them.
    function detach() {
        editingItem = null
        blockRepeater.model = 0
        priv.blocks = []
        priv.page = null
    }

    function reloadPage() {
        var shownId = priv.page ? priv.page.id : -1
        detach()
        var count = pageCount()
        if (currentIndex >= count)
            currentIndex = count - 1
        if (currentIndex < 0 && count > 0)
            currentIndex = 0
        priv.page = pageAt(currentIndex)
        // Another page: its picture is good when it has one in the course.
        if (!priv.page || priv.page.id !== shownId)
            priv.previewStale = !priv.page || !hasPreview(priv.page)
        if (!priv.page) {
            blockLayout.columns = 1
            blockLayout.rows = 1
            return
        }
        blockLayout.columns = Math.max(1, priv.page.columnNumber)
        blockLayout.rows = Math.max(1, priv.page.rowNumber)
        var blocks = priv.page.blockQmlList
        var list = []
        for (var i = 0; i < blocks.length; ++i)
            list.push(blocks[i])
        priv.blocks = list
        blockRepeater.model = list.length
        blockLayout.refresh()
    }

    function clear() {
        detach()
        currentIndex = -1
        selectedBlockId = -1
    }

    QtObject {
        id: priv
        property var page: null
        // The shown blocks (the items find theirs by index).
        property var blocks: []
        // The shown page changed since its preview was drawn.
        property bool previewStale: true
        // Inside a paste: changes wait for one reload at its end.
        property int batching: 0
        property bool reloadPending: false
    }

    Rectangle {
        id: sheet
        anchors.centerIn: parent
        readonly property real ratio: editor.packageModel && editor.packageModel.width > 0
                                      && editor.packageModel.height > 0
                                      ? editor.packageModel.width / editor.packageModel.height : 4 / 3
        width: Math.min(parent.width, parent.height * ratio)
        height: width / ratio
        color: priv.page && priv.page.backgroundColor !== "" ? priv.page.backgroundColor : "white"
        border.color: "#bdbdbd"
        visible: priv.page !== null

        Image {
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: Util.decodeSide(width, height)
            sourceSize.height: Util.decodeSide(width, height)
            source: priv.page && Gui.ContentSupport.imageFits(priv.page.backgroundImage)
                    ? Util.toUrl(priv.page.backgroundImage) : ""
            visible: source != ""
        }

        // The grid the blocks snap to.
        Grid {
            anchors.fill: parent
            columns: blockLayout.columns
            rows: blockLayout.rows
            Repeater {
                model: blockLayout.columns * blockLayout.rows
                Rectangle {
                    width: blockLayout.cellWidth
                    height: blockLayout.cellHeight
                    color: "transparent"
                    border.color: "#e0e0e0"
                    border.width: 1
                }
            }
        }

        // A click on the page takes the keys from the page list.
        TapHandler {
            onTapped: {
                editor.selectedBlockId = -1
                editor.forceActiveFocus()
            }
        }

        Gui.BlockLayout {
            id: blockLayout
            anchors.fill: parent
            editable: true

            Repeater {
                id: blockRepeater
                model: 0
                delegate: Gui.BlockItem {
                    id: delegateItem
                    __block: index < priv.blocks.length ? priv.blocks[index] : null
                    editable: true
                    selected: __block !== null && editor.selectedBlockId === __block.id
                    mediaFolder: editor.mediaFolder
                    onSelectionRequested: {
                        editor.selectedBlockId = id
                        editor.forceActiveFocus()
                    }
                    onGeometryRequested: {
                        if (!editor.placeBlock(id, row, column, rowSpan, columnSpan))
                            blockLayout.refresh()
                    }
                    onChangeRequested: editor.changeBlock(block)
                    onRemoveRequested: editor.deleteBlock(id)
                    onCopyRequested: editor.copyBlock(id)
                    onEditingChanged: {
                        if (editing)
                            editor.editingItem = delegateItem
                        else if (editor.editingItem === delegateItem)
                            editor.editingItem = null
                    }
                }
                onItemAdded: blockLayout.scheduleRefresh()
            }
        }
    }

    Label {
        anchors.centerIn: parent
        visible: priv.page === null
        text: qsTr("No page: add one")
        color: "#757575"
        font.pixelSize: 20
    }
}
