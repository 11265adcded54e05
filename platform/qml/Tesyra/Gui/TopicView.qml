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
    readonly property bool loading: priv.loading
    readonly property bool saving: priv.saving
    // Unsaved edits: the history is away from its last saved step, or a save
    // is running or failed since that step was marked.
    readonly property bool modified: !undoStack.clean || priv.unsaved
    readonly property string archivePath: priv.archivePath
    // The versions of the topic's courses, in order.
    readonly property var versionList: {
        var list = []
        var versions = priv.versionRevision >= 0 ? currentTopic.getVersionList() : []
        for (var i = 0; i < versions.length; ++i)
            list.push(versions[i])
        return list
    }

    signal topicSaved()
    signal pageClosed()
    // The course is in the editor (read from its archive, or new).
    signal packageLoaded()
    signal saveFailed(string message)

    // The topic's name, set on load: merging a topic in changes its
    // properties without their change signals.
    readonly property string topicName: priv.topicName
    title: topicName

    function load(topic) {
        if (!topic)
            return false
        currentTopic.merge(topic)
        priv.topicName = currentTopic.name
        if (currentTopic.courseCount() === 0) {
            var course = currentTopic.getNewCourse()
            course.version = 1
            course.package = appInterface.getNewPackageName()
            currentTopic.addCourse(course)
            course.destroy()
        }
        priv.versionRevision++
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
        priv.unsaved = false
        pageEditor.clear()
        undoStack.clear()
        priv.archivePath = appInterface.getCourseOutputArchivePath(name)
        if (priv.archivePath === "") {
            errorText = qsTr("This course cannot be opened")
            return false
        }
        if (Gui.EditorSupport.fileExists(priv.archivePath)) {
            priv.loading = true
            packageManager.load(priv.archivePath)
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
        undoStack.clear()
        Gui.EditorSupport.setUndoLimit(undoStack, undoLimit)
        undoStack.setClean()
        pageEditor.currentIndex = currentPackage.pageCount() > 0 ? 0 : -1
        pageEditor.reloadPage()
        pageEditor.revision++
        packageLoaded()
    }

    // Writes the course's archive; topicSaved follows once it is written.
    function save() {
        if (priv.saving || priv.loading || priv.archivePath === "")
            return false
        pageEditor.commitEdits()
        priv.saving = true
        errorText = ""
        // The step the archive will hold is the clean one; edits made while
        // the writer runs come after it and stay unsaved.
        priv.unsaved = true
        undoStack.setClean()
        pageEditor.grabPreview(function() {
            packageManager.save(priv.archivePath, currentPackage)
        })
        return true
    }

    // Leaves the editor; unsaved edits are saved first, so none is lost
    // (the editor stays open when that save fails). During a save the
    // editor waits for it, and saves again when edits came meanwhile.
    function close() {
        pageEditor.commitEdits()
        if (priv.saving) {
            priv.afterSave = "close"
            return false
        }
        if (modified) {
            priv.afterSave = "close"
            if (save())
                return false
            priv.afterSave = ""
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
        if (priv.saving) {
            priv.afterSave = "version"
            priv.pendingVersion = version
            return false
        }
        if (modified) {
            priv.afterSave = "version"
            priv.pendingVersion = version
            if (save())
                return false
            priv.afterSave = ""
            return false
        }
        return loadVersion(version)
    }

    // A new course with the topic's next free version (1 to 9), starting as
    // a copy of the course shown, which is saved first. False when none can
    // be made (the reason is in errorText) or a save comes first.
    function addVersion() {
        if (priv.saving || priv.loading || priv.archivePath === "")
            return false
        pageEditor.commitEdits()
        if (!priv.nextVersionFree())
            return false
        if (modified || !Gui.EditorSupport.fileExists(priv.archivePath)) {
            priv.afterSave = "newVersion"
            if (!save())
                priv.afterSave = ""
            return false
        }
        return priv.copyToNewVersion()
    }

    // Removes a course of the topic (never its last one); the editor then
    // shows the first course left. The course's edits not yet saved go.
    function removeVersion(version) {
        if (priv.saving || priv.loading || currentTopic.courseCount() < 2
                || !currentTopic.existsCourseVersion(version))
            return false
        if (!currentTopic.removeCourseVersion(version))
            return false
        priv.versionRevision++
        topicSaved()
        if (version === currentVersion)
            loadVersion(currentTopic.getFirstVersion())
        return true
    }

    function undo() {
        pageEditor.commitEdits()
        undoStack.undo()
    }

    function redo() {
        pageEditor.commitEdits()
        undoStack.redo()
    }

    QtObject {
        id: priv
        property bool loading: false
        property bool saving: false
        property string archivePath: ""
        property string topicName: ""
        // Set from the start of a save until it is written.
        property bool unsaved: false
        // What follows a save that a close or a course change asked for.
        property string afterSave: ""
        property int pendingVersion: -1
        // Bumped when the topic's courses change.
        property int versionRevision: 0

        function nextVersionFree() {
            var course = currentTopic.getNewCourse()
            var version = course.version
            course.destroy()
            if (version < 1) {
                topicView.errorText = qsTr("This topic already has nine versions, the most it can have")
                return false
            }
            return true
        }

        function copyToNewVersion() {
            if (!nextVersionFree())
                return false
            var course = currentTopic.getNewCourse()
            course.package = appInterface.getNewPackageName()
            var target = appInterface.getCourseOutputArchivePath(course.package)
            if (target === "" || !Tesyra.PathTool.copy(archivePath, target, true)) {
                course.destroy()
                topicView.errorText = qsTr("The new version cannot be made")
                return false
            }
            var version = course.version
            currentTopic.addCourse(course)
            course.destroy()
            versionRevision++
            topicView.topicSaved()
            return topicView.loadVersion(version)
        }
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
        onPackageRed: {
            priv.loading = false
            var copy = packageManager.getPackage()
            if (copy) {
                currentPackage.merge(copy)
                copy.destroy()
            }
            topicView.startEditing()
        }
        onPackageWrited: {
            priv.saving = false
            var course = currentTopic.getCourseVersion(topicView.currentVersion)
            if (course) {
                var now = new Date()
                course.updateDateTime = now
                currentTopic.updateCourse(course.id, course)
                currentTopic.updateDateTime = now
                course.destroy()
            }
            priv.unsaved = false
            topicView.topicSaved()
            var next = priv.afterSave
            priv.afterSave = ""
            if (next === "")
                return
            if (topicView.modified) {
                // Edits came while the writer ran: they go in before leaving.
                priv.afterSave = next
                if (topicView.save())
                    return
                priv.afterSave = ""
            }
            if (next === "close")
                topicView.finishClose()
            else if (next === "version")
                topicView.loadVersion(priv.pendingVersion)
            else if (next === "newVersion")
                priv.copyToNewVersion()
        }
        onErrorChanged: {
            if (error === "")
                return
            topicView.errorText = error
            if (priv.loading) {
                // Nothing of the course is in the editor: saving it now
                // would write an empty course over its archive.
                priv.archivePath = ""
                currentPackage.clean()
                pageEditor.clear()
                pageEditor.revision++
            }
            if (priv.saving) {
                priv.saving = false
                priv.afterSave = ""
                topicView.saveFailed(error)
            }
            priv.loading = false
        }
    }

    Shortcut {
        sequences: ["Ctrl+Z"]
        onActivated: topicView.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]
        onActivated: topicView.redo()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        onActivated: topicView.save()
    }
    // With the page list in focus the keys copy and paste pages, else
    // blocks.
    Shortcut {
        sequences: ["Ctrl+C"]
        enabled: pageList.activeFocus ? pageEditor.currentPage !== null
                                      : pageEditor.selectedBlockId !== -1 && !pageEditor.textEditing
        onActivated: {
            if (pageList.activeFocus)
                pageEditor.copyCurrentPage()
            else
                pageEditor.copySelectedBlock()
        }
    }
    Shortcut {
        sequences: ["Ctrl+V"]
        enabled: !pageEditor.textEditing
        onActivated: {
            if (pageList.activeFocus) {
                if (Tesyra.Clipboard.hasPage())
                    pageEditor.pastePage()
            } else if (Tesyra.Clipboard.hasBlock())
                pageEditor.pasteBlocks()
            else if (Tesyra.Clipboard.hasPage())
                pageEditor.pastePage()
        }
    }
    Shortcut {
        sequences: [StandardKey.Delete]
        enabled: pageEditor.selectedBlockId !== -1 && !pageEditor.textEditing
        onActivated: pageEditor.deleteSelectedBlock()
    }

    header: ToolBar {
        Material.background: "#03A9F4"
        Material.foreground: "white"
        RowLayout {
            anchors.fill: parent
            spacing: 2
            Gui.ToolButton {
                id: backButton
                icon.source: "qrc:/images/navigation/arrow_back.svg"
                tooltip: qsTr("Close")
                onClicked: topicView.close()
            }
            Label {
                objectName: "topicTitle"
                textFormat: Text.PlainText
                text: topicView.topicName + (topicView.modified ? " *" : "")
                font.pixelSize: 18
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
            // The course shown, the other versions and their making.
            Button {
                id: versionButton
                objectName: "versionButton"
                flat: true
                visible: topicView.currentVersion > 0
                text: qsTr("Version %1").arg(topicView.currentVersion) + " ▾"
                onClicked: versionMenu.open()
                Menu {
                    id: versionMenu
                    objectName: "versionMenu"
                    y: versionButton.height
                    // Not in the bar's colours.
                    Material.foreground: "#de000000"
                    Material.background: "white"
                    // The versions' entries, made again at every opening.
                    property var versionItems: []
                    onAboutToShow: {
                        for (var i = 0; i < versionItems.length; ++i) {
                            versionMenu.removeItem(versionItems[i])
                            versionItems[i].destroy()
                        }
                        var made = []
                        var list = topicView.versionList
                        for (var k = 0; k < list.length; ++k) {
                            var entry = versionItemComponent.createObject(null, { version: list[k] })
                            versionMenu.insertItem(k, entry)
                            made.push(entry)
                        }
                        versionItems = made
                    }
                    MenuSeparator { }
                    MenuItem {
                        objectName: "newVersionItem"
                        text: qsTr("New version")
                        enabled: !topicView.saving && !topicView.loading
                        onTriggered: topicView.addVersion()
                    }
                    MenuItem {
                        objectName: "removeVersionItem"
                        text: qsTr("Remove version %1").arg(topicView.currentVersion)
                        enabled: topicView.versionList.length > 1 && !topicView.saving && !topicView.loading
                        onTriggered: removeVersionDialog.open()
                    }
                }
            }
            // The tips follow the stack's texts only while shown: every
            // step would otherwise rebuild them.
            Gui.ToolButton {
                id: undoButton
                objectName: "undoButton"
                icon.source: "qrc:/images/content/undo.svg"
                enabled: undoStack.canUndo
                tooltip: hovered ? qsTr("Undo %1").arg(undoStack.undoText) : ""
                onClicked: topicView.undo()
            }
            Gui.ToolButton {
                id: redoButton
                objectName: "redoButton"
                icon.source: "qrc:/images/content/redo.svg"
                enabled: undoStack.canRedo
                tooltip: hovered ? qsTr("Redo %1").arg(undoStack.redoText) : ""
                onClicked: topicView.redo()
            }
            Gui.ToolButton {
                icon.source: "qrc:/images/content/content_copy.svg"
                enabled: pageEditor.selectedBlockId !== -1
                tooltip: qsTr("Copy block")
                onClicked: pageEditor.copySelectedBlock()
            }
            Gui.ToolButton {
                icon.source: "qrc:/images/content/content_paste.svg"
                tooltip: qsTr("Paste")
                onClicked: {
                    if (Tesyra.Clipboard.hasBlock())
                        pageEditor.pasteBlocks()
                    else if (Tesyra.Clipboard.hasPage())
                        pageEditor.pastePage()
                }
            }
            Gui.ToolButton {
                icon.source: "qrc:/images/action/delete.svg"
                enabled: pageEditor.selectedBlockId !== -1
                tooltip: qsTr("Remove block")
                onClicked: pageEditor.deleteSelectedBlock()
            }
            Gui.ToolButton {
                objectName: "previewButton"
                icon.source: "qrc:/images/action/visibility.svg"
                enabled: pageEditor.currentPage !== null
                tooltip: qsTr("Preview")
                onClicked: previewPopup.open()
            }
            Gui.ToolButton {
                id: saveButton
                objectName: "saveButton"
                icon.source: "qrc:/images/content/save.svg"
                enabled: !topicView.saving && !topicView.loading
                tooltip: qsTr("Save")
                onClicked: topicView.save()
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // The pages of the course.
        Pane {
            Layout.fillHeight: true
            Layout.preferredWidth: 200
            padding: 6
            clip: true
            Material.elevation: 2

            ColumnLayout {
                anchors.fill: parent
                spacing: 4

                ListView {
                    id: pageList
                    objectName: "pageList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 4
                    model: pageEditor.revision >= 0 ? currentPackage.pageCount() : 0
                    currentIndex: pageEditor.currentIndex
                    ScrollBar.vertical: ScrollBar { }
                    delegate: ItemDelegate {
                        width: pageList.width
                        height: 60
                        highlighted: index === pageEditor.currentIndex
                        property var page: null
                        Component.onCompleted: page = pageEditor.pageAt(index)
                        Connections {
                            target: pageEditor
                            function onRevisionChanged() { page = pageEditor.pageAt(index) }
                        }
                        contentItem: RowLayout {
                            spacing: 6
                            Rectangle {
                                Layout.preferredWidth: 56
                                Layout.preferredHeight: 42
                                color: page && page.backgroundColor !== "" ? page.backgroundColor : "white"
                                border.color: "#9e9e9e"
                                Image {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    fillMode: Image.PreserveAspectFit
                                    asynchronous: true
                                    cache: false
                                    // A preview is drawn on the first save: until then there is no file.
                                    source: page && page.preview !== "" && Gui.EditorSupport.fileExists(page.preview)
                                            ? Util.toUrl(page.preview) : ""
                                    visible: status === Image.Ready
                                }
                                Label {
                                    anchors.centerIn: parent
                                    text: index + 1
                                    color: "#757575"
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: page ? page.name : ""
                                elide: Label.ElideRight
                            }
                        }
                        onClicked: {
                            pageEditor.commitEdits()
                            pageEditor.setCurrentIndex(index)
                            pageList.forceActiveFocus()
                        }
                    }
                }

                // The page actions wrap onto as many rows as the pane needs.
                Flow {
                    objectName: "pageButtons"
                    Layout.fillWidth: true
                    spacing: 0
                    Gui.ToolButton {
                        objectName: "addPageButton"
                        icon.source: "qrc:/images/content/add.svg"
                        tooltip: qsTr("Add page")
                        onClicked: pageEditor.newPage()
                    }
                    Gui.ToolButton {
                        objectName: "removePageButton"
                        icon.source: "qrc:/images/content/remove.svg"
                        enabled: pageEditor.currentPage !== null
                        tooltip: qsTr("Remove page")
                        onClicked: pageEditor.deleteCurrentPage()
                    }
                    Gui.ToolButton {
                        objectName: "pageUpButton"
                        icon.source: "qrc:/images/navigation/arrow_upward.svg"
                        enabled: pageEditor.currentIndex > 0
                        tooltip: qsTr("Move page up")
                        onClicked: pageEditor.moveCurrentPage(pageEditor.currentIndex - 1)
                    }
                    Gui.ToolButton {
                        objectName: "pageDownButton"
                        icon.source: "qrc:/images/navigation/arrow_downward.svg"
                        enabled: pageEditor.currentIndex >= 0 && pageEditor.currentIndex < currentPackage.pageCount() - 1
                        tooltip: qsTr("Move page down")
                        onClicked: pageEditor.moveCurrentPage(pageEditor.currentIndex + 1)
                    }
                    Gui.ToolButton {
                        objectName: "copyPageButton"
                        icon.source: "qrc:/images/content/content_copy.svg"
                        enabled: pageEditor.currentPage !== null
                        tooltip: qsTr("Copy page")
                        onClicked: pageEditor.copyCurrentPage()
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The current page's settings and the blocks to add.
            Flow {
                Layout.fillWidth: true
                Layout.margins: 6
                spacing: 6
                enabled: pageEditor.currentPage !== null

                Label { text: qsTr("Columns"); height: 40; verticalAlignment: Label.AlignVCenter }
                SpinBox {
                    id: columnBox
                    objectName: "columnBox"
                    from: 1
                    to: 12
                    value: pageEditor.revision >= 0 && pageEditor.currentPage ? pageEditor.currentPage.columnNumber : 1
                    onValueModified: pageEditor.setColumnCount(value)
                }
                Label { text: qsTr("Rows"); height: 40; verticalAlignment: Label.AlignVCenter }
                SpinBox {
                    id: rowBox
                    objectName: "rowBox"
                    from: 1
                    to: 12
                    value: pageEditor.revision >= 0 && pageEditor.currentPage ? pageEditor.currentPage.rowNumber : 1
                    onValueModified: pageEditor.setRowCount(value)
                }
                ColorPicker {
                    text: qsTr("Page colour")
                    color: pageEditor.revision >= 0 && pageEditor.currentPage ? pageEditor.currentPage.backgroundColor : ""
                    onPicked: pageEditor.setPageColor(color)
                }
                Button {
                    text: qsTr("Background image")
                    flat: true
                    onClicked: pageImageDialog.open()
                }
                Button {
                    text: qsTr("No image")
                    flat: true
                    visible: pageEditor.revision >= 0 && pageEditor.currentPage !== null
                             && pageEditor.currentPage.backgroundImage !== ""
                    onClicked: pageEditor.setPageImage("")
                }
                Repeater {
                    model: [
                        { kind: "text", label: qsTr("Text") },
                        { kind: "image", label: qsTr("Image") },
                        { kind: "video", label: qsTr("Video") },
                        { kind: "link", label: qsTr("Link") },
                        { kind: "input_text", label: qsTr("Input text") },
                        { kind: "quiz", label: qsTr("Quiz") }
                    ]
                    Button {
                        text: "+ " + modelData.label
                        onClicked: pageEditor.newBlock(modelData.kind)
                    }
                }
            }

            TopicPageEditor {
                id: pageEditor
                objectName: "pageEditor"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 9
                packageModel: currentPackage
                undoStack: undoStack
            }

            Label {
                Layout.fillWidth: true
                Layout.margins: 6
                visible: topicView.errorText !== ""
                text: topicView.errorText
                color: "#d32f2f"
                wrapMode: Label.Wrap
            }
        }
    }

    Component {
        id: versionItemComponent
        MenuItem {
            property int version: -1
            objectName: "versionItem" + version
            text: qsTr("Version %1").arg(version)
            font.bold: version === topicView.currentVersion
            onTriggered: topicView.switchVersion(version)
        }
    }

    Dialog {
        id: removeVersionDialog
        objectName: "removeVersionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Remove version %1").arg(topicView.currentVersion)
        standardButtons: Dialog.Yes | Dialog.No
        Label {
            text: qsTr("Its pages are removed from the topic.")
        }
        onAccepted: topicView.removeVersion(topicView.currentVersion)
    }

    Tesyra.FileOpenDialog {
        id: pageImageDialog
        title: qsTr("Please choose an image")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.gif *.svg *.bmp)")]
        onAccepted: pageEditor.choosePageImage(String(fileUrl))
    }

    // The current page as a kid sees it.
    Popup {
        id: previewPopup
        objectName: "previewPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width * 0.85 : 800
        height: parent ? parent.height * 0.85 : 600
        modal: true
        padding: 0
        readonly property alias previewLayout: previewLayout
        property var blocks: []
        // A copy of the current page: what a kid does in the preview (ticks,
        // answers) never reaches the course.
        property var pageCopy: null
        function release() {
            previewRepeater.model = 0
            blocks = []
            if (pageCopy)
                pageCopy.destroy()
            pageCopy = null
        }
        onOpened: {
            release()
            var page = pageEditor.currentPage
            if (!page)
                return
            pageCopy = page.clone()
            previewLayout.columns = Math.max(1, pageCopy.columnNumber)
            previewLayout.rows = Math.max(1, pageCopy.rowNumber)
            var list = []
            var pageBlocks = pageCopy.blockQmlList
            for (var i = 0; i < pageBlocks.length; ++i)
                list.push(pageBlocks[i])
            blocks = list
            previewRepeater.model = list.length
            previewLayout.refresh()
        }
        onClosed: release()

        Rectangle {
            anchors.fill: parent
            color: pageEditor.currentPage && pageEditor.currentPage.backgroundColor !== ""
                   ? pageEditor.currentPage.backgroundColor : "white"
            Image {
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                source: pageEditor.currentPage ? Util.toUrl(pageEditor.currentPage.backgroundImage) : ""
                visible: source != ""
            }
            Gui.BlockLayout {
                id: previewLayout
                anchors.fill: parent
                Repeater {
                    id: previewRepeater
                    model: 0
                    delegate: Gui.BlockItem {
                        __block: index < previewPopup.blocks.length ? previewPopup.blocks[index] : null
                        editable: false
                    }
                    onItemAdded: previewLayout.scheduleRefresh()
                }
            }
        }
    }
}
