import QtQuick 2.10

// What a page asks of the window's app bar while it is the current page.
QtObject {
    // Actions shown as buttons; the others go to the overflow menu.
    // -1 keeps the window's own count.
    property int maxActionCount: -1
}
