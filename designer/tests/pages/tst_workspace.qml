import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra

// The topic workspace page of a signed-in author: the overviews and their
// sort setting, adding, renaming, duplicating, removing and loading topics
// from archives.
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

    TextMetrics {
        id: metrics
    }

    DesignerTestCase {
        id: testCase
        name: "Workspace"

        property var home: null

        function initTestCase() {
            verify(testSupport.reset());
            window = createWindow();
            home = signInToWorkspace();
        }

        function cleanupTestCase() {
            closeWindow(window);
        }

        function init() {
            window.showHomePage();
            tryCompare(window.pageStack, "busy", false, 30000);
            // Every test starts from an empty model.
            var list = tesyraTopic.topicQmlList;
            var ids = [];
            for (var i = 0; i < list.length; ++i)
                ids.push(list[i].id);
            for (var j = 0; j < ids.length; ++j)
                tesyraTopic.removeTopic(ids[j]);
            home.refreshNow();
            // A refresh still asked for (the page's first one, after the
            // sign-in) is over before the case starts.
            tryCompare(testSupport.findObject(home, "refreshTimer"), "running", false, 30000);
        }

        function folder() {
            return testSupport.backupPath() + "/" + authorMail;
        }

        function modelFile() {
            return folder() + "/tesyra.dat";
        }

        // A topic of the model with one course per package, each archive made
        // in the author's folder; answers the model's topic.
        function addTopic(name, packages) {
            var topic = topicComponent.createObject(root, { "name": name, "category": "Sciences" });
            for (var i = 0; i < packages.length; ++i) {
                verify(testSupport.makeArchive(folder() + "/" + packages[i] + ".zip", "{}"));
                var course = courseComponent.createObject(root, { "version": i + 1, "package": packages[i] });
                verify(topic.addCourse(course));
                course.destroy();
            }
            verify(tesyraTopic.addTopic(topic));
            topic.destroy();
            var list = tesyraTopic.topicQmlList;
            return list[list.length - 1];
        }

        function topicNames() {
            var list = tesyraTopic.topicQmlList;
            var result = [];
            for (var i = 0; i < list.length; ++i)
                result.push(list[i].name);
            return result;
        }

        function test_empty_card_adds_first_topic() {
            var card = findChild(home, "emptyPlaceholder");
            verify(card.visible);
            shot("workspace_empty");
            mouseClick(card);
            var nameField = null;
            tryVerify(function () { nameField = findChild(window.overlay, "topicNameField"); return nameField !== null && nameField.visible; }, 30000);
            // OK waits for a name.
            var ok = findButton(window.overlay, "OK");
            verify(ok);
            tryCompare(ok, "enabled", false, 30000);
            mouseClick(nameField);
            nameField.text = "vol";
            tryCompare(ok, "enabled", true, 30000);
            shot("workspace_add_dialog");
            mouseClick(ok);
            tryVerify(function () { return tesyraTopic.topicCount() === 1; }, 30000);
            // The new topic opens in the editor at once.
            tryVerify(function () { return window.pageStack.currentItem !== home; }, 30000);
            // The editor shows its own bar only, not the window's as well.
            tryCompare(window.pageStack.currentItem, "objectName", "topicView", 30000);
            verify(window.pageStack.currentItem.header.visible);
            compare(window.appBar.visible, false);
            window.showHomePage();
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.appBar.visible, true);
            var topic = tesyraTopic.topicQmlList[0];
            compare(topic.name, "vol");
            compare(topic.authorMail, authorMail);
            compare(topic.authorId, windowObject("managerConnection").userId);
            compare(topic.langId, windowObject("managerConnection").userLanguage);
            // The card goes on the refresh that follows.
            tryCompare(card, "visible", false, 30000);
            var overview = findChild(home, "topicPageView");
            tryCompare(overview, "count", 1, 30000);
            shot("workspace_one_topic");
        }

        function test_refreshes_come_once_after_500_ms() {
            addTopic("Un", []);
            var overview = findChild(home, "topicPageView");
            compare(overview.count, 0);
            var timer = testSupport.findObject(home, "refreshTimer");
            verify(timer, "the refresh timer");
            compare(timer.interval, 500);
            compare(timer.repeat, false);
            var lines = 0;
            var countLine = function (message) {
                if (/^Refresh home page in \d+ ms$/.test(message))
                    ++lines;
            };
            var changes = 0;
            var countChange = function () { ++changes; };
            logManager.benchmark.connect(countLine);
            timer.runningChanged.connect(countChange);
            try {
                home.refresh();
                compare(timer.running, true);
                compare(changes, 1);
                // A second request while the first one waits starts the
                // wait again (stopped, then started).
                home.refresh();
                compare(changes, 3);
                compare(overview.count, 0, "nothing is refreshed before the wait is over");
                compare(lines, 0);
                tryCompare(overview, "count", 1, 30000);
                compare(lines, 1, "one refresh for both requests");
                compare(timer.running, false, "no other refresh to come");
            } finally {
                timer.runningChanged.disconnect(countChange);
                logManager.benchmark.disconnect(countLine);
            }
        }

        function test_sort_setting_restored_on_new_page() {
            var byDate = findChild(home, "topicPageView");
            var byCategory = findChild(home, "topicListView");
            home.actions[4].trigger();
            verify(byCategory.visible);
            verify(!byDate.visible);
            // The settings store is written shortly after a change.
            tryVerify(function () { return Number(testSupport.setting("preferred_sort")) === 1; }, 30000);
            var page = window.pageStack.push("qrc:/PageHome.qml", {}, StackView.Immediate);
            tryCompare(window.pageStack, "busy", false, 30000);
            verify(findChild(page, "topicListView").visible);
            verify(!findChild(page, "topicPageView").visible);
            window.pageStack.pop(window.pageStack.get(window.pageStack.depth - 2), StackView.Immediate);
            tryCompare(window.pageStack, "busy", false, 30000);
            home.actions[3].trigger();
            verify(byDate.visible);
            verify(!byCategory.visible);
            tryVerify(function () { return Number(testSupport.setting("preferred_sort")) === 0; }, 30000);
        }

        function test_overviews_follow_search_text() {
            addTopic("Les étoiles", []);
            addTopic("Les fractions", []);
            var search = findChild(home, "searchField");
            search.searchText = "etoile";
            search.search("etoile");
            var byDate = findChild(home, "topicPageView");
            var byCategory = findChild(home, "topicListView");
            tryCompare(byDate, "count", 1, 30000);
            compare(byCategory.count, 1);
            compare(byDate.gridView.model.get(0).name, "Les étoiles");
            search.searchText = "";
            tryCompare(byDate, "count", 2, 30000);
        }

        function test_rename_data() {
            return [
                { tag: "new name", text: "Les planètes", expected: "Les planètes" },
                { tag: "same name", text: "Planètes", expected: "Planètes" },
                { tag: "empty", text: "", expected: "Planètes" }
            ];
        }

        // The topic dialogs of these cases open and close at once: the cases
        // are about what the dialogs do, not how they come.
        function test_rename(data) {
            var topic = addTopic("Planètes", []);
            var dialog = withNewPopupsAtOnce(function () { return home.renameTopic(topic); });
            tryCompare(dialog, "opened", true, 30000);
            compare(dialog.text, "Planètes");
            compare(dialog.title, "Rename topic");
            dialog.text = data.text;
            dialog.accept();
            compare(topicNames(), [data.expected]);
        }

        function test_edit_keeps_name_and_changes_description() {
            var topic = addTopic("Volcans", []);
            var id = topic.id;
            var dialog = withNewPopupsAtOnce(function () { return home.editTopic(topic); });
            tryCompare(dialog, "opened", true, 30000);
            verify(dialog.readOnly);
            compare(dialog.title, "Edit topic");
            findChild(window.overlay, "topicDescriptionField").text = "Lave et cratères";
            dialog.accept();
            var copy = tesyraTopic.getTopic(id);
            compare(copy.description, "Lave et cratères");
            compare(copy.name, "Volcans");
            copy.destroy();
        }

        function test_duplicate_copies_archives_and_writes_model() {
            var topic = addTopic("Saisons", ["saisons_1"]);
            testSupport.removeFile(modelFile());
            var dialog = withNewPopupsAtOnce(function () { return home.duplicateTopic(topic); });
            tryCompare(dialog, "opened", true, 30000);
            compare(findChild(window.overlay, "topicNameField").text, "Saisons (copy)");
            dialog.accept();
            compare(topicNames(), ["Saisons", "Saisons (copy)"]);
            var copy = tesyraTopic.topicQmlList[1];
            compare(copy.courseQmlList.length, 1);
            var copied = copy.courseQmlList[0].package;
            verify(copied !== "saisons_1");
            verify(testSupport.isFile(folder() + "/" + copied + ".zip"));
            verify(testSupport.isFile(modelFile()));
            verify(testSupport.readFile(modelFile()).indexOf("Saisons (copy)") >= 0);
        }

        function test_duplicate_without_course_shows_error() {
            var topic = addTopic("Vide", []);
            var dialog = withNewPopupsAtOnce(function () { return home.duplicateTopic(topic); });
            tryCompare(dialog, "opened", true, 30000);
            dialog.accept();
            compare(topicNames(), ["Vide"]);
            var overlay = findChild(home, "errorPlaceholder");
            compare(overlay.label, "Cannot duplicate topic");
            verify(overlay.visible);
            shot("workspace_duplicate_error");
            mouseClick(findChild(overlay, "errorOverlayClose"));
            verify(!overlay.visible);
        }

        function test_remove_refreshes_at_once_and_writes_model() {
            addTopic("Garder", []);
            var topic = addTopic("Jeter", []);
            home.refreshNow();
            var overview = findChild(home, "topicPageView");
            compare(overview.count, 2);
            var dialog = home.removeTopic(topic);
            tryCompare(dialog, "opened", true, 30000);
            compare(dialog.text, "Do you want to remove 'Jeter' ?");
            dialog.accept();
            compare(topicNames(), ["Garder"]);
            compare(overview.count, 1);
            verify(testSupport.readFile(modelFile()).indexOf("Jeter") < 0);
            verify(testSupport.readFile(modelFile()).indexOf("Garder") >= 0);
        }

        // Removing a topic takes its course archives from the author's folder;
        // the other topics' archives and files the program did not name stay.
        function test_remove_takes_its_archives() {
            var kept = appInterface.getNewPackageName();
            var first = appInterface.getNewPackageName();
            var second = appInterface.getNewPackageName();
            addTopic("Garder", [kept]);
            var topic = addTopic("Jeter", [first, second]);
            verify(testSupport.makeArchive(folder() + "/notes.zip", "{}"));
            home.refreshNow();
            var dialog = home.removeTopic(topic);
            tryCompare(dialog, "opened", true, 30000);
            dialog.accept();
            compare(topicNames(), ["Garder"]);
            verify(!testSupport.exists(folder() + "/" + first + ".zip"));
            verify(!testSupport.exists(folder() + "/" + second + ".zip"));
            verify(testSupport.isFile(folder() + "/" + kept + ".zip"));
            verify(testSupport.isFile(folder() + "/notes.zip"));
        }

        // At the sign-in, archives left by topics removed before go; those of
        // the model's topics and other files stay.
        function test_start_removes_archives_left_before() {
            var kept = appInterface.getNewPackageName();
            var left = appInterface.getNewPackageName();
            addTopic("Garder", [kept]);
            verify(appInterface.saveTesyraModel(false));
            verify(testSupport.makeArchive(folder() + "/" + left + ".zip", "{}"));
            verify(testSupport.makeArchive(folder() + "/notes.zip", "{}"));
            closeWindow(window);
            window = createWindow();
            home = signInToWorkspace();
            compare(topicNames(), ["Garder"]);
            verify(!testSupport.exists(folder() + "/" + left + ".zip"));
            verify(testSupport.isFile(folder() + "/" + kept + ".zip"));
            verify(testSupport.isFile(folder() + "/notes.zip"));
        }

        // The shown item of root whose text is text, or null.
        function shownText(item, text) {
            if (!item)
                return null;
            if (item.visible && item.text === text && item.textFormat !== undefined)
                return item;
            var kids = item.children;
            for (var i = 0; i < kids.length; ++i) {
                var found = shownText(kids[i], text);
                if (found)
                    return found;
            }
            return null;
        }

        // A name is data: the question shows its markup as typed.
        function test_remove_dialog_shows_markup_as_typed() {
            var topic = addTopic("<b>x</b> & <i>y</i>", []);
            home.refreshNow();
            var dialog = home.removeTopic(topic);
            tryCompare(dialog, "opened", true, 30000);
            compare(dialog.text, "Do you want to remove '<b>x</b> & <i>y</i>' ?");
            var label = shownText(dialog.contentItem, dialog.text);
            verify(label, "the question");
            metrics.font = label.font;
            metrics.text = dialog.text;
            // Drawn as markup, the line would be far narrower than the text.
            verify(label.contentWidth >= metrics.advanceWidth - 1,
                   label.contentWidth + " < " + metrics.advanceWidth);
            shot("workspace_remove_markup");
            dialog.reject();
            tryCompare(dialog, "visible", false, 30000);
            compare(tesyraTopic.topicCount(), 1);
        }

        function test_editor_save_updates_model_and_file() {
            var topic = addTopic("Mon sujet", ["mon_sujet_1"]);
            var id = topic.id;
            var depth = window.pageStack.depth;
            var editor = home.openTopicById(id);
            verify(editor);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.depth, depth + 1);
            compare(window.pageStack.currentItem, editor);
            tryCompare(editor, "loading", false, 30000);
            shot("workspace_editor");
            // What the editor reports as saved replaces the model's topic.
            editor.topic.description = "Écrit dans l'éditeur";
            editor.topicSaved();
            var copy = tesyraTopic.getTopic(id);
            compare(copy.description, "Écrit dans l'éditeur");
            copy.destroy();
            verify(testSupport.readFile(modelFile()).indexOf("Écrit dans l'éditeur") >= 0);
            // A topic removed meanwhile is not brought back.
            tesyraTopic.removeTopic(id);
            editor.topicSaved();
            compare(tesyraTopic.topicCount(), 0);
            window.pageStack.pop(window.pageStack.get(window.pageStack.depth - 2), StackView.Immediate);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.depth, depth);
        }

        function cardNames() {
            var view = findChild(home, "topicPageView");
            var names = [];
            for (var i = 0; i < view.count; ++i)
                names.push(view.gridView.model.get(i).name);
            return names;
        }

        // A save makes its topic the latest changed: the cards keep their
        // places all the same (the card under the pointer stays), a new
        // topic comes first, and the next sign-in orders them by date.
        function test_cards_keep_their_places_after_a_save() {
            var names = ["Lune", "Mars", "Soleil"];
            for (var i = 0; i < names.length; ++i) {
                var topic = addTopic(names[i], []);
                var stored = tesyraTopic.getTopic(topic.id);
                stored.updateDateTime = new Date(2020, 0, 1 + i);
                verify(tesyraTopic.updateTopic(stored.id, stored));
                stored.destroy();
            }
            findChild(home, "topicPageView").resort();
            tryCompare(testSupport.findObject(home, "refreshTimer"), "running", false, 30000);
            compare(cardNames(), ["Soleil", "Mars", "Lune"]);
            // What the editor's save does to the home page: its topic,
            // changed now, is stored and the page refreshed.
            var lune = tesyraTopic.topicQmlList[0].id;
            var saved = tesyraTopic.getTopic(lune);
            saved.updateDateTime = new Date();
            verify(tesyraTopic.updateTopic(lune, saved));
            saved.destroy();
            home.refresh();
            addTopic("Vénus", []);
            home.refresh();
            tryCompare(testSupport.findObject(home, "refreshTimer"), "running", false, 30000);
            compare(cardNames(), ["Vénus", "Soleil", "Mars", "Lune"]);
            findChild(home, "topicPageView").resort();
            tryCompare(testSupport.findObject(home, "refreshTimer"), "running", false, 30000);
            var shown = cardNames();
            verify(shown.indexOf("Lune") < shown.indexOf("Soleil"), shown);
        }

        function test_open_missing_topic_does_nothing() {
            var depth = window.pageStack.depth;
            compare(home.openTopicById(987654), null);
            compare(window.pageStack.depth, depth);
        }

        // Where the archive of a topic loaded from a file ends up.
        function test_archive_loading_data() {
            return [
                { tag: "outside the folder", source: "outside", clash: false, copied: true, sameName: true },
                { tag: "outside, name taken", source: "outside", clash: true, copied: true, sameName: false },
                { tag: "in the folder", source: "inside", clash: false, copied: false, sameName: true },
                // The archive of another topic: the two never share it.
                { tag: "in the folder, used by a topic", source: "inside", clash: false, copied: true, sameName: false,
                  used: true }
            ];
        }

        function test_archive_loading(data) {
            var name = "archive_" + Math.floor(Math.random() * 1000000);
            var path = data.source === "outside" ? testSupport.tempDir() + "/import/" + name + ".zip"
                                                 : folder() + "/" + name + ".zip";
            verify(testSupport.makeArchive(path, "{\"name\": \"new\"}"));
            var target = folder() + "/" + name + ".zip";
            if (data.clash)
                verify(testSupport.makeArchive(target, "{\"name\": \"other topic\"}"));
            if (data.used) {
                var owner = topicComponent.createObject(root, { "name": "Owner", "category": "Sciences" });
                var course = courseComponent.createObject(root, { "version": 1, "package": name });
                verify(owner.addCourse(course));
                course.destroy();
                verify(tesyraTopic.addTopic(owner));
                owner.destroy();
            }
            verify(home.addTopicFromArchive(path));
            compare(tesyraTopic.topicCount(), data.used ? 2 : 1);
            var topic = tesyraTopic.topicQmlList[tesyraTopic.topicCount() - 1];
            compare(topic.name, name);
            var stored = topic.courseQmlList[0].package;
            compare(stored === name, data.sameName, stored);
            var storedPath = appInterface.getCourseOutputArchivePath(stored);
            verify(testSupport.isFile(storedPath));
            verify(testSupport.isFile(path));
            if (data.clash)
                verify(testSupport.isFile(target));
            if (data.used) {
                compare(tesyraTopic.topicQmlList[0].courseQmlList[0].package, name);
                compare(testSupport.readFile(storedPath), testSupport.readFile(path));
            }
            compare(Tesyra.PathTool.getCurrentPath("topic_archive_path").indexOf(data.source === "outside" ? "import" : authorMail) >= 0, true);
        }

        // An archive that cannot be taken adds nothing and says so.
        function test_archive_loading_refused() {
            var name = "missing_" + Math.floor(Math.random() * 1000000);
            var path = testSupport.tempDir() + "/import/" + name + ".zip";
            verify(!home.addTopicFromArchive(path));
            compare(tesyraTopic.topicCount(), 0);
            verify(!testSupport.isFile(folder() + "/" + name + ".zip"));
            var overlay = findChild(home, "errorPlaceholder");
            compare(overlay.label, "Cannot load topic archive");
            verify(overlay.visible);
            shot("workspace_load_error");
            mouseClick(findChild(overlay, "errorOverlayClose"));
            verify(!overlay.visible);
        }

        // An import whose model cannot be written is taken back whole: no
        // topic, no copy left in the author's folder, and it says so.
        function test_archive_loading_not_saved() {
            var name = "unsaved_" + Math.floor(Math.random() * 1000000);
            var path = testSupport.tempDir() + "/import/" + name + ".zip";
            verify(testSupport.makeArchive(path, "{\"name\": \"new\"}"));
            // The model file's place is taken (the model is empty).
            verify(testSupport.removeFile(modelFile()));
            verify(testSupport.blockWrites(modelFile(), true));
            var added = home.addTopicFromArchive(path);
            verify(testSupport.blockWrites(modelFile(), false));
            verify(!added);
            compare(tesyraTopic.topicCount(), 0);
            verify(!testSupport.exists(folder() + "/" + name + ".zip"));
            verify(testSupport.isFile(path));
            var overlay = findChild(home, "errorPlaceholder");
            compare(overlay.label, "Cannot load topic archive");
            verify(overlay.visible);
            mouseClick(findChild(overlay, "errorOverlayClose"));
            verify(!overlay.visible);
        }

        // The editor opened from the page on a topic loaded from an archive.
        function openEditor(id) {
            var editor = home.openTopicById(id);
            verify(editor);
            tryCompare(window.pageStack, "busy", false, 30000);
            tryCompare(editor, "loading", false, 30000);
            return editor;
        }

        function leaveEditor(editor) {
            var closed = editor.close();
            if (!closed)
                tryCompare(window.pageStack, "currentItem", home, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // A topic loaded from an archive made elsewhere takes a new picture,
        // video and page background; saved and opened again, all three come
        // back from its archive.
        function test_loaded_archive_takes_new_media() {
            var name = "media_" + Math.floor(Math.random() * 1000000);
            var path = testSupport.tempDir() + "/import/" + name + ".zip";
            verify(testSupport.makeArchive(path, "{\"name\": \"elsewhere\", \"directory\": \"/home/someone/tmp\"}"));
            var media = testSupport.tempDir() + "/media";
            verify(testSupport.makePath(media));
            var svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                    + "<rect width=\"40\" height=\"30\" fill=\"#ff9800\"/></svg>";
            verify(testSupport.writeFile(media + "/lava.svg", svg));
            verify(testSupport.writeFile(media + "/sky.svg", svg));
            verify(testSupport.copySourceFile("platform/qml/Tesyra/Gui/tests/data/videos/clip.ogv",
                                              media + "/eruption.ogv"));
            verify(home.addTopicFromArchive(path));
            var id = tesyraTopic.topicQmlList[tesyraTopic.topicCount() - 1].id;

            var editor = openEditor(id);
            var pageEditor = findChild(editor, "pageEditor");
            if (pageEditor.pageCount() === 0)
                pageEditor.newPage();
            tryVerify(function () { return pageEditor.currentPage !== null; }, 30000, "a page");
            var folder = editor.packageModel.directory;
            verify(folder !== "");
            compare(pageEditor.mediaFolder, folder);
            verify(pageEditor.choosePageImage(media + "/sky.svg") !== "");
            var kinds = ["image", "video"];
            for (var i = 0; i < kinds.length; ++i) {
                var blockId = pageEditor.newBlock(kinds[i]);
                var item = null;
                tryVerify(function () { item = pageEditor.blockItem(blockId); return item !== null; }, 30000);
                verify(item.openEditor());
                tryVerify(function () { return item.blockEditor !== null; }, 30000);
                if (kinds[i] === "image")
                    verify(item.blockEditor.chooseImage(media + "/lava.svg") !== "");
                else
                    verify(item.blockEditor.chooseVideo(media + "/eruption.ogv") !== "");
                compare(findChild(item.blockEditor, "mediaError").text, "");
                item.closeEditor(true);
            }
            leaveEditor(editor);

            editor = openEditor(id);
            pageEditor = findChild(editor, "pageEditor");
            var page = pageEditor.pageAt(0);
            verify(page);
            folder = editor.packageModel.directory;
            compare(Tesyra.PathTool.getFileName(page.backgroundImage), "sky.svg");
            verify(testSupport.isFile(page.backgroundImage), page.backgroundImage);
            var blocks = page.blockQmlList;
            compare(blocks.length, 2);
            var found = {};
            for (var b = 0; b < blocks.length; ++b) {
                var file = blocks[b].type === "image" ? blocks[b].image : blocks[b].video;
                verify(testSupport.isFile(file), file);
                verify(file.indexOf(folder) === 0, file);
                found[blocks[b].type] = Tesyra.PathTool.getFileName(file);
            }
            compare(found.image, "lava.svg");
            compare(found.video, "eruption.ogv");
            var shown = findChild(pageEditor, "pageBackgroundImage");
            tryCompare(shown, "status", Image.Ready, 30000);
            shot("workspace_reopened_media");
            leaveEditor(editor);
        }

        function test_empty_archive_path_adds_nothing() {
            verify(!home.addTopicFromArchive(""));
            compare(tesyraTopic.topicCount(), 0);
        }

        // The first card of the overview by date, once it is laid out (the
        // card of an earlier row may still be there until then).
        function shownCard(overview) {
            home.actions[3].trigger();
            verify(overview.visible);
            var card = null;
            tryVerify(function () {
                card = overview.gridView.itemAtIndex(0);
                return card !== null && card.width > 0 && card.height > 0
                        && card.topicId === overview.gridView.model.get(0).id;
            }, 30000, "the first card");
            return card;
        }

        // A click on a card opens the topic. The window's wait view is up
        // while the editor reads the course, is drawn, and goes once the
        // course is read.
        function test_card_click_opens_topic_behind_the_wait_view() {
            addTopic("Océans", ["oceans_1"]);
            home.refreshNow();
            var overview = findChild(home, "topicPageView");
            compare(overview.count, 1);
            var waitView = windowObject("waitView");
            var drawn = 0;
            var count = function () {
                if (waitView.drawn)
                    ++drawn;
            };
            waitView.drawnChanged.connect(count);
            var depth = window.pageStack.depth;
            var card = shownCard(overview);
            mouseClick(card);
            compare(window.pageStack.depth, depth + 1);
            var editor = window.pageStack.currentItem;
            verify(editor.loading);
            verify(waitView.visible);
            compare(findChild(waitView, "waitLabel").text, "Loading topic data ...");
            tryCompare(editor, "loading", false, 30000);
            tryCompare(waitView, "visible", false, 30000);
            waitView.drawnChanged.disconnect(count);
            compare(drawn, 1);
            compare(editor.topicName, "Océans");
            tryCompare(window.pageStack, "busy", false, 30000);
            window.pageStack.pop(window.pageStack.get(window.pageStack.depth - 2), StackView.Immediate);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // The actions of a card's menu reach the page's functions with the
        // model's topic.
        function test_card_menu_renames_through_the_page() {
            addTopic("Planètes", []);
            home.refreshNow();
            var overview = findChild(home, "topicPageView");
            compare(overview.count, 1);
            var card = shownCard(overview);
            var button = findChild(card, "topicMenuButton");
            verify(button, "menu button");
            mouseClick(button);
            var item = null;
            tryVerify(function () {
                item = findChild(window.overlay, "renameItem");
                return item !== null && item.visible;
            }, 30000, "rename entry");
            mouseClick(item);
            // The page's rename dialog opens with the topic's name.
            var field = null;
            tryVerify(function () {
                field = findChild(window.overlay, "inputTextField");
                return field !== null && field.visible && field.text === "Planètes";
            }, 30000, "rename dialog");
            field.text = "Les planètes";
            var ok = null;
            tryVerify(function () {
                ok = findButton(window.overlay, "OK");
                return ok !== null;
            }, 30000, "OK button");
            mouseClick(ok);
            compare(topicNames(), ["Les planètes"]);
        }
    }
}
