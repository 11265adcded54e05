import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// An upload of a topic whose version changed both on this computer and on
// the service since it was downloaded: the cloud page says so, and the
// service's copy is replaced only when the author answers Replace.
Item {
    id: root

    DesignerTestCase {
        id: testCase
        name: "UploadChanged"

        SignalSpy { id: updatedSpy; signalName: "topicUpdated" }
        SignalSpy { id: downloadedSpy; signalName: "topicDownloaded" }

        // The service's copy of the water cycle's version 1 as another
        // computer of the author left it.
        readonly property string otherDate: "2025-01-06 10:00:00"

        function initTestCase() {
            verify(testSupport.reset());
            window = createWindow();
            signInToWorkspace();
        }

        function cleanupTestCase() {
            closeWindow(window);
        }

        function init() {
            verify(testSupport.reset());
        }

        function folder() {
            return testSupport.backupPath() + "/" + authorMail;
        }

        function serviceCourse(id) {
            var list = JSON.parse(testSupport.serviceData()).courses;
            for (var i = 0; i < list.length; ++i) {
                if (list[i].id === id)
                    return list[i];
            }
            return null;
        }

        function dropLocal(databaseId) {
            while (tesyraTopic.existsTopicFromDatabaseId(databaseId)) {
                var topic = tesyraTopic.getTopicFromDatabaseId(databaseId);
                verify(tesyraTopic.removeTopic(topic.id));
                topic.destroy();
            }
        }

        function openManager() {
            showHomePageAtOnce();
            window.showTopicManagerPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "topicManager");
            tryCompare(page, "enabled", true, 30000);
            var component = findChild(page, "topicManagerComponent");
            tryCompare(component, "loading", false, 30000);
            updatedSpy.target = component;
            downloadedSpy.target = component;
            updatedSpy.clear();
            downloadedSpy.clear();
            return component;
        }

        // "The water cycle" downloaded, its version 1 saved here with new
        // bytes, and changed on the service by another computer since.
        function changedOnBothSides(component) {
            dropLocal(3);
            component.currentTab = 0;
            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            tryCompare(downloadedSpy, "count", 1, 60000);
            tryCompare(component, "downloading", false, 30000);
            var topic = tesyraTopic.getTopicFromDatabaseId(3);
            var course = topic.getCourseVersion(1);
            verify(testSupport.makeArchive(appInterface.getCourseOutputArchivePath(course.package),
                                           "{\"name\": \"edited here\"}"));
            course.updateDateTime = new Date();
            verify(topic.updateCourse(course.id, course));
            verify(tesyraTopic.updateTopic(topic.id, topic));
            var id = topic.id;
            course.destroy();
            topic.destroy();

            var data = JSON.parse(testSupport.serviceData());
            for (var c of data.courses) {
                if (c.id === 4)
                    c.updateDate = otherDate;
            }
            verify(testSupport.seed(JSON.stringify(data)));
            verify(component.reload(false));
            tryCompare(component, "loading", false, 30000);
            return id;
        }

        function localRow(component) {
            var row = null;
            tryVerify(function () { row = H.findRow(component.localListView, "localTopic_The water cycle"); return row !== null; }, 30000);
            return row;
        }

        function test_upload_asks_before_replacing_data() {
            return [
                { tag: "cancel", button: "cancelUploadButton" },
                { tag: "keep", button: "keepServiceButton" },
                { tag: "replace", button: "replaceServiceButton" },
            ];
        }

        function test_upload_asks_before_replacing(data) {
            var component = openManager();
            var id = changedOnBothSides(component);
            var before = serviceCourse(4);
            compare(before.updateDate, otherDate);

            component.setLocalFilter("");
            component.currentTab = 1;
            var row = localRow(component);
            verify(row.details.indexOf("changed on the service: version 1") >= 0, row.details);
            component.setLocalSelected(id, true);
            mouseClick(findChild(component, "uploadButton"));
            var text = null;
            tryVerify(function () { text = findChild(window.overlay, "changedOnServiceText"); return text !== null && text.visible; }, 30000);
            verify(text.text.indexOf("The water cycle, version 1") >= 0, text.text);
            verify(!component.uploading);
            waitForRest();
            if (data.tag === "keep")
                shot("upload_changed_on_service_question");
            mouseClick(findChild(window.overlay, data.button));
            tryVerify(function () { return !text.visible; }, 30000);

            if (data.tag === "cancel") {
                verify(!component.uploading);
                compare(testSupport.requestCount("/topic.php", "update"), 0);
                compare(testSupport.requestCount("/course.php", "update"), 0);
            } else {
                tryCompare(updatedSpy, "count", 1, 60000);
                tryCompare(component, "uploading", false, 30000);
                compare(component.error, "");
                compare(testSupport.requestCount("/course.php", "update"), data.tag === "replace" ? 1 : 0);
            }
            var after = serviceCourse(4);
            if (data.tag === "replace") {
                verify(after.archiveBase64 !== before.archiveBase64);
                verify(after.updateDate !== otherDate, after.updateDate);
            } else {
                compare(after.archiveBase64, before.archiveBase64);
                compare(after.updateDate, otherDate);
            }
            // The row still says what waits on the service, unless replaced.
            tryCompare(component, "loading", false, 30000);
            row = localRow(component);
            compare(row.details.indexOf("changed on the service") >= 0, data.tag !== "replace", row.details);
            component.currentTab = 0;
        }

        // "The water cycle" downloaded, then a version 2 added on the
        // service by another computer, which this copy never held.
        function addedOnTheService(component) {
            dropLocal(3);
            component.currentTab = 0;
            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            tryCompare(downloadedSpy, "count", 1, 60000);
            tryCompare(component, "downloading", false, 30000);
            var topic = tesyraTopic.getTopicFromDatabaseId(3);
            var id = topic.id;
            topic.destroy();

            var data = JSON.parse(testSupport.serviceData());
            data.courses.push({ "id": 6, "topicId": 3, "version": 2, "creationDate": otherDate });
            verify(testSupport.seed(JSON.stringify(data)));
            verify(serviceCourse(6) !== null);
            verify(component.reload(false));
            tryCompare(component, "loading", false, 30000);
            return id;
        }

        function test_upload_asks_before_deleting_added_data() {
            return [
                { tag: "cancel", button: "cancelUploadButton" },
                { tag: "keep", button: "keepServiceButton" },
                { tag: "replace", button: "replaceServiceButton" },
            ];
        }

        function test_upload_asks_before_deleting_added(data) {
            var component = openManager();
            var id = addedOnTheService(component);

            component.setLocalFilter("");
            component.currentTab = 1;
            var row = localRow(component);
            verify(row.details.indexOf("added on the service: version 2") >= 0, row.details);
            verify(row.details.indexOf("changed on the service") < 0, row.details);
            component.setLocalSelected(id, true);
            mouseClick(findChild(component, "uploadButton"));
            var text = null;
            tryVerify(function () { text = findChild(window.overlay, "changedOnServiceText"); return text !== null && text.visible; }, 30000);
            verify(text.text.indexOf("The water cycle, version 2 added on the service") >= 0, text.text);
            verify(text.text.indexOf("The water cycle, version 1") < 0, text.text);
            verify(!component.uploading);
            waitForRest();
            if (data.tag === "keep")
                shot("upload_added_on_service_question");
            mouseClick(findChild(window.overlay, data.button));
            tryVerify(function () { return !text.visible; }, 30000);

            if (data.tag === "cancel") {
                verify(!component.uploading);
                compare(testSupport.requestCount("/topic.php", "update"), 0);
            } else {
                tryCompare(updatedSpy, "count", 1, 60000);
                tryCompare(component, "uploading", false, 30000);
                compare(component.error, "");
            }
            compare(testSupport.requestCount("/course.php", "delete"), data.tag === "replace" ? 1 : 0);
            compare(serviceCourse(6) !== null, data.tag !== "replace");
            // Version 1, unchanged here, stays as it was.
            compare(testSupport.requestCount("/course.php", "update"), 0);
            tryCompare(component, "loading", false, 30000);
            row = localRow(component);
            compare(row.details.indexOf("added on the service") >= 0, data.tag !== "replace", row.details);
            component.currentTab = 0;
        }

        // "The water cycle" downloaded with a version 2, which the author
        // removed here; another computer sent it anew to the service since.
        function removedHereChangedThere(component) {
            dropLocal(3);
            var data = JSON.parse(testSupport.serviceData());
            data.courses.push({ "id": 6, "topicId": 3, "version": 2, "creationDate": "2024-03-16 08:00:00" });
            verify(testSupport.seed(JSON.stringify(data)));
            verify(component.reload(false));
            tryCompare(component, "loading", false, 30000);
            component.currentTab = 0;
            component.setSelected(3, true);
            mouseClick(findChild(component, "downloadButton"));
            tryCompare(downloadedSpy, "count", 1, 60000);
            tryCompare(component, "downloading", false, 30000);
            var topic = tesyraTopic.getTopicFromDatabaseId(3);
            verify(topic.removeCourseVersion(2));
            verify(tesyraTopic.updateTopic(topic.id, topic));
            var id = topic.id;
            topic.destroy();

            data = JSON.parse(testSupport.serviceData());
            for (var c of data.courses) {
                if (c.id === 6)
                    c.updateDate = otherDate;
            }
            verify(testSupport.seed(JSON.stringify(data)));
            verify(component.reload(false));
            tryCompare(component, "loading", false, 30000);
            return id;
        }

        function test_upload_asks_before_deleting_removed_data() {
            return [
                { tag: "cancel", button: "cancelUploadButton" },
                { tag: "keep", button: "keepServiceButton" },
                { tag: "replace", button: "replaceServiceButton" },
            ];
        }

        function test_upload_asks_before_deleting_removed(data) {
            var component = openManager();
            var id = removedHereChangedThere(component);

            component.setLocalFilter("");
            component.currentTab = 1;
            var row = localRow(component);
            verify(row.details.indexOf("removed here, changed on the service: version 2") >= 0, row.details);
            verify(row.details.indexOf("added on the service") < 0, row.details);
            component.setLocalSelected(id, true);
            mouseClick(findChild(component, "uploadButton"));
            var text = null;
            tryVerify(function () { text = findChild(window.overlay, "changedOnServiceText"); return text !== null && text.visible; }, 30000);
            verify(text.text.indexOf("The water cycle, version 2 removed here, changed on the service (Replace deletes it there)") >= 0,
                   text.text);
            verify(text.text.indexOf("The water cycle, version 1") < 0, text.text);
            verify(!component.uploading);
            waitForRest();
            mouseClick(findChild(window.overlay, data.button));
            tryVerify(function () { return !text.visible; }, 30000);

            if (data.tag === "cancel") {
                verify(!component.uploading);
                compare(testSupport.requestCount("/topic.php", "update"), 0);
            } else {
                tryCompare(updatedSpy, "count", 1, 60000);
                tryCompare(component, "uploading", false, 30000);
                compare(component.error, "");
            }
            compare(testSupport.requestCount("/course.php", "delete"), data.tag === "replace" ? 1 : 0);
            compare(serviceCourse(6) !== null, data.tag !== "replace");
            if (data.tag !== "replace")
                compare(serviceCourse(6).updateDate, otherDate);
            compare(testSupport.requestCount("/course.php", "update"), 0);
            tryCompare(component, "loading", false, 30000);
            row = localRow(component);
            compare(row.details.indexOf("removed here, changed on the service") >= 0, data.tag !== "replace", row.details);
            component.currentTab = 0;
        }

        // The question and the row in French, as a French author sees them.
        function test_question_in_french() {
            var before = appInterface.language;
            verify(testSupport.useLanguage("fr"), "French catalogues");
            appInterface.language = "fr";
            try {
                var component = openManager();
                var id = changedOnBothSides(component);
                component.setLocalFilter("");
                component.currentTab = 1;
                var row = localRow(component);
                tryVerify(function () { return row.details.indexOf("modifié sur le service : version 1") >= 0; }, 30000,
                          row.details);
                component.setLocalSelected(id, true);
                mouseClick(findChild(component, "uploadButton"));
                var text = null;
                tryVerify(function () { text = findChild(window.overlay, "changedOnServiceText"); return text !== null && text.visible; }, 30000);
                verify(text.text.indexOf("Modifié sur le service depuis") >= 0, text.text);
                verify(text.text.indexOf("The water cycle, version 1") >= 0, text.text);
                waitForRest();
                shot("upload_changed_on_service_question_fr");
                mouseClick(findChild(window.overlay, "cancelUploadButton"));
                tryVerify(function () { return !text.visible; }, 30000);
                verify(!component.uploading);
                component.currentTab = 0;
            } finally {
                testSupport.useLanguage("en");
                appInterface.language = before;
            }
        }
    }
}
