import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// The action card of a topic manager: how many topics are chosen, what can
// be done with them on the current tab, and the progress of what runs.
Pane {
    id: card

    property var manager: null
    property var downloader: null
    property var uploader: null

    readonly property bool __serviceTab: !manager.authoring || manager.currentTab === 0
    readonly property bool __idle: manager.enabled && !manager.__busy()

    Material.elevation: 4

    Column {
        width: parent.width
        spacing: Gui.Style.spacingMedium

        Label {
            objectName: "chosenLabel"
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: Gui.Style.fontSizeMedium
            text: qsTr("Topics chosen: %n", "", card.manager.__currentCount())
        }
        Button {
            objectName: "downloadButton"
            width: parent.width
            height: Gui.Style.bigButtonHeight
            highlighted: true
            visible: card.__serviceTab
            enabled: card.__idle && card.manager.__selectedCount > 0
            text: qsTr("Download")
            onClicked: card.manager.startDownload()
        }
        Button {
            objectName: "removeButton"
            width: parent.width
            height: Gui.Style.bigButtonHeight
            visible: card.manager.authoring && card.manager.currentTab === 0
            enabled: card.__idle && card.manager.__removableCount > 0
            text: qsTr("Remove from the service")
            onClicked: card.manager.startRemove()
        }
        Button {
            objectName: "uploadButton"
            width: parent.width
            height: Gui.Style.bigButtonHeight
            highlighted: true
            visible: card.manager.authoring && card.manager.currentTab === 1
            enabled: card.__idle && card.manager.__uploadCount > 0
            text: qsTr("Upload")
            onClicked: card.manager.startUpload()
        }
        TopicManagerTransfer {
            width: parent.width
            visible: card.manager.uploading
            client: card.uploader
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: card.manager.removing
            running: visible
        }
        TopicManagerTransfer {
            width: parent.width
            visible: card.manager.downloading
            client: card.downloader
        }
        Button {
            objectName: "stopButton"
            width: parent.width
            visible: card.manager.downloading || card.manager.uploading
            flat: true
            text: qsTr("Stop")
            onClicked: {
                card.manager.stopDownload()
                if (card.manager.uploading)
                    card.uploader.stop()
            }
        }
        // A long error (a long topic name) scrolls within half the card.
        TopicManagerMessage {
            objectName: "cardErrorBox"
            label.objectName: "cardError"
            maximumWidth: parent.width
            maximumHeight: Math.max(Gui.Style.serverRowHeight, card.availableHeight / 2)
            visible: card.manager.error !== "" && (card.manager.topicCount > 0 || card.manager.currentTab === 1)
            color: Gui.Style.errorColor
            label.leftPadding: 0
            text: card.manager.error
        }
    }
}
