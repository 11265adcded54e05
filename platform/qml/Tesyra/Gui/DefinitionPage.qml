import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A glossary word: its title, its picture and its definition.
Page {
    id: page
    property string definition: ""
    property string image: ""
    readonly property alias definitionLabel: definitionLabel
    // The course the definition belongs to: the folder holding the media
    // folder of its picture; its text shows pictures from there only.
    readonly property string courseFolder: {
        var path = Util.localPath(image)
        var parts = path.split("/")
        return parts.length > 2 && path.charAt(0) === "/" ? parts.slice(0, parts.length - 2).join("/") : ""
    }

    function load(title, definition, image) {
        page.title = title ? String(title) : ""
        // The picture first: it tells the course the text belongs to.
        page.image = image ? String(image) : ""
        page.definition = definition ? String(definition) : ""
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: Gui.Style.readingMargin
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        Column {
            id: column
            width: flick.width
            spacing: Gui.Style.spacingLarge

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Style.fontSizeDisplay
                font.bold: true
                textFormat: Text.PlainText
                text: page.title
            }
            Image {
                width: parent.width
                height: status === Image.Ready ? Math.min(Gui.Style.definitionImageHeight, parent.width * 0.6) : 0
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize.width: Util.decodeSide(width, Gui.Style.definitionImageHeight)
                sourceSize.height: Util.decodeSide(width, Gui.Style.definitionImageHeight)
                source: Gui.ContentSupport.imageFits(page.image) ? Util.toUrl(page.image) : ""
                visible: status === Image.Ready
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font.pixelSize: Gui.Style.fontSizeLarge
                id: definitionLabel
                objectName: "definitionText"
                text: Gui.ContentSupport.safeHtml(page.definition, page.courseFolder)
            }
        }
    }
}
