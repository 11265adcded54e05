import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtScxml 5.8
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// A pocket calculator over the calculator state machine: the keys send
// its events, the display shows what it announces. It can be dragged by
// its title bar.
Pane {
    id: calculator
    readonly property string display: priv.display
    readonly property alias stateMachine: machine

    signal closed()

    width: Gui.Style.calculatorWidth
    height: Gui.Style.calculatorHeight
    padding: Gui.Style.spacingSmall
    visible: false
    z: 800
    Material.elevation: 8

    function press(event) {
        machine.submitEvent(event)
    }

    function close() {
        visible = false
        closed()
    }

    function open() {
        visible = true
        forceActiveFocus()
    }

    QtObject {
        id: priv
        property string display: "0"
        // The display has this many digits.
        readonly property int digits: 10

        // A result rounded to the display's digits: plain while its whole
        // part fits, with an exponent otherwise. Other texts stay as given.
        function formatResult(value) {
            var text = String(value)
            var x = Number(value)
            if (text === "" || !isFinite(x) || isNaN(x))
                return text
            if (x === 0)
                return "0"
            var rounded = Number(x.toPrecision(digits))
            var wholeDigits = Math.max(1, Math.floor(Math.log(Math.abs(rounded)) / Math.LN10) + 1)
            if (Math.abs(rounded) < Math.pow(10, digits)) {
                var plain = rounded.toFixed(Math.max(0, digits - wholeDigits))
                if (plain.indexOf(".") >= 0)
                    plain = plain.replace(/0+$/, "").replace(/\.$/, "")
                if (Number(plain) !== 0)
                    return plain === "-0" ? "0" : plain
            }
            var parts = rounded.toExponential(digits - 1).split("e")
            var mantissa = parts[0].indexOf(".") >= 0 ? parts[0].replace(/0+$/, "").replace(/\.$/, "") : parts[0]
            return mantissa + "e" + parts[1]
        }
    }

    Tesyra.CalculatorStateMachine {
        id: machine
        running: true
    }

    EventConnection {
        stateMachine: machine
        events: ["updateDisplay"]
        // What the kid is typing is shown as typed; results are rounded.
        onOccurred: priv.display = machine.operand1 || machine.operand2 || machine.negated1 || machine.negated2
                    ? String(event.data.display) : priv.formatResult(event.data.display)
    }

    Keys.onPressed: {
        var t = event.text
        if (t >= "0" && t <= "9" && t.length === 1) press("DIGIT." + t)
        else if (t === "." || t === ",") press("POINT")
        else if (t === "+") press("OPER.PLUS")
        else if (t === "-") press("OPER.MINUS")
        else if (t === "*") press("OPER.STAR")
        else if (t === "/") press("OPER.DIV")
        else if (t === "=" || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) press("EQUALS")
        else if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace || t === "c" || t === "C") press("C")
        else if (event.key === Qt.Key_Escape) close()
        else return
        event.accepted = true
    }

    // The keys are made when the calculator is first shown: most pages never open it.
    Loader {
        id: content
        property bool __made: false
        anchors.fill: parent
        active: calculator.visible || __made
        onLoaded: __made = true
        sourceComponent: Component {
            Column {
                anchors.fill: parent
                spacing: Gui.Style.keySpacing

                Item {
                    width: parent.width
                    height: Gui.Style.touchSize
                    Label {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Calculator")
                        font.pixelSize: Gui.Style.fontSizeMedium
                        font.bold: true
                    }
                    MouseArea {
                        anchors.fill: parent
                        drag.target: calculator
                        drag.minimumX: 0
                        drag.minimumY: 0
                        drag.maximumX: calculator.parent ? calculator.parent.width - calculator.width : 0
                        drag.maximumY: calculator.parent ? calculator.parent.height - calculator.height : 0
                    }
                    RoundButton {
                        objectName: "closeButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: Gui.Style.touchSize
                        height: Gui.Style.touchSize
                        flat: true
                        text: "\u2715"
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Close")
                        onClicked: calculator.close()
                    }
                }

                Rectangle {
                    width: parent.width
                    height: Gui.Style.calculatorDisplayHeight
                    radius: Gui.Style.smallRadius
                    color: Qt.darker(calculator.Material.background, 1.08)
                    Label {
                        objectName: "display"
                        anchors.fill: parent
                        anchors.margins: Gui.Style.spacingSmall
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Gui.Style.fontSizeHuge
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Gui.Style.fontSizeCaption
                        elide: Text.ElideLeft
                        // The state machine's word for a failed evaluation is shown translated.
                        text: priv.display === "Error" ? qsTr("Error") : priv.display
                    }
                }

                Grid {
                    id: keys
                    width: parent.width
                    columns: 4
                    spacing: Gui.Style.keySpacing
                    readonly property real keyWidth: (width - (columns - 1) * spacing) / columns
                    readonly property real keyHeight: (calculator.availableHeight - Gui.Style.touchSize - Gui.Style.calculatorDisplayHeight - 2 * Gui.Style.keySpacing - 4 * spacing) / 5

                    Repeater {
                        model: [
                            { label: "C", event: "C" }, { label: "\u00f7", event: "OPER.DIV" },
                            { label: "\u00d7", event: "OPER.STAR" }, { label: "\u2212", event: "OPER.MINUS" },
                            { label: "7", event: "DIGIT.7" }, { label: "8", event: "DIGIT.8" },
                            { label: "9", event: "DIGIT.9" }, { label: "+", event: "OPER.PLUS" },
                            { label: "4", event: "DIGIT.4" }, { label: "5", event: "DIGIT.5" },
                            { label: "6", event: "DIGIT.6" }, { label: "=", event: "EQUALS" },
                            { label: "1", event: "DIGIT.1" }, { label: "2", event: "DIGIT.2" },
                            { label: "3", event: "DIGIT.3" }, { label: ".", event: "POINT" },
                            { label: "0", event: "DIGIT.0" }
                        ]
                        delegate: Button {
                            objectName: "key_" + modelData.event
                            width: keys.keyWidth
                            height: keys.keyHeight
                            text: modelData.label
                            font.pixelSize: Gui.Style.fontSizeHeadline
                            highlighted: modelData.event === "EQUALS"
                            focusPolicy: Qt.NoFocus
                            onClicked: calculator.press(modelData.event)
                            // The second tap of a quick pair comes as a
                            // double click, without a click: it counts too.
                            onDoubleClicked: calculator.press(modelData.event)
                        }
                    }
                }
            }
        }
    }
}
