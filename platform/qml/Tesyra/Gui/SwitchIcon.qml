import QtQuick 2.12
import QtQuick.Controls 2.12

// A labelled switch.
Switch {
    font.pixelSize: 16
}
