// The check of the page tests in French: the texts a window shows, and those
// of them that are English sources of translated messages.
.import "helpers.js" as H

// A set (an object of true values) of the catalogue's translated sources.
function englishSources(sources) {
    var english = {};
    for (var i = 0; i < sources.length; ++i)
        english[sources[i]] = true;
    return english;
}

// The texts shown under roots (a window's contents and its popups): texts,
// placeholders of empty fields and the titles of pages with a bar.
function shownTexts(roots) {
    var found = [];
    for (var r = 0; r < roots.length; ++r) {
        H.findAll(roots[r], function (item) {
            if (!item.visible || item.opacity === 0 || item.width <= 0 || item.height <= 0)
                return false;
            var shown = typeof item.text === "string" ? item.text : "";
            if (shown === "" && typeof item.placeholderText === "string")
                shown = item.placeholderText;
            if (shown !== "")
                found.push(shown);
            if (typeof item.title === "string" && item.title !== "" && item.appBar !== undefined)
                found.push(item.title);
            return false;
        }, []);
    }
    return found;
}

// The texts that are English sources, each once.
function englishLeft(texts, english) {
    var left = [];
    for (var i = 0; i < texts.length; ++i) {
        if (english[texts[i]] === true && left.indexOf(texts[i]) < 0)
            left.push(texts[i]);
    }
    return left;
}
