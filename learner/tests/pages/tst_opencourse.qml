import QtQuick 2.10
import QtQuick.Window 2.10
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// Opening a long course: the archive is read from the tap on, the topic
// page comes without a transition, and the first page is shown before the
// loaders of pages that cannot be seen yet are made.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "OpenCourse"
        when: windowShown

        readonly property string kid: "Léa"
        readonly property int pageCount: 200
        property var window: null
        property var benchmarks: []
        // What the package view held when its first page said it had loaded.
        property var atFirstPage: null
        // Every value the page stack's busy flag took during an open.
        property var busyValues: []
        // Frames begun between the first page shown and the end of the
        // package view's loading (-1 before the first page).
        property int framesWhileAdding: -1
        property bool allAdded: false
        // The package read was handed to the package view (its pages are
        // being added).
        property bool packageShown: false
        // Called in the pass after the first page said it had loaded, as a
        // kid's tap would come (null: nothing to do).
        property var firstPageAction: null

        Connections {
            target: logManager
            function onBenchmark(message) {
                testCase.benchmarks.push(message);
                if (testCase.atFirstPage === null && /^Load page 0 in/.test(message)) {
                    testCase.atFirstPage = testCase.packageState();
                    testCase.framesWhileAdding = 0;
                    if (testCase.firstPageAction) {
                        Qt.callLater(testCase.firstPageAction);
                        testCase.firstPageAction = null;
                    }
                }
                if (/^Load \d+ pages/.test(message))
                    testCase.packageShown = true;
                if (/^Load long_1 in/.test(message))
                    testCase.allAdded = true;
            }
        }

        // What each frame showed from a tap on until the first page (null
        // when not recording).
        property var frames: null
        property var topicList: null

        Connections {
            target: testCase.window
            function onAfterAnimating() {
                if (testCase.framesWhileAdding >= 0 && !testCase.allAdded)
                    ++testCase.framesWhileAdding;
                if (testCase.frames !== null)
                    testCase.frames.push(testCase.frameState());
            }
        }

        Connections {
            target: testCase.window ? testCase.window.pageStack : null
            function onBusyChanged() { testCase.busyValues.push(testCase.window.pageStack.busy); }
        }

        function initTestCase() {
            H.addKid(testCase, kid, "CE1");
            H.addTopic(testCase, "Long", "Sciences", ["long_1"]);
            var pages = [];
            for (var i = 0; i < pageCount; ++i)
                pages.push(1);
            H.writeCourse(testCase, "long_1", pages);
            // Long enough to read that the wait view is drawn first.
            var many = [];
            for (var j = 0; j < 1000; ++j)
                many.push(6);
            H.addTopic(testCase, "Énorme", "Sciences", ["huge_1"]);
            H.writeCourse(testCase, "huge_1", many);
            H.addTopic(testCase, "Court", "Sciences", ["short_1"]);
            H.writeCourse(testCase, "short_1", [1, 2]);
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function init() {
            frames = null;
            benchmarks = [];
            atFirstPage = null;
            busyValues = [];
            framesWhileAdding = -1;
            allAdded = false;
            packageShown = false;
            firstPageAction = null;
        }

        function cleanup() {
            while (window.pageStack.depth > 3) {
                window.pageStack.currentItem.pop(null, true);
                tryCompare(window.pageStack, "busy", false, 30000);
            }
        }

        function currentPackageView() {
            var topic = window ? window.pageStack.currentItem : null;
            return topic && topic.objectName === "topic" ? H.findChild(topic, "packageView") : null;
        }

        // The page loaders, the zoom items made (one per page view), and
        // whether the package view says it has loaded.
        function packageState() {
            var packageView = currentPackageView();
            if (!packageView)
                return null;
            var swipe = H.swipeViewOf(packageView);
            var made = [];
            for (var i = 0; i < swipe.count; ++i) {
                if (swipe.itemAt(i).item)
                    made.push(i);
            }
            return {
                "loaders": swipe.count,
                "made": String(made),
                "loaded": packageView.__loaded,
                // Parts the first page does not show: made on demand.
                "calculator": H.findChild(window.pageStack.currentItem, "calculator") !== null,
                "errorButtons": H.findChild(packageView, "retryButton") !== null
            };
        }

        function waitViewOf(list) {
            var found = H.findAll(list, function (item) {
                return item.animated !== undefined && item.label !== undefined && item.drawn !== undefined;
            });
            return found.length === 1 ? found[0] : null;
        }

        // The wait view (shown, turning), the topic page, the progress
        // view (shown, moving) and the first page, in one frame.
        function frameState() {
            var wait = waitViewOf(topicList);
            var spinning = wait ? H.findAll(wait, function (item) {
                return item.running === true && item.visible;
            }).length > 0 : false;
            var packageView = currentPackageView();
            var progress = packageView ? H.findChild(packageView, "courseProgress") : null;
            return {
                "wait": !!(wait && wait.visible),
                "waitLabel": wait ? wait.label : "",
                "spinning": spinning,
                "topic": window.pageStack.currentItem.objectName === "topic",
                "progressMoving": !!(progress && progress.visible && progress.indeterminate),
                "page": !!(packageView && H.currentPageView(packageView)),
                "read": packageShown
            };
        }

        function readLines() {
            return benchmarks.filter(function (line) { return /^Read long_1 in \d+ ms$/.test(line); });
        }

        function openLong() {
            var list = window.pageStack.currentItem;
            compare(list.objectName, "topicList");
            list.openTopic(H.topicLocalId("Long"), -1);
            return list;
        }

        function waitShown() {
            var packageView = null;
            tryVerify(function () {
                packageView = currentPackageView();
                return packageView !== null && packageView.__loaded && H.currentPageView(packageView) !== null;
            }, 30000, "the course is shown");
            return packageView;
        }

        function test_readStartsOnTheTap() {
            // A stale unpack folder of the course goes as soon as the read
            // starts: on the tap, before the topic page is there.
            var folder = appInterface.getPackagePath() + "/long_1";
            verify(testSupport.writeFile(folder + "/stale.txt", "old"));
            var depth = window.pageStack.depth;
            openLong();
            compare(window.pageStack.depth, depth, "the topic page comes later");
            verify(!testSupport.exists(folder + "/stale.txt"), "the read started on the tap");
            var packageView = waitShown();
            // The package view took that read over instead of reading again.
            compare(readLines().length, 1, benchmarks.join("\n"));
            compare(H.findChild(packageView, "pageText").text, "Page 1 of " + pageCount);
        }

        // The topic page comes once the archive read has ended (the kid
        // sees the still wait view meanwhile, not the moving bar), or 200
        // ms after the tap at the latest.
        function test_topicPageAfterTheRead() {
            var depth = window.pageStack.depth;
            var atPush = null;
            var tapped = 0;
            var watch = function () {
                if (atPush === null && window.pageStack.depth > depth) {
                    atPush = { "read": benchmarks.some(function (line) { return /^Read huge_1 in/.test(line); }),
                               "after": Date.now() - tapped };
                }
            };
            window.pageStack.depthChanged.connect(watch);
            var list = window.pageStack.currentItem;
            tapped = Date.now();
            list.openTopic(H.topicLocalId("Énorme"), -1);
            waitShown();
            window.pageStack.depthChanged.disconnect(watch);
            verify(atPush, "the topic page was pushed");
            var read = benchmarks.filter(function (line) { return /^Read huge_1 in \d+ ms$/.test(line); });
            compare(read.length, 1, benchmarks.join("\n"));
            // (A coarse timer may end a little early.)
            verify(atPush.read || atPush.after >= 150, JSON.stringify(atPush) + "\n" + benchmarks.join("\n"));
        }

        function test_pageWithoutTransition() {
            openLong();
            tryCompare(window.pageStack, "depth", 4, 30000);
            var topic = window.pageStack.currentItem;
            compare(topic.objectName, "topic");
            compare(topic.x, 0, "the page stands in place at once");
            waitShown();
            compare(busyValues.indexOf(true), -1, "the page stack never animated");
        }

        function test_firstPageBeforeTheOtherLoaders() {
            openLong();
            var packageView = waitShown();
            // When the first page was shown, only the loaders of the pages
            // that can be seen first were made, and only its page view.
            verify(atFirstPage, benchmarks.join("\n"));
            compare(atFirstPage.loaders, 2);
            compare(atFirstPage.made, "0");
            compare(atFirstPage.loaded, false);
            // The first page was painted before the other loaders were all made.
            verify(framesWhileAdding > 0, "frames while adding: " + framesWhileAdding);
            // Then one loader per page, and page views for the first page
            // and its neighbour only.
            var swipe = H.swipeViewOf(packageView);
            compare(swipe.count, pageCount);
            for (var i = 0; i < pageCount; ++i)
                compare(swipe.itemAt(i).__page.id, i);
            tryVerify(function () { return packageState().made === "0,1"; }, 30000);
            var order = benchmarks.filter(function (line) {
                return /^Load (page 0 in|\d+ pages|long_1 in)/.test(line);
            });
            compare(order.length, 3, benchmarks.join("\n"));
            verify(/^Load 200 pages/.test(order[0]) && /^Load page 0 in/.test(order[1])
                   && /^Load long_1 in/.test(order[2]), order.join("\n"));

            // Turning pages keeps at most three page views.
            for (var page = 1; page <= 12; ++page) {
                keyClick(Qt.Key_Right);
                tryCompare(swipe, "currentIndex", page, 30000);
                tryVerify(function () { return H.currentPageView(packageView) !== null; }, 30000);
                verify(packageState().made.split(",").length <= 3, packageState().made);
            }
            tryVerify(function () { return packageState().made === "11,12,13"; }, 30000);
            compare(H.findChild(packageView, "pageText").text, "Page 13 of " + pageCount);
        }

        // What the kid sees from the tap on: the wait view, still, then the
        // topic page. While the archive is still being read (a busy machine)
        // the topic page shows the moving bar; once the read is handed on,
        // the first page comes and nothing moves any more, while the other
        // loaders are added too.
        function test_waitViewThenFirstPageAndNothingMoves() {
            topicList = window.pageStack.currentItem;
            frames = [];
            openLong();
            waitShown();
            tryVerify(function () { return allAdded && frames.length > 0 && frames[frames.length - 1].page; },
                      30000);
            var states = frames;
            frames = null;
            var seen = JSON.stringify(states);
            verify(states[0].wait && !states[0].topic, seen);
            compare(states[0].waitLabel, "Loading topic data ...");
            var firstPage = -1;
            for (var i = 0; i < states.length; ++i) {
                verify(!states[i].spinning, "frame " + i + " turns: " + seen);
                if (states[i].progressMoving) {
                    verify(states[i].topic && !states[i].read && !states[i].page,
                           "frame " + i + " moves: " + seen);
                }
                if (firstPage < 0 && states[i].page)
                    firstPage = i;
                if (firstPage >= 0) {
                    verify(states[i].page && states[i].topic && !states[i].wait && !states[i].progressMoving,
                           "frame " + i + " after the first page: " + seen);
                }
                if (states[i].topic && i > 0)
                    verify(states[i - 1].topic || states[i - 1].wait, seen);
            }
            verify(firstPage > 0, seen);
            verify(states[firstPage].read, seen);
        }

        // Answers given on the first page as soon as it is shown are
        // written to the kid's result file, and only a changed package is.
        function test_answerOnTheFirstPageAtOnce() {
            var path = H.resultPath(kid, "long_1");
            testSupport.removeFile(path);
            var packageView = null;
            var pageView = null;
            var seenWritten = null;
            var acted = false;
            firstPageAction = function () {
                packageView = currentPackageView();
                pageView = packageView ? H.currentPageView(packageView) : null;
                // The first commit marks the page seen: a change, written.
                if (pageView) {
                    packageView.commitCurrentPage();
                    seenWritten = H.readResult(path);
                }
                acted = true;
            };
            openLong();
            tryVerify(function () { return acted; }, 30000, "the first page is shown");
            verify(pageView, "the first page is shown");
            verify(seenWritten, "the page seen was written");
            // Committing again without a change writes nothing.
            verify(testSupport.removeFile(path));
            packageView.commitCurrentPage();
            verify(!testSupport.exists(path), "an unchanged course writes no result file");
            H.blockItems(pageView)[0].kindItem.field.text = "at once";
            packageView.commitCurrentPage();
            var saved = H.readResult(path);
            verify(saved, "the answer was written");
            compare(saved.pages[0].blocks[0].text, "at once");
            compare(saved.pages.length, pageCount);
            waitShown();
            testSupport.removeFile(path);
        }

        // The calculator and the failure's buttons are made only when first
        // shown; the calculator then comes and goes with its action.
        function test_hiddenPartsMadeWhenShown() {
            openLong();
            var packageView = waitShown();
            verify(atFirstPage, benchmarks.join("\n"));
            compare(atFirstPage.calculator, false, "no calculator before it is asked for");
            compare(atFirstPage.errorButtons, false, "no failure's buttons before a failure");
            var topic = window.pageStack.currentItem;
            compare(H.findChild(topic, "calculator"), null);
            compare(H.findChild(packageView, "retryButton"), null);
            var errorView = H.findChild(packageView, "errorView");
            verify(errorView && !errorView.visible);

            keyClick(Qt.Key_3, Qt.ControlModifier);
            tryVerify(function () { return H.findChild(topic, "calculator") !== null; }, 30000);
            var calculator = H.findChild(topic, "calculator");
            tryCompare(calculator, "visible", true, 30000);
            verify(topic.actions[0].checked);
            // Centred over the course, as large as ever.
            var course = H.findChild(topic, "courseLoader");
            var centre = calculator.mapToItem(course, calculator.width / 2, calculator.height / 2);
            verify(Math.abs(centre.x - course.width / 2) < 1 && Math.abs(centre.y - course.height / 2) < 1,
                   centre.x + "," + centre.y + " in " + course.width + "x" + course.height);
            compare(calculator.width, 320);
            compare(calculator.height, 460);
            calculator.press("DIGIT.4");
            calculator.press("DIGIT.2");
            tryCompare(calculator, "display", "42", 30000);
            // Back closes the calculator first and keeps the page.
            verify(!topic.pop());
            tryCompare(calculator, "visible", false, 30000);
            verify(!topic.actions[0].checked);
            compare(window.pageStack.currentItem, topic);
            // Shown again as it was left.
            keyClick(Qt.Key_3, Qt.ControlModifier);
            tryCompare(calculator, "visible", true, 30000);
            compare(calculator.display, "42");
            topic.actions[0].checked = false;
            tryCompare(calculator, "visible", false, 30000);
        }

        // A tap on a topic's row once the list is still, as a kid's; the
        // new topic page and its package view once the first page is shown.
        function tapTopic(name) {
            var list = window.pageStack.currentItem;
            compare(list.objectName, "topicList");
            tryCompare(list, "nextTopicPageReady", true, 30000);
            var row = null;
            tryVerify(function () {
                row = H.findChild(H.findChild(list, "topicListView"), "topicRow_" + name);
                return row !== null && row.visible;
            }, 30000, "the row of " + name);
            mouseClick(row);
            tryVerify(function () {
                return window.pageStack.currentItem.objectName === "topic" && !window.pageStack.busy;
            }, 30000, "the topic page of " + name);
            var topic = window.pageStack.currentItem;
            return { "topic": topic, "packageView": waitShown() };
        }

        function firstField(packageView) {
            return H.blockItems(H.currentPageView(packageView))[0].kindItem.field;
        }

        function tapBack() {
            var backs = H.findAll(window.contentItem, function (item) {
                return item.objectName === "appBarLeftButton" && item.visible && item.enabled;
            });
            compare(backs.length, 1, "one Back button");
            mouseClick(backs[0]);
            tryCompare(window.pageStack, "depth", 3, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // Each open shows a page of its own with its topic's pages and the
        // kid's answers to them, however topics follow each other.
        function test_eachOpenShowsItsOwnTopic() {
            testSupport.removeFile(H.resultPath(kid, "long_1"));
            testSupport.removeFile(H.resultPath(kid, "short_1"));
            var answers = { "Long": "", "Court": "" };
            var counts = { "Long": pageCount, "Court": 2 };
            var steps = [["Long", "lion"], ["Court", "cat"], ["Long", null], ["Court", "cow"], ["Long", null]];
            var earlier = [];
            for (var i = 0; i < steps.length; ++i) {
                var name = steps[i][0];
                var shown = tapTopic(name);
                var what = "open " + i + " of " + name;
                compare(shown.topic.title, name, what);
                for (var j = 0; j < earlier.length; ++j)
                    verify(shown.topic !== earlier[j], what + ": a page of its own");
                earlier.push(shown.topic);
                compare(H.findChild(shown.packageView, "pageText").text, "Page 1 of " + counts[name], what);
                compare(H.swipeViewOf(shown.packageView).count, counts[name], what);
                var field = firstField(shown.packageView);
                tryCompare(field, "text", answers[name], 30000, what);
                if (steps[i][1] !== null) {
                    // Tapped once the page is drawn, as a kid sees it.
                    H.waitForFrame(testCase, window);
                    mouseClick(field);
                    tryVerify(function () { return field.activeFocus; }, 30000);
                    keySequence("ctrl+a");
                    H.typeText(testCase, steps[i][1]);
                    tryCompare(field, "text", steps[i][1], 30000);
                    answers[name] = steps[i][1];
                }
                tapBack();
                compare(H.readResult(H.resultPath(kid, name === "Long" ? "long_1" : "short_1")).pages[0].blocks[0].text,
                        answers[name], what);
            }
        }

        // The pen a kid chose on one topic page is the pen of the next one.
        function test_penKeptForTheNextTopic() {
            var pens = [[1, "red"], [0, "black"]];
            for (var i = 0; i < pens.length; ++i) {
                var shown = tapTopic("Court");
                var penMenu = testSupport.findObject(shown.topic, "penMenu");
                penMenu.enter = null;
                penMenu.exit = null;
                keyClick(Qt.Key_1, Qt.ControlModifier);
                tryCompare(penMenu, "visible", true, 30000);
                var pen = null;
                tryVerify(function () {
                    pen = H.findChild(penMenu.contentItem, "pen_" + pens[i][0]);
                    return pen !== null && pen.visible;
                }, 30000);
                mouseClick(pen);
                tryCompare(shown.topic.getCurrentPen(), "color", pens[i][1], 30000);
                keyClick(Qt.Key_1, Qt.ControlModifier);
                tryCompare(penMenu, "visible", false, 30000);
                tapBack();
                shown = tapTopic("Court");
                compare(shown.topic.getCurrentPen().color, pens[i][1], "the pen of the page before");
                tapBack();
            }
        }

        // A switch of language while the list is shown: the page made ahead
        // in the old language goes, the next tap gets one made in the new.
        function test_languageSwitchMakesTheNextPageAgain() {
            var list = window.pageStack.currentItem;
            tryCompare(list, "nextTopicPageReady", true, 30000);
            try {
                useLanguage("fr");
                compare(list.nextTopicPageReady, false, "the page made in English went");
                var shown = tapTopic("Court");
                var penMenu = testSupport.findObject(shown.topic, "penMenu");
                penMenu.enter = null;
                penMenu.exit = null;
                keyClick(Qt.Key_1, Qt.ControlModifier);
                tryCompare(penMenu, "visible", true, 30000);
                var pen = null;
                tryVerify(function () {
                    pen = H.findChild(penMenu.contentItem, "pen_1");
                    return pen !== null;
                }, 30000);
                compare(pen.tooltip, "Stylo rouge");
                keyClick(Qt.Key_1, Qt.ControlModifier);
                tryCompare(penMenu, "visible", false, 30000);
                tapBack();
            } finally {
                useLanguage("en");
            }
        }

        // The interface language as the settings page sets it, with the
        // test's catalogue (retranslating re-evaluates the test case's own
        // bindings too).
        function useLanguage(language) {
            ignoreWarning(new RegExp("Binding loop detected for property \"windowShown\""));
            ignoreWarning(new RegExp("Binding loop detected for property \"when\""));
            verify(testSupport.useLanguage(language));
            appInterface.setLanguage(language);
        }

        // Taps in a row before the wait view is drawn open the topic once,
        // and the kid can go back to the list from it.
        function test_tapsInARowOpenOnce() {
            var list = openLong();
            list.openTopic(H.topicLocalId("Long"), -1);
            list.openTopic(H.topicLocalId("Long"), -1);
            var packageView = waitShown();
            compare(window.pageStack.depth, 4);
            var opened = benchmarks.filter(function (line) { return /^Open topic version \d+ in/.test(line); });
            compare(opened.length, 1, benchmarks.join("\n"));
            compare(H.findChild(packageView, "pageText").text, "Page 1 of " + pageCount);
            window.pageStack.currentItem.pop();
            tryCompare(window.pageStack, "depth", 3, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.currentItem, list);
        }

        // The kid turns to the next page and goes back while the loaders
        // of the later pages are still being added.
        function test_turnAndLeaveWhileAdding() {
            // The kid acts on the first page shown, not once everything is
            // there.
            var packageView = null;
            var shown = false;
            var loaders = -1;
            var acted = false;
            firstPageAction = function () {
                packageView = currentPackageView();
                shown = packageView !== null && H.currentPageView(packageView) !== null;
                if (shown) {
                    loaders = H.swipeViewOf(packageView).count;
                    packageView.nextPage();
                }
                acted = true;
            };
            var list = openLong();
            tryVerify(function () { return acted; }, 30000, "the first page is shown");
            verify(shown, "the first page is shown");
            verify(loaders < pageCount, "the later loaders are still being added: " + loaders);
            var swipe = H.swipeViewOf(packageView);
            tryCompare(swipe, "currentIndex", 1, 30000);
            tryVerify(function () { return H.currentPageView(packageView) !== null; }, 30000);
            window.pageStack.currentItem.pop();
            tryCompare(window.pageStack, "depth", 3, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.currentItem, list);
            // The course opens again as before.
            openLong();
            packageView = waitShown();
            compare(H.swipeViewOf(packageView).count, pageCount);
        }
    }
}
