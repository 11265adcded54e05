import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Qt.labs.settings 1.0
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageSettings

    property list<FluidControls.Action> navActions
    // Narrow: the list fills the page and a panel opens as a page of its own.
    readonly property bool pageMode: width < 800
    // The screen view sent on going back; each program names its own home.
    property string homeScreenView: "Tesyra/Home"
    // Off the stack: no panel starts loading while the page is torn down.
    property bool __leaving: false

    objectName: "settings"
    title: qsTr("Settings")

    Settings {
        id: settingsPageSettings
        property int lastIndex: 0
    }

    ListModel {
        id: panelModel
    }

    function __choose(index) {
        if (pageMode) {
            window.showPage(Qt.resolvedUrl(panelModel.get(index).document));
        } else {
            panelList.currentIndex = index;
            panelView.currentIndex = index;
        }
    }

    onGoBack: {
        appInterface.saveTesyraConfiguration();
        appInterface.sendScreenView(homeScreenView);
    }

    Component.onCompleted: {
        panelModel.append({
            // Translated where shown, so that a change of language reaches it.
            "title": QT_TR_NOOP("General"),
            "image": "qrc:/images/image/tune.svg",
            "description": QT_TR_NOOP("Language, Display, Theme"),
            "document": "configuration/General.qml"
        });
        if (!pageMode) {
            var last = settingsPageSettings.lastIndex;
            panelList.currentIndex = last;
            if (last >= 0 && last < panelModel.count)
                panelView.currentIndex = last;
        } else {
            // The list view would make its first row current by itself.
            panelList.currentIndex = -1;
        }
    }

    StackView.onRemoved: {
        // A panel still being made is finished before it goes: torn down half
        // made, Qt would count it as being made until the engine's end.
        for (var i = 0; i < panelRepeater.count; ++i) {
            var loader = panelRepeater.itemAt(i);
            if (loader && loader.status === Loader.Loading)
                loader.asynchronous = false;
        }
        __leaving = true;
    }

    // In page mode no entry is selected.
    Component.onDestruction: settingsPageSettings.lastIndex = pageMode ? -1 : panelList.currentIndex

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: pageSettings.pageMode
            Layout.preferredWidth: pageSettings.pageMode ? pageSettings.width : 300
            Layout.maximumWidth: pageSettings.pageMode ? pageSettings.width : 300
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: 45
                leftPadding: Gui.Style.spacingLarge
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Settings")
                font.pixelSize: Gui.Style.fontSizeLarge
                font.weight: Font.Medium
            }

            FluidControls.ThinDivider {
                Layout.fillWidth: true
            }

            ListView {
                id: panelList
                objectName: "panelList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                currentIndex: -1
                model: panelModel
                delegate: ItemDelegate {
                    objectName: "panel_" + index
                    width: panelList.width
                    height: 50
                    highlighted: ListView.isCurrentItem && !pageSettings.pageMode
                    onClicked: pageSettings.__choose(index)
                    contentItem: RowLayout {
                        spacing: Gui.Style.spacingLarge
                        FluidControls.Icon {
                            source: model.image
                            size: 48
                            color: window.iconColor
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr(model.title)
                            font.pixelSize: Gui.Style.fontSizeLarge
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            visible: !pageSettings.pageMode
            color: pageSettings.Material.dividerColor
        }

        SwipeView {
            id: panelView
            objectName: "panelView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !pageSettings.pageMode
            interactive: false
            clip: true

            Repeater {
                id: panelRepeater
                model: panelModel
                Loader {
                    objectName: "panelLoader_" + index
                    asynchronous: true
                    active: !pageSettings.__leaving
                            && (SwipeView.isCurrentItem || SwipeView.isNextItem || SwipeView.isPreviousItem)
                    source: Qt.resolvedUrl(model.document)
                }
            }
        }
    }
}
