import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3

// A raised panel with rounded corners.
Pane {
    padding: 0
    Material.elevation: 1
    Material.background: Material.theme === Material.Dark ? "#424242" : "white"
}
