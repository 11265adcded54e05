import QtQuick 2.12
import Tesyra.Gui 1.0 as Gui

// Free-hand strokes over a page: pen and highlighter styles, and an eraser
// that removes every stroke it touches. Strokes are kept in content units
// (the item's own coordinates), so they follow the page when zoomed.
Item {
    id: painter

    readonly property alias drawEnabled: canvas.drawEnabled
    readonly property alias eraserEnabled: canvas.eraserEnabled
    readonly property alias drawType: canvas.penType
    readonly property alias drawColor: canvas.penColor
    readonly property alias drawWidth: canvas.penWidth
    readonly property alias count: canvas.count
    readonly property alias drawing: canvas.drawing
    property alias eraserRadius: canvas.eraserRadius

    signal changed()

    function enableDraw(enable) {
        canvas.drawEnabled = enable
    }

    function enableEraser(enable) {
        canvas.eraserEnabled = enable
    }

    function setDrawStyle(type, color, width) {
        canvas.penType = type
        canvas.penColor = String(color)
        canvas.penWidth = width
    }

    // A new LineList of the strokes shown; the caller owns it.
    function getCurrentLineList() {
        return canvas.lineList()
    }

    // Shows copies of these strokes; the caller keeps the list.
    function updateLineList(lines) {
        canvas.setLineList(lines)
    }

    function clear() {
        canvas.clear()
    }

    Gui.StrokeCanvas {
        id: canvas
        anchors.fill: parent
        onChanged: painter.changed()
    }
}
