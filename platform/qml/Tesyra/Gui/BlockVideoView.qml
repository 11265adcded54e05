import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A video block. A course video file is played here; for a web address the
// page is asked to open it (the block item's linkRequested). Anything else
// is refused with a message.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property string source: block ? String(block.video) : ""
    readonly property bool isWeb: Util.isWebUrl(source)
    readonly property bool isFile: !isWeb && Util.isCourseVideoFile(source)
    readonly property alias player: playerLoader.item

    function pause() {
        if (playerLoader.item)
            playerLoader.item.pause()
    }

    function openWeb() {
        if (isWeb && host)
            host.linkRequested(source)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: view.isFile
    }

    Loader {
        id: playerLoader
        anchors.fill: parent
        active: view.isFile
        source: "BlockVideoPlayer.qml"
        onLoaded: {
            item.touch = Qt.binding(function () { return !!(view.host && view.host.isMobile) })
            item.controlScale = Qt.binding(function () { return view.host ? view.host.controlScale : 1 })
            item.source = Util.toUrl(view.source)
        }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Gui.Style.blockTextMargin
        spacing: Gui.Style.spacingSmall
        visible: !view.isFile

        RoundButton {
            objectName: "webPlayButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Gui.Style.playButtonSize
            height: Gui.Style.playButtonSize
            scale: view.host ? view.host.controlScale : 1
            visible: view.isWeb
            highlighted: true
            enabled: !(view.host && view.host.locked)
            icon.source: "qrc:/images/av/play_arrow.svg"
            icon.width: Gui.Style.playIconSize
            icon.height: Gui.Style.playIconSize
            ToolTip.visible: hovered && !(view.host && view.host.isMobile)
            ToolTip.text: qsTr("Play the video")
            onClicked: view.openWeb()
        }

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.isWeb ? view.source
                             : (view.source === "" ? qsTr("No video") : qsTr("This video cannot be played"))
        }
    }
}
