import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import "TopicOverview.js" as Overview
import Tesyra.Gui 1.0 as Gui

// The workspace's topics in rows under their category, categories and names
// in alphabetical order, filtered by the page's searchText. A click asks for
// the topic to be opened; the row's menu, a right click or a long press offer
// the other actions, each a request the page carries out.
Item {
    id: view

    // What the page gives: the text the topics are filtered by.
    property string searchText: ""

    // What the page is asked to do with a topic: open the one with this
    // local id, or edit, rename, duplicate or remove the model's topic.
    signal openRequested(int id)
    signal editRequested(var topic)
    signal renameRequested(var topic)
    signal duplicateRequested(var topic)
    signal removeRequested(var topic)

    readonly property alias count: topicModel.count
    readonly property alias listView: list

    function refresh() {
        var rows = Overview.rows(tesyraTopic.topicQmlList, searchText)
        rows.sort(function (a, b) { return a.category.localeCompare(b.category) || a.name.localeCompare(b.name) })
        topicModel.clear()
        for (var i = 0; i < rows.length; ++i)
            topicModel.append(rows[i])
    }

    ListModel {
        id: topicModel
    }

    // The dates follow a switch of the interface language, once the
    // engine's UI language has followed it too.
    Connections {
        target: typeof appInterface !== "undefined" ? appInterface : null
        function onLanguageChanged() { Qt.callLater(view.__relabelDates) }
    }

    function __relabelDates() {
        Overview.relabelDates(topicModel)
    }

    TopicActionMenu {
        id: actionMenu
        onOpenRequested: view.openRequested(topic.id)
        onEditRequested: view.editRequested(topic)
        onRenameRequested: view.renameRequested(topic)
        onDuplicateRequested: view.duplicateRequested(topic)
        onRemoveRequested: view.removeRequested(topic)
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.leftMargin: Gui.Style.pageMargin
        clip: true
        model: topicModel
        spacing: Gui.Style.compactListSpacing
        ScrollBar.vertical: ScrollBar { }
        section.property: "category"
        section.delegate: Rectangle {
            width: list.width
            height: Gui.Style.sectionHeight
            color: Material.primary
            Label {
                anchors.fill: parent
                anchors.leftMargin: Gui.Style.rowMargin
                verticalAlignment: Text.AlignVCenter
                color: "white"
                font.bold: true
                textFormat: Text.PlainText
                text: section !== "" ? section : qsTr("Without category")
            }
        }

        delegate: ItemDelegate {
            id: row
            // The row's topic id, for the handlers of the controls inside
            // (in a button's handler `model` is not the row's).
            readonly property int topicId: model.id
            width: list.width
            height: Gui.Style.managerRowHeight
            onClicked: view.openRequested(row.topicId)
            onPressAndHold: {
                actionMenu.topicId = row.topicId
                actionMenu.popup()
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: {
                    actionMenu.topicId = row.topicId
                    actionMenu.popup()
                }
            }
            Column {
                anchors.left: parent.left
                anchors.leftMargin: Gui.Style.spacingMedium
                anchors.right: menuButton.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: Gui.Style.rowLineSpacing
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
                    actionMenu.topicId = row.topicId
                    actionMenu.popup()
                }
            }
        }
    }
}
