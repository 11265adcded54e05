import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// The picture of an image or quiz block: its thumbnail and name, and the
// buttons that choose another one or none. The path is the editor's
// imagePath.
RowLayout {
    id: chooser

    // The BlockEditor this row is part of.
    property var editor: null
    readonly property string __path: editor ? editor.imagePath : ""

    Rectangle {
        Layout.preferredWidth: Gui.Style.thumbnailWidth
        Layout.preferredHeight: Gui.Style.thumbnailHeight
        visible: chooser.__path !== ""
        color: "transparent"
        border.color: Gui.Style.frameColor
        Image {
            objectName: "imageThumbnail"
            anchors.fill: parent
            anchors.margins: 1
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            sourceSize: Qt.size(2 * Gui.Style.thumbnailWidth, 2 * Gui.Style.thumbnailHeight)
            source: chooser.__path !== "" && Gui.ContentSupport.imageFits(chooser.__path) ? Util.toUrl(chooser.__path) : ""
        }
    }
    Label {
        objectName: "imageName"
        Layout.fillWidth: true
        text: chooser.__path !== "" ? Tesyra.PathTool.getFileName(chooser.__path) : qsTr("No image")
        elide: Label.ElideMiddle
    }
    Button {
        objectName: "chooseImageButton"
        text: qsTr("Choose an image")
        onClicked: chooser.editor.openMediaDialog("images")
    }
    Button {
        text: qsTr("None")
        flat: true
        visible: chooser.__path !== ""
        onClicked: chooser.editor.imagePath = ""
    }
}
