import QtQuick 2.10
import QtQuick.Window 2.2
import QtQuick.Controls 2.3
import QtTest 1.2
import Fluid.Core 1.0
import Fluid.Controls 1.0 as FluidControls
import "../../../app/tests/pages/helpers.js" as H

Item {
    id: root

    Component {
        id: windowComponent
        FluidControls.ApplicationWindow {
            width: 640
            height: 480
            visible: true
            title: "Window"
            appBar.maxActionCount: 2
            initialPage: FluidControls.Page {
                objectName: "first"
                title: "First"
            }
        }
    }

    Component {
        id: pageComponent
        FluidControls.Page {
            id: page
            property bool refuse: false
            property int goBackCount: 0
            property alias firstAction: first
            title: "Second"
            actions: [
                FluidControls.Action {
                    id: first
                    text: "One"
                    toolTip: "First action"
                    shortcut: "Ctrl+1"
                    checkable: true
                },
                FluidControls.Action { text: "Two"; hasDividerAfter: true },
                FluidControls.Action { text: "Hidden"; visible: false },
                FluidControls.Action { text: "Three" }
            ]
            onGoBack: {
                ++goBackCount;
                event.accepted = refuse;
            }
        }
    }

    Component {
        id: onePageComponent
        FluidControls.Page {
            title: "One action"
            actions: [
                FluidControls.Action {
                    objectName: "otherAction"
                    text: "Other"
                    icon.source: Qt.resolvedUrl("../../qml/Fluid/Controls/icons/more_vert.svg")
                }
            ]
        }
    }

    Component {
        id: plainPageComponent
        Page {
            title: "Plain"
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: actionComponent
        FluidControls.Action {}
    }

    TestCase {
        name: "ApplicationWindow"
        when: windowShown

        property var window: null

        // A window shown and drawn; one made for a case goes with the case.
        function shownWindow(forCase) {
            var made = forCase ? createTemporaryObject(windowComponent, root) : windowComponent.createObject(root);
            verify(made);
            made.contentItem.Window.window.update();
            waitForRendering(made.contentItem);
            return made;
        }

        // One window for the file: every case starts on its first page, with
        // what the cases change put back.
        function initTestCase() {
            window = shownWindow(false);
        }

        function cleanupTestCase() {
            window.destroy();
        }

        function init() {
            window.pageStack.pop(null, StackView.Immediate);
            compare(window.pageStack.depth, 1);
            verify(!window.pageStack.busy);
            compare(window.appBar.maxActionCount, 2);
        }

        function cleanup() {
            // No button of a later case starts under the pointer.
            mouseMove(window.contentItem, window.contentItem.width - 1, window.contentItem.height - 1);
            window.pageStack.pop(null, StackView.Immediate);
        }

        // Pushes a page, at once unless another operation is given, and
        // waits until the stack is at rest and the app bar's row is laid out
        // for the page (its buttons are where a click finds them and its
        // shortcuts are live), as the frames of a transition would see to.
        function pushPage(window, component, properties, operation) {
            var page = window.pageStack.push(component, properties || {},
                                             operation === undefined ? StackView.Immediate : operation);
            verify(page);
            tryCompare(window.pageStack, "busy", false);
            waitForItemPolished(H.findChild(window.appBar, "appBarTitle").parent);
            return page;
        }

        function test_initialPage() {
            compare(window.pageStack.depth, 1);
            compare(window.pageStack.currentItem.objectName, "first");
            verify(!window.pageStack.currentItem.canGoBack);
            var title = H.findChild(window.appBar, "appBarTitle");
            compare(title.text, "First");
            verify(!H.findChild(window.appBar, "appBarLeftButton").visible);
        }

        function test_pushAndBackButton() {
            var page = pushPage(window, pageComponent);
            verify(page.canGoBack);
            compare(H.findChild(window.appBar, "appBarTitle").text, "Second");
            var back = H.findChild(window.appBar, "appBarLeftButton");
            verify(back.visible);
            mouseClick(back);
            tryCompare(window.pageStack, "depth", 1);
            compare(page.goBackCount, 1);
            tryCompare(window.pageStack, "busy", false);
        }

        function test_goBackRefused() {
            var page = pushPage(window, pageComponent, { refuse: true });
            verify(!page.pop());
            compare(page.goBackCount, 1);
            window.requestActivate();
            tryCompare(window, "active", true);
            compare(window.pageStack.depth, 2);
            page.refuse = false;
            verify(page.pop());
            tryCompare(window.pageStack, "depth", 1);
            compare(page.goBackCount, 2);
            tryCompare(window.pageStack, "busy", false);
        }

        function test_forcedPopSkipsGoBack() {
            var page = pushPage(window, pageComponent, { refuse: true });
            verify(page.pop(null, true));
            tryCompare(window.pageStack, "depth", 1);
            compare(page.goBackCount, 0);
            tryCompare(window.pageStack, "busy", false);
        }

        function test_pushFromPage() {
            var first = window.pageStack.currentItem;
            var second = first.push(pageComponent, { title: "Pushed" });
            tryCompare(window.pageStack, "busy", false);
            compare(window.pageStack.currentItem, second);
            compare(H.findChild(window.appBar, "appBarTitle").text, "Pushed");
            // A page that is not on top pops the pages above it too.
            var third = second.push(pageComponent);
            tryCompare(window.pageStack, "busy", false);
            compare(window.pageStack.depth, 3);
            verify(second.pop());
            tryCompare(window.pageStack, "depth", 1);
            compare(third.goBackCount, 0);
            compare(second.goBackCount, 1);
            tryCompare(window.pageStack, "busy", false);
        }

        function test_actionsInBarAndMenu() {
            var page = pushPage(window, pageComponent);
            // The window shows two buttons; the hidden action is nowhere.
            compare(window.appBar.barActions.length, 2);
            compare(window.appBar.menuActions.length, 1);
            compare(window.appBar.menuActions[0].text, "Three");
            var one = H.findChild(window.appBar, "appBarAction_0");
            compare(one.text, "One");
            verify(!H.findChild(window.appBar, "appBarAction_2"));
            var overflow = H.findChild(window.appBar, "appBarOverflowButton");
            verify(overflow.visible);

            // A page may ask for another count.
            page.appBar.maxActionCount = 4;
            compare(window.appBar.barActions.length, 3);
            verify(!overflow.visible);
            page.actions[2].visible = true;
            compare(window.appBar.barActions.length, 4);
            compare(H.findChild(window.appBar, "appBarAction_2").text, "Hidden");
        }

        // A page change re-binds the bar's buttons instead of making new
        // ones; a button without an action of the page takes no room and
        // has no name.
        function test_buttonsKeptAcrossPages() {
            var first = pushPage(window, pageComponent);
            var button = H.findChild(window.appBar, "appBarAction_0");
            var second = H.findChild(window.appBar, "appBarAction_1");
            mouseClick(button);
            verify(first.firstAction.checked);
            verify(button.checked);

            pushPage(window, onePageComponent);
            compare(H.findChild(window.appBar, "otherAction"), button);
            compare(button.text, "Other");
            verify(!button.checkable);
            verify(!button.checked);
            verify(String(button.icon.source).indexOf("more_vert.svg") >= 0);
            compare(H.findChild(window.appBar, "appBarAction_0"), null);
            compare(H.findChild(window.appBar, "appBarAction_1"), null);
            verify(!second.visible);
            compare(second.objectName, "");
            verify(!H.findChild(window.appBar, "appBarOverflowButton").visible);
            var title = H.findChild(window.appBar, "appBarTitle");
            compare(title.text, "One action");
            compare(title.x + title.width, button.x);

            window.pageStack.pop(null, StackView.Immediate);
            window.pageStack.push(pageComponent, {}, StackView.Immediate);
            waitForItemPolished(title.parent);
            compare(H.findChild(window.appBar, "appBarAction_0"), button);
            compare(H.findChild(window.appBar, "appBarAction_1"), second);
            compare(button.text, "One");
            verify(button.checkable);
            verify(!button.checked);
            verify(second.visible);
            compare(second.text, "Two");
            compare(title.x + title.width, button.x);
        }

        function test_checkableActionButton() {
            var page = pushPage(window, pageComponent);
            var spy = createTemporaryObject(spyComponent, root, { target: page.firstAction, signalName: "triggered" });
            var button = H.findChild(window.appBar, "appBarAction_0");
            mouseClick(button);
            compare(spy.count, 1);
            verify(page.firstAction.checked);
            verify(button.checked);
            // The button follows the action when the page changes it.
            page.firstAction.checked = false;
            verify(!button.checked);
            page.firstAction.enabled = false;
            verify(!button.enabled);
            mouseClick(button);
            compare(spy.count, 1);
        }

        // The bar's menu of the actions it has no room for (a popup among
        // the bar's contents, not one of its items).
        function overflowMenu(appBar) {
            var contents = appBar.contentData;
            for (var i = 0; i < contents.length; ++i) {
                if (contents[i].objectName === "appBarOverflowMenu")
                    return contents[i];
            }
            return null;
        }

        function test_overflowMenu() {
            // A window whose menu has never opened.
            var window = shownWindow(true);
            var page = pushPage(window, pageComponent);
            var spy = createTemporaryObject(spyComponent, root, { target: page.actions[3], signalName: "triggered" });
            var menu = overflowMenu(window.appBar);
            verify(menu);
            // Its entries are made when it first opens.
            compare(H.findChild(menu.contentItem, "appBarMenuAction_0"), null);
            mouseClick(H.findChild(window.appBar, "appBarOverflowButton"));
            tryCompare(menu, "opened", true);
            var item = H.findChild(menu.contentItem, "appBarMenuAction_0");
            compare(item.text, "Three");
            mouseClick(item);
            compare(spy.count, 1);
            tryCompare(menu, "visible", false);
        }

        function test_shortcut() {
            var page = pushPage(window, pageComponent);
            window.requestActivate();
            tryCompare(window, "active", true);
            var spy = createTemporaryObject(spyComponent, root, { target: page.firstAction, signalName: "triggered" });
            keyClick(Qt.Key_1, Qt.ControlModifier);
            compare(spy.count, 1);
            verify(page.firstAction.checked);
            // An action out of sight takes no shortcut.
            page.firstAction.visible = false;
            keyClick(Qt.Key_1, Qt.ControlModifier);
            compare(spy.count, 1);
            page.firstAction.visible = true;
            // Neither do the actions of a page below the current one.
            pushPage(window, pageComponent);
            keyClick(Qt.Key_1, Qt.ControlModifier);
            compare(spy.count, 1);
        }

        // A page that leaves takes its shortcuts along: the next page with
        // the same shortcut gets it, whether the pages come and go with
        // their transitions or at once.
        function test_shortcutOfNextPage_data() {
            return [
                { tag: "transition", operation: StackView.Transition },
                { tag: "immediate", operation: StackView.Immediate }
            ];
        }

        function test_shortcutOfNextPage(data) {
            window.requestActivate();
            tryCompare(window, "active", true);
            var first = pushPage(window, pageComponent, {}, data.operation);
            var firstSpy = createTemporaryObject(spyComponent, root, { target: first.firstAction, signalName: "triggered" });
            keyClick(Qt.Key_1, Qt.ControlModifier);
            compare(firstSpy.count, 1);
            window.pageStack.pop(null, data.operation);
            tryCompare(window.pageStack, "busy", false);
            compare(window.pageStack.depth, 1);
            var next = pushPage(window, pageComponent, {}, data.operation);
            var spy = createTemporaryObject(spyComponent, root, { target: next.firstAction, signalName: "triggered" });
            keyClick(Qt.Key_1, Qt.ControlModifier);
            compare(spy.count, 1);
            verify(next.firstAction.checked);
        }

        function test_toolTip() {
            pushPage(window, pageComponent);
            var button = H.findChild(window.appBar, "appBarAction_0");
            mouseMove(button, button.width / 2, button.height / 2);
            tryCompare(button.ToolTip, "visible", true);
            compare(button.ToolTip.text, "First action");
        }

        function test_plainPageGetsBackButton() {
            pushPage(window, plainPageComponent);
            compare(H.findChild(window.appBar, "appBarTitle").text, "Plain");
            var back = H.findChild(window.appBar, "appBarLeftButton");
            verify(back.visible);
            mouseClick(back);
            tryCompare(window.pageStack, "depth", 1);
            tryCompare(window.pageStack, "busy", false);
            verify(!back.visible);
        }

        function test_leftAction() {
            var page = pushPage(window, pageComponent);
            var custom = createTemporaryObject(actionComponent, root, { text: "Menu" });
            var spy = createTemporaryObject(spyComponent, root, { target: custom, signalName: "triggered" });
            page.leftAction = custom;
            var left = H.findChild(window.appBar, "appBarLeftButton");
            verify(left.visible);
            mouseClick(left);
            compare(spy.count, 1);
            compare(window.pageStack.depth, 2);
            custom.visible = false;
            verify(!left.visible);
        }
    }
}
