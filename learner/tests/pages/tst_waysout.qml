import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Window 2.10
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// The roads around the reader: the kid's answers on every way out, a
// result file that cannot be written, the welcome page, the focus, the
// tool shortcuts and the drawer while drawing.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "WaysOut"
        when: windowShown

        property var window: null
        // A copy of the kid while it is out of the list.
        property var removedKid: null
        readonly property string kid: "Noé"
        readonly property string course: "ways_1"
        readonly property var answered: ({ "text": "sept", "checked": [true, false], "seen": true })

        function initTestCase() {
            H.addKid(testCase, kid, "CM1");
            H.addTopic(testCase, "Chemins", "Sorties", [course]);
            // Three pages, each with an input field and a quiz.
            var pages = [];
            for (var i = 0; i < 3; ++i) {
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

        // One window for every case (a window made after a kid was chosen
        // greets with the speech engine, which warns of having no sound device).
        function init() {
            verify(testSupport.removeFile(path()));
            if (!window) {
                window = H.openWindow(testCase);
                // The pages come at once: the cases are about the ways out
                // and what they keep, not how the pages come.
                window.pageStack.pushEnter = null;
                window.pageStack.pushExit = null;
            }
            H.waitForPage(testCase, window, "home");
        }

        function cleanup() {
            restoreKid();
            testSupport.blockWrites(path(), false);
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

        function openCourse() {
            H.openKid(testCase, window, kid);
            var packageView = H.openTopic(testCase, window, "Chemins");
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

        // Types into the input field and ticks the first choice of the quiz
        // on the page shown.
        function answer(packageView) {
            var pageView = H.currentPageView(packageView);
            var field = blockOfKind(pageView, "input").field;
            mouseClick(field);
            tryVerify(function () { return field.activeFocus; }, 30000);
            H.typeText(testCase, answered.text);
            var choice = blockOfKind(pageView, "quiz").choiceRepeater.itemAt(0);
            mouseClick(choice);
            tryCompare(choice, "checked", true, 30000);
        }

        function savedFirstPage() {
            var saved = H.readResult(path());
            verify(saved, "a result file");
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

        // Leaves the course shown with answers on its first page by way and
        // checks the result file.
        function leaveAnswered(way) {
            var packageView = openCourse();
            answer(packageView);
            verify(!testSupport.exists(path()), "nothing written before leaving");
            if (way === "close") {
                window.close();
                tryCompare(window, "visible", false, 30000);
            } else {
                window.showWelcomePage();
                tryCompare(window.pageStack, "depth", 1, 30000);
            }
            tryVerify(function () { return testSupport.isFile(path()); }, 30000, "result file written");
            compare(savedFirstPage(), answered);
        }

        function test_backToTheWelcomePageKeepsTheAnswers() {
            leaveAnswered("welcome");
        }

        function test_closingTheWindowKeepsTheAnswers() {
            leaveAnswered("close");
        }

        // Back from the home page leads to the welcome page, which stays
        // until it is tapped (left or right button).
        function test_welcomeTapOpensHome_data() {
            return [
                { tag: "left button", button: Qt.LeftButton },
                { tag: "right button", button: Qt.RightButton }
            ];
        }

        function test_welcomeTapOpensHome(data) {
            window.back();
            tryCompare(window.pageStack, "depth", 1, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            var welcome = window.pageStack.currentItem;
            var texts = H.findAll(welcome, function (item) {
                return item.text === "Welcome to Tesyra" && item.font !== undefined && item.visible;
            });
            compare(texts.length, 1);
            mouseClick(texts[0], texts[0].width / 2, texts[0].height / 2, data.button);
            H.waitForPage(testCase, window, "home");
            compare(window.pageStack.depth, 2);
        }

        function test_failedSaveIsKept_data() {
            return [
                { tag: "retried from the error view", way: "retry" },
                { tag: "written on the next leave", way: "leave" }
            ];
        }

        function test_failedSaveIsKept(data) {
            var packageView = openCourse();
            verify(testSupport.blockWrites(path(), true));
            answer(packageView);
            packageView.nextPage();
            var errorView = H.findChild(packageView, "errorView");
            tryCompare(errorView, "visible", true, 30000);
            verify(errorView.label.indexOf("The answers could not be saved.") === 0, errorView.label);
            verify(!testSupport.isFile(path()));
            verify(testSupport.blockWrites(path(), false));
            if (data.way === "retry") {
                mouseClick(H.findChild(errorView, "retryButton"));
            } else {
                mouseClick(H.findChild(errorView, "closeButton"));
                tryCompare(errorView, "visible", false, 30000);
                // A leave that changes nothing more writes what is still unsaved.
                packageView.commitCurrentPage();
            }
            tryVerify(function () { return testSupport.isFile(path()); }, 30000, "result file written");
            compare(savedFirstPage(), answered);
            tryCompare(errorView, "visible", false, 30000);
            // The answers are still those shown.
            compare(H.swipeViewOf(packageView).currentIndex, 1);
        }

        function backButton() {
            var backs = H.findAll(window.contentItem, function (item) {
                return item.objectName === "appBarLeftButton" && item.visible && item.enabled;
            });
            compare(backs.length, 1, "one Back button");
            return backs[0];
        }

        // The kid leaves the topic while the answers cannot be written: the
        // page stays and says that leaving loses them; a second Back leaves
        // (the kid was told), Retry once writes work saves them.
        function test_failedSaveOnLeavingIsSaid_data() {
            return [
                { tag: "leaves when told", way: "back" },
                { tag: "retried, then leaves", way: "retry" }
            ];
        }

        function test_failedSaveOnLeavingIsSaid(data) {
            var packageView = openCourse();
            var topic = window.pageStack.currentItem;
            verify(testSupport.blockWrites(path(), true));
            answer(packageView);
            mouseClick(backButton());
            var errorView = H.findChild(packageView, "errorView");
            tryCompare(errorView, "visible", true, 30000);
            verify(errorView.label.indexOf("if you leave again, they are lost") > 0, errorView.label);
            compare(window.pageStack.currentItem, topic, "the kid stays with the answers");
            H.waitForFrame(testCase, window);
            if (testShotDir !== "" && data.way === "back")
                verify(testSupport.saveWindow(window, testShotDir + "/reader_unsaved_on_leaving.png"));
            verify(!testSupport.isFile(path()));
            if (data.way === "retry") {
                verify(testSupport.blockWrites(path(), false));
                mouseClick(H.findChild(errorView, "retryButton"));
                tryVerify(function () { return testSupport.isFile(path()); }, 30000, "result file written");
                compare(savedFirstPage(), answered);
                tryCompare(errorView, "visible", false, 30000);
            }
            mouseClick(backButton());
            var list = H.waitForPage(testCase, window, "topicList");
            compare(testSupport.isFile(path()), data.way === "retry");
            // The list has made its next topic page ahead before the case ends.
            tryVerify(function () { return list.warmedUp && list.nextTopicPageReady; }, 30000, "the list at rest");
            H.waitForFrame(testCase, window);
        }

        // The kid goes from the machine's list while reading: the answers
        // have no result file to go to. The page says so and keeps them,
        // and once the kid is back, Retry writes them.
        function test_answersWithoutResultFileAreKept() {
            var packageView = openCourse();
            var file = path();
            verify(file !== "");
            removedKid = tesyraKid.getKid(H.kidLocalId(kid));
            verify(tesyraKid.removeKid(removedKid.id));
            answer(packageView);
            packageView.nextPage();
            var errorView = H.findChild(packageView, "errorView");
            tryCompare(errorView, "visible", true, 30000);
            verify(errorView.label.indexOf("The answers could not be saved.") === 0, errorView.label);
            verify(errorView.label.indexOf("no place") > 0, errorView.label);
            verify(!testSupport.exists(file));
            restoreKid();
            mouseClick(H.findChild(errorView, "retryButton"));
            tryVerify(function () { return testSupport.isFile(file); }, 30000, "result file written");
            compare(savedFirstPage(), answered);
            tryCompare(errorView, "visible", false, 30000);
            compare(H.swipeViewOf(packageView).currentIndex, 1);
        }

        function restoreKid() {
            if (!removedKid)
                return;
            if (!tesyraKid.existsKid(removedKid.id))
                verify(tesyraKid.addKid(removedKid));
            removedKid.destroy();
            removedKid = null;
        }

        // After typing in a field, a click on the margin around the page
        // gives the keys back to the page turns; a click on a field keeps them there.
        function test_emptyAreaGivesTheKeysBack() {
            var packageView = openCourse();
            var field = blockOfKind(H.currentPageView(packageView), "input").field;
            mouseClick(field);
            tryVerify(function () { return field.activeFocus; }, 30000);
            H.typeText(testCase, "x");
            var zoom = H.swipeViewOf(packageView).currentItem.item;
            var holder = zoom.contentHolder;
            verify(holder.offsetX > 4 || holder.offsetY > 4, "the page has a margin");
            if (holder.offsetX > 4)
                mouseClick(zoom, holder.offsetX / 2, zoom.height / 2);
            else
                mouseClick(zoom, zoom.width / 2, holder.offsetY / 2);
            tryVerify(function () { return packageView.activeFocus; }, 30000, "the package view has the keys");
            verify(!field.activeFocus);
            keyClick(Qt.Key_Right);
            tryCompare(H.swipeViewOf(packageView), "currentIndex", 1, 30000);
            tryVerify(function () { return H.currentPageView(packageView) !== null; }, 30000);
            // The turn has ended: the page stands where a click lands.
            var swipe = H.swipeViewOf(packageView);
            tryVerify(function () {
                return !swipe.contentItem.moving && Math.abs(swipe.currentItem.mapToItem(swipe, 0, 0).x) < 1;
            }, 30000);
            var next = blockOfKind(H.currentPageView(packageView), "input").field;
            mouseClick(next);
            tryVerify(function () { return next.activeFocus; }, 30000);
            verify(!packageView.activeFocus);
        }

        // The pen menu lets the window's shortcuts through; Escape closes it.
        function test_toolShortcutsWhileDrawing() {
            openCourse();
            var topic = window.pageStack.currentItem;
            var calculatorAction = topic.actions[0];
            var drawAction = topic.actions[1];
            var eraseAction = topic.actions[2];
            var penMenu = testSupport.findObject(topic, "penMenu");
            verify(penMenu);
            // The menu opens and closes at once: what is checked is which
            // keys reach it and the window, not the style's transitions.
            H.withoutTransitions(penMenu);
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(penMenu, "visible", true, 30000);
            verify(drawAction.checked);
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(drawAction, "checked", false, 30000);
            tryCompare(penMenu, "visible", false, 30000);
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(penMenu, "visible", true, 30000);
            keyClick(Qt.Key_2, Qt.ControlModifier);
            tryCompare(eraseAction, "checked", true, 30000);
            verify(!drawAction.checked);
            tryCompare(penMenu, "visible", false, 30000);
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(penMenu, "visible", true, 30000);
            verify(!eraseAction.checked);
            keyClick(Qt.Key_Escape);
            tryCompare(penMenu, "visible", false, 30000);
            verify(drawAction.checked, "Escape closes only the menu");
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(drawAction, "checked", false, 30000);
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(penMenu, "visible", true, 30000);
            keyClick(Qt.Key_3, Qt.ControlModifier);
            tryCompare(calculatorAction, "checked", true, 30000);
            tryCompare(H.findChild(topic, "calculator"), "visible", true, 30000);
        }

        // A kid who tapped Draw still points at it when Escape comes: its
        // tooltip shows and takes Escape too, yet the menu closes.
        function test_escapeClosesThePenMenuUnderATooltip() {
            openCourse();
            var topic = window.pageStack.currentItem;
            var penMenu = testSupport.findObject(topic, "penMenu");
            H.withoutTransitions(penMenu);
            var drawButton = H.findChild(window.contentItem, "drawAction");
            verify(drawButton);
            mouseClick(drawButton);
            tryCompare(penMenu, "visible", true, 30000);
            mouseMove(drawButton, drawButton.width / 2, drawButton.height / 2 + 1);
            tryVerify(function () { return drawButton.ToolTip.toolTip.opened; }, 30000, "the Draw tooltip shows");
            keyClick(Qt.Key_Escape);
            tryCompare(penMenu, "visible", false, 30000);
            verify(topic.actions[1].checked, "Escape closes only the menu");
        }

        // A stroke from the left edge draws; the drawer, empty in a topic, stays in.
        function test_noDrawerOverTheReader() {
            openCourse();
            var drawer = testSupport.findObject(window, "navDrawer");
            verify(drawer);
            verify(!drawer.interactive, "no drawer drag on a page without drawer entries");
            var drawAction = window.pageStack.currentItem.actions[1];
            compare(drawAction.objectName, "drawAction");
            drawAction.trigger();
            tryCompare(drawAction, "checked", true, 30000);
            var area = window.contentItem;
            mouseDrag(area, 1, area.height / 2, 250, 10, Qt.LeftButton, Qt.NoModifier, 10);
            compare(drawer.position, 0);
            verify(!drawer.visible);
        }
    }
}
