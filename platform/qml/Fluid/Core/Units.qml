pragma Singleton
import QtQuick 2.10

// Spacing, icon and text sizes shared by the controls and the pages, in device-independent pixels.
QtObject {
    readonly property int smallSpacing: 8
    readonly property int mediumSpacing: 12
    readonly property int largeSpacing: 16

    readonly property QtObject iconSizes: QtObject {
        readonly property int tiny: 16
        readonly property int small: 24
        readonly property int smallMedium: 32
        readonly property int medium: 48
        readonly property int large: 64
        readonly property int huge: 96
    }

    // Text sizes, in pixels.
    readonly property QtObject fontSizes: QtObject {
        readonly property int small: 14
        readonly property int body: 16
        readonly property int title: 20
        readonly property int headline: 24
    }
}
