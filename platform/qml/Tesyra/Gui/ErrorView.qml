import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui

// A failure shown over the view, with retry and close; detail, when
// given, says why in a second, smaller line.
Rectangle {
    id: errorView
    property string label: ""
    property string detail: ""

    signal restarted()
    signal closed()

    anchors.fill: parent
    color: Gui.Style.scrimStrongColor
    z: 950

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    // The message and its buttons are made when the view is first shown:
    // most views never fail.
    Loader {
        anchors.fill: parent
        active: errorView.visible || item !== null
        sourceComponent: Component {
            Item {
                Pane {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 2 * Gui.Style.panelMargin, Gui.Style.messageWidth)
                    Material.elevation: 6

                    Column {
                        width: parent.width
                        spacing: Gui.Style.messageSpacing

                        Label {
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.pixelSize: Gui.Style.fontSizeMedium
                            color: Gui.Style.errorColor
                            textFormat: Text.PlainText
                            text: errorView.label
                        }
                        Label {
                            objectName: "errorDetail"
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.pixelSize: Gui.Style.fontSizeBody
                            textFormat: Text.PlainText
                            text: errorView.detail
                            visible: text !== ""
                        }
                        Row {
                            anchors.right: parent.right
                            spacing: Gui.Style.spacingSmall
                            Button {
                                objectName: "retryButton"
                                text: qsTr("Retry")
                                highlighted: true
                                onClicked: errorView.restarted()
                            }
                            Button {
                                objectName: "closeButton"
                                text: qsTr("Close")
                                flat: true
                                onClicked: {
                                    errorView.visible = false
                                    errorView.closed()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
