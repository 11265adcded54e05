import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Sections.js" as Sections

ListPage {
    id: pageTopicList

    property list<FluidControls.Action> navActions
    property int __auto_load_topic: 315
    property bool __auto_load_done: false
    // The next topic page, made ahead in small steps between frames once
    // the list is shown: a tap then only pushes it. Every open gets a page
    // of its own; a page made ahead is destroyed when it leaves the stack.
    property var __aheadIncubator: null
    property var __aheadPage: null
    // The page for the next tap is made.
    readonly property bool nextTopicPageReady: __aheadPage !== null
    // Owns the pages made ahead, outside the window's items until pushed.
    readonly property Item __aheadHolder: Item {}

    objectName: "topicList"
    title: qsTr("Hello %1").arg(currentKid.name)
    heading: qsTr("Please choose a topic")
    noMatchText: qsTr("No topic matches \u201c%1\u201d.").arg(searchText.trim())
    sectionProperty: "category"
    listObjectName: "topicListView"
    listSpacing: 2
    model: topicListModel

    actions: [
        FluidControls.Action {
            id: downloadAction
            objectName: "downloadAction"
            text: qsTr("Download")
            toolTip: qsTr("Download Topic")
            icon.source: "/images/file/file_download.svg"
            onTriggered: window.connection("PageAdmin.qml", 1)
        },
        FluidControls.Action {
            id: helpAction
            toolTip: qsTr("About")
            icon.source: "/images/action/help.svg"
            onTriggered: aboutView.visible = true
        }
    ]

    Tesyra.Kid {
        id: currentKid
    }

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    Timer {
        id: refreshScrolbar
        property real value: 0
        interval: 100
        repeat: false
        onTriggered: pageTopicList.scrollBar.position = value
    }

    // The topic to open once the wait view is drawn (the last one asked
    // for when taps come in a row): one open per drawing.
    QtObject {
        id: pendingOpen
        property int topicId: -1
        property int version: -1
        property bool pending: false
        // The archive read ahead for it, until that read has ended.
        property string reading: ""
    }

    // The open waits for the archive read (drawn meanwhile is the still wait
    // view, not the topic page's moving bar), 200 ms at most.
    Timer {
        id: readTimer
        interval: 200
        onTriggered: {
            pendingOpen.reading = "";
            pageTopicList.__openPendingTopic();
        }
    }

    // Still: nothing moves while a course opens.
    Gui.WaitView {
        id: topicWaitView
        visible: false
        animated: false
    }

    // Reads the archive of the course being opened from the tap on; the
    // course's package view takes the read over.
    Tesyra.ManagerPackage {
        id: coursePreload
        onPreloadEnded: {
            if (filename !== pendingOpen.reading)
                return;
            pendingOpen.reading = "";
            readTimer.stop();
            pageTopicList.__openPendingTopic();
        }
    }

    function reset() {
        topicListModel.clear();
    }

    function reload() {
        reset();
        refresh();
    }

    function refresh() {
        var filter = pageTopicList.searchText;
        refreshScrolbar.value = pageTopicList.scrollBar.position;
        topicListModel.clear();
        var topics = tesyraTopic.topicQmlList;
        // An empty search keeps every row without a per-row comparison.
        var keepAll = Gui.Texts.searchKey(filter) === "";
        var rows = [];
        for (var i = 0; i < topics.length; ++i) {
            var topic = topics[i];
            if (keepAll || Gui.Texts.matches(filter, [topic.category, topic.name])) {
                rows.push({
                    "id": topic.id,
                    "databaseId": topic.databaseId,
                    "name": topic.name,
                    "description": topic.getDescriptionLine(),
                    "dateTime": topic.getLastDateTime(),
                    "category": topic.category,
                    "authorName": topic.authorName,
                    "publicationState": topic.publicationState,
                    "count": topic.courseCount(),
                    "topicState": "refresh"
                });
            }
        }
        // A topic added later (a download) joins the rows of its category.
        topicListModel.append(Sections.grouped(rows, "category"));
        refreshScrolbar.restart();

        if (configuration.debugMode && !__auto_load_done
                && tesyraTopic.existsTopicFromDatabaseId(__auto_load_topic)) {
            var copy = tesyraTopic.getTopicFromDatabaseId(__auto_load_topic);
            var localId = copy.id;
            copy.destroy();
            openTopic(localId, -1);
            __auto_load_done = true;
        }
    }

    function updateStatus(topicId) {
        for (var i = 0; i < topicListModel.count; ++i) {
            if (topicListModel.get(i).id === topicId)
                topicListModel.setProperty(i, "topicState", "refresh");
        }
    }

    function selectKid(kidId) {
        if (tesyraKid.existsKid(kidId)) {
            var kid = tesyraKid.getKid(kidId);
            currentKid.merge(kid);
            kid.destroy();
        }
        refresh();
    }

    function openTopic(id, version) {
        __endWarmUp();
        pendingOpen.reading = __preloadCourse(id, version);
        pendingOpen.topicId = id;
        pendingOpen.version = version;
        pendingOpen.pending = true;
        readTimer.restart();
        topicWaitView.show(qsTr("Loading topic data ..."), __openPendingTopic);
    }

    // Runs as soon as the wait view's frame is out, without a further pass,
    // or later, when the archive read still goes on.
    function __openPendingTopic() {
        if (!pendingOpen.pending || !topicWaitView.drawn || pendingOpen.reading !== "")
            return;
        pendingOpen.pending = false;
        readTimer.stop();
        __openTopicNow(pendingOpen.topicId, pendingOpen.version);
    }

    // Starts reading the course's archive; answers its path, "" when no read started.
    function __preloadCourse(id, version) {
        if (!tesyraTopic.existsTopic(id))
            return "";
        var started = "";
        var topic = tesyraTopic.getTopic(id);
        var shown = version < 0 ? topic.getFirstVersion() : version;
        if (topic.existsCourseVersion(shown)) {
            var course = topic.getCourseVersion(shown);
            var archive = appInterface.getCourseOutputArchivePath(course.package);
            if (coursePreload.preload(archive))
                started = archive;
            // The kid's earlier answers too, named as the package view names them.
            var kidId = appInterface.getCurrentKidId();
            var name = archive.replace(/^.*[\/\\]/, "").split(".")[0];
            if (kidId !== -1 && name !== "")
                coursePreload.preloadJson(appInterface.getKidPackagePath(kidId, name));
            course.destroy();
        }
        topic.destroy();
        return started;
    }

    // Starts making the next topic page unless one is made or on its way.
    function __prepareTopicPage() {
        if (__aheadIncubator || __aheadPage)
            return;
        var incubator = pageTopicComponent.incubateObject(__aheadHolder, { "__madeAhead": true }, Qt.Asynchronous);
        if (incubator.status === Component.Ready) {
            __aheadPage = incubator.object;
            Qt.callLater(__collectGarbage);
            return;
        }
        __aheadIncubator = incubator;
        incubator.onStatusChanged = function (status) {
            if (__aheadIncubator === incubator)
                __aheadIncubator = null;
            if (status === Component.Ready) {
                __aheadPage = incubator.object;
                Qt.callLater(__warmUpStep);
            }
        };
    }

    // The first page a process shows costs more than the next ones (the
    // block types, the fonts, the text shaping are used for the first time):
    // once per list, a block of each kind is made and laid out out of sight,
    // one per pass of the event loop, and dropped. A tap ends it.
    property var __warmUp: null
    property bool __warmedUp: false
    // The blocks were laid out once (or a tap ended it): what the list does
    // between frames before the first open is over.
    readonly property bool warmedUp: __warmedUp

    function __warmUpStep() {
        if (!__warmedUp && window.pageStack.currentItem === pageTopicList) {
            if (!__warmUp)
                __warmUp = warmUpComponent.createObject(__aheadHolder);
            if (__warmUp.add()) {
                Qt.callLater(__warmUpStep);
                return;
            }
        }
        __endWarmUp();
        Qt.callLater(__collectGarbage);
    }

    // The script garbage of what was made ahead goes while the list is
    // still, so that no collection falls into the next open.
    function __collectGarbage() {
        if (__aheadPage && !pendingOpen.pending && window.pageStack.currentItem === pageTopicList)
            gc();
    }

    function __endWarmUp() {
        __warmedUp = true;
        if (__warmUp)
            __warmUp.destroy();
        __warmUp = null;
    }

    // The page made ahead, finished now if still being made; null when there is none.
    function __takeTopicPage() {
        if (__aheadIncubator && __aheadIncubator.status === Component.Loading)
            __aheadIncubator.forceCompletion();
        __aheadIncubator = null;
        var page = __aheadPage;
        __aheadPage = null;
        if (page)
            page.__release = __releaseTopicPage;
        return page;
    }

    // The page made ahead (or on its way) goes.
    function __dropTopicPage() {
        if (__aheadIncubator && __aheadIncubator.status === Component.Loading)
            __aheadIncubator.forceCompletion();
        __aheadIncubator = null;
        if (__aheadPage)
            __aheadPage.destroy();
        __aheadPage = null;
    }

    function __releaseTopicPage(page) {
        page.destroy();
    }

    function __openTopicNow(id, version) {
        if (tesyraTopic.existsTopic(id)) {
            elapsedTimer.restart();
            var topic = tesyraTopic.getTopic(id);
            __endWarmUp();
            var ahead = __takeTopicPage();
            // No transition: the course is being read meanwhile.
            var page = window.pageStack.push(ahead ? ahead : pageTopicComponent, {}, StackView.Immediate);
            if (version < 0)
                version = topic.getFirstVersion();
            page.load(topic, version);
            page.forceActiveFocus();
            appInterface.sendScreenView("Tesyra/" + topic.category + "/" + topic.name);
            logManager.benchmarkLog("Open topic version %1 in %2 ms".arg(version).arg(elapsedTimer.elapsed));
            topic.destroy();
        } else {
            logManager.debugLog(qsTr("Cannot open topic '%1' : no found").arg(id));
        }
        topicWaitView.hide();
    }

    function updateTopic(id) {
        versionListModel.clear();
        if (!tesyraTopic.existsTopic(id))
            return;
        var topic = tesyraTopic.getTopic(id);
        var courses = topic.courseQmlList;
        var newest = -1;
        for (var v = 0; v < courses.length; ++v)
            newest = Math.max(newest, courses[v].version);
        var kidId = appInterface.getCurrentKidId();
        for (var i = 0; i < courses.length; ++i) {
            var course = courses[i];
            versionListModel.append({
                "topicId": id,
                "id": course.id,
                "version": course.version,
                "creationDateTime": course.creationDateTime,
                "updateDateTime": course.updateDateTime,
                "newest": course.version === newest && courses.length > 1,
                "hasWork": kidId !== -1 && appInterface.hasKidResults(kidId, course.package)
            });
        }
        topic.destroy();
    }

    onVisibleChanged: refresh()
    onSearched: refresh()
    // Shown and still: the next topic page is made meanwhile (a pass
    // later, once the page left is gone and has stored its settings).
    StackView.onActivated: Qt.callLater(__prepareTopicPage)
    Component.onDestruction: __dropTopicPage()

    // The page made ahead holds texts of the language it was made in.
    Connections {
        target: appInterface
        function onLanguageChanged() {
            pageTopicList.__dropTopicPage();
            if (pageTopicList.StackView.status === StackView.Active)
                Qt.callLater(pageTopicList.__prepareTopicPage);
        }
    }

    Component {
        id: warmUpComponent
        Item {
            id: warmUp
            width: 800
            height: 500
            property int __made: 0
            readonly property var __blocks: [warmText, warmImage, warmQuiz, warmInput]

            // Makes the next block item; false once all are made and laid out.
            function add() {
                if (__made >= __blocks.length)
                    return false;
                warmBlockComponent.createObject(warmLayout, { "__block": __blocks[__made], "editable": false,
                                                              "isMobile": appInterface.isMobile() });
                ++__made;
                warmLayout.refresh();
                return true;
            }

            Tesyra.BlockText {
                id: warmText
                position: [1]
                // Rich text: the kid's name in the title is escaped.
                text: "<h2>" + Gui.ContentSupport.escaped(pageTopicList.heading) + "</h2><p>"
                      + Gui.ContentSupport.escaped(pageTopicList.title) + "</p>"
            }
            Tesyra.BlockImage {
                id: warmImage
                position: [2]
            }
            Tesyra.BlockQuiz {
                id: warmQuiz
                position: [3]
                question: Gui.ContentSupport.escaped(pageTopicList.title)
                choices: [pageTopicList.title, pageTopicList.heading]
            }
            Tesyra.BlockInputText {
                id: warmInput
                position: [4, 5, 6]
                placeholder: pageTopicList.heading
            }
            Component {
                id: warmBlockComponent
                Gui.BlockItem {}
            }
            Gui.BlockLayout {
                id: warmLayout
                anchors.fill: parent
                columns: 3
                rows: 2
                editable: false
            }
        }
    }

    Component {
        id: pageTopicComponent
        PageTopic {
            id: pageTopic
            onGoBack: {
                pageTopicList.updateStatus(pageTopic.__currentTopicId);
                appInterface.sendScreenView("Tesyra/Home");
            }
        }
    }

    ListModel {
        id: topicListModel
    }

    ListModel {
        id: versionListModel
    }

    delegate: Rectangle {
        id: topicRow
        objectName: "topicRow_" + model.name
        width: pageTopicList.listView.width
        height: 75
        color: Qt.lighter(pageTopicList.Material.primary, 2)
        state: model.topicState

        states: State {
            name: "refresh"
            PropertyChanges {
                target: topicIcon
                activate: true
            }
        }

        MouseArea {
            id: rowArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (mouse.button === Qt.RightButton) {
                    contextMenu.popup();
                } else if (model.count > 1) {
                    pageTopicList.updateTopic(model.id);
                    versionPicker.open();
                } else {
                    pageTopicList.openTopic(model.id, -1);
                }
            }
            onPressAndHold: contextMenu.popup()
        }

        // The description until the row's status is known, then the right answers.
        property string __toolTipText: model.description

        // The description is data: shown as plain text, never as markup.
        ToolTip {
            objectName: "topicToolTip"
            visible: rowArea.containsMouse && model.description !== ""
            text: topicRow.__toolTipText
            delay: 500
            timeout: 10000
            contentItem: Label {
                text: topicRow.__toolTipText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
            }
        }

        Menu {
            id: contextMenu
            MenuItem {
                text: qsTr("Open")
                onTriggered: pageTopicList.openTopic(model.id, -1)
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Gui.Style.rowMargin
            anchors.rightMargin: Gui.Style.rowMargin
            spacing: Gui.Style.rowMargin

            TopicIcon {
                id: topicIcon
                objectName: "topicIcon"
                // A worker may end after its row left the list (a refresh empties it).
                onStatusChanged: {
                    if (index >= 0 && index < topicListModel.count)
                        topicListModel.setProperty(index, "topicState", "");
                    topicRow.__toolTipText = tooltip;
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Gui.Style.rowLineSpacing
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: model.name
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: model.description
                    elide: Text.ElideRight
                    visible: text !== ""
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "topicDate"
                        textFormat: Text.PlainText
                        // In the interface language, also after a switch.
                        text: Gui.Texts.dateTimeText(model.dateTime)
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: model.authorName
                        font.italic: true
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideLeft
                    }
                }
            }

            FluidControls.Icon {
                source: "qrc:/images/navigation/chevron_right.svg"
                size: Gui.Style.chevronSize
                color: pageTopicList.Material.iconColor
            }
        }
    }

    FluidControls.OverlayView {
        id: versionPicker
        objectName: "versionPicker"
        width: parent && parent.width < 400 ? parent.width * 0.9 : 450
        height: parent && parent.height < 650 ? parent.height * 0.9 : 650

        // A version is chosen only by a tap that starts once the picker is
        // shown: the second tap of a double tap on the topic's row, or one
        // made while the picker comes in, chooses nothing.
        property bool __takesTaps: false
        onAboutToShow: __takesTaps = false
        onOpened: __takesTaps = true
        onAboutToHide: __takesTaps = false

        background: Rectangle {
            radius: 15
            color: versionPicker.Material.background
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 25
            spacing: 15

            Gui.TitleIcon {
                Layout.fillWidth: true
                text: qsTr("Please select a version")
                image: "/images/action/assignment_returned.svg"
                overlayColor: window.iconColor
            }

            ListView {
                id: versionListView
                objectName: "versionListView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 9
                model: versionListModel
                delegate: Rectangle {
                    objectName: "versionRow_" + model.version
                    width: versionListView.width
                    height: 48
                    radius: 10
                    color: versionPicker.Material.primary

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Gui.Style.rowMargin
                        anchors.rightMargin: Gui.Style.rowMargin
                        // The circled digit keeps its own colours: tinted, the digit would vanish.
                        Gui.TitleIcon {
                            objectName: "versionTitle"
                            Layout.fillWidth: true
                            text: appInterface.getVersionName(String(model.version))
                            image: appInterface.getVersionIcon(String(model.version))
                            color: "white"
                        }
                        Label {
                            objectName: "versionMarks"
                            textFormat: Text.PlainText
                            color: "white"
                            font.italic: true
                            visible: text !== ""
                            text: [model.newest ? qsTr("newest") : "", model.hasWork ? qsTr("holds your work") : ""]
                                  .filter(function (s) { return s !== ""; }).join(" \u2022 ")
                        }
                        FluidControls.Icon {
                            source: "qrc:/images/navigation/chevron_right.svg"
                            size: Gui.Style.chevronSize
                            color: "white"
                        }
                    }

                    MouseArea {
                        // The press of this tap came once the picker was shown.
                        property bool __tapTaken: false
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        cursorShape: Qt.PointingHandCursor
                        onPressed: __tapTaken = versionPicker.__takesTaps
                        onCanceled: __tapTaken = false
                        // Handled, so the release that follows makes no click.
                        onDoubleClicked: __tapTaken = false
                        onClicked: {
                            if (!__tapTaken)
                                return;
                            __tapTaken = false;
                            pageTopicList.openTopic(model.topicId, model.version);
                            versionPicker.close();
                        }
                    }
                }
            }
        }
    }
}
