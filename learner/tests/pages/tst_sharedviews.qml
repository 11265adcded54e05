import QtQuick 2.10
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// The sign-in view the learner shares with the designer: a login the window
// fixed stays fixed.
Item {
    id: root

    TestCase {
        id: testCase
        name: "SharedViews"
        when: windowShown

        property var window: null
        property var loginView: null

        function initTestCase() {
            window = H.openWindow(testCase);
            loginView = H.loginViewOf(window);
            verify(loginView);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function field(name) {
            return H.findChild(loginView.contentItem, name);
        }

        function test_rememberedLoginDoesNotReplaceTheFixedOne() {
            // Remember on, with another login kept.
            window.connection("");
            tryCompare(loginView, "opened", true, 30000);
            var remember = field("rememberSwitch");
            mouseClick(remember);
            verify(remember.checked);
            field("loginTextArea").editText = "other@tesyra.test";
            field("passwordTextArea").text = "Other-Pass-9";
            mouseClick(field("cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
            // The window fixes the signed-in login for a renewed sign-in.
            loginView.forceUsername("teacher@tesyra.test");
            loginView.visible = true;
            tryCompare(loginView, "opened", true, 30000);
            var name = field("loginTextArea");
            verify(!name.enabled);
            compare(name.editText, "teacher@tesyra.test");
            tryVerify(function () { return field("passwordTextArea").activeFocus; }, 30000);
            // Put back: Remember off, the login free again.
            mouseClick(remember);
            verify(!remember.checked);
            mouseClick(field("cancelButton"));
            tryCompare(loginView, "visible", false, 30000);
            loginView.resetForceUsername();
            verify(name.enabled);
        }
    }
}
