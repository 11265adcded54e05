import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "TopicOverview.js" as Overview

// The topics of the content web service, with their categories, sorted by
// date or by category. The adult ticks topics and downloads them, with
// their course archives, into the machine's model. In the designer
// (`authoring`) a second tab lists the author's topics of the machine to
// upload or update on the service, and the author's topics on the service
// can be removed from it (an administrator may remove any).
Item {
    id: manager

    property string baseUrl: ""
    property string login: ""
    property string password: ""
    property bool isConnected: false
    property bool isAdmin: false
    property bool isEditor: false
    property bool isModerator: false
    property int userId: -1
    property string userLanguage: ""
    property int sortType: Gui.TopicManagerWorkspace.DateTime
    property bool __actionCardVisible: false
    readonly property bool downloadVisible: topicModel.count > 0
    readonly property int __downloadCount: priv.selectedCount
    readonly property alias downloading: priv.downloading
    readonly property bool loading: priv.loading || priv.loadingCategories
    readonly property alias error: priv.error
    readonly property alias topicCount: topicModel.count
    readonly property alias listView: list
    readonly property bool actionCardShown: (priv.currentCount() > 0 || priv.uploading || priv.removing)
                                            && (__actionCardVisible || width >= 1280 || authoring)
    property bool authoring: Qt.application.name === "tesyra_designer"
    // 0: the service's topics, 1: the machine's topics (authoring only).
    property int currentTab: 0
    readonly property alias uploading: priv.uploading
    readonly property alias removing: priv.removing
    readonly property alias localListView: localList
    readonly property alias localCount: localModel.count
    readonly property int __uploadCount: priv.localSelectedCount
    readonly property int __removeCount: priv.removableCount

    signal topicDownloaded()
    signal topicUploaded()
    signal topicUpdated()
    signal topicRemoved()
    signal tokenInvalid()

    function reload(updateCategories) {
        if (!enabled || baseUrl === "")
            return false
        priv.error = ""
        priv.updateCategories = updateCategories === true
        if (!priv.updateCategories)
            return priv.downloadTopics()
        priv.loadingCategories = true
        Qt.callLater(priv.requestCategories)
        return true
    }

    function refresh() {
        if (sortType === Gui.TopicManagerWorkspace.Category)
            topicClient.sortByCategory(true)
        else
            topicClient.sortByDateTime(false)
        priv.fill()
    }

    function setCurrentIndex(index) {
        if (index >= 0 && index < topicModel.count)
            list.currentIndex = index
    }

    // true / false: leave out the service's topics that the machine has;
    // a text: show only the topics whose name, category or description
    // holds it (letter case and accents aside).
    function setLocalFilter(filter) {
        if (typeof filter === "boolean")
            priv.localFilter = filter
        else
            priv.textFilter = Tesyra.PathTool.removeAccents(String(filter === undefined || filter === null ? "" : filter)).toLowerCase().trim()
        priv.fill()
        priv.fillLocal()
    }

    function setLocalSelected(id, selected) {
        var map = priv.localSelected
        if (selected)
            map[id] = true
        else
            delete map[id]
        priv.localSelected = map
        for (var i = 0; i < localModel.count; ++i) {
            if (localModel.get(i).id === id)
                localModel.setProperty(i, "selected", selected)
        }
        priv.countSelected()
    }

    // Uploads the chosen topics of the machine with their course archives:
    // a topic of the author that the service has is updated, any other one
    // is added as a new topic of the author.
    function startUpload() {
        if (priv.busy() || priv.localSelectedCount === 0 || typeof tesyraTopic === "undefined")
            return false
        uploader.clean()
        uploader.language = manager.userLanguage
        var added = 0
        var updated = 0
        for (var id in priv.localSelected) {
            var topic = tesyraTopic.getTopic(Number(id))
            if (!topic)
                continue
            if (topic.databaseId >= 0 && topic.authorId === manager.userId)
                ++updated
            else
                ++added
            uploader.addTopic(topic)
            topic.destroy()
        }
        if (added + updated === 0)
            return false
        priv.uploadAdded = added
        priv.uploadUpdated = updated
        priv.error = ""
        priv.uploading = true
        uploader.start()
        return true
    }

    // Asks before the chosen topics are removed from the service; answers
    // the question dialog.
    function startRemove() {
        if (priv.busy() || priv.removableCount === 0)
            return null
        if (!priv.removeDialog)
            priv.removeDialog = removeDialogComponent.createObject(manager)
        priv.removeDialog.open()
        return priv.removeDialog
    }

    // Removes the chosen topics that the user may remove, one request after
    // the other. The machine keeps its copies, no longer tied to the service.
    function removeSelected() {
        if (priv.busy())
            return false
        var queue = []
        for (var id in priv.selected) {
            if (priv.mayRemove(Number(id)))
                queue.push(Number(id))
        }
        if (queue.length === 0)
            return false
        priv.error = ""
        priv.removeQueue = queue
        priv.removedCount = 0
        priv.removing = true
        priv.removeNext()
        return true
    }

    function setSelected(databaseId, selected) {
        var map = priv.selected
        if (selected)
            map[databaseId] = true
        else
            delete map[databaseId]
        priv.selected = map
        for (var i = 0; i < topicModel.count; ++i) {
            if (topicModel.get(i).databaseId === databaseId)
                topicModel.setProperty(i, "selected", selected)
        }
        priv.countSelected()
    }

    function selectAll(selected) {
        for (var i = 0; i < topicModel.count; ++i)
            setSelected(topicModel.get(i).databaseId, selected)
    }

    // In the designer a chosen topic that is already on this computer is
    // replaced with its archives only once the author says so; answers
    // whether the download started.
    function startDownload() {
        if (priv.downloading || priv.selectedCount === 0)
            return false
        var names = authoring ? priv.localNamesOfSelected() : []
        if (names.length > 0) {
            if (!priv.replaceDialog)
                priv.replaceDialog = replaceDialogComponent.createObject(manager)
            priv.replaceDialog.names = names
            priv.replaceDialog.open()
            return false
        }
        return downloadSelected()
    }

    function downloadSelected() {
        if (priv.downloading || priv.selectedCount === 0)
            return false
        downloader.clean()
        downloader.language = manager.userLanguage
        for (var id in priv.selected) {
            var topic = topicClient.getTopicFromDatabaseId(Number(id))
            if (topic) {
                downloader.addTopic(topic)
                topic.destroy()
            }
        }
        priv.error = ""
        priv.downloading = true
        downloader.start()
        return true
    }

    function stopDownload() {
        if (priv.downloading)
            downloader.stop()
    }

    QtObject {
        id: priv
        property bool updateCategories: false
        property bool loading: false
        property var removeDialog: null
        property var replaceDialog: null
        property bool loadingCategories: false
        property bool downloading: false
        property bool localFilter: false
        property string textFilter: ""
        property string error: ""
        property var selected: ({})
        property int selectedCount: 0
        property var localSelected: ({})
        property int localSelectedCount: 0
        property int removableCount: 0
        property bool uploading: false
        property int uploadAdded: 0
        property int uploadUpdated: 0
        property bool removing: false
        property var removeQueue: []
        property int removedCount: 0

        function busy() {
            return downloading || uploading || removing
        }

        function currentCount() {
            return manager.authoring && manager.currentTab === 1 ? localSelectedCount : selectedCount
        }

        function countSelected() {
            var n = 0
            var removable = 0
            for (var id in selected) {
                ++n
                if (mayRemove(Number(id)))
                    ++removable
            }
            selectedCount = n
            removableCount = manager.authoring ? removable : 0
            var m = 0
            for (var l in localSelected)
                ++m
            localSelectedCount = m
        }

        // The names of the chosen service topics that the model has.
        function localNamesOfSelected() {
            var names = []
            if (typeof tesyraTopic === "undefined" || !tesyraTopic)
                return names
            for (var id in selected) {
                if (!tesyraTopic.existsTopicFromDatabaseId(Number(id)))
                    continue
                var topic = tesyraTopic.getTopicFromDatabaseId(Number(id))
                if (topic) {
                    names.push(topic.name)
                    topic.destroy()
                }
            }
            return names
        }

        function mayRemove(databaseId) {
            if (manager.isAdmin)
                return true
            var topic = topicClient.getTopicFromDatabaseId(databaseId)
            if (!topic)
                return false
            var own = topic.authorId === manager.userId
            topic.destroy()
            return own
        }

        function matchesText(fields) {
            if (textFilter === "")
                return true
            for (var i = 0; i < fields.length; ++i) {
                if (Tesyra.PathTool.removeAccents(String(fields[i])).toLowerCase().indexOf(textFilter) >= 0)
                    return true
            }
            return false
        }

        // The machine's topics the user may send: new ones and the user's own.
        function fillLocal() {
            localModel.clear()
            if (!manager.authoring || typeof tesyraTopic === "undefined" || !tesyraTopic)
                return
            var topics = tesyraTopic.topicQmlList
            var kept = {}
            for (var i = 0; i < topics.length; ++i) {
                var t = topics[i]
                if (t.databaseId >= 0 && t.authorId !== manager.userId && !manager.isAdmin)
                    continue
                if (!matchesText([t.name, t.category, t.description]))
                    continue
                var chosen = localSelected[t.id] === true
                if (chosen)
                    kept[t.id] = true
                localModel.append({
                    "id": t.id,
                    "databaseId": t.databaseId,
                    "name": t.name,
                    "category": t.category,
                    "description": t.getDescriptionLine(),
                    "date": priv.dateText(t),
                    "count": t.courseQmlList.length,
                    "selected": chosen
                })
            }
            localSelected = kept
            countSelected()
        }

        function removeNext() {
            if (removeQueue.length === 0) {
                removing = false
                selected = ({})
                countSelected()
                if (removedCount > 0)
                    manager.topicRemoved()
                downloadTopics()
                return
            }
            Qt.callLater(requestRemoval)
        }

        // The requests start from here, after the handler that asked for
        // them has returned: their token refresh runs a nested event loop,
        // in which the object of a running handler could be destroyed. The
        // manager itself may be gone when the call returns.
        function requestRemoval() {
            if (!removing || removeQueue.length === 0)
                return
            var started = remover.removeTopic(removeQueue[0])
            if (!manager || started || remover.running)
                return
            removeQueue = []
            removeNext()
        }

        function requestCategories() {
            var started = categoryClient.download(manager.userLanguage)
            if (!manager || started || categoryClient.running || !loadingCategories)
                return
            loadingCategories = false
            downloadTopics()
        }

        function requestTopics() {
            var started = manager.userLanguage !== "" ? topicClient.download(manager.userLanguage)
                                                      : topicClient.download()
            if (!manager || started || topicClient.running)
                return
            loading = false
        }

        function downloadTopics() {
            loading = true
            Qt.callLater(requestTopics)
            return true
        }

        function storeCategories() {
            if (typeof tesyraCategory === "undefined" || !tesyraCategory)
                return
            var list = categoryClient.categoryQmlList
            for (var i = 0; i < list.length; ++i) {
                var c = list[i]
                if (!tesyraCategory.existsCategory(c.name))
                    tesyraCategory.addCategory(c)
            }
        }

        function storeDownloaded() {
            if (typeof tesyraTopic === "undefined" || !tesyraTopic)
                return 0
            var topics = downloader.topicQmlList
            var n = 0
            for (var i = 0; i < topics.length; ++i) {
                var t = topics[i]
                var done = tesyraTopic.existsTopicFromDatabaseId(t.databaseId)
                        ? tesyraTopic.updateTopicFromDatabaseId(t.databaseId, t)
                        : tesyraTopic.addTopic(t)
                if (done)
                    ++n
            }
            return n
        }

        function dateText(topic) {
            var d = topic.updateDateTime
            if (!d || isNaN(d.getTime()))
                d = topic.creationDateTime
            return Overview.dateText(d)
        }

        function fill() {
            topicModel.clear()
            var topics = topicClient.topicQmlList
            var kept = {}
            for (var i = 0; i < topics.length; ++i) {
                var t = topics[i]
                var local = typeof tesyraTopic !== "undefined" && tesyraTopic
                        && tesyraTopic.existsTopicFromDatabaseId(t.databaseId)
                if (localFilter && local)
                    continue
                if (!matchesText([t.name, t.category, t.description]))
                    continue
                var chosen = selected[t.databaseId] === true
                if (chosen)
                    kept[t.databaseId] = true
                topicModel.append({
                    "databaseId": t.databaseId,
                    "name": t.name,
                    "description": t.getDescriptionLine(),
                    "category": t.category,
                    "date": priv.dateText(t),
                    "local": local === true,
                    "selected": chosen
                })
            }
            selected = kept
            countSelected()
        }

        function fail(text) {
            if (text !== "")
                error = text
        }
    }

    ListModel {
        id: topicModel
    }

    Tesyra.ManagerCategory {
        id: categoryClient
        baseUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        onCategoryDownloaded: {
            priv.loadingCategories = false
            priv.storeCategories()
            priv.downloadTopics()
        }
        onErrorChanged: {
            if (error !== "" && priv.loadingCategories) {
                priv.loadingCategories = false
                priv.fail(error)
                priv.downloadTopics()
            }
        }
        onTokenInvalid: manager.tokenInvalid()
    }

    Tesyra.ManagerTopicList {
        id: topicClient
        baseUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        onTopicListDownloaded: {
            priv.loading = false
            if (typeof tesyraCategory !== "undefined" && tesyraCategory)
                topicClient.updateTopicCategories(tesyraCategory)
            manager.refresh()
            priv.fillLocal()
        }
        onErrorChanged: {
            if (error !== "") {
                priv.loading = false
                priv.fail(error)
            }
        }
        onTokenInvalid: manager.tokenInvalid()
    }

    Tesyra.ManagerDownload {
        id: downloader
        baserUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        applicationInterface: typeof appInterface !== "undefined" ? appInterface : null
        onTokenInvalid: manager.tokenInvalid()
        onFinished: {
            priv.downloading = false
            if (downloader.error !== "")
                priv.fail(downloader.error)
            // The topics that came, with their archives already on disk,
            // into the machine's model; a failed topic is not among them.
            var stored = priv.storeDownloaded()
            if (downloader.result)
                manager.selectAll(false)
            priv.fill()
            if (stored > 0)
                manager.topicDownloaded()
        }
    }

    Tesyra.ManagerUpload {
        id: uploader
        baserUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        applicationInterface: typeof appInterface !== "undefined" ? appInterface : null
        onTokenInvalid: manager.tokenInvalid()
        onFinished: {
            priv.uploading = false
            if (uploader.error !== "")
                priv.fail(uploader.error)
            var ok = uploader.result
            if (ok)
                priv.localSelected = ({})
            priv.fillLocal()
            priv.downloadTopics()
            if (ok && priv.uploadAdded > 0)
                manager.topicUploaded()
            if (ok && priv.uploadUpdated > 0)
                manager.topicUpdated()
        }
    }

    Tesyra.ManagerTopic {
        id: remover
        baseUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        onTopicRemoved: {
            if (typeof tesyraTopic !== "undefined" && tesyraTopic)
                tesyraTopic.resetTopicDatabaseId(id)
            priv.removedCount += 1
            var queue = priv.removeQueue.slice(1)
            priv.removeQueue = queue
            priv.removeNext()
        }
        onErrorChanged: {
            if (error !== "" && priv.removing) {
                priv.fail(error)
                priv.removeQueue = []
                priv.removeNext()
            }
        }
        onTokenInvalid: {
            priv.removeQueue = []
            priv.removing = false
            manager.tokenInvalid()
        }
    }

    ListModel {
        id: localModel
    }

    // Made on first use and kept: removeSelected() may wait for a token
    // refresh in a nested event loop, so the dialog must not be destroyed
    // while its own handler runs.
    Component {
        id: removeDialogComponent
        Dialog {
            objectName: "removeDialog"
            parent: Overlay.overlay
            x: parent ? Math.round((parent.width - width) / 2) : 0
            y: parent ? Math.round((parent.height - height) / 2) : 0
            width: parent ? Math.min(parent.width * 0.9, 500) : 500
            modal: true
            title: qsTr("Remove from Tesyra Cloud")
            standardButtons: Dialog.Yes | Dialog.Cancel
            onAccepted: manager.removeSelected()
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Do you want to remove %n topic(s) from the service? The copies on this computer are kept.", "", priv.removableCount)
            }
        }
    }

    Component {
        id: replaceDialogComponent
        Dialog {
            id: replaceDialog
            objectName: "replaceDialog"
            property var names: []
            parent: Overlay.overlay
            x: parent ? Math.round((parent.width - width) / 2) : 0
            y: parent ? Math.round((parent.height - height) / 2) : 0
            width: parent ? Math.min(parent.width * 0.9, 500) : 500
            modal: true
            title: qsTr("Replace the topics on this computer?")
            onAccepted: manager.downloadSelected()
            Label {
                objectName: "replaceText"
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Already on this computer: %1. Downloading replaces them and their course archives; edits not uploaded yet are lost.")
                      .arg(replaceDialog.names.join(", "))
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "keepButton"
                    text: qsTr("Keep")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                Button {
                    objectName: "replaceButton"
                    text: qsTr("Replace")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
            }
        }
    }

    TabBar {
        id: tabBar
        objectName: "managerTabBar"
        anchors.left: parent.left
        anchors.right: manager.actionCardShown ? card.left : parent.right
        anchors.top: parent.top
        visible: manager.authoring
        height: visible ? implicitHeight : 0
        currentIndex: manager.currentTab
        onCurrentIndexChanged: manager.currentTab = currentIndex
        TabButton { text: qsTr("Tesyra Cloud") }
        TabButton { objectName: "localTab"; text: qsTr("On this computer") }
    }

    ListView {
        id: localList
        anchors.left: parent.left
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        anchors.right: manager.actionCardShown ? card.left : parent.right
        anchors.margins: 8
        visible: manager.authoring && manager.currentTab === 1
        clip: true
        model: localModel
        spacing: 4
        ScrollBar.vertical: ScrollBar { }
        delegate: ItemDelegate {
            objectName: "localTopic_" + model.name
            width: localList.width
            height: 64
            enabled: manager.enabled && !priv.busy()
            highlighted: model.selected
            onClicked: manager.setLocalSelected(model.id, !model.selected)
            CheckBox {
                id: localBox
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                checked: model.selected
                onToggled: manager.setLocalSelected(model.id, checked)
            }
            Column {
                anchors.left: localBox.right
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: model.name
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: [model.category, model.date].filter(function (s) { return s !== "" }).join(" \u2022 ")
                          + " \u2022 " + (model.databaseId >= 0 ? qsTr("on the service") : qsTr("only on this computer"))
                    font.pixelSize: 14
                    opacity: 0.7
                    elide: Text.ElideRight
                }
            }
        }
        Label {
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            visible: localModel.count === 0
            text: qsTr("No topic of yours is on this computer")
        }
    }

    ListView {
        id: list
        visible: !manager.authoring || manager.currentTab === 0
        anchors.left: parent.left
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        anchors.right: manager.actionCardShown ? card.left : parent.right
        anchors.margins: 8
        clip: true
        model: topicModel
        spacing: 4
        currentIndex: -1
        ScrollBar.vertical: ScrollBar { }
        section.property: manager.sortType === Gui.TopicManagerWorkspace.Category ? "category" : "date"
        section.delegate: Label {
            width: list.width
            topPadding: 10
            bottomPadding: 4
            leftPadding: 8
            font.bold: true
            font.pixelSize: 16
            opacity: 0.7
            textFormat: Text.PlainText
            text: section !== "" ? section
                  : (manager.sortType === Gui.TopicManagerWorkspace.Category ? qsTr("Without category") : qsTr("Without date"))
        }

        delegate: ItemDelegate {
            id: row
            objectName: "serviceTopic_" + model.name
            width: list.width
            height: Math.max(76, column.implicitHeight + 16)
            enabled: manager.enabled && !priv.busy()
            highlighted: model.selected
            onClicked: manager.setSelected(model.databaseId, !model.selected)

            CheckBox {
                id: box
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                checked: model.selected
                onToggled: manager.setSelected(model.databaseId, checked)
                indicator: Rectangle {
                    x: box.leftPadding
                    y: (box.height - height) / 2
                    width: 28
                    height: 28
                    radius: 4
                    border.width: 2
                    border.color: box.checked ? box.Material.accent : "#757575"
                    color: box.checked ? box.Material.accent : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: "\u2713"
                        color: "white"
                        font.pixelSize: 20
                        font.bold: true
                        visible: box.checked
                    }
                }
            }
            Column {
                id: column
                anchors.left: box.right
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: model.name
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: [model.category, model.date].filter(function (s) { return s !== "" }).join(" \u2022 ")
                          + (model.local ? " \u2022 " + qsTr("already on this computer") : "")
                    font.pixelSize: 14
                    opacity: 0.7
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: model.description
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    visible: text !== ""
                }
            }
        }

        Label {
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            visible: topicModel.count === 0 && !priv.loading
            text: priv.error !== "" ? priv.error : qsTr("No topic is available")
        }
    }

    BusyIndicator {
        anchors.centerIn: list
        running: priv.loading
        visible: running
        width: 96
        height: 96
    }

    Pane {
        id: card
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: Math.min(340, manager.width * 0.45)
        visible: manager.actionCardShown
        Material.elevation: 4

        Column {
            width: parent.width
            spacing: 12

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: 18
                text: qsTr("%n topic(s) chosen", "", priv.currentCount())
            }
            Button {
                objectName: "downloadButton"
                width: parent.width
                height: 56
                highlighted: true
                visible: !manager.authoring || manager.currentTab === 0
                enabled: manager.enabled && !priv.busy() && priv.selectedCount > 0
                text: qsTr("Download")
                onClicked: manager.startDownload()
            }
            Button {
                objectName: "removeButton"
                width: parent.width
                height: 56
                visible: manager.authoring && manager.currentTab === 0
                enabled: manager.enabled && !priv.busy() && priv.removableCount > 0
                text: qsTr("Remove from the service")
                onClicked: manager.startRemove()
            }
            Button {
                objectName: "uploadButton"
                width: parent.width
                height: 56
                highlighted: true
                visible: manager.authoring && manager.currentTab === 1
                enabled: manager.enabled && !priv.busy() && priv.localSelectedCount > 0
                text: qsTr("Upload")
                onClicked: manager.startUpload()
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                visible: priv.uploading
                text: uploader.message
            }
            ProgressBar {
                width: parent.width
                visible: priv.uploading
                from: 0
                to: 100
                indeterminate: uploader.progression < 0
                value: uploader.progression
            }
            ProgressBar {
                width: parent.width
                visible: priv.uploading
                from: 0
                to: 100
                value: uploader.subProgression
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: priv.removing
                running: visible
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                visible: priv.downloading
                text: downloader.message
            }
            ProgressBar {
                width: parent.width
                visible: priv.downloading
                from: 0
                to: 100
                indeterminate: downloader.progression < 0
                value: downloader.progression
            }
            ProgressBar {
                width: parent.width
                visible: priv.downloading
                from: 0
                to: 100
                value: downloader.subProgression
            }
            Button {
                objectName: "stopButton"
                width: parent.width
                visible: priv.downloading || priv.uploading
                flat: true
                text: qsTr("Stop")
                onClicked: {
                    manager.stopDownload()
                    if (priv.uploading)
                        uploader.stop()
                }
            }
            InlineError {
                width: parent.width
                visible: priv.error !== "" && (topicModel.count > 0 || manager.currentTab === 1)
                text: priv.error
            }
        }
    }
}
