import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0

// What an older version of the designer left in its settings (the
// remembered password, the user record's password and the debug account's
// password, scrambled with the built-in key), after the start turned it:
// nothing is filled from it, the files hold no password, the verifier
// checks it offline, and the secret store, where one answers, holds what
// Remember and the debug account kept.
Item {
    id: root

    PasswordKeeper { id: keeper }
    SignalSpy { id: recalledSpy; target: keeper; signalName: "recalled" }
    SignalSpy { id: forgottenSpy; target: keeper; signalName: "forgotten" }

    ManagerConnection { id: offline }

    DesignerTestCase {
        id: testCase
        name: "OlderSignIn"

        function init() {
            verify(testSupport.reset());
            forgottenSpy.clear();
            keeper.forget(authorMail);
            forgottenSpy.wait(30000);
            for (var key of ["remember", "username", "password", "debug_account_mail", "debug_account_password",
                             authorMail])
                testSupport.removeSetting(key);
            configuration.debugMode = false;
            appInterface.login = "";
        }

        function cleanup() {
            if (window) {
                window.disconnection();
                closeWindow(window);
                window = null;
            }
            offline.disconnect();
            configuration.debugMode = false;
        }

        function scramble(kind) {
            var text = testSupport.encrypt(kind === "empty" ? "" : authorPassword);
            // A character of the body changed: the check fails.
            if (kind === "damaged")
                return text.substring(0, 8) + (text.charAt(8) === "A" ? "B" : "A") + text.substring(9);
            return text;
        }

        function kept() {
            recalledSpy.clear();
            keeper.recall(authorMail);
            recalledSpy.wait(30000);
            return recalledSpy.signalArguments[0][1];
        }

        function noPasswordLeft(scrambles) {
            compare(testSupport.filesWithPassword(authorPassword), []);
            for (var i = 0; i < scrambles.length; ++i)
                verify(!testSupport.settingsFileHolds(scrambles[i]), "no scramble in the file");
            verify(testSupport.setting("password") === undefined, "the remembered password's key is gone");
            verify(testSupport.setting("debug_account_password") === undefined, "the debug password's key is gone");
        }

        function test_signInView_data() {
            return [
                { tag: "settings key only", remember: true, key: "valid", record: "" },
                { tag: "user record only", remember: false, key: "", record: "valid" },
                { tag: "both", remember: true, key: "valid", record: "valid" },
                { tag: "damaged scrambles", remember: true, key: "damaged", record: "damaged" },
                { tag: "empty password", remember: true, key: "empty", record: "empty" }
            ];
        }

        function test_signInView(data) {
            var scrambles = [];
            testSupport.setSetting("remember", data.remember);
            testSupport.setSetting("username", authorMail);
            if (data.key !== "") {
                scrambles.push(scramble(data.key));
                testSupport.setSetting("password", scrambles[scrambles.length - 1]);
            }
            if (data.record !== "") {
                scrambles.push(scramble(data.record));
                testSupport.setOlderRecord(authorMail, scrambles[scrambles.length - 1]);
            }
            for (var i = 0; i < scrambles.length; ++i)
                verify(testSupport.settingsFileHolds(scrambles[i]), "the older form is in the file");

            // The start.
            var outcome = testSupport.runSignInMigration();
            var rememberKept = data.remember && (data.key === "valid" || data.record === "valid");

            window = createWindow();
            var view = windowObject("loginView");
            tryCompare(view, "opened", true, 30000);
            var name = findChild(window.overlay, "loginTextArea");
            var field = findChild(window.overlay, "passwordTextArea");
            var viewKeeper = testSupport.findObject(view, "passwordKeeper");
            compare(name.editText, data.remember ? authorMail : "");
            if (data.remember) {
                tryCompare(viewKeeper, "checked", true, 30000);
                compare(findChild(window.overlay, "secretStoreNotice").visible, !viewKeeper.available);
            }
            var store = viewKeeper.checked && viewKeeper.available;
            if (rememberKept && store)
                tryCompare(field, "text", authorPassword, 30000);
            testSupport.drainEvents();
            compare(field.text, rememberKept && store ? authorPassword : "");
            verify(!outcome.failed);
            compare(outcome.removed, scrambles.length);

            compare(testSupport.verifierMatches(authorMail, authorPassword), data.record === "valid");
            if (data.record === "valid") {
                var logins = testSupport.requestCount("/user.php", "login");
                offline.localConnection = true;
                verify(offline.connection(authorMail, authorPassword));
                verify(offline.connected && !offline.connectedDistant);
                compare(testSupport.requestCount("/user.php", "login"), logins);
            }

            // The quit.
            closeWindow(window);
            window = null;
            noPasswordLeft(scrambles);
            if (data.record !== "")
                compare(testSupport.record(authorMail).password, "");
            compare(kept(), rememberKept && keeper.available ? authorPassword : "");
        }

        // The debug account's older password moves to the store: with one
        // answering the designer signs in by itself, without one it shows
        // the sign-in view with an empty password field.
        function test_debugAccount() {
            var scrambled = scramble("valid");
            testSupport.setSetting("debug_account_mail", authorMail);
            testSupport.setSetting("debug_account_password", scrambled);
            verify(testSupport.settingsFileHolds(scrambled));

            var outcome = testSupport.runSignInMigration();
            verify(!outcome.failed);
            compare(outcome.removed, 1);
            var store = outcome.kept === 1;
            compare(outcome.notKept, store ? 0 : 1);

            configuration.debugMode = true;
            window = createWindow();
            var view = windowObject("loginView");
            if (store) {
                verify(!view.visible);
                tryVerify(function () { return appInterface.login === authorMail; }, 30000, "signed in by itself");
                dismissUpdater();
                verify(!view.visible);
            } else {
                tryCompare(view, "visible", true, 30000);
                tryCompare(view, "opened", true, 30000);
                compare(findChild(window.overlay, "passwordTextArea").text, "");
                testSupport.drainEvents();
                compare(testSupport.requestCount("/user.php", "login"), 0);
            }
            closeWindow(window);
            window = null;
            noPasswordLeft([scrambled]);
            compare(kept(), store ? authorPassword : "");
        }
    }
}
