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

        // Waits until a file written now gets a later time than the result
        // file of that package.
        function writtenAfter(name) {
            var before = testSupport.modified(appInterface.getKidPackagePath(H.kidLocalId(kid), name));
            verify(before > 0);
            tryVerify(function () { return Date.now() > before + 20; }, 30000, "the clock past " + name);
        }

        function initTestCase() {
            H.addKid(testCase, kid, "CM2");
            H.addTopic(testCase, "Quiz", "Icônes", ["icon_quiz"]);
            H.addTopic(testCase, "Lu", "Icônes", ["icon_read"]);
            H.addTopic(testCase, "Commencé", "Icônes", ["icon_started"]);
            H.addTopic(testCase, "Neuf", "Icônes", ["icon_new"]);
            // A package name that makes no result path: no file is opened.
            H.addTopic(testCase, "Mal nommé", "Icônes", ["../hors"]);
            // Two versions of two questions each: the kid worked in the
            // second last, in the first before it.
            H.addTopic(testCase, "Deux versions", "Versions", ["two_1", "two_2"]);
            // Two versions, the first worked in last; the second untouched.
            H.addTopic(testCase, "Première", "Versions", ["first_1", "first_2"]);
            writeResult("two_1", [true], [[quiz(true), quiz(true)]]);
            writtenAfter("two_1");
            writeResult("two_2", [true, false], [[quiz(true)], [quiz(false)]]);
            writeResult("first_2", [true], [[quiz(false), quiz(false)]]);
            writtenAfter("first_2");
            writeResult("first_1", [true, true], [[quiz(true)], [quiz(true)]]);
            writeResult("icon_quiz", [true, true], [[quiz(true)], [quiz(false), quiz(true)]]);
            writeResult("icon_read", [true, true, true]);
            writeResult("icon_started", [true, false, false, false]);
            H.addTopic(testCase, "Reprise", "Versions", ["again_1", "again_2"]);
            writeResult("again_1", [true], [[quiz(true), quiz(true)]]);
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
            // good, questions and finished: the icon's figures over every
            // result file of the topic; tip and text: the version last
            // worked in.
            return [
                { tag: "answered", topic: "Quiz", good: 2, questions: 3, finished: true,
                  tip: "2 of 3 questions answered right",
                  text: "The result of Hugo is 2/3", bar: true, value: 2, to: 3 },
                { tag: "read", topic: "Lu", good: 0, questions: 0, finished: true,
                  tip: "No question to answer", text: "The topic has been read", bar: false },
                { tag: "being read", topic: "Commencé", good: 0, questions: 0, finished: false,
                  tip: "No question to answer", text: "The topic is being read", bar: true, value: 25, to: 100 },
                { tag: "not read", topic: "Neuf", good: 0, questions: 0, finished: false,
                  tip: "Not opened yet", text: "The topic has not been read", bar: false },
                { tag: "no result path", topic: "Mal nommé", good: 0, questions: 0, finished: false,
                  tip: "Not opened yet", text: "The topic has not been read", bar: false },
                { tag: "second version worked in last", topic: "Deux versions", good: 3, questions: 4, finished: false,
                  tip: "Version 2: 1 of 2 questions answered right", text: "The topic is being read",
                  bar: true, value: 50, to: 100 },
                { tag: "first version worked in last", topic: "Première", good: 2, questions: 4, finished: true,
                  tip: "Version 1: 2 of 2 questions answered right", text: "The result of Hugo in version 1 is 2/2",
                  bar: true, value: 2, to: 2 }
            ];
        }

        // New work in another version moves the tip to that version, also
        // when refreshes come while the last one still runs.
        function test_tipFollowsNewWork() {
            var topicIcon = icon("Reprise");
            tryCompare(topicIcon, "tooltip", "Version 1: 2 of 2 questions answered right", 30000);
            tryCompare(topicIcon, "activate", false, 30000);
            writtenAfter("again_1");
            writeResult("again_2", [true, true], [[quiz(false)], [quiz(true)]]);
            // As the list marks a row whose topic the kid has left, twice.
            topicIcon.activate = true;
            topicIcon.activate = true;
            tryCompare(topicIcon, "tooltip", "Version 2: 1 of 2 questions answered right", 30000);
            tryCompare(topicIcon, "questionCount", 4, 30000);
            compare(topicIcon.goodAnswerCount, 3);
            compare(topicIcon.lastVersion, 2);
            verify(topicIcon.versionFinished);
        }

        function test_dialogTexts(data) {
            var topicIcon = icon(data.topic);
            tryCompare(topicIcon, "finished", data.finished, 30000);
            tryCompare(topicIcon, "questionCount", data.questions, 30000);
            compare(topicIcon.goodAnswerCount, data.good);
            // The tip says what the figures count.
            tryCompare(topicIcon, "tooltip", data.tip, 30000);
            // Once the workers have ended, the row's tip tells the right answers too.
            tryCompare(testSupport.findObject(row(data.topic), "topicToolTip"), "text", data.tip, 30000);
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
