import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The topics of the content web service, with their categories, sorted by
// date or by category. The adult ticks topics and downloads them, with
// their course archives, into the machine's model. The designer's members
// (moderation, local filter, uploads) are seams for its own form.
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
    readonly property bool actionCardShown: priv.selectedCount > 0 && (__actionCardVisible || width >= 1280)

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
        if (priv.updateCategories && categoryClient.download(manager.userLanguage)) {
            priv.loadingCategories = true
            return true
        }
        return priv.downloadTopics()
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

    // The designer filters its own topics out of the list.
    function setLocalFilter(filter) {
        priv.localFilter = filter === true
        priv.fill()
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

    function startDownload() {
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
        property bool loadingCategories: false
        property bool downloading: false
        property bool localFilter: false
        property string error: ""
        property var selected: ({})
        property int selectedCount: 0

        function countSelected() {
            var n = 0
            for (var id in selected)
                ++n
            selectedCount = n
        }

        function downloadTopics() {
            loading = true
            var started = manager.userLanguage !== "" ? topicClient.download(manager.userLanguage)
                                                      : topicClient.download()
            if (!started)
                loading = false
            return started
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
            return d && !isNaN(d.getTime()) ? Qt.formatDate(d, Qt.locale().dateFormat(Locale.ShortFormat)) : ""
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

    ListView {
        id: list
        anchors.left: parent.left
        anchors.top: parent.top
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
            text: section !== "" ? section
                  : (manager.sortType === Gui.TopicManagerWorkspace.Category ? qsTr("Without category") : qsTr("Without date"))
        }

        delegate: ItemDelegate {
            id: row
            width: list.width
            height: Math.max(76, column.implicitHeight + 16)
            enabled: manager.enabled && !priv.downloading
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
                    text: model.name
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    text: [model.category, model.date].filter(function (s) { return s !== "" }).join(" \u2022 ")
                          + (model.local ? " \u2022 " + qsTr("already on this computer") : "")
                    font.pixelSize: 14
                    opacity: 0.7
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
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
                text: qsTr("%n topic(s) chosen", "", priv.selectedCount)
            }
            Button {
                objectName: "downloadButton"
                width: parent.width
                height: 56
                highlighted: true
                enabled: manager.enabled && !priv.downloading && priv.selectedCount > 0
                text: qsTr("Download")
                onClicked: manager.startDownload()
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
                visible: priv.downloading
                flat: true
                text: qsTr("Stop")
                onClicked: manager.stopDownload()
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                visible: priv.error !== "" && topicModel.count > 0
                color: Material.color(Material.Red)
                text: priv.error
            }
        }
    }
}
