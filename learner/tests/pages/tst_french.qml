import QtQuick 2.10
import QtQuick.Window 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import "../../../app/tests/pages/helpers.js" as H
import "../../../app/tests/pages/french.js" as F

// Every page and dialog of the learner in French: no visible text may be the
// English source of a message the catalogue translates.
Item {
    id: root

    TestCase {
        id: testCase
        name: "French"
        when: windowShown

        property var window: null
        property var loginView: null
        property var managerConnection: null
        property var english: ({})
        readonly property string kid: "Inès"

        function initTestCase() {
            var sources = testSupport.translatedSources();
            verify(sources.length > 100, "catalogue sources: " + sources.length);
            english = F.englishSources(sources);
            ignoreTestCaseLoops();
            verify(testSupport.useLanguage("fr"), "French catalogues");
            configuration.url = testSupport.serviceUrl;
            H.addKid(testCase, kid, "CE1");
            H.addTopic(testCase, "Lecture", "Français", ["french_1"]);
            var topics = tesyraTopic.topicQmlList;
            for (var t = 0; t < topics.length; ++t) {
                if (topics[t].name === "Lecture")
                    topics[t].creationDateTime = new Date(2026, 8, 1, 10, 0, 0);
            }
            H.writeCourse(testCase, "french_1", [1, 1]);
            window = H.openWindow(testCase);
            loginView = H.loginViewOf(window);
            managerConnection = H.connectionOf(window);
            H.waitForPage(testCase, window, "home");
            // The pages come at once: the cases are about the words they
            // show, not how they come.
            window.pageStack.pushEnter = null;
            window.pageStack.pushExit = null;
        }

        function cleanupTestCase() {
            H.closeWindow(testCase, window, root);
            ignoreTestCaseLoops();
            testSupport.useLanguage("en");
        }

        function ignoreTestCaseLoops() {
            ignoreWarning(new RegExp("Binding loop detected for property \"windowShown\""));
            ignoreWarning(new RegExp("Binding loop detected for property \"when\""));
        }

        // The texts shown under the window's pages and popups.
        function shownTexts() {
            return F.shownTexts([window.contentItem, window.overlay]);
        }

        // Fails on any shown text that is an English source with a translation.
        function checkFrench(where) {
            H.waitForFrame(testCase, window);
            var texts = shownTexts();
            verify(texts.length > 0, where + ": nothing shown");
            var left = F.englishLeft(texts, english);
            verify(testSupport.saveWindow(window, testShotDir + "/french_" + where.replace(/ /g, "_") + ".png"));
            compare(left.join(" | "), "", where + ": English left");
            return texts;
        }

        // Waits until the list view shows the row of that object name, made
        // and laid out with the text shown in it; answers the row.
        function waitForRow(view, rowName, shown) {
            verify(view, "the list of " + rowName);
            var row = null;
            tryVerify(function () {
                row = H.findRow(view, rowName);
                return row !== null && row.visible && row.width > 0 && row.height > 0
                       && F.shownTexts([row]).indexOf(shown) >= 0;
            }, 30000, rowName + " showing " + shown);
            return row;
        }

        function test_home_welcome_drawer_and_about() {
            var home = H.waitForPage(testCase, window, "home");
            waitForRow(H.findChild(home, "kidListView"), "kidRow_" + kid, kid);
            checkFrench("home");
            window.showWelcomePage();
            tryVerify(function () { return window.pageStack.depth === 1 && !window.pageStack.busy; }, 30000);
            checkFrench("welcome");
            var about = testSupport.findObject(window, "aboutView");
            about.visible = true;
            tryCompare(about, "opened", true, 30000);
            // The view's content is made when it first opens.
            var version = null;
            tryVerify(function () {
                version = H.findChild(about.contentItem, "aboutVersion");
                return version !== null && version.width > 0 && version.height > 0;
            }, 30000, "the about view's content");
            var texts = checkFrench("about");
            verify(texts.join(" ").indexOf("Date de compilation") >= 0, texts.join(" | "));
            // The build date in the French form of the other dates.
            var built = H.findChild(about.contentItem, "aboutBuildDate");
            verify(/^\(Date de compilation : \d\d\/\d\d\/\d{4} \d\d:\d\d\)$/.test(built.text), built.text);
            about.visible = false;
            tryCompare(about, "visible", false, 30000);
            window.showHomePage();
            H.waitForPage(testCase, window, "home");
        }

        function test_settings() {
            window.showSettingsPage();
            var page = H.waitForPage(testCase, window, "settings");
            tryVerify(function () {
                return H.findChild(page, "scaleBox") !== null;
            }, 30000, "the General panel");
            // The first row of the panel list, once drawn, is in French.
            var panel = null;
            tryVerify(function () {
                panel = H.findChild(H.findChild(page, "panelList"), "panel_0");
                return panel !== null && panel.visible && panel.width > 0 && F.shownTexts([panel]).length > 0;
            }, 30000, "the panel list's first row");
            compare(F.shownTexts([panel]).join(" | "), "Général");
            var texts = checkFrench("settings");
            verify(texts.indexOf("Général") >= 0, texts.join(" | "));
            // A change of language reaches the panel list too. (Retranslating
            // re-evaluates the test case's own bindings as well.)
            ignoreTestCaseLoops();
            testSupport.useLanguage("en");
            tryVerify(function () { return shownTexts().indexOf("General") >= 0; }, 30000, "retranslated to English");
            ignoreTestCaseLoops();
            testSupport.useLanguage("fr");
            tryVerify(function () { return shownTexts().indexOf("Général") >= 0; }, 30000, "back in French");
            page.pop();
            H.waitForPage(testCase, window, "home");
        }

        // The drawer's section headers, from top to bottom.
        function drawerHeaders(drawer) {
            var list = H.findChild(drawer.contentItem, "actionList");
            if (!list)
                return "";
            var headers = H.findAll(list.contentItem, function (item) {
                return item.objectName === "navSection" && item.visible && item.text !== "";
            });
            headers.sort(function (a, b) { return a.y - b.y; });
            return headers.map(function (item) { return item.text; }).join("|");
        }

        // After a switch of language while the program runs, the drawer
        // shows each category once, in the new language only.
        function test_drawerAfterLanguageSwitch() {
            window.showWelcomePage();
            tryVerify(function () { return window.pageStack.depth === 1 && !window.pageStack.busy; }, 30000);
            var drawer = testSupport.findObject(window, "navDrawer");
            verify(drawer);
            drawer.open();
            tryCompare(drawer, "position", 1, 30000);
            tryVerify(function () { return drawerHeaders(drawer) === "Connexion|Paramètres"; }, 30000, drawerHeaders(drawer));
            drawer.close();
            tryCompare(drawer, "visible", false, 30000);
            ignoreTestCaseLoops();
            testSupport.useLanguage("en");
            drawer.open();
            tryCompare(drawer, "position", 1, 30000);
            tryVerify(function () { return drawerHeaders(drawer) === "Login|Settings"; }, 30000, drawerHeaders(drawer));
            ignoreTestCaseLoops();
            testSupport.useLanguage("fr");
            tryVerify(function () { return drawerHeaders(drawer) === "Connexion|Paramètres"; }, 30000, drawerHeaders(drawer));
            drawer.close();
            tryCompare(drawer, "visible", false, 30000);
            window.showHomePage();
            H.waitForPage(testCase, window, "home");
        }

        function test_topicListAndReader() {
            var list = H.openKid(testCase, window, kid);
            // A row's date and time in the short form of the interface
            // language (the runner's locale is C), also after a switch of
            // language while the list is shown.
            var view = H.findChild(list, "topicListView");
            waitForRow(view, "topicRow_Lecture", "01/09/2026 10:00");
            var texts = checkFrench("topic list");
            verify(texts.indexOf("01/09/2026 10:00") >= 0, texts.join(" | "));
            verify(texts.indexOf("Bonjour " + kid) >= 0, texts.join(" | "));
            ignoreTestCaseLoops();
            testSupport.useLanguage("en");
            waitForRow(view, "topicRow_Lecture", "9/1/26 10:00 AM");
            ignoreTestCaseLoops();
            testSupport.useLanguage("fr");
            waitForRow(view, "topicRow_Lecture", "01/09/2026 10:00");
            var packageView = H.openTopic(testCase, window, "Lecture");
            var topic = window.pageStack.currentItem;
            checkFrench("reader");
            topic.actions[0].checked = true;
            var calculator = H.findChild(topic, "calculator");
            tryCompare(calculator, "visible", true, 30000);
            // 1 ÷ 0 has no finite result.
            var keys = ["DIGIT.1", "OPER.DIV", "DIGIT.0", "EQUALS"];
            for (var i = 0; i < keys.length; ++i)
                calculator.press(keys[i]);
            var display = H.findChild(calculator, "display");
            tryCompare(display, "text", "Erreur", 30000);
            checkFrench("calculator");
            topic.actions[0].checked = false;
            tryCompare(calculator, "visible", false, 30000);
            verify(topic.pop());
            tryCompare(window.pageStack, "depth", 3, 30000);
            list.pop();
            H.waitForPage(testCase, window, "home");
        }

        function test_signInAdministrationAndStudents() {
            window.connection("");
            tryCompare(loginView, "opened", true, 30000);
            var texts = checkFrench("sign-in");
            var name = H.findChild(loginView.contentItem, "loginTextArea");
            var field = H.findChild(loginView.contentItem, "passwordTextArea");
            name.editText = "teacher@tesyra.test";
            field.text = "not-the-password";
            mouseClick(H.findChild(loginView.contentItem, "loginButton"));
            var warning = H.findChild(loginView.contentItem, "warningLabel");
            tryVerify(function () { return warning.visible && warning.text !== ""; }, 30000);
            // The service's own words come after a sentence of ours.
            verify(warning.text.indexOf("Le service de contenu a répondu") === 0, warning.text);
            tryVerify(function () { return H.warningOutside(loginView) === ""; }, 5000, "the refusal message goes out of the view");
            checkFrench("sign-in refused");
            field.text = "Teacher-Pass-1";
            mouseClick(H.findChild(loginView.contentItem, "loginButton"));
            var admin = H.waitForPage(testCase, window, "adminPage");
            tryCompare(loginView, "visible", false, 30000);
            // The service's topics are dated in the same form; the page is
            // checked once their rows are shown.
            var topicManager = H.findChild(admin, "topicManager");
            tryVerify(function () {
                return !topicManager.loading
                       && shownTexts().some(function (text) { return /^\d\d\/\d\d\/\d{4}$/.test(text); });
            }, 30000, "French dates on the administration page");
            texts = checkFrench("administration");
            verify(!shownTexts().some(function (text) {
                return /^\d{1,2}\/\d{1,2}\/\d\d$/.test(text) || /^\d{1,2} [A-Z][a-z]{2} \d{4}$/.test(text);
            }), shownTexts().join(" | "));
            // A switch of language on the page, as the program makes it
            // (the catalogues, then the facade's language), dates the rows anew.
            ignoreTestCaseLoops();
            testSupport.useLanguage("en");
            appInterface.language = "en";
            tryVerify(function () {
                return shownTexts().some(function (text) { return /^\d{1,2}\/\d{1,2}\/\d\d$/.test(text); });
            }, 30000, "English dates after the switch: " + shownTexts().join(" | "));
            ignoreTestCaseLoops();
            testSupport.useLanguage("fr");
            appInterface.language = "fr";
            tryVerify(function () {
                return shownTexts().some(function (text) { return /^\d\d\/\d\d\/\d{4}$/.test(text); })
                       && !shownTexts().some(function (text) { return /^\d{1,2}\/\d{1,2}\/\d\d$/.test(text); });
            }, 30000, "French dates again: " + shownTexts().join(" | "));
            // A download says in French what came.
            var row = null;
            tryVerify(function () {
                row = H.findRow(topicManager.listView, "serviceTopic_Les planètes");
                return row !== null && row.visible;
            }, 30000, "the row of Les planètes");
            mouseClick(row);
            tryCompare(topicManager, "__downloadCount", 1, 30000);
            // The card's button may lie off the page's width: the download is asked for here.
            verify(topicManager.startDownload());
            var notice = H.findChild(topicManager, "downloadNotice");
            tryVerify(function () { return notice.visible; }, 60000, "the download's notice");
            compare(notice.text, "Téléchargé : Les planètes, versions 1, 2.");
            // The sign-in's snack bar, over the notice, is gone before the picture.
            tryVerify(function () {
                return !shownTexts().some(function (text) { return text.indexOf("est maintenant connecté") >= 0; });
            }, 30000, "the snack bar gone");
            checkFrench("administration after a download");
            window.showStudentPage();
            var students = H.waitForPage(testCase, window, "studentPage");
            // The page is checked once the service's students are listed.
            var kidManager = H.findChild(students, "kidManager");
            var empty = H.findChild(kidManager, "kidListEmpty");
            verify(empty);
            tryVerify(function () {
                return !kidManager.busy && kidManager.enabled
                       && (empty.visible || H.findAll(kidManager, function (item) {
                               return item.objectName === "renameButton" && item.visible && item.width > 0;
                           }).length > 0);
            }, 30000, "the students listed");
            checkFrench("students");
            window.disconnection();
            tryCompare(managerConnection, "connected", false, 30000);
            H.leaveToHome(testCase, window, StackView.Immediate);
        }
    }
}
