.pragma library

// The rows in groups by the value of key: a group for each value, in the
// order its first row came, holding its rows in their order. A list view
// with sections on that key then shows every value's header once.
function grouped(rows, key) {
    var order = [];
    var groups = {};
    for (var i = 0; i < rows.length; ++i) {
        var value = String(rows[i][key]);
        if (!groups.hasOwnProperty(value)) {
            groups[value] = [];
            order.push(value);
        }
        groups[value].push(rows[i]);
    }
    var result = [];
    for (var j = 0; j < order.length; ++j) {
        var group = groups[order[j]];
        for (var k = 0; k < group.length; ++k)
            result.push(group[k]);
    }
    return result;
}
