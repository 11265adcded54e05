import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Dialogs 1.2
import Qt.labs.settings 1.0
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageHome

    property list<FluidControls.Action> navActions: [
        FluidControls.Action {
            text: qsTr("Home")
            category: qsTr("Page")
            icon.source: "/images/action/home.svg"
            hasDividerAfter: true
            onTriggered: window.showHomePage()
        },
        FluidControls.Action {
            text: qsTr("Tesyra Cloud")
            category: qsTr("Page")
            icon.source: "/images/file/cloud.svg"
            hasDividerAfter: true
            onTriggered: window.showTopicManagerPage()
        },
        FluidControls.Action {
            text: qsTr("General")
            category: qsTr("Settings")
            icon.source: "/images/action/settings.svg"
            onTriggered: window.showSettingsPage()
        },
        FluidControls.Action {
            text: qsTr("Disconnection")
            category: visible ? qsTr("Session") : ""
            icon.source: "/images/action/power_settings_new.svg"
            visible: managerConnection.connected
            onTriggered: window.disconnection()
        },
        FluidControls.Action {
            text: qsTr("Exit")
            category: qsTr("Session")
            icon.source: "/images/action/exit_to_app.svg"
            onTriggered: window.exit()
        }
    ]

    property string __last_filter: ""
    property bool __auto_load_done: false
    property int __auto_load_topic: 315

    objectName: "home"
    title: qsTr("Home")
    appBar.maxActionCount: 6

    leftAction: FluidControls.Action {
        icon.source: "/images/navigation/menu.svg"
        visible: navDrawer.modal
        onTriggered: {
            if (navDrawer.visible)
                navDrawer.close();
            else
                navDrawer.open();
        }
    }

    actions: [
        FluidControls.Action {
            id: managerAction
            objectName: "managerAction"
            text: "Tesyra"
            toolTip: qsTr("Open Tesyra Cloud")
            icon.source: "/images/file/cloud.svg"
            hasDividerAfter: true
            onTriggered: window.showTopicManagerPage()
        },
        FluidControls.Action {
            id: addAction
            objectName: "addAction"
            text: ""
            toolTip: qsTr("Add topic")
            icon.source: "/images/content/add.svg"
            hasDividerAfter: true
            onTriggered: pageHome.addTopic()
        },
        FluidControls.Action {
            id: loadAction
            objectName: "loadAction"
            text: ""
            toolTip: qsTr("Load topic from file")
            icon.source: "/images/file/folder_open.svg"
            hasDividerAfter: true
            onTriggered: pageHome.loadTopic()
        },
        FluidControls.Action {
            id: sortByDateCategoryAction
            objectName: "sortByDateCategoryAction"
            text: ""
            toolTip: qsTr("Sort by date")
            icon.source: "/images/action/date_range.svg"
            hasDividerAfter: true
            onTriggered: {
                topicPageView.resort();
                topicPageView.visible = true;
                topicListView.visible = false;
                homeSettings.preferred_sort = 0;
            }
        },
        FluidControls.Action {
            id: sortByCategoryAction
            objectName: "sortByCategoryAction"
            text: ""
            toolTip: qsTr("Sort by category")
            icon.source: "/images/av/sort_by_alpha.svg"
            hasDividerAfter: true
            onTriggered: {
                topicListView.visible = true;
                topicPageView.visible = false;
                homeSettings.preferred_sort = 1;
            }
        },
        FluidControls.Action {
            id: profileAction
            objectName: "profileAction"
            text: ""
            toolTip: qsTr("Profile")
            icon.source: "/images/action/account_circle.svg"
            hasDividerAfter: true
            onTriggered: {
                var parentWidth = pageHome.parent ? pageHome.parent.width : pageHome.width;
                accountMenu.x = parentWidth - accountMenu.width - 60;
                accountMenu.open();
            }
        },
        FluidControls.Action {
            id: updateAction
            objectName: "updateAction"
            text: qsTr("Check Updates")
            toolTip: qsTr("Check for Updates")
            icon.source: "/images/action/update.svg"
            onTriggered: window.checkUpdate()
        },
        FluidControls.Action {
            id: helpAction
            objectName: "helpAction"
            text: qsTr("About")
            toolTip: qsTr("About")
            icon.source: "/images/action/help.svg"
            onTriggered: aboutView.visible = true
        }
    ]

    Settings {
        id: homeSettings
        property int preferred_sort: 0
    }

    function load() {
        profileAction.text = managerConnection.getUserName();
        // A sign-in shows the latest changed topics first.
        topicPageView.resort();
        refresh();
    }

    function refresh() {
        refreshTimer.restart();
    }

    function refreshNow() {
        elapsedTimer.restart();
        topicPageView.refresh();
        topicListView.refresh();
        emptyPlaceholder.visible = tesyraTopic.topicCount() === 0;
        logManager.benchmarkLog("Refresh home page in %1 ms".arg(elapsedTimer.elapsed));
    }

    function addTopic() {
        var topic = tesyraTopic.getNewTopic();
        var dialog = topicDialog.createObject(window);
        dialog.text = qsTr("Add topic");
        dialog.init(topic, "");
        topic.destroy();
        dialog.accepted.connect(function () {
            var created = dialog.topic;
            created.authorId = managerConnection.userId;
            created.authorName = managerConnection.getUserName();
            created.authorMail = managerConnection.getLogin();
            created.langId = managerConnection.userLanguage;
            tesyraTopic.addTopic(created);
            refresh();
            openTopicById(created.id);
        });
        dialog.visible = true;
        return dialog;
    }

    function loadTopic() {
        var dialog = topicPickerDialog.createObject(window);
        dialog.accepted.connect(function () {
            readTopicArchive(Tesyra.PathTool.getAbsolutePath(dialog.fileUrl));
        });
        dialog.visible = true;
        return dialog;
    }

    // A topic file is read as the editor reads a course before anything is
    // added: one that cannot be read is refused with the reason. Once read,
    // the topic's details are asked for as Add topic does, the name taken
    // from the file; the topic is added when they are accepted. The
    // details dialog is handed to done, or null when the file is refused.
    function readTopicArchive(path, done) {
        if (path === "")
            return false;
        Tesyra.PathTool.setCurrentPath(path, "topic_archive_path");
        var reader = archiveReaderComponent.createObject(pageHome);
        var finish = function (error) {
            reader.packageRed.disconnect(read);
            reader.errorChanged.disconnect(failed);
            waitView.hide();
            // Not while its own signal is handled.
            Qt.callLater(function () {
                reader.destroy();
            });
            var dialog = null;
            if (error === "")
                dialog = __askArchiveDetails(path);
            else
                errorPlaceholder.label = qsTr("The topic file %1 cannot be loaded: %2").arg(path).arg(error);
            if (done)
                done(dialog);
        };
        var read = function () {
            finish("");
        };
        var failed = function () {
            if (reader.error !== "")
                finish(reader.error);
        };
        reader.packageRed.connect(read);
        reader.errorChanged.connect(failed);
        waitView.show(qsTr("Reading the topic file ..."));
        reader.load(path);
        return true;
    }

    function __askArchiveDetails(path) {
        var topic = tesyraTopic.getNewTopic();
        var name = Tesyra.PathTool.getFileName(path).replace(/\.zip$/i, "");
        var dialog = topicDialog.createObject(window);
        dialog.text = qsTr("Load topic from file");
        dialog.init(topic, name);
        topic.destroy();
        dialog.accepted.connect(function () {
            addTopicFromArchive(path, dialog.topic);
        });
        dialog.visible = true;
        return dialog;
    }

    // Adds a topic of a topic file already read, with the given details
    // (a topic's name, category and description; by default named after
    // the file). An archive outside the author's folder, or one that
    // another topic already uses, is copied into the folder first, under a
    // name no other topic uses: the model never points at a file that may
    // go away, and no two topics share an archive. The model naming it is
    // written at once; when it cannot be, the import is taken back whole.
    function addTopicFromArchive(path, details) {
        if (path === "")
            return false;
        Tesyra.PathTool.setCurrentPath(path, "topic_archive_path");
        var target = appInterface.importCourseArchive(path);
        if (target === "") {
            errorPlaceholder.label = qsTr("Cannot load topic archive");
            return false;
        }
        tesyraTopic.addTopicFromArchive(target);
        var id = tesyraTopic.topicQmlList[tesyraTopic.topicCount() - 1].id;
        var added = tesyraTopic.getTopic(id);
        added.name = details ? details.name : Tesyra.PathTool.getFileName(path).replace(/\.zip$/i, "");
        if (details) {
            added.category = details.category;
            added.categoryId = details.categoryId;
            added.description = details.description;
        }
        added.authorId = managerConnection.userId;
        added.authorName = managerConnection.getUserName();
        added.authorMail = managerConnection.getLogin();
        added.langId = managerConnection.userLanguage;
        tesyraTopic.updateTopic(id, added);
        added.destroy();
        if (!appInterface.saveTesyraModel(false)) {
            tesyraTopic.removeTopic(id);
            appInterface.dropImportedCourseArchive(target, path);
            errorPlaceholder.label = qsTr("Cannot load topic archive");
            refresh();
            return false;
        }
        refresh();
        return true;
    }

    function editTopic(topic) {
        var dialog = topicDialog.createObject(window);
        dialog.text = qsTr("Edit topic");
        dialog.init(topic, "");
        dialog.readOnly = true;
        dialog.accepted.connect(function () {
            tesyraTopic.updateTopic(topic.id, dialog.topic);
            refresh();
        });
        dialog.visible = true;
        dialog.forceDescriptionFocus();
        return dialog;
    }

    function renameTopic(topic) {
        var id = topic.id;
        var name = topic.name;
        var dialog = topicRenameDialog.createObject(window);
        dialog.title = qsTr("Rename topic");
        dialog.text = name;
        dialog.setFocusOn();
        dialog.accepted.connect(function () {
            if (dialog.text !== name && dialog.text !== "") {
                tesyraTopic.updateTopicName(id, dialog.text);
                refresh();
            }
        });
        dialog.visible = true;
        return dialog;
    }

    function duplicateTopic(topic) {
        var dialog = topicDialog.createObject(window);
        dialog.text = qsTr("Duplicate topic");
        dialog.init(topic, topic.name + " (copy)");
        dialog.accepted.connect(function () {
            var copy = appInterface.duplicateTopic(dialog.topic);
            if (copy) {
                tesyraTopic.addTopic(copy);
                copy.destroy();
                appInterface.saveTesyraModel(false);
                refresh();
            } else {
                errorPlaceholder.label = qsTr("Cannot duplicate topic");
            }
        });
        dialog.visible = true;
        return dialog;
    }

    function openTopic(topic) {
        return openTopicById(topic.id);
    }

    function openTopicById(id) {
        if (!tesyraTopic.existsTopic(id)) {
            logManager.debugLog(qsTr("Cannot open topic '%1' : no found").arg(id));
            return null;
        }
        var topic = tesyraTopic.getTopic(id);
        waitView.show(qsTr("Loading topic data ..."));
        elapsedTimer.restart();
        var editor = pageStack.push(topicView);
        if (editor) {
            editor.topicSaved.connect(function () {
                // A new copy, destroyed once stored.
                var current = editor.getCurrentTopic();
                if (current) {
                    if (tesyraTopic.existsTopic(current.id)) {
                        tesyraTopic.updateTopic(current.id, current);
                        appInterface.saveTesyraModel(false);
                        pageHome.refresh();
                    }
                    current.destroy();
                }
            });
            editor.pageClosed.connect(function () {
                appInterface.sendScreenView("Designer/Home");
            });
            editor.load(topic);
        }
        __hideWaitAfterLoad(editor);
        appInterface.sendScreenView(["Designer", topic.category, topic.name].join("/"));
        topic.destroy();
        return editor;
    }

    // The wait lasts while the editor reads the course, and ends as well
    // when the editor leaves the page stack meanwhile.
    function __hideWaitAfterLoad(editor) {
        if (!editor || !editor.loading) {
            waitView.hide();
            return;
        }
        var check = function () {
            if (editor.loading && pageStack.currentItem === editor)
                return;
            editor.loadingChanged.disconnect(check);
            pageStack.currentItemChanged.disconnect(check);
            waitView.hide();
        };
        editor.loadingChanged.connect(check);
        pageStack.currentItemChanged.connect(check);
    }

    function removeTopic(topic) {
        var id = topic.id;
        var dialog = alertDialog.createObject(window);
        dialog.title = qsTr("Remove Topic");
        dialog.text = qsTr("Do you want to remove '%1' ?").arg(topic.name);
        dialog.accepted.connect(function () {
            var packages = [];
            var removed = tesyraTopic.existsTopic(id) ? tesyraTopic.getTopic(id) : null;
            if (removed) {
                var courses = removed.courseQmlList;
                for (var i = 0; i < courses.length; ++i)
                    packages.push(courses[i].package);
                removed.destroy();
            }
            tesyraTopic.removeTopic(id);
            // Its archives go once the model without it is written.
            if (appInterface.saveTesyraModel(false))
                appInterface.removeCourseArchives(packages);
            refreshNow();
        });
        dialog.visible = true;
        return dialog;
    }

    Timer {
        id: refreshTimer
        objectName: "refreshTimer"
        interval: 500
        repeat: false
        onTriggered: {
            pageHome.refreshNow();
            if (configuration.debugMode && !pageHome.__auto_load_done) {
                if (tesyraTopic.existsTopicFromDatabaseId(pageHome.__auto_load_topic)) {
                    var topic = tesyraTopic.getTopicFromDatabaseId(pageHome.__auto_load_topic);
                    var id = topic.id;
                    topic.destroy();
                    pageHome.openTopicById(id);
                }
                pageHome.__auto_load_done = true;
            }
        }
    }

    FluidControls.SearchBar {
        id: searchField
        objectName: "searchField"
        z: 20
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        onSearchTextChanged: {
            if (searchText === "" && searchText !== pageHome.__last_filter) {
                pageHome.refresh();
                pageHome.__last_filter = searchText;
            }
        }
        onSearch: {
            if (text !== pageHome.__last_filter) {
                pageHome.refresh();
                pageHome.__last_filter = text;
            }
        }
    }

    Gui.TopicPageView {
        id: topicPageView
        objectName: "topicPageView"
        searchText: searchField.searchText
        onOpenRequested: pageHome.openTopicById(id)
        onEditRequested: pageHome.editTopic(topic)
        onRenameRequested: pageHome.renameTopic(topic)
        onDuplicateRequested: pageHome.duplicateTopic(topic)
        onRemoveRequested: pageHome.removeTopic(topic)
        visible: true
        anchors.top: searchField.expanded ? searchField.bottom : parent.top
        anchors.topMargin: 9
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 40
    }

    Gui.TopicListView {
        id: topicListView
        objectName: "topicListView"
        searchText: searchField.searchText
        onOpenRequested: pageHome.openTopicById(id)
        onEditRequested: pageHome.editTopic(topic)
        onRenameRequested: pageHome.renameTopic(topic)
        onDuplicateRequested: pageHome.duplicateTopic(topic)
        onRemoveRequested: pageHome.removeTopic(topic)
        visible: false
        anchors.top: searchField.expanded ? searchField.bottom : parent.top
        anchors.topMargin: 9
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 40
    }

    FluidControls.Card {
        id: emptyPlaceholder
        objectName: "emptyPlaceholder"
        anchors.centerIn: parent
        width: parent.width / 2
        height: parent.height / 2
        visible: tesyraTopic.topicCount() === 0

        Image {
            id: logo
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: emptyPlaceholder.height / 2
            source: "/images/tesyra/tesyra_logo.svg"
            fillMode: Image.PreserveAspectFit
            smooth: true
            sourceSize.height: height
        }

        Label {
            anchors.top: logo.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: qsTr("Click to add first topic")
            color: "#0047AB"
            font.pointSize: 36
            fontSizeMode: Text.Fit
            minimumPointSize: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pageHome.addTopic()
        }
    }

    Gui.ErrorOverlay {
        id: errorPlaceholder
        objectName: "errorPlaceholder"
        anchors.fill: parent
    }

    Menu {
        id: accountMenu
        objectName: "accountMenu"
        width: 300

        MenuItem {
            text: qsTr("Disconnection")
            icon.source: "/images/action/power_settings_new.svg"
            onTriggered: window.disconnection()
        }
        MenuItem {
            text: qsTr("Exit")
            icon.source: "/images/action/exit_to_app.svg"
            onTriggered: window.exit()
        }
    }

    Component {
        id: topicDialog
        Gui.TopicDialog {
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            Component.onCompleted: refresh(tesyraCategory.categoryQmlList)
        }
    }

    Component {
        id: topicRenameDialog
        Gui.InputTextDialog {
            placeholderText: qsTr("Enter a name ...")
        }
    }

    Component {
        id: alertDialog
        FluidControls.AlertDialog {
            width: window.width >= 500 ? 500 : window.width * 0.9
            standardButtons: Dialog.Yes | Dialog.Cancel
        }
    }

    Component {
        id: topicPickerDialog
        FileDialog {
            title: qsTr("Please choose a topic archive")
            selectMultiple: false
            nameFilters: ["Topic files (*.zip)"]
            folder: Tesyra.PathTool.toLocalUrl(Tesyra.PathTool.getCurrentPath("topic_archive_path"))
        }
    }

    Component {
        id: topicView
        Gui.TopicView {}
    }

    // Reads a topic file as the editor reads its course.
    Component {
        id: archiveReaderComponent
        Tesyra.ManagerPackage {
            boundTexts: false
        }
    }

    Component.onCompleted: {
        if (homeSettings.preferred_sort === 0) {
            topicPageView.visible = true;
            topicListView.visible = false;
        } else if (homeSettings.preferred_sort === 1) {
            topicListView.visible = true;
            topicPageView.visible = false;
        }
    }
}
