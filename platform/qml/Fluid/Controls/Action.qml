import QtQuick 2.10

// A command shown in the app bar, its overflow menu or a navigation drawer.
QtObject {
    id: action

    property string text
    property string toolTip
    property var shortcut
    property bool enabled: true
    property bool visible: true
    property bool checkable: false
    property bool checked: false
    // Section of the navigation drawer that lists the action.
    property string category
    // A separator follows the action in menus and drawers.
    property bool hasDividerAfter: false
    property ActionIcon icon: ActionIcon {}

    signal triggered(var source)
    signal toggled(var source)

    // Runs the action as a click would: nothing while disabled; a checkable
    // action changes its checked state first.
    function trigger(source) {
        if (!enabled)
            return;
        if (checkable) {
            checked = !checked;
            toggled(source);
        }
        triggered(source);
    }
}
