import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import "TopicOverview.js" as Overview
import Tesyra.Gui 1.0 as Gui

// The workspace's topics in rows under their category, categories and names
// in alphabetical order. The search text comes from the workspace page's
// search bar (`searchField`).
Item {
    id: view

    readonly property alias count: topicModel.count
    readonly property alias listView: list

    function refresh() {
        var text = typeof searchField !== "undefined" && searchField ? searchField.searchText : ""
        var rows = Overview.rows(tesyraTopic.topicQmlList, text)
        rows.sort(function (a, b) { return a.category.localeCompare(b.category) || a.name.localeCompare(b.name) })
        topicModel.clear()
        for (var i = 0; i < rows.length; ++i)
            topicModel.append(rows[i])
    }

    ListModel {
        id: topicModel
    }

    TopicActionMenu {
        id: actionMenu
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.leftMargin: 9
        clip: true
        model: topicModel
        spacing: 2
        ScrollBar.vertical: ScrollBar { }
        section.property: "category"
        section.delegate: Rectangle {
            width: list.width
            height: 45
            color: Material.primary
            Label {
                anchors.fill: parent
                anchors.leftMargin: 9
                verticalAlignment: Text.AlignVCenter
                color: "white"
                font.bold: true
                textFormat: Text.PlainText
                text: section !== "" ? section : qsTr("Without category")
            }
        }

        delegate: ItemDelegate {
            width: list.width
            height: 64
            onClicked: {
                if (typeof pageHome !== "undefined" && pageHome)
                    pageHome.openTopicById(model.id)
            }
            onPressAndHold: {
                actionMenu.topicId = model.id
                actionMenu.popup()
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: {
                    actionMenu.topicId = model.id
                    actionMenu.popup()
                }
            }
            Column {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: menuButton.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: model.name
                    font.pixelSize: Gui.Style.fontSizeMedium
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: [model.description, model.date].filter(function (s) { return s !== "" }).join(" \u2022 ")
                    opacity: 0.7
                    elide: Text.ElideRight
                }
            }
            ToolButton {
                id: menuButton
                objectName: "topicMenuButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon.source: "qrc:/images/navigation/more_vert.svg"
                onClicked: {
                    actionMenu.topicId = model.id
                    actionMenu.popup()
                }
            }
        }
    }
}
