import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import Fluid.Controls 1.0 as FluidControls

FluidControls.OverlayView {
    id: aboutView

    readonly property real __h: width * 0.6

    width: window.width < 800 ? window.width * 0.8 : 800
    height: window.height < __h ? window.height * 0.7 : __h

    background: Rectangle {
        radius: 15
        color: "white"
    }

    Image {
        id: productImage
        anchors.top: parent.top
        anchors.topMargin: 9
        anchors.horizontalCenter: parent.horizontalCenter
        width: aboutView.width * 0.75
        height: aboutView.height * 0.75
        source: "/images/tesyra/tesyra.svg"
        fillMode: Image.PreserveAspectFit
        sourceSize.width: width
    }

    Label {
        id: versionLabel
        objectName: "versionLabel"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 30
        anchors.bottomMargin: 9
        width: aboutView.width / 3
        height: aboutView.height * 0.12
        text: qsTr("Version %1").arg(Qt.application.version)
        font.pointSize: 16
        minimumPointSize: 5
        fontSizeMode: Text.Fit
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        color: "black"
    }

    Label {
        objectName: "legalLabel"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 30
        anchors.bottomMargin: 9
        width: aboutView.width / 2
        height: aboutView.height * 0.12
        text: qsTr("Tesyra - Copyright \u00A9 the Tesyra developers. Free to use in schools and at home.")
        font.pointSize: versionLabel.font.pointSize
        minimumPointSize: 5
        fontSizeMode: Text.Fit
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        color: "black"
    }
}
