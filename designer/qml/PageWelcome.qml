import QtQuick 2.10
import QtQuick.Controls 2.3
import Fluid.Controls 1.0 as FluidControls

FluidControls.Page {
    id: pageWelcome

    property list<FluidControls.Action> navActions: [
        FluidControls.Action {
            text: qsTr("Connection")
            category: qsTr("Login")
            icon.source: "/images/action/lock.svg"
            onTriggered: pageWelcome.__openLogin()
        }
    ]

    title: window.title
    appBar.maxActionCount: 1

    function __openLogin() {
        loginView.resetForceUsername();
        loginView.visible = true;
    }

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
            id: connectionAction
            objectName: "connectionAction"
            text: appInterface.isMobile() ? "" : qsTr("Connection")
            toolTip: qsTr("Connection")
            hasDividerAfter: true
            icon.source: "/images/action/lock.svg"
            onTriggered: pageWelcome.__openLogin()
        },
        FluidControls.Action {
            id: helpAction
            objectName: "helpAction"
            toolTip: qsTr("About")
            icon.source: "/images/action/help.svg"
            onTriggered: aboutView.visible = true
        }
    ]

    FluidControls.Placeholder {
        id: placeholder
        objectName: "welcomePlaceholder"
        anchors.centerIn: parent
        width: parent.width * 0.8
        text: qsTr("Welcome to Tesyra Content Management System")
        subText: qsTr("Please login to access contents.")
        icon.source: "/images/action/lock.svg"

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onClicked: pageWelcome.__openLogin()
        }
    }
}
