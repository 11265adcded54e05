.pragma library
.import "Util.js" as Util

// The grid of a page in the page editor: which cells its blocks cover and
// where a block fits. A block's position is the list of the cells it
// covers, numbered from 1 row by row.

// The grid rectangle of a block: {row, column, rowSpan, columnSpan}.
function blockRect(block, columns) {
    if (!block)
        return null
    var cells = []
    var position = block.position
    for (var i = 0; i < position.length; ++i)
        cells.push(position[i])
    return Util.cellRect(cells, columns)
}

// A free cell of the page (from 0), else the first one.
function freeCell(page) {
    var used = {}
    var blocks = page.blockQmlList
    for (var i = 0; i < blocks.length; ++i) {
        var cells = blocks[i].position
        for (var j = 0; j < cells.length; ++j)
            used[cells[j]] = true
    }
    var total = page.columnNumber * page.rowNumber
    for (var c = 1; c <= total; ++c) {
        if (!used[c])
            return c - 1
    }
    return 0
}

function fitsGrid(block, page) {
    var total = page.columnNumber * page.rowNumber
    var cells = block.position
    if (cells.length === 0)
        return false
    for (var i = 0; i < cells.length; ++i) {
        if (cells[i] < 1 || cells[i] > total)
            return false
    }
    return true
}

// Whether the cells row .. row + rowSpan - 1, column .. column +
// columnSpan - 1 hold no block of the page (the block skipId aside).
function cellsFree(page, row, column, rowSpan, columnSpan, skipId) {
    var cols = page.columnNumber
    var blocks = page.blockQmlList
    for (var i = 0; i < blocks.length; ++i) {
        if (skipId !== undefined && blocks[i].id === skipId)
            continue
        var cells = blocks[i].position
        for (var j = 0; j < cells.length; ++j) {
            var r = Math.floor((cells[j] - 1) / cols), c = (cells[j] - 1) % cols
            if (r >= row && r < row + rowSpan && c >= column && c < column + columnSpan)
                return false
        }
    }
    return true
}

// Whether some cell of the page holds no block.
function hasFreeCell(page) {
    var used = {}
    var count = 0
    var blocks = page.blockQmlList
    for (var i = 0; i < blocks.length; ++i) {
        var cells = blocks[i].position
        for (var j = 0; j < cells.length; ++j) {
            if (!used[cells[j]]) {
                used[cells[j]] = true
                ++count
            }
        }
    }
    return count < page.columnNumber * page.rowNumber
}

// Where a block of the page goes when it wants the place want ({row,
// column, rowSpan, columnSpan}, inside the grid; row -1 for none): that
// place when its cells are free, else the free place of its size nearest
// to it (nearest) or the first one row by row. The cells of the block
// skipId count as free. Null when no place of that size is free.
function freePlace(page, want, skipId, nearest) {
    var cols = page.columnNumber, rows = page.rowNumber
    var rowSpan = want.rowSpan, columnSpan = want.columnSpan
    if (want.row >= 0 && cellsFree(page, want.row, want.column, rowSpan, columnSpan, skipId))
        return want
    var best = null, bestDistance = -1
    for (var r = 0; r + rowSpan <= rows; ++r) {
        for (var c = 0; c + columnSpan <= cols; ++c) {
            if (!cellsFree(page, r, c, rowSpan, columnSpan, skipId))
                continue
            if (!nearest)
                return { row: r, column: c, rowSpan: rowSpan, columnSpan: columnSpan }
            var distance = (r - want.row) * (r - want.row) + (c - want.column) * (c - want.column)
            if (!best || distance < bestDistance) {
                best = { row: r, column: c, rowSpan: rowSpan, columnSpan: columnSpan }
                bestDistance = distance
            }
        }
    }
    return best
}

// Places a pasted block on its own cells when they are free, else on the
// first free place of the grid for its size (a block larger than the grid
// is cut to it). False, with the block unchanged, when no place is free.
function placePasted(block, page) {
    var cols = page.columnNumber, rows = page.rowNumber
    var rect = fitsGrid(block, page) ? blockRect(block, cols) : null
    var rowSpan = rect ? rect.rowSpan : 1, columnSpan = rect ? rect.columnSpan : 1
    rowSpan = Math.max(1, Math.min(rowSpan, rows))
    columnSpan = Math.max(1, Math.min(columnSpan, cols))
    var want = { row: rect ? rect.row : -1, column: rect ? rect.column : -1, rowSpan: rowSpan, columnSpan: columnSpan }
    var place = freePlace(page, want, undefined, false)
    if (!place)
        return false
    if (place !== want)
        block.setPositionFromCorner(cols, place.row, place.row + rowSpan - 1, place.column, place.column + columnSpan - 1)
    return true
}

// A place of row .. row + rowSpan - 1 and column .. column + columnSpan - 1
// moved and cut to lie inside the page's grid.
function clampedPlace(page, row, column, rowSpan, columnSpan) {
    var cols = page.columnNumber, rows = page.rowNumber
    rowSpan = Math.max(1, Math.min(rowSpan, rows))
    columnSpan = Math.max(1, Math.min(columnSpan, cols))
    return {
        row: Math.max(0, Math.min(row, rows - rowSpan)),
        column: Math.max(0, Math.min(column, cols - columnSpan)),
        rowSpan: rowSpan,
        columnSpan: columnSpan
    }
}
