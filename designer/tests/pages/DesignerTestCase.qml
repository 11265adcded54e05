import QtQuick 2.10
import QtQml 2.15
import QtTest 1.2
import Qt.test.qtestroot 1.0
import "../../../app/tests/pages/helpers.js" as H

// What the designer's page tests share: finding items by object name, the
// main window made from the compiled document, and a sign-in against the
// content web service stand-in.
TestCase {
    id: testCase
    // The cases start from the runner's signal that the window is shown, not
    // from a binding: they would run inside the update of that binding, and
    // a retranslation, which evaluates every binding again, would find it
    // looping.
    when: false

    Connections {
        target: QTestRootObject
        function onWindowShownChanged() {
            if (QTestRootObject.windowShown)
                testCase.when = true;
        }
    }

    property var window: null

    readonly property string authorMail: "author@tesyra.test"
    readonly property string authorPassword: "Author-Pass-3"

    function findChild(item, name) {
        return H.findChild(item, name);
    }

    function findButton(item, text) {
        return H.findButton(item, text);
    }

    function createWindow() {
        var component = Qt.createComponent("qrc:/main.qml");
        compare(component.status, Component.Ready, component.errorString());
        var made = component.createObject(null);
        verify(made);
        // A late answer of an update check may reopen its dialog on a slow
        // machine: it is set aside, off the screen.
        verify(testSupport.setUpdaterAside(made));
        tryCompare(made, "__initialized", true, 30000);
        return made;
    }

    // Hides and destroys the window; back once it is really gone (what it
    // stores on destruction is then written).
    function closeWindow(made) {
        if (!made)
            return;
        made.visible = false;
        // An object-typed property turns null once the window is gone.
        var guard = Qt.createQmlObject("import QtQml 2.2; QtObject { property QtObject target }", testCase);
        guard.target = made;
        made.destroy();
        tryVerify(function () { return guard.target === null; }, 30000, "window destroyed");
        guard.destroy();
        testSupport.drainEvents();
    }

    // An object the window declares (popups, the sign-in client), by name.
    function windowObject(name) {
        var list = window.contentData;
        for (var i = 0; i < list.length; ++i) {
            if (list[i] && list[i].objectName === name)
                return list[i];
        }
        return null;
    }

    // Every successful sign-in checks for an update, and the stand-in service
    // knows one: its dialog is closed so that it takes no click of the test.
    function dismissUpdater() {
        var dialog = windowObject("updaterDialog");
        tryVerify(function () { return dialog.visible; }, 30000, "update dialog");
        // The check may answer more than once (the result, then an error):
        // the dialog is closed once the check is over and stays closed while
        // everything the check posted is delivered.
        var quiet = 0;
        tryVerify(function () {
            if (dialog.opened)
                dialog.close();
            quiet = dialog.visible || dialog.updater.running ? 0 : quiet + 1;
            return quiet >= 3;
        }, 30000, "update check over");
        verify(!dialog.visible, dialog.message);
    }

    // The learner's page tests' helper, on this window: work runs with the
    // page stack's transitions off until until() answers true.
    function withoutStackTransitions(work, until) {
        H.withoutStackTransitions(testCase, window, work, until);
    }

    // Answers open(), which makes and opens dialogs of the window, with the
    // popups it makes opening and closing at once: each is taken as it
    // joins the window's overlay, before its transition starts.
    function withNewPopupsAtOnce(open) {
        var before = testSupport.popups(window);
        var hook = function () {
            var now = testSupport.popups(window);
            for (var i = 0; i < now.length; ++i) {
                if (before.indexOf(now[i]) < 0) {
                    H.withoutTransitions(now[i]);
                }
            }
        };
        window.overlay.childrenChanged.connect(hook);
        try {
            return open();
        } finally {
            window.overlay.childrenChanged.disconnect(hook);
        }
    }

    // Back to the home page, the pages above it leaving at once: how they
    // leave is no case's concern.
    function showHomePageAtOnce() {
        withoutStackTransitions(function () { window.showHomePage(); }, function () { return !window.pageStack.busy; });
    }

    // Signs in through the sign-in view's fields and its button.
    function signIn(mail, password, failing) {
        var view = windowObject("loginView");
        tryCompare(view, "opened", true, 30000);
        var field = findChild(window.overlay, "loginTextArea");
        var passwordField = findChild(window.overlay, "passwordTextArea");
        verify(field && passwordField);
        if (field.enabled)
            field.editText = mail;
        passwordField.text = password;
        var button = findChild(window.overlay, "loginButton");
        // The button must be inside the view to take a real click.
        var corner = button.mapToItem(view.contentItem, 0, 0);
        verify(corner.y + button.height <= view.contentItem.height, "login button out of view");
        mouseClick(button);
        if (!failing)
            dismissUpdater();
    }

    function homePage() {
        return window.pageStack.find(function (item) { return item.objectName === "home"; });
    }

    function signInToWorkspace() {
        signIn(authorMail, authorPassword);
        tryVerify(function () { return homePage() !== null; }, 30000);
        tryVerify(function () { return window.pageStack.currentItem === homePage() && !window.pageStack.busy; }, 30000);
        return homePage();
    }

    // The next frame the window draws, after everything already asked of it.
    function waitForFrame() {
        window.update();
        verify(testSupport.waitForFrame(window.contentItem, 30000), "the window draws a frame");
    }

    // The window once no popup is still opening or closing (a click would
    // land in a closing dialog) and the page stack is at rest.
    function waitForRest() {
        tryVerify(function () { return testSupport.popupsAtRest(window) && !window.pageStack.busy; }, 30000,
                  "popups and pages at rest");
    }

    function shot(name) {
        waitForRest();
        waitForFrame();
        verify(testSupport.saveWindow(window, testShotDir + "/" + name + ".png"));
    }
}
