import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The current page of the topic editor as a kid sees it.
Popup {
    id: previewPopup

    // The TopicPageEditor whose current page is shown.
    property var pageEditor: null
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width * 0.85 : Gui.Style.previewFallbackWidth
    height: parent ? parent.height * 0.85 : Gui.Style.previewFallbackHeight
    modal: true
    padding: 0
    readonly property alias previewLayout: previewLayout
    property var blocks: []
    // A copy of the current page: what a kid does in the preview (ticks,
    // answers) never reaches the course.
    property var pageCopy: null
    function release() {
        previewRepeater.model = 0
        blocks = []
        if (pageCopy)
            pageCopy.destroy()
        pageCopy = null
    }
    onOpened: {
        release()
        var page = previewPopup.pageEditor.currentPage
        if (!page)
            return
        pageCopy = page.clone()
        previewLayout.columns = Math.max(1, pageCopy.columnNumber)
        previewLayout.rows = Math.max(1, pageCopy.rowNumber)
        var list = []
        var pageBlocks = pageCopy.blockQmlList
        for (var i = 0; i < pageBlocks.length; ++i)
            list.push(pageBlocks[i])
        blocks = list
        previewRepeater.model = list.length
        previewLayout.refresh()
    }
    onClosed: release()

    // The page at the course's size, scaled to fit, as the learner shows it.
    Item {
        id: previewFrame
        anchors.fill: parent
        clip: true
        readonly property var packageModel: previewPopup.pageEditor ? previewPopup.pageEditor.packageModel : null
        readonly property bool sized: packageModel !== null && packageModel.width > 0 && packageModel.height > 0

        Rectangle {
            id: previewSheet
            objectName: "previewPageSheet"
            anchors.centerIn: parent
            width: previewFrame.sized ? previewFrame.packageModel.width : parent.width
            height: previewFrame.sized ? previewFrame.packageModel.height : parent.height
            scale: Util.fitScale(width, height, parent.width, parent.height)
            color: "transparent"
            Gui.PageBackground {
                objectName: "previewPageBackground"
                anchors.fill: parent
                pageColor: previewPopup.pageEditor.currentPage ? previewPopup.pageEditor.currentPage.backgroundColor : ""
                image: previewPopup.pageEditor.currentPage ? previewPopup.pageEditor.currentPage.backgroundImage : ""
            }
            Gui.BlockLayout {
                id: previewLayout
                anchors.fill: parent
                Repeater {
                    id: previewRepeater
                    model: 0
                    delegate: Gui.BlockItem {
                        __block: index < previewPopup.blocks.length ? previewPopup.blocks[index] : null
                        editable: false
                        readonly property real __pageScale: previewSheet.scale
                        on__PageScaleChanged: updateScale(__pageScale)
                        Component.onCompleted: updateScale(__pageScale)
                    }
                    onItemAdded: previewLayout.scheduleRefresh()
                }
            }
        }
    }

    RoundButton {
        objectName: "previewCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Gui.Style.spacingSmall
        icon.source: "qrc:/images/navigation/close.svg"
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Close the preview")
        onClicked: previewPopup.close()
    }
}
