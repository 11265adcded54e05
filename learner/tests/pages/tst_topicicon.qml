import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// The progress icon of each topic row, from the kid's result files on disk,
// and the dialog that a click on it opens.
Item {
    id: root

    TestCase {
        id: testCase
        name: "TopicIcon"
        when: windowShown

        property var window: null
        readonly property string kid: "Hugo"

        function quiz(right) {
            return { "type": "quiz", "kind": 0, "question": "2 + 2 ?", "choices": ["4", "5"],
                     "results": [true, false], "checked": right ? [true, false] : [false, true] };
        }

        // A result file: seen flags per page, the blocks of every page.
        function writeResult(name, seen, blocks) {
            var pages = [];
            for (var i = 0; i < seen.length; ++i)
                pages.push({ "index": i, "rowNumber": 1, "columnNumber": 1, "blocks": blocks ? blocks[i] : [],
                             "seen": seen[i] });
            var path = appInterface.getKidPackagePath(H.kidLocalId(kid), name);
            verify(path !== "");
            verify(testSupport.writeFile(path, JSON.stringify({ "name": name, "width": 800, "height": 500,
                                                              "pages": pages })));
        }

        function initTestCase() {
            H.addKid(testCase, kid, "CM2");
            H.addTopic(testCase, "Quiz", "Icônes", ["icon_quiz"]);
            H.addTopic(testCase, "Lu", "Icônes", ["icon_read"]);
            H.addTopic(testCase, "Commencé", "Icônes", ["icon_started"]);
            H.addTopic(testCase, "Neuf", "Icônes", ["icon_new"]);
            // A package name that makes no result path: no file is opened.
            H.addTopic(testCase, "Mal nommé", "Icônes", ["../hors"]);
            writeResult("icon_quiz", [true, true], [[quiz(true)], [quiz(false), quiz(true)]]);
            writeResult("icon_read", [true, true, true]);
            writeResult("icon_started", [true, false, false, false]);
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        function row(topic) {
            var list = H.findChild(window.pageStack.currentItem, "topicListView");
            var found = null;
            tryVerify(function () {
                found = H.findChild(list.contentItem, "topicRow_" + topic);
                return found !== null;
            }, 30000, topic);
            return found;
        }

        function icon(topic) {
            return H.findChild(row(topic), "topicIcon");
        }

        function overlayLabels() {
            return H.findAll(window.contentItem.parent, function (item) {
                return item.visible && typeof item.text === "string" && item.text !== ""
                       && item.wrapMode !== undefined;
            }).map(function (label) { return label.text; });
        }

        function test_dialogTexts_data() {
            return [
                { tag: "answered", topic: "Quiz", good: 2, questions: 3, finished: true,
                  text: "The result of Hugo is 2/3", bar: true, value: 2, to: 3 },
                { tag: "read", topic: "Lu", good: 0, questions: 0, finished: true,
                  text: "The topic has been read", bar: false },
                { tag: "being read", topic: "Commencé", good: 0, questions: 0, finished: false,
                  text: "The topic is being read", bar: true, value: 25, to: 100 },
                { tag: "not read", topic: "Neuf", good: 0, questions: 0, finished: false,
                  text: "The topic has not been read", bar: false },
                { tag: "no result path", topic: "Mal nommé", good: 0, questions: 0, finished: false,
                  text: "The topic has not been read", bar: false }
            ];
        }

        function test_dialogTexts(data) {
            var topicIcon = icon(data.topic);
            tryCompare(topicIcon, "finished", data.finished, 30000);
            tryCompare(topicIcon, "questionCount", data.questions, 30000);
            compare(topicIcon.goodAnswerCount, data.good);
            // The tip says what the figures count.
            compare(topicIcon.tooltip, "%1 of %2 questions answered right".arg(data.good).arg(data.questions));
            // Once the worker has ended, the row's tip tells the right answers too.
            tryCompare(testSupport.findObject(row(data.topic), "topicToolTip"), "text",
                       "%1 of %2 questions answered right".arg(data.good).arg(data.questions), 30000);
            mouseClick(topicIcon);
            var bar = null;
            tryVerify(function () {
                bar = H.findChild(window.contentItem.parent, "resultProgress");
                return bar !== null && overlayLabels().indexOf(data.text) >= 0;
            }, 30000, data.text + " in " + overlayLabels().join(" | "));
            compare(bar.visible, data.bar);
            if (data.bar) {
                compare(bar.value, data.value);
                compare(bar.to, data.to);
            }
            // Return accepts the dialog, which goes away.
            keyClick(Qt.Key_Return);
            tryVerify(function () { return H.findChild(window.contentItem.parent, "resultProgress") === null; }, 30000);
        }
    }
}
