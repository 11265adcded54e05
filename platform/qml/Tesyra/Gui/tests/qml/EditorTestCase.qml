import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// What the topic editor's tests share: editors on new topics, made in a
// window of the size authors use and destroyed after each case, the course
// reader, the learner's page of a block, and finding pages and blocks.
TestCase {
    id: testCase
    width: 1280
    height: 800
    when: windowShown

    // How long a case waits for what runs in the event loop (a read, a save,
    // a popup, a frame): long enough for a loaded machine under sanitizers.
    readonly property int waitTimeout: 30000

    // What a case shows goes on this item of the window: a test case is
    // not drawn, nor are its children.
    readonly property Item stage: Item {
        parent: testCase.parent
        width: testCase.width
        height: testCase.height
    }

    readonly property Component viewComponent: Component {
        Gui.TopicView {
            width: 1280
            height: 800
        }
    }

    readonly property Component topicComponent: Component {
        Tesyra.Topic { }
    }

    readonly property Component readerComponent: Component {
        Tesyra.ManagerPackage { }
    }

    readonly property Component signalSpyComponent: Component {
        SignalSpy { }
    }

    // A page as the learner shows it: laid out at the course's size in a
    // zoom item of another size, the block items told its scale.
    readonly property Component kidPageComponent: Component {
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

    // The editors a case made, destroyed after it.
    property var views: []

    // An editor of the window's size, destroyed after the case.
    function newView(properties) {
        var view = viewComponent.createObject(stage, properties === undefined ? {} : properties)
        if (view) {
            var list = views
            list.push(view)
            views = list
        }
        return view
    }

    function cleanup() {
        for (var i = 0; i < views.length; ++i)
            views[i].destroy()
        views = []
        testSupport.drainEvents()
    }

    // An editor on a new topic: a new course with one empty page.
    function openEditor(name, limit) {
        var view = newView(limit === undefined ? {} : { undoLimit: limit })
        verify(view)
        var topic = topicComponent.createObject(null)
        topic.name = name
        var spy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
        verify(view.load(topic))
        topic.destroy()
        if (spy.count === 0)
            spy.wait(waitTimeout)
        compare(view.packageModel.pageCount(), 1)
        compare(view.modified, false)
        return view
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

    // A text field of the block editor by its object name.
    function setField(root, name, text) {
        var field = findChild(root, name)
        verify(field, "field " + name)
        field.text = text
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i) {
            if (text[i] === " ")
                keyClick(Qt.Key_Space)
            else
                keyClick(text[i])
        }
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

    // An editor on a topic whose course was saved before, read from its
    // archive as a later session does.
    function reopen(topic) {
        var again = newView()
        var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
        verify(again.load(topic))
        loadedSpy.wait(waitTimeout)
        tryVerify(function() { return !again.loading }, waitTimeout)
        return again
    }

    function saveAndWait(view) {
        var savedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
        verify(view.save())
        savedSpy.wait(waitTimeout)
        verify(!view.modified)
    }

    function openBlockEditor(view, id) {
        var item = view.pageEditor.blockItem(id)
        verify(item)
        openEditorAtOnce(item, function () { verify(item.openEditor()) })
        tryVerify(function() { return item.blockEditor !== null && item.editorOpened }, waitTimeout)
        return item
    }

    // The learner's page of the editor's current page with the block.
    function kidPage(view, id) {
        var stored = storedBlock(view, id)
        var copy = Gui.EditorSupport.copyBlock(stored)
        var kid = createTemporaryObject(kidPageComponent, stage, {
            "contentItemWidth": view.packageModel.width, "contentItemHeight": view.packageModel.height,
            "columns": page(view).columnNumber, "rows": page(view).rowNumber, "block": copy })
        verify(kid)
        tryVerify(function () { return kid.blockItem.width > 0 && kid.blockItem.kindItem !== null }, waitTimeout)
        return kid
    }
}
