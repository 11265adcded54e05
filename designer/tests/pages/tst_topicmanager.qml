import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra

// The server topic manager page and the designer's members of the topic
// manager component, against the content web service stand-in.
Item {
    id: root

    Component {
        id: topicComponent
        Tesyra.Topic {}
    }

    Component {
        id: courseComponent
        Tesyra.Course {}
    }

    DesignerTestCase {
        id: testCase
        name: "TopicManager"

        property var home: null

        SignalSpy { id: uploadedSpy; signalName: "topicUploaded" }
        SignalSpy { id: updatedSpy; signalName: "topicUpdated" }
        SignalSpy { id: removedSpy; signalName: "topicRemoved" }
        SignalSpy { id: tokenSpy; signalName: "tokenInvalid" }
        SignalSpy { id: downloadedSpy; signalName: "topicDownloaded" }

        function initTestCase() {
            verify(testSupport.reset());
            window = createWindow();
            home = signInToWorkspace();
        }

        function cleanupTestCase() {
            closeWindow(window);
        }

        function init() {
            verify(testSupport.reset());
            showHomePageAtOnce();
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        function folder() {
            return testSupport.backupPath() + "/" + authorMail;
        }

        function connection() {
            return windowObject("managerConnection");
        }

        function serverTopics() {
            return JSON.parse(testSupport.serviceData()).topics;
        }

        function serverTopic(name) {
            var list = serverTopics();
            for (var i = 0; i < list.length; ++i) {
                if (list[i].name === name)
                    return list[i];
            }
            return null;
        }

        function serverCourses(topicId) {
            var list = JSON.parse(testSupport.serviceData()).courses;
            var result = [];
            for (var i = 0; i < list.length; ++i) {
                if (list[i].topicId === topicId)
                    result.push(list[i]);
            }
            return result;
        }

        function localTopic(name) {
            var list = tesyraTopic.topicQmlList;
            for (var i = 0; i < list.length; ++i) {
                if (list[i].name === name)
                    return list[i];
            }
            return null;
        }

        // The page, enabled after a server sign-in when it asks for one.
        function openManagerPage() {
            window.showTopicManagerPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "topicManager");
            if (!page.enabled) {
                tryCompare(windowObject("loginView"), "visible", true, 30000);
                signIn(authorMail, authorPassword);
            }
            tryCompare(page, "enabled", true, 30000);
            var component = findChild(page, "topicManagerComponent");
            tryCompare(component, "loading", false, 30000);
            for (var spy of [uploadedSpy, updatedSpy, removedSpy, tokenSpy, downloadedSpy]) {
                spy.target = component;
                spy.clear();
            }
            return page;
        }

        function addLocalTopic(name, versions) {
            var topic = topicComponent.createObject(root, { "name": name, "category": "Reading", "categoryId": 6,
                                                            "description": "Two versions" });
            for (var i = 0; i < versions; ++i) {
                var pack = name.replace(/ /g, "_") + "_" + (i + 1);
                verify(testSupport.makeArchive(folder() + "/" + pack + ".zip", "{\"name\": \"" + pack + "\"}"));
                var course = courseComponent.createObject(root, { "version": i + 1, "package": pack });
                verify(topic.addCourse(course));
                course.destroy();
            }
            verify(tesyraTopic.addTopic(topic));
            topic.destroy();
            return localTopic(name);
        }

        function test_local_sign_in_asks_for_server_sign_in_and_cancel_returns() {
            window.disconnection();
            tryCompare(window.pageStack, "depth", 1, 30000);
            // The welcome page's connection action opens the sign-in view.
            window.pageStack.currentItem.actions[0].trigger();
            tryCompare(windowObject("loginView"), "visible", true, 30000);
            // The stored record signs the author in without the service.
            signIn(authorMail, authorPassword);
            tryVerify(function () { return homePage() !== null; }, 30000);
            home = homePage();
            verify(!connection().connectedDistant);
            window.showTopicManagerPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "topicManager");
            verify(!page.enabled);
            var view = windowObject("loginView");
            tryCompare(view, "visible", true, 30000);
            verify(view.distant);
            verify(!findChild(window.overlay, "loginTextArea").enabled);
            shot("manager_server_sign_in");
            mouseClick(findChild(window.overlay, "cancelButton"));
            tryVerify(function () { return window.pageStack.currentItem === home; }, 30000);
        }

        // With the service stopped, the cloud page's server sign-in says
        // what the author can do instead of a bare refusal.
        function test_service_stopped_says_what_the_author_can_do() {
            window.disconnection();
            tryCompare(window.pageStack, "depth", 1, 30000);
            window.pageStack.currentItem.actions[0].trigger();
            tryCompare(windowObject("loginView"), "visible", true, 30000);
            // The stored record signs the author in without the service.
            signIn(authorMail, authorPassword);
            tryVerify(function () { return homePage() !== null; }, 30000);
            home = homePage();
            configuration.url = testSupport.deadUrl;
            try {
                window.showTopicManagerPage();
                tryCompare(window.pageStack, "busy", false, 30000);
                var page = window.pageStack.currentItem;
                compare(page.objectName, "topicManager");
                verify(!page.enabled);
                tryCompare(windowObject("loginView"), "visible", true, 30000);
                signIn(authorMail, authorPassword, true);
                var warning = findChild(window.overlay, "warningView");
                tryCompare(warning, "visible", true, 30000);
                var text = findChild(window.overlay, "warningLabel").text;
                verify(text.indexOf("cannot be reached") >= 0, text);
                verify(text.indexOf("press Login to try again, or Cancel") >= 0, text);
                verify(text.indexOf("Connection refused") < 0, text);
                verify(!page.enabled);
                shot("manager_service_stopped");
                mouseClick(findChild(window.overlay, "cancelButton"));
                tryVerify(function () { return window.pageStack.currentItem === home; }, 30000);
            } finally {
                configuration.url = testSupport.serviceUrl;
            }
        }

        function test_server_sign_in_loads_categories_once() {
            window.__update_categories = true;
            var page = openManagerPage();
            verify(!window.__update_categories);
            verify(connection().connectedDistant);
            verify(tesyraCategory.existsCategory("Reading"));
            var component = findChild(page, "topicManagerComponent");
            verify(component.topicCount > 0);
            shot("manager_loaded");
            // Going back from the enabled page is allowed.
            page.pop();
            tryVerify(function () { return window.pageStack.currentItem === homePage(); }, 30000);
        }

        function test_upload_update_and_remove_on_service() {
            var page = openManagerPage();
            var component = findChild(page, "topicManagerComponent");
            var topic = addLocalTopic("Reading with Tom", 2);
            var localId = topic.id;
            compare(topic.databaseId, -1);
            component.setLocalFilter("");
            component.currentTab = 1;
            verify(component.localCount >= 1);
            component.setLocalSelected(localId, true);
            compare(findChild(component, "chosenLabel").text, "Topics chosen: 1");
            verify(findChild(component, "uploadButton").enabled, "the chosen topic can be uploaded");
            waitForFrame();
            shot("manager_upload_chosen");
            mouseClick(findChild(component, "uploadButton"));
            verify(component.uploading);
            tryCompare(uploadedSpy, "count", 1, 60000);
            compare(updatedSpy.count, 0);
            var onServer = serverTopic("Reading with Tom");
            verify(onServer, JSON.stringify(serverTopics()));
            compare(onServer.authorId, 3);
            compare(serverCourses(onServer.id).length, 2);
            topic = localTopic("Reading with Tom");
            compare(topic.databaseId, onServer.id);
            // The model with the service's identifiers is on disk at once.
            verify(testSupport.readFile(folder() + "/tesyra.dat").indexOf("Reading with Tom") >= 0);

            // Update: the same topic with a new description.
            var copy = tesyraTopic.getTopic(localId);
            copy.description = "Now with pictures";
            verify(tesyraTopic.updateTopic(localId, copy));
            copy.destroy();
            component.setLocalSelected(localId, true);
            verify(component.startUpload());
            tryCompare(updatedSpy, "count", 1, 60000);
            compare(uploadedSpy.count, 1);
            compare(serverTopics().filter(function (t) { return t.name === "Reading with Tom"; }).length, 1);
            compare(serverTopic("Reading with Tom").description, "Now with pictures");
            compare(serverCourses(onServer.id).length, 2);

            // Removal, confirmed in the dialog.
            component.currentTab = 0;
            tryCompare(component, "loading", false, 30000);
            component.setSelected(onServer.id, true);
            compare(findChild(component, "chosenLabel").text, "Topics chosen: 1");
            verify(findChild(component, "removeButton").enabled, "the author's topic can be removed");
            var dialog = component.startRemove();
            verify(dialog);
            tryCompare(dialog, "opened", true, 30000);
            compare(findChild(dialog.contentItem, "removeText").text,
                    "Do you want to remove this topic from the service? The copy on this computer is kept.");
            shot("manager_remove_question");
            // The removal waits for a token refresh in a nested event loop;
            // a slow answer lets the dialog finish closing inside it.
            verify(testSupport.addFault(JSON.stringify({ "path": "/user.php?action=login", "kind": "slow", "delay": 1.0, "count": 1 })));
            dialog.accept();
            tryCompare(removedSpy, "count", 1, 30000);
            compare(serverTopic("Reading with Tom"), null);
            topic = localTopic("Reading with Tom");
            verify(topic);
            compare(topic.databaseId, -1);
            tryCompare(component, "removing", false, 30000);
        }

        // A service topic that is already on this computer is replaced with
        // its archive only once the author says so.
        function test_download_asks_before_replacing_local_topic() {
            var page = openManagerPage();
            var component = findChild(page, "topicManagerComponent");
            if (tesyraTopic.existsTopicFromDatabaseId(3)) {
                var earlier = tesyraTopic.getTopicFromDatabaseId(3);
                tesyraTopic.removeTopic(earlier.id);
                earlier.destroy();
            }
            component.currentTab = 0;
            tryCompare(component, "loading", false, 30000);
            component.setSelected(3, true);
            // Not on this computer yet: no question.
            mouseClick(findChild(component, "downloadButton"));
            tryCompare(downloadedSpy, "count", 1, 60000);
            tryCompare(component, "downloading", false, 30000);
            var topic = tesyraTopic.getTopicFromDatabaseId(3);
            verify(topic);
            var id = topic.id;
            var archive = appInterface.getCourseOutputArchivePath(topic.courseQmlList[0].package);
            topic.destroy();
            verify(testSupport.isFile(archive));
            // Local edits, not uploaded.
            var copy = tesyraTopic.getTopic(id);
            copy.description = "Edited here";
            verify(tesyraTopic.updateTopic(id, copy));
            copy.destroy();
            verify(testSupport.writeFile(archive, "local edits"));

            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            var dialog = null;
            tryVerify(function () { dialog = findChild(window.overlay, "replaceText"); return dialog !== null && dialog.visible; }, 30000);
            verify(dialog.text.indexOf("The water cycle") >= 0, dialog.text);
            verify(!component.downloading);
            waitForFrame();
            shot("manager_replace_question");
            mouseClick(findButton(window.overlay, "Keep"));
            tryVerify(function () { return !dialog.visible; }, 30000);
            verify(!component.downloading);
            compare(downloadedSpy.count, 1);
            copy = tesyraTopic.getTopic(id);
            compare(copy.description, "Edited here");
            copy.destroy();
            compare(testSupport.readFile(archive), "local edits");

            // Replace: the service's topic and archive come.
            mouseClick(findChild(component, "downloadButton"));
            tryVerify(function () { return dialog.visible; }, 30000);
            mouseClick(findButton(window.overlay, "Replace"));
            tryCompare(downloadedSpy, "count", 2, 60000);
            tryCompare(component, "downloading", false, 30000);
            topic = tesyraTopic.getTopicFromDatabaseId(3);
            compare(topic.description, "Rain, rivers and clouds");
            var replaced = appInterface.getCourseOutputArchivePath(topic.courseQmlList[0].package);
            topic.destroy();
            verify(testSupport.readFile(replaced) !== "local edits");
        }

        function test_others_topics_cannot_be_removed() {
            var page = openManagerPage();
            var component = findChild(page, "topicManagerComponent");
            // Topic 1 is the teacher's.
            component.currentTab = 0;
            tryCompare(component, "loading", false, 30000);
            component.setSelected(1, true);
            compare(findChild(component, "chosenLabel").text, "Topics chosen: 1");
            // It can be downloaded, not removed.
            verify(findChild(component, "downloadButton").enabled);
            verify(!findChild(component, "removeButton").enabled);
            compare(component.startRemove(), null);
            component.setSelected(1, false);
        }

        // The Cloud page's renewed sign-in looks for a newer version without
        // reporting again: a failed check opens no dialog there.
        function test_renewed_sign_in_checks_quietly() {
            var page = openManagerPage();
            var dialog = windowObject("updaterDialog");
            verify(!dialog.visible);
            verify(testSupport.addFault(JSON.stringify({ "path": "/appUpdate.php", "kind": "status", "status": 500, "count": 5 })));
            window.reconnect(true);
            var view = windowObject("loginView");
            tryCompare(view, "visible", true, 30000);
            signIn(authorMail, authorPassword, true);
            tryCompare(view, "visible", false, 30000);
            tryVerify(function () { return dialog.updater.error !== "" && !dialog.updater.running; }, 30000, "the check failed");
            testSupport.drainEvents();
            verify(!dialog.visible, dialog.message);
            verify(testSupport.clearFaults());
            tryCompare(findChild(page, "topicManagerComponent"), "loading", false, 30000);
        }

        function test_invalid_token_asks_for_sign_in_again() {
            var page = openManagerPage();
            verify(testSupport.addFault(JSON.stringify({ "path": "/topic.php", "kind": "status", "status": 320, "count": 50 })));
            page.actions[2].trigger();
            tryVerify(function () { return tokenSpy.count >= 1; }, 30000);
            var view = windowObject("loginView");
            tryCompare(view, "visible", true, 30000);
            verify(view.distant);
            verify(testSupport.clearFaults());
            signIn(authorMail, authorPassword);
            tryCompare(view, "visible", false, 30000);
            tryCompare(findChild(page, "topicManagerComponent"), "loading", false, 30000);
            compare(window.pageStack.currentItem, page);
        }
    }
}
