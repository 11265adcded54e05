import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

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
    readonly property int __downloadCount: __selectedCount
    readonly property bool downloading: download.running
    readonly property bool loading: __loading || __loadingCategories
    readonly property string error: __error
    readonly property alias topicCount: topicModel.count
    readonly property alias listView: list
    readonly property bool actionCardShown: (__currentCount() > 0 || localList.uploading || removal.running)
                                            && (__actionCardVisible || width >= 1280 || authoring)
    property bool authoring: false
    // 0: the service's topics, 1: the machine's topics (authoring only).
    property int currentTab: 0
    readonly property bool uploading: localList.uploading
    readonly property bool removing: removal.running
    readonly property alias localListView: localList
    readonly property alias localCount: localList.count
    readonly property int __uploadCount: localList.selectedCount
    readonly property int __removeCount: __removableCount

    property bool __updateCategories: false
    property bool __loading: false
    property bool __loadingCategories: false
    property bool __localFilter: false
    // The service has answered a list since the page opened.
    property bool __answered: false
    property string __textFilter: ""
    property string __error: ""
    // What the last download brought ("" when none).
    property string __notice: ""
    property var __selected: ({})
    property int __selectedCount: 0
    property int __removableCount: 0
    // The list shown before a load, put back when the load fails.
    property var __shownList: null

    signal topicDownloaded()
    signal topicUploaded()
    signal topicUpdated()
    signal topicRemoved()
    signal tokenInvalid()

    function reload(updateCategories) {
        if (!enabled || baseUrl === "")
            return false
        __error = ""
        __notice = ""
        __updateCategories = updateCategories === true
        if (!__updateCategories)
            return __downloadTopics()
        __loadingCategories = true
        Qt.callLater(__requestCategories)
        return true
    }

    function refresh() {
        if (sortType === Gui.TopicManagerWorkspace.Category)
            topicClient.sortByCategory(true)
        else
            topicClient.sortByDateTime(false)
        __fill()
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
            __localFilter = filter
        else
            __textFilter = String(filter === undefined || filter === null ? "" : filter).trim()
        __fill()
        localList.fill()
    }

    function setLocalSelected(id, selected) {
        localList.setSelected(id, selected)
    }

    // Uploads the chosen topics of the machine with their course archives;
    // versions changed on the service too are replaced only once the author
    // answers the question. Whether the upload started.
    function startUpload() {
        return localList.startUpload()
    }

    // Asks before the chosen topics are removed from the service; answers
    // the question dialog.
    function startRemove() {
        if (__busy() || __removableCount === 0)
            return null
        return removal.ask()
    }

    // Removes the chosen topics that the user may remove.
    function removeSelected() {
        if (__busy())
            return false
        var queue = []
        for (var id in __selected) {
            if (__mayRemove(Number(id)))
                queue.push(Number(id))
        }
        return removal.start(queue)
    }

    function setSelected(databaseId, selected) {
        var map = __selected
        if (selected)
            map[databaseId] = true
        else
            delete map[databaseId]
        __selected = map
        for (var i = 0; i < topicModel.count; ++i) {
            if (topicModel.get(i).databaseId === databaseId)
                topicModel.setProperty(i, "selected", selected)
        }
        __countSelected()
    }

    function selectAll(selected) {
        for (var i = 0; i < topicModel.count; ++i)
            setSelected(topicModel.get(i).databaseId, selected)
    }

    // In the designer a chosen topic that is already on this computer is
    // replaced with its archives only once the author says so; answers
    // whether the download started.
    function startDownload() {
        if (download.running || __selectedCount === 0)
            return false
        var names = authoring ? download.localNames(Object.keys(__selected)) : []
        if (names.length > 0) {
            download.ask(names)
            return false
        }
        return downloadSelected()
    }

    function downloadSelected() {
        if (download.running || __selectedCount === 0)
            return false
        __error = ""
        __notice = ""
        return download.start(topicClient, Object.keys(__selected))
    }

    function stopDownload() {
        download.stop()
    }

    function __busy() {
        return download.running || localList.uploading || removal.running
    }

    function __currentCount() {
        return manager.authoring && manager.currentTab === 1 ? localList.selectedCount : __selectedCount
    }

    function __countSelected() {
        var n = 0
        var removable = 0
        for (var id in __selected) {
            ++n
            if (__mayRemove(Number(id)))
                ++removable
        }
        __selectedCount = n
        __removableCount = manager.authoring ? removable : 0
    }

    function __mayRemove(databaseId) {
        if (manager.isAdmin)
            return true
        var topic = topicClient.getTopicFromDatabaseId(databaseId)
        if (!topic)
            return false
        var own = topic.authorId === manager.userId
        topic.destroy()
        return own
    }

    function __matchesText(fields) {
        return Gui.Texts.matches(__textFilter, fields)
    }

    function __removalFinished(removedCount) {
        __selected = ({})
        __countSelected()
        if (removedCount > 0)
            manager.topicRemoved()
        __downloadTopics()
    }

    function __requestCategories() {
        var started = categoryClient.download(manager.userLanguage)
        if (!manager || started || categoryClient.running || !__loadingCategories)
            return
        __loadingCategories = false
        __downloadTopics()
    }

    function __requestTopics() {
        __shownList = topicClient.topicList
        var started = manager.userLanguage !== "" ? topicClient.download(manager.userLanguage)
                                                  : topicClient.download()
        if (!manager || started || topicClient.running)
            return
        __loading = false
    }

    function __downloadTopics() {
        __loading = true
        Qt.callLater(__requestTopics)
        return true
    }

    function __storeCategories() {
        if (typeof tesyraCategory === "undefined" || !tesyraCategory)
            return
        var list = categoryClient.categoryQmlList
        for (var i = 0; i < list.length; ++i) {
            var c = list[i]
            if (!tesyraCategory.existsCategory(c.name))
                tesyraCategory.addCategory(c)
        }
    }

    function __dateText(topic) {
        var d = topic.updateDateTime
        if (!d || isNaN(d.getTime()))
            d = topic.creationDateTime
        return Gui.Texts.dateText(d)
    }

    // What the service has that this computer does not: the versions of
    // the service topic t that the machine's copy lacks, and its versions
    // changed on the service since they were downloaded. null when the
    // machine does not have the topic.
    function __localState(t) {
        if (typeof tesyraTopic === "undefined" || !tesyraTopic || !tesyraTopic.existsTopicFromDatabaseId(t.databaseId))
            return null
        var mine = tesyraTopic.getTopicFromDatabaseId(t.databaseId)
        var state = { "missing": [], "changed": [] }
        if (!mine)
            return state
        var courses = t.courseQmlList
        for (var i = 0; i < courses.length; ++i) {
            var version = courses[i].version
            if (!mine.existsCourseVersion(version)) {
                state.missing.push(version)
                continue
            }
            var local = mine.getCourseVersion(version)
            if (local && local.changedOnService(courses[i]))
                state.changed.push(version)
            if (local)
                local.destroy()
        }
        mine.destroy()
        return state
    }

    // The row's words on the machine's copy of a service topic.
    function __localText(state) {
        if (!state)
            return ""
        var words = [qsTr("already on this computer")]
        if (state.missing.length > 0)
            words.push(qsTr("newer on the service: version %1").arg(state.missing.join(", ")))
        if (state.changed.length > 0)
            words.push(qsTr("changed on the service: version %1").arg(state.changed.join(", ")))
        return words.join(" \u2022 ")
    }

    function __fill() {
        topicModel.clear()
        var topics = topicClient.topicQmlList
        var kept = {}
        for (var i = 0; i < topics.length; ++i) {
            var t = topics[i]
            var local = typeof tesyraTopic !== "undefined" && tesyraTopic
                    && tesyraTopic.existsTopicFromDatabaseId(t.databaseId)
            if (__localFilter && local)
                continue
            if (!__matchesText([t.name, t.category, t.description]))
                continue
            var state = local ? __localState(t) : null
            var chosen = __selected[t.databaseId] === true
            if (chosen)
                kept[t.databaseId] = true
            topicModel.append({
                "databaseId": t.databaseId,
                "name": t.name,
                "description": t.getDescriptionLine(),
                "category": t.category,
                "date": __dateText(t),
                "local": local === true,
                "localText": __localText(state),
                "selected": chosen
            })
        }
        __selected = kept
        __countSelected()
    }

    // When the service's list, as last loaded, holds the topic: its date
    // there, the update's or else the creation's (null otherwise).
    function serviceDate(databaseId) {
        var topic = topicClient.getTopicFromDatabaseId(databaseId)
        if (!topic)
            return null
        var d = topic.updateDateTime
        if (!d || isNaN(d.getTime()))
            d = topic.creationDateTime
        topic.destroy()
        return d && !isNaN(d.getTime()) ? d : null
    }

    // The versions of a topic of this computer whose copy on the service,
    // as last loaded, changed since they came from or went to it; with
    // bothSides only those also changed here (an upload would replace them).
    function __changedThere(topic, bothSides) {
        var versions = []
        if (topic.databaseId < 0)
            return versions
        var there = topicClient.getTopicFromDatabaseId(topic.databaseId)
        if (!there)
            return versions
        var copies = there.courseQmlList
        var courses = topic.courseQmlList
        for (var i = 0; i < courses.length; ++i) {
            var course = courses[i]
            if (course.databaseId < 0 || (bothSides && !course.changedHere()))
                continue
            for (var k = 0; k < copies.length; ++k) {
                if (copies[k].databaseId === course.databaseId && course.changedOnService(copies[k]))
                    versions.push(course.version)
            }
        }
        there.destroy()
        return versions
    }

    // The versions of the service's copy of a topic of this computer, as
    // last loaded, that this copy never held: added there since it came
    // from or went to the service. An upload keeps them unless the author
    // chooses to replace them.
    function __addedThere(topic) {
        var versions = []
        if (topic.databaseId < 0)
            return versions
        var there = topicClient.getTopicFromDatabaseId(topic.databaseId)
        if (!there)
            return versions
        var copies = there.courseQmlList
        for (var k = 0; k < copies.length; ++k) {
            if (!topic.knewServiceCourse(copies[k].databaseId))
                versions.push(copies[k].version)
        }
        there.destroy()
        return versions
    }

    // The versions of the service's copy of a topic of this computer, as
    // last loaded, that this copy held but removed, and that changed there
    // since. An upload keeps them unless the author chooses to replace them.
    function __removedThere(topic) {
        var versions = []
        if (topic.databaseId < 0)
            return versions
        var there = topicClient.getTopicFromDatabaseId(topic.databaseId)
        if (!there)
            return versions
        var copies = there.courseQmlList
        for (var k = 0; k < copies.length; ++k) {
            if (topic.removedHereChangedThere(copies[k]))
                versions.push(copies[k].version)
        }
        there.destroy()
        return versions
    }

    // The row's words on the versions of a topic of this computer that
    // changed or were added on the service ("" when none).
    function __changedThereText(topic) {
        var words = []
        var versions = __changedThere(topic, false)
        if (versions.length > 0)
            words.push(qsTr("changed on the service: version %1").arg(versions.join(", ")))
        var added = __addedThere(topic)
        if (added.length > 0)
            words.push(qsTr("added on the service: version %1").arg(added.join(", ")))
        var removed = __removedThere(topic)
        if (removed.length > 0)
            words.push(qsTr("removed here, changed on the service: version %1").arg(removed.join(", ")))
        return words.join(" \u2022 ")
    }

    // Why the service's list is empty, and what to do.
    function __emptyText() {
        if (__error !== "")
            return __error
        if (__textFilter !== "" || __localFilter)
            return qsTr("No topic is available")
        if (userLanguage === "" || !__answered)
            return qsTr("No topic is available")
        var language = Qt.locale(userLanguage).nativeLanguageName
        if (language === "")
            language = userLanguage
        if (!authoring)
            return qsTr("No topic is available")
        return qsTr("Tesyra Cloud has no topic in %1, the language of your account: only the topics of that language are listed. To offer one of yours, tick it in the tab \"On this computer\" and upload it.").arg(language)
    }

    function __fail(text) {
        if (text !== "")
            __error = text
    }

    function __errorText(client) {
        return client.unreachable
                ? qsTr("The content service cannot be reached. Check the connection, then use Refresh to try again; the topics on this computer are not affected.")
                : client.error
    }
    ListModel {
        id: topicModel
    }

    // The dates follow a switch of the interface language, once the
    // engine's UI language has followed it too.
    Connections {
        target: typeof appInterface !== "undefined" ? appInterface : null
        function onLanguageChanged() { Qt.callLater(manager.__refillDates) }
    }

    function __refillDates() {
        __fill()
        localList.fill()
    }

    Tesyra.ManagerCategory {
        id: categoryClient
        baseUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        onCategoryDownloaded: {
            __loadingCategories = false
            __storeCategories()
            __downloadTopics()
        }
        onErrorChanged: {
            if (error !== "" && __loadingCategories) {
                __loadingCategories = false
                __fail(__errorText(categoryClient))
                __downloadTopics()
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
            __answered = true
            __loading = false
            __shownList = null
            if (typeof tesyraCategory !== "undefined" && tesyraCategory)
                topicClient.updateTopicCategories(tesyraCategory)
            manager.refresh()
            localList.fill()
        }
        onErrorChanged: {
            if (error !== "") {
                __loading = false
                // A failed load keeps the topics shown before it.
                if (__shownList !== null)
                    topicClient.topicList = __shownList
                __shownList = null
                __fail(__errorText(topicClient))
            }
        }
        onTokenInvalid: manager.tokenInvalid()
        // An answer of no topic at all (neither a list nor an error): the
        // service has none to offer.
        onRunningChanged: {
            if (!running && __loading && __shownList !== null) {
                __answered = true
                __loading = false
                __shownList = null
                manager.refresh()
                localList.fill()
            }
        }
    }

    TopicManagerDownload {
        id: download
        manager: manager
    }

    TopicManagerRemoval {
        id: removal
        manager: manager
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

    TopicManagerLocal {
        id: localList
        anchors.left: parent.left
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        anchors.right: manager.actionCardShown ? card.left : parent.right
        anchors.margins: Gui.Style.spacingSmall
        visible: manager.authoring && manager.currentTab === 1
        manager: manager
    }

    ListView {
        id: list
        visible: !manager.authoring || manager.currentTab === 0
        anchors.left: parent.left
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        anchors.right: manager.actionCardShown ? card.left : parent.right
        anchors.margins: Gui.Style.spacingSmall
        clip: true
        model: topicModel
        spacing: Gui.Style.listSpacing
        currentIndex: -1
        ScrollBar.vertical: ScrollBar { }
        section.property: manager.sortType === Gui.TopicManagerWorkspace.Category ? "category" : "date"
        section.delegate: Label {
            width: list.width
            topPadding: Gui.Style.sectionTopPadding
            bottomPadding: Gui.Style.sectionBottomPadding
            leftPadding: Gui.Style.spacingSmall
            font.bold: true
            font.pixelSize: Gui.Style.fontSizeBody
            opacity: 0.7
            textFormat: Text.PlainText
            text: section !== "" ? section
                  : (manager.sortType === Gui.TopicManagerWorkspace.Category ? qsTr("Without category") : qsTr("Without date"))
        }

        delegate: TopicManagerRow {
            objectName: "serviceTopic_" + model.name
            width: list.width
            enabled: manager.enabled && !manager.__busy()
            name: model.name
            info: [model.category, model.date].filter(function (s) { return s !== "" }).join(" \u2022 ")
            localText: model.localText
            description: model.description
            selected: model.selected
            onToggled: manager.setSelected(model.databaseId, selected)
        }

        ListEmptyLabel {
            objectName: "topicListEmpty"
            visible: topicModel.count === 0 && !manager.__loading
            text: manager.__emptyText()
        }
    }

    // A long message (a long topic name) scrolls within a third of the
    // list: the topics stay in view.
    TopicManagerMessage {
        id: errorBox
        objectName: "topicListErrorBox"
        label.objectName: "topicListError"
        anchors.bottom: list.bottom
        anchors.horizontalCenter: list.horizontalCenter
        anchors.margins: Gui.Style.spacingMedium
        maximumWidth: list.width - 2 * Gui.Style.spacingMedium
        maximumHeight: Math.max(Gui.Style.serverRowHeight, list.height / 3)
        // The action card, when shown, has the error itself.
        visible: list.visible && manager.__error !== "" && topicModel.count > 0 && !card.visible
        color: Gui.Style.errorColor
        text: manager.__error
    }

    TopicManagerMessage {
        objectName: "downloadNoticeBox"
        label.objectName: "downloadNotice"
        anchors.bottom: errorBox.visible ? errorBox.top : list.bottom
        anchors.horizontalCenter: list.horizontalCenter
        anchors.margins: Gui.Style.spacingMedium
        maximumWidth: list.width - 2 * Gui.Style.spacingMedium
        maximumHeight: Math.max(Gui.Style.serverRowHeight, list.height / 3)
        visible: list.visible && manager.__notice !== "" && !manager.downloading
        backgroundColor: Gui.Style.noticeBackgroundColor
        text: manager.__notice
    }

    BusyIndicator {
        anchors.centerIn: list
        running: manager.__loading
        visible: running
        width: Gui.Style.busySize
        height: Gui.Style.busySize
    }

    TopicManagerActions {
        id: card
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Gui.Style.spacingSmall
        width: Math.min(Gui.Style.actionCardWidth, manager.width * 0.45)
        visible: manager.actionCardShown
        manager: manager
        downloader: download.client
        uploader: localList.uploader
    }
}
