.pragma library

// The reader's decisions, apart from its items: which page loaders come
// when, where the kid's earlier answers are read from, and when the
// answers are written. A reader keeps one state object (newState()) and
// hands its packages and tools in.

// Page loaders added at once when a package is shown (the first page and
// its neighbour), then per pass of the event loop.
var firstPageCount = 2;
var pagesPerPass = 20;

function newState() {
    return {
        // The kid's earlier results read while the archive is unpacked: the
        // file read ("" when none was read) and its package (null when none).
        savedResults: null,
        savedResultsPath: "",
        // The last write of the result file failed: the answers are only in
        // the package shown, and the next save writes them again.
        saveFailed: false,
        // The number of pages shown; the pages whose loaders are still to
        // come, from laterPage on (null when none are).
        pageCount: 0,
        laterPages: null,
        laterPage: 0,
        // The copy the answers are compared with is still to be made.
        baselinePending: false,
        // The result file is copied aside before it is next written: the
        // course changed since it was saved.
        keepBeforeWrite: false,
        // Some earlier answers found no place in the course shown: they
        // stay in the result file, and in its copy once it is written.
        answersUnplaced: false
    };
}

// The pages are gone: nothing more is added nor copied.
function resetPages(state) {
    state.laterPages = null;
    state.laterPage = 0;
    state.baselinePending = false;
    state.pageCount = 0;
}

// The name of an archive's package: its file name up to the first dot.
function packageName(archivePath) {
    return String(archivePath).replace(/^.*[\/\\]/, "").split(".")[0];
}

// The current kid's result file of a package, "" without a kid or a name;
// facade is the application's (getCurrentKidId(), getKidPackagePath()).
function resultPath(facade, name) {
    var kidId = facade.getCurrentKidId();
    return kidId !== -1 && name !== "" ? facade.getKidPackagePath(kidId, name) : "";
}

// Reads the result file at path ahead ("" reads nothing); readJson(path)
// gives a package or null.
function readSavedResults(state, path, readJson) {
    dropSavedResults(state);
    if (path === "")
        return;
    state.savedResults = readJson(path);
    state.savedResultsPath = path;
}

function dropSavedResults(state) {
    if (state.savedResults)
        state.savedResults.destroy();
    state.savedResults = null;
    state.savedResultsPath = "";
}

// Merges the kid's earlier answers of the result file at path into pkg:
// the file read ahead when it is that one, else read now; merge(pkg, saved)
// places them and tells whether the course changed and whether some found
// no place ({ changed, lost }; without it, the package's own merge by
// position). True when a result was merged; a missing or unreadable file
// merges nothing.
function mergeSavedResults(state, pkg, path, readJson, merge) {
    state.keepBeforeWrite = false;
    state.answersUnplaced = false;
    if (path === "")
        return false;
    var saved;
    if (path === state.savedResultsPath) {
        saved = state.savedResults;
        state.savedResults = null;
        state.savedResultsPath = "";
    } else {
        saved = readJson(path);
    }
    // A file there that cannot be read is set aside by the write itself.
    if (!saved)
        return false;
    if (merge) {
        var report = merge(pkg, saved);
        state.keepBeforeWrite = report.changed === true;
        state.answersUnplaced = report.lost === true;
    } else {
        pkg.mergeAnswers(saved);
    }
    saved.destroy();
    return true;
}

// Starts showing pages (a list): the loaders of pages 0 to the index
// returned are added at once, the others by nextPages().
function startPages(state, pages) {
    state.pageCount = pages.length;
    state.laterPages = pages;
    state.laterPage = Math.min(firstPageCount, pages.length);
    return state.laterPage;
}

// Pages whose loaders are still to come.
function hasLaterPages(state) {
    return state.laterPages !== null && state.laterPage < state.laterPages.length;
}

// The next pages whose loaders are to be added, { from, to } (to
// excluded), or null when none are.
function nextPages(state) {
    if (!hasLaterPages(state))
        return null;
    var from = state.laterPage;
    var to = Math.min(from + pagesPerPass, state.laterPages.length);
    state.laterPage = to;
    return { "from": from, "to": to };
}

// Every page has its loader.
function pagesDone(state) {
    state.laterPages = null;
}

// The indexes of the page loaders to hold among count, the current one
// first: the current page (none when currentIndex is out of range) and,
// with neighbours, the pages before and after it.
function wantedPages(currentIndex, count, neighbours) {
    if (currentIndex < 0 || currentIndex >= count)
        return [];
    var wanted = [currentIndex];
    if (neighbours) {
        if (currentIndex > 0)
            wanted.push(currentIndex - 1);
        if (currentIndex + 1 < count)
            wanted.push(currentIndex + 1);
    }
    return wanted;
}

// The indexes of live that wanted no longer holds, in their order.
function releasedPages(live, wanted) {
    return live.filter(function (index) { return wanted.indexOf(index) < 0; });
}

// The numbers of the page text, { current, count } with current counted
// from 1, or null without pages.
function pageNumbers(currentIndex, pageCount) {
    return pageCount > 0 ? { "current": currentIndex + 1, "count": pageCount } : null;
}

// The page text of the phone buttons (not translated), "" without pages.
function phoneText(numbers) {
    return numbers ? "Page\n%1/%2".arg(numbers.current).arg(numbers.count) : "";
}

// The index of the page with that id in pages, 0 when none has it.
function pageIndex(pages, pageId) {
    for (var i = 0; i < pages.length; ++i) {
        if (pages[i].id === pageId)
            return i;
    }
    return 0;
}

// The copy of the package shown is to be made before anything changes it.
function holdBaseline(state) {
    state.baselinePending = true;
}

// initial := a copy of current, once after holdBaseline().
function makeBaseline(state, initial, current) {
    if (!state.baselinePending)
        return;
    state.baselinePending = false;
    initial.merge(current);
}

// Writes current to the current kid's result file when it differs from
// initial (what was last read or written); without a kid nothing is
// written. facade gives the kid and the result path ("" when there is
// none), write(path) writes current there and tells whether it did, and
// keep(path) copies the file there aside (true when done or nothing is
// there), which comes first after a changed course. Only a successful write
// makes initial a copy of current again. A copy that cannot be made is
// tried once: the write goes on without it. Gives { ok, written, failure,
// recovered, keepFailed }: failure "path" (no result file) or "write",
// recovered when this write follows a failed one, keepFailed when the copy
// was tried and could not be made.
function save(state, initial, current, facade, write, keep) {
    makeBaseline(state, initial, current);
    var kidId = facade.getCurrentKidId();
    if (initial.compare(current) || kidId === -1)
        return { "ok": true, "written": false, "failure": "", "recovered": false, "keepFailed": false };
    var path = facade.getKidPackagePath(kidId, current.name);
    var keepFailed = false;
    if (path !== "" && state.keepBeforeWrite && keep) {
        state.keepBeforeWrite = false;
        keepFailed = !keep(path);
    }
    if (path === "" || !write(path)) {
        state.saveFailed = true;
        return { "ok": false, "written": false, "failure": path === "" ? "path" : "write", "recovered": false,
                 "keepFailed": keepFailed };
    }
    initial.merge(current);
    var recovered = state.saveFailed;
    state.saveFailed = false;
    return { "ok": true, "written": true, "failure": "", "recovered": recovered, "keepFailed": keepFailed };
}

// What the error view's retry does: after a failed save it writes the
// answers again ("commit" the page shown, or "save" when no page is
// shown); otherwise it reads the archive again ("reload").
function retryAction(state, pageShown) {
    if (!state.saveFailed)
        return "reload";
    return pageShown ? "commit" : "save";
}
