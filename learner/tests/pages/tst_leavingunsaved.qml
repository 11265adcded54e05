import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Window 2.10
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// Leaving the reader while the kid's answers cannot be written (a read-only
// folder, a full disk), by each way out: the first try keeps the kid on the
// page with Retry and says that leaving again loses them; a second one
// leaves and says they were not saved. Both orders: Retry saves and the
// next save fails again; Retry fails too.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "LeavingUnsaved"
        when: windowShown

        property var window: null
        readonly property string kid: "Inès"
        readonly property string course: "unsaved_1"
        readonly property string toldText: "The answers could not be saved. Use Retry to try again; if you leave again, they are lost."
        readonly property string readingText: "The answers could not be saved. Use Retry or turn the page to try again."
        readonly property string lostText: "The answers were not saved."

        function initTestCase() {
            H.addKid(testCase, kid, "CE2");
            H.addTopic(testCase, "Pertes", "Sorties", [course]);
            // Two pages, each with an input field and a quiz.
            var pages = [];
            for (var i = 0; i < 2; ++i) {
                pages.push({ "index": i, "rowNumber": 1, "columnNumber": 2, "background": "white", "seen": false,
                             "blocks": [{ "type": "input_text", "position": [1], "text": "", "placeholder": "answer" },
                                        { "type": "quiz", "position": [2], "kind": 0, "question": "2 + 2 ?",
                                          "choices": ["4", "5"], "results": [true, false],
                                          "checked": [false, false] }] });
            }
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath(course),
                                          JSON.stringify({ "name": course, "directory": "", "width": 800,
                                                           "height": 500, "pages": pages, "definitions": [] })));
        }

        // The kid's folder is a full disk of its own.
        property bool diskMounted: false

        function init() {
            verify(testSupport.removeFile(path()));
            if (!window) {
                window = H.openWindow(testCase);
                window.pageStack.pushEnter = null;
                window.pageStack.pushExit = null;
                window.pageStack.popEnter = null;
                window.pageStack.popExit = null;
            }
            H.waitForPage(testCase, window, "home");
        }

        function cleanup() {
            testSupport.setFolderReadOnly(folder(), false);
            if (diskMounted)
                verify(testSupport.unmountDisk(folder()));
            diskMounted = false;
            var snackBar = testSupport.findObject(window, "snackBar");
            if (snackBar)
                snackBar.close();
            if (!window.visible) {
                window.show();
                window.requestActivate();
                tryCompare(window, "active", true, 30000);
            }
            H.leaveToHome(testCase, window, StackView.Immediate);
            if (window.pageStack.depth === 1)
                window.showHomePage();
            H.waitForPage(testCase, window, "home");
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function path() {
            return H.resultPath(kid, course);
        }

        function folder() {
            return path().replace(/\/[^\/]*$/, "");
        }

        // Makes the writes into the kid's folder fail (on) or work again.
        function failWrites(kind, on) {
            if (kind === "read-only folder") {
                verify(testSupport.setFolderReadOnly(folder(), on), "read-only folder");
            } else if (!diskMounted) {
                verify(on);
                if (!testSupport.mountFullDisk(folder()))
                    skip("no file system of its own can be mounted here (root only)");
                diskMounted = true;
            } else {
                verify(on ? testSupport.fillDisk(folder()) : testSupport.freeDisk(folder()), "disk full or free");
            }
        }

        function openCourse() {
            H.openKid(testCase, window, kid);
            var packageView = H.openTopic(testCase, window, "Pertes");
            tryVerify(function () { return packageView.activeFocus; }, 30000, "the package view takes the keys");
            return packageView;
        }

        function blockOfKind(pageView, kind) {
            var blocks = H.blockItems(pageView);
            for (var i = 0; i < blocks.length; ++i) {
                var item = blocks[i].kindItem;
                if (kind === "input" && item && item.field !== undefined)
                    return item;
                if (kind === "quiz" && item && item.choiceRepeater !== undefined)
                    return item;
            }
            return null;
        }

        // Types text into the input field of the page shown; the first
        // time, ticks the first choice of the quiz too.
        function answer(packageView, text, tick) {
            var pageView = H.currentPageView(packageView);
            var field = blockOfKind(pageView, "input").field;
            // The overlay of the kid's opening takes every click while shown,
            // and a page still being fitted to the view moves under it.
            tryCompare(testSupport.findObject(window, "waitView"), "visible", false, 30000);
            var last = "";
            tryVerify(function () {
                H.waitForFrame(testCase, window);
                var p = field.mapToItem(null, 0, 0);
                var place = [p.x, p.y, field.width, field.height].join(" ");
                var still = place === last;
                last = place;
                return still;
            }, 30000, "the page at rest");
            mouseClick(field);
            tryVerify(function () { return field.activeFocus; }, 30000, "the field has the keys");
            keyClick(Qt.Key_End);
            H.typeText(testCase, text);
            tryVerify(function () { return field.text.indexOf(text) >= 0; }, 30000);
            if (tick) {
                var choice = blockOfKind(pageView, "quiz").choiceRepeater.itemAt(0);
                mouseClick(choice);
                tryCompare(choice, "checked", true, 30000);
            }
        }

        // The first page of the result file, null when there is none.
        function savedFirstPage() {
            var saved = H.readResult(path());
            if (!saved)
                return null;
            var result = { "seen": saved.pages[0].seen };
            var blocks = saved.pages[0].blocks;
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].type === "input_text")
                    result.text = blocks[i].text;
                else if (blocks[i].type === "quiz")
                    result.checked = blocks[i].checked;
            }
            return { "text": result.text, "checked": result.checked, "seen": result.seen };
        }

        function backButton() {
            var backs = H.findAll(window.contentItem, function (item) {
                return item.objectName === "appBarLeftButton" && item.visible && item.enabled;
            });
            compare(backs.length, 1, "one Back button");
            return backs[0];
        }

        // One try to leave the topic by way.
        function leave(way) {
            if (way === "back button")
                mouseClick(backButton());
            else if (way === "back key")
                keyClick(Qt.Key_Back);
            else if (way === "window close")
                window.close();
            else if (way === "welcome page")
                window.showWelcomePage();
        }

        // The kid is still on the topic page, the failure shown with what
        // happens next, nothing of the path or the system's error in it.
        function checkStays(way, topic, errorView) {
            testSupport.drainEvents();
            verify(window.visible, way + ": the window stays");
            compare(window.pageStack.currentItem, topic, way + ": the kid stays with the answers");
            tryCompare(errorView, "visible", true, 30000);
            compare(errorView.label, toldText);
            verify(H.findChild(errorView, "retryButton").visible, "Retry is offered");
        }

        // The kid has left by way; the page shown next says that the
        // answers were not saved.
        function checkLeft(way) {
            if (way === "window close") {
                tryCompare(window, "visible", false, 30000);
                return;
            }
            H.waitForPage(testCase, window, way === "welcome page" ? "" : "topicList");
            var snackBar = testSupport.findObject(window, "snackBar");
            tryCompare(snackBar, "visible", true, 30000);
            compare(snackBar.text, lostText);
            atRest();
        }

        // What the page shown makes ahead of the next tap is made before
        // the case ends.
        function atRest() {
            tryVerify(function () { return testSupport.incubatingCount(window) === 0; }, 30000, "nothing being made");
            testSupport.drainEvents();
            H.waitForFrame(testCase, window);
        }

        function test_leavingUnsaved_data() {
            var ways = ["back button", "back key", "window close", "welcome page"];
            var kinds = ["read-only folder", "full disk"];
            var rows = [];
            for (var k = 0; k < kinds.length; ++k) {
                for (var i = 0; i < ways.length; ++i) {
                    rows.push({ tag: kinds[k] + ", " + ways[i] + ": Retry saves, then a save fails again",
                                kind: kinds[k], way: ways[i], retrySaves: true });
                    rows.push({ tag: kinds[k] + ", " + ways[i] + ": Retry fails, then the kid leaves",
                                kind: kinds[k], way: ways[i], retrySaves: false });
                }
            }
            return rows;
        }

        function test_leavingUnsaved(data) {
            var packageView = openCourse();
            var topic = window.pageStack.currentItem;
            var errorView = H.findChild(packageView, "errorView");
            failWrites(data.kind, true);
            answer(packageView, "sept", true);
            leave(data.way);
            checkStays(data.way, topic, errorView);
            verify(!testSupport.isFile(path()), "nothing written");
            if (data.retrySaves) {
                failWrites(data.kind, false);
                mouseClick(H.findChild(errorView, "retryButton"));
                tryVerify(function () { return testSupport.isFile(path()); }, 30000, "result file written");
                tryCompare(errorView, "visible", false, 30000);
                compare(savedFirstPage(), { "text": "sept", "checked": [true, false], "seen": true });
                // A new answer, and the save fails again: the kid is told
                // once more before any leave drops it.
                failWrites(data.kind, true);
                answer(packageView, "huit", false);
                leave(data.way);
                checkStays(data.way, topic, errorView);
            } else {
                // Retry fails too: the failure still says what leaving does.
                mouseClick(H.findChild(errorView, "retryButton"));
                tryCompare(errorView, "visible", true, 30000);
                compare(errorView.label, toldText);
                verify(!testSupport.isFile(path()), "nothing written");
                compare(window.pageStack.currentItem, topic);
            }
            leave(data.way);
            checkLeft(data.way);
            // Read with the folder or the disk as it was.
            failWrites(data.kind, false);
            if (data.retrySaves)
                compare(savedFirstPage(), { "text": "sept", "checked": [true, false], "seen": true });
            else
                verify(!testSupport.isFile(path()), "nothing written");
        }

        // The drawer's Exit asks the reader first, as the window's close does
        // (a second Exit would end the test's own process: the kid leaves by Back).
        function test_exitAsksFirst() {
            var packageView = openCourse();
            var topic = window.pageStack.currentItem;
            var errorView = H.findChild(packageView, "errorView");
            failWrites("read-only folder", true);
            answer(packageView, "sept", true);
            window.exit();
            checkStays("drawer Exit", topic, errorView);
            leave("back button");
            checkLeft("back button");
            verify(!testSupport.isFile(path()), "nothing written");
        }

        // A definition opened over the reader: the close that cannot save
        // brings the reader back with the failure; the next close goes.
        function test_closeUnderAnotherPage() {
            var packageView = openCourse();
            var topic = window.pageStack.currentItem;
            var errorView = H.findChild(packageView, "errorView");
            failWrites("read-only folder", true);
            answer(packageView, "sept", true);
            window.showDefinitionPage("Sept", "Le nombre après six.", "");
            tryVerify(function () { return window.pageStack.currentItem !== topic && !window.pageStack.busy; }, 30000);
            window.close();
            checkStays("window close", topic, errorView);
            window.close();
            checkLeft("window close");
            verify(!testSupport.isFile(path()), "nothing written");
        }

        // The same road in French: the kid reads the catalogue's sentences.
        function test_frenchTexts() {
            ignoreTestCaseLoops();
            // The rows the lists below dropped go before the texts change.
            testSupport.drainEvents();
            verify(testSupport.useLanguage("fr"), "French catalogues");
            try {
                var packageView = openCourse();
                var topic = window.pageStack.currentItem;
                var errorView = H.findChild(packageView, "errorView");
                failWrites("read-only folder", true);
                answer(packageView, "sept", true);
                packageView.nextPage();
                tryCompare(errorView, "visible", true, 30000);
                compare(errorView.label, "Les réponses n'ont pas pu être enregistrées. "
                                         + "Utilise Réessayer ou tourne la page pour essayer de nouveau.");
                H.waitForFrame(testCase, window);
                if (testShotDir !== "")
                    verify(testSupport.saveWindow(window, testShotDir + "/reader_unsaved_reading_fr.png"));
                mouseClick(backButton());
                testSupport.drainEvents();
                compare(window.pageStack.currentItem, topic);
                compare(errorView.label, "Les réponses n'ont pas pu être enregistrées. "
                                         + "Utilise Réessayer pour essayer de nouveau ; si tu quittes encore, elles sont perdues.");
                H.waitForFrame(testCase, window);
                if (testShotDir !== "")
                    verify(testSupport.saveWindow(window, testShotDir + "/reader_unsaved_told_fr.png"));
                mouseClick(backButton());
                H.waitForPage(testCase, window, "topicList");
                var snackBar = testSupport.findObject(window, "snackBar");
                tryCompare(snackBar, "visible", true, 30000);
                compare(snackBar.text, "Les réponses n'ont pas été enregistrées.");
                atRest();
                if (testShotDir !== "")
                    verify(testSupport.saveWindow(window, testShotDir + "/reader_unsaved_lost_fr.png"));
            } finally {
                ignoreTestCaseLoops();
                testSupport.drainEvents();
                testSupport.useLanguage("en");
            }
        }

        function ignoreTestCaseLoops() {
            ignoreWarning(new RegExp("Binding loop detected for property \"windowShown\""));
            ignoreWarning(new RegExp("Binding loop detected for property \"when\""));
        }

        // A failure while reading says what the next page turn or Retry does;
        // the first leave after it still keeps the kid.
        function test_failureWhileReading() {
            var packageView = openCourse();
            var topic = window.pageStack.currentItem;
            var errorView = H.findChild(packageView, "errorView");
            failWrites("read-only folder", true);
            answer(packageView, "sept", true);
            packageView.nextPage();
            tryCompare(errorView, "visible", true, 30000);
            compare(errorView.label, readingText);
            mouseClick(H.findChild(errorView, "closeButton"));
            tryCompare(errorView, "visible", false, 30000);
            mouseClick(backButton());
            checkStays("back button", topic, errorView);
            failWrites("read-only folder", false);
            mouseClick(backButton());
            H.waitForPage(testCase, window, "topicList");
            atRest();
            compare(savedFirstPage(), { "text": "sept", "checked": [true, false], "seen": true });
            var snackBar = testSupport.findObject(window, "snackBar");
            verify(snackBar && !snackBar.visible, "nothing lost, nothing said");
        }
    }
}
