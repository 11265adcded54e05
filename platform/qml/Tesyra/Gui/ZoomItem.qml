import QtQuick 2.12
import QtQuick.Controls 2.12
import "Util.js" as Util

// Shows one content item (body) of contentItemWidth by contentItemHeight
// content units, fitted to the view; zoom in and out by steps, with the
// wheel or with two fingers, and pan by dragging when larger than the view.
// The wheel zooms one step per notch about the pointer, with or without
// Ctrl, whichever pinch area is in use; Ctrl + wheel zooms even over a block
// that scrolls its own text.
Rectangle {
    id: zoom

    property Item body: null
    property real contentItemWidth: body ? body.width : 0
    property real contentItemHeight: body ? body.height : 0
    // 0: the fitted scale is the smallest.
    property real minimumScale: 0
    property real maximumScale: 5
    property real zoomStep: 1.25
    property bool interactive: true
    readonly property alias active: priv.active
    readonly property alias currentScale: priv.scale
    readonly property real fitScale: Util.fitScale(contentItemWidth, contentItemHeight, width, height)
    readonly property alias flickable: flick
    readonly property alias contentHolder: holder
    // The program's pinch area when it registers one: it then takes pinch
    // and pan; Qt's own pinch area and flicking otherwise.
    readonly property alias multiPinchArea: priv.multiPinch

    color: "transparent"
    clip: true

    function lowestScale() {
        return minimumScale > 0 ? Math.min(minimumScale, fitScale) : fitScale
    }

    function highestScale() {
        return Math.max(maximumScale, fitScale)
    }

    // Scale about a point of the view (view coordinates); the content point
    // under it stays under it.
    function setScaleAt(scale, px, py) {
        scale = Math.max(lowestScale(), Math.min(highestScale(), scale))
        if (!(scale > 0))
            return
        var old = priv.scale
        var ux = (flick.contentX + px - holder.offsetX) / old
        var uy = (flick.contentY + py - holder.offsetY) / old
        priv.scale = scale
        priv.fitted = Math.abs(scale - fitScale) < 1e-6
        var cx = ux * scale + holder.offsetX - px
        var cy = uy * scale + holder.offsetY - py
        flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width, cx))
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, cy))
    }

    function resetZoom() {
        priv.scale = fitScale
        priv.fitted = true
        flick.contentX = 0
        flick.contentY = 0
    }

    function zoomIn() {
        setScaleAt(priv.scale * zoomStep, flick.width / 2, flick.height / 2)
    }

    function zoomOut() {
        setScaleAt(priv.scale / zoomStep, flick.width / 2, flick.height / 2)
    }

    // One step per notch of 120 (fractions for fine wheels and touch pads)
    // about a point of the view.
    function wheelZoom(angleDelta, px, py) {
        var steps = angleDelta / 120
        if (steps !== 0)
            setScaleAt(priv.scale * Math.pow(zoomStep, steps), px, py)
    }

    onFitScaleChanged: if (priv.fitted) resetZoom()
    onBodyChanged: priv.adopt()
    Component.onCompleted: {
        priv.adopt()
        priv.createMultiPinch()
        resetZoom()
    }

    QtObject {
        id: priv
        property real scale: 1
        property bool fitted: true
        property bool pinching: false
        property QtObject multiPinch: null
        readonly property bool active: pinching || flick.moving || flick.dragging

        // Under the content, so that the blocks keep their clicks and
        // taps; it gets what the content leaves: the empty page and several
        // fingers. The wheel is the zoom item's own (wheelArea).
        function createMultiPinch() {
            try {
                multiPinch = Qt.createQmlObject(
                            "import QtQuick 2.12; import com.tesyra 1.0 as Tesyra; Tesyra.MultiPinchArea { anchors.fill: parent; z: -1 }",
                            holder, "ZoomItemPinch")
            } catch (e) {
                multiPinch = null
            }
            if (!multiPinch)
                return
            multiPinch.target = zoom
            multiPinch.enabled = Qt.binding(function () { return zoom.interactive })
            multiPinch.pinchStarted.connect(function () { priv.pinching = true })
            multiPinch.pinchFinished.connect(function () { priv.pinching = false })
            multiPinch.pinchUpdated.connect(function () {
                var c = multiPinch.center()
                var m = multiPinch.relativeMovement()
                var r = multiPinch.relativeScale()
                if (r > 0 && Math.abs(r - 1) > 1e-6)
                    zoom.setScaleAt(priv.scale * r, c.x, c.y)
                if (m.x !== 0 || m.y !== 0) {
                    flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width, flick.contentX - m.x))
                    flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY - m.y))
                }
            })
        }

        function addScrollBars() {
            if (flick.__taller && !flick.ScrollBar.vertical)
                flick.ScrollBar.vertical = verticalBarComponent.createObject(flick)
            if (flick.__wider && !flick.ScrollBar.horizontal)
                flick.ScrollBar.horizontal = horizontalBarComponent.createObject(flick)
        }

        function adopt() {
            if (zoom.body && zoom.body.parent !== scaler) {
                zoom.body.parent = scaler
                zoom.body.x = 0
                zoom.body.y = 0
            }
        }
    }

    PinchArea {
        id: pinchArea
        anchors.fill: parent
        enabled: zoom.interactive && !priv.multiPinch
        property real startScale: 1
        onPinchStarted: {
            startScale = priv.scale
            priv.pinching = true
        }
        onPinchUpdated: zoom.setScaleAt(startScale * pinch.scale, pinch.center.x, pinch.center.y)
        onPinchFinished: priv.pinching = false

        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: Math.max(width, zoom.contentItemWidth * priv.scale)
            contentHeight: Math.max(height, zoom.contentItemHeight * priv.scale)
            interactive: zoom.interactive && !priv.multiPinch
                         && (contentWidth > width + 0.5 || contentHeight > height + 0.5)
            boundsBehavior: Flickable.StopAtBounds
            clip: zoom.clip
            // The scroll bars are made once the content is larger than the
            // view (zoomed in), a pass later.
            readonly property bool __taller: contentHeight > height + 0.5
            readonly property bool __wider: contentWidth > width + 0.5
            on__TallerChanged: Qt.callLater(priv.addScrollBars)
            on__WiderChanged: Qt.callLater(priv.addScrollBars)

            Item {
                id: holder
                width: flick.contentWidth
                height: flick.contentHeight
                readonly property real offsetX: Math.max(0, (flick.width - zoom.contentItemWidth * priv.scale) / 2)
                readonly property real offsetY: Math.max(0, (flick.height - zoom.contentItemHeight * priv.scale) / 2)

                // The wheel that the content leaves, above the pinch area.
                MouseArea {
                    id: wheelArea
                    anchors.fill: parent
                    z: -0.5
                    acceptedButtons: Qt.NoButton
                    enabled: zoom.interactive
                    onWheel: {
                        var p = mapToItem(zoom, wheel.x, wheel.y)
                        zoom.wheelZoom(wheel.angleDelta.y, p.x, p.y)
                        wheel.accepted = true
                    }
                }

                Item {
                    id: scaler
                    x: holder.offsetX
                    y: holder.offsetY
                    width: zoom.contentItemWidth
                    height: zoom.contentItemHeight
                    transformOrigin: Item.TopLeft
                    scale: priv.scale
                }
            }
        }
    }

    Component {
        id: verticalBarComponent
        ScrollBar { policy: flick.__taller ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
    }

    Component {
        id: horizontalBarComponent
        ScrollBar { policy: flick.__wider ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
    }

    // Ctrl + wheel zooms wherever the pointer is; the plain wheel goes to
    // the content first (a block may scroll its text), then to wheelArea.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        enabled: zoom.interactive
        onWheel: {
            if (wheel.modifiers & Qt.ControlModifier) {
                zoom.wheelZoom(wheel.angleDelta.y, wheel.x, wheel.y)
                wheel.accepted = true
            } else {
                wheel.accepted = false
            }
        }
    }
}
