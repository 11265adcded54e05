import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra

// A topic loaded from a file on the workspace page: the file is read as a
// course first and refused with the reason when it cannot be; a course
// read asks for the topic's details, named after the file.
Item {
    id: root

    DesignerTestCase {
        id: testCase
        name: "TopicFile"

        property var home: null
        // Details dialogs a case opened, closed after it.
        property var dialogs: []

        function initTestCase() {
            verify(testSupport.reset());
            window = createWindow();
            home = signInToWorkspace();
            // The case's keys go to the designer's window.
            testCase.parent = window.contentItem;
            window.requestActivate();
            tryCompare(window, "active", true, 30000);
        }

        function cleanupTestCase() {
            testCase.parent = root;
            closeWindow(window);
        }

        function init() {
            window.showHomePage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var list = tesyraTopic.topicQmlList;
            var ids = [];
            for (var i = 0; i < list.length; ++i)
                ids.push(list[i].id);
            for (var j = 0; j < ids.length; ++j)
                tesyraTopic.removeTopic(ids[j]);
            home.refreshNow();
            tryCompare(testSupport.findObject(home, "refreshTimer"), "running", false, 30000);
            findChild(home, "errorPlaceholder").label = "";
        }

        function cleanup() {
            for (var i = 0; i < dialogs.length; ++i) {
                if (dialogs[i] && dialogs[i].visible)
                    dialogs[i].reject();
            }
            dialogs = [];
            tryVerify(function () { return findChild(window.overlay, "topicNameField") === null; }, 30000);
        }

        function folder() {
            return testSupport.backupPath() + "/" + authorMail;
        }

        function modelFile() {
            return folder() + "/tesyra.dat";
        }

        function repeated(text, count) {
            var parts = [];
            for (var i = 0; i < count; ++i)
                parts.push(text);
            return parts.join("");
        }

        // A text of about size characters that deflate cannot shrink much.
        function noise(size) {
            var letters = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            var seed = 7;
            var chunk = [];
            for (var i = 0; i < 65536; ++i) {
                seed = (seed * 1103515245 + 12345) % 2147483648;
                chunk.push(letters.charAt(seed % letters.length));
            }
            var block = chunk.join("");
            var parts = [];
            for (var n = 0; n * block.length < size; ++n)
                parts.push(block.substring(n % 7) + block.substring(0, n % 7));
            return parts.join("");
        }

        // Reads path as the load action does once the file is picked; the
        // details dialog that follows, or null when the file is refused.
        function readFile(path) {
            var outcome = { done: false, dialog: null };
            verify(home.readTopicArchive(path, function (dialog) {
                outcome.done = true;
                outcome.dialog = dialog;
            }));
            tryVerify(function () { return outcome.done; }, 120000, "the file read");
            tryCompare(windowObject("waitView"), "visible", false, 30000);
            if (outcome.dialog) {
                var list = dialogs;
                list.push(outcome.dialog);
                dialogs = list;
            }
            return outcome.dialog;
        }

        // Each kind of course that cannot be read is refused with its path
        // and the reason: no topic, no copy in the author's folder, the
        // model file as it was.
        function test_unreadable_topic_files_data() {
            var pages = [];
            for (var i = 0; i < 10000; ++i)
                pages.push("{}");
            return [
                { tag: "zip bomb", make: function (p) { return testSupport.makeHostileArchive(p, "{\"name\": \"a\"}", "bomb"); },
                  reason: "expands more than" },
                { tag: "bad checksum", make: function (p) { return testSupport.makeHostileArchive(p, "{\"name\": \"abc\"}", "checksum"); },
                  reason: "Cannot extract" },
                { tag: "too deep document",
                  make: function (p) { return testSupport.makeArchive(p, "{\"pages\": " + repeated("[", 100000) + repeated("]", 100000) + "}"); },
                  reason: "data.json" },
                { tag: "10000 pages", make: function (p) { return testSupport.makeArchive(p, "{\"pages\": [" + pages.join(",") + "]}"); },
                  reason: "10000 pages" },
                { tag: "10 MB text file", make: function (p) { return testSupport.writeFile(p, noise(10 * 1024 * 1024)); },
                  reason: "Cannot open archive file" },
                { tag: "broken document", make: function (p) { return testSupport.makeArchive(p, "{ \"pages\": [ not json"); },
                  reason: "invalid format" },
                { tag: "empty archive", make: function (p) { return testSupport.writeFile(p, "PK\u0005\u0006" + repeated("\u0000", 18)); },
                  reason: "is empty" }
            ];
        }

        function test_unreadable_topic_files(data) {
            var name = "unreadable_" + Math.floor(Math.random() * 1000000);
            var path = testSupport.tempDir() + "/import/" + name + ".zip";
            verify(testSupport.makePath(testSupport.tempDir() + "/import"));
            verify(data.make(path));
            var model = testSupport.readFile(modelFile());
            var archives = testSupport.fileNames(folder());
            compare(readFile(path), null);
            compare(tesyraTopic.topicCount(), 0);
            compare(testSupport.fileNames(folder()), archives);
            compare(testSupport.readFile(modelFile()), model);
            var overlay = findChild(home, "errorPlaceholder");
            verify(overlay.visible);
            verify(overlay.label.indexOf(path) >= 0, overlay.label);
            verify(overlay.label.indexOf(data.reason) >= 0, overlay.label);
            if (data.tag === "zip bomb")
                shot("topicfile_refused");
            mouseClick(findChild(overlay, "errorOverlayClose"));
            verify(!overlay.visible);
        }

        // A course read asks for the topic's details, named after the file;
        // the topic takes what the author typed and chose, and the model
        // names it at once. Cancel adds nothing and copies nothing.
        function test_read_topic_file_asks_details() {
            var name = "Volcans " + Math.floor(Math.random() * 1000000);
            var path = testSupport.tempDir() + "/import/" + name + ".zip";
            verify(testSupport.writeArchive(path, "{\"name\": \"elsewhere\", \"pages\": [{}, {}]}"));
            var archives = testSupport.fileNames(folder());

            var dialog = readFile(path);
            verify(dialog);
            // Once opened: the dialog then puts the focus in the name field.
            tryCompare(dialog, "opened", true, 30000);
            var nameField = findChild(window.overlay, "topicNameField");
            tryVerify(function () { return nameField.visible; }, 30000);
            compare(nameField.text, name);
            compare(dialog.title, "Load topic from file");
            var cancel = findButton(window.overlay, "Cancel");
            verify(cancel);
            mouseClick(cancel);
            tryVerify(function () { return findChild(window.overlay, "topicNameField") === null; }, 30000);
            compare(tesyraTopic.topicCount(), 0);
            compare(testSupport.fileNames(folder()), archives);

            dialog = readFile(path);
            verify(dialog);
            tryCompare(dialog, "opened", true, 30000);
            nameField = findChild(window.overlay, "topicNameField");
            tryVerify(function () { return nameField.visible; }, 30000);
            mouseClick(nameField);
            tryVerify(function () { return nameField.activeFocus; }, 30000);
            keyClick(Qt.Key_End);
            typeText(" actifs");
            var category = findChild(window.overlay, "topicCategoryBox");
            keyClick(Qt.Key_Tab);
            tryVerify(function () { return category.activeFocus; }, 30000);
            typeText("Geologie");
            var description = findChild(window.overlay, "topicDescriptionField");
            keyClick(Qt.Key_Tab);
            tryVerify(function () { return description.activeFocus; }, 30000, "the focus in the description");
            typeText("Lave & <b>feu</b>");
            shot("topicfile_details");
            mouseClick(findButton(window.overlay, "OK"));
            tryVerify(function () { return tesyraTopic.topicCount() === 1; }, 30000);
            var topic = tesyraTopic.topicQmlList[0];
            compare(topic.name, name + " actifs");
            compare(topic.category, "Geologie");
            compare(topic.description, "Lave & <b>feu</b>");
            compare(topic.authorMail, authorMail);
            compare(topic.courseCount(), 1);
            var stored = topic.courseQmlList[0].package;
            verify(testSupport.isFile(appInterface.getCourseOutputArchivePath(stored)));
            verify(testSupport.readFile(modelFile()).indexOf(name + " actifs") >= 0);

            // The editor opens it.
            var editor = home.openTopicById(topic.id);
            verify(editor);
            tryCompare(editor, "loading", false, 30000);
            compare(editor.errorText, "");
            compare(editor.packageModel.pageCount(), 2);
            window.showHomePage();
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i));
        }
    }
}
