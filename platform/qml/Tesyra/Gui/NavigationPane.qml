import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// The navigation drawer: the current page's navActions, grouped under
// their category, each triggered when chosen.
Drawer {
    id: pane

    // The page the window shows (the window sets it to its page stack's
    // current item); while it is being drawn on the drawer does not open.
    property var page: null
    // The actions listed; by default the page's navActions.
    property var actions: page && page.navActions ? page.navActions : []

    // The actions shown, in their order; the list's model holds their
    // categories, by which it makes its sections.
    property var __shown: []
    // What the sections are made from: changes with an action's category
    // (a new language) or visibility, which fills the list again.
    readonly property string __sections: {
        var parts = []
        for (var i = 0; i < actions.length; ++i) {
            var a = actions[i]
            parts.push(a ? String(a.category) + "\u001f" + (a.visible !== false) : "")
        }
        return parts.join("\u001e")
    }

    width: Gui.Style.drawerWidth
    height: parent ? parent.height : 0
    modal: true
    // No drag from the edge where there is nothing to choose, nor while the
    // page is being drawn on (a stroke near the edge would pull the drawer).
    interactive: actions.length > 0 && !(page && page.__drawing === true)
    edge: Qt.LeftEdge

    onActionsChanged: __fill()
    onAboutToShow: __fill()
    Component.onCompleted: __sectionsChanged.connect(__fill)

    function triggerAction(action) {
        close()
        if (!action)
            return
        if (action.trigger)
            action.trigger()
        else if (action.triggered)
            action.triggered()
    }

    function __fill() {
        var list = visibleActions()
        actionModel.clear()
        __shown = list
        for (var i = 0; i < list.length; ++i)
            actionModel.append({ "category": list[i].category !== undefined ? String(list[i].category) : "" })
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

    ListModel {
        id: actionModel
    }

    // The list is made the first time the drawer opens or is dragged out.
    Loader {
        anchors.fill: parent
        active: pane.visible || pane.position > 0 || item !== null
        sourceComponent: ListView {
            id: list
            objectName: "actionList"
            clip: true
            model: actionModel
            section.property: "category"
            section.criteria: ViewSection.FullString
            section.delegate: Label {
                objectName: "navSection"
                width: list.width
                leftPadding: Gui.Style.spacingLarge
                topPadding: Gui.Style.spacingMedium
                bottomPadding: Gui.Style.sectionBottomPadding
                text: section
                font.bold: true
                opacity: 0.6
                visible: section !== ""
            }
            header: Item {
                width: list.width
                height: Gui.Style.drawerHeaderHeight
                Image {
                    anchors.centerIn: parent
                    width: parent.width - 2 * Gui.Style.drawerLogoMargin
                    height: parent.height - Gui.Style.drawerLogoMargin
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/images/tesyra/tesyra_logo.svg"
                    sourceSize.width: width
                }
            }
            delegate: ItemDelegate {
                // A row being removed may outlive its entry for a moment.
                readonly property var entry: index >= 0 && index < pane.__shown.length ? pane.__shown[index] : ({})
                objectName: "navAction_" + index
                width: list.width
                height: Gui.Style.drawerRowHeight
                text: entry.text !== undefined ? entry.text : ""
                icon.source: entry.icon && entry.icon.source !== undefined ? entry.icon.source
                             : (entry.iconSource !== undefined ? entry.iconSource : "")
                enabled: entry.enabled !== false
                font.pixelSize: Gui.Style.fontSizeBody
                onClicked: pane.triggerAction(entry)
            }
        }
    }
}
