.pragma library
.import com.tesyra 1.0 as Tesyra

// The texts every list of the programs builds the same way: the search
// filter over names, categories and classrooms, and the date of a row.

// A text as the search compares it: accents removed, lower-cased.
function searchKey(text) {
    var s = text === undefined || text === null ? "" : String(text)
    return Tesyra.PathTool.removeAccents(s).toLowerCase()
}

// Whether a row with these fields stays under the search text: an empty
// search keeps every row; otherwise one field, trimmed, holds the search
// text, letter case and accents aside.
function matches(searchText, fields) {
    var key = searchKey(searchText)
    if (key === "")
        return true
    for (var i = 0; i < fields.length; ++i) {
        var field = fields[i] === undefined || fields[i] === null ? "" : String(fields[i])
        if (searchKey(field.trim()).indexOf(key) >= 0)
            return true
    }
    return false
}

function isValidDate(d) {
    return d !== undefined && d !== null && d instanceof Date && !isNaN(d.getTime())
}

// The interface language's locale: the engine's UI language, which the
// programs keep to their language (their default locale stays English,
// United States); without one, the default locale.
function interfaceLocale() {
    var language = Qt.uiLanguage
    return language ? Qt.locale(language) : Qt.locale()
}

// The date of a row in the module's lists: the day in the short form of the
// interface language; "" without a valid date.
function dateText(d) {
    return isValidDate(d) ? d.toLocaleDateString(interfaceLocale(), 1 /* Locale.ShortFormat */) : ""
}

// A day and time in the short form of the interface language; "" without a
// valid date.
function dateTimeText(d) {
    return isValidDate(d) ? d.toLocaleString(interfaceLocale(), 1 /* Locale.ShortFormat */) : ""
}
