import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// The designer's settings page and its General panel, and the sign-in view's
// own layout in the designer.
Item {
    id: root

    // A page this file makes itself finds the window as the pages do.
    readonly property var window: testCase.window

    DesignerTestCase {
        id: testCase
        name: "Settings"

        // The designer's window as it starts signed out, with its sign-in
        // view put away.
        function welcomeWindow() {
            configuration.debugMode = false;
            appInterface.login = "";
            var made = createWindow();
            var view = null;
            for (var i = 0; i < made.contentData.length && !view; ++i) {
                if (made.contentData[i] && made.contentData[i].objectName === "loginView")
                    view = made.contentData[i];
            }
            // Its sign-in and about views open and close at once: the cases
            // are about what they show and keep, not how they come.
            for (var name of ["loginView", "aboutView"]) {
                var shown = testSupport.findObject(made, name);
                verify(shown, name);
                H.withoutTransitions(shown);
            }
            tryCompare(view, "opened", true, 30000);
            mouseClick(findChild(made.overlay, "cancelButton"));
            tryCompare(view, "visible", false, 30000);
            return made;
        }

        // One window for the cases: each starts on the welcome page at the
        // same size with no view open and no settings page stored.
        function initTestCase() {
            window = welcomeWindow();
        }

        function cleanupTestCase() {
            closeWindow(window);
            window = null;
        }

        function init() {
            verify(testSupport.reset());
            testSupport.removeSetting("lastIndex");
            resize(1000, 800);
            compare(window.pageStack.depth, 1);
            verify(testSupport.popupsAtRest(window));
            verify(!windowObject("loginView").visible);
            verify(!windowObject("aboutView").visible);
        }

        function cleanup() {
            for (var name of ["aboutView", "loginView"]) {
                var view = windowObject(name);
                view.visible = false;
                tryCompare(view, "visible", false, 30000);
            }
            window.pageStack.pop(null, StackView.Immediate);
            tryCompare(window.pageStack, "busy", false, 30000);
            // The pages popped are gone, and what they store as they go
            // (the settings page its panel) is written before the next case.
            testSupport.drainEvents();
            waitForRest();
            configuration.scale = 1.0;
        }

        // The window at a size, once its pages are laid out at it (a page
        // made before then would take the old width).
        function resize(width, height) {
            window.showNormal();
            window.width = width;
            tryCompare(window, "width", width, 30000);
            tryCompare(window.overlay, "width", width, 30000);
            if (height) {
                window.height = height;
                tryCompare(window, "height", height, 30000);
                tryCompare(window.overlay, "height", height, 30000);
            }
        }

        // The settings page comes at once: how it comes is no case's concern.
        function openSettings() {
            withoutStackTransitions(function () { window.showSettingsPage(); },
                                    function () { return window.pageStack.depth === 2 && !window.pageStack.busy; });
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "settings");
            return page;
        }

        function test_page_mode_opens_the_panel_and_stores_no_selection() {
            resize(700);
            var page = openSettings();
            verify(page.pageMode);
            var list = findChild(page, "panelList");
            tryCompare(list, "count", 1, 30000);
            var entry = null;
            tryVerify(function () { entry = findChild(list.contentItem, "panel_0"); return entry !== null; }, 30000);
            verify(!entry.highlighted, "no entry is selected in page mode");
            shot("designer_settings_narrow");
            // The panel comes as a page of its own.
            mouseClick(entry);
            tryCompare(window.pageStack, "busy", false, 30000);
            var panel = window.pageStack.currentItem;
            compare(panel.title, "General");
            verify(findChild(panel, "scaleBox"));
            panel.pop();
            tryCompare(window.pageStack, "busy", false, 30000);
            verify(page.pop());
            tryCompare(window.pageStack, "busy", false, 30000);
            tryCompare(window.pageStack, "depth", 1, 30000);
            tryVerify(function () { return Number(testSupport.setting("lastIndex")) === -1; }, 30000,
                      "lastIndex " + testSupport.setting("lastIndex"));
            // The next wide page starts with no entry selected.
            resize(1000);
            page = openSettings();
            verify(!page.pageMode);
            list = findChild(page, "panelList");
            tryCompare(list, "count", 1, 30000);
            compare(list.currentIndex, -1);
        }

        function test_wide_page_shows_the_panel_and_remembers_it() {
            resize(1000);
            var page = openSettings();
            verify(!page.pageMode);
            var list = findChild(page, "panelList");
            tryCompare(list, "currentIndex", 0, 30000);
            var box = null;
            tryVerify(function () { box = findChild(page, "scaleBox"); return box !== null && box.visible; }, 30000);
            shot("designer_settings");
            verify(page.pop());
            tryCompare(window.pageStack, "depth", 1, 30000);
            tryVerify(function () { return Number(testSupport.setting("lastIndex")) === 0; }, 30000,
                      "lastIndex " + testSupport.setting("lastIndex"));
        }

        // A page off the stack loads no panel while it is torn down.
        function test_page_off_the_stack_loads_no_panel() {
            resize(1000);
            var component = Qt.createComponent("qrc:/PageSettings.qml");
            compare(component.status, Component.Ready, component.errorString());
            var page = component.createObject(root);
            verify(page);
            window.pageStack.push(page);
            tryCompare(window.pageStack, "busy", false, 30000);
            var panels = findChild(page, "panelView");
            var loader = panels.itemAt(0);
            tryCompare(loader, "status", Loader.Ready, 30000);
            window.pageStack.pop();
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.depth, 1);
            // Pushed as an object: the stack hands it back instead of destroying it.
            compare(loader.active, false);
            compare(loader.item, null);
            page.destroy();
        }

        function allTexts(item, list) {
            if (item.text !== undefined && item.visible)
                list.push(String(item.text));
            for (var i = 0; i < item.children.length; ++i)
                allTexts(item.children[i], list);
            return list;
        }

        function test_about_view_made_when_shown_without_build_date() {
            // A window whose about view was never shown.
            closeWindow(window);
            window = welcomeWindow();
            resize(700);
            var about = windowObject("aboutView");
            compare(findChild(about.contentItem, "versionLabel"), null);
            about.visible = true;
            tryCompare(about, "opened", true, 30000);
            var version = null;
            tryVerify(function () { version = findChild(about.contentItem, "versionLabel"); return version !== null; },
                      30000);
            verify(version.text.indexOf(Qt.application.version) >= 0, version.text);
            verify(findChild(about.contentItem, "legalLabel").visible);
            compare(findChild(about.contentItem, "aboutVersion"), null);
            var texts = allTexts(about.contentItem, []).join(" | ");
            verify(texts.indexOf(appInterface.getBuildDate()) < 0 && texts.indexOf("Build") < 0, texts);
            // 80 % of a window narrower than 800, 60 % of that as its height.
            compare(about.width, window.width * 0.8);
            compare(about.height, about.width * 0.6);
            shot("designer_about_view");
            about.visible = false;
            tryCompare(about, "visible", false, 30000);
        }

        // Without Remember the designer's view keeps the password it held,
        // for the author's renewed sign-in.
        function test_sign_in_view_keeps_the_password_when_closed() {
            var view = windowObject("loginView");
            view.resetForceUsername();
            view.visible = true;
            tryCompare(view, "opened", true, 30000);
            compare(findChild(window.overlay, "rememberSwitch").checked, false);
            var field = findChild(window.overlay, "passwordTextArea");
            field.text = "Kept-Pass-1";
            mouseClick(findChild(window.overlay, "cancelButton"));
            tryCompare(view, "visible", false, 30000);
            view.visible = true;
            tryCompare(view, "opened", true, 30000);
            compare(field.text, "Kept-Pass-1");
            view.visible = false;
            tryCompare(view, "visible", false, 30000);
        }

        function test_sign_in_view_layout() {
            var view = windowObject("loginView");
            resize(600, 300);
            view.resetForceUsername();
            view.visible = true;
            tryCompare(view, "opened", true, 30000);
            // A narrow and low window: 90 % of its width, 80 % of its height.
            compare(view.width, 600 * 0.9);
            compare(view.height, 300 * 0.8);
            compare(view.contentMargin, 0);
            compare(view.closePolicy, Popup.NoAutoClose);
            keyClick(Qt.Key_Escape);
            waitForFrame();
            verify(view.visible, "Escape leaves the view open");
            view.visible = false;
            tryCompare(view, "visible", false, 30000);
        }
    }
}
