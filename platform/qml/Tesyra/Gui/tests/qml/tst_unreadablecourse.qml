import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// A course the topic editor cannot read: it shows why and is read-only,
// Save says why it does not save, and edits that cannot be saved go only
// when the author says so on the way out.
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
        id: signalSpyComponent
        SignalSpy { }
    }

    TestCase {
        id: testCase
        name: "UnreadableCourse"
        when: windowShown

        property var views: []

        function cleanup() {
            for (var i = 0; i < views.length; ++i)
                views[i].destroy()
            views = []
            testSupport.drainEvents()
        }

        function repeated(text, count) {
            var parts = []
            for (var i = 0; i < count; ++i)
                parts.push(text)
            return parts.join("")
        }

        function track(view) {
            var list = views
            list.push(view)
            views = list
            return view
        }

        // A topic whose courses have these archives, each made by its
        // function (null: no archive yet); the editor on its first course.
        function openTopic(name, makers) {
            var view = track(viewComponent.createObject(root))
            var topic = topicComponent.createObject(null)
            topic.name = name
            var paths = []
            for (var i = 0; i < makers.length; ++i) {
                var course = topic.getNewCourse()
                course.version = i + 1
                course.package = appInterface.getNewPackageName()
                var path = appInterface.getCourseOutputArchivePath(course.package)
                verify(path !== "")
                if (makers[i])
                    verify(makers[i](path))
                paths.push(path)
                topic.addCourse(course)
                course.destroy()
            }
            verify(view.load(topic))
            topic.destroy()
            tryVerify(function () { return !view.loading }, 60000)
            return { view: view, paths: paths }
        }

        function shown(rootItem, name) {
            return H.findAll(rootItem, function (i) { return i.objectName === name && i.visible })[0]
        }

        function test_unreadable_course_data() {
            var pages = []
            for (var i = 0; i < 10000; ++i)
                pages.push("{}")
            return [
                { tag: "not an archive", make: function (p) { return testSupport.writeFile(p, "not an archive") } },
                { tag: "zip bomb", make: function (p) { return testSupport.makeHostileArchive(p, "{\"name\": \"a\"}", "bomb") } },
                { tag: "bad checksum", make: function (p) { return testSupport.makeHostileArchive(p, "{\"name\": \"abc\"}", "checksum") } },
                { tag: "too deep document",
                  make: function (p) { return testSupport.makeArchive(p, "{\"pages\": " + repeated("[", 100000) + repeated("]", 100000) + "}") } },
                { tag: "10000 pages", make: function (p) { return testSupport.makeArchive(p, "{\"pages\": [" + pages.join(",") + "]}") } },
                { tag: "broken document", make: function (p) { return testSupport.makeArchive(p, "{ \"pages\": [ not json") } }
            ]
        }

        // Shown read-only with the reason; what the author reaches for
        // changes nothing; Save says why and writes nothing; Back leaves.
        function test_unreadable_course(data) {
            // A page on the clipboard, from a course that was read.
            var other = openTopic("readable", [null]).view
            verify(other.pageEditor.copyCurrentPage())
            views = views.filter(function (v) { return v !== other })
            other.destroy()
            testSupport.drainEvents()

            var opened = openTopic("unreadable " + data.tag, [data.make])
            var view = opened.view
            var path = opened.paths[0]
            var size = testSupport.fileSize(path)
            var stamp = testSupport.modified(path)
            verify(view.errorText !== "")
            verify(view.readOnly)
            compare(view.packageModel.pageCount(), 0)
            var title = findChild(view, "topicTitle")
            verify(title.text.indexOf("read-only") >= 0, title.text)

            var add = findChild(view, "addPageButton")
            verify(add)
            verify(!add.enabled)
            mouseClick(add)
            compare(view.packageModel.pageCount(), 0)
            view.forceActiveFocus()
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(view.packageModel.pageCount(), 0)
            verify(!findChild(view, "pasteButton").enabled)
            verify(!view.addVersion())
            compare(view.versionList, [1])
            verify(!view.modified)

            var failed = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "saveFailed" })
            var logged = []
            var log = function (message) { logged.push(message) }
            logManager.error.connect(log)
            mouseClick(findChild(view, "saveButton"))
            logManager.error.disconnect(log)
            compare(failed.count, 1)
            verify(failed.signalArguments[0][0].indexOf("cannot be saved") >= 0, failed.signalArguments[0][0])
            compare(logged.length, 1)
            verify(logged[0].indexOf("Cannot save course") === 0, logged[0])
            verify(view.errorText.indexOf("cannot be saved") >= 0, view.errorText)
            if (testShotDir !== "" && data.tag === "zip bomb")
                grabImage(view).save(testShotDir + "/editor_unreadable_course.png")
            compare(testSupport.fileSize(path), size)
            compare(testSupport.modified(path), stamp)

            var closed = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "pageClosed" })
            mouseClick(findChild(view, "backButton"))
            compare(closed.count, 1)
            compare(findChild(view, "leaveDialog").visible, false)
        }

        // Edits that got into a course that cannot be saved go only when
        // the author says so: No keeps the editor and the edits.
        function test_back_asks_before_dropping_edits() {
            var view = openTopic("edited unreadable", [function (p) { return testSupport.writeFile(p, "junk") }]).view
            verify(view.readOnly)
            view.pageEditor.newPage()
            compare(view.packageModel.pageCount(), 1)
            verify(view.modified)
            var closed = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "pageClosed" })
            var dialog = findChild(view, "leaveDialog")
            mouseClick(findChild(view, "backButton"))
            tryCompare(dialog, "opened", true, 30000)
            compare(closed.count, 0)
            if (testShotDir !== "")
                grabImage(view).save(testShotDir + "/editor_leave_unsaved.png")
            mouseClick(dialog.standardButton(Dialog.No))
            tryCompare(dialog, "visible", false, 30000)
            compare(closed.count, 0)
            compare(view.packageModel.pageCount(), 1)
            verify(view.modified)

            mouseClick(findChild(view, "backButton"))
            tryCompare(dialog, "opened", true, 30000)
            mouseClick(dialog.standardButton(Dialog.Yes))
            tryCompare(closed, "count", 1, 30000)
        }

        // The topic's readable course, next to one that is not, is edited
        // and saved as usual; back on the other, it is read-only again.
        function test_readable_version_beside() {
            var opened = openTopic("two versions", [function (p) { return testSupport.writeFile(p, "junk") },
                                                    function (p) { return testSupport.writeArchive(p, "{\"pages\": [{}]}") }])
            var view = opened.view
            verify(view.readOnly)
            var loaded = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.switchVersion(2))
            loaded.wait(30000)
            verify(!view.readOnly)
            compare(view.errorText, "")
            verify(findChild(view, "addPageButton").enabled)
            mouseClick(findChild(view, "addPageButton"))
            compare(view.packageModel.pageCount(), 2)
            var saved = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "topicSaved" })
            mouseClick(findChild(view, "saveButton"))
            saved.wait(30000)
            verify(!view.modified)
            verify(view.switchVersion(1))
            tryVerify(function () { return !view.loading }, 30000)
            verify(view.readOnly)
            compare(testSupport.readFile(opened.paths[0]), "junk")
        }
    }
}
