import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// An image block: the picture fitted by the block's fill mode, with a
// full-screen switch.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property alias image: picture
    readonly property alias refusedLabel: refusedLabel
    // A picture too large to decode is refused before it is loaded.
    readonly property bool refused: !!block && block.image !== "" && !Gui.ContentSupport.imageFits(block.image)

    Image {
        id: picture
        anchors.fill: parent
        asynchronous: true
        // Decoded at its shown size: no mipmaps (made in software, they held
        // the window for a tenth of a second after each page).
        smooth: true
        fillMode: view.block ? Util.fillMode(view.block.fillMode) : Image.PreserveAspectFit
        sourceSize.width: Util.decodeSide(view.width, view.height)
        sourceSize.height: Util.decodeSide(view.width, view.height)
        source: view.block && !view.refused ? Util.toUrl(view.block.image) : ""
    }

    Label {
        id: refusedLabel
        objectName: "imageRefusedLabel"
        anchors.centerIn: parent
        width: parent.width - 2 * Gui.Style.blockTextMargin
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: picture.status === Image.Error || view.refused
        // Laid out only once shown.
        text: visible ? qsTr("The image cannot be shown") : ""
    }

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: if (view.host) view.host.requestFullScreen(!view.host.__fullscreen)
    }

    // Made the first time the picture is there: not on the way to the
    // page's first frame.
    Loader {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Gui.Style.blockPadding
        active: picture.status === Image.Ready || item !== null
        sourceComponent: RoundButton {
            objectName: "fullScreenButton"
            width: Gui.Style.blockButtonSize
            height: Gui.Style.blockButtonSize
            scale: view.host ? view.host.controlScale : 1
            transformOrigin: Item.BottomRight
            visible: picture.status === Image.Ready
            // Its raised look (a layer effect) is made once it is shown.
            enabled: picture.status === Image.Ready
            icon.source: !visible ? "" : (view.host && view.host.__fullscreen ? "qrc:/images/navigation/fullscreen_exit.svg"
                                                                              : "qrc:/images/navigation/fullscreen.svg")
            ToolTip.visible: hovered && !(view.host && view.host.isMobile)
            ToolTip.text: view.host && view.host.__fullscreen ? qsTr("Leave full screen") : qsTr("Full screen")
            onClicked: if (view.host) view.host.requestFullScreen(!view.host.__fullscreen)
        }
    }
}
