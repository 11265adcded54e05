import QtQuick 2.10
import QtQuick.Controls 2.3
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: root

    property list<FluidControls.Action> navActions

    objectName: "topicManager"
    title: qsTr("Topic Manager")
    appBar.maxActionCount: 3
    enabled: false

    actions: [
        FluidControls.Action {
            id: sortByDateCategoryAction
            objectName: "sortByDateCategoryAction"
            toolTip: qsTr("Sort by date")
            icon.source: "/images/action/date_range.svg"
            enabled: root.enabled
            hasDividerAfter: true
            onTriggered: {
                topicManager.sortType = Gui.TopicManagerWorkspace.SortType.DateTime;
                topicManager.refresh();
            }
        },
        FluidControls.Action {
            id: sortByCategoryAction
            objectName: "sortByCategoryAction"
            toolTip: qsTr("Sort by category")
            icon.source: "/images/av/sort_by_alpha.svg"
            enabled: root.enabled
            hasDividerAfter: true
            onTriggered: {
                topicManager.sortType = Gui.TopicManagerWorkspace.SortType.Category;
                topicManager.refresh();
            }
        },
        FluidControls.Action {
            id: refreshAction
            objectName: "refreshAction"
            toolTip: qsTr("Refresh")
            icon.source: "/images/action/cached.svg"
            enabled: root.enabled
            hasDividerAfter: true
            onTriggered: topicManager.reload(true)
        }
    ]

    function setLocalFilter(filter) {
        topicManager.setLocalFilter(filter);
    }

    function updateCategories() {
        waitView.show(qsTr("Downloading categories ..."));
        if (!categoryManager.download(managerConnection.userLanguage))
            waitView.hide();
    }

    function __load() {
        root.enabled = true;
        topicManager.reload(window.__update_categories);
        window.__update_categories = false;
    }

    // The page's own category downloader; what it brings is stored in the
    // model's categories.
    Tesyra.ManagerCategory {
        id: categoryManager
        baseUrl: configuration.url
        login: managerConnection.login
        password: managerConnection.password
        onCategoryDownloaded: {
            var list = categoryQmlList;
            for (var i = 0; i < list.length; ++i) {
                if (!tesyraCategory.existsCategory(list[i].name))
                    tesyraCategory.addCategory(list[i]);
            }
            waitView.hide();
        }
        onErrorChanged: waitView.hide()
        onTokenInvalid: {
            waitView.hide();
            window.reconnect(true);
        }
    }

    Gui.TopicManager {
        id: topicManager
        objectName: "topicManagerComponent"
        authoring: true
        anchors.fill: parent
        enabled: root.enabled
        baseUrl: configuration.url
        login: managerConnection.login
        password: managerConnection.password
        isConnected: managerConnection.connectedDistant
        isAdmin: managerConnection.isAdmin
        isModerator: managerConnection.isModerator
        userId: managerConnection.userId
        userLanguage: managerConnection.userLanguage

        onTopicDownloaded: appInterface.saveTesyraModel()
        onTopicRemoved: appInterface.saveTesyraModel()
        // An upload gives the model's topics their identifiers on the
        // service: they are written at once too.
        onTopicUploaded: appInterface.saveTesyraModel()
        onTopicUpdated: appInterface.saveTesyraModel()
        onTokenInvalid: window.reconnect(true)
    }

    Connections {
        target: managerConnection
        function onConnectedDistantChanged() {
            if (managerConnection.connectedDistant)
                root.__load();
        }
        function onCancelled() {
            root.enabled = false;
            window.showHomePage();
        }
    }

    onGoBack: {
        event.accepted = !root.enabled;
        window.refreshPageHome();
        appInterface.sendScreenView("Designer/Home");
    }

    Component.onCompleted: {
        if (!managerConnection.connectedDistant) {
            root.enabled = false;
            window.reconnect(true);
        } else {
            root.__load();
        }
    }
}
