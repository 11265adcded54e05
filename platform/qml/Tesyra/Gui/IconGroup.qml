import QtQuick 2.12
import Tesyra.Gui 1.0 as Gui

// The icon members of Placeholder, set as icon.source, icon.color,
// icon.width and icon.height.
QtObject {
    property url source: ""
    property color color: "transparent"
    property real width: Gui.Style.placeholderIconSize
    property real height: Gui.Style.placeholderIconSize
}
