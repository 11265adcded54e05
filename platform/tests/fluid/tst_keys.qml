import QtQuick 2.10
import QtQuick.Controls 2.3
import QtTest 1.2
import Fluid.Controls 1.0 as FluidControls
import "../../../app/tests/pages/helpers.js" as H

// Key events go to the window of the test case, so the test case sits in
// the window under test.
Item {
FluidControls.ApplicationWindow {
    id: window
    width: 640
    height: 480
    visible: true

    initialPage: FluidControls.Page {
        id: firstPage
        title: "First"
        FluidControls.SearchBar {
            id: searchBar
            anchors.top: parent.top
            z: 20
        }
    }

    Component {
        id: pageComponent
        FluidControls.Page {
            property bool refuse: false
            property int goBackCount: 0
            title: "Second"
            onGoBack: {
                ++goBackCount;
                event.accepted = refuse;
            }
        }
    }

    Component {
        id: dialogComponent
        FluidControls.AlertDialog {
            title: "Question"
            text: "Really?"
            width: 300
            standardButtons: Dialog.Yes | Dialog.Cancel
        }
    }

    Component {
        id: overlayComponent
        FluidControls.OverlayView {
            width: 200
            height: 100
        }
    }

    SignalSpy { id: searchSpy; target: searchBar; signalName: "search" }

    TestCase {
        name: "Keys"
        parent: window.contentItem
        when: windowShown

        function initTestCase() {
            window.requestActivate();
            tryCompare(window, "active", true);
        }

        function test_backKey() {
            var page = window.pageStack.push(pageComponent, { refuse: true }, StackView.Immediate);
            tryCompare(window.pageStack, "busy", false);
            page.forceActiveFocus();
            tryCompare(page, "activeFocus", true);
            keyClick(Qt.Key_Back);
            compare(page.goBackCount, 1);
            compare(window.pageStack.depth, 2);
            page.refuse = false;
            keyClick(Qt.Key_Back);
            tryCompare(window.pageStack, "depth", 1);
            compare(page.goBackCount, 2);
            tryCompare(window.pageStack, "busy", false);
            // The first page has nothing to go back to.
            firstPage.forceActiveFocus();
            keyClick(Qt.Key_Back);
            compare(window.pageStack.depth, 1);
        }

        function test_searchBar() {
            searchSpy.clear();
            verify(!searchBar.expanded);
            var openButton = H.findChild(searchBar, "searchOpenButton");
            verify(openButton.visible);
            mouseClick(openButton);
            verify(searchBar.expanded);
            var field = H.findChild(searchBar, "searchField");
            tryCompare(field, "activeFocus", true);
            keyClick(Qt.Key_E);
            keyClick(Qt.Key_L);
            compare(searchBar.searchText, "el");
            compare(searchSpy.count, 0);
            keyClick(Qt.Key_Return);
            compare(searchSpy.count, 1);
            compare(searchSpy.signalArguments[0][0], "el");
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Enter);
            compare(searchSpy.count, 2);
            compare(searchSpy.signalArguments[1][0], "ela");
            // Escape closes the bar and empties the text.
            keyClick(Qt.Key_Escape);
            verify(!searchBar.expanded);
            compare(searchBar.searchText, "");
            verify(openButton.visible);
            // So does its close button.
            searchBar.open();
            searchBar.searchText = "x";
            mouseClick(H.findChild(searchBar, "searchCloseButton"));
            verify(!searchBar.expanded);
            compare(searchBar.searchText, "");
            compare(searchSpy.count, 2);
        }

        // The first row opens and closes the dialog with the style's
        // transitions; the others at once, as the keys are the same either way.
        function test_alertDialogKeys_data() {
            return [
                { tag: "return", key: Qt.Key_Return, accepted: 1, rejected: 0, transitions: true },
                { tag: "enter", key: Qt.Key_Enter, accepted: 1, rejected: 0, transitions: false },
                { tag: "escape", key: Qt.Key_Escape, accepted: 0, rejected: 1, transitions: false }
            ];
        }

        function test_alertDialogKeys(data) {
            var dialog = createTemporaryObject(dialogComponent, window,
                                               data.transitions ? {} : { enter: null, exit: null });
            var accepted = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: 'accepted' }", window);
            var rejected = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: 'rejected' }", window);
            accepted.target = dialog;
            rejected.target = dialog;
            dialog.open();
            tryCompare(dialog, "opened", true);
            tryCompare(dialog.contentItem, "activeFocus", true);
            keyClick(data.key);
            tryCompare(dialog, "visible", false);
            compare(accepted.count, data.accepted);
            compare(rejected.count, data.rejected);
        }

        function test_overlayEscape() {
            var overlay = createTemporaryObject(overlayComponent, window);
            overlay.visible = true;
            tryCompare(overlay, "opened", true);
            // Centred in the window.
            compare(overlay.x, (window.contentItem.parent.width - overlay.width) / 2);
            keyClick(Qt.Key_Escape);
            tryCompare(overlay, "visible", false);
        }
    }
}
}
