import QtQuick 2.10
import QtQuick.Window 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H

// Every page of the designer fits the screen it is shown on, at the scale
// the process runs with (the test runs at several screen sizes and scales):
// the window stays within the screen, and each page's controls lie within
// the window, or within a view that scrolls to them.
Item {
    id: root

    DesignerTestCase {
        id: testCase
        name: "ScreenFit"

        property var home: null
        property string tag: Screen.width + "x" + Screen.height + "_" + Math.round(Screen.devicePixelRatio * 100)

        function initTestCase() {
            verify(testSupport.reset());
            configuration.debugMode = false;
            appInterface.login = "";
            window = createWindow();
            home = signInToWorkspace();
        }

        function cleanupTestCase() {
            closeWindow(window);
            window = null;
        }

        // The item lies within the window, which lies within the screen.
        function verifyShown(item, what) {
            verify(item, what);
            tryVerify(function () { return item.visible && item.width > 0 && item.height > 0; }, 30000, what + " shown");
            var r = item.mapToItem(null, 0, 0, item.width, item.height);
            var w = window.contentItem.Window.window;
            verify(r.x >= -0.5 && r.y >= -0.5 && r.x + r.width <= w.width + 0.5 && r.y + r.height <= w.height + 0.5,
                   what + " at " + JSON.stringify(r) + " out of the window " + w.width + "x" + w.height);
            verify(w.x + r.x + r.width <= Screen.desktopAvailableWidth + 0.5
                   && w.y + r.y + r.height <= Screen.desktopAvailableHeight + 0.5,
                   what + " at " + JSON.stringify(r) + " off the screen");
        }

        // The item is shown, or a view holding it scrolls to it.
        function verifyReachable(item, what) {
            for (var p = item.parent; p; p = p.parent) {
                if (p.contentHeight !== undefined && p.contentY !== undefined && p.flickableDirection !== undefined
                        && p.contentHeight > p.height + 1) {
                    var at = item.mapToItem(p.contentItem, 0, 0);
                    p.contentY = Math.max(0, Math.min(at.y, p.contentHeight - p.height));
                    break;
                }
            }
            verifyShown(item, what);
        }

        function test_0_window_within_the_screen() {
            verify(window.width <= Screen.desktopAvailableWidth, window.width + " > " + Screen.desktopAvailableWidth);
            verify(window.height <= Screen.desktopAvailableHeight, window.height + " > " + Screen.desktopAvailableHeight);
            shot("screenfit_home_" + tag);
        }

        function test_editor_fits() {
            var topic = tesyraTopic.getNewTopic();
            topic.name = "Fit " + tag;
            verify(tesyraTopic.addTopic(topic));
            var id = topic.id;
            topic.destroy();
            var editor = home.openTopicById(id);
            verify(editor);
            tryCompare(window.pageStack, "busy", false, 30000);
            tryCompare(editor, "loading", false, 30000);
            var pages = editor.pageEditor;
            // Pages enough to fill the list.
            for (var i = 0; i < 12; ++i)
                pages.newPage();
            pages.setColumnCount(4);
            pages.setRowCount(6);
            waitForRest();
            verifyShown(findChild(editor.header, "saveButton"), "save button");
            verifyShown(findChild(editor.header, "previewButton"), "preview button");
            var buttons = findChild(editor, "pageButtons");
            for (var b = 0; b < buttons.children.length; ++b)
                verifyShown(buttons.children[b], "page list button " + buttons.children[b].objectName);
            // The page, whole: its last row with it.
            verifyShown(findChild(pages, "pageSheet"), "page");
            shot("screenfit_editor_" + tag);

            // The text editor's dialog and its buttons.
            var blockId = pages.newBlock("text");
            var item = pages.blockItem(blockId);
            verify(item.openEditor());
            tryVerify(function () { return item.editorOpened && item.blockEditor !== null; }, 30000);
            var popup = null;
            tryVerify(function () { popup = testSupport.findObject(item, "editorPopup"); return popup !== null; }, 30000);
            tryCompare(popup, "opened", true, 30000);
            waitForRest();
            verifyReachable(findChild(popup.contentItem, "moreFormatsButton"), "more formats button");
            verifyShown(findChild(popup.contentItem, "applyButton"), "OK of the block editor");
            shot("screenfit_text_editor_" + tag);
            item.closeEditor(true);
            tryVerify(function () { return !item.editorOpened; }, 30000, "the block editor closed");
            // Its dimmed overlay goes with its exit.
            tryVerify(function () { return testSupport.popups(window).every(function (p) { return !p.visible; }); },
                      30000, "no popup left");
            waitForRest();
            waitForFrame();

            mouseClick(findChild(editor.header, "previewButton"));
            tryCompare(editor.previewPopup, "opened", true, 30000);
            verifyShown(findChild(editor.previewPopup.contentItem, "previewCloseButton"), "close of the preview");
            verifyShown(findChild(editor.previewPopup.contentItem, "previewPageSheet"), "previewed page");
            shot("screenfit_preview_" + tag);
            mouseClick(findChild(editor.previewPopup.contentItem, "previewCloseButton"));
            tryCompare(editor.previewPopup, "visible", false, 30000);

            var closed = editor.close();
            if (!closed)
                tryCompare(window.pageStack, "currentItem", home, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        function test_topic_dialog_fits() {
            var dialog = withNewPopupsAtOnce(function () { return home.addTopic(); });
            tryCompare(dialog, "opened", true, 30000);
            verifyShown(findChild(dialog.contentItem, "topicNameField"), "name field");
            verifyShown(findChild(dialog.contentItem, "topicDescriptionField"), "description field");
            verifyShown(dialog.footer, "the dialog's buttons");
            shot("screenfit_topic_dialog_" + tag);
            dialog.reject();
            tryCompare(dialog, "visible", false, 30000);
        }

        function test_settings_fit() {
            window.showSettingsPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            verifyShown(page, "settings page");
            shot("screenfit_settings_" + tag);
            showHomePageAtOnce();
        }
    }
}
