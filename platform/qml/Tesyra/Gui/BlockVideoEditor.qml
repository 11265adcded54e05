import QtQuick 2.12
import QtQuick.Layouts 1.12

// The editor of a video block: a course file or a web address.
ColumnLayout {
    id: videoEditor

    // The BlockEditor this editor is part of.
    property var editor: null
    readonly property alias videoField: chooser.field

    spacing: 6

    function load(block) {
        editor.videoPath = block.video
        videoField.text = editor.videoText(editor.videoPath)
    }

    function apply(block) {
        block.video = editor.typedVideo()
    }

    BlockVideoChooser {
        id: chooser
        Layout.fillWidth: true
        editor: videoEditor.editor
    }
}
