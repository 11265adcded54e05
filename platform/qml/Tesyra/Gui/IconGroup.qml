import QtQuick 2.12

// The icon members of Placeholder, set as icon.source, icon.color,
// icon.width and icon.height.
QtObject {
    property url source: ""
    property color color: "transparent"
    property real width: 96
    property real height: 96
}
