import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtGraphicalEffects 1.12
import Tesyra.Gui 1.0 as Gui

// A heading: an icon tinted by overlayColor and a text.
Item {
    id: title
    property string text: ""
    property url image: ""
    property color overlayColor: "transparent"
    property color color: Material.foreground
    property int iconSize: Gui.Style.titleIconSize
    property alias font: label.font

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(iconSize, label.implicitHeight) + Gui.Style.spacingSmall

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: Gui.Style.titleIconSpacing

        Item {
            objectName: "titleIconImage"
            width: title.iconSize
            height: title.iconSize
            visible: title.image != ""
            anchors.verticalCenter: parent.verticalCenter

            Image {
                id: icon
                anchors.fill: parent
                source: title.image
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                visible: title.overlayColor.a === 0
            }
            ColorOverlay {
                anchors.fill: icon
                source: icon
                color: title.overlayColor
                visible: title.overlayColor.a !== 0
            }
        }

        Label {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: title.text
            color: title.color
            font.pixelSize: Gui.Style.fontSizeMedium
            font.bold: true
            elide: Text.ElideRight
            width: Math.min(implicitWidth, Math.max(0, title.width - title.iconSize - Gui.Style.titleIconSpacing))
        }
    }
}
