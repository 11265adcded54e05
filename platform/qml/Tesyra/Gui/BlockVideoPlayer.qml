import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtMultimedia 5.12
import Tesyra.Gui 1.0 as Gui

// Plays a course video file with play, pause and a position slider.
Item {
    id: player
    property alias source: video.source
    readonly property alias playbackState: video.playbackState
    // A touch screen has no hover: no tool tips there.
    property bool touch: false
    // The controls' enlargement where the page is shown smaller than its size.
    property real controlScale: 1

    function play() { video.play() }
    function pause() { video.pause() }

    Video {
        id: video
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
        autoPlay: false
    }

    MouseArea {
        anchors.fill: parent
        onClicked: video.playbackState === MediaPlayer.PlayingState ? video.pause() : video.play()
    }

    Rectangle {
        objectName: "controlBar"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: parent.width / player.controlScale
        height: Gui.Style.videoBarHeight
        scale: player.controlScale
        transformOrigin: Item.BottomLeft
        color: Gui.Style.videoControlsColor

        RoundButton {
            id: playButton
            objectName: "playButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Gui.Style.blockButtonSize
            height: Gui.Style.blockButtonSize
            flat: true
            icon.color: "white"
            icon.source: video.playbackState === MediaPlayer.PlayingState ? "qrc:/images/av/pause.svg"
                                                                          : "qrc:/images/av/play_arrow.svg"
            ToolTip.visible: hovered && !player.touch
            ToolTip.text: video.playbackState === MediaPlayer.PlayingState ? qsTr("Pause") : qsTr("Play")
            onClicked: video.playbackState === MediaPlayer.PlayingState ? video.pause() : video.play()
        }

        Slider {
            objectName: "positionSlider"
            anchors.left: playButton.right
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: Math.max(1, video.duration)
            value: video.position
            enabled: video.seekable
            onMoved: video.seek(value)
        }
    }
}
