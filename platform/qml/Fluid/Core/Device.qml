pragma Singleton
import QtQuick 2.10

// What kind of machine the program runs on.
QtObject {
    readonly property bool isMobile: Qt.platform.os === "android" || Qt.platform.os === "ios"
    readonly property bool isDesktop: !isMobile
    // A phone is a mobile device whose shorter screen side is under 600 pixels.
    readonly property bool isPhone: {
        if (!isMobile || Qt.application.screens.length === 0)
            return false;
        var s = Qt.application.screens[0];
        return Math.min(s.width, s.height) < 600;
    }
    readonly property bool isTablet: isMobile && !isPhone
}
