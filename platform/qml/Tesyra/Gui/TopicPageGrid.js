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

// The cells (numbered from 1) that blocks of the page hold, the block
// skipId aside, as a map.
function takenCells(page, skipId) {
    var taken = {}
    var blocks = page.blockQmlList
    for (var i = 0; i < blocks.length; ++i) {
        if (skipId !== undefined && blocks[i].id === skipId)
            continue
        var cells = blocks[i].position
        for (var j = 0; j < cells.length; ++j)
            taken[cells[j]] = true
    }
    return taken
}

// Whether the cells row .. row + rowSpan - 1, column .. column +
// columnSpan - 1 of a grid of columns are none of the taken ones.
function cellsFree(taken, columns, row, column, rowSpan, columnSpan) {
    for (var r = row; r < row + rowSpan; ++r) {
        for (var c = column; c < column + columnSpan; ++c) {
            if (taken[r * columns + c + 1])
                return false
        }
    }
    return true
}

function takeCells(taken, columns, place) {
    for (var r = place.row; r < place.row + place.rowSpan; ++r) {
        for (var c = place.column; c < place.column + place.columnSpan; ++c)
            taken[r * columns + c + 1] = true
    }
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
    return freePlaceIn(page.columnNumber, page.rowNumber, takenCells(page, skipId), want, nearest)
}

// The same on a grid of columns x rows whose taken cells are a map.
function freePlaceIn(columns, rows, taken, want, nearest) {
    var rowSpan = want.rowSpan, columnSpan = want.columnSpan
    if (want.row >= 0 && cellsFree(taken, columns, want.row, want.column, rowSpan, columnSpan))
        return want
    var best = null, bestDistance = -1
    for (var r = 0; r + rowSpan <= rows; ++r) {
        for (var c = 0; c + columnSpan <= columns; ++c) {
            if (!cellsFree(taken, columns, r, c, rowSpan, columnSpan))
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

// Places a pasted block, whose cells are numbered on a grid of
// fromColumns columns (0 when not known: the page's), on the page: on its
// own place when that lies inside the grid and is free, else on the first
// free place row by row. It keeps its width and height in cells. False,
// with the block unchanged, when no place of its size is free.
function placePasted(block, page, fromColumns) {
    var cols = page.columnNumber, rows = page.rowNumber
    var known = fromColumns > 0
    var rect = known || fitsGrid(block, page) ? blockRect(block, known ? fromColumns : cols) : null
    var rowSpan = rect ? rect.rowSpan : 1, columnSpan = rect ? rect.columnSpan : 1
    if (rowSpan > rows || columnSpan > cols)
        return false
    var inside = rect !== null && rect.row + rowSpan <= rows && rect.column + columnSpan <= cols
    var want = { row: inside ? rect.row : -1, column: inside ? rect.column : -1, rowSpan: rowSpan, columnSpan: columnSpan }
    var place = freePlace(page, want, undefined, false)
    if (!place)
        return false
    block.setPositionFromCorner(cols, place.row, place.row + rowSpan - 1, place.column, place.column + columnSpan - 1)
    return true
}

// Where the blocks of the page go on a grid of columns x rows, as a list
// of {id, row, column, rowSpan, columnSpan} (blocks without cells left
// out): a block that fits keeps its place and size; the others (also one
// whose cells another block took first), the largest first, go to the free
// place of their size nearest to theirs, as a drag does. Null when one of
// them finds none.
function regridPlaces(page, columns, rows) {
    var lastColumns = page.columnNumber
    var blocks = page.blockQmlList
    var taken = {}
    var places = []
    var moving = []
    for (var i = 0; i < blocks.length; ++i) {
        var rect = blockRect(blocks[i], lastColumns)
        if (!rect)
            continue
        var place = { id: blocks[i].id, row: rect.row, column: rect.column, rowSpan: rect.rowSpan,
                      columnSpan: rect.columnSpan }
        places.push(place)
        if (rect.row + rect.rowSpan <= rows && rect.column + rect.columnSpan <= columns
                && cellsFree(taken, columns, rect.row, rect.column, rect.rowSpan, rect.columnSpan))
            takeCells(taken, columns, place)
        else
            moving.push({ place: place, order: moving.length })
    }
    moving.sort(function (a, b) {
        return b.place.rowSpan * b.place.columnSpan - a.place.rowSpan * a.place.columnSpan || a.order - b.order
    })
    for (var k = 0; k < moving.length; ++k) {
        var p = moving[k].place
        if (p.rowSpan > rows || p.columnSpan > columns)
            return null
        var want = { row: Math.min(p.row, rows - p.rowSpan), column: Math.min(p.column, columns - p.columnSpan),
                     rowSpan: p.rowSpan, columnSpan: p.columnSpan }
        var found = freePlaceIn(columns, rows, taken, want, true)
        if (!found)
            return null
        p.row = found.row
        p.column = found.column
        takeCells(taken, columns, p)
    }
    return places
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
