import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The topic editor: one course of a topic at a time, its pages in a list
// and the current page in the page editor. load(topic) keeps its own copy
// of the topic; save() writes the course's archive through the package
// manager and then emits topicSaved, after which getCurrentTopic() gives
// the topic with the course's new date.
Page {
    id: topicView
    objectName: "topicView"

    // Largest number of steps kept for undo (0: no limit); applied while
    // the history is empty.
    property int undoLimit: 100
    property int currentVersion: -1
    property string errorText: ""
    readonly property alias pageEditor: pageEditor
    readonly property alias undoStack: undoStack
    readonly property alias packageModel: currentPackage
    readonly property alias packageManager: packageManager
    readonly property alias topic: currentTopic
    readonly property alias previewPopup: previewPopup
    readonly property bool loading: __loading
    readonly property bool saving: __saving
    // Unsaved edits: the history is away from its last saved step, or a save
    // is running or failed since that step was marked.
    readonly property bool modified: !undoStack.clean || __unsaved
    readonly property string archivePath: __archivePath
    // The course could not be read: it is shown without its pages, nothing
    // in it can be edited, and nothing is saved over its archive.
    readonly property bool readOnly: __unreadable
    // The versions of the topic's courses, in order.
    readonly property var versionList: {
        var list = []
        var versions = __versionRevision >= 0 ? currentTopic.getVersionList() : []
        for (var i = 0; i < versions.length; ++i)
            list.push(versions[i])
        return list
    }

    property bool __loading: false
    property bool __saving: false
    property string __archivePath: ""
    property string __topicName: ""
    property bool __unreadable: false
    // Why the course could not be read.
    property string __unreadableReason: ""
    // Set from the start of a save until it is written.
    property bool __unsaved: false
    // What follows a save that a close or a course change asked for.
    property string __afterSave: ""
    property int __pendingVersion: -1
    // Bumped when the topic's courses change.
    property int __versionRevision: 0

    signal topicSaved()
    signal pageClosed()
    // The course is in the editor (read from its archive, or new).
    signal packageLoaded()
    signal saveFailed(string message)

    // The topic's name, set on load: merging a topic in changes its
    // properties without their change signals.
    readonly property string topicName: __topicName
    title: topicName

    function load(topic) {
        if (!topic)
            return false
        currentTopic.merge(topic)
        __topicName = currentTopic.name
        if (currentTopic.courseCount() === 0) {
            var course = currentTopic.getNewCourse()
            course.version = 1
            course.package = appInterface.getNewPackageName()
            currentTopic.addCourse(course)
            course.destroy()
        }
        __versionRevision++
        return loadVersion(currentTopic.getFirstVersion())
    }

    // A new copy of the edited topic, owned by the caller.
    function getCurrentTopic() {
        var copy = topicFactory.createObject(null)
        copy.merge(currentTopic)
        return copy
    }

    function loadVersion(version) {
        var course = currentTopic.getCourseVersion(version)
        if (!course)
            return false
        var name = course.package
        course.destroy()
        currentVersion = version
        errorText = ""
        __unreadable = false
        __unreadableReason = ""
        __unsaved = false
        pageEditor.clear()
        undoStack.clear()
        __archivePath = appInterface.getCourseOutputArchivePath(name)
        if (__archivePath === "") {
            errorText = qsTr("This course cannot be opened")
            __unreadableReason = errorText
            __unreadable = true
            return false
        }
        if (Gui.EditorSupport.fileExists(__archivePath)) {
            __loading = true
            packageManager.load(__archivePath)
            return true
        }
        // A course without archive yet: a first empty page.
        currentPackage.clean()
        currentPackage.name = name
        currentPackage.directory = Gui.EditorSupport.packageFolder(name)
        var page = currentPackage.getNewPage()
        page.name = qsTr("Page %1").arg(1)
        var stored = currentPackage.addPage(page)
        page.destroy()
        if (stored)
            stored.destroy()
        startEditing()
        return true
    }

    function startEditing() {
        Gui.EditorSupport.prepareFolder(currentPackage.directory)
        // Page names are not kept in the archive: the pages are named by
        // their place, as new ones are.
        var pages = currentPackage.pageQmlList
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i].name === "")
                pages[i].name = qsTr("Page %1").arg(i + 1)
        }
        undoStack.clear()
        Gui.EditorSupport.setUndoLimit(undoStack, undoLimit)
        undoStack.setClean()
        pageEditor.currentIndex = currentPackage.pageCount() > 0 ? 0 : -1
        pageEditor.reloadPage()
        pageEditor.markPagesWithoutPreview()
        pageEditor.revision++
        packageLoaded()
    }

    // Writes the course's archive; topicSaved follows once it is written.
    // A course that could not be read says why it is not saved.
    function save() {
        if (__saving || __loading)
            return false
        if (readOnly || __archivePath === "") {
            var why = qsTr("This course cannot be saved: it could not be read (%1).").arg(__unreadableReason)
            errorText = why
            if (typeof logManager !== "undefined" && logManager)
                logManager.errorLog("Cannot save course version %1 of topic %2: it could not be read"
                                    .arg(currentVersion).arg(currentTopic.id))
            saveFailed(why)
            return false
        }
        pageEditor.commitEdits()
        __saving = true
        errorText = ""
        // The step the archive will hold is the clean one; edits made while
        // the writer runs come after it and stay unsaved.
        __unsaved = true
        undoStack.setClean()
        pageEditor.grabPreview(function() {
            packageManager.save(__archivePath, currentPackage)
        })
        return true
    }

    // Leaves the editor; unsaved edits are saved first, so none is lost
    // (the editor stays open when that save fails). During a save the
    // editor waits for it, and saves again when edits came meanwhile.
    // Edits that cannot be saved are dropped only when the author says so.
    function close() {
        pageEditor.commitEdits()
        if (__saving) {
            __afterSave = "close"
            return false
        }
        if (modified) {
            __afterSave = "close"
            if (save())
                return false
            __afterSave = ""
            if (!__saving) {
                leaveDialog.open()
                return false
            }
        }
        finishClose()
        return true
    }

    function finishClose() {
        pageClosed()
        if (StackView.view)
            StackView.view.pop()
    }

    // Another course of the topic; the edits of the current one are saved
    // first.
    function switchVersion(version) {
        if (version === currentVersion)
            return true
        pageEditor.commitEdits()
        if (__saving) {
            __afterSave = "version"
            __pendingVersion = version
            return false
        }
        if (modified) {
            __afterSave = "version"
            __pendingVersion = version
            if (save())
                return false
            __afterSave = ""
            return false
        }
        return loadVersion(version)
    }

    // A new course with the topic's next free version (1 to 9), starting as
    // a copy of the course shown, which is saved first. False when none can
    // be made (the reason is in errorText) or a save comes first.
    function addVersion() {
        if (__saving || __loading || __archivePath === "" || readOnly)
            return false
        pageEditor.commitEdits()
        if (!__nextVersionFree())
            return false
        if (modified || !Gui.EditorSupport.fileExists(__archivePath)) {
            __afterSave = "newVersion"
            if (!save())
                __afterSave = ""
            return false
        }
        return __copyToNewVersion()
    }

    // Removes a course of the topic (never its last one); the editor then
    // shows the first course left. The course's edits not yet saved go.
    function removeVersion(version) {
        if (__saving || __loading || currentTopic.courseCount() < 2
                || !currentTopic.existsCourseVersion(version))
            return false
        if (!currentTopic.removeCourseVersion(version))
            return false
        __versionRevision++
        topicSaved()
        if (version === currentVersion)
            loadVersion(currentTopic.getFirstVersion())
        return true
    }

    function undo() {
        pageEditor.commitEdits()
        __step(undoStack.undo, Gui.EditorSupport.undoIndex(undoStack) - 1)
    }

    function redo() {
        pageEditor.commitEdits()
        __step(undoStack.redo, Gui.EditorSupport.undoIndex(undoStack))
    }

    // The edits of a macro step show the page once, when all are done.
    function __step(go, index) {
        if (!Gui.EditorSupport.isMacroStep(undoStack, index)) {
            go()
            return
        }
        pageEditor.beginBatch()
        try {
            go()
        } finally {
            pageEditor.endBatch()
        }
    }

    function __nextVersionFree() {
        var course = currentTopic.getNewCourse()
        var version = course.version
        course.destroy()
        if (version < 1) {
            topicView.errorText = qsTr("This topic already has nine versions, the most it can have")
            return false
        }
        return true
    }

    function __copyToNewVersion() {
        if (!__nextVersionFree())
            return false
        var course = currentTopic.getNewCourse()
        course.package = appInterface.getNewPackageName()
        var target = appInterface.getCourseOutputArchivePath(course.package)
        if (target === "" || !Tesyra.PathTool.copy(__archivePath, target, true)) {
            course.destroy()
            topicView.errorText = qsTr("The new version cannot be made")
            return false
        }
        var version = course.version
        currentTopic.addCourse(course)
        course.destroy()
        __versionRevision++
        topicView.topicSaved()
        return topicView.loadVersion(version)
    }

    Component {
        id: topicFactory
        Tesyra.Topic { }
    }

    Tesyra.Topic {
        id: currentTopic
    }

    Tesyra.Package {
        id: currentPackage
    }

    Tesyra.UndoStack {
        id: undoStack
    }

    Tesyra.ManagerPackage {
        id: packageManager
        // Texts too large to show are kept as they are: saved back unchanged.
        boundTexts: false
        onPackageRed: {
            __loading = false
            var copy = packageManager.getPackage()
            if (copy) {
                // merge() stores the folder without its change signal: set
                // first, the editor's media folder follows the course read.
                currentPackage.directory = copy.directory
                currentPackage.merge(copy)
                copy.destroy()
            }
            topicView.startEditing()
        }
        onPackageWrited: {
            __saving = false
            var course = currentTopic.getCourseVersion(topicView.currentVersion)
            if (course) {
                var now = new Date()
                // Saved in the second the service's copy is dated, it would
                // count as that copy.
                var sent = course.serviceDateTime
                if (Gui.Texts.isValidDate(sent) && Math.floor(now.getTime() / 1000) === Math.floor(sent.getTime() / 1000))
                    now = new Date(now.getTime() + 1000)
                course.updateDateTime = now
                currentTopic.updateCourse(course.id, course)
                currentTopic.updateDateTime = now
                course.destroy()
            }
            __unsaved = false
            topicView.topicSaved()
            var next = __afterSave
            __afterSave = ""
            if (next === "")
                return
            if (topicView.modified) {
                // Edits came while the writer ran: they go in before leaving.
                __afterSave = next
                if (topicView.save())
                    return
                __afterSave = ""
            }
            if (next === "close")
                topicView.finishClose()
            else if (next === "version")
                topicView.loadVersion(__pendingVersion)
            else if (next === "newVersion")
                __copyToNewVersion()
        }
        onErrorChanged: {
            if (error === "")
                return
            topicView.errorText = error
            if (__loading) {
                __unreadableReason = error
                __unreadable = true
                topicView.errorText = qsTr("This course cannot be read and is shown read-only: %1").arg(error)
                // Nothing of the course is in the editor: saving it now
                // would write an empty course over its archive.
                __archivePath = ""
                currentPackage.clean()
                pageEditor.clear()
                pageEditor.revision++
            }
            if (__saving) {
                __saving = false
                __afterSave = ""
                topicView.saveFailed(error)
            }
            __loading = false
        }
    }

    header: TopicViewToolBar {
        topicView: topicView
        pageListFocused: pagePane.listView.activeFocus
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        // Edits made while a course is read would be replaced by it; a
        // course that could not be read takes none.
        enabled: !topicView.loading && !topicView.readOnly

        // The pages of the course.
        TopicPageList {
            id: pagePane
            Layout.fillHeight: true
            Layout.preferredWidth: Gui.Style.pageListWidth
            pageEditor: topicView.pageEditor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The current page's settings and the blocks to add.
            TopicPageBar {
                Layout.fillWidth: true
                Layout.margins: Gui.Style.formSpacing
                pageEditor: topicView.pageEditor
            }

            TopicPageEditor {
                id: pageEditor
                objectName: "pageEditor"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: Gui.Style.pageMargin
                packageModel: currentPackage
                undoStack: undoStack

                // The status line lies over the foot of the editor's
                // margin instead of taking room from the page: the page does
                // not move when a notice comes and goes.
                Rectangle {
                    objectName: "statusLine"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -Gui.Style.pageMargin
                    height: statusColumn.implicitHeight
                    z: 100
                    visible: pageEditor.notice !== "" || topicView.errorText !== ""
                    color: topicView.Material.background
                    opacity: 0.95

                    Column {
                        id: statusColumn
                        width: parent.width

                        Label {
                            id: pageNotice
                            objectName: "pageNotice"
                            width: statusColumn.width
                            visible: pageEditor.notice !== ""
                            textFormat: Text.PlainText
                            text: pageEditor.notice
                            wrapMode: Label.Wrap
                        }

                        Label {
                            id: errorLabel
                            width: statusColumn.width
                            visible: topicView.errorText !== ""
                            textFormat: Text.PlainText
                            text: topicView.errorText
                            color: Gui.Style.errorColor
                            wrapMode: Label.Wrap
                        }
                    }
                }
            }
        }
    }

    // Edits that cannot be saved, on the way out.
    Dialog {
        id: leaveDialog
        objectName: "leaveDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width * 0.9 : 500, 500)
        modal: true
        title: qsTr("Leave without saving?")
        standardButtons: Dialog.Yes | Dialog.No
        Label {
            width: leaveDialog.availableWidth
            wrapMode: Label.Wrap
            textFormat: Text.PlainText
            text: qsTr("The changes to this course cannot be saved and will be lost.") + "\n"
                  + topicView.__unreadableReason
        }
        onAccepted: topicView.finishClose()
    }

    // The current page as a kid sees it.
    TopicPagePreview {
        id: previewPopup
        objectName: "previewPopup"
        pageEditor: topicView.pageEditor
    }
}
