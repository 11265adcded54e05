import QtQuick 2.12
import QtTest 1.12

// The one warning that only a loaded machine makes does not fail a test
// file; the runner's check of every other warning is nearmiss.qml's. The
// warning comes while the test waits, as a video's does.
TestCase {
    id: testCase
    name: "LoadWarnings"
    when: windowShown

    property bool warned: false

    Timer {
        id: later
        interval: 0
        onTriggered: {
            console.warn("Failed to start video surface due to main thread blocked.")
            testCase.warned = true
        }
    }

    function test_video_surface_start_given_up() {
        later.start()
        tryVerify(function () { return testCase.warned })
    }
}
