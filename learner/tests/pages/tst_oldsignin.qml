import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0
import "../../../app/tests/pages/helpers.js" as H

// What an older version left in the settings (the remembered password and
// the user record's password, scrambled with the built-in key), after the
// start turned it: the sign-in view fills nothing from it, the files hold
// no password, the verifier checks it offline, and the secret store, where
// one answers, gives back what Remember kept.
Item {
    id: root

    PasswordKeeper { id: keeper }
    SignalSpy { id: recalledSpy; target: keeper; signalName: "recalled" }
    SignalSpy { id: forgottenSpy; target: keeper; signalName: "forgotten" }

    ManagerConnection {
        id: offline
        objectName: "offlineConnection"
    }

    TestCase {
        id: testCase
        name: "OlderSignIn"
        when: windowShown

        readonly property string login: "teacher@tesyra.test"
        readonly property string password: "Teacher-Pass-1"
        readonly property string target: Qt.resolvedUrl("data/TargetPage.qml")
        property var window: null

        function initTestCase() {
            configuration.url = testSupport.serviceUrl;
        }

        function init() {
            verify(testSupport.reset());
            forgottenSpy.clear();
            keeper.forget(login);
            forgottenSpy.wait(30000);
            for (var key of ["remember", "username", "password", login])
                testSupport.removeSetting(key);
        }

        function cleanup() {
            if (window) {
                window.disconnection();
                H.closeWindow(testCase, window, root);
                window = null;
            }
            offline.disconnect();
        }

        // A scramble whose check fails: a character of its body changed.
        function damaged(text) {
            return text.substring(0, 8) + (text.charAt(8) === "A" ? "B" : "A") + text.substring(9);
        }

        function scramble(kind) {
            if (kind === "valid")
                return testSupport.encrypt(password);
            if (kind === "damaged")
                return damaged(testSupport.encrypt(password));
            return testSupport.encrypt("");
        }

        function test_olderFormsAfterStart_data() {
            return [
                { tag: "settings key only", remember: true, key: "valid", record: "" },
                { tag: "user record only", remember: false, key: "", record: "valid" },
                { tag: "user record, Remember on", remember: true, key: "", record: "valid" },
                { tag: "both", remember: true, key: "valid", record: "valid" },
                { tag: "damaged scrambles", remember: true, key: "damaged", record: "damaged" },
                { tag: "empty password", remember: true, key: "empty", record: "empty" }
            ];
        }

        function test_olderFormsAfterStart(data) {
            var scrambles = [];
            testSupport.setSetting("remember", data.remember);
            testSupport.setSetting("username", login);
            if (data.key !== "") {
                scrambles.push(scramble(data.key));
                testSupport.setSetting("password", scrambles[scrambles.length - 1]);
            }
            if (data.record !== "") {
                scrambles.push(scramble(data.record));
                testSupport.setOlderRecord(login, scrambles[scrambles.length - 1]);
            }
            for (var i = 0; i < scrambles.length; ++i)
                verify(testSupport.settingsFileHolds(scrambles[i]), "the older form is in the file");

            // The start.
            var outcome = testSupport.runSignInMigration();
            var sound = data.key === "valid" || data.record === "valid";
            var kept = data.remember && sound;

            window = H.openWindow(testCase);
            var view = H.loginViewOf(window);
            window.connection(target, 1);
            tryCompare(view, "opened", true, 30000);
            var name = H.findChild(view.contentItem, "loginTextArea");
            var field = H.findChild(view.contentItem, "passwordTextArea");
            var notice = H.findChild(view.contentItem, "secretStoreNotice");
            var viewKeeper = testSupport.findObject(view, "passwordKeeper");
            compare(name.editText, data.remember ? login : "");
            if (data.remember) {
                tryCompare(viewKeeper, "checked", true, 30000);
                compare(notice.visible, !viewKeeper.available);
            }
            // Only the secret store fills the field, and only what Remember kept there.
            var store = viewKeeper.checked && viewKeeper.available;
            if (kept && store)
                tryCompare(field, "text", password, 30000);
            testSupport.drainEvents();
            compare(field.text, kept && store ? password : "");
            verify(!outcome.failed);
            compare(outcome.removed, scrambles.length);
            compare(outcome.kept, kept && store ? 1 : 0);

            // The verifier checks the password offline.
            compare(testSupport.verifierMatches(login, password), data.record === "valid");
            if (data.record === "valid") {
                var logins = testSupport.requestCount("/user.php", "login");
                offline.localConnection = true;
                verify(offline.connection(login, password));
                verify(offline.connected);
                verify(!offline.connectedDistant);
                compare(testSupport.requestCount("/user.php", "login"), logins);
            }

            // The quit: the window goes, what it stores is written.
            mouseClick(H.findChild(view.contentItem, "cancelButton"));
            tryCompare(view, "visible", false, 30000);
            H.closeWindow(testCase, window, root);
            window = null;

            compare(testSupport.filesWithPassword(password), []);
            for (var j = 0; j < scrambles.length; ++j)
                verify(!testSupport.settingsFileHolds(scrambles[j]), "no scramble in the file");
            verify(testSupport.setting("password") === undefined, "the remembered password's key is gone");
            if (data.record !== "")
                compare(testSupport.record(login).password, "");

            recalledSpy.clear();
            keeper.recall(login);
            recalledSpy.wait(30000);
            compare(recalledSpy.signalArguments[0][1], kept && keeper.available ? password : "");
        }
    }
}
