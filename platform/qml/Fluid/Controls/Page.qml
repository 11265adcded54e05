import QtQuick 2.10
import QtQuick.Controls 2.3 as QQC2

// A screen of the window's page stack. The window's app bar shows its title,
// its actions and its left action while it is the current page.
QQC2.Page {
    id: page

    property list<Action> actions
    // The app bar's left button; by default a back button shown while the page can go back.
    property Action leftAction: Action {
        text: qsTr("Back")
        toolTip: qsTr("Go back")
        icon.source: Qt.resolvedUrl("icons/arrow_back.svg")
        visible: page.canGoBack
        onTriggered: page.pop()
    }
    readonly property AppBarOptions appBar: AppBarOptions {}
    // The page sits above another one on a page stack.
    readonly property bool canGoBack: QQC2.StackView.view !== null && QQC2.StackView.index > 0
    readonly property var pageStack: QQC2.StackView.view

    // Emitted before the page leaves the stack; setting event.accepted to true keeps it.
    signal goBack(var event)

    function push(item, properties) {
        var stack = QQC2.StackView.view;
        if (!stack)
            return null;
        return properties !== undefined ? stack.push(item, properties) : stack.push(item);
    }

    // Leaves the page: asks goBack first unless forced, then pops the stack down
    // to the page below. Answers whether the page left.
    function pop(event, force) {
        var stack = QQC2.StackView.view;
        var index = QQC2.StackView.index;
        if (!stack || index <= 0)
            return false;
        if (!force) {
            var request = { accepted: false };
            goBack(request);
            if (request.accepted)
                return false;
        }
        stack.pop(stack.get(index - 1));
        return true;
    }

    Keys.onBackPressed: {
        event.accepted = true;
        pop();
    }
}
