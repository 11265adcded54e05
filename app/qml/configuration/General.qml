import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: general

    readonly property color __cardColor: Material.theme === Material.Dark ? Material.primary : "white"
    readonly property var __scales: [
        { "key": "100%", "value": 1.0 },
        { "key": "125%", "value": 1.25 },
        { "key": "150%", "value": 1.5 }
    ]

    title: qsTr("General")

    // Two scales are the same when they differ by at most a 100000th of the smaller one.
    function __sameScale(a, b) {
        return Math.abs(a - b) * 100000 <= Math.min(Math.abs(a), Math.abs(b));
    }

    function __scaleIndex(scale) {
        var found = 0;
        for (var i = 0; i < __scales.length; ++i) {
            if (__sameScale(__scales[i].value, scale))
                found = i;
        }
        return found;
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Gui.Style.spacingLarge
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column
            width: Math.min(flickable.width - 2 * Gui.Style.spacingLarge, 800)
            x: (flickable.width - width) / 2
            y: Gui.Style.spacingLarge
            spacing: 10

            FluidControls.Card {
                Layout.fillWidth: true
                padding: 16
                Material.background: general.__cardColor

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 10

                    Gui.TitleIcon {
                        Layout.fillWidth: true
                        text: qsTr("Scaling")
                        image: "qrc:/images/action/zoom_in.svg"
                        overlayColor: window.iconColor
                    }

                    ComboBox {
                        id: scaleBox
                        objectName: "scaleBox"
                        Layout.fillWidth: true
                        model: general.__scales
                        textRole: "key"
                        currentIndex: general.__scaleIndex(configuration.scale)
                        onActivated: {
                            var scale = general.__scales[index].value;
                            if (!general.__sameScale(scale, configuration.scale)) {
                                configuration.scale = scale;
                                restartButton.visible = true;
                            }
                        }
                    }

                    Button {
                        id: restartButton
                        objectName: "restartButton"
                        visible: false
                        highlighted: true
                        text: qsTr("Restart to apply")
                        icon.source: "/images/navigation/refresh.svg"
                        font.capitalization: Font.MixedCase
                        // The window writes what it must keep before the program ends.
                        onClicked: window.restart()
                    }
                }
            }

            FluidControls.Card {
                Layout.fillWidth: true
                padding: 16
                Material.background: general.__cardColor

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 10

                    Gui.TitleIcon {
                        Layout.fillWidth: true
                        text: qsTr("Language")
                        image: "qrc:/images/action/language.svg"
                        overlayColor: window.iconColor
                    }

                    Gui.LanguageComboBox {
                        id: languageBox
                        objectName: "languageBox"
                        Layout.fillWidth: true
                        onActivated: {
                            var code = getCurrentCode();
                            appInterface.language = code;
                            configuration.language = code;
                        }
                    }
                }
            }

            FluidControls.Card {
                Layout.fillWidth: true
                padding: 16
                visible: appInterface.isVersionDev()
                Material.background: general.__cardColor

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 10

                    Gui.TitleIcon {
                        Layout.fillWidth: true
                        text: qsTr("Developer Mode")
                        image: "qrc:/images/device/developer_mode.svg"
                        overlayColor: window.iconColor
                    }

                    Gui.SwitchIcon {
                        text: qsTr("Debug")
                        checked: configuration.debugMode
                        onCheckedChanged: configuration.debugMode = checked
                    }
                }
            }
        }
    }
}
