// Shared steps of the Qt Quick tests (the pages' and the modules'): finding
// items, filling the model of the test home and opening the program's main
// window.

// The object of that name below item: its child items first, then a
// control's content item, then the objects it holds that are not items (a
// popup, a timer).
function findChild(item, name) {
    if (!item)
        return null;
    if (item.objectName === name)
        return item;
    var kids = item.children || [];
    for (var i = 0; i < kids.length; ++i) {
        var found = findChild(kids[i], name);
        if (found)
            return found;
    }
    if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item) {
        var inContent = findChild(item.contentItem, name);
        if (inContent)
            return inContent;
    }
    var held = item.resources || [];
    for (var j = 0; j < held.length; ++j) {
        var heldFound = findChild(held[j], name);
        if (heldFound)
            return heldFound;
    }
    return null;
}

// The row of that name in a list view as the view stands after its model's
// last change: a view takes changes at its next frame and until then still
// holds the rows it had, with what they showed.
function findRow(view, name) {
    if (!view)
        return null;
    view.forceLayout();
    return findChild(view.contentItem, name);
}

// The row at index of a list or grid view as the view stands after its
// model's last change (see findRow).
function rowAt(view, index) {
    if (!view)
        return null;
    view.forceLayout();
    return view.itemAtIndex(index);
}

// The shown button (any clickable item) below item with that text, or null.
function findButton(item, text) {
    if (!item)
        return null;
    if (item.text === text && item.clicked !== undefined && item.visible)
        return item;
    var kids = item.children;
    for (var i = 0; i < kids.length; ++i) {
        var found = findButton(kids[i], text);
        if (found)
            return found;
    }
    return null;
}

// The popup opens and closes at once: its enter and exit transitions are
// taken off.
function withoutTransitions(popup) {
    popup.enter = null;
    popup.exit = null;
}

// Items below item (popups' contents included) for which test answers true.
function findAll(item, test, found) {
    found = found || [];
    if (!item)
        return found;
    if (test(item))
        found.push(item);
    var kids = item.children;
    for (var i = 0; i < kids.length; ++i)
        findAll(kids[i], test, found);
    if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item)
        findAll(item.contentItem, test, found);
    return found;
}

// The block items a page view shows, found by their public properties.
function blockItems(pageView) {
    return findAll(pageView, function (item) {
        return item.kindItem !== undefined && item.kind !== undefined && item.editable !== undefined
               && item.locked !== undefined && item.isMobile !== undefined;
    }, []);
}

function makeObject(type, parent, properties) {
    var object = Qt.createQmlObject("import com.tesyra 1.0 as Tesyra; Tesyra." + type + " {}", parent);
    for (var key in properties)
        object[key] = properties[key];
    return object;
}

function addKid(testCase, name, classroom) {
    var kid = makeObject("Kid", testCase, { "name": name, "classroom": classroom });
    testCase.verify(tesyraKid.addKid(kid));
    kid.destroy();
}

// A topic with one course per package name, versions 1, 2, ...
function addTopic(testCase, name, category, packages) {
    var topic = makeObject("Topic", testCase, { "name": name, "category": category });
    for (var i = 0; i < packages.length; ++i) {
        var course = makeObject("Course", testCase, { "version": i + 1, "package": packages[i] });
        testCase.verify(topic.addCourse(course));
        course.destroy();
    }
    testCase.verify(tesyraTopic.addTopic(topic));
    topic.destroy();
}

function topicLocalId(name) {
    var topics = tesyraTopic.topicQmlList;
    for (var i = 0; i < topics.length; ++i) {
        if (topics[i].name === name)
            return topics[i].id;
    }
    return -1;
}

function kidLocalId(name) {
    var kids = tesyraKid.kidQmlList;
    for (var i = 0; i < kids.length; ++i) {
        if (kids[i].name === name)
            return kids[i].id;
    }
    return -1;
}

// The package document of a course: one entry of pages per page, each the
// number of input fields of that page (one row of cells, numbered from 1).
function packageJson(name, pages) {
    var list = [];
    for (var i = 0; i < pages.length; ++i) {
        var blocks = [];
        for (var j = 0; j < pages[i]; ++j)
            blocks.push({ "type": "input_text", "position": [j + 1], "text": "", "placeholder": "answer " + (i + 1) });
        list.push({ "index": i, "rowNumber": 1, "columnNumber": Math.max(1, pages[i]), "background": "white",
                    "blocks": blocks, "seen": false });
    }
    return JSON.stringify({ "name": name, "directory": "", "width": 800, "height": 500, "pages": list,
                            "definitions": [] });
}

