.pragma library

// Shared helpers of the module's components.

function isWebUrl(url) {
    var s = String(url === undefined || url === null ? "" : url).trim().toLowerCase()
    return s.indexOf("http://") === 0 || s.indexOf("https://") === 0
}

function hasScheme(s) {
    return /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(s) && !/^[a-zA-Z]:[\\/]/.test(s)
}

// A file path or address as a URL for an Image or a Video. Paths become
// file URLs; addresses with a scheme other than file, qrc, http, https or
// image providers give the empty URL.
function toUrl(path) {
    var s = String(path === undefined || path === null ? "" : path)
    if (s === "")
        return ""
    if (!hasScheme(s)) {
        s = s.replace(/\\/g, "/")
        if (/^[a-zA-Z]:\//.test(s))
            return "file:///" + encodeURI(s)
        return "file://" + encodeURI(s)
    }
    var lower = s.toLowerCase()
    if (lower.indexOf("file:") === 0 || lower.indexOf("qrc:") === 0 || lower.indexOf("image:") === 0
            || isWebUrl(s))
        return s
    return ""
}

// A folder as the base URL its relative addresses resolve against; "" for
// no folder.
function folderUrl(folder) {
    var url = toUrl(folder)
    if (url === "" || String(folder).toLowerCase().indexOf("file:") !== 0 && hasScheme(String(folder)))
        return ""
    return url.charAt(url.length - 1) === "/" ? url : url + "/"
}

// The local path of a file URL or a plain path; "" for anything else.
function localPath(path) {
    var s = String(path === undefined || path === null ? "" : path)
    if (s === "")
        return ""
    if (s.toLowerCase().indexOf("file://") === 0)
        return decodeURIComponent(s.substring(7))
    if (hasScheme(s))
        return ""
    return s.replace(/\\/g, "/")
}

// A course video file: a local file inside the "videos" folder of an
// unpacked course, with no ".." step that could lead out of it.
function isCourseVideoFile(path) {
    var p = localPath(path)
    if (p === "")
        return false
    var parts = p.split("/")
    if (parts.indexOf("..") !== -1 || parts.indexOf(".") !== -1)
        return false
    return parts.length >= 2 && parts[parts.length - 2] === "videos" && parts[parts.length - 1] !== ""
}

// The scale that shows a page of pageWidth by pageHeight whole in a view of
// viewWidth by viewHeight: a page is laid out at its own size and scaled,
// so that its texts and cells keep their proportions on every screen.
function fitScale(pageWidth, pageHeight, viewWidth, viewHeight) {
    if (!(pageWidth > 0 && pageHeight > 0 && viewWidth > 0 && viewHeight > 0))
        return 1
    return Math.min(viewWidth / pageWidth, viewHeight / pageHeight)
}

// The side of the square a picture is decoded into for an item of this
// size: enough for any fill mode, in steps so a resize seldom reloads it.
function decodeSide(width, height) {
    var side = Math.max(Number(width) || 0, Number(height) || 0, 1)
    return Math.ceil(side / 256) * 256
}

// Image.fillMode values by name (Stretch 0 ... Pad 6); fit by default.
function fillMode(name) {
    var modes = { "Stretch": 0, "PreserveAspectFit": 1, "PreserveAspectCrop": 2, "Tile": 3,
                  "TileVertically": 4, "TileHorizontally": 5, "Pad": 6 }
    var m = modes[String(name)]
    return m === undefined ? 1 : m
}

// Grid placement of a list of cells numbered row * columns + column + 1.
function cellRect(cells, columns) {
    columns = Math.max(1, columns)
    var rowMin = -1, rowMax = -1, colMin = -1, colMax = -1
    for (var i = 0; i < cells.length; ++i) {
        var c = cells[i] - 1
        if (c < 0)
            continue
        var r = Math.floor(c / columns), col = c % columns
        if (rowMin < 0 || r < rowMin) rowMin = r
        if (r > rowMax) rowMax = r
        if (colMin < 0 || col < colMin) colMin = col
        if (col > colMax) colMax = col
    }
    if (rowMin < 0)
        return null
    return { row: rowMin, column: colMin, rowSpan: rowMax - rowMin + 1, columnSpan: colMax - colMin + 1 }
}

// A glossary link of a text block: "tesyra://definition/<name>".
function isDefinitionUrl(url) {
    return String(url === undefined || url === null ? "" : url).indexOf("tesyra://definition") === 0
}

// The names a glossary link may mean: the text after its last "/" as
// written, then percent-decoded when that differs. Empty for other links.
function definitionNames(url) {
    if (!isDefinitionUrl(url))
        return []
    var parts = String(url).split("/")
    var name = parts[parts.length - 1]
    if (name === "")
        return []
    var names = [name]
    try {
        var decoded = decodeURIComponent(name)
        if (decoded !== name && decoded !== "")
            names.push(decoded)
    } catch (e) {
    }
    return names
}

// Why a picture the author chose is refused, naming the file: problem is
// the reason EditorSupport.imageProblem gives. The texts are of this
// file's own context: qsTr would take the calling document's.
function imageRefusal(problem, name) {
    switch (problem) {
    case "empty":
        return qsTranslate("Util", "The picture %1 cannot be added: the file is empty.").arg(name)
    case "format":
        return qsTranslate("Util", "The picture %1 cannot be added: it is not an image in a format that can be shown.").arg(name)
    case "large":
        return qsTranslate("Util", "The picture %1 cannot be added: it is too large to be shown.").arg(name)
    case "outside":
        return qsTranslate("Util", "The picture %1 cannot be added: it uses files outside itself.").arg(name)
    case "damaged":
        return qsTranslate("Util", "The picture %1 cannot be added: the image is damaged or incomplete.").arg(name)
    default:
        return qsTranslate("Util", "The picture %1 cannot be added: the file cannot be read.").arg(name)
    }
}
