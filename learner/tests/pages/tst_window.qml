import QtQuick 2.10
import QtQuick.Window 2.10
import QtTest 1.2
import Qt.labs.settings 1.0
import "../../../app/tests/pages/helpers.js" as H

// The window's visibility kept in the settings store across starts.
Item {
    id: root

    Component {
        id: settingsComponent
        Settings {
            property int state: Window.Maximized
        }
    }

    TestCase {
        id: testCase
        name: "Window"
        when: windowShown

        property var window: null

        function storeState(state) {
            var settings = settingsComponent.createObject(root);
            settings.state = state;
            // Destroying the object writes its values.
            settings.destroy();
            testSupport.drainEvents();
        }

        function storedState() {
            var settings = settingsComponent.createObject(root);
            var state = settings.state;
            settings.destroy();
            return state;
        }

        // The cases of the views share one window: each shows a view that
        // no other case shows. The other cases start a window of their own.
        // Cases run in the order of their names: those of the views come
        // before the start states, so that their window is made once.
        property var viewsWindow: null

        function cleanup() {
            H.closeWindow(testCase, window, root);
            window = null;
        }

        function cleanupTestCase() {
            closeViewsWindow();
        }

        function closeViewsWindow() {
            H.closeWindow(testCase, viewsWindow, root);
            viewsWindow = null;
        }

        function openWindow() {
            closeViewsWindow();
            window = H.openWindow(testCase);
        }

        function openViewsWindow() {
            if (!viewsWindow) {
                viewsWindow = H.openWindow(testCase);
                // Its sign-in and about views open and close at once: the
                // cases are about what they make when first shown.
                for (var name of ["loginView", "aboutView"]) {
                    var view = testSupport.findObject(viewsWindow, name);
                    verify(view);
                    H.withoutTransitions(view);
                }
            }
            return viewsWindow;
        }

        function test_startState_data() {
            return [
                { tag: "full screen", stored: Window.FullScreen, shown: Window.FullScreen },
                { tag: "minimised", stored: Window.Minimized, shown: Window.Maximized },
                { tag: "maximised", stored: Window.Maximized, shown: Window.Maximized },
                { tag: "windowed", stored: Window.Windowed, shown: Window.Windowed }
            ];
        }

        function test_startState(data) {
            storeState(data.stored);
            openWindow();
            tryCompare(window, "visibility", data.shown, 30000);
            compare(window.isFullScreen, data.shown === Window.FullScreen);
        }

        function test_fullScreenKeyIsStored() {
            storeState(Window.Windowed);
            openWindow();
            tryCompare(window, "visibility", Window.Windowed, 30000);
            keyClick(Qt.Key_F11);
            tryCompare(window, "visibility", Window.FullScreen, 30000);
            tryVerify(function () { return storedState() === Window.FullScreen; }, 30000);
            // F11 again goes to maximised, never back to the smaller window.
            keyClick(Qt.Key_F11);
            tryCompare(window, "visibility", Window.Maximized, 30000);
            tryVerify(function () { return storedState() === Window.Maximized; }, 30000);
            window.setFullScreen(true);
            tryCompare(window, "visibility", Window.FullScreen, 30000);
            tryVerify(function () { return storedState() === Window.FullScreen; }, 30000);
            // The next start comes back full screen.
            H.closeWindow(testCase, window, root);
            window = H.openWindow(testCase);
            tryCompare(window, "visibility", Window.FullScreen, 30000);
        }

        // Views that are not on the first frame make their content when first shown.
        function test_hiddenViewIsMadeWhenShown_data() {
            return [
                { tag: "sign-in", view: "loginView", child: "loginTextArea" },
                { tag: "wait", view: "waitView", child: "waitLabel" }
            ];
        }

        function test_hiddenViewIsMadeWhenShown(data) {
            var view = testSupport.findObject(openViewsWindow(), data.view);
            verify(view);
            var host = view.contentItem ? view.contentItem : view;
            compare(H.findChild(host, data.child), null);
            view.visible = true;
            tryVerify(function () {
                var child = H.findChild(host, data.child);
                return child !== null && child.visible && child.width > 0;
            }, 30000);
            view.visible = false;
            tryCompare(view, "visible", false, 30000);
        }

        function test_hiddenAboutViewIsMadeWhenShown() {
            var about = testSupport.findObject(openViewsWindow(), "aboutView");
            verify(about);
            compare(H.findChild(about.contentItem, "aboutVersion"), null);
            about.visible = true;
            tryVerify(function () {
                var version = H.findChild(about.contentItem, "aboutVersion");
                return version !== null && version.visible && version.height > 0
                    && version.text.indexOf(Qt.application.version) >= 0;
            }, 30000);
            // The build date in the short form of the interface language.
            var built = H.findChild(about.contentItem, "aboutBuildDate");
            verify(/^\(Build date: \d{1,2}\/\d{1,2}\/\d\d \d{1,2}:\d\d [AP]M\)$/.test(built.text), built.text);
            about.visible = false;
            tryCompare(about, "visible", false, 30000);
            // Shown again, with the content made the first time.
            about.visible = true;
            tryVerify(function () { return H.findChild(about.contentItem, "aboutVersion") !== null; }, 30000);
            about.visible = false;
            tryCompare(about, "visible", false, 30000);
        }

        // The update dialog of a page test's window opens out of sight: it
        // neither covers the pages nor dims them, and takes no room.
        function test_setAsideUpdaterDialog() {
            var window = openViewsWindow();
            var dialog = testSupport.findObject(window, "updaterDialog");
            verify(dialog);
            dialog.open();
            tryCompare(dialog, "opened", true, 30000);
            compare(dialog.opacity, 0);
            verify(!dialog.dim && !dialog.modal);
            compare(dialog.width, 0);
            compare(dialog.height, 0);
            dialog.close();
            tryCompare(dialog, "visible", false, 30000);
            compare(dialog.opacity, 0);
        }
    }
}
