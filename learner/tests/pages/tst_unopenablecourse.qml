import QtQuick 2.10
import QtQuick.Window 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// A course that cannot be opened says so, and why in one short sentence:
// a bomb, a document nested too deeply, a document too large, a damaged
// file; in English and in French.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "UnopenableCourse"
        when: windowShown

        property var window: null
        readonly property string kid: "Zoé"

        function deepDocument() {
            var open = "";
            for (var i = 0; i < 3000; ++i)
                open += "[[[[[[[[[[";
            return open + open.replace(/\[/g, "]");
        }

        function initTestCase() {
            H.addKid(testCase, kid, "CE1");
            H.addTopic(testCase, "Bombe", "Sciences", ["bomb_1"]);
            verify(testSupport.makeHostileArchive(appInterface.getCourseOutputArchivePath("bomb_1"), "{}", "bomb"));
            H.addTopic(testCase, "Profond", "Sciences", ["deep_1"]);
            verify(testSupport.makeArchive(appInterface.getCourseOutputArchivePath("deep_1"), deepDocument()));
            H.addTopic(testCase, "Énorme", "Sciences", ["large_1"]);
            var name = "";
            for (var n = 0; n < 500; ++n)
                name += "abcdefghij";
            verify(testSupport.makeArchive(appInterface.getCourseOutputArchivePath("large_1"),
                                           JSON.stringify({ "pages": [], "name": name })));
            H.addTopic(testCase, "Abîmé", "Sciences", ["damaged_1"]);
            verify(testSupport.writeFile(appInterface.getCourseOutputArchivePath("damaged_1"), "PK\u0003\u0004 half"));
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        // A switch of language re-evaluates the test case's own bindings.
        function ignoreTestCaseLoops() {
            ignoreWarning(new RegExp("Binding loop detected for property \"windowShown\""));
            ignoreWarning(new RegExp("Binding loop detected for property \"when\""));
        }

        function cleanupTestCase() {
            ignoreTestCaseLoops();
            testSupport.removeSetting("archive_max_document_size");
            testSupport.useLanguage("en");
            H.closeWindow(testCase, window, root);
        }

        function test_saysWhy_data() {
            return [
                { tag: "bomb", topic: "Bombe", language: "en",
                  reason: "The course unpacks to far more data than a course may hold." },
                { tag: "too deep", topic: "Profond", language: "en",
                  reason: "The course's content is nested too deeply to be read." },
                { tag: "too large", topic: "Énorme", language: "en",
                  reason: "The course's content is too large to be read." },
                { tag: "damaged", topic: "Abîmé", language: "en", reason: "The course file is damaged." },
                { tag: "bomb, French", topic: "Bombe", language: "fr",
                  reason: "Le cours se décompresse en bien plus de données qu'un cours ne peut en contenir." },
                { tag: "too deep, French", topic: "Profond", language: "fr",
                  reason: "Le contenu du cours est imbriqué trop profondément pour être lu." },
                { tag: "too large, French", topic: "Énorme", language: "fr",
                  reason: "Le contenu du cours est trop volumineux pour être lu." },
                { tag: "damaged, French", topic: "Abîmé", language: "fr", reason: "Le fichier du cours est abîmé." }
            ];
        }

        function test_saysWhy(data) {
            ignoreTestCaseLoops();
            verify(testSupport.useLanguage(data.language));
            // The large document passes this bound.
            if (data.topic === "Énorme")
                testSupport.setSetting("archive_max_document_size", 2000);
            else
                testSupport.removeSetting("archive_max_document_size");
            var list = window.pageStack.currentItem;
            compare(list.objectName, "topicList");
            var depth = window.pageStack.depth;
            list.openTopic(H.topicLocalId(data.topic), -1);
            tryCompare(window.pageStack, "depth", depth + 1, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            var topic = window.pageStack.currentItem;
            var packageView = null;
            tryVerify(function () {
                packageView = H.findChild(topic, "packageView");
                return packageView !== null;
            }, 30000);
            var error = H.findChild(packageView, "errorView");
            tryCompare(error, "visible", true, 30000);
            compare(error.label, data.language === "fr" ? "Ce cours ne peut pas être ouvert" : "This course cannot be opened");
            var detail = null;
            tryVerify(function () {
                detail = H.findChild(error, "errorDetail");
                return detail !== null;
            }, 30000);
            compare(detail.text, data.reason);
            verify(detail.visible);
            // Within the message, under the first sentence.
            var shown = detail.mapToItem(window.contentItem, 0, 0);
            verify(shown.y + detail.height <= window.contentItem.height, "the reason is on the screen");
            H.waitForFrame(testCase, window);
            if (testShotDir !== "")
                testSupport.saveWindow(window, testShotDir + "/unopenable_" + data.tag.replace(/[ ,]+/g, "_") + ".png");
            mouseClick(H.findChild(error, "closeButton"));
            tryCompare(error, "visible", false, 30000);
            var backs = H.findAll(window.contentItem, function (item) {
                return item.objectName === "appBarLeftButton" && item.visible && item.enabled;
            });
            compare(backs.length, 1, "one Back button");
            mouseClick(backs[0]);
            tryCompare(window.pageStack, "depth", depth, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }
    }
}
