import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// Looks for a newer version on the content web service and shows what it
// finds. The installer can be downloaded; it is never started from here:
// the dialog says where the file was saved.
Dialog {
    id: dialog

    property bool isDesigner: false
    // The content web service; the application configuration's by default.
    property string baseUrl: typeof configuration !== "undefined" && configuration && configuration.url !== undefined
                             ? configuration.url : ""
    readonly property alias updater: updater
    readonly property alias message: priv.message
    readonly property alias downloadPath: priv.downloadPath

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Gui.Style.messageWidth, parent ? parent.width - 2 * Gui.Style.panelMargin : Gui.Style.messageWidth)
    modal: true
    title: qsTr("Update")

    // verbose: also report that the program is up to date, and failures.
    function startCheckUpdate(verbose) {
        priv.verbose = verbose === true
        priv.message = ""
        priv.downloadPath = ""
        updater.baseUrl = dialog.baseUrl
        if (updater.baseUrl === "")
            return false
        return updater.startCheckUpdate()
    }

    QtObject {
        id: priv
        property bool verbose: false
        property bool available: false
        property string message: ""
        property string downloadPath: ""
    }

    Tesyra.ApplicationUpdater {
        id: updater
        isDesigner: dialog.isDesigner
        portable: typeof appInterface !== "undefined" && appInterface ? appInterface.portable : false

        onCheckedChanged: {
            if (!checked)
                return
            priv.available = updater.isNewAvailable()
            if (priv.available) {
                priv.message = qsTr("Version %1 is available.").arg(updater.version)
                dialog.open()
            } else if (priv.verbose) {
                priv.message = qsTr("Tesyra is up to date.")
                dialog.open()
            }
        }
        onDownloadedChanged: {
            if (downloaded) {
                priv.downloadPath = updater.getDownloadFilePath()
                priv.message = qsTr("The new version was saved to %1. Close Tesyra, then run this file to install it.")
                               .arg(priv.downloadPath)
            }
        }
        onErrorChanged: {
            if (error !== "" && (priv.verbose || dialog.visible)) {
                priv.message = updater.unreachable
                        ? qsTr("The content service cannot be reached, so no update could be looked for. Check the connection and try again later.")
                        : error
                dialog.open()
            }
        }
    }

    // The content is made the first time the dialog opens.
    Loader {
        width: parent.width
        active: dialog.visible || item !== null
        sourceComponent: Column {
            spacing: Gui.Style.dialogSpacing

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Style.fontSizeBody
                textFormat: Text.PlainText
                text: priv.message
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                font.bold: true
                visible: priv.available && updater.name !== ""
                textFormat: Text.PlainText
                text: updater.name
            }
            Label {
                objectName: "updateDescription"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                visible: priv.available && text !== ""
                // From the service: its formatting, nothing fetched or read.
                text: Gui.ContentSupport.outsideHtml(updater.description !== "" ? updater.description : updater.changelog)
            }
            ProgressBar {
                width: parent.width
                visible: updater.running
                from: 0
                to: 100
                value: updater.progress
            }
            Row {
                anchors.right: parent.right
                spacing: Gui.Style.spacingSmall
                Button {
                    objectName: "downloadButton"
                    text: qsTr("Download")
                    highlighted: true
                    visible: priv.available && !updater.downloaded
                    enabled: !updater.running
                    onClicked: updater.startDownload()
                }
                Button {
                    objectName: "closeButton"
                    text: qsTr("Close")
                    flat: true
                    onClicked: dialog.close()
                }
            }
        }
    }
}
