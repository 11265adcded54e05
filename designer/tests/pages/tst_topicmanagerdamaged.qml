import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra

// The designer downloads through the same worker as the learner: a damaged
// course from the service replaces nothing the author has, even when the
// author said Replace, and the page says the service sent a damaged course.
Item {
    id: root

    DesignerTestCase {
        id: testCase
        name: "TopicManagerDamaged"

        property var home: null

        SignalSpy { id: downloadedSpy; signalName: "topicDownloaded" }

        function initTestCase() {
            verify(testSupport.reset());
            window = createWindow();
            home = signInToWorkspace();
        }

        function cleanupTestCase() {
            closeWindow(window);
        }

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
            downloadedSpy.target = component;
            downloadedSpy.clear();
            return component;
        }

        function test_damaged_course_replaces_nothing() {
            verify(testSupport.reset());
            var component = openManagerPage();
            component.currentTab = 0;
            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            tryCompare(downloadedSpy, "count", 1, 60000);
            tryCompare(component, "downloading", false, 30000);
            var topic = tesyraTopic.getTopicFromDatabaseId(3);
            verify(topic);
            var id = topic.id;
            var archive = appInterface.getCourseOutputArchivePath(topic.courseQmlList[0].package);
            topic.destroy();
            var good = testSupport.readFile(archive);
            verify(good.length > 0);

            // The service now sends half an archive.
            var data = JSON.parse(testSupport.serviceData());
            for (var i = 0; i < data.courses.length; ++i)
                if (data.courses[i].id === 4)
                    data.courses[i].archiveBase64 = Qt.btoa("PK\u0003\u0004 and half an archive");
            verify(testSupport.seed(JSON.stringify(data)));
            component.reload(false);
            tryCompare(component, "loading", false, 30000);
            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            var dialog = null;
            tryVerify(function () { dialog = findChild(window.overlay, "replaceText"); return dialog !== null && dialog.visible; }, 30000);
            mouseClick(findButton(window.overlay, "Replace"));
            tryVerify(function () { return component.downloading; }, 30000);
            tryCompare(component, "downloading", false, 60000);
            compare(component.error,
                    "Download incomplete. Not downloaded: The water cycle, version 1 (the service sent a damaged course).");
            compare(downloadedSpy.count, 1);
            compare(testSupport.readFile(archive), good);
            verify(tesyraTopic.existsTopic(id), "the author's topic stays");
            waitForFrame();
            shot("manager_damaged_course");
        }
    }
}
