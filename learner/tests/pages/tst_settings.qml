import QtQuick 2.10
import QtTest 1.2
import Qt.labs.settings 1.0
import "../../../app/tests/pages/helpers.js" as H

// The settings page and its General panel.
Item {
    id: root

    Component {
        id: settingsComponent
        Settings {
            property int lastIndex: 0
        }
    }

    TestCase {
        id: testCase
        name: "Settings"
        when: windowShown

        property var window: null

        function initTestCase() {
            window = H.openWindow(testCase);
            wide();
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function cleanup() {
            // The later pages leave at once: how they leave is no case's
            // concern.
            while (window.pageStack.depth > 2) {
                H.withoutStackTransitions(testCase, window, function () { window.pageStack.currentItem.pop(null, true); },
                                          function () { return !window.pageStack.busy; });
                tryCompare(window.pageStack, "busy", false, 30000);
            }
            configuration.scale = 1.0;
            wide();
        }

        // Panels side by side: the window is wide.
        function wide() {
            window.showNormal();
            window.width = 1000;
            tryCompare(window, "width", 1000, 30000);
        }

        function openSettings() {
            window.showSettingsPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "settings");
            return page;
        }

        function choose(box, index) {
            box.currentIndex = index;
            box.activated(index);
        }

        function test_scaleAsksForARestartOnlyWhenItChanges() {
            configuration.scale = 1.25;
            var page = openSettings();
            var box = null;
            tryVerify(function () { box = H.findChild(page, "scaleBox"); return box !== null && box.visible; }, 30000);
            var restart = H.findChild(page, "restartButton");
            tryCompare(box, "currentText", "125%", 30000);
            verify(!restart.visible);
            // The configured scale again: nothing to restart for.
            choose(box, 1);
            verify(!restart.visible);
            compare(configuration.scale, 1.25);
            choose(box, 2);
            verify(restart.visible);
            compare(configuration.scale, 1.5);
            // A push button that looks like one, not a warning line.
            verify(!restart.flat);
            verify(restart.highlighted);
            // Back to the first choice: a new scale again, the button stays.
            choose(box, 0);
            verify(restart.visible);
            compare(configuration.scale, 1.0);
        }

        function test_scaleNotInTheListSelectsTheFirst() {
            configuration.scale = 1.1;
            var page = openSettings();
            var box = null;
            tryVerify(function () { box = H.findChild(page, "scaleBox"); return box !== null && box.visible; }, 30000);
            tryCompare(box, "currentIndex", 0, 30000);
            // Within a 100000th of 1.5 counts as 1.5.
            page.pop();
            tryCompare(window.pageStack, "busy", false, 30000);
            // Leaving the page writes the user's configuration.
            var file = testSupport.backupPath().replace(/[\/\\]backup$/, "") + "/tesyra.json";
            verify(testSupport.isFile(file), file);
            verify(/"scale": 1\.1\b/.test(testSupport.readFile(file)), testSupport.readFile(file));
            configuration.scale = 1.5 + 1e-6;
            page = openSettings();
            tryVerify(function () { box = H.findChild(page, "scaleBox"); return box !== null && box.visible; }, 30000);
            tryCompare(box, "currentText", "150%", 30000);
        }

        // Leaving the page while its panel is still being made finishes the
        // panel first: torn down half made, Qt would count it as being made
        // until the engine's end.
        function test_aPanelLeftWhileBeingMadeIsFinishedFirst() {
            verify(testSupport.holdIncubation(testCase, true));
            try {
                var page = openSettings();
                var loader = H.findChild(page, "panelLoader_0");
                verify(loader);
                tryCompare(loader, "status", Loader.Loading, 30000);
                var made = 0;
                loader.loaded.connect(function () { ++made; });
                verify(page.pop(null, true));
                tryCompare(window.pageStack, "busy", false, 30000);
                compare(made, 1, "the panel was finished before it went");
                compare(testSupport.incubatingCount(testCase), 0);
            } finally {
                testSupport.holdIncubation(testCase, false);
            }
        }

        function test_pageModeStoresNoSelection() {
            window.showNormal();
            window.width = 700;
            tryCompare(window, "width", 700, 30000);
            var page = openSettings();
            var list = H.findChild(page, "panelList");
            tryCompare(list, "count", 1, 30000);
            verify(page.pageMode);
            // A click on the entry pushes the panel as a page of its own.
            var entry = null;
            tryVerify(function () { entry = H.findChild(list.contentItem, "panel_0"); return entry !== null; }, 30000);
            mouseClick(entry);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.currentItem.title, "General");
            window.pageStack.currentItem.pop();
            tryCompare(window.pageStack, "busy", false, 30000);
            verify(page.pop());
            tryCompare(window.pageStack, "busy", false, 30000);
            var settings = settingsComponent.createObject(root);
            tryCompare(settings, "lastIndex", -1, 30000);
            settings.destroy();
        }
    }
}
