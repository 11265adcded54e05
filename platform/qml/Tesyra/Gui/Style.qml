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

    // Lists of rows (the learner's kid and topic lists): the room between
    // the parts of a page, between rows, inside a row and between the
    // lines of a row; the rounding of a row; the picture at the start of a
    // row and the chevron at its end.
    readonly property int pageSpacing: 9
    readonly property int listSpacing: 4
    readonly property int rowMargin: 9
    readonly property int rowLineSpacing: 2
    readonly property int cornerRadius: 5
    readonly property int rowIconSize: 48
    readonly property int chevronSize: 32

    // Colours.
    readonly property color iconColor: "#757575"
    readonly property color secondaryTextColor: "#757575"
    readonly property color errorColor: Material.color(Material.Red)
    // The ground behind an error message.
    readonly property color errorBackgroundColor: "#fff3f0"
    // A right answer in a quiz summary.
    readonly property color rightAnswerColor: "#2e7d32"
    // Lines: the border of an unselected field or block, a frame, the page grid.
    readonly property color borderColor: "#9e9e9e"
    readonly property color frameColor: "#bdbdbd"
    readonly property color gridLineColor: "#e0e0e0"
    // The dimmed ground behind an overlay, and the darker one behind a
    // progress or an error that stops the view.
    readonly property color scrimColor: "#99000000"
    readonly property color scrimStrongColor: "#cc000000"
    // The bar of a video's controls over the picture.
    readonly property color videoControlsColor: "#80000000"
    // The designer's topic tool bar, and the text of a menu opened from it.
    readonly property color toolBarColor: "#03A9F4"
    readonly property color menuTextColor: "#de000000"
}
