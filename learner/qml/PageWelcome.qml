import QtQuick 2.10
import QtQuick.Controls 2.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageWelcome

    property list<FluidControls.Action> navActions: [
        FluidControls.Action {
            text: qsTr("Administration")
            category: qsTr("Login")
            icon.source: "qrc:/images/action/lock.svg"
            onTriggered: window.connection("PageAdmin.qml")
        },
        FluidControls.Action {
            text: qsTr("General")
            category: qsTr("Settings")
            icon.source: "qrc:/images/action/settings.svg"
            onTriggered: window.showSettingsPage()
        },
        FluidControls.Action {
            text: qsTr("Exit")
            category: qsTr("")
            icon.source: "qrc:/images/action/exit_to_app.svg"
            onTriggered: window.exit()
        }
    ]

    title: window.title
    appBar.maxActionCount: 1

    leftAction: FluidControls.Action {
        objectName: "menuAction"
        toolTip: qsTr("Menu")
        icon.source: "qrc:/images/navigation/menu.svg"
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
            toolTip: qsTr("Administration")
            hasDividerAfter: true
            icon.source: "qrc:/images/action/lock.svg"
            onTriggered: window.connection("PageAdmin.qml")
        },
        FluidControls.Action {
            id: updateAction
            text: qsTr("Check Updates")
            toolTip: qsTr("Check for Updates")
            icon.source: "qrc:/images/action/update.svg"
            onTriggered: window.checkUpdate(true)
        },
        FluidControls.Action {
            id: helpAction
            text: qsTr("About")
            toolTip: qsTr("About")
            icon.source: "qrc:/images/action/help.svg"
            onTriggered: aboutView.visible = true
        }
    ]

    Timer {
        id: showHomeTimer
        interval: 100
        repeat: false
        onTriggered: window.showHomePage()
    }

    Gui.Placeholder {
        id: placeholder
        objectName: "welcomePlaceholder"
        anchors.centerIn: parent
        text: qsTr("Welcome to Tesyra")
        subText: qsTr("Tap to access the list of students")
        icon.source: "qrc:/images/tesyra/tesyra_logo.svg"
        icon.width: 400
        icon.height: 400 / 2.7
        icon.color: "transparent"
    }

    // Over the placeholder, not inside it: its children are laid out under
    // the texts in an item only as large as they are.
    MouseArea {
        objectName: "welcomeArea"
        anchors.fill: placeholder
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            showHomeTimer.stop();
            window.showHomePage();
        }
    }

    Component.onCompleted: showHomeTimer.start()
}
