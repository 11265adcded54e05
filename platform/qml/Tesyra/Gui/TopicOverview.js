.pragma library
.import "Texts.js" as Texts

// What the two topic overviews share: the rows of the root model's topics
// that match a search text.

function dateValue(topic) {
    var d = topic.getLastDateTime()
    return Texts.isValidDate(d) ? d.getTime() : 0
}

// Rows {id, name, category, description, date, dateValue, count} of the
// topics of `topics` (a QML list) that match `searchText`.
function rows(topics, searchText) {
    var filter = String(searchText || "").trim()
    var list = []
    for (var i = 0; i < topics.length; ++i) {
        var t = topics[i]
        if (!Texts.matches(filter, [t.name, t.category, t.description]))
            continue
        list.push({
            "id": t.id,
            "name": t.name,
            "category": t.category,
            "description": t.getDescriptionLine(),
            "date": Texts.dateText(t.getLastDateTime()),
            "dateValue": dateValue(t),
            "count": t.courseQmlList.length,
            "online": t.databaseId >= 0
        })
    }
    return list
}

// The rows' dates of a model that rows() filled, written again in the
// interface language (after a switch of language).
function relabelDates(model) {
    for (var i = 0; i < model.count; ++i) {
        var value = model.get(i).dateValue
        model.setProperty(i, "date", value ? Texts.dateText(new Date(value)) : "")
    }
}
