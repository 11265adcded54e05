pragma Singleton
import QtQuick 2.10

// Spacing and icon sizes shared by the controls and the pages, in device-independent pixels.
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
}
