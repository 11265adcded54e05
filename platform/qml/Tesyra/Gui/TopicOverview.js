.pragma library

// What the two topic overviews share: the rows of the root model's topics
// that match a search text.

function matches(pathTool, filter, topic) {
    if (filter === "")
        return true
    var fields = [topic.name, topic.category, topic.description]
    for (var i = 0; i < fields.length; ++i) {
        if (pathTool.removeAccents(String(fields[i])).toLowerCase().trim().indexOf(filter) >= 0)
            return true
    }
    return false
}

// A topic's date as the pages show it: the short form of the default locale,
// which follows the interface language (month names included).
function dateText(d) {
    return d && !isNaN(d.getTime()) ? d.toLocaleDateString(Qt.locale(), 1 /* Locale.ShortFormat */) : ""
}

function dateValue(topic) {
    var d = topic.getLastDateTime()
    return d && !isNaN(d.getTime()) ? d.getTime() : 0
}

// Rows {id, name, category, description, date, dateValue, count} of the
// topics of `topics` (a QML list) that match `searchText`.
function rows(pathTool, topics, searchText) {
    var filter = pathTool.removeAccents(String(searchText || "")).toLowerCase().trim()
    var list = []
    for (var i = 0; i < topics.length; ++i) {
        var t = topics[i]
        if (!matches(pathTool, filter, t))
            continue
        var d = t.getLastDateTime()
        list.push({
            "id": t.id,
            "name": t.name,
            "category": t.category,
            "description": t.getDescriptionLine(),
            "date": dateText(d),
            "dateValue": dateValue(t),
            "count": t.courseQmlList.length,
            "online": t.databaseId >= 0
        })
    }
    return list
}
