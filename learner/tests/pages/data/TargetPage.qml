import QtQuick 2.10
import Fluid.Controls 1.0 as FluidControls

// A page to lead a sign-in to: keeps the indexes it is handed.
FluidControls.Page {
    property var indexes: []
    property list<FluidControls.Action> navActions

    objectName: "target"
    title: "Target"

    function setCurrentIndex(index) {
        indexes.push(index);
    }
}
