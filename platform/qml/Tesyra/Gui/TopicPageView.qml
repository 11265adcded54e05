import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import "TopicOverview.js" as Overview
import Tesyra.Gui 1.0 as Gui

// The workspace's topics as cards, the latest changed first. The search text
// comes from the workspace page's search bar (`searchField`). A click opens
// the topic; the card's menu, a right click or a long press offer the other
// actions.
Item {
    id: view

    readonly property alias count: topicModel.count
    readonly property alias gridView: grid

    function refresh() {
        var text = typeof searchField !== "undefined" && searchField ? searchField.searchText : ""
        var rows = Overview.rows(tesyraTopic.topicQmlList, text)
        rows.sort(function (a, b) { return b.dateValue - a.dateValue || a.name.localeCompare(b.name) })
        topicModel.clear()
        for (var i = 0; i < rows.length; ++i)
            topicModel.append(rows[i])
    }

    function __open(id) {
        if (typeof pageHome !== "undefined" && pageHome)
            pageHome.openTopicById(id)
    }

    ListModel {
        id: topicModel
    }

    TopicActionMenu {
        id: actionMenu
    }

    GridView {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: 9
        clip: true
        model: topicModel
        cellWidth: Math.max(220, width / Math.max(1, Math.floor(width / 280)))
        cellHeight: 190
        ScrollBar.vertical: ScrollBar { }

        delegate: Item {
            width: grid.cellWidth
            height: grid.cellHeight

            Pane {
                id: card
                anchors.fill: parent
                anchors.margins: 8
                Material.elevation: mouse.containsMouse ? 6 : 2
                padding: 12

                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: 36
                    spacing: 4
                    Label {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: model.name
                        font.pixelSize: Gui.Style.fontSizeMedium
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: model.category
                        color: Material.accent
                        elide: Text.ElideRight
                        visible: text !== ""
                    }
                    Label {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: model.description
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        opacity: 0.8
                    }
                }
                Label {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    text: [model.date, qsTr("%n version(s)", "", model.count)].filter(function (s) { return s !== "" }).join(" \u2022 ")
                    font.pixelSize: Gui.Style.fontSizeCaption
                    opacity: 0.7
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (mouse.button === Qt.RightButton) {
                            actionMenu.topicId = model.id
                            actionMenu.popup()
                        } else {
                            view.__open(model.id)
                        }
                    }
                    onPressAndHold: {
                        actionMenu.topicId = model.id
                        actionMenu.popup()
                    }
                }
                ToolButton {
                    objectName: "topicMenuButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: -8
                    anchors.rightMargin: -8
                    icon.source: "qrc:/images/navigation/more_vert.svg"
                    onClicked: {
                        actionMenu.topicId = model.id
                        actionMenu.popup()
                    }
                }
            }
        }
    }
}
