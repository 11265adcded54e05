import QtQuick 2.12
import QtTest 1.12

// Warnings that are not the loaded machine's one, word for word: each is
// reported (QWARN), so that a test file fails on it.
TestCase {
    id: testCase
    name: "NearMiss"
    when: windowShown

    property bool warned: false

    Timer {
        id: later
        interval: 0
        onTriggered: {
            console.warn("Failed to start video surface due to main thread blocked. Again")
            console.warn("Failed to start video surface")
            console.warn("Binding loop detected for property \"width\"")
            testCase.warned = true
        }
    }

    function test_warnings() {
        later.start()
        tryVerify(function () { return testCase.warned })
    }
}
