import QtQuick 2.12
import "Util.js" as Util

// The grid of a page: columns by rows cells; each child block item covers
// the cells of its block's position (cells numbered row * columns +
// column + 1). refresh() places the children; a resize places them again.
Item {
    id: layout

    property int columns: 1
    property int rows: 1
    property bool editable: false
    property bool active: true
    readonly property real cellWidth: width / Math.max(1, columns)
    readonly property real cellHeight: height / Math.max(1, rows)

    signal layoutChanged()

    function placeOf(item) {
        if (!item || !item.__block)
            return null
        var cells = item.__block.position
        var list = []
        for (var i = 0; i < cells.length; ++i)
            list.push(cells[i])
        return Util.cellRect(list, columns)
    }

    // Places one child on the cells of its block.
    function placeItem(item) {
        if (!item || item.__block === undefined || item.__fullscreen)
            return
        var place = placeOf(item)
        if (!place) {
            // A block without cells takes no room.
            item.width = 0
            item.height = 0
            return
        }
        item.x = place.column * cellWidth
        item.y = place.row * cellHeight
        item.width = place.columnSpan * cellWidth
        item.height = place.rowSpan * cellHeight
    }

    function refresh() {
        for (var i = 0; i < children.length; ++i)
            placeItem(children[i])
        layoutChanged()
    }

    // Ask for a refresh once the current changes have settled.
    function scheduleRefresh() {
        refreshTimer.restart()
    }

    Timer {
        id: refreshTimer
        interval: 0
        onTriggered: layout.refresh()
    }

    onWidthChanged: scheduleRefresh()
    onHeightChanged: scheduleRefresh()
    onColumnsChanged: scheduleRefresh()
    onRowsChanged: scheduleRefresh()
}
