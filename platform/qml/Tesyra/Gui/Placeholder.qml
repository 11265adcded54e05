import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtGraphicalEffects 1.12
import Tesyra.Gui 1.0 as Gui

// A centred icon with a text and a sub-text, for empty or welcome screens.
// Children are placed under the texts.
Item {
    id: placeholder
    property string text: ""
    property string subText: ""
    readonly property IconGroup icon: IconGroup { }
    default property alias content: extra.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width, Math.max(placeholder.icon.width, titleLabel.implicitWidth, subLabel.implicitWidth))
        spacing: Gui.Style.spacingMedium

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: placeholder.icon.width
            height: placeholder.icon.height
            visible: placeholder.icon.source != ""

            Image {
                id: iconImage
                anchors.fill: parent
                source: placeholder.icon.source
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                visible: placeholder.icon.color.a === 0
            }
            // The tinting effect exists only for a tinted icon.
            Loader {
                anchors.fill: iconImage
                active: placeholder.icon.color.a !== 0
                sourceComponent: ColorOverlay {
                    source: iconImage
                    color: placeholder.icon.color
                }
            }
        }

        Label {
            id: titleLabel
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Gui.Style.fontSizeHeadline
            textFormat: Text.PlainText
            text: placeholder.text
            visible: text !== ""
        }

        Label {
            id: subLabel
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Gui.Style.fontSizeMedium
            opacity: 0.7
            textFormat: Text.PlainText
            text: placeholder.subText
            visible: text !== ""
        }

        Item {
            id: extra
            anchors.horizontalCenter: parent.horizontalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
