import QtQuick 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui

// The editor of a video block: a course file or a web address.
ColumnLayout {
    id: videoEditor

    // The BlockEditor this editor is part of.
    property var editor: null
    readonly property alias videoField: chooser.field

    spacing: Gui.Style.formSpacing

    function load(block) {
        editor.videoPath = block.video
        videoField.text = editor.videoText(editor.videoPath)
    }

    function refusal() {
        return editor.videoRefusal()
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
