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
    readonly property var colours: ["#ffffff", "#000000", "#f44336", "#e91e63", "#9c27b0", "#3f51b5",
        "#2196f3", "#03a9f4", "#009688", "#4caf50", "#8bc34a", "#ffeb3b", "#ff9800", "#795548",
        "#9e9e9e", "#fff9c4", "#e1f5fe", "#f1f8e9"]

    signal picked(string color)

    flat: true
    leftPadding: 36
    Rectangle {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        radius: 4
        border.color: Gui.Style.iconColor
        color: picker.color !== "" ? picker.color : "transparent"
    }
    onClicked: paletteMenu.open()

    Popup {
        id: paletteMenu
        y: picker.height
        padding: 6
        Grid {
            columns: 6
            spacing: 4
            Repeater {
                model: picker.colours
                Rectangle {
                    width: 30
                    height: 30
                    radius: 4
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
            Button {
                visible: picker.allowNone
                width: 66
                height: 30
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
