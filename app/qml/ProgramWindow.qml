import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Controls.Universal 2.3
import QtQuick.Window 2.10
import Qt.labs.settings 1.0
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The application window both programs' main documents build on: the
// window's look, its state kept from one run to the next, and the window
// functions that are the same in both. The objects a program's own code
// reaches by id (sign-in client, views, drawer) are declared in its main
// document.
FluidControls.ApplicationWindow {
    id: window

    property string iconColor: Gui.Style.iconColor
    readonly property bool isFullScreen: visibility === Window.FullScreen
    property bool __initialized: false
    property bool __reconnection_mode: false
    property bool __update_categories: true
    // Set by the program when the window is closed from outside (a signal,
    // the session's end, the event loop's end): that close cannot be refused.
    property bool closingFromOutside: false
    // The size the start-up gave the window to fit its screen: not the
    // user's choice, so not kept.
    property size __fittedSize: Qt.size(-1, -1)
    readonly property Component webPageComponent: Gui.WebviewPage {
        readOnly: true
    }
    readonly property Component definitionComponent: Gui.DefinitionPage {}

    // Never larger than the screen: the stored size may come from another
    // screen or scale.
    width: Math.min(windowsSettings.width, Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : windowsSettings.width)
    height: Math.min(windowsSettings.height, Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight : windowsSettings.height)
    visible: true
    title: Qt.application.displayName
    appBar.maxActionCount: 10

    Material.primary: Material.LightBlue
    Material.accent: Material.Blue
    Universal.accent: "#0050EF"

    Settings {
        id: windowsSettings
        property int state: Window.Maximized
        property alias x: window.x
        property alias y: window.y
        // The size the user gave the window; it opens smaller on a smaller screen.
        property int width: 900
        property int height: 800
    }

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    FluidControls.SnackBar {
        id: snackBar
        objectName: "snackBar"
        fullWidth: false
    }

    function findPage(name) {
        return pageStack.find(function (item) { return item.objectName === name; });
    }

    function loadPageHome() {
        var page = findPage("home");
        if (page && typeof page.load === "function")
            page.load();
    }

    function refreshPageHome() {
        var page = findPage("home");
        if (page)
            page.refresh();
    }

    function setFullScreen(fullscreen) {
        if (fullscreen)
            showFullScreen();
        else
            showMaximized();
    }

    function toggleFullScreen() {
        setFullScreen(visibility !== Window.FullScreen);
    }

    function showNotification(message) {
        snackBar.open(message);
    }

    function updateConfiguration() {
        appInterface.updateConfiguration();
    }

    onWidthChanged: __keepChosenSize()
    onHeightChanged: __keepChosenSize()

    function __keepChosenSize() {
        if (!__initialized || visibility !== Window.Windowed)
            return;
        if (width === __fittedSize.width && height === __fittedSize.height)
            return;
        windowsSettings.width = width;
        windowsSettings.height = height;
    }

    onVisibilityChanged: {
        if (__initialized && visibility !== Window.Hidden)
            windowsSettings.state = visibility;
    }

    // The first step of each program's completion: the visibility of the
    // last run comes back (maximised instead of minimised).
    function __restoreWindowState() {
        var state = windowsSettings.state;
        visibility = state === Window.Minimized ? Window.Maximized : state;
        __initialized = true;
    }

    // A tool tip is not left over a popup that opens above its control (a
    // dialog, the sign-in view): it closes, and does not open, while a
    // popup that does not hold its control dims the window or has the
    // keys. All controls share the one tool tip.
    Item {
        id: tipGuard
        readonly property var tip: ToolTip.toolTip

        // The popup that holds item, as the overlay's child; null for an
        // item of the pages.
        function popupOf(item) {
            for (var it = item; it; it = it.parent) {
                if (it.parent === window.overlay)
                    return it;
            }
            return null;
        }

        function covered() {
            var own = popupOf(tip.parent);
            var keys = popupOf(window.activeFocusItem);
            if (keys !== null && keys !== own)
                return true;
            // The overlay's other children are the dimmers of the popups
            // that dim, each just below its popup.
            var children = window.overlay.children;
            var above = own === null;
            for (var i = 0; i < children.length; ++i) {
                var child = children[i];
                if (child === own)
                    above = true;
                else if (above && child.visible && String(child).indexOf("QQuickPopupItem") !== 0)
                    return true;
            }
            return false;
        }

        function check() {
            if (tip.visible && covered())
                tip.close();
        }

        Connections {
            target: window
            function onActiveFocusItemChanged() { Qt.callLater(tipGuard.check); }
        }

        Connections {
            target: window.overlay
            function onChildrenChanged() { Qt.callLater(tipGuard.check); }
        }

        Connections {
            target: tipGuard.tip
            function onAboutToShow() { Qt.callLater(tipGuard.check); }
        }
    }
}
