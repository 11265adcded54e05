import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// What a kid taps in a block is at least the style's touch size on the
// screen at scale 1, and a tap near the edge of it still counts.
Item {
    id: window
    width: 900
    height: 700

    Tesyra.Package { id: currentPackage }

    Item {
        id: stage
        width: 600
        height: 400
    }

    // A page shown at 40 % of its size, as a zoomed-out course page.
    Item {
        id: zoomed
        x: 0
        y: 420
        scale: 0.4
        transformOrigin: Item.TopLeft
        Item {
            id: zoomedStage
            width: 1200
            height: 600
        }
    }

    Component { id: imageBlock; Tesyra.BlockImage { } }
    Component { id: videoBlock; Tesyra.BlockVideo { } }
    Component { id: quizBlock; Tesyra.BlockQuiz { } }
    Component { id: itemComponent; Gui.BlockItem { } }

    TestCase {
        id: testCase
        name: "TouchSizes"
        when: windowShown

        property var block: null
        property var item: null

        function show(component, setup) {
            block = component.createObject(null)
            setup(block)
            item = itemComponent.createObject(stage, { "__block": block, "width": stage.width, "height": stage.height })
            verify(item)
            item.Window.window.update()
            testSupport.waitForFrame(item)
            return item
        }

        function cleanup() {
            if (item)
                item.destroy()
            item = null
            testSupport.drainEvents()
            if (block)
                block.destroy()
            block = null
        }

        function shoot(name) {
            item.Window.window.update()
            testSupport.waitForFrame(item)
            if (testShotDir !== "")
                grabImage(item).save(testShotDir + "/touch_" + name + ".png")
        }

        // The side of an item on the screen, whatever scales it on the way.
        function screenSides(control) {
            var a = control.mapToItem(null, 0, 0)
            var b = control.mapToItem(null, control.width, control.height)
            return { width: Math.abs(b.x - a.x), height: Math.abs(b.y - a.y) }
        }

        function verifyTouchSize(control, what) {
            verify(control, what + " exists")
            verify(control.visible, what + " is shown")
            var sides = screenSides(control)
            verify(sides.width >= Gui.Style.touchSize, what + " is " + sides.width + " wide")
            verify(sides.height >= Gui.Style.touchSize, what + " is " + sides.height + " high")
        }

        function fillQuiz(kind, horizontal) {
            return function (b) {
                b.kind = kind
                b.horizontal = horizontal
                b.question = "Which of these are fruits?"
                b.addChoice("Apple", true)
                b.addChoice("Fig", false)
                b.addChoice("Pear", true)
            }
        }

        function test_quiz_choices_and_marks_data() {
            return [
                { tag: "several answers", kind: 2, horizontal: false },
                { tag: "one answer", kind: 1, horizontal: false },
                { tag: "right or wrong", kind: 0, horizontal: false },
                { tag: "several answers side by side", kind: 2, horizontal: true }
            ]
        }

        function test_quiz_choices_and_marks(data) {
            show(quizBlock, fillQuiz(data.kind, data.horizontal))
            var repeater = item.kindItem.choiceRepeater
            compare(repeater.count, 3)
            for (var i = 0; i < repeater.count; ++i) {
                var choice = repeater.itemAt(i)
                verifyTouchSize(choice, "choice " + i)
                verifyTouchSize(choice.indicator, "mark of choice " + i)
            }
            // A tap on the mark's corner ticks the choice.
            var mark = repeater.itemAt(1).indicator
            var corner = mark.mapToItem(repeater.itemAt(1), 2, 2)
            // A double-click interval after the previous case's tap on the same spot.
            mouseClick(repeater.itemAt(1), corner.x, corner.y, Qt.LeftButton, Qt.NoModifier,
                       Qt.styleHints.mouseDoubleClickInterval + 1)
            verify(repeater.itemAt(1).checked)
            if (data.kind === 1 || data.horizontal)
                shoot(data.horizontal ? "quiz_side_by_side" : "quiz_one_answer")
        }

        function test_video_controls() {
            show(videoBlock, function (b) { b.video = testDataDir + "/videos/clip.ogv" })
            var player = item.kindItem.player
            verify(player)
            var play = H.findChild(player, "playButton")
            var slider = H.findChild(player, "positionSlider")
            verifyTouchSize(play, "play button")
            verifyTouchSize(slider, "position slider")
            shoot("video")
        }

        function test_full_screen_button() {
            show(imageBlock, function (b) { b.image = testDataDir + "/picture.png" })
            // The button is made once the picture is there.
            var button = null
            tryVerify(function () {
                button = H.findChild(item.kindItem, "fullScreenButton")
                return button !== null && button.visible
            })
            verifyTouchSize(button, "full-screen button")
            var spy = createTemporaryObject(spyComponent, testCase, { target: item, signalName: "fullscreenRequested" })
            mouseClick(button, button.width / 2, 3)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][1], true)
        }

        // On a page shown smaller than its size, the block's own buttons
        // still have the touch size on the screen.
        function test_buttons_on_a_zoomed_out_page_data() {
            return [
                { tag: "video play", component: videoBlock, button: "playButton",
                  setup: function (b) { b.video = testDataDir + "/videos/clip.ogv" } },
                { tag: "web video play", component: videoBlock, button: "webPlayButton",
                  setup: function (b) { b.video = "https://example.org/clip" } },
                { tag: "picture full screen", component: imageBlock, button: "fullScreenButton",
                  setup: function (b) { b.image = testDataDir + "/picture.png" } }
            ]
        }

        function test_buttons_on_a_zoomed_out_page(data) {
            block = data.component.createObject(null)
            data.setup(block)
            item = itemComponent.createObject(zoomedStage, { "__block": block, "width": zoomedStage.width,
                                                             "height": zoomedStage.height })
            verify(item)
            item.updateScale(zoomed.scale)
            var button = null
            tryVerify(function () {
                button = H.findChild(item.kindItem, data.button)
                return button !== null && button.visible
            }, 30000)
            item.Window.window.update()
            testSupport.waitForFrame(item)
            verifyTouchSize(button, data.tag + " button")
            var a = button.mapToItem(item, 0, 0)
            var b = button.mapToItem(item, button.width, button.height)
            verify(a.x >= 0 && a.y >= 0 && b.x <= item.width + 0.5 && b.y <= item.height + 0.5, "inside the block")
            if (data.tag === "video play")
                shoot("zoomed_video")
        }

        Component {
            id: spyComponent
            SignalSpy { }
        }
    }
}
