import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Controls.impl 2.12
import "Util.js" as Util
import Tesyra.Gui 1.0 as Gui

// A link block: a large button that asks the page (through the block item's
// linkRequested) to open the web address. Only http and https addresses are
// asked for.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property string link: block ? String(block.link) : ""
    readonly property bool openable: Util.isWebUrl(link)
    property string message: ""
    readonly property alias linkLabel: linkText

    function open() {
        if (!openable) {
            message = qsTr("Only web addresses (http or https) can be opened.")
            return false
        }
        message = ""
        if (!host)
            return false
        host.linkRequested(link)
        return true
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Gui.Style.blockTextMargin
        spacing: Gui.Style.formSpacing

        Button {
            id: button
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, implicitWidth + 2 * Gui.Style.bigButtonPadding)
            height: Math.max(Gui.Style.bigButtonHeight, implicitHeight)
            highlighted: true
            enabled: !(view.host && view.host.locked)
            icon.source: "qrc:/images/content/link.svg"
            text: view.link === "" ? qsTr("No link") : view.link
            font.pixelSize: Gui.Style.fontSizeBody
            font.capitalization: Font.MixedCase
            onClicked: view.open()
            // The address is data: shown as plain text, never as markup.
            contentItem: Row {
                spacing: button.spacing
                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: button.icon
                    display: AbstractButton.IconOnly
                    color: linkText.color
                }
                Label {
                    id: linkText
                    objectName: "linkText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.max(0, button.availableWidth - button.icon.width - button.spacing))
                    text: button.text
                    textFormat: Text.PlainText
                    font: button.font
                    elide: Text.ElideRight
                    color: !button.enabled ? button.Material.hintTextColor
                                           : button.highlighted ? button.Material.primaryHighlightedTextColor
                                                                : button.Material.foreground
                }
            }
        }

        InlineError {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: view.message
        }
    }
}
