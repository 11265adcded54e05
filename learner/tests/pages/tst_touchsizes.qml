import QtQuick 2.10
import QtQuick.Window 2.10
import QtTest 1.2
import Tesyra.Gui 1.0 as Gui
import com.tesyra 1.0 as Tesyra
import "../../../app/tests/pages/helpers.js" as H

// The reader's page-turn buttons are at least the style's touch size on the
// screen, and a tap near their edge turns the page.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "TouchSizes"
        when: windowShown

        property var window: null
        readonly property string kid: "Noé"

        function initTestCase() {
            H.addKid(testCase, kid, "CP");
            H.addTopic(testCase, "Tourner", "Lecture", ["turn_1"]);
            H.writeCourse(testCase, "turn_1", [1, 1, 1]);
            H.addTopic(testCase, "Grande page", "Lecture", ["large_1"]);
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("large_1"), JSON.stringify({
                "name": "large_1", "directory": "", "width": 2400, "height": 1500, "definitions": [],
                "pages": [{ "index": 0, "rowNumber": 1, "columnNumber": 3, "background": "white", "seen": false,
                            "blocks": [{ "type": "text", "position": [1], "text": "<p>Il était une fois.</p>" },
                                       { "type": "image", "position": [2], "file": H.writePicture(testCase, Tesyra.PathTool.getTempPath(), "large") },
                                       { "type": "video", "position": [3], "file": "https://example.org/clip" }] }]
            })));
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        // Back to the topic list between cases.
        function cleanup() {
            while (window.pageStack.depth > 3) {
                window.pageStack.currentItem.pop(null, true);
                tryCompare(window.pageStack, "busy", false, 30000);
            }
        }

        function verifyTouchSize(control, what) {
            verify(control, what + " exists");
            verify(control.visible, what + " is shown");
            var a = control.mapToItem(null, 0, 0);
            var b = control.mapToItem(null, control.width, control.height);
            verify(Math.abs(b.x - a.x) >= Gui.Style.touchSize, what + " is " + Math.abs(b.x - a.x) + " wide");
            verify(Math.abs(b.y - a.y) >= Gui.Style.touchSize, what + " is " + Math.abs(b.y - a.y) + " high");
        }

        // A page larger than the screen is shown smaller; the blocks'
        // buttons keep the touch size all the same.
        function test_blockButtonsOnALargePage() {
            var packageView = H.openTopic(testCase, window, "Grande page");
            var pageView = H.currentPageView(packageView);
            tryVerify(function () {
                var shown = pageView.mapToItem(null, pageView.width, pageView.height);
                var corner = pageView.mapToItem(null, 0, 0);
                return shown.x - corner.x < 0.6 * pageView.width && shown.y - corner.y < 0.6 * pageView.height;
            }, 30000, "the page is shown smaller");
            var names = ["speakButton", "fullScreenButton", "webPlayButton"];
            for (var i = 0; i < names.length; ++i) {
                var button = null;
                tryVerify(function () {
                    button = H.findChild(pageView, names[i]);
                    return button !== null && button.visible;
                }, 30000, names[i]);
                verifyTouchSize(button, names[i]);
            }
        }

        function test_pageTurnButtons() {
            var packageView = H.openTopic(testCase, window, "Tourner");
            var previous = H.findChild(packageView, "previousButton");
            var next = H.findChild(packageView, "nextButton");
            verifyTouchSize(previous, "previous page button");
            verifyTouchSize(next, "next page button");

            var swipe = H.swipeViewOf(packageView);
            mouseClick(next, 3, next.height - 3);
            tryCompare(swipe, "currentIndex", 1, 30000);
            tryVerify(function () { return previous.enabled; }, 30000);
            mouseClick(previous, previous.width - 3, 3);
            tryCompare(swipe, "currentIndex", 0, 30000);
        }
    }
}
