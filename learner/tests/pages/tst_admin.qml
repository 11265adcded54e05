import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// The administration and student pages of a signed-in adult, against the
// content web service stand-in.
Item {
    id: root

    TestCase {
        id: testCase
        name: "Administration"
        when: windowShown

        property var window: null
        property var loginView: null
        property var managerConnection: null

        function initTestCase() {
            configuration.url = testSupport.serviceUrl;
            window = H.openWindow(testCase);
            loginView = H.loginViewOf(window);
            managerConnection = H.connectionOf(window);
            verify(loginView && managerConnection);
            // The sign-in view opens and closes at once: these cases are
            // about the pages behind it, not about its transitions.
            H.withoutTransitions(loginView);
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

        function signIn(page, login, password) {
            window.connection(page, 1);
            // Its opening fills in and selects the fields: type only once it is over.
            tryCompare(loginView, "opened", true, 30000);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            var field = H.findChild(loginView.contentItem, "passwordTextArea");
            tryVerify(function () { return name.activeFocus || name.contentItem.activeFocus; }, 30000);
            name.editText = login;
            field.text = password;
            field.forceActiveFocus();
            keyClick(Qt.Key_Return);
            tryCompare(managerConnection, "connected", true, 30000);
            tryVerify(function () { return window.pageStack.currentItem.objectName !== "home"; }, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            return window.pageStack.currentItem;
        }

        function test_studentPageListsTheKidsOfTheService() {
            var page = signIn("PageStudent.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            compare(page.objectName, "studentPage");
            compare(page.title, "Students");
            verify(page.enabled);
            compare(page.actions.length, 2);
            verify(page.actions[0].enabled && page.actions[1].enabled);
            compare(page.actions[0].text, "Add");
            var manager = H.findChild(page, "kidManager");
            verify(manager.enabled);
            compare(manager.login, managerConnection.login);
            compare(manager.token, managerConnection.token);
            tryVerify(function () { return testSupport.requestCount("/kid.php", "get") > 0; }, 30000);
        }

        // The teacher removes Léa on the Students page while her topic list
        // is open underneath: her answers folder goes with her, and going
        // back leads to the kid choice, not to her list.
        function test_removedKidLeavesNoPageAndNoAnswers() {
            var page = signIn("PageStudent.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            var manager = H.findChild(page, "kidManager");
            tryVerify(function () { return manager.kidCount > 0 && !manager.busy; }, 30000, "the kids listed");
            tryVerify(function () { return tesyraKid.existsKidFromDatabaseId(1); }, 30000, "Léa on this computer");
            var result = H.resultPath("Léa", "removed_1");
            verify(testSupport.writeFile(result, "{}"));
            var folder = result.replace(/[\/\\][^\/\\]*$/, "");
            window.disconnection();
            tryCompare(managerConnection, "connected", false, 30000);
            H.leaveToHome(testCase, window, StackView.Immediate);
            H.waitForPage(testCase, window, "home");
            var list = H.openKid(testCase, window, "Léa");
            compare(list.title, "Hello Léa");
            page = signIn("PageStudent.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            compare(page.objectName, "studentPage");
            manager = H.findChild(page, "kidManager");
            tryVerify(function () { return manager.kidCount > 0 && !manager.busy; }, 30000, "the kids listed again");
            var row = null;
            for (var i = 0; i < manager.listView.count; ++i) {
                if (manager.listView.model.get(i).name === "Léa") {
                    tryVerify(function () { row = H.rowAt(manager.listView, i); return row !== null; }, 30000);
                    break;
                }
            }
            verify(row, "Léa's row");
            mouseClick(H.findChild(row, "removeButton"));
            var yes = null;
            tryVerify(function () {
                yes = H.findButton(window.overlay, "Yes");
                return yes !== null && yes.visible && testSupport.popupsAtRest(window);
            }, 30000, "the question");
            mouseClick(yes);
            tryVerify(function () { return !tesyraKid.existsKidFromDatabaseId(1); }, 30000, "Léa removed");
            tryVerify(function () { return !testSupport.exists(folder); }, 30000, "Léa's answers removed: " + folder);
            verify(page.pop());
            H.waitForPage(testCase, window, "home");
            compare(window.pageStack.depth, 2);
        }

        // The names on the Students page, top to bottom, once it has loaded.
        function studentNames(page) {
            var manager = H.findChild(page, "kidManager");
            tryVerify(function () { return manager.kidCount > 0 && !manager.busy; }, 30000, "the kids listed");
            var names = [];
            for (var i = 0; i < manager.listView.count; ++i)
                names.push(manager.listView.model.get(i).name);
            return names;
        }

        // A kid added through the page's Add and its dialog, typed in.
        function addStudent(page, name, classroom) {
            var manager = H.findChild(page, "kidManager");
            var count = manager.kidCount;
            page.actions[0].trigger();
            var dialog = manager.editDialog;
            tryCompare(dialog, "opened", true, 30000);
            var nameField = H.findChild(dialog.contentItem, "nameField");
            tryVerify(function () { return nameField.activeFocus; }, 30000);
            H.typeText(testCase, name);
            mouseClick(H.findChild(dialog.contentItem, "classroomField"));
            H.typeText(testCase, classroom);
            keyClick(Qt.Key_Return);
            tryVerify(function () { return manager.kidCount === count + 1 && !manager.busy; }, 30000, "added " + name);
        }

        // Over three visits, each by another road, the Students page lists
        // the kids in one order, the kid choice's (by name, each class
        // gathered where its first kid comes): the third Remove asks about
        // the third kid shown.
        function test_studentsKeepOneOrderOverThreeVisits() {
            // First visit: from the kid choice's Add.
            var page = signIn("PageStudent.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            compare(studentNames(page), ["Hugo", "Léa"]);
            addStudent(page, "Zoe", "CP");
            addStudent(page, "Zoe B", "CE1");
            compare(studentNames(page), ["Hugo", "Zoe", "Léa", "Zoe B"]);
            verify(page.pop());
            H.waitForPage(testCase, window, "home");

            // Second visit: signed in again from the kid choice.
            window.disconnection();
            tryCompare(managerConnection, "connected", false, 30000);
            page = signIn("PageStudent.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            compare(studentNames(page), ["Hugo", "Zoe", "Léa", "Zoe B"]);
            addStudent(page, "Anna", "CP");
            compare(studentNames(page), ["Anna", "Hugo", "Zoe", "Léa", "Zoe B"]);
            verify(page.pop());
            var home = H.waitForPage(testCase, window, "home");
            // The kid choice lists them in the same order.
            var kids = H.findChild(home, "kidListView").model;
            tryVerify(function () {
                var shown = [];
                for (var k = 0; k < kids.count; ++k)
                    shown.push(kids.get(k).name);
                return shown.join() === ["Anna", "Hugo", "Zoe", "Léa", "Zoe B"].join();
            }, 30000, "the kid choice's order");

            // Third visit: from the administration page's Students.
            window.disconnection();
            tryCompare(managerConnection, "connected", false, 30000);
            var admin = signIn("PageAdmin.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            compare(admin.objectName, "adminPage");
            tryVerify(function () { return admin.actions[0].enabled; }, 30000);
            admin.actions[0].trigger();
            page = H.waitForPage(testCase, window, "studentPage");
            var names = studentNames(page);
            compare(names, ["Anna", "Hugo", "Zoe", "Léa", "Zoe B"]);
            var manager = H.findChild(page, "kidManager");
            var row = null;
            tryVerify(function () { row = H.rowAt(manager.listView, 2); return row !== null && row.visible; }, 30000);
            H.waitForFrame(testCase, window);
            mouseClick(H.findChild(row, "removeButton"));
            var no = null;
            tryVerify(function () {
                no = H.findButton(window.overlay, "No");
                return no !== null && no.visible && testSupport.popupsAtRest(window);
            }, 30000, "the question");
            var question = H.findAll(window.overlay, function (item) {
                return item.visible && typeof item.text === "string"
                       && item.text.indexOf(" from this computer and from the service?") > 0;
            });
            compare(question.length, 1);
            compare(question[0].text, "Remove " + names[2] + " from this computer and from the service?");
            mouseClick(no);
            tryVerify(function () { return testSupport.popupsAtRest(window); }, 30000);
            compare(studentNames(page), names);
        }

        // The categories come with the first load of a pass of the window
        // only: the case makes a window of its own, whatever the cases
        // before did with the shared one.
        function test_administrationLoadsCategoriesOncePerPass() {
            var shared = { "window": window, "loginView": loginView, "managerConnection": managerConnection };
            window = H.openWindow(testCase);
            loginView = H.loginViewOf(window);
            managerConnection = H.connectionOf(window);
            H.withoutTransitions(loginView);
            try {
                var page = signIn("PageAdmin.qml", "admin@tesyra.test", "Admin-Pass-2");
                compare(page.objectName, "adminPage");
                compare(page.title, "Administration");
                verify(page.enabled);
                verify(!window.__update_categories);
                tryVerify(function () { return testSupport.requestCount("/category.php", "get") > 0; }, 30000);
                tryVerify(function () { return testSupport.requestCount("/topic.php", "get") > 0; }, 30000);
                var categories = testSupport.requestCount("/category.php", "get");
                var topics = testSupport.requestCount("/topic.php", "get");
                // A second visit in the same pass reloads the topics only. A reload
                // asks for the categories before the topics: once the topics are
                // asked for, a category request would be in.
                verify(page.pop());
                tryCompare(window.pageStack, "busy", false, 30000);
                window.showAdminPage();
                tryCompare(window.pageStack, "busy", false, 30000);
                compare(window.pageStack.currentItem.objectName, "adminPage");
                tryVerify(function () { return testSupport.requestCount("/topic.php", "get") > topics; }, 30000,
                          "the second visit reloads the topics");
                compare(testSupport.requestCount("/category.php", "get"), categories);
            } finally {
                cleanup();
                H.closeWindow(testCase, window, root);
                window = shared.window;
                loginView = shared.loginView;
                managerConnection = shared.managerConnection;
                testCase.parent = window.contentItem;
                window.requestActivate();
                tryCompare(window, "active", true, 30000);
            }
        }

        function test_administrationActionsFollowTheWidth_data() {
            return [
                { tag: "narrow", width: 450, count: 2 },
                { tag: "501", width: 520, count: 3 },
                { tag: "551", width: 580, count: 4 },
                { tag: "wide", width: 700, count: 5 }
            ];
        }

        function test_administrationActionsFollowTheWidth(data) {
            var page = signIn("PageAdmin.qml", "admin@tesyra.test", "Admin-Pass-2");
            window.showNormal();
            window.width = data.width;
            tryCompare(page.appBar, "maxActionCount", data.count, 30000);
            compare(page.actions[0].text, data.width > 500 ? "Students" : "");
            compare(page.actions[4].text, data.count < 5 ? "Refresh" : "");
            window.showMaximized();
        }

        // The button of the chosen topics says what it is for on hover.
        function test_downloadActionHasATip() {
            var page = signIn("PageAdmin.qml", "admin@tesyra.test", "Admin-Pass-2");
            window.showNormal();
            window.width = 1000;
            // The bar laid out for that width, so the button stays under the pointer.
            tryCompare(page.appBar, "maxActionCount", 5, 30000);
            H.waitForFrame(testCase, window);
            var button = null;
            tryVerify(function () {
                var found = H.findAll(window.contentItem.parent, function (item) {
                    return item.objectName === "chosenTopicsAction" && item.hovered !== undefined && item.visible;
                });
                button = found.length > 0 ? found[0] : null;
                return button !== null;
            }, 30000, "the chosen topics button");
            H.hoverUntilTip(testCase, button, "the chosen topics button");
            compare(button.ToolTip.text, "Topics to download");
            window.showMaximized();
        }

                function test_disabledAdministrationRefusesBack() {
            var page = signIn("PageAdmin.qml", "admin@tesyra.test", "Admin-Pass-2");
            page.enabled = false;
            verify(!page.pop(), "a disabled page stays");
            compare(window.pageStack.currentItem, page);
            verify(!page.actions[0].enabled);
            page.enabled = true;
            verify(page.pop());
        }

        function test_expiredTokenAsksForThePasswordAgain() {
            var page = signIn("PageStudent.qml", "teacher@tesyra.test", "Teacher-Pass-1");
            // The first sign-in's view has ended its closing.
            tryVerify(function () { return testSupport.popupsAtRest(window) && !loginView.visible; }, 30000);
            // The page's own first load of the kids is over: the fault is for
            // the refresh's request, not for that one.
            var manager = H.findChild(page, "kidManager");
            tryVerify(function () {
                return testSupport.requestCount("/kid.php", "get") > 0 && !manager.busy;
            }, 30000, "the page's first load of the kids");
            verify(testSupport.roundTrip());
            verify(testSupport.addFault(JSON.stringify({ "path": "/kid.php?action=get", "kind": "status",
                                                       "status": 320, "count": 1 })));
            page.actions[1].trigger();
            tryCompare(loginView, "visible", true, 30000);
            verify(loginView.distant);
            verify(window.__reconnection_mode);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            verify(!name.enabled);
            compare(name.currentText, "teacher@tesyra.test");
            compare(window.pageStack.currentItem, page);
        }

        // With the service stopped, the refresh of each page keeps what it
        // showed and says that the service cannot be reached.
        function test_refreshWithTheServiceStoppedKeepsTheList_data() {
            return [
                { tag: "administration", page: "PageAdmin.qml", login: "admin@tesyra.test", password: "Admin-Pass-2",
                  manager: "topicManager", count: "topicCount", refresh: 4, error: "topicListError" },
                { tag: "students", page: "PageStudent.qml", login: "teacher@tesyra.test", password: "Teacher-Pass-1",
                  manager: "kidManager", count: "kidCount", refresh: 1, error: "kidListError" }
            ];
        }

        function test_refreshWithTheServiceStoppedKeepsTheList(data) {
            var page = signIn(data.page, data.login, data.password);
            var manager = H.findChild(page, data.manager);
            verify(manager);
            var idle = function () { return manager.loading === undefined ? !manager.busy : !manager.loading; };
            tryVerify(function () { return manager[data.count] > 0 && idle(); }, 30000, "the page's first load");
            var shown = manager[data.count];
            configuration.url = testSupport.deadUrl;
            try {
                compare(manager.baseUrl, testSupport.deadUrl);
                page.actions[data.refresh].trigger();
                tryVerify(function () { return manager.error !== ""; }, 30000, "the refresh's failure");
                tryVerify(idle, 30000);
                compare(manager[data.count], shown);
                verify(manager.error.indexOf("cannot be reached") >= 0, manager.error);
                var label = H.findChild(manager, data.error);
                verify(label && label.visible);
                compare(label.text, manager.error);
                verify(page.enabled);
            } finally {
                configuration.url = testSupport.serviceUrl;
            }
        }
    }
}
