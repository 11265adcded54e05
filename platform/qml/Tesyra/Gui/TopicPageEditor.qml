import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Qt.labs.platform 1.1 as Platform
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The page editor of the topic editor: shows the current page of a package
// with its blocks in their editing form, and is the item the undo commands
// act on. Every author gesture goes through the undo stack; the stack's
// commands then call the eleven model functions. Both are done by the
// editing logic it holds (TopicPageEditing); the editor shows the page.
Item {
    id: editor

    property var packageModel: null
    property var undoStack: null
    property int currentIndex: -1
    property int selectedBlockId: -1
    // Bumped on every change of the package, so views can follow.
    property int revision: 0
    readonly property var currentPage: __page
    readonly property alias layout: blockLayout
    readonly property alias blockRepeater: blockRepeater
    readonly property string mediaFolder: packageModel ? packageModel.directory : ""
    // Settings key of the folder media were last chosen from, shared with
    // the block editors.
    readonly property string mediaPathKey: "media_path"
    // Why the last background picture chosen was refused; "" when none was.
    property string pageImageError: ""
    onCurrentIndexChanged: pageImageError = ""
    // The block item whose editor is open, if any.
    property var editingItem: null
    readonly property bool textEditing: editingItem !== null
    // What the last gesture could not do, for the author; the next change
    // or another page clears it.
    property string notice: ""

    property var __page: null
    // The shown blocks (the items find theirs by index).
    property var __blocks: []
    // Inside a paste: changes wait for one reload at its end.
    property int __batching: 0
    property bool __reloadPending: false
    readonly property TopicPageEditing __editing: TopicPageEditing { editor: editor }

    signal edited()

    // --- Functions the undo commands call --------------------------------

    function addBlock(pageId, block) { __editing.addBlock(pageId, block) }
    function removeBlock(pageId, blockId) { __editing.removeBlock(pageId, blockId) }
    function resizeBlock(pageId, block) { __editing.resizeBlock(pageId, block) }
    function updateBlock(pageId, block) { __editing.updateBlock(pageId, block) }
    function addPage(page, index) { __editing.addPage(page, index) }
    function removePageAt(index, flag) { __editing.removePageAt(index, flag) }
    function movePage(page, index) { __editing.movePage(page, index) }
    function updateColumnCount(pageId, count) { __editing.updateColumnCount(pageId, count) }
    function updateRowCount(pageId, count) { __editing.updateRowCount(pageId, count) }
    function updatePageColor(pageId, color) { __editing.updatePageColor(pageId, color) }
    function updatePageImage(pageId, image) { __editing.updatePageImage(pageId, image) }

    // --- Author gestures, each one step (or one macro) on the stack -------

    function newPage() { __editing.newPage() }
    function deleteCurrentPage() { __editing.deleteCurrentPage() }
    function moveCurrentPage(to) { __editing.moveCurrentPage(to) }
    // A new block of a kind in the first free cell; returns its id, or -1.
    function newBlock(type) { return __editing.newBlock(type) }
    function deleteBlock(blockId) { __editing.deleteBlock(blockId) }
    function deleteSelectedBlock() { __editing.deleteBlock(selectedBlockId) }
    function placeBlock(blockId, row, column, rowSpan, columnSpan) {
        return __editing.placeBlock(blockId, row, column, rowSpan, columnSpan)
    }
    function changeBlock(after) { return __editing.changeBlock(after) }
    // A new grid; false when it did not change (a block found no room).
    function regrid(columns, rows) { return __editing.regrid(columns, rows) }
    function setColumnCount(count) { return __page ? regrid(count, __page.rowNumber) : false }
    function setRowCount(count) { return __page ? regrid(__page.columnNumber, count) : false }
    function setPageColor(color) { __editing.setPageColor(color) }
    function setPageImage(image) { __editing.setPageImage(image) }

    // A chosen picture copied into the course's "images" folder becomes the
    // page's background; one that cannot be is refused in pageImageError.
    function choosePageImage(source) {
        var path = Gui.EditorSupport.localPath(source)
        var name = Tesyra.PathTool.getFileName(path)
        if (path !== "")
            Tesyra.PathTool.setCurrentPath(path, mediaPathKey)
        var problem = Gui.EditorSupport.imageProblem(source)
        if (problem !== "") {
            pageImageError = Util.imageRefusal(problem, name)
            return ""
        }
        var stored = Gui.EditorSupport.importFile(mediaFolder, "images", source)
        if (stored === "") {
            pageImageError = qsTr("The picture %1 cannot be added to the course.").arg(name)
            return ""
        }
        pageImageError = ""
        setPageImage(stored)
        return stored
    }

    // The folder a media dialog opens in: the one media were last chosen
    // from, else the user's pictures, else the home folder.
    function mediaFolderToOpen() {
        var folder = Tesyra.PathTool.getCurrentPath(mediaPathKey)
        if (folder === "" || !Tesyra.PathTool.exists(folder))
            folder = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                         Platform.StandardPaths.PicturesLocation))
        if (!Tesyra.PathTool.exists(folder))
            folder = Tesyra.PathTool.getAbsolutePath(Platform.StandardPaths.writableLocation(
                                                         Platform.StandardPaths.HomeLocation))
        return folder
    }

    // --- Clipboard ----------------------------------------------------------

    function copyBlock(blockId) { return __editing.copyBlock(blockId) }
    function copySelectedBlock() { return __editing.copyBlock(selectedBlockId) }
    // Returns the number of blocks pasted.
    function pasteBlocks() { return __editing.pasteBlocks() }
    function copyCurrentPage() { return __editing.copyCurrentPage() }
    function pastePage() { return __editing.pastePage() }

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
        if (__page && __page.id === pageId)
            return __page
        return pageAt(pageIndexOf(pageId))
    }

    // The stored block of the current page that the view shows.
    function shownBlock(blockId) {
        var blocks = __blocks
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

    // Undo and redo show the page where their step happened.
    function showPageOf(pageId) {
        var index = pageIndexOf(pageId)
        if (index < 0 || index === currentIndex)
            return
        currentIndex = index
        selectedBlockId = -1
        notice = ""
        if (__batching === 0)
            reloadPage()
    }

    function setCurrentIndex(index) {
        notice = ""
        var count = pageCount()
        currentIndex = count === 0 ? -1 : Math.max(0, Math.min(index, count - 1))
        selectedBlockId = -1
        reloadPage()
    }

    // Changes between these wait for one reload of the page at the end.
    function beginBatch() {
        detach()
        __batching++
    }

    function endBatch() {
        __batching--
        if (__batching === 0) {
            __reloadPending = false
            revision++
            reloadPage()
            edited()
        }
    }

    // --- Preview ------------------------------------------------------------

    // Bumped when a page's picture is drawn again, so views reload it.
    property int previewRevision: 0
    // Pages changed since their picture was drawn, by id.
    property var __staleIds: ({})
    // Callbacks of grabPreview waiting for the pictures.
    property var __previewDone: []
    // The page being drawn (its id, and a copy of it the drawing shows).
    property int __previewId: -1
    property var __previewPage: null
    property var __previewBlocks: []

    // The page's picture no longer shows it: it is drawn again soon.
    function markStale(pageId) {
        if (pageId === undefined || pageId < 0)
            return
        __staleIds[pageId] = true
        previewLater.restart()
    }

    // Draws every changed page into its preview picture in the course's
    // "preview" folder, then calls done(); done() also follows when there is
    // nothing to draw or a drawing does not come.
    function grabPreview(done) {
        var list = __previewDone
        list.push(done)
        __previewDone = list
        previewLater.stop()
        __drawNext()
    }

    // Whether the page has a picture of its own in the course.
    function hasPreview(page) {
        var path = String(page.preview).replace(/\\/g, "/")
        if (!packageModel || packageModel.directory === "" || path.indexOf(__previewFolder()) !== 0
                || !Gui.EditorSupport.fileExists(path))
            return false
        var pages = packageModel.pageQmlList
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i].id !== page.id && String(pages[i].preview).replace(/\\/g, "/") === path)
                return false
        }
        return true
    }

    // Every page without a picture of its own is drawn.
    function markPagesWithoutPreview() {
        if (!packageModel)
            return
        var pages = packageModel.pageQmlList
        for (var i = 0; i < pages.length; ++i) {
            if (!hasPreview(pages[i]))
                markStale(pages[i].id)
        }
    }

    function __previewFolder() {
        return String(packageModel.directory).replace(/\\/g, "/") + "/preview/"
    }

    // The page's own picture file, or a new one when it has none or shares
    // it with another page.
    function __previewPath(page) {
        var path = String(page.preview).replace(/\\/g, "/")
        if (path.indexOf(__previewFolder()) === 0 && __previewUnshared(page, path))
            return path
        var base = String(packageModel.getNewPreviewName()).replace(/\\/g, "/")
        path = base
        for (var k = 1; Gui.EditorSupport.fileExists(path) || !__previewUnshared(page, path); ++k)
            path = base.replace(/\.jpeg$/, "_" + k + ".jpeg")
        return path
    }

    function __previewUnshared(page, path) {
        path = String(path).replace(/\\/g, "/")
        var pages = packageModel.pageQmlList
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i].id !== page.id && String(pages[i].preview).replace(/\\/g, "/") === path)
                return false
        }
        return true
    }

    function __finishPreviews() {
        var callbacks = __previewDone
        __previewDone = []
        for (var i = 0; i < callbacks.length; ++i)
            callbacks[i]()
    }

    // Draws the next changed page; the others follow one by one.
    function __drawNext() {
        if (__previewId !== -1)
            return
        if (!packageModel || packageModel.directory === "") {
            __staleIds = {}
            __finishPreviews()
            return
        }
        var page = null
        for (var key in __staleIds) {
            delete __staleIds[key]
            page = pageAt(pageIndexOf(Number(key)))
            if (page)
                break
        }
        if (!page) {
            __finishPreviews()
            return
        }
        __previewId = page.id
        __previewPage = page.clone()
        previewLayout.columns = Math.max(1, __previewPage.columnNumber)
        previewLayout.rows = Math.max(1, __previewPage.rowNumber)
        var blocks = __previewPage.blockQmlList
        var list = []
        for (var i = 0; i < blocks.length; ++i)
            list.push(blocks[i])
        __previewBlocks = list
        previewRepeater.model = list.length
        previewLayout.refresh()
        previewSettle.tries = 0
        previewSettle.restart()
    }

    function __loading(item) {
        if (item.status === Image.Loading && item.progress !== undefined)
            return true
        var kids = item.children
        for (var i = 0; i < kids.length; ++i) {
            if (__loading(kids[i]))
                return true
        }
        return false
    }

    function __grab() {
        var id = __previewId
        previewGuard.restart()
        var started = previewSheet.grabToImage(function(result) {
            if (editor.__previewId !== id || !previewGuard.running)
                return
            previewGuard.stop()
            var page = editor.pageAt(editor.pageIndexOf(id))
            if (page && editor.packageModel) {
                var path = editor.__previewPath(page)
                if (result.saveToFile(path)) {
                    page.preview = path
                    editor.previewRevision++
                }
            }
            editor.__endDrawing()
        }, Qt.size(Math.round(Gui.Style.previewSheetWidth / 2),
                   Math.round(Gui.Style.previewSheetWidth / sheet.ratio / 2)))
        if (!started) {
            previewGuard.stop()
            __endDrawing()
        }
    }

    function __endDrawing() {
        previewRepeater.model = 0
        __previewBlocks = []
        if (__previewPage)
            __previewPage.destroy()
        __previewPage = null
        __previewId = -1
        __drawNext()
    }

    // Changes draw their pages once they have settled.
    Timer {
        id: previewLater
        interval: 400
        onTriggered: editor.__drawNext()
    }

    // The drawing waits until its pictures are in (at most two seconds).
    Timer {
        id: previewSettle
        property int tries: 0
        interval: 50
        repeat: true
        onTriggered: {
            if (++tries < 40 && editor.__loading(previewSheet))
                return
            stop()
            editor.__grab()
        }
    }

    Timer {
        id: previewGuard
        interval: 2000
        onTriggered: editor.__endDrawing()
    }

    // --- View ---------------------------------------------------------------

    // A change of a page (-1: of the page list); with a block id only that
    // block's item is shown again (or only placed again when just its cells
    // changed), so the other items stay as they are.
    function changed(pageId, blockId, placeOnly) {
        notice = ""
        if (pageId !== -1)
            markStale(pageId)
        if (__batching > 0) {
            // The end of the batch shows everything once.
            __reloadPending = true
            return
        }
        // Views of the page list follow the revision; a change inside one
        // block does not concern them.
        if (blockId === undefined)
            revision++
        var current = pageId === -1 || !__page || __page.id === pageId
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
        __blocks = []
        __page = null
    }

    function reloadPage() {
        detach()
        var count = pageCount()
        if (currentIndex >= count)
            currentIndex = count - 1
        if (currentIndex < 0 && count > 0)
            currentIndex = 0
        __page = pageAt(currentIndex)
        if (!__page) {
            blockLayout.columns = 1
            blockLayout.rows = 1
            return
        }
        blockLayout.columns = Math.max(1, __page.columnNumber)
        blockLayout.rows = Math.max(1, __page.rowNumber)
        var blocks = __page.blockQmlList
        var list = []
        for (var i = 0; i < blocks.length; ++i)
            list.push(blocks[i])
        __blocks = list
        blockRepeater.model = list.length
        blockLayout.refresh()
    }

    function clear() {
        detach()
        currentIndex = -1
        selectedBlockId = -1
        __staleIds = {}
        previewLater.stop()
        if (__previewId !== -1) {
            previewSettle.stop()
            previewGuard.stop()
            __endDrawing()
        }
    }

    // The page at the course's size, scaled to fit, as the learner shows
    // it: its texts take the share of the page they take for the kid.
    Rectangle {
        id: sheet
        objectName: "pageSheet"
        anchors.centerIn: parent
        readonly property bool sized: editor.packageModel && editor.packageModel.width > 0
                                      && editor.packageModel.height > 0
        width: sized ? editor.packageModel.width : Gui.Style.previewSheetWidth
        height: sized ? editor.packageModel.height : Math.round(Gui.Style.previewSheetWidth * 3 / 4)
        readonly property real ratio: width / height
        // Room above the page for the buttons of a selected block in its
        // top row, at their size on the screen.
        readonly property real buttonRoom: (Gui.Style.blockButtonSize + Gui.Style.blockButtonGap)
                                           * Math.max(1, Util.fitScale(width, height, parent.width,
                                                                       parent.height - Gui.Style.blockButtonSize))
        anchors.verticalCenterOffset: buttonRoom / 2
        scale: Util.fitScale(width, height, parent.width, parent.height - buttonRoom)
        color: "transparent"
        visible: editor.__page !== null

        Gui.PageBackground {
            objectName: "pageBackgroundImage"
            anchors.fill: parent
            pageColor: editor.__page ? editor.__page.backgroundColor : ""
            image: editor.__page ? editor.__page.backgroundImage : ""
        }

        // The page's edge, over its picture.
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: Gui.Style.frameColor
            border.width: 1 / sheet.scale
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
                    border.color: Gui.Style.gridLineColor
                    border.width: 1 / sheet.scale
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
                    __block: index < editor.__blocks.length ? editor.__blocks[index] : null
                    editable: true
                    selected: __block !== null && editor.selectedBlockId === __block.id
                    mediaFolder: editor.mediaFolder
                    readonly property real __pageScale: sheet.scale
                    on__PageScaleChanged: updateScale(__pageScale)
                    Component.onCompleted: updateScale(__pageScale)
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
        visible: editor.__page === null
        // A course that takes no edits is not asked for a page.
        text: editor.enabled ? qsTr("No page: add one") : qsTr("No page")
        color: Gui.Style.secondaryTextColor
        font.pixelSize: Gui.Style.fontSizeLarge
    }

    // The page as a kid sees it, drawn into the preview pictures; out of
    // sight.
    Item {
        width: 0
        height: 0
        clip: true

        // At the course's size, drawn into a smaller picture.
        Rectangle {
            id: previewSheet
            objectName: "previewSheet"
            width: sheet.width
            height: sheet.height
            color: "white"

            Gui.PageBackground {
                objectName: "previewBackground"
                anchors.fill: parent
                pageColor: editor.__previewPage ? editor.__previewPage.backgroundColor : ""
                image: editor.__previewPage ? editor.__previewPage.backgroundImage : ""
            }

            Gui.BlockLayout {
                id: previewLayout
                anchors.fill: parent

                Repeater {
                    id: previewRepeater
                    model: 0
                    delegate: Gui.BlockItem {
                        __block: index < editor.__previewBlocks.length ? editor.__previewBlocks[index] : null
                        editable: false
                        mediaFolder: editor.mediaFolder
                    }
                    onItemAdded: previewLayout.scheduleRefresh()
                }
            }
        }
    }
}
