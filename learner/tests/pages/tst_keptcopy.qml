import QtQuick 2.10
import QtQuick.Window 2.10
import QtTest 1.2
import com.tesyra 1.0 as Tesyra
import "../../../app/tests/pages/helpers.js" as H

// The copy of a kid's result file kept before a changed course replaces
// it: when it cannot be made, the kid is told once and every save goes on.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "KeptCopy"
        when: windowShown

        property var window: null
        property var errors: []
        readonly property string kid: "Jules"

        Connections {
            target: logManager
            function onError(message) { testCase.errors.push(message); }
        }

        function initTestCase() {
            H.addKid(testCase, kid, "CM1");
            H.addTopic(testCase, "Gardé", "Français", ["kept_1"]);
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function folderOf(path) {
            return path.replace(/[\/\\][^\/\\]*$/, "");
        }

        // Two pages of questions; changed: another first page, asked: the
        // questions of the first page replaced; answered: the kid's answers.
        function coursePages(changed, asked, answered) {
            var pages = [
                { "index": 0, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": answered,
                  "blocks": [{ "type": "input_text", "position": [1], "text": answered ? "chat" : "",
                               "placeholder": asked ? "ville" : "nom" }] },
                { "index": 1, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": false,
                  "blocks": [{ "type": "input_text", "position": [1], "text": answered ? "chien" : "",
                               "placeholder": "animal" }] }
            ];
            if (changed)
                pages.unshift({ "index": 0, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": false,
                                "blocks": [{ "type": "text", "position": [1], "text": "<p>Nouvelle page</p>" }] });
            return JSON.stringify({ "name": "kept_1", "directory": "", "width": 800, "height": 500,
                                    "pages": pages, "definitions": [] });
        }

        function pad(number) {
            return (number < 10 ? "0" : "") + number;
        }

        // Folders on every name the copy may take in the next seconds.
        function takeCopyNames(path, seconds) {
            var now = new Date();
            for (var s = 0; s < seconds; ++s) {
                var t = new Date(now.getTime() + s * 1000);
                var stamp = "" + t.getFullYear() + pad(t.getMonth() + 1) + pad(t.getDate()) + "-" + pad(t.getHours())
                            + pad(t.getMinutes()) + pad(t.getSeconds());
                for (var i = 0; i < 100; ++i) {
                    var name = path + ".before-" + stamp + (i === 0 ? "" : "-" + i);
                    verify(testSupport.makePath(name));
                }
            }
        }

        function removeResults(folder) {
            var names = testSupport.fileNames(folder);
            for (var n = 0; n < names.length; ++n) {
                // The folders that took the copies' names stay.
                if (names[n].indexOf("kept_1.json") === 0 && testSupport.isFile(folder + "/" + names[n]))
                    verify(testSupport.removeFile(folder + "/" + names[n]));
            }
        }

        function waitForPage(packageView, index) {
            var swipe = H.swipeViewOf(packageView);
            tryCompare(swipe, "currentIndex", index, 30000);
            tryVerify(function () { return H.currentPageView(packageView) !== null; }, 30000);
            tryVerify(function () {
                return !swipe.contentItem.moving && Math.abs(swipe.currentItem.mapToItem(swipe, 0, 0).x) < 1;
            }, 30000);
        }

        function test_copyNotKept_data() {
            return [
                { tag: "answers without a place", changed: false, asked: true, lost: true,
                  text: "Some of your earlier answers belong to an older form of this topic. They could not be kept." },
                { tag: "every answer placed", changed: true, asked: false, lost: false,
                  text: "A copy of your earlier answers could not be kept." }
            ];
        }

        function test_copyNotKept(data) {
            var path = H.resultPath(kid, "kept_1");
            var folder = folderOf(path);
            verify(testSupport.makePath(folder));
            removeResults(folder);
            var earlier = coursePages(false, false, true);
            verify(testSupport.writeFile(path, earlier));
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("kept_1"),
                                            coursePages(data.changed, data.asked, false)));
            takeCopyNames(path, 4);
            errors = [];
            var packageView = H.openTopic(testCase, window, "Gardé");
            var unplaced = H.findChild(packageView, "answersUnplacedNotice");
            var lost = H.findChild(packageView, "earlierCopyLostNotice");
            compare(unplaced.visible, data.lost);
            verify(!lost.visible);

            // The first save: the copy fails, the answers are written, the
            // kid is told.
            packageView.nextPage();
            waitForPage(packageView, 1);
            tryCompare(lost, "visible", true, 30000);
            verify(!unplaced.visible);
            compare(H.findChild(lost, "noticeText").text, data.text);
            H.waitForFrame(testCase, window);
            verify(testSupport.saveWindow(window, testShotDir + "/keptcopy_" + data.tag.replace(/[ ,]+/g, "_") + ".png"));
            var saved = H.readResult(path);
            verify(saved.pages[0].seen);
            compare(saved.pages.length, data.changed ? 3 : 2);
            // No failure in the way of the pages.
            verify(!H.findChild(packageView, "errorView").visible);

            // The saves that follow go on, and nothing is said again.
            packageView.previousPage();
            waitForPage(packageView, 0);
            saved = H.readResult(path);
            verify(saved.pages[1].seen);
            compare(errors.filter(function (e) { return e.indexOf("Cannot keep a copy of") === 0; }).length, 1,
                    errors.join("\n"));
            compare(errors.filter(function (e) { return e.indexOf("Cannot write") >= 0; }).length, 0, errors.join("\n"));

            // OK closes it.
            var ok = H.findChild(lost, "noticeClose");
            testSupport.waitForFrame(ok);
            mouseClick(ok);
            tryCompare(lost, "visible", false, 30000);
            verify(!unplaced.visible);
            verify(window.pageStack.currentItem.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
            removeResults(folder);
        }
    }
}
