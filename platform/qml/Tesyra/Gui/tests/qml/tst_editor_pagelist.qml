import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra

// The topic editor's page list: its actions at the authors' window sizes,
// the pages' labels and the move buttons.
EditorTestCase {
    id: testCase
    name: "TopicEditorPageList"

    function pageLabels(view) {
        var list = findChild(view, "pageList")
        var labels = []
        for (var i = 0; i < list.count; ++i) {
            var item = null
            tryVerify(function() { list.positionViewAtIndex(i, ListView.Contain); item = list.itemAtIndex(i); return item !== null }, waitTimeout)
            labels.push(findChild(item, "pageLabel").text)
        }
        return labels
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

    // Every row of the page list shows its page's label: after reopening
    // a course and for a pasted page as for a page added in the session.
    function test_page_labels() {
        var view = openEditor("labels")
        view.pageEditor.newPage()
        compare(pageLabels(view), ["Page 1", "Page 2"])
        saveAndWait(view)
        var topic = view.getCurrentTopic()
        var again = newView()
        var loadedSpy = createTemporaryObject(signalSpyComponent, testCase, { target: again, signalName: "packageLoaded" })
        verify(again.load(topic))
        topic.destroy()
        loadedSpy.wait(waitTimeout)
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
            tryVerify(function() { return again.pageEditor.previewRevision > revision }, waitTimeout)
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
}
