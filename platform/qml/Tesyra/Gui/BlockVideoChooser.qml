import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

// The video of a video or quiz block: a course file or a web address,
// typed in or chosen.
RowLayout {
    id: chooser

    // The BlockEditor this row is part of.
    property var editor: null
    readonly property alias field: videoField

    TextField {
        id: videoField
        objectName: "videoField"
        Layout.fillWidth: true
        placeholderText: qsTr("Video file or web address")
        selectByMouse: true
    }
    Button {
        text: qsTr("Choose a video")
        onClicked: chooser.editor.openMediaDialog("videos")
    }
}
