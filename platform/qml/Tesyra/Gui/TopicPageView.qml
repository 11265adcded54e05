import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import "TopicOverview.js" as Overview
import Tesyra.Gui 1.0 as Gui

// The workspace's topics as cards, the latest changed first, filtered by the
// page's searchText. A click asks for the topic to be opened; the card's
// menu, a right click or a long press offer the other actions, each a
// request the page carries out.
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
    readonly property alias gridView: grid

    // The cards the author has seen keep their places: a refresh puts the
    // new topics first and the others in the order shown, so the card under
    // the pointer stays. resort() orders them by date again.
    property var __order: null

    function resort() {
        __order = null
        refresh()
    }

    function refresh() {
        var rows = Overview.rows(tesyraTopic.topicQmlList, searchText)
        rows.sort(function (a, b) { return b.dateValue - a.dateValue || a.name.localeCompare(b.name) })
        var order = __order
        if (order) {
            // The new topics first, then the others in the order shown;
            // one the search hides keeps its place for later.
            var all = Overview.rows(tesyraTopic.topicQmlList, "")
            all.sort(function (a, b) { return b.dateValue - a.dateValue || a.name.localeCompare(b.name) })
            var known = {}
            for (var k = 0; k < order.length; ++k)
                known[order[k]] = true
            var exists = {}
            var ids = []
            for (var j = 0; j < all.length; ++j) {
                exists[all[j].id] = true
                if (!known[all[j].id])
                    ids.push(all[j].id)
            }
            order = ids.concat(order.filter(function (id) { return exists[id] === true }))
            var place = {}
            for (var m = 0; m < order.length; ++m)
                place[order[m]] = m
            rows.sort(function (a, b) { return place[a.id] - place[b.id] })
        } else {
            order = Overview.rows(tesyraTopic.topicQmlList, "").sort(function (a, b) {
                return b.dateValue - a.dateValue || a.name.localeCompare(b.name)
            }).map(function (r) { return r.id })
        }
        __order = order
        var y = grid.contentY
        topicModel.clear()
        for (var i = 0; i < rows.length; ++i)
            topicModel.append(rows[i])
        grid.forceLayout()
        grid.contentY = Math.max(0, Math.min(y, grid.contentHeight - grid.height))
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

    GridView {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: Gui.Style.pageMargin
        clip: true
        model: topicModel
        cellWidth: Math.max(Gui.Style.topicCardMinimumWidth, width / Math.max(1, Math.floor(width / Gui.Style.topicCardWidth)))
        cellHeight: Gui.Style.topicCardHeight
        ScrollBar.vertical: ScrollBar { }

        delegate: Item {
            id: cell
            // The row's topic id, for the handlers of the controls inside
            // (in a button's handler `model` is not the row's).
            readonly property int topicId: model.id
            width: grid.cellWidth
            height: grid.cellHeight

            Pane {
                id: card
                anchors.fill: parent
                anchors.margins: Gui.Style.spacingSmall
                Material.elevation: mouse.containsMouse ? 6 : 2
                padding: Gui.Style.spacingMedium

                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: Gui.Style.cardMenuRoom
                    spacing: Gui.Style.lineSpacing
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
                    objectName: "topicCardDetails"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    // Two texts, not a plural form: English has no catalogue.
                    text: [model.date, model.count === 1 ? qsTr("1 version") : qsTr("%1 versions").arg(model.count)]
                          .filter(function (s) { return s !== "" }).join(" \u2022 ")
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
                            actionMenu.topicId = cell.topicId
                            actionMenu.popup()
                        } else {
                            view.openRequested(cell.topicId)
                        }
                    }
                    onPressAndHold: {
                        actionMenu.topicId = cell.topicId
                        actionMenu.popup()
                    }
                }
                ToolButton {
                    objectName: "topicMenuButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: -Gui.Style.spacingSmall
                    anchors.rightMargin: -Gui.Style.spacingSmall
                    icon.source: "qrc:/images/navigation/more_vert.svg"
                    onClicked: {
                        actionMenu.topicId = cell.topicId
                        actionMenu.popup()
                    }
                }
            }
        }
    }
}
