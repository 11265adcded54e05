import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui

// The editor of an image block: the picture, how it fills the block and
// the web address it opens.
ColumnLayout {
    id: imageEditor

    // The BlockEditor this editor is part of.
    property var editor: null
    // The image fill modes, in the order of the fill box.
    readonly property var fillModes: ["PreserveAspectFit", "PreserveAspectCrop", "Stretch", "Tile",
                                      "TileVertically", "TileHorizontally", "Pad"]
    property string __loadedFillMode: ""
    property int __loadedFillIndex: 0

    spacing: Gui.Style.formSpacing

    function load(block) {
        editor.imagePath = block.image
        __loadedFillMode = block.fillMode
        fillModeBox.currentIndex = Math.max(0, fillModes.indexOf(block.fillMode))
        __loadedFillIndex = fillModeBox.currentIndex
        imageLinkField.text = block.link
    }

    function apply(block) {
        block.image = editor.imagePath
        // An unset or unknown mode stays as it was unless another is chosen.
        if (fillModeBox.currentIndex !== __loadedFillIndex || fillModes.indexOf(__loadedFillMode) >= 0)
            block.fillMode = fillModes[fillModeBox.currentIndex]
        block.link = imageLinkField.text.trim()
    }

    function fillModeName(mode) {
        switch (mode) {
        case "PreserveAspectFit": return qsTr("Fit")
        case "PreserveAspectCrop": return qsTr("Crop")
        case "Stretch": return qsTr("Stretch")
        case "Tile": return qsTr("Tile")
        case "TileVertically": return qsTr("Tile vertically")
        case "TileHorizontally": return qsTr("Tile horizontally")
        case "Pad": return qsTr("Actual size")
        default: return mode
        }
    }

    BlockImageChooser {
        Layout.fillWidth: true
        editor: imageEditor.editor
    }
    RowLayout {
        Layout.fillWidth: true
        Label { text: qsTr("Fill mode") }
        ComboBox {
            id: fillModeBox
            objectName: "fillModeBox"
            Layout.fillWidth: true
            model: imageEditor.fillModes.map(imageEditor.fillModeName)
        }
    }
    TextField {
        id: imageLinkField
        objectName: "imageLinkField"
        Layout.fillWidth: true
        placeholderText: qsTr("Web address opened from the image (optional)")
        selectByMouse: true
    }
}
