import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls

FluidControls.OverlayView {
    id: aboutView

    readonly property real __h: width * 0.9
    property bool __shown: false

    width: window.width < 600 ? window.width * 0.8 : 600
    height: window.height < __h ? window.height * 0.7 : __h

    background: Rectangle {
        radius: 15
        color: aboutView.Material.theme === Material.Dark ? aboutView.Material.primary : "white"
    }

    onAboutToShow: __shown = true

    // The content is made the first time the view is shown.
    Loader {
        anchors.fill: parent
        anchors.margins: 20
        active: aboutView.__shown
        sourceComponent: ColumnLayout {
            id: column

            Image {
                Layout.fillWidth: true
                Layout.maximumHeight: column.height * 0.66
                Layout.preferredHeight: column.height * 0.66
                source: "/images/tesyra/tesyra.svg"
                fillMode: Image.PreserveAspectFit
                sourceSize.width: width
            }

            Label {
                objectName: "aboutVersion"
                Layout.fillWidth: true
                text: qsTr("Version %1").arg(Qt.application.version)
                font.pointSize: 22
                minimumPointSize: 10
                fontSizeMode: Text.Fit
                horizontalAlignment: Text.AlignHCenter
                color: aboutView.Material.foreground
            }

            Label {
                Layout.fillWidth: true
                text: qsTr("(Build date: %1)").arg(appInterface.getBuildDate())
                font.pointSize: 12
                horizontalAlignment: Text.AlignHCenter
            }

            Label {
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: qsTr("Tesyra - Copyright \u00A9 the Tesyra developers. Free to use in schools and at home.")
                font.pointSize: 16
                minimumPointSize: 5
                fontSizeMode: Text.Fit
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignBottom
            }
        }
    }
}
