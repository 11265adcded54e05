import QtQuick 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A page's background as the kid sees it, in every view of a page: its
// colour (white when it has none) under its picture, shown whole with its
// aspect kept and centred.
Rectangle {
    id: background

    // The page's backgroundColor and backgroundImage (a path or a URL).
    property string pageColor: ""
    property string image: ""
    // The picture is drawn only while this holds.
    property bool showImage: true
    readonly property alias status: picture.status
    readonly property alias paintedWidth: picture.paintedWidth
    readonly property alias paintedHeight: picture.paintedHeight

    color: pageColor !== "" ? pageColor : "white"

    Image {
        id: picture
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        sourceSize.width: Util.decodeSide(width, height)
        sourceSize.height: Util.decodeSide(width, height)
        source: Gui.ContentSupport.imageFits(background.image) ? Util.toUrl(background.image) : ""
        visible: background.showImage && source != ""
    }
}
