import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import "Util.js" as Util

// A glossary word: its title, its picture and its definition.
Page {
    id: page
    property string definition: ""
    property string image: ""

    function load(title, definition, image) {
        page.title = title ? String(title) : ""
        page.definition = definition ? String(definition) : ""
        page.image = image ? String(image) : ""
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 20
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        Column {
            id: column
            width: flick.width
            spacing: 16

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: 28
                font.bold: true
                text: page.title
            }
            Image {
                width: parent.width
                height: status === Image.Ready ? Math.min(360, parent.width * 0.6) : 0
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: Util.toUrl(page.image)
                visible: status === Image.Ready
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font.pixelSize: 20
                text: page.definition
            }
        }
    }
}
