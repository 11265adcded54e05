import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import Fluid.Core 1.0

// A search field that opens from a button at the top right of its parent.
// Typing changes searchText; Enter or Return confirms it with search(text).
// Closing the bar empties the text.
Item {
    id: searchBar

    property alias searchText: field.text
    property string placeHolderText: qsTr("Search")
    readonly property bool expanded: __expanded
    property bool __expanded: false

    signal search(string text)

    function open() {
        __expanded = true;
        field.forceActiveFocus();
    }

    function close() {
        __expanded = false;
        field.text = "";
        field.focus = false;
    }

    implicitHeight: 64
    height: implicitHeight
    width: parent ? parent.width : implicitWidth

    RoundButton {
        id: openButton
        objectName: "searchOpenButton"
        anchors.right: parent.right
        anchors.rightMargin: Units.smallSpacing
        anchors.verticalCenter: parent.verticalCenter
        visible: !searchBar.expanded
        flat: true
        icon.source: Qt.resolvedUrl("icons/search.svg")
        icon.color: Material.iconColor
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: qsTr("Search")
        onClicked: searchBar.open()
    }

    Pane {
        id: panel
        objectName: "searchPanel"
        anchors.fill: parent
        anchors.margins: Units.smallSpacing
        visible: searchBar.expanded
        padding: 0
        Material.elevation: 2

        ToolButton {
            id: closeButton
            objectName: "searchCloseButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            icon.source: Qt.resolvedUrl("icons/close.svg")
            icon.color: Material.iconColor
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Close the search")
            onClicked: searchBar.close()
        }

        TextField {
            id: field
            objectName: "searchField"
            anchors.left: closeButton.right
            anchors.right: parent.right
            anchors.rightMargin: Units.largeSpacing
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: searchBar.placeHolderText
            selectByMouse: true
            background: null
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: searchBar.search(text)
            Keys.onEscapePressed: {
                event.accepted = true;
                searchBar.close();
            }
        }
    }
}
