import QtQuick 2.10
import QtQuick.Window 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../app/tests/pages/helpers.js" as H

// The topic reader of a kid: page turning, what is kept in memory, and the
// kid's result file on disk.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Reader"
        when: windowShown

        property var window: null
        property var benchmarks: []
        // Page id -> number of block items at the moment the page said it had loaded.
        property var itemsWhenLoaded: ({})
        readonly property string kid: "Léa"

        Connections {
            target: logManager
            function onBenchmark(message) {
                testCase.benchmarks.push(message);
                var match = /^Load page (\d+) in/.exec(message);
                if (match)
                    testCase.noteLoadedPage(parseInt(match[1]));
            }
        }

        function noteLoadedPage(id) {
            var topic = window ? window.pageStack.currentItem : null;
            var packageView = topic ? H.findChild(topic, "packageView") : null;
            if (!packageView)
                return;
            var swipe = H.swipeViewOf(packageView);
            for (var i = 0; i < swipe.count; ++i) {
                var loader = swipe.itemAt(i);
                var page = loader.item ? loader.item.pageItem.getCurrentPage() : null;
                if (page && page.id === id)
                    itemsWhenLoaded[id] = H.blockItems(loader.item.pageItem).length;
            }
        }

        function initTestCase() {
            H.addKid(testCase, kid, "CE2");
            H.addTopic(testCase, "Lecture", "Français", ["reader_1"]);
            H.writeCourse(testCase, "reader_1", [1, 1, 1, 1, 1, 1]);
            H.addTopic(testCase, "Fusion", "Français", ["merge_1"]);
            H.writeCourse(testCase, "merge_1", [1, 2]);
            H.addTopic(testCase, "Blocs", "Français", ["blocks_1"]);
            H.writeCourse(testCase, "blocks_1", [3, 2, 4]);
            H.addTopic(testCase, "Refait", "Français", ["redone_1"]);
            H.addTopic(testCase, "Abîmé", "Français", ["broken_1"]);
            verify(testSupport.writeFile(appInterface.getCourseOutputArchivePath("broken_1"), "not an archive"));
            H.addTopic(testCase, "Liens", "Sciences", ["links_1"]);
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("links_1"), JSON.stringify({
                "name": "links_1", "directory": "", "width": 800, "height": 500,
                "definitions": [{ "name": "Volcan", "description": "Une montagne qui crache de la lave.", "image": "" }],
                "pages": [{ "index": 0, "rowNumber": 1, "columnNumber": 2, "background": "white", "seen": false,
                            "blocks": [{ "type": "link", "position": [1], "file": testSupport.serviceUrl + "/volcans" },
                                       { "type": "text", "position": [2],
                                         "text": "<p style=\"font-size:32px\">Un <a href=\"tesyra://definition/Volcan\">volcan</a></p>" }] }]
            })));
            H.addTopic(testCase, "Images", "Sciences", ["pictures_1"]);
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("pictures_1"), JSON.stringify({
                "name": "pictures_1", "directory": "", "width": 800, "height": 500, "definitions": [],
                "pages": [{ "index": 0, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": false,
                            "blocks": [{ "type": "image", "position": [1], "file": H.writePicture(testCase, Tesyra.PathTool.getTempPath(), "picture") }] },
                          { "index": 1, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": false,
                            "blocks": [{ "type": "input_text", "position": [1], "text": "", "placeholder": "answer" }] }]
            })));
            window = H.openWindow(testCase);
            H.openKid(testCase, window, kid);
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
        }

        // Every case starts on the topic list with no result of "Lecture"
        // yet; a case that needs earlier answers writes them first.
        function init() {
            compare(window.pageStack.currentItem.objectName, "topicList");
            verify(testSupport.removeFile(H.resultPath(kid, "reader_1")));
        }

        // The result of "Lecture" as a kid's earlier visits left it: the
        // first pages seen, the answer of the first page given.
        function writeEarlierVisit(seenPages, firstAnswer) {
            var result = JSON.parse(H.packageJson("reader_1", [1, 1, 1, 1, 1, 1]));
            for (var i = 0; i < seenPages; ++i)
                result.pages[i].seen = true;
            result.pages[0].blocks[0].text = firstAnswer;
            verify(testSupport.writeFile(H.resultPath(kid, "reader_1"), JSON.stringify(result)));
        }

        function cleanup() {
            // Back to the topic list between cases.
            while (window.pageStack.depth > 3) {
                window.pageStack.currentItem.pop(null, true);
                tryCompare(window.pageStack, "busy", false, 30000);
            }
        }

        function pageText(packageView) {
            return H.findChild(packageView, "pageText").text;
        }

        function typeAnswer(packageView, text) {
            var pageView = H.currentPageView(packageView);
            verify(pageView);
            var block = H.blockItems(pageView)[0];
            mouseClick(block.kindItem.field);

            tryVerify(function () { return block.kindItem.field.activeFocus; }, 30000);
            H.typeText(testCase, text);
        }

        function waitForPage(packageView, index) {
            var swipe = H.swipeViewOf(packageView);
            tryCompare(swipe, "currentIndex", index, 30000);
            tryVerify(function () { return H.currentPageView(packageView) !== null; }, 30000);
            // The turn has ended: the page stands where a click lands.
            tryVerify(function () {
                return !swipe.contentItem.moving && Math.abs(swipe.currentItem.mapToItem(swipe, 0, 0).x) < 1;
            }, 30000);
        }

        function test_keysTurnPagesAndCommit() {
            var path = H.resultPath(kid, "reader_1");
            var packageView = H.openTopic(testCase, window, "Lecture");
            compare(pageText(packageView), "Page 1 of 6");
            tryVerify(function () { return packageView.activeFocus; }, 30000, "the package view takes the keys");
            keyClick(Qt.Key_Right);
            waitForPage(packageView, 1);
            compare(pageText(packageView), "Page 2 of 6");
            // Leaving the first page marked it seen on disk.
            var saved = H.readResult(path);
            verify(saved, "result file written on leaving a page");
            compare(saved.pages.length, 6);
            verify(saved.pages[0].seen);
            verify(!saved.pages[1].seen);
            keyClick(Qt.Key_Down);
            waitForPage(packageView, 2);
            keyClick(Qt.Key_Up);
            waitForPage(packageView, 1);
            keyClick(Qt.Key_Left);
            waitForPage(packageView, 0);
            compare(pageText(packageView), "Page 1 of 6");
            saved = H.readResult(path);
            verify(saved.pages[1].seen && saved.pages[2].seen);
            verify(!saved.pages[3].seen);
            // The first page has no previous one: the key changes nothing.
            keyClick(Qt.Key_Left);
            testSupport.drainEvents();
            compare(H.swipeViewOf(packageView).currentIndex, 0);
            verify(!H.swipeViewOf(packageView).contentItem.moving);
        }

        function test_swipeCommitsTheAnswer() {
            var path = H.resultPath(kid, "reader_1");
            var packageView = H.openTopic(testCase, window, "Lecture");
            typeAnswer(packageView, "Paris");
            var swipe = H.swipeViewOf(packageView);
            // A swipe from right to left turns to the next page.
            // On the margin above the page: a drag over the answer field
            // selects its text instead.
            mouseDrag(swipe, swipe.width * 0.8, 10, -swipe.width * 0.6, 0, Qt.LeftButton, Qt.NoModifier, 20);
            waitForPage(packageView, 1);
            var saved = H.readResult(path);
            compare(saved.pages[0].blocks[0].text, "Paris");
            verify(saved.pages[0].seen);
        }

        function test_answersComeBack() {
            // The answer of the earlier visit is shown again.
            writeEarlierVisit(1, "Paris");
            var packageView = H.openTopic(testCase, window, "Lecture");
            var pageView = H.currentPageView(packageView);
            compare(pageView.getCurrentPage().blockQmlList[0].text, "Paris");
            tryCompare(H.blockItems(pageView)[0].kindItem.field, "text", "Paris", 30000);
        }

        function test_onlyThreePagesLive() {
            var packageView = H.openTopic(testCase, window, "Lecture");
            tryVerify(function () { return String(H.activeLoaders(packageView)) === "0,1"; }, 30000);
            benchmarks = [];
            packageView.nextPage();
            waitForPage(packageView, 1);
            tryVerify(function () { return String(H.activeLoaders(packageView)) === "0,1,2"; }, 30000);
            packageView.nextPage();
            waitForPage(packageView, 2);
            tryVerify(function () { return String(H.activeLoaders(packageView)) === "1,2,3"; }, 30000);
            packageView.nextPage();
            waitForPage(packageView, 3);
            tryVerify(function () { return String(H.activeLoaders(packageView)) === "2,3,4"; }, 30000);
            var swipe = H.swipeViewOf(packageView);
            var firstId = swipe.itemAt(0).__page.id;
            var secondId = swipe.itemAt(1).__page.id;
            verify(benchmarks.indexOf("Unload page %1".arg(firstId)) >= 0, benchmarks.join("\n"));
            verify(benchmarks.indexOf("Unload page %1".arg(secondId)) >= 0, benchmarks.join("\n"));
            // The last page has no next one.
            packageView.nextPage();
            waitForPage(packageView, 4);
            packageView.nextPage();
            waitForPage(packageView, 5);
            packageView.nextPage();
            testSupport.drainEvents();
            compare(swipe.currentIndex, 5);
            verify(!swipe.contentItem.moving);
            verify(!H.findChild(packageView, "nextButton").enabled);
            compare(pageText(packageView), "Page 6 of 6");
        }

        function test_unchangedPagesWriteNothing() {
            var path = H.resultPath(kid, "reader_1");
            writeEarlierVisit(6, "Paris");
            var packageView = H.openTopic(testCase, window, "Lecture");
            // Every page was seen before: turning them changes nothing.
            for (var i = 0; i < 3; ++i) {
                packageView.nextPage();
                waitForPage(packageView, i + 1);
            }
            var saved = H.readResult(path);
            for (var j = 0; j < 6; ++j)
                verify(saved.pages[j].seen, "page " + j);
            verify(testSupport.removeFile(path));
            packageView.previousPage();
            waitForPage(packageView, 2);
            packageView.commitCurrentPage();
            verify(!testSupport.exists(path), "a page left unchanged writes no result file");
            // A change is written again at once.
            typeAnswer(packageView, "3");
            packageView.commitCurrentPage();
            saved = H.readResult(path);
            verify(saved);
            compare(saved.pages[2].blocks[0].text, "3");
            compare(saved.pages[0].blocks[0].text, "Paris");
        }

        function test_backWithCalculatorKeepsThePage() {
            var path = H.resultPath(kid, "reader_1");
            var packageView = H.openTopic(testCase, window, "Lecture");
            var topic = window.pageStack.currentItem;
            typeAnswer(packageView, "calc");
            topic.actions[0].checked = true;
            var calculator = H.findChild(topic, "calculator");
            tryCompare(calculator, "visible", true, 30000);
            verify(!topic.pop(), "the back step is refused while the calculator is shown");
            compare(window.pageStack.currentItem, topic);
            tryCompare(calculator, "visible", false, 30000);
            verify(!topic.actions[0].checked);
            // The current page was committed all the same.
            verify(H.readResult(path).pages[0].blocks[0].text.indexOf("calc") >= 0);
            // Without the calculator the page goes.
            verify(topic.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
        }

        // A result file of the course "Fusion": per page, the number of
        // input fields (as the course lays them out), each answered, a
        // stroke and the page seen.
        function writeEarlier(pages) {
            var stroke = { "points": ["10;10", "200;120"], "type": 0, "width": 5, "color": "black",
                           "screen_width": 800, "screen_height": 500 };
            var list = [];
            for (var i = 0; i < pages.length; ++i) {
                var blocks = [];
                for (var j = 0; j < pages[i]; ++j)
                    blocks.push({ "type": "input_text", "position": [j + 1], "text": "earlier " + i + "." + j,
                                  "placeholder": "answer " + (i + 1) });
                list.push({ "index": i, "rowNumber": 1, "columnNumber": Math.max(1, pages[i]), "seen": true,
                            "blocks": blocks, "lines": { "array": [stroke] } });
            }
            verify(testSupport.writeFile(H.resultPath(kid, "merge_1"),
                                       JSON.stringify({ "name": "merge_1", "width": 800, "height": 500,
                                                        "pages": list })));
        }

        function shownPage(packageView) {
            var page = H.currentPageView(packageView).getCurrentPage();
            var lines = page.getLineList();
            var strokes = lines.count();
            lines.destroy();
            var texts = [];
            for (var i = 0; i < page.blockQmlList.length; ++i)
                texts.push(page.blockQmlList[i].text);
            return { "texts": texts, "seen": page.seen, "strokes": strokes };
        }

        // The course "Fusion" has a field on its first page and two alike
        // on its second.
        function test_earlierAnswers_data() {
            return [
                // Everything comes back where it was.
                { tag: "the same course", pages: [1, 2], unplaced: false,
                  first: { "texts": ["earlier 0.0"], "seen": true, "strokes": 1 },
                  second: { "texts": ["earlier 1.0", "earlier 1.1"], "seen": true, "strokes": 1 } },
                // The second page had one field: which of the two alike
                // took its answer is not certain, nor is the page.
                { tag: "a field added", pages: [1, 1], unplaced: true,
                  first: { "texts": ["earlier 0.0"], "seen": true, "strokes": 1 },
                  second: { "texts": ["", ""], "seen": false, "strokes": 0 } },
                // A page the course no longer has.
                { tag: "a page removed", pages: [1, 2, 1], unplaced: true,
                  first: { "texts": ["earlier 0.0"], "seen": true, "strokes": 1 },
                  second: { "texts": ["earlier 1.0", "earlier 1.1"], "seen": true, "strokes": 1 } }
            ];
        }

        function test_earlierAnswers(data) {
            writeEarlier(data.pages);
            var packageView = H.openTopic(testCase, window, "Fusion");
            compare(shownPage(packageView), data.first);
            var pageView = H.currentPageView(packageView);
            tryCompare(H.blockItems(pageView)[0].kindItem.field, "text", data.first.texts[0], 30000);
            compare(H.findChild(packageView, "answersUnplacedNotice").visible, data.unplaced);
            packageView.nextPage();
            waitForPage(packageView, 1);
            compare(shownPage(packageView), data.second);
        }

        // The course "Refait" as the kid answered it (answers given) and as
        // its author changed it since: a new first page, the choices of the
        // quiz in another order.
        function redonePages(changed, answered) {
            var choices = changed ? ["bleu", "rouge", "vert"] : ["rouge", "vert", "bleu"];
            var pages = [
                { "index": 0, "rowNumber": 1, "columnNumber": 2, "background": "white", "seen": answered,
                  "blocks": [{ "type": "input_text", "position": [1], "text": answered ? "chat" : "", "placeholder": "nom" },
                             { "type": "quiz", "position": [2], "kind": 0, "question": "Couleur ?", "choices": choices,
                               "results": choices.map(function (c) { return c === "vert"; }),
                               "checked": choices.map(function (c) { return answered && c === "vert"; }) }] },
                { "index": 1, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": answered,
                  "blocks": [{ "type": "input_text", "position": [1], "text": answered ? "chien" : "", "placeholder": "animal" }] }
            ];
            if (changed)
                pages.unshift({ "index": 0, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": false,
                                "blocks": [{ "type": "text", "position": [1], "text": "<p>Nouvelle page</p>" }] });
            return JSON.stringify({ "name": "redone_1", "directory": "", "width": 800, "height": 500,
                                    "pages": pages, "definitions": [] });
        }

        // The answers of the page shown: input texts and the choices ticked.
        function shownAnswers(packageView) {
            var page = H.currentPageView(packageView).getCurrentPage();
            var found = [];
            for (var i = 0; i < page.blockQmlList.length; ++i) {
                var block = page.blockQmlList[i];
                if (block.type === "input_text")
                    found.push(block.text);
                else if (block.type === "quiz")
                    found.push(block.choices.filter(function (c, k) { return block.checked[k]; }).join("+"));
            }
            return found;
        }

        // The course downloaded again in a new form: the answers whose page
        // and block are still there come back with them, and the result
        // file as it was is kept beside the new one.
        function test_answersSurviveAChangedCourse() {
            var path = H.resultPath(kid, "redone_1");
            var folder = path.replace(/[\/\\][^\/\\]*$/, "");
            var names = testSupport.fileNames(folder);
            for (var n = 0; n < names.length; ++n) {
                if (names[n].indexOf("redone_1.json") === 0)
                    verify(testSupport.removeFile(folder + "/" + names[n]));
            }
            var earlier = redonePages(false, true);
            verify(testSupport.writeFile(path, earlier));
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("redone_1"), redonePages(true, false)));
            var packageView = H.openTopic(testCase, window, "Refait");
            compare(shownAnswers(packageView), []);
            // Every answer has its place: nothing to say.
            verify(!H.findChild(packageView, "answersUnplacedNotice").visible);
            packageView.nextPage();
            waitForPage(packageView, 1);
            compare(shownAnswers(packageView), ["chat", "vert"]);
            verify(H.currentPageView(packageView).getCurrentPage().seen);
            packageView.nextPage();
            waitForPage(packageView, 2);
            compare(shownAnswers(packageView), ["chien"]);
            // The file is written in the new form, the old one kept once.
            var saved = H.readResult(path);
            compare(saved.pages.length, 3);
            compare(saved.pages[1].blocks[0].text, "chat");
            compare(saved.pages[1].blocks[1].checked, [false, false, true]);
            var kept = testSupport.fileNames(folder).filter(function (name) { return name.indexOf("redone_1.json.before-") === 0; });
            compare(kept.length, 1, testSupport.fileNames(folder).join(", "));
            compare(testSupport.readFile(folder + "/" + kept[0]), earlier);
            verify(window.pageStack.currentItem.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
        }

        // Removes the result file of redone_1 and its copies.
        function removeRedoneResults() {
            var folder = H.resultPath(kid, "redone_1").replace(/[\/\\][^\/\\]*$/, "");
            var names = testSupport.fileNames(folder);
            for (var n = 0; n < names.length; ++n) {
                if (names[n].indexOf("redone_1.json") === 0)
                    verify(testSupport.removeFile(folder + "/" + names[n]));
            }
            return folder;
        }

        // "Refait" with every page replaced: the same layouts, other
        // questions. The kid is told once that earlier answers belong to an
        // older form and are kept; none shows on the new questions, and the
        // copy of the result file keeps them.
        function test_unplacedAnswersAreSaid() {
            var folder = removeRedoneResults();
            var path = H.resultPath(kid, "redone_1");
            var earlier = redonePages(false, true);
            verify(testSupport.writeFile(path, earlier));
            var replaced = JSON.parse(redonePages(false, false));
            replaced.pages[0].blocks[0].placeholder = "ville";
            replaced.pages[0].blocks[1].question = "Forme ?";
            replaced.pages[1].blocks[0].placeholder = "fleur";
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath("redone_1"), JSON.stringify(replaced)));
            var packageView = H.openTopic(testCase, window, "Refait");
            var notice = H.findChild(packageView, "answersUnplacedNotice");
            verify(notice.visible);
            compare(H.findChild(notice, "noticeText").text,
                    "Some of your earlier answers belong to an older form of this topic. They are kept safe.");
            compare(shownAnswers(packageView), ["", ""]);
            verify(!H.currentPageView(packageView).getCurrentPage().seen);
            // The kid closes it with OK.
            var ok = H.findChild(notice, "noticeClose");
            testSupport.waitForFrame(ok);
            mouseClick(ok);
            tryCompare(notice, "visible", false, 30000);
            packageView.nextPage();
            waitForPage(packageView, 1);
            compare(shownAnswers(packageView), [""]);
            // The page left is saved in the new form; the copy keeps the answers.
            var saved = H.readResult(path);
            compare(saved.pages[0].blocks[0].text, "");
            var kept = testSupport.fileNames(folder).filter(function (name) { return name.indexOf("redone_1.json.before-") === 0; });
            compare(kept.length, 1, testSupport.fileNames(folder).join(", "));
            compare(testSupport.readFile(folder + "/" + kept[0]), earlier);
            verify(window.pageStack.currentItem.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
            // Opened again, the result file is of the course's form: nothing more to say.
            packageView = H.openTopic(testCase, window, "Refait");
            verify(!H.findChild(packageView, "answersUnplacedNotice").visible);
            verify(H.currentPageView(packageView).getCurrentPage().seen);
            verify(window.pageStack.currentItem.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
            removeRedoneResults();
        }

        // A course that cannot be read says so in one sentence, alone on
        // the screen, and the kid gets out with Close and Back.
        function test_brokenCourse() {
            var list = window.pageStack.currentItem;
            var depth = window.pageStack.depth;
            list.openTopic(H.topicLocalId("Abîmé"), -1);
            tryCompare(window.pageStack, "depth", depth + 1, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            var topic = window.pageStack.currentItem;
            var packageView = null;
            tryVerify(function () {
                packageView = H.findChild(topic, "packageView");
                return packageView !== null;
            }, 30000);
            var error = H.findChild(packageView, "errorView");
            var progress = H.findChild(packageView, "courseProgress");
            tryCompare(error, "visible", true, 30000);
            compare(error.label, "This course cannot be opened");
            compare(progress.visible, false, "no Cancel under Close");
            var close = H.findChild(error, "closeButton");
            mouseClick(close);
            tryCompare(error, "visible", false, 30000);
            compare(progress.visible, false);
            var backs = H.findAll(window.contentItem, function (item) {
                return item.objectName === "appBarLeftButton" && item.visible && item.enabled;
            });
            compare(backs.length, 1, "one Back button");
            mouseClick(backs[0]);
            tryCompare(window.pageStack, "depth", depth, 30000);
        }

        // The point of a text item over the link to the given address.
        function linkPoint(textItem, href) {
            for (var y = 2; y < textItem.height; y += 4)
                for (var x = 2; x < textItem.width; x += 4)
                    if (textItem.linkAt(x, y) === href)
                        return Qt.point(x, y);
            return null;
        }

        // A link block opens its address in the window's web page, a
        // glossary link of a text the course's definition page; Back
        // returns to the course each time.
        function test_linksOpenTheWindowsPages() {
            var packageView = H.openTopic(testCase, window, "Liens");
            var pageView = H.currentPageView(packageView);
            var link = null;
            var text = null;
            var blocks = H.blockItems(pageView);
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].kind === "link")
                    link = blocks[i];
                else if (blocks[i].kind === "text")
                    text = blocks[i];
            }
            verify(link && text);
            var topic = window.pageStack.currentItem;
            var depth = window.pageStack.depth;
            // The link is tapped where it is drawn: its row is laid out
            // by the frame that shows it.
            H.waitForFrame(testCase, window);
            mouseClick(H.findChild(link, "linkText"));
            tryCompare(window.pageStack, "depth", depth + 1, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(String(window.pageStack.currentItem.url), testSupport.serviceUrl + "/volcans");
            window.back();
            tryCompare(window.pageStack, "depth", depth, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.currentItem, topic);

            var textItem = text.kindItem.textItem;
            var p = null;
            tryVerify(function () {
                p = linkPoint(textItem, "tesyra://definition/Volcan");
                return p !== null;
            }, 30000, "the glossary link is shown");
            mouseClick(textItem, p.x, p.y);
            tryCompare(window.pageStack, "depth", depth + 1, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            var definition = window.pageStack.currentItem;
            compare(definition.title, "Volcan");
            verify(definition.definitionLabel.text.indexOf("crache de la lave") >= 0, definition.definitionLabel.text);
            window.back();
            tryCompare(window.pageStack, "depth", depth, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // A course read again: the manager cannot tell how far it is, so the
        // bar moves (indeterminate) until the pages are shown.
        function test_readingShowsAMovingBar() {
            var packageView = H.openTopic(testCase, window, "Lecture");
            var progress = H.findChild(packageView, "courseProgress");
            var bar = H.findChild(progress, "progressBar");
            verify(bar);
            packageView.reload();
            verify(progress.visible);
            verify(bar.indeterminate, "the bar moves while the course is read");
            tryVerify(function () { return packageView.__loaded && !progress.visible; }, 30000);
            tryVerify(function () { return H.currentPageView(packageView) !== null; }, 30000);
        }

        function countPixels(item, test) {
            return H.countDrawnPixels(testCase, window, item, test);
        }

        function isWhite(c) { return c.r > 0.9 && c.g > 0.9 && c.b > 0.9; }

        // The shown button (not the action) of the app bar with that name.
        function barButton(name) {
            var found = H.findAll(window.contentItem.parent, function (item) {
                return item.objectName === name && item.hovered !== undefined && item.visible;
            });
            return found.length > 0 ? found[0] : null;
        }

        // Every tool of the reader says what it does on hover; the arrow
        // with no page to turn to is greyed; the highlighter is yellow.
        function test_toolTipsArrowsAndHighlighter() {
            var packageView = H.openTopic(testCase, window, "Lecture");
            var topic = window.pageStack.currentItem;
            var tips = [["zoomInAction", "Zoom in"], ["zoomOutAction", "Zoom out"],
                        ["zoomFitAction", "Fit the page to the screen"]];
            for (var i = 0; i < tips.length; ++i) {
                var button = barButton(tips[i][0]);
                verify(button, tips[i][0]);
                H.hoverUntilTip(testCase, button, tips[i][0]);
                compare(button.ToolTip.text, tips[i][1]);
            }
            var previous = H.findChild(packageView, "previousButton");
            var next = H.findChild(packageView, "nextButton");
            H.hoverUntilTip(testCase, next, "next page");
            compare(next.ToolTip.text, "Next page");
            compare(previous.ToolTip.text, "Previous page");
            // First page: the way back is greyed, the way on is white.
            verify(!previous.enabled);
            H.waitForFrame(testCase, window);
            compare(countPixels(previous, isWhite), 0, "the greyed arrow");
            verify(countPixels(next, isWhite) > 20, "the active arrow");

            var penMenu = testSupport.findObject(topic, "penMenu");
            penMenu.enter = null;
            penMenu.exit = null;
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(penMenu, "visible", true, 30000);
            var highlighter = null;
            tryVerify(function () {
                highlighter = H.findChild(penMenu.contentItem, "pen_4");
                return highlighter !== null;
            }, 30000);
            H.waitForFrame(testCase, window);
            verify(countPixels(highlighter, function (c) { return c.r > 0.8 && c.g > 0.6 && c.b < 0.4; }) > 20,
                   "the highlighter is drawn yellow");
            keyClick(Qt.Key_1, Qt.ControlModifier);
            tryCompare(penMenu, "visible", false, 30000);
        }

        function drawAction(topic) {
            for (var i = 0; i < topic.actions.length; ++i) {
                if (topic.actions[i].objectName === "drawAction")
                    return topic.actions[i];
            }
            return null;
        }

        // A picture shown full screen, then a page turn: the new page is
        // shown whole, with Back and the drawing tools in the bar.
        function test_pageTurnLeavesFullScreen() {
            var packageView = H.openTopic(testCase, window, "Images");
            var topic = window.pageStack.currentItem;
            var pageView = H.currentPageView(packageView);
            var picture = H.blockItems(pageView)[0];
            // The button is made once the picture is there.
            var button = null;
            tryVerify(function () {
                button = H.findChild(picture, "fullScreenButton");
                return button !== null && button.visible;
            }, 30000);
            H.waitForFrame(testCase, window);
            mouseClick(button);
            tryCompare(topic, "__fullscreenActivated", true, 30000);
            compare(topic.leftAction.text, "Close");
            verify(!drawAction(topic).visible);

            mouseClick(H.findChild(packageView, "nextButton"));
            waitForPage(packageView, 1);
            tryCompare(topic, "__fullscreenActivated", false, 30000);
            compare(topic.leftAction.text, "Back");
            compare(topic.title, "Images");
            verify(drawAction(topic).visible);
            verify(!picture.__fullscreen, "the picture is back in its page");

            mouseClick(H.findChild(packageView, "previousButton"));
            waitForPage(packageView, 0);
            verify(!H.currentPageView(packageView).isFullScreenActivated());
            compare(topic.leftAction.text, "Back");
        }

        // Read aloud on a computer without sound says so instead of
        // reading in silence.
        function test_readAloudWithoutSound() {
            var packageView = H.openTopic(testCase, window, "Liens");
            var pageView = H.currentPageView(packageView);
            var text = null;
            var blocks = H.blockItems(pageView);
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].kind === "text")
                    text = blocks[i];
            }
            verify(text);
            var button = H.findChild(text, "speakButton");
            var message = H.findChild(text, "speakMessage");
            tryCompare(button, "visible", true, 30000);
            H.waitForFrame(testCase, window);
            mouseClick(button);
            if (Gui.ContentSupport.soundOutputAvailable()) {
                verify(!message.visible);
            } else {
                tryCompare(message, "visible", true, 30000);
                compare(message.text, "This computer has no sound: the text cannot be read aloud.");
                verify(!textSpeech.running);
                // The notice takes its own room: the text is not under it,
                // on the page as shown and on the page shown smaller (its
                // buttons and notice then enlarged).
                var flick = H.findChild(text, "textFlick");
                var width = window.width;
                try {
                    for (var step = 0; step < 2; ++step) {
                        if (step > 0) {
                            // A narrow window shows the page smaller.
                            window.width = 520;
                            tryVerify(function () { return text.controlScale > 1; }, 30000, "the page shown smaller");
                            H.waitForFrame(testCase, window);
                            mouseClick(button);
                        }
                        tryVerify(function () {
                            var m = message.mapToItem(text, 0, 0);
                            var mEnd = message.mapToItem(text, message.width, message.height);
                            var f = flick.mapToItem(text, 0, 0);
                            var fEnd = flick.mapToItem(text, flick.width, flick.height);
                            var apart = mEnd.y <= f.y || fEnd.y <= m.y || mEnd.x <= f.x || fEnd.x <= m.x;
                            return message.visible && apart;
                        }, 30000, "the notice beside the text at step " + step);
                    }
                } finally {
                    window.width = width;
                }
                tryVerify(function () { return text.controlScale === 1; }, 30000, "the page at its size again");
            }
        }

        // A page counts as loaded only once every block of it has its item,
        // whether it was made at once (the page shown first) or between
        // frames (a neighbour turned to).
        function test_pageLoadedWithAllItsBlocks() {
            itemsWhenLoaded = {};
            var packageView = H.openTopic(testCase, window, "Blocs");
            var counts = [3, 2, 4];
            for (var i = 0; i < counts.length; ++i) {
                if (i > 0) {
                    packageView.nextPage();
                    waitForPage(packageView, i);
                }
                var pageView = H.currentPageView(packageView);
                verify(pageView.loaded);
                compare(H.blockItems(pageView).length, counts[i], "page " + i);
                compare(itemsWhenLoaded[pageView.getCurrentPage().id], counts[i], "page " + i + " when it loaded");
            }
        }
    }
}
