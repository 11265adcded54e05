import QtQuick 2.10
import QtQuick.Controls 2.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageStudent

    property int index: 0
    property list<FluidControls.Action> navActions

    objectName: "studentPage"
    title: qsTr("Students")
    appBar.maxActionCount: 4

    function setCurrentIndex(index) {
        kidManager.setCurrentIndex(index);
    }

    function __load() {
        enabled = true;
        kidManager.reload();
    }

    actions: [
        FluidControls.Action {
            id: addAction
            text: qsTr("Add")
            toolTip: qsTr("Add student")
            icon.source: "/images/content/add.svg"
            enabled: pageStudent.enabled
            hasDividerAfter: true
            onTriggered: kidManager.addNew()
        },
        FluidControls.Action {
            id: refreshAction
            toolTip: qsTr("Refresh")
            icon.source: "/images/action/cached.svg"
            enabled: pageStudent.enabled
            hasDividerAfter: true
            onTriggered: kidManager.reload()
        }
    ]

    Gui.KidManager {
        id: kidManager
        objectName: "kidManager"
        anchors.fill: parent
        enabled: pageStudent.enabled
        baseUrl: configuration.url
        login: managerConnection.login
        password: managerConnection.password
        isConnected: managerConnection.connected
        isAdmin: managerConnection.isAdmin
        isEditor: false
        userId: managerConnection.userId
        userLanguage: managerConnection.userLanguage
        token: managerConnection.token

        onKidDownloaded: {
            window.refreshPageHome();
            appInterface.saveTesyraModel();
        }
        onKidUploaded: appInterface.saveTesyraModel()
        onKidUpdated: {
            window.refreshPageHome();
            appInterface.saveTesyraModel();
        }
        onKidRemoved: {
            window.refreshPageHome();
            appInterface.saveTesyraModel();
        }
        // A late refusal for a page the adult has left (cancelled, signed
        // out) asks for no new sign-in.
        onTokenInvalid: {
            if (pageStudent.enabled && managerConnection.connected)
                window.reconnect(true);
        }
    }

    Connections {
        target: managerConnection
        function onConnectedChanged() {
            if (managerConnection.connected)
                pageStudent.__load();
        }
        function onCancelled() {
            pageStudent.enabled = false;
            window.showHomePage();
        }
    }

    Component.onCompleted: __load()
}
