import QtQuick 2.10
import QtQuick.Controls.impl 2.3 as Impl
import QtQuick.Controls.Material 2.3
import Fluid.Core 1.0

// An image tinted with a colour ("transparent" keeps the image's own colours).
Impl.IconImage {
    property int size: Units.iconSizes.small
    width: size
    height: size
    sourceSize.width: width
    sourceSize.height: height
    fillMode: Image.PreserveAspectFit
    color: Material.iconColor
}
