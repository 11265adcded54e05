import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import QtQuick.Controls.Material 2.3
import "../../../app/tests/pages/helpers.js" as H

// Where a sign-in against the content web service stand-in leads.
Item {
    id: root

    TestCase {
        id: testCase
        name: "SignIn"
        when: windowShown

        property var window: null
        property var loginView: null
        property var managerConnection: null
        readonly property string target: Qt.resolvedUrl("data/TargetPage.qml")

        function initTestCase() {
            verify(testSupport.serviceUrl.indexOf("http://127.0.0.1:") === 0);
            configuration.url = testSupport.serviceUrl;
            window = H.openWindow(testCase);
            loginView = H.loginViewOf(window);
            managerConnection = H.connectionOf(window);
            verify(loginView && managerConnection);
            H.waitForPage(testCase, window, "home");
            // The pages a sign-in leads to come at once: the cases are about
            // where it leads, not how the pages come.
            window.pageStack.pushEnter = null;
            window.pageStack.pushExit = null;
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function init() {
            verify(testSupport.reset());
        }

        function cleanup() {
            window.disconnection();
            tryCompare(managerConnection, "connected", false, 30000);
            loginView.visible = false;
            H.leaveToHome(testCase, window, StackView.Immediate);
        }

        // Types the credentials into the sign-in view and confirms with Return.
        function signIn(login, password, withButton) {
            // Its opening fills in and selects the fields: type only once it is over.
            tryCompare(loginView, "opened", true, 30000);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            var field = H.findChild(loginView.contentItem, "passwordTextArea");
            verify(name && field);
            tryCompare(name, "enabled", true, 30000);
            name.editText = "";
            mouseClick(name.contentItem);
            tryVerify(function () { return name.activeFocus || name.contentItem.activeFocus; }, 30000);
            H.typeText(testCase, login);
            keyClick(Qt.Key_Tab);
            tryVerify(function () { return field.activeFocus; }, 30000);
            field.text = "";
            H.typeText(testCase, password);
            if (withButton)
                mouseClick(H.findChild(loginView.contentItem, "loginButton"));
            else
                keyClick(Qt.Key_Return);
        }

        // Known logins are listed as plain text: a picture in one is shown
        // as written, never loaded.
        function test_knownLoginsArePlainText() {
            var markup = "<img src=\"file:///usr/share/pixmaps/debian-logo.png\">ann@example.org";
            appInterface.addUser(markup);
            // The known logins are read when the program's window is made.
            var shared = window;
            var made = H.openWindow(testCase);
            try {
                var view = H.loginViewOf(made);
                view.visible = true;
                tryCompare(view, "opened", true, 30000);
                var name = H.findChild(view.contentItem, "loginTextArea");
                verify(name);
                var index = name.find(markup);
                verify(index >= 0);
                name.popup.open();
                tryCompare(name.popup, "opened", true, 30000);
                var row = name.popup.contentItem.itemAtIndex(index);
                verify(row);
                compare(row.contentItem.textFormat, Text.PlainText);
                compare(row.contentItem.text, markup);
                name.popup.close();
                view.visible = false;
                tryVerify(function () { return testSupport.popupsAtRest(made); }, 30000, "the view closed");
            } finally {
                H.closeWindow(testCase, made, root);
                testCase.parent = shared.contentItem;
                shared.requestActivate();
                tryCompare(shared, "active", true, 30000);
            }
        }

        function test_wrongPasswordStaysOnThePage() {
            window.connection(target, 2);
            verify(!managerConnection.localConnection);
            signIn("teacher@tesyra.test", "not-the-password");
            var warning = H.findChild(loginView.contentItem, "warningView");
            tryCompare(warning, "visible", true, 30000);
            // The service's own message, after the page's sentence.
            compare(H.findChild(loginView.contentItem, "warningLabel").text,
                    "The content service answered: Wrong e-mail or password");
            tryVerify(function () { return H.warningOutside(loginView) === ""; }, 5000, "the refusal message goes out of the view");
            verify(loginView.visible);
            verify(!managerConnection.connected);
            compare(window.pageStack.currentItem.objectName, "home");
        }

        // With the service stopped the view says that the password was not
        // checked, keeps what was typed, and a new try goes through once the
        // service is back.
        function test_serviceStoppedIsNoWrongPassword() {
            configuration.url = testSupport.deadUrl;
            try {
                window.connection(target, 2);
                signIn("teacher@tesyra.test", "Teacher-Pass-1", true);
                var warning = H.findChild(loginView.contentItem, "warningView");
                tryCompare(warning, "visible", true, 30000);
                var text = H.findChild(loginView.contentItem, "warningLabel").text;
                verify(text.indexOf("cannot be reached") >= 0, text);
                verify(text.indexOf("password was not checked") >= 0, text);
                verify(text.indexOf("Connection refused") < 0, text);
                verify(loginView.visible);
                verify(!managerConnection.connected);
                compare(H.findChild(loginView.contentItem, "passwordTextArea").text, "Teacher-Pass-1");
                compare(H.findChild(loginView.contentItem, "loginTextArea").editText, "teacher@tesyra.test");
            } finally {
                configuration.url = testSupport.serviceUrl;
            }
            mouseClick(H.findChild(loginView.contentItem, "loginButton"));
            tryCompare(managerConnection, "connected", true, 30000);
            H.waitForPage(testCase, window, "target");
        }

        // The empty user field says what it takes, as the password field does.
        function test_userFieldHasALabel() {
            loginView.visible = true;
            tryCompare(loginView, "opened", true, 30000);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            verify(name);
            name.editText = "";
            var label = H.findChild(name, "loginLabel");
            verify(label);
            verify(label.visible && label.height > 0 && label.width > 0);
            compare(label.text, "E-mail");
            var place = label.mapToItem(name, 0, 0);
            verify(place.y >= 0 && place.y + label.height <= name.height, "inside the field");
            mouseClick(name.contentItem);
            // No known login starts with it: nothing is completed.
            keyClick(Qt.Key_Z);
            compare(name.editText, "z");
            verify(!label.visible, "gone once something is typed");
            name.editText = "";
            verify(label.visible);
        }

        // "Check Updates" says so when nothing is new.
        function test_checkUpdatesSaysWhenNothingIsNew() {
            verify(testSupport.seed(JSON.stringify({ "updates": [
                { "app": "11", "number": Qt.application.version, "updateDate": "2024-06-01 08:00:00",
                  "file": "tesyra-setup.exe", "installerSize": 16, "changelog": "", "name": "Tesyra",
                  "description": "", "image": "" }] })));
            var dialog = testSupport.findObject(window, "updaterDialog");
            verify(dialog);
            dialog.close();
            tryCompare(dialog, "visible", false, 30000);
            var welcome = window.pageStack.get(0);
            var action = null;
            for (var i = 0; i < welcome.actions.length; ++i) {
                if (welcome.actions[i].text === "Check Updates")
                    action = welcome.actions[i];
            }
            verify(action, "the welcome page's Check Updates");
            var checks = testSupport.requestCount("/appUpdate.php", "check");
            action.trigger();
            tryVerify(function () { return testSupport.requestCount("/appUpdate.php", "check") > checks; }, 30000);
            tryCompare(dialog, "opened", true, 30000);
            compare(dialog.message, "Tesyra is up to date.");
            dialog.close();
            tryCompare(dialog, "visible", false, 30000);
        }

        function test_targetPageWithIndex() {
            window.connection(target, 2);
            signIn("teacher@tesyra.test", "Teacher-Pass-1", true);
            tryCompare(managerConnection, "connected", true, 30000);
            H.waitForPage(testCase, window, "target");
            compare(window.pageStack.currentItem.indexes, [2]);
            tryCompare(loginView, "visible", false, 30000);
            verify(!H.findChild(loginView.contentItem, "warningView").visible);
        }

        function test_targetPageWithoutIndex() {
            window.connection(target);
            signIn("teacher@tesyra.test", "Teacher-Pass-1");
            H.waitForPage(testCase, window, "target");
            compare(window.pageStack.currentItem.indexes, []);
        }

        function test_emptyTargetLeadsToAdministration() {
            window.connection("");
            signIn("admin@tesyra.test", "Admin-Pass-2");
            H.waitForPage(testCase, window, "adminPage");
            var page = window.pageStack.currentItem;
            verify(page.enabled);
            // The administration page loaded the categories once in this pass.
            verify(!window.__update_categories);
        }

        function test_reconnectionKeepsThePage() {
            window.connection(target, 1);
            signIn("teacher@tesyra.test", "Teacher-Pass-1");
            H.waitForPage(testCase, window, "target");
            var depth = window.pageStack.depth;
            // The service asks for the password again: the same user signs in
            // against the service and the page stays.
            window.reconnect(true);
            verify(loginView.distant);
            verify(!managerConnection.localConnection);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            verify(!name.enabled);
            compare(name.currentText, "teacher@tesyra.test");
            var field = H.findChild(loginView.contentItem, "passwordTextArea");
            // Opened: the view has put the keys where they go, so nothing
            // typed is selected over afterwards.
            tryCompare(loginView, "opened", true, 30000);
            tryVerify(function () { return field.activeFocus; }, 30000);
            field.text = "";
            H.typeText(testCase, "Teacher-Pass-1");
            compare(field.text, "Teacher-Pass-1");
            keyClick(Qt.Key_Return);
            tryCompare(loginView, "visible", false, 30000);
            // What the answer started has been delivered: the page stayed.
            verify(testSupport.roundTrip());
            compare(window.pageStack.depth, depth);
            verify(!window.pageStack.busy);
            compare(window.pageStack.currentItem.indexes, [1]);
        }

        // The user name field has the keys as soon as the view is open.
        function test_typingRightAfterOpening() {
            window.connection(target, 3);
            tryCompare(loginView, "opened", true, 30000);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            tryVerify(function () { return name.contentItem.activeFocus; }, 30000, "the user name field has the focus");
            H.typeText(testCase, "teacher@tesyra.test");
            compare(name.editText, "teacher@tesyra.test");
            keyClick(Qt.Key_Tab);
            H.typeText(testCase, "Teacher-Pass-1");
            keyClick(Qt.Key_Return);
            tryCompare(managerConnection, "connected", true, 30000);
            H.waitForPage(testCase, window, "target");
            compare(window.pageStack.currentItem.indexes, [3]);
        }

        function test_cancelOnAdministrationGoesHome() {
            window.connection("");
            signIn("admin@tesyra.test", "Admin-Pass-2");
            H.waitForPage(testCase, window, "adminPage");
            var page = window.pageStack.currentItem;
            // A sign-in view cancelled while the page is shown.
            window.reconnect(true);
            tryCompare(loginView, "opened", true, 30000);
            mouseClick(H.findChild(loginView.contentItem, "cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
            verify(!page.enabled);
            H.waitForPage(testCase, window, "home");
        }

        // The service refuses a page's token: the adult is asked to sign in
        // again, unless the page was left meanwhile (the answer came late).
        function test_lateTokenRefusalAfterLeaving_data() {
            return [
                { tag: "administration", target: "", page: "adminPage", manager: "topicManager" },
                { tag: "students", target: "PageStudent.qml", page: "studentPage", manager: "kidManager" }
            ];
        }

        function test_lateTokenRefusalAfterLeaving(data) {
            window.connection(data.target);
            signIn("admin@tesyra.test", "Admin-Pass-2");
            var page = H.waitForPage(testCase, window, data.page);
            var manager = H.findChild(page, data.manager);
            verify(manager);
            manager.tokenInvalid();
            tryCompare(loginView, "opened", true, 30000);
            mouseClick(H.findChild(loginView.contentItem, "cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
            H.waitForPage(testCase, window, "home");
            verify(!managerConnection.connected);
            // The page stays under the home page until the stack lets it go.
            verify(manager.enabled !== undefined);
            manager.tokenInvalid();
            verify(!loginView.visible);
        }

        // Clicks the app bar's back button of the page shown.
        function goBack(page) {
            var button = H.findChild(window.header, "appBarLeftButton");
            verify(button && button.visible, "back button of " + page.objectName);
            mouseClick(button);
        }

        function test_goingBackSignsTheAdultOut() {
            window.connection("");
            // The view's fields are made when it first opens.
            tryCompare(loginView, "opened", true, 30000);
            var remember = H.findChild(loginView.contentItem, "rememberSwitch");
            compare(remember.checked, false);
            signIn("teacher@tesyra.test", "Teacher-Pass-1");
            var admin = H.waitForPage(testCase, window, "adminPage");
            tryCompare(loginView, "visible", false, 30000);
            verify(managerConnection.connected);
            // Back to the kids' home page: signed out.
            goBack(admin);
            var home = H.waitForPage(testCase, window, "home");
            tryCompare(managerConnection, "connected", false, 30000);
            // And on to the welcome page, where a kid taps Administration.
            goBack(home);
            tryVerify(function () {
                return window.pageStack.depth === 1 && !window.pageStack.busy;
            }, 30000, "welcome page");
            var welcome = window.pageStack.currentItem;
            mouseClick(H.findChild(window.header, "appBarAction_0"));
            tryCompare(loginView, "opened", true, 30000);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            var field = H.findChild(loginView.contentItem, "passwordTextArea");
            compare(name.editText, "teacher@tesyra.test");
            compare(field.text, "", "the password is not kept without Remember");
            // Login without typing the password opens nothing and asks
            // nothing of the service.
            var logins = testSupport.requestCount("/user.php", "login");
            mouseClick(H.findChild(loginView.contentItem, "loginButton"));
            tryCompare(H.findChild(loginView.contentItem, "warningView"), "visible", true, 30000);
            verify(testSupport.roundTrip());
            compare(testSupport.requestCount("/user.php", "login"), logins);
            verify(!managerConnection.connected);
            compare(window.pageStack.currentItem, welcome);
            mouseClick(H.findChild(loginView.contentItem, "cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
            window.showHomePage();
            H.waitForPage(testCase, window, "home");
        }

        function keeperOf(view) {
            return testSupport.findObject(view, "passwordKeeper");
        }

        // Runs fn(window, view) on a window of its own, made after the
        // settings were written (the view reads them as it is made).
        // Waits until no flickable around item moves: a moving one takes
        // the press for itself.
        function waitStill(item) {
            for (var up = item.parent; up; up = up.parent) {
                if (up.moving !== undefined) {
                    var flick = up;
                    tryVerify(function () { return !flick.moving; }, 30000, "the view stands still");
                }
            }
        }

        // keepSettings: the settings stay as the window leaves them.
        function withOwnWindow(fn, keepSettings) {
            var shared = window;
            var made = H.openWindow(testCase);
            try {
                var view = H.loginViewOf(made);
                fn(made, view);
            } finally {
                made.disconnection();
                tryCompare(H.connectionOf(made), "connected", false, 30000);
                H.closeWindow(testCase, made, root);
                if (!keepSettings) {
                    testSupport.setSetting("remember", false);
                    testSupport.removeSetting("username");
                    testSupport.removeSetting("password");
                }
                testCase.parent = shared.contentItem;
                shared.requestActivate();
                tryCompare(shared, "active", true, 30000);
            }
        }

        // Remember keeps the e-mail; the password only in a secret store,
        // and where none answers the view says so. No file holds it.
        function test_rememberKeepsTheEmailAndNoPasswordInAFile() {
            window.connection(target, 1);
            tryCompare(loginView, "opened", true, 30000);
            var remember = H.findChild(loginView.contentItem, "rememberSwitch");
            var keeper = keeperOf(loginView);
            var notice = H.findChild(loginView.contentItem, "secretStoreNotice");
            verify(keeper && notice);
            compare(notice.visible, false, "no notice while Remember is off");
            mouseClick(remember);
            verify(remember.checked);
            tryCompare(keeper, "checked", true, 30000);
            compare(notice.visible, !keeper.available);
            if (!keeper.available) {
                compare(notice.text, "No secret store answers on this computer: Remember keeps the e-mail only, the password is typed at each sign-in.");
                verify(H.warningOutside(loginView) === "");
                var place = notice.mapToItem(loginView.contentItem, 0, 0);
                verify(place.y >= 0 && place.y + notice.height <= loginView.contentItem.height, "the notice in the view");
            }
            signIn("author@tesyra.test", "Author-Pass-3", true);
            H.waitForPage(testCase, window, "target");
            tryVerify(function () { return testSupport.setting("username") === "author@tesyra.test"; }, 30000);
            var kept = testSupport.setting("password");
            verify(kept === undefined || kept === "", "no password in the view's settings");
            compare(testSupport.filesWithPassword("Author-Pass-3"), []);
            var stored = keeper.available;
            if (stored) {
                // The store gives it back to a view made afterwards.
                withOwnWindow(function (made, view) {
                    made.connection(target, 1);
                    tryCompare(view, "opened", true, 30000);
                    compare(H.findChild(view.contentItem, "loginTextArea").editText, "author@tesyra.test");
                    tryCompare(H.findChild(view.contentItem, "passwordTextArea"), "text", "Author-Pass-3", 30000);
                    mouseClick(H.findChild(view.contentItem, "cancelButton"));
                    tryCompare(view, "visible", false, 30000);
                }, true);
            }

            window.disconnection();
            tryCompare(managerConnection, "connected", false, 30000);
            H.leaveToHome(testCase, window, StackView.Immediate);
            window.connection(target, 1);
            tryCompare(loginView, "opened", true, 30000);
            compare(H.findChild(loginView.contentItem, "loginTextArea").editText, "author@tesyra.test");
            // Signing out took the kept password away.
            compare(H.findChild(loginView.contentItem, "passwordTextArea").text, "");
            compare(testSupport.filesWithPassword("Author-Pass-3"), []);
            if (stored) {
                withOwnWindow(function (made, view) {
                    made.connection(target, 1);
                    tryCompare(view, "opened", true, 30000);
                    var other = keeperOf(view);
                    tryCompare(other, "checked", true, 30000);
                    verify(other.available);
                    compare(H.findChild(view.contentItem, "passwordTextArea").text, "");
                    mouseClick(H.findChild(view.contentItem, "cancelButton"));
                    tryCompare(view, "visible", false, 30000);
                }, true);
            }

            // Remember off: the e-mail goes too.
            mouseClick(remember);
            verify(!remember.checked);
            tryVerify(function () { return !testSupport.setting("username"); }, 30000);
            compare(notice.visible, false);
            mouseClick(H.findChild(loginView.contentItem, "cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
        }

        // Switching Remember off, signing out and a refused sign-in each
        // remove what was kept for the login.
        function test_whatWasKeptGoes_data() {
            return [
                { tag: "Remember off", how: "off" },
                { tag: "signed out", how: "signOut" },
                { tag: "refused", how: "refused" }
            ];
        }

        function test_whatWasKeptGoes(data) {
            testSupport.setSetting("remember", true);
            testSupport.setSetting("username", "teacher@tesyra.test");
            testSupport.removeSetting("password");
            withOwnWindow(function (made, view) {
                made.connection(target, 1);
                tryCompare(view, "opened", true, 30000);
                var keeper = keeperOf(view);
                var forgotten = [];
                var note = function (login) { forgotten.push(login); };
                keeper.forgotten.connect(note);
                try {
                    if (data.how === "off") {
                        var remember = H.findChild(view.contentItem, "rememberSwitch");
                        tryCompare(keeper, "checked", true, 30000);
                        tryVerify(function () { return testSupport.popupsAtRest(made); }, 30000, "the view at rest");
                        // The notice's room is laid out and the view stands still.
                        H.waitForFrame(testCase, made);
                        waitStill(remember);
                        // From the keyboard, as below: a click did not
                        // always reach the switch of a new window.
                        remember.forceActiveFocus();
                        keyClick(Qt.Key_Space);
                        compare(remember.checked, false, "Remember switched off");
                    } else {
                        var field = H.findChild(view.contentItem, "passwordTextArea");
                        field.text = data.how === "refused" ? "not-the-password" : "Teacher-Pass-1";
                        mouseClick(H.findChild(view.contentItem, "loginButton"));
                        if (data.how === "refused") {
                            tryCompare(H.findChild(view.contentItem, "warningView"), "visible", true, 30000);
                        } else {
                            tryCompare(H.connectionOf(made), "connected", true, 30000);
                            forgotten = [];
                            made.disconnection();
                            tryCompare(H.connectionOf(made), "connected", false, 30000);
                        }
                    }
                    tryVerify(function () { return forgotten.indexOf("teacher@tesyra.test") >= 0; }, 30000,
                              "the kept password removed");
                    if (data.how !== "signOut")
                        tryVerify(function () { return !testSupport.setting("username"); }, 30000, "the e-mail removed");
                } finally {
                    keeper.forgotten.disconnect(note);
                }
            });
            compare(testSupport.filesWithPassword("Teacher-Pass-1"), []);
        }

        // A login the service refused is not added to the known ones; one
        // that signed in is.
        function test_refusedLoginIsNotKnown() {
            window.connection(target, 1);
            signIn("autor@tesyra.test", "Author-Pass-3", true);
            tryCompare(H.findChild(loginView.contentItem, "warningView"), "visible", true, 30000);
            verify(appInterface.getUserList().indexOf("autor@tesyra.test") < 0);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            verify(name.find("autor@tesyra.test") < 0);
            signIn("moderator@tesyra.test", "Nope-0", true);
            tryCompare(H.findChild(loginView.contentItem, "warningView"), "visible", true, 30000);
            verify(appInterface.getUserList().indexOf("moderator@tesyra.test") < 0);
            signIn("admin@tesyra.test", "Admin-Pass-2", true);
            H.waitForPage(testCase, window, "target");
            verify(appInterface.getUserList().indexOf("admin@tesyra.test") >= 0);
            verify(appInterface.getUserList().indexOf("autor@tesyra.test") < 0);
        }

        function test_serverBannerIconInThePrimaryColour() {
            window.reconnect(true);
            tryCompare(loginView, "opened", true, 30000);
            var icon = H.findChild(loginView.contentItem, "serverBannerIcon");
            verify(icon && icon.visible);
            var primary = loginView.Material.primary;
            verify(Qt.colorEqual(icon.color, primary), String(icon.color));
            H.waitForFrame(testCase, window);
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
            mouseClick(H.findChild(loginView.contentItem, "cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
        }
    }
}
