// Outside text with markup in it (a name from the service, a kid record, a
// course text), and whether the views show it as typed: the names hold
// <b>tag</b> and a picture on the test's own loopback server, which a view
// laying the name out as rich text would fetch.
.import "helpers.js" as H

// Text.PlainText and Text.RichText.
var plainText = 0;
var richText = 1;

// A name for the view of that tag (letters only).
function name(tag) {
    return "<b>" + tag + "</b><img src=\"" + testSupport.watchUrl() + "/" + tag + ".png\">";
}

// The items below root whose text holds the name of tag, and those of them
// that do not show it as typed: the name raw in an item that reads markup,
// or escaped in one that does not.
function check(root, tag) {
    var raw = "<b>" + tag + "</b>";
    var escaped = "&lt;b&gt;" + tag + "&lt;/b&gt;";
    var shown = [];
    var wrong = [];
    H.findAll(root, function (item) {
        var text = item.text;
        if (typeof text !== "string")
            return false;
        var format = item.textFormat;
        if (text.indexOf(raw) >= 0) {
            shown.push(item);
            if (format !== undefined && format !== plainText)
                wrong.push(String(item) + " '" + item.objectName + "' format " + format + ": " + text);
        } else if (text.indexOf(escaped) >= 0) {
            shown.push(item);
            if (format === undefined || format === plainText)
                wrong.push(String(item) + " '" + item.objectName + "' shows the escaped form: " + text);
        }
        return false;
    }, []);
    return { "shown": shown.length, "wrong": wrong };
}

// Waits until the loopback server has the request of a rich text of the
// test's own, made now: what the views asked before it has come by then.
// Answers the paths asked before it.
function requestsBefore(testCase, parent, tag) {
    var probe = Qt.createQmlObject("import QtQuick 2.10; Text { textFormat: Text.RichText }", parent);
    probe.text = "<img src=\"" + testSupport.watchUrl() + "/probe_" + tag + ".png\">";
    var path = "/probe_" + tag + ".png";
    testCase.tryVerify(function () { return testSupport.watchedPaths().indexOf(path) >= 0; }, 30000,
                       "the probe's request");
    probe.destroy();
    var paths = testSupport.watchedPaths();
    var before = paths.slice(0, paths.indexOf(path));
    testSupport.clearWatched();
    return before;
}

// Whether a transfer panel below root has a message with the name of tag.
function transferShows(root, tag) {
    return H.findAll(root, function (item) {
        return item.client !== undefined && item.client !== null && item.visible
               && String(item.client.message).indexOf("<b>" + tag + "</b>") >= 0;
    }, []).length > 0;
}

