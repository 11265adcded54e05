import QtQuick 2.10
import QtQuick.Controls.Material 2.3

// A horizontal line of one pixel in the divider colour.
Rectangle {
    implicitWidth: 100
    implicitHeight: 1
    color: Material.dividerColor
}
