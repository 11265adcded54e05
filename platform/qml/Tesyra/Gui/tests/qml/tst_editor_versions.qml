import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The topic editor's course versions: a new version from the menu, no edit
// while one is read, the bound of nine, and a topic with two courses.
EditorTestCase {
    id: testCase
    name: "TopicEditorVersions"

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
        tryVerify(function() { return menu.opened }, waitTimeout)
        var item = findChild(menu.contentItem, "newVersionItem")
        verify(item)
        view.Window.window.update()
        testSupport.waitForFrame(view)
        mouseClick(item)
        tryCompare(view, "currentVersion", 2, waitTimeout)
        tryVerify(function() { return loadedSpy.count > 0 && !view.loading }, waitTimeout)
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
        tryVerify(function() { return menu.opened }, waitTimeout)
        verify(findChild(menu.contentItem, "versionItem2"))
        var entry = findChild(menu.contentItem, "versionItem1")
        verify(entry)
        view.Window.window.update()
        testSupport.waitForFrame(view)
        mouseClick(entry)
        tryCompare(view, "currentVersion", 1, waitTimeout)
        tryVerify(function() { return loadedSpy.count > 0 && !view.loading }, waitTimeout)
        compare(view.packageModel.pageCount(), 2)

        // Removing a version leaves the other; the last one stays.
        verify(view.removeVersion(1))
        compare(view.versionList, [2])
        tryCompare(view, "currentVersion", 2, waitTimeout)
        tryVerify(function() { return !view.loading }, waitTimeout)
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
        tryVerify(function() { return savedSpy.count > 0 && !view.saving }, waitTimeout)
        view.Window.window.update()
        testSupport.waitForFrame(view)
        var list = findChild(view, "pageList")
        tryVerify(function() { return list.itemAtIndex(0) !== null }, waitTimeout)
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

        tryVerify(function() { return loadedSpy.count > 0 && !view.loading }, waitTimeout)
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
        var view = newView()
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

    // A topic with two courses: changing the course saves the edits of
    // the one left, and each course keeps its own pages.
    function test_two_courses() {
        var view = newView()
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
        savedSpy.wait(waitTimeout)
        tryCompare(view, "currentVersion", 2, waitTimeout)
        verify(Gui.EditorSupport.fileExists(first))
        verify(view.archivePath !== first)
        compare(view.packageModel.pageCount(), 1)
        loadedSpy.clear()
        verify(view.switchVersion(1))
        loadedSpy.wait(waitTimeout)
        compare(view.packageModel.pageCount(), 2)
        compare(savedSpy.count, 1)
    }
}
