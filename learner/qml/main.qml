import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Fluid.Controls 1.0 as FluidControls

FluidControls.ApplicationWindow {
    id: window
    objectName: "window"
    title: qsTr("Tesyra")
    width: 1024
    height: 768
    visible: true

    Material.primary: Material.LightBlue
    Material.accent: Material.Orange
}
