import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The pages of the course in the topic editor, with the buttons that add,
// remove, move and copy them.
Pane {
    id: pagePane

    // The TopicPageEditor whose pages are listed.
    property var pageEditor: null
    readonly property alias listView: pageList

    padding: Gui.Style.formSpacing
    clip: true
    Material.elevation: 2

    ColumnLayout {
        anchors.fill: parent
        spacing: Gui.Style.buttonSpacing

        ListView {
            id: pageList
            objectName: "pageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Gui.Style.listSpacing
            model: pagePane.pageEditor.revision >= 0 ? pagePane.pageEditor.pageCount() : 0
            currentIndex: pagePane.pageEditor.currentIndex
            ScrollBar.vertical: ScrollBar { }
            delegate: ItemDelegate {
                width: pageList.width
                height: Gui.Style.pageRowHeight
                highlighted: index === pagePane.pageEditor.currentIndex
                property var page: null
                Component.onCompleted: page = pagePane.pageEditor.pageAt(index)
                Connections {
                    target: pageEditor
                    function onRevisionChanged() { page = pagePane.pageEditor.pageAt(index) }
                }
                contentItem: RowLayout {
                    spacing: Gui.Style.formSpacing
                    Rectangle {
                        Layout.preferredWidth: Gui.Style.pageThumbnailWidth
                        Layout.preferredHeight: Gui.Style.pageThumbnailHeight
                        color: page && page.backgroundColor !== "" ? page.backgroundColor : "white"
                        border.color: Gui.Style.borderColor
                        Image {
                            objectName: "pageThumbnail"
                            anchors.fill: parent
                            anchors.margins: 1
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            cache: false
                            // Decoded at its shown size, from this file only.
                            sourceSize: Qt.size(2 * Gui.Style.pageThumbnailWidth, 2 * Gui.Style.pageThumbnailHeight)
                            // The picture is drawn again under the same name: the
                            // revision makes the image read it again.
                            source: page && pagePane.pageEditor.previewRevision >= 0 && page.preview !== ""
                                    && Gui.EditorSupport.fileExists(page.preview)
                                    && Gui.ContentSupport.imageFits(page.preview)
                                    ? Util.toUrl(page.preview) + "?" + pagePane.pageEditor.previewRevision : ""
                            visible: status === Image.Ready
                        }
                        Label {
                            anchors.centerIn: parent
                            text: index + 1
                            color: Gui.Style.secondaryTextColor
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        objectName: "pageLabel"
                        // Pages are numbered by their place: a course keeps
                        // no page names, so a reopened course shows the same.
                        text: page ? qsTr("Page %1").arg(index + 1) : ""
                        elide: Label.ElideRight
                    }
                }
                onClicked: {
                    pagePane.pageEditor.commitEdits()
                    pagePane.pageEditor.setCurrentIndex(index)
                    pageList.forceActiveFocus()
                }
            }
        }

        // The page actions wrap onto as many rows as the pane needs.
        Flow {
            objectName: "pageButtons"
            Layout.fillWidth: true
            spacing: 0
            Gui.ToolButton {
                objectName: "addPageButton"
                icon.source: "qrc:/images/content/add.svg"
                tooltip: qsTr("Add page")
                onClicked: pagePane.pageEditor.newPage()
            }
            Gui.ToolButton {
                objectName: "removePageButton"
                icon.source: "qrc:/images/content/remove.svg"
                enabled: pagePane.pageEditor.currentPage !== null
                tooltip: qsTr("Remove page")
                onClicked: pagePane.pageEditor.deleteCurrentPage()
            }
            Gui.ToolButton {
                objectName: "pageUpButton"
                icon.source: "qrc:/images/navigation/arrow_upward.svg"
                enabled: pagePane.pageEditor.currentIndex > 0
                tooltip: qsTr("Move page up")
                onClicked: pagePane.pageEditor.moveCurrentPage(pagePane.pageEditor.currentIndex - 1)
            }
            Gui.ToolButton {
                objectName: "pageDownButton"
                icon.source: "qrc:/images/navigation/arrow_downward.svg"
                enabled: pagePane.pageEditor.revision >= 0 && pagePane.pageEditor.currentIndex >= 0
                         && pagePane.pageEditor.currentIndex < pagePane.pageEditor.pageCount() - 1
                tooltip: qsTr("Move page down")
                onClicked: pagePane.pageEditor.moveCurrentPage(pagePane.pageEditor.currentIndex + 1)
            }
            Gui.ToolButton {
                objectName: "copyPageButton"
                icon.source: "qrc:/images/content/content_copy.svg"
                enabled: pagePane.pageEditor.currentPage !== null
                tooltip: qsTr("Copy page")
                onClicked: pagePane.pageEditor.copyCurrentPage()
            }
        }
    }
}
