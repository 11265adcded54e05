import QtQuick 2.10
import QtTest 1.2
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../app/tests/pages/french.js" as F

// Every page and dialog of the designer in French: no visible text may be the
// English source of a message the catalogue translates.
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
        name: "French"

        property var english: ({})
        property var home: null
        property string before: ""
        // A sign-in applies the account's language: this account's is French.
        readonly property string frenchMail: "teacher@tesyra.test"
        readonly property string frenchPassword: "Teacher-Pass-1"

        function initTestCase() {
            var sources = testSupport.translatedSources();
            verify(sources.length > 100, "catalogue sources: " + sources.length);
            english = F.englishSources(sources);
            verify(testSupport.reset());
            before = appInterface.language;
            appInterface.language = "fr";
            configuration.language = "fr";
            verify(testSupport.useLanguage("fr"), "French catalogues");
            appInterface.login = "";
            window = createWindow();
        }

        function cleanupTestCase() {
            closeWindow(window);
            testSupport.useLanguage("en");
            appInterface.language = before;
            configuration.language = before;
        }

        function shownTexts() {
            return F.shownTexts([window.contentItem, window.overlay]);
        }

        // Fails on any shown text that is an English source with a translation;
        // keeps a picture of the screen. The texts are read once the picture
        // is taken: the window at rest, drawn with them.
        function checkFrench(where) {
            shot("french_" + where.replace(/ /g, "_"));
            var texts = shownTexts();
            verify(texts.length > 0, where + ": nothing shown");
            compare(F.englishLeft(texts, english).join(" | "), "", where + ": English left");
            return texts;
        }

        function folder() {
            return testSupport.backupPath() + "/" + frenchMail;
        }

        // The signed-in workspace with the topic "Volcans", as a case that
        // needs it finds it whatever ran before.
        function workspace() {
            if (appInterface.login === "") {
                mouseClick(findChild(window.header, "connectionAction"));
                // The update check may or may not come again: its dialog is off
                // the screen and takes no click.
                signIn(frenchMail, frenchPassword, true);
                tryVerify(function () { return homePage() !== null; }, 30000);
                // Its dialog is closed once the check is over.
                var updater = windowObject("updaterDialog");
                var quiet = 0;
                tryVerify(function () {
                    if (updater.opened)
                        updater.close();
                    quiet = updater.visible || updater.updater.running ? 0 : quiet + 1;
                    return quiet >= 3;
                }, 30000, "update check over");
            }
            showHomePageAtOnce();
            tryVerify(function () { return window.pageStack.currentItem === homePage() && !window.pageStack.busy; }, 30000);
            home = homePage();
            if (tesyraTopic.topicCount() === 0) {
                var topic = topicComponent.createObject(root, { "name": "Volcans", "category": "Sciences" });
                verify(testSupport.makeArchive(folder() + "/volcans_1.zip", "{}"));
                var course = courseComponent.createObject(root, { "version": 1, "package": "volcans_1" });
                verify(topic.addCourse(course));
                course.destroy();
                verify(tesyraTopic.addTopic(topic));
                topic.destroy();
                home.refreshNow();
            }
            tryCompare(findChild(home, "topicPageView"), "count", 1, 30000);
        }

        function test_welcome_sign_in_and_about() {
            // The window as it starts, signed out.
            if (appInterface.login !== "") {
                closeWindow(window);
                appInterface.login = "";
                window = createWindow();
            }
            var view = windowObject("loginView");
            tryCompare(view, "opened", true, 30000);
            checkFrench("sign-in");
            signIn(frenchMail, "not-the-password", true);
            var warning = findChild(window.overlay, "warningLabel");
            tryVerify(function () { return warning.visible && warning.text !== ""; }, 30000);
            checkFrench("sign-in refused");
            mouseClick(findChild(window.overlay, "cancelButton"));
            tryCompare(view, "visible", false, 30000);
            checkFrench("welcome");
            mouseClick(findChild(window.header, "appBarOverflowButton"));
            var entry = null;
            tryVerify(function () {
                entry = findChild(window.overlay, "appBarMenuAction_0");
                return entry !== null && entry.visible;
            }, 30000, "overflow menu");
            checkFrench("welcome menu");
            mouseClick(entry);
            var about = windowObject("aboutView");
            tryCompare(about, "opened", true, 30000);
            checkFrench("about");
            about.visible = false;
            tryCompare(about, "visible", false, 30000);
        }

        function test_workspace_and_dialogs() {
            workspace();
            compare(appInterface.language, "fr");
            checkFrench("workspace");
            // The lists' dates in the French order.
            compare(Gui.Texts.dateText(new Date(2026, 11, 17, 9, 30)), "17/12/2026");
            home.actions[4].trigger();
            checkFrench("workspace by category");
            home.actions[3].trigger();
            // The dialogs open and close at once: the case is about their
            // words, not how they come.
            var dialog = withNewPopupsAtOnce(function () { return home.addTopic(); });
            tryCompare(dialog, "opened", true, 30000);
            checkFrench("add topic");
            // The dialog goes once closed.
            dialog.reject();
            waitForFrame();
            var model = tesyraTopic.topicQmlList[0];
            var remove = withNewPopupsAtOnce(function () { return home.removeTopic(model); });
            tryCompare(remove, "opened", true, 30000);
            checkFrench("remove topic");
            remove.reject();
            tryCompare(remove, "visible", false, 30000);
            // An archive that cannot be loaded.
            verify(!home.addTopicFromArchive(testSupport.tempDir() + "/import/absent.zip"));
            var overlay = findChild(home, "errorPlaceholder");
            verify(overlay.visible);
            var texts = checkFrench("load refused");
            verify(texts.indexOf("Impossible de charger l'archive du sujet") >= 0, texts.join(" | "));
            mouseClick(findChild(overlay, "errorOverlayClose"));
            verify(!overlay.visible);
            // A topic file that cannot be read as a course.
            var unread = testSupport.tempDir() + "/import/unread.zip";
            verify(testSupport.writeFile(unread, "pas une archive"));
            var answered = false;
            verify(home.readTopicArchive(unread, function (details) {
                answered = true;
                verify(details === null);
            }));
            tryVerify(function () { return answered; }, 30000);
            tryCompare(windowObject("waitView"), "visible", false, 30000);
            texts = checkFrench("read refused");
            verify(texts.join(" ").indexOf("Le fichier de sujet " + unread + " ne peut pas être chargé") >= 0,
                   texts.join(" | "));
            mouseClick(findChild(overlay, "errorOverlayClose"));
            verify(!overlay.visible);
        }

        function test_settings() {
            workspace();
            window.showSettingsPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var texts = checkFrench("settings");
            verify(texts.indexOf("Général") >= 0, texts.join(" | "));
            showHomePageAtOnce();
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        function test_topic_editor_and_block_editors() {
            workspace();
            var editor = home.openTopicById(tesyraTopic.topicQmlList[0].id);
            verify(editor);
            tryCompare(window.pageStack, "busy", false, 30000);
            tryCompare(editor, "loading", false, 30000);
            var pageEditor = findChild(editor, "pageEditor");
            if (pageEditor.pageCount() === 0)
                pageEditor.newPage();
            tryVerify(function () { return pageEditor.currentPage !== null; }, 30000, "a page");
            pageEditor.setColumnCount(3);
            pageEditor.setRowCount(2);
            checkFrench("topic editor");
            var empty = testSupport.tempDir() + "/empty.png";
            verify(testSupport.writeFile(empty, ""));
            compare(pageEditor.choosePageImage(empty), "");
            var pageError = findChild(editor, "pageImageError");
            tryCompare(pageError, "visible", true, 30000);
            compare(pageError.text, "L'image empty.png ne peut pas être ajoutée : le fichier est vide.");
            checkFrench("background refused");
            mouseClick(findChild(editor, "versionButton"));
            var entry = null;
            tryVerify(function () {
                entry = findChild(window.overlay, "newVersionItem");
                return entry !== null && entry.visible;
            }, 30000, "version menu");
            checkFrench("version menu");
            entry.menu.close();
            tryCompare(entry.menu, "visible", false, 30000);
            var kinds = ["text", "image", "video", "link", "input_text", "quiz"];
            var textId = -1;
            for (var i = 0; i < kinds.length; ++i) {
                var id = pageEditor.newBlock(kinds[i]);
                verify(id !== -1, kinds[i]);
                if (kinds[i] === "text")
                    textId = id;
                var item = null;
                tryVerify(function () { item = pageEditor.blockItem(id); return item !== null; }, 30000, kinds[i]);
                verify(item.openEditor(), kinds[i]);
                tryVerify(function () { return item.blockEditor !== null && item.blockEditor.visible; }, 30000,
                          kinds[i] + " editor");
                checkFrench("block editor " + kinds[i]);
                if (kinds[i] === "image") {
                    // A picture refused when picked says why, in French.
                    var note = testSupport.tempDir() + "/note.png";
                    verify(testSupport.writeFile(note, "not a picture"));
                    compare(item.blockEditor.chooseImage(note), "");
                    var refusal = findChild(item.blockEditor, "mediaError");
                    tryCompare(refusal, "visible", true, 30000);
                    verify(refusal.text.indexOf("L'image note.png ne peut pas être ajoutée") === 0, refusal.text);
                    checkFrench("block editor image refused");
                }
                if (kinds[i] === "video") {
                    // A file that holds no video.
                    var noise = testSupport.tempDir() + "/noise.ogv";
                    verify(testSupport.writeFile(noise, "pas une vidéo"));
                    compare(item.blockEditor.chooseVideo(noise), "");
                    var videoRefusal = findChild(item.blockEditor, "mediaError");
                    tryCompare(videoRefusal, "visible", true, 30000);
                    compare(videoRefusal.text, "La vidéo " + noise + " ne peut pas être ajoutée : ce n'est pas une "
                            + "vidéo qui peut être lue (Ogg, WebM, Matroska, MP4, QuickTime ou AVI).");
                    checkFrench("block editor video refused");
                }
                item.closeEditor(false);
                tryVerify(function () { return item.blockEditor === null; }, 30000);
            }
            // Six blocks fill the page: a paste finds no place and says so.
            verify(pageEditor.copyBlock(id));
            compare(pageEditor.pasteBlocks(), 0);
            var notice = findChild(editor, "pageNotice");
            tryVerify(function () { return notice.visible; }, 30000, "paste notice");
            compare(notice.text, "Il n'y a pas de place libre sur cette page pour le bloc collé : rien n'a été collé.");
            checkFrench("full page paste");
            // A text too large to be shown: the notice and why it is kept.
            var blocks = pageEditor.currentPage.blockQmlList;
            for (var b = 0; b < blocks.length; ++b) {
                if (blocks[b].id === textId)
                    blocks[b].text = "<p>" + new Array(8000).join("Lave ") + "</p>";
            }
            var kept = null;
            tryVerify(function () { kept = pageEditor.blockItem(textId); return kept !== null; }, 30000);
            verify(kept.openEditor());
            tryVerify(function () { return kept.blockEditor !== null && kept.blockEditor.visible; }, 30000);
            checkFrench("block editor text kept");
            var area = kept.blockEditor.textArea;
            compare(area.getText(0, area.length), "Ce texte est trop grand pour être affiché.");
            kept.closeEditor(false);
            tryVerify(function () { return kept.blockEditor === null; }, 30000);
            mouseClick(findChild(editor, "previewButton"));
            // A popup of the editor: in its contents, not among its items.
            var preview = null;
            for (var d = 0; d < editor.contentData.length; ++d) {
                if (editor.contentData[d] && editor.contentData[d].objectName === "previewPopup")
                    preview = editor.contentData[d];
            }
            verify(preview);
            tryCompare(preview, "opened", true, 30000);
            checkFrench("preview");
            preview.close();
            tryCompare(preview, "visible", false, 30000);
            showHomePageAtOnce();
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // A course that cannot be read: read-only, why Save does not save,
        // and the question before edits that cannot be saved go.
        function test_unreadable_course() {
            workspace();
            var topic = topicComponent.createObject(root, { "name": "Cendres", "category": "Sciences" });
            verify(testSupport.writeFile(folder() + "/cendres_1.zip", "pas une archive"));
            var course = courseComponent.createObject(root, { "version": 1, "package": "cendres_1" });
            verify(topic.addCourse(course));
            course.destroy();
            verify(tesyraTopic.addTopic(topic));
            topic.destroy();
            var list = tesyraTopic.topicQmlList;
            var editor = home.openTopicById(list[list.length - 1].id);
            verify(editor);
            tryCompare(window.pageStack, "busy", false, 30000);
            tryCompare(editor, "loading", false, 30000);
            verify(editor.readOnly);
            verify(editor.errorText.indexOf("Ce cours ne peut pas être lu et s’affiche en lecture seule") === 0,
                   editor.errorText);
            checkFrench("unreadable course");
            mouseClick(findChild(editor, "saveButton"));
            verify(editor.errorText.indexOf("Ce cours ne peut pas être enregistré") === 0, editor.errorText);
            checkFrench("unreadable course save");
            findChild(editor, "pageEditor").newPage();
            var dialog = findChild(editor, "leaveDialog");
            verify(!editor.close());
            tryCompare(dialog, "opened", true, 30000);
            checkFrench("unreadable course leave");
            dialog.accept();
            tryVerify(function () { return window.pageStack.currentItem === home && !window.pageStack.busy; }, 30000);
            tesyraTopic.removeTopic(list[list.length - 1].id);
            home.refreshNow();
        }

        function test_server_page() {
            workspace();
            window.showTopicManagerPage();
            tryCompare(window.pageStack, "busy", false, 30000);
            var page = window.pageStack.currentItem;
            compare(page.objectName, "topicManager");
            if (!page.enabled) {
                tryCompare(windowObject("loginView"), "visible", true, 30000);
                signIn(frenchMail, frenchPassword, true);
            }
            tryCompare(page, "enabled", true, 30000);
            var component = findChild(page, "topicManagerComponent");
            tryCompare(component, "loading", false, 30000);
            checkFrench("server");
            showHomePageAtOnce();
            tryCompare(window.pageStack, "busy", false, 30000);
        }
    }
}
