import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra

// The ways out of the designer with a topic open in the editor: closing the
// window and disconnecting write the editor's edits first; a save that fails
// keeps the window and the editor open.
Item {
    id: root

    Component {
        id: topicComponent
        Tesyra.Topic {}
    }

    Component {
        id: readerComponent
        Tesyra.ManagerPackage {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    DesignerTestCase {
        id: testCase
        name: "Leaving"

        function init() {
            verify(testSupport.reset());
            window = createWindow();
        }

        function cleanup() {
            closeWindow(window);
            window = null;
        }

        function folder() {
            return testSupport.backupPath() + "/" + authorMail;
        }

        // A new topic of the model open in the editor, with a second page
        // that is not saved yet.
        function openEditedTopic(home, name) {
            var topic = topicComponent.createObject(root, { "name": name, "category": "Sciences" });
            verify(tesyraTopic.addTopic(topic));
            topic.destroy();
            var list = tesyraTopic.topicQmlList;
            var editor = home.openTopicById(list[list.length - 1].id);
            verify(editor);
            tryCompare(window.pageStack, "busy", false, 30000);
            tryCompare(editor, "loading", false, 30000);
            editor.pageEditor.newPage();
            verify(editor.modified);
            return editor;
        }

        function archivePages(path) {
            var reader = readerComponent.createObject(root);
            var spy = spyComponent.createObject(root, { target: reader, signalName: "packageRed" });
            verify(reader.load(path));
            spy.wait(20000);
            var read = reader.getPackage();
            var count = read.pageCount();
            read.destroy();
            spy.destroy();
            reader.destroy();
            return count;
        }

        function test_ways_out_save_the_editor_data() {
            return [
                { tag: "window closed", way: "close" },
                { tag: "disconnection", way: "disconnection" }
            ];
        }

        function test_ways_out_save_the_editor(data) {
            var home = signInToWorkspace();
            var editor = openEditedTopic(home, "Sortie " + data.tag);
            var path = editor.archivePath;
            verify(!testSupport.isFile(path));
            if (data.way === "close") {
                window.close();
                // The window stays while the editor writes the course.
                verify(window.visible);
                tryCompare(window, "visible", false, 30000);
            } else {
                window.disconnection();
                tryCompare(window.pageStack, "depth", 1, 30000);
            }
            verify(testSupport.isFile(path));
            compare(archivePages(path), 2);
            // The model on disk names the course's archive.
            var package_ = Tesyra.PathTool.getFileName(path).replace(/\..*$/, "");
            verify(testSupport.readFile(folder() + "/tesyra.dat").indexOf(package_) >= 0);
        }

        function test_failed_save_keeps_window_open() {
            var home = signInToWorkspace();
            var editor = openEditedTopic(home, "Bloqué");
            // A folder where the archive should go.
            verify(testSupport.makePath(editor.archivePath));
            var failed = spyComponent.createObject(root, { target: editor, signalName: "saveFailed" });
            window.close();
            failed.wait(20000);
            verify(window.visible);
            compare(window.pageStack.currentItem, editor);
            verify(editor.errorText !== "");
            verify(editor.modified);
            shot("leaving_failed_save");
            failed.destroy();
        }
    }
}
