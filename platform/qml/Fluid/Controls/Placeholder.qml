import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import Fluid.Core 1.0

// An image with a line of text and a smaller line below it, centred, for an
// empty or first screen. Children are placed over it (a mouse area, say).
Item {
    id: placeholder

    property string text
    property string subText
    property ActionIcon icon: ActionIcon { width: Units.iconSizes.huge; height: Units.iconSizes.huge }

    // The texts' widths on one line, measured apart: the implicit width of a
    // label that wraps changes while it is read, and the binding would loop.
    implicitWidth: Math.max(image.width, textMeasure.implicitWidth, subTextMeasure.implicitWidth)
    implicitHeight: column.implicitHeight

    Label {
        id: textMeasure
        visible: false
        font: textLabel.font
        textFormat: Text.PlainText
        text: placeholder.text
    }
    Label {
        id: subTextMeasure
        visible: false
        font: subTextLabel.font
        textFormat: Text.PlainText
        text: placeholder.subText
    }

    Column {
        id: column
        width: parent.width
        anchors.centerIn: parent
        spacing: Units.largeSpacing

        Icon {
            id: image
            objectName: "placeholderIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            source: placeholder.icon.source
            width: placeholder.icon.width
            height: placeholder.icon.height
            color: placeholder.icon.color !== undefined ? placeholder.icon.color : Material.hintTextColor
            visible: String(placeholder.icon.source) !== ""
        }
        Label {
            id: textLabel
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: Units.fontSizes.headline
            textFormat: Text.PlainText
            text: placeholder.text
            visible: text !== ""
        }
        Label {
            id: subTextLabel
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: Units.fontSizes.body
            color: Material.secondaryTextColor
            textFormat: Text.PlainText
            text: placeholder.subText
            visible: text !== ""
        }
    }
}
