import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import Tesyra.Gui 1.0 as Gui

Item {
    id: root
    width: 900
    height: 700

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {
            property list<Action> navActions: [
                Action { id: firstAction; text: "Home"; property string category: "Pages" },
                Action { id: secondAction; text: "Settings"; property string category: "Tools" }
            ]
        }
    }

    Gui.ToolButton {
        id: toolButton
        x: 10; y: 10
        checkable: true
        checkIcon: true
        tooltip: "Black pen"
        // A short rest opens the tip (the test needs no longer one).
        ToolTip.delay: 100
        icon.width: 48
        icon.height: 64
    }

    Loader {
        id: buttonLoader
        x: 300; y: 10
        active: false
        sourceComponent: Gui.ToolButton { tooltip: "Copy"; ToolTip.delay: 100 }
    }

    Gui.WebviewPage { id: webPage; width: 400; height: 300; visible: false }
    Gui.DefinitionPage { id: definitionPage; width: 400; height: 300; visible: false }
    Item {
        id: overlayHost
        anchors.fill: parent
        Gui.ProgressBarView { id: progressView; visible: false }
        Gui.ErrorView { id: errorView; visible: false }
        Gui.WaitView { id: waitView }
        Gui.WaitView { id: workWaitView }
    }
    Item {
        id: hiddenHost
        anchors.fill: parent
        visible: false
        Gui.WaitView { id: hiddenWaitView }
    }
    Gui.InlineError { id: inlineError; x: 10; y: 660; width: 300 }
    Gui.Placeholder {
        id: placeholder
        x: 500; y: 100; width: 300; height: 300
        text: "Welcome to Tesyra"
        subText: "Tap to access the list of students"
        icon.source: "file:" + testDataDir + "/picture.png"
        icon.width: 200
        icon.height: 120
        Rectangle { id: childItem; width: 20; height: 20 }
    }
    Gui.TitleIcon { id: titleIcon; x: 10; y: 600; text: "Language"; color: "blue"; overlayColor: "red" }
    Gui.LanguageComboBox { id: languages; x: 10; y: 520 }
    Gui.SwitchIcon { id: switchIcon; x: 300; y: 520; text: "Debug" }
    Gui.TextField { id: textField; x: 500; y: 520; width: 200; placeholderText: "E-mail" }
    Gui.NavigationPane { id: navDrawer; page: stack.currentItem }
    // A drawer of its own for the change of categories.
    Item {
        id: languagePage
        property list<Action> navActions: [
            Action { id: languageFirst; text: "Home"; property string category: "Pages" },
            Action { id: languageSecond; text: "Settings"; property string category: "Tools" }
        ]
    }
    Gui.NavigationPane { id: languageDrawer; page: languagePage }
    Component { id: topicDialogComponent; Gui.TopicDialog { } }

    SignalSpy { id: clickSpy; target: toolButton; signalName: "clicked" }
    SignalSpy { id: checkedSpy; target: toolButton; signalName: "checkedChanged" }
    SignalSpy { id: cancelSpy; target: progressView; signalName: "canceled" }
    SignalSpy { id: restartSpy; target: errorView; signalName: "restarted" }
    SignalSpy { id: closeSpy; target: errorView; signalName: "closed" }
    SignalSpy { id: switchSpy; target: switchIcon; signalName: "checkedChanged" }
    SignalSpy { id: activatedSpy; target: languages; signalName: "activated" }
    SignalSpy { id: triggeredSpy; target: secondAction; signalName: "triggered" }
    SignalSpy { id: drawnSpy; target: workWaitView; signalName: "drawnChanged" }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_tool_button_checks_and_signals() {
            mouseClick(toolButton)
            compare(clickSpy.count, 1)
            verify(toolButton.checked)
            compare(checkedSpy.count, 1)
            compare(toolButton.display, AbstractButton.IconOnly)
            mouseMove(toolButton, 5, 5)
            tryVerify(function () { return toolButton.ToolTip.toolTip.visible }, 30000)
            compare(toolButton.ToolTip.text, "Black pen")
        }

        // A hovered button that leaves the window while its tip waits, as a
        // loader lets it go on a slow event loop, opens no tip later ("cannot
        // find any window to open popup in").
        function test_tool_button_tip_after_leaving_window() {
            var tip = buttonLoader.ToolTip.toolTip
            mouseMove(root, 1, 1)
            tryVerify(function () { return !tip.visible }, 30000)
            buttonLoader.active = true
            var button = buttonLoader.item
            mouseMove(button, 5, 5)
            tryVerify(function () { return button.hovered }, 30000)
            var start = Date.now()
            while (Date.now() - start < button.ToolTip.delay + 100) { }
            buttonLoader.active = false
            testSupport.drainEvents()
            verify(!tip.visible)
            mouseMove(root, 1, 1)
        }

        function test_web_page_refuses_other_schemes_data() {
            return [
                { tag: "file", url: "file:///etc/passwd" },
                { tag: "path", url: "/etc/passwd" },
                { tag: "javascript", url: "javascript:alert(1)" },
                { tag: "ftp", url: "ftp://example.org/" },
                { tag: "empty", url: "" }
            ]
        }

        function test_web_page_refuses_other_schemes(data) {
            verify(!webPage.load(data.url))
            verify(webPage.errorText !== "")
            compare(String(webPage.url), "")
        }

        function test_definition_page_load() {
            definitionPage.load("Volcano", "<b>A mountain</b> that spits lava.", testDataDir + "/picture.png")
            compare(definitionPage.title, "Volcano")
            compare(definitionPage.definition, "<b>A mountain</b> that spits lava.")
        }

        // Category names from the service are listed as plain text: a
        // picture in one is shown as written, never loaded.
        function test_topic_dialog_lists_category_names_as_plain_text() {
            var markup = "<img src=\"file://" + testDataDir + "/picture.png\">Science"
            var dialog = topicDialogComponent.createObject(root, { parent: root })
            verify(dialog)
            dialog.refresh([{ name: markup, databaseId: 1 }, { name: "Maths", databaseId: 2 }])
            dialog.open()
            tryCompare(dialog, "opened", true)
            var box = findChild(dialog.contentItem, "topicCategoryBox")
            verify(box)
            box.popup.open()
            tryCompare(box.popup, "opened", true)
            var row = box.popup.contentItem.itemAtIndex(0)
            verify(row)
            compare(row.contentItem.textFormat, Text.PlainText)
            compare(row.contentItem.text, markup)
            if (testShotDir !== "") {
                testSupport.waitForFrame(box.popup.contentItem)
                grabImage(root).save(testShotDir + "/topic_dialog_categories.png")
            }
            box.popup.close()
            dialog.close()
        }

        function test_definition_text_pictures_stay_in_the_course() {
            var course = testDataDir
            definitionPage.load("Volcano", "<img src=\"picture.png\"><img src=\"/etc/passwd\">lava",
                                course + "/definitions/word.png")
            compare(definitionPage.courseFolder, course)
            var label = definitionPage.definitionLabel
            verify(label.text.indexOf("passwd") < 0, label.text)
            verify(label.text.indexOf("src=\"file://" + course + "/picture.png\"") >= 0, label.text)
            definitionPage.load("Volcano", "<img src=\"/etc/passwd\">lava", "")
            compare(definitionPage.courseFolder, "")
            verify(label.text.indexOf("<img") < 0, label.text)
        }

        function test_progress_view_cancel() {
            progressView.visible = true
            progressView.text = "Loading data in progress ..."
            progressView.value = 40
            progressView.Window.window.update()
            testSupport.waitForFrame(progressView)
            var button = findChild(progressView, "")
            mouseClick(progressView, progressView.width / 2 + 220, progressView.height / 2 + 40)
            // Whatever the geometry, the cancel button sends canceled.
            if (cancelSpy.count === 0) {
                var buttons = findButtons(progressView, "Cancel")
                verify(buttons.length === 1)
                mouseClick(buttons[0])
            }
            compare(cancelSpy.count, 1)
            progressView.visible = false
        }

        function findButtons(item, text) {
            var found = []
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (c.text === text && c.clicked !== undefined)
                    found.push(c)
                found = found.concat(findButtons(c, text))
            }
            if (item.contentItem && item.contentItem !== item && item.children.indexOf(item.contentItem) < 0)
                found = found.concat(findButtons(item.contentItem, text))
            return found
        }

        function test_error_view_retry_and_close() {
            errorView.label = "The archive cannot be read"
            errorView.visible = true
            errorView.Window.window.update()
            testSupport.waitForFrame(errorView)
            mouseClick(findChild(errorView, "retryButton"))
            compare(restartSpy.count, 1)
            mouseClick(findChild(errorView, "closeButton"))
            compare(closeSpy.count, 1)
            verify(!errorView.visible)
        }

        function test_wait_view_takes_clicks() {
            // Its content is made when it is first shown.
            compare(findChild(waitView, "waitLabel"), null)
            waitView.label = "Please wait"
            waitView.visible = true
            var label = findChild(waitView, "waitLabel")
            verify(label)
            compare(label.text, "Please wait")
            verify(label.width > 0)
            var before = clickSpy.count
            mouseClick(toolButton)
            compare(clickSpy.count, before)
            waitView.visible = false
        }

        // Work given to show() starts once the overlay is on the screen.
        function test_wait_view_runs_work_once_drawn() {
            var ran = []
            workWaitView.show("Reading the course", function () { ran.push(workWaitView.visible && workWaitView.drawn) })
            verify(workWaitView.visible)
            compare(ran.length, 0)
            tryVerify(function () { return ran.length === 1 }, 30000, "the work ran")
            verify(ran[0], "shown and drawn when the work ran")
            compare(findChild(workWaitView, "waitLabel").text, "Reading the course")
            if (testShotDir !== "")
                grabImage(root).save(testShotDir + "/wait_view.png")
            workWaitView.hide()
            verify(!workWaitView.visible)
            verify(!workWaitView.drawn)
        }

        // A wait that ends before the overlay was drawn still shows once.
        function test_wait_view_short_wait_is_drawn() {
            drawnSpy.clear()
            workWaitView.show("Opening")
            workWaitView.hide()
            verify(workWaitView.visible)
            tryCompare(workWaitView, "visible", false, 30000)
            compare(drawnSpy.count, 2)
            // Shown again, it waits for a new frame.
            workWaitView.show("Opening again")
            verify(!workWaitView.drawn)
            tryCompare(workWaitView, "drawn", true, 30000)
            workWaitView.hide()
            verify(!workWaitView.visible)
        }

        // Nothing is drawn for a view that is not shown: the work runs at
        // once and hide() takes it down at once.
        function test_wait_view_not_on_screen_holds_nothing_back() {
            var ran = false
            hiddenWaitView.show("Hidden", function () { ran = true })
            verify(ran)
            hiddenWaitView.hide()
            hiddenHost.visible = true
            verify(!hiddenWaitView.visible)
            hiddenHost.visible = false
        }

        function test_inline_error() {
            inlineError.text = ""
            verify(!inlineError.visible)
            inlineError.text = "The server cannot be reached"
            verify(inlineError.visible)
            compare(inlineError.color, Gui.Style.errorColor)
            compare(inlineError.textFormat, Text.PlainText)
            inlineError.text = ""
        }

        function test_placeholder_members() {
            compare(placeholder.icon.width, 200)
            compare(placeholder.text, "Welcome to Tesyra")
            verify(childItem.parent !== placeholder)
        }

        function test_language_combo_box() {
            verify(["en", "fr"].indexOf(languages.getCurrentCode()) >= 0)
            languages.currentIndex = 1
            compare(languages.getCurrentCode(), "fr")
        }

        function test_switch_icon() {
            mouseClick(switchIcon)
            verify(switchIcon.checked)
            compare(switchSpy.count, 1)
        }

        function test_text_field() {
            mouseClick(textField)
            keyClick("a")
            keyClick("b")
            compare(textField.text, "ab")
            textField.selectAll()
            compare(textField.selectedText, "ab")
            textField.clear()
            compare(textField.text, "")
        }

        function itemWithText(item, text) {
            if (!item)
                return null
            if (item.text === text && item.visible)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = itemWithText(item.children[i], text)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item)
                return itemWithText(item.contentItem, text)
            return null
        }

        function test_navigation_pane_triggers_page_action() {
            // The list is made when the drawer first opens.
            compare(findChild(navDrawer.contentItem, "actionList"), null)
            navDrawer.open()
            tryCompare(navDrawer, "position", 1, 30000)
            verify(navDrawer.modal)
            compare(navDrawer.actions.length, 2)
            var list = findChild(navDrawer.contentItem, "actionList")
            verify(list)
            var entry = itemWithText(list, "Settings")
            verify(entry)
            mouseClick(entry)
            compare(triggeredSpy.count, 1)
            tryCompare(navDrawer, "visible", false, 30000)
            // Opened again, with the list made the first time.
            navDrawer.open()
            tryCompare(navDrawer, "position", 1, 30000)
            compare(findChild(navDrawer.contentItem, "actionList"), list)
            navDrawer.triggerAction(firstAction)
            tryCompare(navDrawer, "visible", false, 30000)
        }

        // Section headers come from the actions' categories, in the list's order.
        function test_navigation_pane_under_category_headers() {
            navDrawer.open()
            tryCompare(navDrawer, "position", 1, 30000)
            var list = findChild(navDrawer.contentItem, "actionList")
            verify(list)
            var headers = []
            tryVerify(function () {
                headers = []
                var kids = list.contentItem.children
                for (var i = 0; i < kids.length; ++i) {
                    if (kids[i].objectName === "navSection" && kids[i].visible)
                        headers.push({ "y": kids[i].y, "text": kids[i].text })
                }
                return headers.length === 2
            }, 30000, "two section headers")
            headers.sort(function (a, b) { return a.y - b.y })
            compare(headers[0].text, "Pages")
            compare(headers[1].text, "Tools")
            verify(navDrawer.interactive)
            navDrawer.close()
            tryCompare(navDrawer, "visible", false, 30000)
        }

        // The section headers shown, from top to bottom.
        function shownHeaders(list) {
            var headers = []
            var kids = list.contentItem.children
            for (var i = 0; i < kids.length; ++i) {
                if (kids[i].objectName === "navSection" && kids[i].visible && kids[i].text !== "")
                    headers.push({ "y": kids[i].y, "text": kids[i].text })
            }
            headers.sort(function (a, b) { return a.y - b.y })
            return headers.map(function (h) { return h.text }).join("|")
        }

        // A category that changes (the language switched while the program
        // runs) replaces its header, whether the drawer is open or not.
        function test_navigation_pane_new_category_replaces_header() {
            languageDrawer.open()
            tryCompare(languageDrawer, "position", 1, 30000)
            var list = findChild(languageDrawer.contentItem, "actionList")
            tryVerify(function () { return shownHeaders(list) === "Pages|Tools" }, 30000)
            languageSecond.category = "Outils"
            tryVerify(function () { return shownHeaders(list) === "Pages|Outils" }, 30000, shownHeaders(list))
            languageDrawer.close()
            tryCompare(languageDrawer, "visible", false, 30000)
            languageFirst.category = "Écrans"
            languageDrawer.open()
            tryCompare(languageDrawer, "position", 1, 30000)
            tryVerify(function () { return shownHeaders(list) === "Écrans|Outils" }, 30000, shownHeaders(list))
            var entry = itemWithText(list, "Settings")
            verify(entry)
            languageFirst.category = "Pages"
            languageSecond.category = "Tools"
            tryVerify(function () { return shownHeaders(list) === "Pages|Tools" }, 30000, shownHeaders(list))
            languageDrawer.close()
            tryCompare(languageDrawer, "visible", false, 30000)
        }

        function test_sort_type_enumeration() {
            compare(Gui.TopicManagerWorkspace.DateTime, 0)
            compare(Gui.TopicManagerWorkspace.Category, 1)
            compare(Gui.TopicManagerWorkspace.SortType.DateTime, 0)
            compare(Gui.TopicManagerWorkspace.SortType.Category, 1)
        }
    }
}
