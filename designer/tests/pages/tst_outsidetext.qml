import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H
import "../../../app/tests/pages/outsidetext.js" as Outside

// Names from the service with markup in them (the author's, the topics',
// their descriptions and categories) in every view of the designer that
// shows them: each shows them as typed, and none fetches the picture they
// name from the test's own loopback server. The learner's views are in the
// learner's test of the same name.
Item {
    id: root

    DesignerTestCase {
        id: testCase
        name: "OutsideText"

        property var home: null
        property var snackBar: null

        function initTestCase() {
            verify(testSupport.watchUrl() !== "");
            verify(testSupport.reset());
            var data = JSON.parse(testSupport.serviceData());
            for (var user of data.users) {
                user.firstName = Outside.name("user");
                // A name far wider than the bar.
                user.lastName = "Long".repeat(250);
            }
            for (var topic of data.topics) {
                topic.name = Outside.name("topic") + " " + topic.id;
                topic.description = Outside.name("desc");
            }
            for (var category of data.categories)
                category.name = Outside.name("cat") + " " + category.id;
            verify(testSupport.seed(JSON.stringify(data)));
            window = createWindow();
            // The notification of the sign-in stays until the case has seen it.
            var popups = testSupport.popups(window);
            for (var i = 0; i < popups.length; ++i) {
                if (popups[i].duration !== undefined && popups[i].fullWidth !== undefined)
                    snackBar = popups[i];
            }
            verify(snackBar);
            snackBar.duration = 600000;
            home = signInToWorkspace();
        }

        function cleanupTestCase() {
            closeWindow(window);
        }

        function managerPage() {
            window.showTopicManagerPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "topicManager");
            tryCompare(page, "enabled", true, 30000);
            var component = findChild(page, "topicManagerComponent");
            component.currentTab = 0;
            tryCompare(component, "loading", false, 30000);
            return component;
        }

        // The service's topic 3 on this computer, downloaded whole.
        function downloadTopic(component) {
            if (tesyraTopic.existsTopicFromDatabaseId(3))
                return;
            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            tryVerify(function () { return tesyraTopic.existsTopicFromDatabaseId(3); }, 60000, "the download");
            tryCompare(component, "downloading", false, 30000);
        }

        // Shows the view of the row; answers the item its names are under.
        function show(view) {
            switch (view) {
            case "notification":
                tryCompare(snackBar, "visible", true, 30000);
                return snackBar.contentItem;
            case "appBar":
                showHomePageAtOnce();
                return window.appBar;
            case "cloudList":
                return managerPage();
            case "downloadPanel": {
                var component = managerPage();
                // The archive does not come: the panel shows its message meanwhile.
                verify(testSupport.addFault(JSON.stringify({ "path": "/course.php?action=getPackage", "kind": "hang",
                                                             "sendBytes": 0, "count": 1 })));
                component.setSelected(3, true);
                mouseClick(findChild(component, "downloadButton"));
                tryCompare(component, "downloading", true, 30000);
                tryVerify(function () {  return Outside.transferShows(component, "topic"); }, 30000,
                          "the download's message");
                return component;
            }
            case "replaceQuestion": {
                var manager = managerPage();
                downloadTopic(manager);
                manager.setSelected(3, true);
                mouseClick(findChild(manager, "downloadButton"));
                var text = null;
                tryVerify(function () { text = findChild(window.overlay, "replaceText"); return text && text.visible; },
                          30000, "the question");
                return window.overlay;
            }
            case "homeLists": {
                downloadTopic(managerPage());
                showHomePageAtOnce();
                home.refreshNow();
                return home;
            }
            case "removeQuestion": {
                downloadTopic(managerPage());
                showHomePageAtOnce();
                var topic = tesyraTopic.getTopicFromDatabaseId(3);
                var dialog = home.removeTopic(topic);
                topic.destroy();
                tryCompare(dialog, "opened", true, 30000);
                return window.overlay;
            }
            }
            fail("no view " + view);
        }

        // What the row opened is closed again.
        function close(view) {
            switch (view) {
            case "downloadPanel": {
                var component = findChild(window.pageStack.currentItem, "topicManagerComponent");
                mouseClick(findChild(component, "stopButton"));
                tryCompare(component, "downloading", false, 60000);
                break;
            }
            case "replaceQuestion":
                mouseClick(findButton(window.overlay, "Keep"));
                break;
            case "removeQuestion":
                mouseClick(findButton(window.overlay, "Cancel"));
                break;
            }
            waitForRest();
            verify(testSupport.clearFaults());
        }

        function test_namesShowAsTyped_data() {
            return [
                { "tag": "notification", "names": ["user"] },
                { "tag": "appBar", "names": ["user"] },
                { "tag": "cloudList", "names": ["topic", "desc", "cat"] },
                { "tag": "downloadPanel", "names": ["topic"] },
                { "tag": "replaceQuestion", "names": ["topic"] },
                { "tag": "homeLists", "names": ["topic", "desc"] },
                { "tag": "removeQuestion", "names": ["topic"] },
            ];
        }

        function test_namesShowAsTyped(data) {
            var item = show(data.tag);
            waitForRest();
            waitForFrame();
            for (var name of data.names) {
                var seen = Outside.check(item, name);
                verify(seen.shown > 0, "the view shows the " + name + " name");
                compare(seen.wrong, [], "the " + name + " name as typed");
            }
            // The whole window: the names as typed wherever they show.
            for (var all of ["user", "topic", "desc", "cat"])
                compare(Outside.check(window.contentItem.parent, all).wrong, [], all + " in the window");
            compare(Outside.requestsBefore(testCase, window.contentItem, data.tag), [], "pictures fetched");
            shot("outside_" + data.tag);
            if (data.tag === "notification") {
                // The long name is broken into lines within the bar.
                var label = snackBar.contentItem;
                verify(label.contentWidth <= snackBar.availableWidth + 1,
                       "the message " + label.contentWidth + " wide in " + snackBar.availableWidth);
                verify(snackBar.width <= window.width);
            }
            if (data.tag === "appBar") {
                // The long name is cut: the page's title and the menu stay in the bar.
                var title = findChild(window.appBar, "appBarTitle");
                verify(title.width >= title.implicitWidth - 1, "the title whole: " + title.width);
                var more = findChild(window.appBar, "appBarOverflowButton");
                verify(more.visible);
                var right = more.mapToItem(window.appBar, more.width, 0).x;
                verify(right <= window.appBar.width + 0.5, "the menu button inside the bar: " + right);
                mouseClick(more);
                var menu = findChild(window.appBar, "appBarOverflowMenu");
                tryCompare(menu, "opened", true, 30000);
                compare(Outside.check(menu.contentItem, "user").wrong, []);
                menu.close();
            }
            close(data.tag);
        }
    }
}
