pragma Singleton
import QtQuick 2.12
import QtQuick.Controls.Material 2.12
import Fluid.Core 1.0

// The one place for the sizes, spacing and colours the module's components and
// both programs' pages use. Pages take their values from here instead of
// writing numbers and colours of their own.
QtObject {
    // Text sizes, in pixels at scale 1, smallest first.
    readonly property int fontSizeCaption: 12
    readonly property int fontSizeSmall: 14
    readonly property int fontSizeBody: 16
    readonly property int fontSizeMedium: 18
    readonly property int fontSizeLarge: 20
    readonly property int fontSizeTitle: 22
    readonly property int fontSizeHeadline: 24
    readonly property int fontSizeDisplay: 28
    readonly property int fontSizeHuge: 32

    // Spacing, from Fluid's units so the controls and the pages agree.
    readonly property int spacingSmall: Units.smallSpacing
    readonly property int spacingMedium: Units.mediumSpacing
    readonly property int spacingLarge: Units.largeSpacing

    // The smallest side of anything a kid taps or clicks: a 6-year-old's
    // finger needs at least this much.
    readonly property int touchSize: 40
    // The icon drawn inside such a control.
    readonly property int touchIconSize: Units.iconSizes.small

    // Colours.
    readonly property color iconColor: "#757575"
    readonly property color secondaryTextColor: "#757575"
    readonly property color errorColor: Material.color(Material.Red)
}
