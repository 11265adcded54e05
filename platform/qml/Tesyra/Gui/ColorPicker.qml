import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// A colour button: a swatch that opens a palette of colours. picked(color)
// carries the chosen colour as "#rrggbb" ("" for none when allowNone).
Button {
    id: picker
    property string color: ""
    property bool allowNone: true
    readonly property var colours: Gui.Style.pageColours

    signal picked(string color)

    flat: true
    leftPadding: Gui.Style.colourButtonLeftPadding
    Rectangle {
        x: Gui.Style.spacingSmall
        anchors.verticalCenter: parent.verticalCenter
        width: Gui.Style.colourMarkSize
        height: Gui.Style.colourMarkSize
        radius: Gui.Style.smallRadius
        border.color: Gui.Style.iconColor
        color: picker.color !== "" ? picker.color : "transparent"
    }
    onClicked: paletteMenu.open()

    Popup {
        id: paletteMenu
        objectName: "colourPalette"
        y: picker.height
        // Kept inside the window, also for a picker near its edge.
        margins: Gui.Style.spacingSmall
        padding: Gui.Style.formSpacing
        // The swatches in a grid of their own, the same in every palette;
        // "None" under them, so that it widens no column.
        Column {
            spacing: Gui.Style.buttonSpacing
            Grid {
                objectName: "colourSwatches"
                columns: 6
                spacing: Gui.Style.buttonSpacing
                Repeater {
                    model: picker.colours
                    Rectangle {
                        objectName: "colourSwatch" + index
                        width: Gui.Style.swatchSize
                        height: Gui.Style.swatchSize
                        radius: Gui.Style.smallRadius
                        color: modelData
                        border.color: Gui.Style.iconColor
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                paletteMenu.close()
                                picker.picked(modelData)
                            }
                        }
                    }
                }
            }
            Button {
                objectName: "noColourButton"
                visible: picker.allowNone
                // Its text whole, in every language.
                width: Math.max(Gui.Style.noColourButtonWidth, implicitWidth)
                height: Gui.Style.swatchSize
                flat: true
                text: qsTr("None")
                onClicked: {
                    paletteMenu.close()
                    picker.picked("")
                }
            }
        }
    }
}
