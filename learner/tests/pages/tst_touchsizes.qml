import QtQuick 2.10
import QtQuick.Window 2.10
import QtTest 1.2
import Tesyra.Gui 1.0 as Gui
import "helpers.js" as H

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
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function verifyTouchSize(control, what) {
            verify(control, what + " exists");
            verify(control.visible, what + " is shown");
            var a = control.mapToItem(null, 0, 0);
            var b = control.mapToItem(null, control.width, control.height);
            verify(Math.abs(b.x - a.x) >= Gui.Style.touchSize, what + " is " + Math.abs(b.x - a.x) + " wide");
            verify(Math.abs(b.y - a.y) >= Gui.Style.touchSize, what + " is " + Math.abs(b.y - a.y) + " high");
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
