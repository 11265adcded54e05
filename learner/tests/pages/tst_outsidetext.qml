import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H
import "../../../app/tests/pages/outsidetext.js" as Outside

// Names with markup in them (the adult's and the kids' from the service, a
// kid record and a topic on this computer) in every view of the learner that
// shows them: each shows them as typed, and none fetches the picture they
// name from the test's own loopback server. The designer's views are in the
// designer's test of the same name.
Item {
    id: root

    TestCase {
        id: testCase
        name: "OutsideText"
        when: windowShown

        property var window: null
        property var loginView: null
        property var managerConnection: null
        property var snackBar: null

        function initTestCase() {
            verify(testSupport.watchUrl() !== "");
            verify(testSupport.reset());
            var data = JSON.parse(testSupport.serviceData());
            for (var user of data.users)
                user.firstName = Outside.name("user");
            for (var topic of data.topics) {
                topic.name = Outside.name("topic") + " " + topic.id;
                topic.description = Outside.name("desc");
            }
            for (var category of data.categories)
                category.name = Outside.name("cat") + " " + category.id;
            for (var kid of data.kids)
                kid.name = Outside.name("kid") + " " + kid.id;
            verify(testSupport.seed(JSON.stringify(data)));
            // A kid and a topic of this computer.
            H.addKid(testCase, Outside.name("kid"), Outside.name("room"));
            H.addTopic(testCase, Outside.name("topic"), Outside.name("cat"), ["outside_1"]);
            H.writeCourse(testCase, "outside_1", [1]);
            configuration.url = testSupport.serviceUrl;
            window = H.openWindow(testCase);
            loginView = H.loginViewOf(window);
            managerConnection = H.connectionOf(window);
            verify(loginView && managerConnection);
            H.withoutTransitions(loginView);
            // A notification stays until the case has seen it.
            var popups = testSupport.popups(window);
            for (var i = 0; i < popups.length; ++i) {
                if (popups[i].duration !== undefined && popups[i].fullWidth !== undefined)
                    snackBar = popups[i];
            }
            verify(snackBar);
            snackBar.duration = 600000;
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function cleanup() {
            verify(testSupport.clearFaults());
            if (managerConnection.connected) {
                window.disconnection();
                tryCompare(managerConnection, "connected", false, 30000);
            }
            loginView.visible = false;
            snackBar.close();
            H.leaveToHome(testCase, window, StackView.Immediate);
        }

        function signIn(page) {
            window.connection(page, 1);
            tryCompare(loginView, "opened", true, 30000);
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            var field = H.findChild(loginView.contentItem, "passwordTextArea");
            tryVerify(function () { return name.activeFocus || name.contentItem.activeFocus; }, 30000);
            name.editText = "teacher@tesyra.test";
            field.text = "Teacher-Pass-1";
            field.forceActiveFocus();
            keyClick(Qt.Key_Return);
            tryCompare(managerConnection, "connected", true, 30000);
            tryVerify(function () { return window.pageStack.currentItem.objectName !== "home"; }, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            return window.pageStack.currentItem;
        }

        // Shows the view of the row; answers the item its names are under.
        function show(view) {
            switch (view) {
            case "homeList":
                return window.pageStack.currentItem;
            case "topicList": {
                var list = H.openKid(testCase, window, Outside.name("kid"));
                // The first blocks laid out out of sight, the kid's name in them.
                tryCompare(list, "warmedUp", true, 30000);
                return window.contentItem.parent;
            }
            case "notification":
                signIn("PageStudent.qml");
                tryCompare(snackBar, "visible", true, 30000);
                return snackBar.contentItem;
            case "studentList": {
                var page = signIn("PageStudent.qml");
                var manager = H.findChild(page, "kidManager");
                tryVerify(function () { return Outside.check(manager, "kid").shown > 0; }, 30000, "the kids");
                return manager;
            }
            case "downloadPanel": {
                var admin = signIn("PageAdmin.qml");
                var component = H.findChild(admin, "topicManager");
                component.currentTab = 0;
                tryCompare(component, "loading", false, 30000);
                // The archive does not come: the panel shows its message meanwhile.
                verify(testSupport.addFault(JSON.stringify({ "path": "/course.php?action=getPackage", "kind": "hang",
                                                             "sendBytes": 0, "count": 1 })));
                component.setSelected(1, true);
                // The chosen topics' card, as the bar's button opens it on a narrow window.
                component.__actionCardVisible = true;
                tryCompare(component, "actionCardShown", true, 30000);
                mouseClick(H.findChild(component, "downloadButton"));
                tryCompare(component, "downloading", true, 30000);
                tryVerify(function () { return Outside.transferShows(component, "topic"); }, 30000,
                          "the download's message");
                return component;
            }
            }
            fail("no view " + view);
        }

        function close(view) {
            if (view === "downloadPanel") {
                var component = H.findChild(window.pageStack.currentItem, "topicManager");
                mouseClick(H.findChild(component, "stopButton"));
                tryCompare(component, "downloading", false, 60000);
            }
        }

        function test_namesShowAsTyped_data() {
            return [
                { "tag": "homeList", "names": ["kid"] },
                { "tag": "topicList", "names": ["kid", "topic"] },
                { "tag": "notification", "names": ["user"] },
                { "tag": "studentList", "names": ["kid"] },
                { "tag": "downloadPanel", "names": ["topic"] },
            ];
        }

        function test_namesShowAsTyped(data) {
            var item = show(data.tag);
            tryVerify(function () { return testSupport.popupsAtRest(window) && !window.pageStack.busy; }, 30000);
            H.waitForFrame(testCase, window);
            for (var name of data.names) {
                var seen = Outside.check(item, name);
                verify(seen.shown > 0, "the view shows the " + name + " name");
                compare(seen.wrong, [], "the " + name + " name as typed");
            }
            for (var all of ["user", "kid", "room", "topic", "desc", "cat"])
                compare(Outside.check(window.contentItem.parent, all).wrong, [], all + " in the window");
            compare(Outside.requestsBefore(testCase, window.contentItem, data.tag), [], "pictures fetched");
            verify(testSupport.saveWindow(window, testShotDir + "/outside_" + data.tag + ".png"));
            close(data.tag);
        }
    }
}
