import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Fluid.Controls 1.0 as FluidControls

FluidControls.ApplicationWindow {
    id: window
    objectName: "window"
    title: Qt.application.displayName
    width: 1280
    height: 800
    visible: true

    Material.primary: Material.Indigo
    Material.accent: Material.Orange
}
