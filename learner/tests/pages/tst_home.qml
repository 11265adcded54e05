import QtQuick 2.10
import QtQuick.Window 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import com.tesyra 1.0 as Tesyra
import "../../../app/tests/pages/helpers.js" as H

Item {
    id: root

    Component {
        id: kidComponent
        Tesyra.Kid {}
    }

    Component {
        id: topicComponent
        Tesyra.Topic {}
    }

    Component {
        id: courseComponent
        Tesyra.Course {}
    }

    TestCase {
        id: testCase
        name: "Home"
        when: windowShown

        property var window: null

        function addKid(name, classroom) {
            var kid = kidComponent.createObject(root, { "name": name, "classroom": classroom });
            verify(tesyraKid.addKid(kid));
            kid.destroy();
        }

        function addTopic(name, category, versions) {
            var topic = topicComponent.createObject(root, { "name": name, "category": category });
            for (var i = 0; i < versions; ++i) {
                var course = courseComponent.createObject(root, { "version": i + 1, "package": name + "_" + (i + 1) });
                verify(topic.addCourse(course));
                course.destroy();
            }
            verify(tesyraTopic.addTopic(topic));
            topic.destroy();
        }

        function kidNames() {
            var list = H.findChild(window.pageStack.currentItem, "kidListView");
            var names = [];
            for (var i = 0; i < list.model.count; ++i)
                names.push(list.model.get(i).name);
            return names;
        }

        function initTestCase() {
            addKid("Zoé", "CM1");
            addKid("Élodie", "CE1");
            addKid("marc", "Classe élémentaire");
            addKid("Anaïs", "CE1");
            addTopic("Les fractions", "Maths", 2);
            addTopic("Le cycle de l'eau", "Sciences", 1);
            var component = Qt.createComponent("qrc:/main.qml");
            compare(component.status, Component.Ready, component.errorString());
            window = component.createObject(null);
            verify(window);
            // Keys go to the window of the test case.
            testCase.parent = window.contentItem;
            window.requestActivate();
            tryCompare(window, "active", true, 30000);
        }

        // Every case starts on the home page at rest: later pages popped,
        // the search bar and the sign-in view closed, what the last case
        // dropped deleted.
        function init() {
            // The welcome page moves on by itself after the start.
            tryVerify(function () { return window.pageStack.depth >= 2 && !window.pageStack.busy; }, 30000,
                      "past the welcome page");
            // The later pages leave at once: how they leave is no case's
            // concern.
            while (window.pageStack.depth > 2) {
                H.withoutStackTransitions(testCase, window, function () { window.pageStack.currentItem.pop(null, true); },
                                          function () { return !window.pageStack.busy; });
                tryCompare(window.pageStack, "busy", false, 30000);
            }
            var bar = H.findChild(window.pageStack.currentItem, "searchField");
            if (bar)
                bar.close();
            var login = testSupport.findObject(window, "loginView");
            if (login && login.visible)
                login.visible = false;
            tryVerify(function () { return testSupport.popupsAtRest(window) && !window.pageStack.busy; }, 30000,
                      "popups and pages at rest");
            testSupport.drainEvents();
        }

        // Topics a case added go with it.
        property var addedTopics: []

        function cleanup() {
            for (var i = 0; i < addedTopics.length; ++i) {
                var topics = tesyraTopic.topicQmlList;
                for (var j = 0; j < topics.length; ++j) {
                    if (topics[j].name === addedTopics[i])
                        verify(tesyraTopic.removeTopic(topics[j].id));
                }
            }
            addedTopics = [];
        }

        // The topic list of Zoé, opened from the home page.
        function openZoe() {
            var page = window.pageStack.currentItem;
            compare(page.objectName, "home");
            var list = H.findChild(page, "kidListView");
            var row = null;
            tryVerify(function () { row = H.findChild(list.contentItem, "kidRow_Zoé"); return row !== null; }, 30000,
                      "the row of Zoé");
            mouseClick(row);
            tryCompare(window.pageStack, "depth", 3, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            return window.pageStack.currentItem;
        }

        function cleanupTestCase() {
            // The window goes before the engine that made it.
            H.closeWindow(testCase, window, root);
        }

        function test_welcomeLeadsHome() {
            // The welcome page moves on to the home page by itself.
            tryCompare(window.pageStack, "depth", 2, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            compare(window.pageStack.get(0).objectName, "");
            compare(window.pageStack.currentItem.objectName, "home");
            compare(window.pageStack.currentItem.title, "Home");
        }

        // The welcome page's menu and overflow buttons say what they open.
        function test_welcomeButtonsHaveTips() {
            window.showWelcomePage();
            tryVerify(function () { return window.pageStack.depth === 1 && !window.pageStack.busy; }, 30000);
            var shown = function (name) {
                var found = H.findAll(window.contentItem, function (item) {
                    return item.objectName === name && item.visible && item.width > 0;
                });
                return found.length > 0 ? found[0] : null;
            };
            var tips = [["appBarLeftButton", "Menu"], ["appBarOverflowButton", "More actions"]];
            for (var i = 0; i < tips.length; ++i) {
                var button = null;
                tryVerify(function () { button = shown(tips[i][0]); return button !== null; }, 30000, tips[i][0]);
                H.hoverUntilTip(testCase, button, tips[i][0]);
                compare(button.ToolTip.text, tips[i][1]);
            }
            mouseMove(window.contentItem, window.contentItem.width / 2, window.contentItem.height / 2);
            window.showHomePage();
            H.waitForPage(testCase, window, "home");
        }

        // A tool tip goes when the sign-in view opens above its button, and
        // no button behind the view shows one while the view has the keys;
        // once it is closed, tips show again.
        function test_tipsLeaveForTheSignInView() {
            var page = window.pageStack.currentItem;
            compare(page.objectName, "home");
            var shown = function (name) {
                var found = H.findAll(window.contentItem, function (item) {
                    return item.objectName === name && item.visible && item.width > 0;
                });
                return found.length > 0 ? found[0] : null;
            };
            var add = null, help = null;
            tryVerify(function () {
                add = shown("appBarAction_0");
                help = shown("appBarAction_1");
                return add !== null && help !== null;
            }, 30000, "the bar's buttons");
            var tip = add.ToolTip.toolTip;
            H.hoverUntilTip(testCase, add, "Add");
            compare(tip.text, "Add Student");
            var loginView = H.loginViewOf(window);
            mouseClick(add);
            tryCompare(loginView, "opened", true, 30000);
            tryCompare(tip, "visible", false, 30000);
            // The view dims the page without holding the pointer: the help
            // button still gets it, and its tip is shut as it comes.
            showSpy.target = tip;
            showSpy.clear();
            mouseMove(help, help.width / 2, help.height / 2);
            mouseMove(help, help.width / 2 + 1, help.height / 2);
            tryVerify(function () { return showSpy.count > 0; }, 30000, "the help button's tip asked for");
            tryCompare(tip, "visible", false, 30000);
            verify(loginView.visible);
            // Also once the keys have left the view, which still dims the page.
            window.contentItem.forceActiveFocus();
            mouseMove(window.contentItem, window.contentItem.width / 2, window.contentItem.height - 5);
            tryCompare(help, "hovered", false, 30000);
            showSpy.clear();
            mouseMove(help, help.width / 2, help.height / 2);
            mouseMove(help, help.width / 2 + 1, help.height / 2);
            tryVerify(function () { return showSpy.count > 0; }, 30000, "the help button's tip asked for again");
            tryCompare(tip, "visible", false, 30000);
            verify(loginView.visible);
            loginView.visible = false;
            tryCompare(loginView, "visible", false, 30000);
            mouseMove(window.contentItem, window.contentItem.width / 2, window.contentItem.height / 2);
            H.hoverUntilTip(testCase, help, "About");
            compare(tip.text, "About");
            mouseMove(window.contentItem, window.contentItem.width / 2, window.contentItem.height / 2);
            tryCompare(tip, "visible", false, 30000);
        }

        SignalSpy {
            id: showSpy
            signalName: "aboutToShow"
        }

        // The values of role down the rows, one entry per run of equal values.
        function runsOf(list, role) {
            var runs = [];
            for (var i = 0; i < list.model.count; ++i) {
                var value = list.model.get(i)[role];
                if (runs.length === 0 || runs[runs.length - 1] !== value)
                    runs.push(value);
            }
            return runs;
        }

        // The texts of the section headers the list shows, top to bottom.
        function headersShown(list) {
            var headers = [];
            var kids = list.contentItem.children;
            for (var i = 0; i < kids.length; ++i) {
                var item = kids[i];
                if (item.objectName === "sectionHeader" && item.visible)
                    headers.push({ "y": item.y, "text": item.children[0].text });
            }
            headers.sort(function (a, b) { return a.y - b.y; });
            return headers.map(function (h) { return h.text; });
        }

        function test_kidsSortedAndGrouped() {
            var list = H.findChild(window.pageStack.currentItem, "kidListView");
            compare(list.section.property, "classroom");
            // Rows follow the kids' order by name, each class gathered where
            // its first kid comes: one header per class.
            compare(kidNames(), ["Anaïs", "Élodie", "Zoé", "marc"]);
            var runs = runsOf(list, "classroom");
            compare(runs, ["CE1", "CM1", "Classe élémentaire"]);
            tryVerify(function () { return headersShown(list).length === runs.length; }, 30000);
            compare(headersShown(list), runs);
        }

        function test_filterWithAccents_data() {
            return [
                { tag: "name without accent", text: "elodie", names: ["Élodie"] },
                { tag: "name with accent", text: "Zoé", names: ["Zoé"] },
                { tag: "upper case", text: "ANAIS", names: ["Anaïs"] },
                { tag: "classroom", text: "ce1", names: ["Anaïs", "Élodie"] },
                { tag: "classroom with accents", text: "elementaire", names: ["marc"] },
                { tag: "nothing", text: "xyz", names: [] }
            ];
        }

        function test_filterWithAccents(data) {
            var page = window.pageStack.currentItem;
            var bar = H.findChild(page, "searchField");
            bar.open();
            bar.searchText = data.text;
            var expected = data.names.slice();
            expected.sort();
            var sorted = function () { var names = kidNames(); names.sort(); return names; };
            var noMatch = H.findChild(page, "noMatchLabel");
            // Typing filters once the keys pause (the rows and the word for
            // none); Enter keeps the rows.
            tryVerify(function () {
                return sorted().join() === expected.join() && noMatch.visible === (expected.length === 0);
            }, 30000, sorted().join());
            keyClick(Qt.Key_Return);
            compare(sorted(), expected);
            compare(noMatch.visible, expected.length === 0);
            if (expected.length === 0)
                compare(noMatch.text, "No student matches \u201c" + data.text + "\u201d.");
            // Clearing the bar shows everyone again at once.
            bar.close();
            compare(kidNames().length, 4);
            verify(!noMatch.visible);
        }

        // Keys typed into the search bar filter the kids without Enter.
        function test_typingFilters() {
            var page = window.pageStack.currentItem;
            var bar = H.findChild(page, "searchField");
            bar.open();
            var field = H.findChild(H.findChild(bar, "searchPanel"), "searchField");
            tryVerify(function () { return field && field.activeFocus; }, 30000, "the search field has the keys");
            keyClick(Qt.Key_Z);
            keyClick(Qt.Key_O);
            tryVerify(function () { return kidNames().join() === "Zoé"; }, 30000, kidNames().join());
            keyClick(Qt.Key_X);
            tryVerify(function () { return kidNames().length === 0; }, 30000, kidNames().join());
            var noMatch = H.findChild(page, "noMatchLabel");
            tryCompare(noMatch, "visible", true, 30000);
            compare(noMatch.text, "No student matches \u201czox\u201d.");
            H.waitForFrame(testCase, window);
            if (testShotDir !== "")
                verify(testSupport.saveWindow(window, testShotDir + "/home_no_match.png"));
            bar.close();
            tryCompare(noMatch, "visible", false, 30000);
        }

        // The search bar's buttons say what they do on hover.
        function test_searchButtonsHaveTips() {
            var bar = H.findChild(window.pageStack.currentItem, "searchField");
            var open = H.findChild(bar, "searchOpenButton");
            H.hoverUntilTip(testCase, open, "search");
            compare(open.ToolTip.text, "Search");
            mouseClick(open);
            var close = H.findChild(bar, "searchCloseButton");
            tryCompare(close, "visible", true, 30000);
            H.hoverUntilTip(testCase, close, "close the search");
            tryVerify(function () { return close.ToolTip.text === "Close the search"; }, 30000, close.ToolTip.text);
            mouseClick(close);
            tryCompare(open, "visible", true, 30000);
        }

        function test_openKid() {
            var topicList = openZoe();
            compare(topicList.objectName, "topicList");
            compare(topicList.title, "Hello Zoé");
            verify(appInterface.getCurrentKidId() !== -1);
            compare(appInterface.getCurrentKid(), "Zoé");
        }

        function topicRow(name) {
            var list = H.findChild(window.pageStack.currentItem, "topicListView");
            var row = null;
            // A slow machine may make the row late: null only after the wait.
            tryVerify(function () { row = H.findChild(list.contentItem, "topicRow_" + name); return row !== null; }, 30000,
                      "the row of " + name);
            return row;
        }

        function test_versionPicker() {
            // Zoé's work is in the first version; the second is the newest.
            var result = H.resultPath("Zoé", "Les fractions_1");
            verify(result !== "");
            verify(testSupport.writeFile(result, "{}"));
            openZoe();
            var row = topicRow("Les fractions");
            verify(row);
            mouseClick(row);
            // The overlay's content sits in the window's overlay layer.
            var picker = H.findChild(window.contentItem.parent, "versionListView");
            verify(picker);
            tryCompare(picker, "count", 2, 30000);
            tryCompare(picker, "visible", true, 30000);
            tryVerify(function () { return H.findChild(picker.contentItem, "versionRow_1") !== null; }, 30000);
            verify(H.findChild(picker.contentItem, "versionRow_2"));
            // Each version's circled digit shows its digit: the middle of
            // the disc holds both the digit's and the disc's colours.
            for (var version = 1; version <= 2; ++version) {
                var title = H.findChild(H.findChild(picker.contentItem, "versionRow_" + version), "versionTitle");
                var icon = H.findChild(title, "titleIconImage");
                verify(icon && icon.visible, "icon of version " + version);
                // The middle of the disc, where the digit is.
                tryVerify(function () {
                    H.waitForFrame(testCase, window);
                    var light = H.countDrawnPixels(testCase, window, icon, function (c) {
                        return c.r > 0.9 && c.g > 0.9 && c.b > 0.9;
                    }, 0.3);
                    var all = H.countDrawnPixels(testCase, window, icon, function (c) { return true; }, 0.3);
                    return light > 5 && all - light > 5;
                }, 30000, "the digit of version " + version + " shows");
            }
            compare(H.findChild(H.findChild(picker.contentItem, "versionRow_1"), "versionMarks").text, "holds your work");
            compare(H.findChild(H.findChild(picker.contentItem, "versionRow_2"), "versionMarks").text, "newest");
            H.waitForFrame(testCase, window);
            if (testShotDir !== "")
                verify(testSupport.saveWindow(window, testShotDir + "/version_picker.png"));
            keyClick(Qt.Key_Escape);
            tryCompare(picker, "visible", false, 30000);
            compare(window.pageStack.depth, 3);
            verify(testSupport.removeFile(result));
        }

        // The picker of a topic with two versions chooses only from a tap
        // made once it is shown: neither the second tap of a double tap on
        // the topic's row nor a press while it comes in opens a version.
        function test_versionPickerTakesOnlyTapsAfterItShows_data() {
            return [
                { tag: "mouse double click, once shown", touch: false, shown: true },
                { tag: "mouse double click, while it comes in", touch: false, shown: false },
                { tag: "touch double tap, once shown", touch: true, shown: true },
                { tag: "touch double tap, while it comes in", touch: true, shown: false },
                { tag: "press while it comes in, released once shown", touch: false, shown: false, press: true }
            ];
        }

        // The rectangle of item in the window's content.
        function windowRect(item) {
            var p = item.mapToItem(window.contentItem, 0, 0);
            return { "x": p.x, "y": p.y, "width": item.width, "height": item.height };
        }

        function pickerRow(version) {
            var list = H.findChild(window.contentItem.parent, "versionListView");
            return list ? H.findChild(list.contentItem, "versionRow_" + version) : null;
        }

        // Whether the window point lies on the item.
        function under(item, x, y) {
            if (!item || !item.visible)
                return false;
            var p = item.mapFromItem(window.contentItem, x, y);
            return p.x >= 0 && p.y >= 0 && p.x < item.width && p.y < item.height;
        }

        function test_versionPickerTakesOnlyTapsAfterItShows(data) {
            // The versions differ in their number of pages.
            H.writeCourse(testCase, "Les fractions_1", [1]);
            H.writeCourse(testCase, "Les fractions_2", [1, 1, 1]);
            openZoe();
            var row = topicRow("Les fractions");
            var picker = testSupport.findObject(window, "versionPicker");
            verify(picker);
            H.waitForFrame(testCase, window);
            // Where the first version's row comes over the topic's row: the
            // second tap of a double tap lands there.
            mouseClick(row);
            tryCompare(picker, "opened", true, 30000);
            tryVerify(function () { return pickerRow(1) !== null && pickerRow(1).width > 0; }, 30000);
            var a = windowRect(pickerRow(1)), b = windowRect(row);
            var left = Math.max(a.x, b.x), right = Math.min(a.x + a.width, b.x + b.width);
            var top = Math.max(a.y, b.y), bottom = Math.min(a.y + a.height, b.y + b.height);
            verify(right - left > 4 && bottom - top > 4, "the picker's first row covers the topic's row");
            var x = (left + right) / 2, y = (top + bottom) / 2;
            keyClick(Qt.Key_Escape);
            tryCompare(picker, "visible", false, 30000);
            H.waitForFrame(testCase, window);

            var content = window.contentItem;
            var touch = touchEvent(content);
            var tap = function () {
                if (data.touch) {
                    touch.press(0, content, x, y).commit();
                    touch.release(0, content, x, y).commit();
                } else {
                    mouseClick(content, x, y);
                }
            };
            tap();
            // The second tap comes once the picker shows its row under it:
            // fully, or while it fades in.
            tryVerify(function () {
                return under(pickerRow(1), x, y) && (data.shown ? picker.opened : picker.opacity > 0 || picker.opened);
            }, 30000, "the row under the second tap");
            // A machine that stalls may end the fade-in before the tap.
            if (!data.shown && picker.opened)
                skip("the picker was shown before the second tap");
            if (data.press) {
                mousePress(content, x, y);
                tryCompare(picker, "opened", true, 30000);
                mouseRelease(content, x, y);
            } else if (data.touch) {
                tap();
            } else {
                // The second press of a double click, as a mouse sends it.
                mousePress(content, x, y);
                mouseDoubleClick(content, x, y);
                mouseRelease(content, x, y);
            }
            // The picker stays, shown, and no topic page came.
            tryCompare(picker, "opened", true, 30000);
            testSupport.drainEvents();
            verify(picker.visible);
            compare(window.pageStack.depth, 3);
            // A tap now opens the version tapped, once.
            var second = pickerRow(2);
            verify(second);
            mouseClick(second);
            tryCompare(window.pageStack, "depth", 4, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            var topic = window.pageStack.currentItem;
            compare(topic.objectName, "topic");
            var packageView = null;
            tryVerify(function () {
                packageView = H.findChild(topic, "packageView");
                return packageView !== null && packageView.__loaded;
            }, 30000, "the course is shown");
            compare(H.swipeViewOf(packageView).count, 3);
            tryCompare(picker, "visible", false, 30000);
            verify(topic.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // Every row holds its topic's fields, and each shown row refreshes
        // its progress icon.
        function test_rowsHoldTheirTopics() {
            var page = openZoe();
            var list = H.findChild(page, "topicListView");
            compare(list.model.count, tesyraTopic.topicCount());
            for (var i = 0; i < list.model.count; ++i) {
                var row = list.model.get(i);
                var topic = tesyraTopic.getTopic(row.id);
                verify(topic, "topic of row " + i);
                compare(row.name, topic.name);
                compare(row.databaseId, topic.databaseId);
                compare(row.description, topic.getDescriptionLine());
                compare(row.category, topic.category);
                compare(row.authorName, topic.authorName);
                compare(row.publicationState, topic.publicationState);
                compare(row.count, topic.courseCount());
                var shownTime = row.dateTime.getTime(), topicTime = topic.getLastDateTime().getTime();
                verify(shownTime === topicTime || (isNaN(shownTime) && isNaN(topicTime)), "date of row " + i);
                topic.destroy();
            }
            compare(list.model.get(0).count, 2);
            var shown = topicRow("Les fractions");
            tryCompare(list.model.get(0), "topicState", "", 30000);
            compare(H.findChild(shown, "topicIcon").activate, false);

            // A search, letter case and accents aside, then none again.
            var bar = H.findChild(page, "searchField");
            bar.open();
            var searches = [["CYCLE", ["Le cycle de l'eau"]], ["mâths", ["Les fractions"]], ["   ", []]];
            for (var s = 0; s < searches.length; ++s) {
                bar.searchText = searches[s][0];
                keyClick(Qt.Key_Return);
                var names = [];
                for (var k = 0; k < list.model.count; ++k)
                    names.push(list.model.get(k).name);
                compare(names, searches[s][1], "search " + searches[s][0]);
            }
            bar.close();
            compare(list.model.count, tesyraTopic.topicCount());
        }

        function test_singleCourseOpensTopic() {
            openZoe();
            var row = topicRow("Le cycle de l'eau");
            verify(row);
            mouseClick(row);
            tryCompare(window.pageStack, "depth", 4, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
            var topic = window.pageStack.currentItem;
            compare(topic.objectName, "topic");
            compare(topic.title, "Le cycle de l'eau");
            verify(topic.canGoBack);
            verify(topic.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
            tryCompare(window.pageStack, "busy", false, 30000);
        }

        // A topic that arrives later (a download) joins the rows of its
        // category; a new category comes after the others. Filtered rows
        // keep the grouping.
        function test_laterTopicJoinsItsCategory() {
            var page = openZoe();
            compare(page.objectName, "topicList");
            var list = H.findChild(page, "topicListView");
            addedTopics = ["Les angles", "Les volcans", "Les plantes"];
            addTopic("Les angles", "Maths", 1);
            addTopic("Les volcans", "Géographie", 1);
            addTopic("Les plantes", "Sciences", 1);
            page.refresh();
            var names = [];
            for (var i = 0; i < list.model.count; ++i)
                names.push(list.model.get(i).name);
            compare(names, ["Les fractions", "Les angles", "Le cycle de l'eau", "Les plantes", "Les volcans"]);
            compare(runsOf(list, "category"), ["Maths", "Sciences", "Géographie"]);
            tryVerify(function () { return headersShown(list).length === 3; }, 30000);
            compare(headersShown(list), ["Maths", "Sciences", "Géographie"]);

            var bar = H.findChild(page, "searchField");
            bar.open();
            bar.searchText = "les";
            keyClick(Qt.Key_Return);
            // "Le cycle de l'eau" is left out, so "Les plantes" comes first in
            // "Sciences", after "Les volcans".
            compare(list.model.count, 4);
            compare(runsOf(list, "category"), ["Maths", "Géographie", "Sciences"]);
            bar.close();
            compare(list.model.count, 5);
        }

        function test_fullScreenKey() {
            keyClick(Qt.Key_F11);
            tryCompare(window, "visibility", Window.FullScreen, 30000);
            verify(window.isFullScreen);
            keyClick(Qt.Key_F11);
            tryCompare(window, "visibility", Window.Maximized, 30000);
            verify(!window.isFullScreen);
        }

        function test_connectionShowsSignIn() {
            var loginView = H.loginViewOf(window);
            window.reconnect(true);
            verify(window.__reconnection_mode);
            tryCompare(loginView, "visible", true, 30000);
            // A renewed sign-in is the signed-in adult's: the name is kept.
            var login = H.findChild(loginView.contentItem, "loginTextArea");
            verify(login);
            verify(!login.enabled);
            window.connection("PageStudent.qml", 1);
            // A new sign-in request leads to its page again, with a name of
            // the adult's choice.
            verify(!window.__reconnection_mode);
            verify(loginView.visible);
            verify(login.enabled);
            compare(window.__connection_target_page, "PageStudent.qml");
            compare(window.__connection_target_index, 1);
            window.connection("PageAdmin.qml");
            compare(window.__connection_target_index, 0);
        }
    }
}
