import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// The navigation drawer: the current page's navActions, grouped under
// their category, each triggered when chosen.
Drawer {
    id: pane

    // The actions listed; by default those of the page on top of the
    // window's page stack.
    property var actions: (typeof pageStack !== "undefined" && pageStack && pageStack.currentItem
                           && pageStack.currentItem.navActions) ? pageStack.currentItem.navActions : []

    width: 300
    height: parent ? parent.height : 0
    modal: true
    interactive: true
    edge: Qt.LeftEdge

    function triggerAction(action) {
        close()
        if (!action)
            return
        if (action.trigger)
            action.trigger()
        else if (action.triggered)
            action.triggered()
    }

    function visibleActions() {
        var list = []
        for (var i = 0; i < actions.length; ++i) {
            var a = actions[i]
            if (a && a.visible !== false)
                list.push(a)
        }
        return list
    }

    // The list is made the first time the drawer opens or is dragged out.
    Loader {
        anchors.fill: parent
        active: pane.visible || pane.position > 0 || item !== null
        sourceComponent: ListView {
            id: list
            objectName: "actionList"
            clip: true
            model: pane.visibleActions()
            section.property: "category"
            section.criteria: ViewSection.FullString
            section.delegate: Label {
                width: list.width
                leftPadding: 16
                topPadding: 12
                bottomPadding: 4
                text: section
                font.bold: true
                opacity: 0.6
                visible: section !== ""
            }
            header: Item {
                width: list.width
                height: 120
                Image {
                    anchors.centerIn: parent
                    width: parent.width - 60
                    height: parent.height - 30
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/images/tesyra/tesyra_logo.svg"
                    sourceSize.width: width
                }
            }
            delegate: ItemDelegate {
                width: list.width
                height: 56
                text: modelData.text !== undefined ? modelData.text : ""
                icon.source: modelData.icon && modelData.icon.source !== undefined ? modelData.icon.source
                             : (modelData.iconSource !== undefined ? modelData.iconSource : "")
                enabled: modelData.enabled !== false
                font.pixelSize: 16
                onClicked: pane.triggerAction(modelData)
            }
        }
    }
}
