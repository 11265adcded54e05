import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import Tesyra.Gui 1.0 as Gui

Item {
    id: root
    width: 600
    height: 600

    Gui.Calculator {
        id: calculator
        x: 20
        y: 20
    }

    SignalSpy { id: closedSpy; target: calculator; signalName: "closed" }

    TestCase {
        name: "Calculator"
        when: windowShown

        function init() {
            calculator.open()
            calculator.Window.window.update()
            testSupport.waitForFrame(calculator)
            press("C")
            tryCompare(calculator, "display", "0", 30000)
        }

        function press(event) {
            var key = findChild(calculator, "key_" + event)
            verify(key, event)
            mouseClick(key)
        }

        // Each step: the key pressed and the display after it.
        function test_keys_show_data() {
            return [
                { tag: "sum", steps: [["DIGIT.1", "1"], ["DIGIT.2", "12"], ["OPER.PLUS", "12"], ["DIGIT.3", "3"], ["EQUALS", "15"]] },
                { tag: "leading zeros", steps: [["DIGIT.0", "0"], ["DIGIT.0", "0"], ["DIGIT.5", "5"]] },
                { tag: "point", steps: [["POINT", "."], ["DIGIT.5", ".5"], ["POINT", ".5"]] },
                { tag: "negative", steps: [["OPER.MINUS", "-"], ["DIGIT.4", "-4"], ["OPER.STAR", "-4"], ["DIGIT.2", "2"], ["EQUALS", "-8"]] },
                { tag: "precedence", steps: [["DIGIT.1", "1"], ["OPER.PLUS", "1"], ["DIGIT.2", "2"], ["OPER.STAR", "3"], ["DIGIT.3", "3"], ["EQUALS", "7"]] },
                { tag: "after equals", steps: [["DIGIT.2", "2"], ["OPER.PLUS", "2"], ["DIGIT.2", "2"], ["EQUALS", "4"], ["OPER.PLUS", "4"], ["DIGIT.1", "1"], ["EQUALS", "5"], ["DIGIT.9", "9"]] },
                { tag: "clear", steps: [["DIGIT.7", "7"], ["OPER.PLUS", "7"], ["DIGIT.1", "1"], ["C", "0"], ["DIGIT.2", "2"], ["EQUALS", "2"]] },
                // Results are rounded to the display's ten digits; what is typed stays as typed.
                { tag: "tenths", steps: [["POINT", "."], ["DIGIT.1", ".1"], ["OPER.PLUS", "0.1"], ["POINT", "."], ["DIGIT.2", ".2"],
                                         ["EQUALS", "0.3"], ["OPER.PLUS", "0.3"], ["DIGIT.1", "1"], ["EQUALS", "1.3"]] },
                { tag: "typed zeros stay", steps: [["DIGIT.1", "1"], ["POINT", "1."], ["DIGIT.5", "1.5"], ["DIGIT.0", "1.50"]] },
                { tag: "third", steps: [["DIGIT.1", "1"], ["OPER.DIV", "1"], ["DIGIT.3", "3"], ["EQUALS", "0.333333333"]] },
                { tag: "sevenths", steps: [["DIGIT.2", "2"], ["DIGIT.2", "22"], ["OPER.DIV", "22"], ["DIGIT.7", "7"], ["EQUALS", "3.142857143"]] },
                { tag: "small fits", steps: [["DIGIT.1", "1"], ["OPER.DIV", "1"], ["DIGIT.1", "1"], ["DIGIT.0", "10"], ["DIGIT.0", "100"],
                                             ["DIGIT.0", "1000"], ["DIGIT.0", "10000"], ["DIGIT.0", "100000"], ["DIGIT.0", "1000000"],
                                             ["DIGIT.0", "10000000"], ["EQUALS", "0.0000001"]] },
                { tag: "ten digits fit", steps: [["DIGIT.9", "9"], ["DIGIT.9", "99"], ["DIGIT.9", "999"], ["DIGIT.9", "9999"], ["DIGIT.9", "99999"],
                                                 ["OPER.STAR", "99999"], ["DIGIT.9", "9"], ["DIGIT.9", "99"], ["DIGIT.9", "999"], ["DIGIT.9", "9999"],
                                                 ["DIGIT.9", "99999"], ["EQUALS", "9999800001"]] },
                { tag: "too large", steps: [["DIGIT.9", "9"], ["DIGIT.9", "99"], ["DIGIT.9", "999"], ["DIGIT.9", "9999"], ["DIGIT.9", "99999"],
                                            ["DIGIT.9", "999999"], ["DIGIT.9", "9999999"], ["DIGIT.9", "99999999"], ["DIGIT.9", "999999999"],
                                            ["OPER.STAR", "999999999"], ["DIGIT.9", "9"], ["DIGIT.9", "99"], ["DIGIT.9", "999"], ["DIGIT.9", "9999"],
                                            ["DIGIT.9", "99999"], ["DIGIT.9", "999999"], ["DIGIT.9", "9999999"], ["DIGIT.9", "99999999"],
                                            ["DIGIT.9", "999999999"], ["DIGIT.9", "9999999999"], ["DIGIT.9", "99999999999"],
                                            ["DIGIT.9", "999999999999"], ["DIGIT.9", "9999999999999"], ["DIGIT.9", "99999999999999"],
                                            ["DIGIT.9", "999999999999999"], ["EQUALS", "9.99999999e+23"]] }
            ]
        }

        function test_keys_show(data) {
            for (var i = 0; i < data.steps.length; ++i) {
                press(data.steps[i][0])
                tryCompare(calculator, "display", data.steps[i][1], 30000, "after " + data.steps[i][0])
            }
            if (data.tag === "precedence" && testShotDir !== "")
                grabImage(calculator).save(testShotDir + "/calculator.png")
        }

        function test_keyboard() {
            calculator.forceActiveFocus()
            var keys = ["6", "*", "7"]
            for (var i = 0; i < keys.length; ++i)
                keyClick(keys[i])
            keyClick(Qt.Key_Return)
            tryCompare(calculator, "display", "42", 30000)
        }

        // Keys clicked with no pause at all, faster than the machine runs:
        // the display ends as with a hand's pace, and C clears it.
        function test_keys_without_pause() {
            var rows = test_keys_show_data()
            for (var r = 0; r < rows.length; ++r) {
                var steps = rows[r].steps
                press("C")
                for (var i = 0; i < steps.length; ++i)
                    press(steps[i][0])
                tryCompare(calculator, "display", steps[steps.length - 1][1], 30000, rows[r].tag)
            }
            var keys = ["C", "DIGIT.9", "OPER.DIV", "DIGIT.0", "EQUALS", "C", "DIGIT.4", "OPER.STAR", "DIGIT.2", "EQUALS"]
            for (var k = 0; k < keys.length; ++k)
                press(keys[k])
            tryCompare(calculator, "display", "8", 30000)
        }

        // Taps on one key as fast as a double click: the window's events
        // (press, release, press, double click, release) count every tap.
        function test_quick_taps_data() {
            return [
                { tag: "six ones", key: "DIGIT.1", pairs: 3, display: "111111" },
                { tag: "ten nines", key: "DIGIT.9", pairs: 5, display: "9999999999" }
            ]
        }

        function test_quick_taps(data) {
            var key = findChild(calculator, "key_" + data.key)
            verify(key)
            for (var i = 0; i < data.pairs; ++i)
                mouseDoubleClickSequence(key)
            tryCompare(calculator, "display", data.display, 30000)
        }

        function test_close() {
            closedSpy.clear()
            mouseClick(findChild(calculator, "closeButton"))
            compare(closedSpy.count, 1)
            verify(!calculator.visible)
        }
    }
}
