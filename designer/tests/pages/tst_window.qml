import QtQuick 2.10
import QtQuick.Window 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtTest 1.2

// The designer's main window, welcome page, sign-in view and about view.
Item {
    id: root

    DesignerTestCase {
        id: testCase
        name: "Window"

        function init() {
            verify(testSupport.reset());
            testSupport.removeSetting("debug_account_mail");
            testSupport.removeSetting("debug_account_password");
            configuration.debugMode = false;
            appInterface.login = "";
            window = createWindow();
        }

        function cleanup() {
            closeWindow(window);
            window = null;
            configuration.debugMode = false;
        }

        function test_start_shows_sign_in_view_with_editable_user() {
            var view = windowObject("loginView");
            tryCompare(view, "visible", true, 30000);
            verify(findChild(window.overlay, "loginTextArea").enabled);
            compare(window.pageStack.depth, 1);
            compare(window.pageStack.currentItem.title, "Tesyra Designer");
            compare(appInterface.login, "");
            shot("designer_start");
            // Neither Escape nor a click outside closes the designer's sign-in view.
            compare(view.closePolicy, Popup.NoAutoClose);
            verify(view.opened);
            mouseClick(window.contentItem, 5, window.contentItem.height - 5);
            // A closing popup is no longer opened from the start of its exit.
            testSupport.drainEvents();
            verify(view.visible && view.opened);
        }

        function test_wrong_password_stays_on_welcome_page() {
            signIn(authorMail, "wrong", true);
            var warning = findChild(window.overlay, "warningView");
            tryCompare(warning, "visible", true, 30000);
            verify(findChild(window.overlay, "warningLabel").text !== "");
            compare(window.pageStack.depth, 1);
            verify(windowObject("loginView").visible);
            verify(!windowObject("waitView").visible);
        }

        function test_sign_in_opens_workspace_once_and_disconnection_returns() {
            var home = signInToWorkspace();
            compare(appInterface.login, authorMail);
            // The sign-in view closes with its exit transition.
            tryCompare(windowObject("loginView"), "visible", false, 30000);
            compare(window.pageStack.depth, 2);
            // A renewed sign-in keeps the page stack and the model.
            window.reconnect(true);
            var view = windowObject("loginView");
            tryCompare(view, "visible", true, 30000);
            verify(!findChild(window.overlay, "loginTextArea").enabled);
            verify(view.distant);
            signIn(authorMail, authorPassword);
            tryCompare(view, "visible", false, 30000);
            compare(window.pageStack.depth, 2);
            verify(homePage() === home);
            // Disconnecting saves the author's model and shows the welcome page.
            window.disconnection();
            tryCompare(window.pageStack, "depth", 1, 30000);
            verify(testSupport.isFile(testSupport.backupPath() + "/" + authorMail + "/tesyra.dat"));
        }

        function test_sign_in_applies_the_account_language() {
            var before = appInterface.language;
            appInterface.language = "fr";
            configuration.language = "fr";
            try {
                // The author's account is in English.
                var home = signInToWorkspace();
                compare(appInterface.language, "en");
                compare(configuration.language, "en");
                compare(home.title !== undefined, true);
            } finally {
                appInterface.language = before;
                configuration.language = before;
            }
        }

        function test_window_functions_find_nothing_without_pages() {
            // No home or topic manager page: the searches do nothing.
            window.loadPageHome();
            window.refreshPageHome();
            window.setLocalFilterManager("x");
            window.showHomePage();
            compare(window.pageStack.depth, 1);
        }

        function test_welcome_bar_shows_one_action_and_about_in_the_menu() {
            var view = windowObject("loginView");
            tryCompare(view, "opened", true, 30000);
            mouseClick(findChild(window.overlay, "cancelButton"));
            tryCompare(view, "visible", false, 30000);
            var page = window.pageStack.currentItem;
            var first = findChild(window.header, "connectionAction");
            verify(first && first.visible);
            compare(first.text, "Connection");
            verify(!findChild(window.header, "helpAction"), "About is not in the bar");
            var more = findChild(window.header, "appBarOverflowButton");
            verify(more.visible);
            mouseClick(more);
            var entry = null;
            tryVerify(function () {
                entry = findChild(window.overlay, "appBarMenuAction_0");
                return entry !== null && entry.visible;
            }, 30000, "overflow menu");
            compare(entry.text, "About");
            mouseClick(entry);
            var about = windowObject("aboutView");
            tryCompare(about, "opened", true, 30000);
            about.visible = false;
        }

        function test_server_banner_icon_in_the_primary_colour() {
            window.reconnect(true);
            var view = windowObject("loginView");
            tryCompare(view, "opened", true, 30000);
            var icon = findChild(window.overlay, "serverBannerIcon");
            verify(icon && icon.visible);
            var primary = view.Material.primary;
            verify(Qt.colorEqual(icon.color, primary), String(icon.color));
            tryCompare(icon, "status", Image.Ready, 30000);
            // A frame drawn with the icon in it (a window at rest draws none
            // of its own).
            waitForFrame();
            // The window as drawn, at the icon's place.
            var image = grabImage(window.overlay);
            var corner = icon.mapToItem(window.overlay, 0, 0);
            // What is drawn: the icon's strokes are in the primary colour.
            var tinted = 0;
            for (var x = Math.round(corner.x); x < Math.round(corner.x + icon.width); ++x) {
                for (var y = Math.round(corner.y); y < Math.round(corner.y + icon.height); ++y) {
                    var pixel = image.pixel(x, y);
                    if (Math.abs(pixel.r - primary.r) < 0.02 && Math.abs(pixel.g - primary.g) < 0.02
                            && Math.abs(pixel.b - primary.b) < 0.02)
                        ++tinted;
                }
            }
            verify(tinted > 50, "pixels in the primary colour: " + tinted);
            shot("designer_server_banner");
        }

        function test_about_view_shows_version_without_build_date() {
            var about = windowObject("aboutView");
            about.visible = true;
            tryCompare(about, "opened", true, 30000);
            var label = findChild(about.contentItem.parent, "versionLabel");
            verify(label);
            verify(label.text.indexOf(Qt.application.version) >= 0, label.text);
            shot("designer_about");
            var texts = [];
            var kids = about.contentItem.children;
            for (var i = 0; i < kids.length; ++i) {
                if (kids[i].text !== undefined)
                    texts.push(kids[i].text);
            }
            verify(texts.join(" ").indexOf("Build date") < 0, texts.join(" | "));
            about.visible = false;
        }
    }

    // The automatic sign-in of debug mode: the mail from the settings, the
    // password from the secret store (the scrambled setting of an older
    // version is never read by the window: tst_oldsignin.qml).
    DesignerTestCase {
        name: "DebugAccount"

        property var keeper: null

        SignalSpy { id: keptSpy; signalName: "kept" }
        SignalSpy { id: recalledSpy; signalName: "recalled" }
        SignalSpy { id: forgottenSpy; signalName: "forgotten" }

        function initTestCase() {
            keeper = Qt.createQmlObject("import com.tesyra 1.0; PasswordKeeper {}", root, "keeper");
            keptSpy.target = recalledSpy.target = forgottenSpy.target = keeper;
        }

        // Runs the keeper's operation and gives the arguments of its answer.
        function ask(spy, operation) {
            spy.clear();
            operation();
            spy.wait(30000);
            return spy.signalArguments[0];
        }

        function cleanup() {
            closeWindow(window);
            window = null;
            configuration.debugMode = false;
            testSupport.removeSetting("debug_account_mail");
            testSupport.removeSetting("debug_account_password");
            ask(forgottenSpy, function () { keeper.forget(authorMail); });
        }

        function test_debug_sign_in_data() {
            return [
                { tag: "kept in the store", mail: authorMail, setting: "", kept: "Author-Pass-3", automatic: true },
                { tag: "no password", mail: authorMail, setting: "", kept: "", automatic: false },
                { tag: "no mail", mail: "", setting: "Author-Pass-3", kept: "", automatic: false }
            ];
        }

        function test_debug_sign_in(data) {
            verify(testSupport.reset());
            if (data.kept !== "") {
                var kept = ask(keptSpy, function () { keeper.keep(data.mail, data.kept); });
                if (!kept[1])
                    skip("no secret store answers here");
            }
            testSupport.setSetting("debug_account_mail", data.mail);
            testSupport.setSetting("debug_account_password", data.setting === "" ? "" : testSupport.encrypt(data.setting));
            configuration.debugMode = true;
            window = createWindow();
            var view = windowObject("loginView");
            if (data.automatic) {
                verify(!view.visible);
                tryVerify(function () { return homePage() !== null; }, 30000);
                dismissUpdater();
                compare(appInterface.login, data.mail);
                verify(!view.visible);
            } else {
                tryCompare(view, "visible", true, 30000);
                // No sign-in was asked of the service.
                testSupport.drainEvents();
                compare(testSupport.requestCount("/user.php", "login"), 0);
                compare(window.pageStack.depth, 1);
            }
        }
    }

    DesignerTestCase {
        name: "WindowState"

        function cleanup() {
            closeWindow(window);
            window = null;
        }

        function test_minimized_state_restores_maximized() {
            testSupport.setSetting("state", Window.Minimized);
            window = createWindow();
            compare(window.visibility, Window.Maximized);
            // Later changes are stored, a hidden window is not.
            window.visibility = Window.Windowed;
            tryVerify(function () { return Number(testSupport.setting("state")) === Window.Windowed; }, 30000);
            window.visible = false;
            compare(window.visibility, Window.Hidden);
            // The window's settings write what is still pending when they go.
            closeWindow(window);
            window = null;
            compare(Number(testSupport.setting("state")), Window.Windowed);
        }
    }
}
