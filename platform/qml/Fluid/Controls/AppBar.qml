import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Controls.impl 2.3
import QtQuick.Layouts 1.3
import Fluid.Core 1.0
import "." as Fluid

// The window's tool bar: the current page's left action, title and actions.
// Actions beyond the page's count go to an overflow menu; shortcuts of the
// current page's actions are live whether the action shows as a button or not.
ToolBar {
    id: appBar

    property Item page: null
    // The stack the page is on; a page of another kind gets a back button from it.
    property StackView stack: null
    // Buttons shown when the page does not ask for another count.
    property int maxActionCount: 3
    // The widest an action's text is shown in the bar or its menu.
    readonly property real maxActionTextWidth: Math.max(Units.iconSizes.huge, width / 5)

    readonly property int actionCount: page && page.appBar && page.appBar.maxActionCount >= 0
                                       ? page.appBar.maxActionCount : maxActionCount
    readonly property var __allActions: {
        var list = [];
        if (page && page.actions) {
            for (var i = 0; i < page.actions.length; ++i)
                list.push(page.actions[i]);
        }
        return list;
    }
    readonly property var visibleActions: __allActions.filter(function (a) { return a.visible; })
    readonly property var barActions: visibleActions.slice(0, Math.max(0, actionCount))
    readonly property var menuActions: visibleActions.slice(Math.max(0, actionCount))
    readonly property var leftAction: {
        if (!page)
            return null;
        if (page.leftAction !== undefined)
            return page.leftAction;
        return stack && stack.depth > 1 ? fallbackBackAction : null;
    }

    Material.foreground: "white"
    // The window gives the bar its width; a width taken from the buttons
    // would loop through pages whose action count follows the window's width.
    implicitWidth: 0

    function __iconColor(action) {
        return action.icon.color !== undefined ? action.icon.color : appBar.Material.foreground;
    }

    // The slots only grow.
    function __grow(slots, count) {
        while (slots.count < count)
            slots.append({});
    }
    onBarActionsChanged: __grow(buttonSlots, barActions.length)
    on__AllActionsChanged: __grow(shortcutSlots, __allActions.length)
    Component.onCompleted: {
        __grow(buttonSlots, barActions.length);
        __grow(shortcutSlots, __allActions.length);
    }

    ListModel {
        id: buttonSlots
    }

    ListModel {
        id: shortcutSlots
    }

    Fluid.Action {
        id: fallbackBackAction
        text: qsTr("Back")
        toolTip: qsTr("Go back")
        icon.source: Qt.resolvedUrl("icons/arrow_back.svg")
        onTriggered: appBar.stack.pop()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            id: leftButton
            objectName: "appBarLeftButton"
            visible: appBar.leftAction !== null && appBar.leftAction.visible
            enabled: appBar.leftAction !== null && appBar.leftAction.enabled
            icon.source: appBar.leftAction ? appBar.leftAction.icon.source : ""
            icon.color: appBar.leftAction ? appBar.__iconColor(appBar.leftAction) : "transparent"
            ToolTip.visible: hovered && ToolTip.text !== ""
            ToolTip.text: appBar.leftAction ? (appBar.leftAction.toolTip || appBar.leftAction.text) : ""
            onClicked: appBar.leftAction.trigger(leftButton)
        }

        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            leftPadding: leftButton.visible ? Units.smallSpacing : Units.largeSpacing
            textFormat: Text.PlainText
            text: appBar.page && appBar.page.title !== undefined ? appBar.page.title : ""
            font.pixelSize: Units.fontSizes.title
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        // Buttons and shortcuts sit in slots that are kept from page to page
        // and re-bound to the current page's actions: a page change makes
        // none unless the page has more actions than any page before. A slot
        // without an action is hidden (no room, no objectName).
        Repeater {
            model: buttonSlots
            delegate: ToolButton {
                id: actionButton
                readonly property var fluidAction: index < appBar.barActions.length ? appBar.barActions[index] : null
                visible: fluidAction !== null
                objectName: !fluidAction ? "" : fluidAction.objectName !== "" ? fluidAction.objectName : "appBarAction_" + index
                icon.source: fluidAction ? fluidAction.icon.source : ""
                icon.color: fluidAction ? appBar.__iconColor(fluidAction) : "transparent"
                icon.width: fluidAction ? fluidAction.icon.width : 0
                icon.height: fluidAction ? fluidAction.icon.height : 0
                text: fluidAction ? fluidAction.text : ""
                display: text !== "" ? AbstractButton.TextBesideIcon : AbstractButton.IconOnly
                enabled: fluidAction ? fluidAction.enabled : false
                checkable: fluidAction ? fluidAction.checkable : false
                checked: fluidAction ? fluidAction.checked : false
                ToolTip.visible: hovered && ToolTip.text !== ""
                ToolTip.text: fluidAction ? fluidAction.toolTip : ""
                ToolTip.delay: 500
                // An action's text may be data (a user's name): plain text.
                contentItem: Row {
                    spacing: actionButton.spacing
                    IconLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: String(actionButton.icon.source) !== ""
                        icon: actionButton.icon
                        display: AbstractButton.IconOnly
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        // A long name is cut: the title and the other buttons keep their room.
                        width: Math.min(implicitWidth, appBar.maxActionTextWidth)
                        elide: Text.ElideRight
                        text: actionButton.text
                        textFormat: Text.PlainText
                        font: actionButton.font
                        color: actionButton.enabled ? actionButton.Material.foreground : actionButton.Material.hintTextColor
                    }
                }
                onClicked: {
                    fluidAction.trigger(actionButton);
                    checked = Qt.binding(function () { return fluidAction ? fluidAction.checked : false; });
                }
            }
        }

        // Each action's shortcut, held by an item of the bar's row: made
        // apart from the window's items, they stood in the way of the same
        // shortcut of a later page. The items are hidden: no room is kept.
        Repeater {
            model: shortcutSlots
            delegate: Item {
                visible: false
                Shortcut {
                    readonly property var fluidAction: index < appBar.__allActions.length ? appBar.__allActions[index] : null
                    sequence: fluidAction && fluidAction.shortcut !== undefined ? fluidAction.shortcut : ""
                    enabled: fluidAction !== null && fluidAction.shortcut !== undefined && fluidAction.enabled
                             && fluidAction.visible
                    autoRepeat: false
                    onActivated: fluidAction.trigger(this)
                }
            }
        }

        ToolButton {
            id: overflowButton
            objectName: "appBarOverflowButton"
            visible: appBar.menuActions.length > 0
            icon.source: Qt.resolvedUrl("icons/more_vert.svg")
            icon.color: appBar.Material.foreground
            ToolTip.visible: hovered
            ToolTip.text: qsTr("More actions")
            ToolTip.delay: 500
            onClicked: overflowMenu.open()
        }
    }

    Popup {
        id: overflowMenu
        objectName: "appBarOverflowMenu"
        parent: Overlay.overlay
        x: parent ? parent.width - width - 4 : 0
        y: 4
        padding: 0
        topPadding: Units.smallSpacing
        bottomPadding: Units.smallSpacing

        // The entries are made the first time the menu opens.
        contentItem: Loader {
            active: overflowMenu.visible || item !== null
            sourceComponent: Column {
                Repeater {
                    model: appBar.menuActions
                    delegate: Column {
                        readonly property var fluidAction: modelData
                        width: Math.max(200, menuItem.implicitWidth)
                        MenuItem {
                            id: menuItem
                            objectName: "appBarMenuAction_" + index
                            width: parent.width
                            text: fluidAction.text !== "" ? fluidAction.text : fluidAction.toolTip
                            // As in the bar: plain text, a long one cut.
                            contentItem: Row {
                                spacing: menuItem.spacing
                                leftPadding: menuItem.checkable && !menuItem.mirrored && menuItem.indicator
                                             ? menuItem.indicator.width + menuItem.spacing : 0
                                IconLabel {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: String(menuItem.icon.source) !== ""
                                    icon: menuItem.icon
                                    display: AbstractButton.IconOnly
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, appBar.maxActionTextWidth * 2)
                                    elide: Text.ElideRight
                                    text: menuItem.text
                                    textFormat: Text.PlainText
                                    font: menuItem.font
                                    color: menuItem.enabled ? menuItem.Material.foreground : menuItem.Material.hintTextColor
                                }
                            }
                            icon.source: fluidAction.icon.source
                            icon.color: fluidAction.icon.color !== undefined ? fluidAction.icon.color : Material.foreground
                            enabled: fluidAction.enabled
                            checkable: fluidAction.checkable
                            checked: fluidAction.checked
                            onTriggered: {
                                overflowMenu.close();
                                fluidAction.trigger(menuItem);
                                checked = Qt.binding(function () { return fluidAction.checked; });
                            }
                        }
                        MenuSeparator {
                            width: parent.width
                            visible: fluidAction.hasDividerAfter
                        }
                    }
                }
            }
        }
    }
}
