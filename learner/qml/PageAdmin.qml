import QtQuick 2.10
import QtQuick.Controls 2.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageAdmin

    property int index: 0
    property list<FluidControls.Action> navActions
    readonly property real __parentWidth: parent ? parent.width : width

    objectName: "adminPage"
    title: qsTr("Administration")
    appBar.maxActionCount: __parentWidth > 600 ? 5 : __parentWidth > 550 ? 4 : __parentWidth > 500 ? 3 : 2

    function setCurrentIndex(index) {
        topicManager.setCurrentIndex(index);
    }

    function __load() {
        enabled = true;
        topicManager.reload(window.__update_categories);
        window.__update_categories = false;
    }

    actions: [
        FluidControls.Action {
            id: studentsAction
            toolTip: qsTr("Students")
            text: pageAdmin.__parentWidth > 500 ? toolTip : ""
            icon.source: "qrc:/images/user/student_male-48.svg"
            icon.color: "transparent"
            enabled: pageAdmin.enabled
            hasDividerAfter: true
            onTriggered: window.showStudentPage()
        },
        FluidControls.Action {
            id: downloadAction
            objectName: "chosenTopicsAction"
            toolTip: qsTr("Topics to download")
            icon.source: "qrc:/images/file/file_download.svg"
            icon.color: topicManager.__downloadCount > 0 ? "lime" : "transparent"
            checkable: true
            enabled: pageAdmin.enabled
            visible: topicManager.downloadVisible && pageAdmin.width < 1280
            onCheckedChanged: topicManager.__actionCardVisible = checked
        },
        FluidControls.Action {
            id: sortByDateAction
            toolTip: qsTr("Sort by date")
            text: pageAdmin.appBar.maxActionCount < 3 ? toolTip : ""
            icon.source: "qrc:/images/action/date_range.svg"
            enabled: pageAdmin.enabled
            hasDividerAfter: true
            onTriggered: {
                topicManager.sortType = Gui.TopicManagerWorkspace.DateTime;
                topicManager.refresh();
            }
        },
        FluidControls.Action {
            id: sortByCategoryAction
            toolTip: qsTr("Sort by category")
            text: pageAdmin.appBar.maxActionCount < 4 ? toolTip : ""
            icon.source: "qrc:/images/av/sort_by_alpha.svg"
            enabled: pageAdmin.enabled
            hasDividerAfter: true
            onTriggered: {
                topicManager.sortType = Gui.TopicManagerWorkspace.Category;
                topicManager.refresh();
            }
        },
        FluidControls.Action {
            id: refreshAction
            toolTip: qsTr("Refresh")
            text: pageAdmin.appBar.maxActionCount < 5 ? toolTip : ""
            icon.source: "qrc:/images/action/cached.svg"
            enabled: pageAdmin.enabled
            hasDividerAfter: true
            onTriggered: topicManager.reload(true)
        }
    ]

    Gui.TopicManager {
        id: topicManager
        objectName: "topicManager"
        anchors.fill: parent
        enabled: pageAdmin.enabled
        baseUrl: configuration.url
        login: managerConnection.login
        password: managerConnection.password
        isConnected: managerConnection.connected
        isAdmin: managerConnection.isAdmin
        isEditor: false
        userId: managerConnection.userId
        userLanguage: managerConnection.userLanguage

        onTopicDownloaded: {
            appInterface.saveTesyraModel();
            downloadAction.checked = false;
        }
        onTopicUploaded: appInterface.saveTesyraModel()
        onTopicUpdated: appInterface.saveTesyraModel()
        onTopicRemoved: appInterface.saveTesyraModel()
        // A late refusal for a page the adult has left (cancelled, signed
        // out) asks for no new sign-in.
        onTokenInvalid: {
            if (pageAdmin.enabled && managerConnection.connected)
                window.reconnect(true);
        }
    }

    Connections {
        target: managerConnection
        function onConnectedChanged() {
            if (managerConnection.connected)
                pageAdmin.__load();
        }
        function onCancelled() {
            pageAdmin.enabled = false;
            window.showHomePage();
        }
    }

    onGoBack: {
        if (!enabled)
            event.accepted = true;
        window.refreshPageHome();
        appInterface.sendScreenView("Tesyra/Home");
    }

    Component.onCompleted: __load()
}
