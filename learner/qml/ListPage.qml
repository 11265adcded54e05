import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

// A list page of the learner: a search bar, the logo, a heading and a list
// in sections. The page fills the model and filters again on searched().
FluidControls.Page {
    id: listPage

    property string __last_filter: ""
    // The text under the logo.
    property string heading
    // The role the rows are grouped by, and the corner radius of its headers.
    property string sectionProperty
    property int sectionRadius: 0
    property alias model: listView.model
    property alias delegate: listView.delegate
    property alias listObjectName: listView.objectName
    property alias listSpacing: listView.spacing
    readonly property alias searchText: searchField.searchText
    readonly property alias listView: listView
    readonly property alias scrollBar: listScrollBar
    // Said in the list's place when the search keeps no row.
    property string noMatchText: ""

    // The search text was cleared, typed or confirmed: the rows are to be
    // filtered again.
    signal searched()

    function __filter(text) {
        typingTimer.stop();
        if (text !== listPage.__last_filter) {
            listPage.__last_filter = text;
            listPage.searched();
        }
    }

    // Typing filters once the keys pause a moment; Enter at once.
    Timer {
        id: typingTimer
        interval: 250
        onTriggered: listPage.__filter(searchField.searchText)
    }

    FluidControls.SearchBar {
        id: searchField
        objectName: "searchField"
        anchors.top: parent.top
        z: 20
        onSearchTextChanged: {
            if (searchText === "")
                listPage.__filter(searchText);
            else
                typingTimer.restart();
        }
        onSearch: listPage.__filter(text)
    }

    ColumnLayout {
        id: column
        width: Math.min(800, window.width * 0.95)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: searchField.expanded ? searchField.bottom : parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 9
        anchors.bottomMargin: 9
        spacing: Gui.Style.pageSpacing

        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/images/tesyra/tesyra_logo.svg"
            sourceSize.width: Math.min(200, column.width * 0.95)
            fillMode: Image.PreserveAspectFit
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: listPage.heading
            font.pixelSize: Gui.Style.fontSizeTitle
        }

        ListView {
            id: listView
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ScrollBar.vertical: ScrollBar {
                id: listScrollBar
            }

            Label {
                objectName: "noMatchLabel"
                anchors.centerIn: parent
                width: parent.width - 2 * Gui.Style.panelMargin
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Style.fontSizeMedium
                textFormat: Text.PlainText
                visible: listView.count === 0 && listPage.__last_filter !== "" && text !== ""
                text: listPage.noMatchText
            }

            section.property: listPage.sectionProperty
            section.criteria: ViewSection.FullString
            section.delegate: Rectangle {
                objectName: "sectionHeader"
                width: listView.width
                height: 45
                radius: listPage.sectionRadius
                color: listPage.Material.primary
                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 9
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: section
                    color: "white"
                    font.bold: true
                }
            }
        }
    }
}
