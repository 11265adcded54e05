import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

FluidControls.OverlayView {
    id: aboutView

    // What the programs show differently: the widest the view gets, its
    // height as a share of its width, and where the texts go (under the
    // image with the build date, or without it in the lower corners on white).
    property int maximumWidth: 600
    property real heightRatio: 0.9
    property bool textsInCorners: false

    readonly property real __h: width * heightRatio
    property bool __shown: false

    width: window.width < maximumWidth ? window.width * 0.8 : maximumWidth
    height: window.height < __h ? window.height * 0.7 : __h

    background: Rectangle {
        radius: 15
        color: !aboutView.textsInCorners && aboutView.Material.theme === Material.Dark
               ? aboutView.Material.primary : "white"
    }

    // The build date in the form of the other dates, in the interface
    // language; the facade's text as it is when it holds no date.
    property string __buildDate: ""

    function __buildDateText() {
        var text = appInterface.getBuildDate();
        var parts = /^(\d{4})-(\d\d)-(\d\d) - (\d\d):(\d\d):(\d\d)$/.exec(text);
        if (!parts)
            return text;
        var date = new Date(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3]),
                            Number(parts[4]), Number(parts[5]), Number(parts[6]));
        var shown = Gui.Texts.dateTimeText(date);
        return shown !== "" ? shown : text;
    }

    function __refreshBuildDate() {
        __buildDate = __buildDateText();
    }

    onAboutToShow: {
        __refreshBuildDate();
        __shown = true;
    }

    // Once the engine's interface language has followed the switch.
    Connections {
        target: appInterface
        function onLanguageChanged() { Qt.callLater(aboutView.__refreshBuildDate); }
    }

    // The content is made the first time the view is shown.
    Loader {
        anchors.fill: parent
        anchors.margins: aboutView.textsInCorners ? 0 : 20
        active: aboutView.__shown
        sourceComponent: aboutView.textsInCorners ? __cornersContent : __columnContent
    }

    property Component __columnContent: ColumnLayout {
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
            objectName: "aboutBuildDate"
            Layout.fillWidth: true
            text: qsTr("(Build date: %1)").arg(aboutView.__buildDate)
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

    property Component __cornersContent: Item {
        Image {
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
}
