import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

// The window's drawer of the current page's navigation entries, in sections
// by category. The window uses the drawer of the component module instead.
Drawer {
    id: navigationPane

    readonly property var __actions: typeof pageStack !== "undefined" && pageStack && pageStack.currentItem
                                     && pageStack.currentItem.navActions ? pageStack.currentItem.navActions : []

    x: 0
    y: 0
    width: 300
    height: typeof window !== "undefined" && window
            ? window.header.height + window.contentItem.height - y
            : (parent ? parent.height - y : 0)
    modal: true
    interactive: true
    visible: false
    Material.elevation: interactive ? 4 : 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Image {
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            Layout.margins: Gui.Style.spacingLarge
            source: "/images/tesyra/tesyra_logo.svg"
            fillMode: Image.PreserveAspectFit
            sourceSize.width: width
        }

        ListView {
            id: actionList
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: navigationPane.__actions
            section.property: "category"
            section.criteria: ViewSection.FullString
            section.delegate: ColumnLayout {
                width: actionList.width
                spacing: 0
                visible: section !== ""
                height: section !== "" ? implicitHeight : 0
                FluidControls.ThinDivider {
                    Layout.fillWidth: true
                }
                Label {
                    Layout.fillWidth: true
                    leftPadding: Gui.Style.spacingLarge
                    topPadding: Gui.Style.spacingSmall
                    bottomPadding: Gui.Style.spacingSmall
                    text: section
                    color: Material.secondaryTextColor
                }
            }
            delegate: ItemDelegate {
                width: actionList.width
                height: modelData.visible ? Gui.Style.touchSize : 0
                visible: modelData.visible
                enabled: modelData.enabled
                text: modelData.text
                icon.source: modelData.icon.source
                icon.color: Material.foreground
                Material.foreground: navigationPane.Material.foreground
                onClicked: {
                    navDrawer.close();
                    modelData.trigger(this);
                }
            }
        }
    }
}