// How many pixels of the window, as drawn, at the item's place pass test;
// inset (a fraction of the item's sides, 0 by default) leaves its edges out.
function countDrawnPixels(testCase, window, item, test, inset) {
    var image = testCase.grabImage(window.overlay);
    var margin = inset || 0;
    var corner = item.mapToItem(window.overlay, item.width * margin, item.height * margin);
    var width = item.width * (1 - 2 * margin);
    var height = item.height * (1 - 2 * margin);
    var count = 0;
    for (var x = Math.round(corner.x); x < Math.round(corner.x + width); ++x) {
        for (var y = Math.round(corner.y); y < Math.round(corner.y + height); ++y) {
            if (test(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// A picture as a course being made holds it (a media folder of a course in
// the program's temporary folder), for writeArchive to pack; its path.
function writePicture(testCase, tempPath, name) {
    var path = tempPath + "/" + name + "_source/images/" + name + ".svg";
    testCase.verify(testSupport.writeFile(path,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">"
        + "<rect width=\"400\" height=\"300\" fill=\"#4CAF50\"/><circle cx=\"200\" cy=\"150\" r=\"90\" fill=\"#FFEB3B\"/></svg>"));
    return path;
}

function writeCourse(testCase, name, pages) {
    testCase.verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath(name), packageJson(name, pages)));
}

// The program's main window, active, with the test case's keys going to it.
function openWindow(testCase) {
    var component = Qt.createComponent("qrc:/main.qml");
    testCase.compare(component.status, Component.Ready, component.errorString());
    var window = component.createObject(null);
    testCase.verify(window);
    testCase.verify(testSupport.setUpdaterAside(window));
    testCase.parent = window.contentItem;
    // The home page the welcome page opens comes at once: how it comes is
    // no case's concern.
    withoutStackTransitions(testCase, window, function () {
        window.requestActivate();
        testCase.tryCompare(window, "active", true, 30000);
    }, function () { return window.pageStack.depth === 2 && !window.pageStack.busy; });
    testCase.tryCompare(window.pageStack, "depth", 2, 30000);
    testCase.tryCompare(window.pageStack, "busy", false, 30000);
    return window;
}

function closeWindow(testCase, window, root) {
    if (!window)
        return;
    // Pages still being made when the engine goes would be reported.
    while (window.pageStack.depth > 2) {
        window.pageStack.currentItem.pop(null, true);
        testCase.tryCompare(window.pageStack, "busy", false, 30000);
        testSupport.drainEvents();
    }
    // No loader of the window may still be making its item.
    testCase.tryVerify(function () {
        return findAll(window.contentItem, function (item) {
            return item.status === 2 && item.sourceComponent !== undefined && item.asynchronous !== undefined; // Loader.Loading
        }, []).length === 0;
    }, 30000, "loaders at rest");
    // Nor may anything else still be made asynchronously (the popups' loaders,
    // the blocks' own), while the window is there to let it go on.
    testCase.tryVerify(function () { return testSupport.incubatingCount(window) === 0; }, 30000,
                       "nothing still being made");
    // An object-typed property turns null once the window is really gone.
    var guard = Qt.createQmlObject("import QtQml 2.2; QtObject { property QtObject target }", testCase);
    guard.target = window;
    testCase.parent = root;
    window.destroy();
    testCase.tryVerify(function () { return guard.target === null; }, 30000, "window destroyed");
    guard.destroy();
    // What the teardown posted (deferred deletions, queued calls) is delivered
    // before the engine goes.
    testSupport.drainEvents();
}

// Runs work with the page stack's push and pop transitions off, and waits
// until until() answers true (the page work leads to is on the stack, at
// rest) before it puts them back: the pages come and go at once.
function withoutStackTransitions(testCase, window, work, until) {
    var stack = window.pageStack;
    var names = ["pushEnter", "pushExit", "popEnter", "popExit"];
    var saved = {};
    for (var i = 0; i < names.length; ++i) {
        saved[names[i]] = stack[names[i]];
        stack[names[i]] = null;
    }
    try {
        work();
        testCase.tryVerify(until, 30000, "the page stack at rest");
    } finally {
        for (var j = 0; j < names.length; ++j)
            stack[names[j]] = saved[names[j]];
    }
}

// Opens the kid's topic list from the home page, as a click on the row does.
// The list comes at once: how it comes is no case's concern.
function openKid(testCase, window, name) {
    var home = window.pageStack.currentItem;
    testCase.compare(home.objectName, "home");
    withoutStackTransitions(testCase, window, function () { home.openKid(kidLocalId(name)); },
                            function () { return window.pageStack.depth === 3; });
    testCase.tryCompare(window.pageStack, "depth", 3, 30000);
    testCase.tryCompare(window.pageStack, "busy", false, 30000);
    return window.pageStack.currentItem;
}

// Opens a topic from the topic list; answers the package view once its
// first page has loaded.
function openTopic(testCase, window, name, version) {
    var list = window.pageStack.currentItem;
    testCase.compare(list.objectName, "topicList");
    var depth = window.pageStack.depth;
    list.openTopic(topicLocalId(name), version === undefined ? -1 : version);
    testCase.tryCompare(window.pageStack, "depth", depth + 1, 30000);
    testCase.tryCompare(window.pageStack, "busy", false, 30000);
    var topic = window.pageStack.currentItem;
    testCase.compare(topic.objectName, "topic");
    var packageView = null;
    testCase.tryVerify(function () {
        packageView = findChild(topic, "packageView");
        return packageView !== null && packageView.__loaded;
    }, 30000, "the course is shown");
    testCase.tryVerify(function () { return currentPageView(packageView) !== null; }, 30000, "the first page is shown");
    return packageView;
}

function swipeViewOf(packageView) {
    return findChild(packageView, "swipeView");
}

// The page view of the current page once it has loaded, else null.
function currentPageView(packageView) {
    var swipe = swipeViewOf(packageView);
    var loader = swipe.currentItem;
    if (!loader || !loader.item || !loader.item.pageItem.loaded)
        return null;
    return loader.item.pageItem;
}

function activeLoaders(packageView) {
    var swipe = swipeViewOf(packageView);
    var active = [];
    for (var i = 0; i < swipe.count; ++i) {
        if (swipe.itemAt(i).active)
            active.push(i);
    }
    return active;
}

function resultPath(kidName, packageName) {
    return appInterface.getKidPackagePath(kidLocalId(kidName), packageName);
}

function readResult(path) {
    var text = testSupport.readFile(path);
    return text === "" ? null : JSON.parse(text);
}

// Objects that the main window declares, by their object names (the
// window's ids are not reachable from a test document).
function loginViewOf(window) {
    return testSupport.findObject(window, "loginView");
}

// Where the sign-in view's refusal message goes out of what the view shows
// (its content less the margin around the fields); "" when it lies whole
// inside.
function warningOutside(loginView) {
    var label = findChild(loginView.contentItem, "warningLabel");
    var inner = loginView.contentItem;
    var margin = loginView.contentMargin;
    var box = label.mapToItem(inner, 0, 0, label.width, Math.max(label.height, label.contentHeight));
    if (box.y >= margin && box.y + box.height <= inner.height - margin && box.x >= margin
            && box.x + box.width <= inner.width - margin)
        return "";
    return "message at " + box.x + "," + box.y + " " + box.width + "x" + box.height + " in " + inner.width + "x"
        + inner.height + " less " + margin;
}

function connectionOf(window) {
    return testSupport.findObject(window, "managerConnection");
}

// Types text into the item that has the focus, one key at a time.
function typeText(testCase, text) {
    for (var i = 0; i < text.length; ++i)
        testCase.keyClick(text.charAt(i));
}

// Waits for a frame of what the window shows now. A frame is asked for
// first: a window at rest draws none, and the wait would last its whole
// timeout.
function waitForFrame(testCase, window) {
    window.update();
    testCase.verify(testSupport.waitForFrame(window.contentItem, 30000), "a frame drawn");
}

// Waits until the page stack shows the page of that object name, at rest.
// The pages above home (the window's second page) leave at once (immediate:
// StackView.Immediate): how they leave is no case's concern.
function leaveToHome(testCase, window, immediate) {
    var stack = window.pageStack;
    if (stack.depth > 2)
        stack.pop(stack.get(1), immediate);
    testCase.tryCompare(stack, "busy", false, 30000);
}

function waitForPage(testCase, window, name) {
    testCase.tryVerify(function () {
        return window.pageStack.currentItem && window.pageStack.currentItem.objectName === name
               && !window.pageStack.busy;
    }, 30000, "page " + name);
    return window.pageStack.currentItem;
}

// Hovers button until its tool tip shows. A bar laid out again under a
// still pointer takes the hover away: the pointer comes back onto the button
// (a pixel aside, so that it is a move) until the tip holds.
function hoverUntilTip(testCase, button, what) {
    var step = 0;
    testCase.tryVerify(function () {
        if (!button.hovered)
            testCase.mouseMove(button, button.width / 2 + (++step % 2), button.height / 2);
        return button.hovered && button.ToolTip.toolTip.visible;
    }, 30000, what + " tip");
}
