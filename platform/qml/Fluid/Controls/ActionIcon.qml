import QtQuick 2.10
import Fluid.Core 1.0

// The icon of an action or a placeholder. A colour left undefined keeps the
// colour of the control that shows the icon; "transparent" shows the image as drawn.
QtObject {
    property url source
    property var color
    property int width: Units.iconSizes.small
    property int height: Units.iconSizes.small
}
