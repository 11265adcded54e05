import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

Item {
    id: root
    width: 640
    height: 480

    Gui.PainterItem {
        id: painter
        anchors.fill: parent
    }

    SignalSpy {
        id: changedSpy
        target: painter
        signalName: "changed"
    }

    Component {
        id: lineListComponent
        Tesyra.LineList { }
    }
    Component {
        id: lineComponent
        Tesyra.Line { }
    }

    TestCase {
        name: "PainterItem"
        when: windowShown

        function init() {
            painter.clear()
            painter.enableDraw(false)
            painter.enableEraser(false)
            changedSpy.clear()
        }

        function drag(points) {
            mousePress(painter, points[0][0], points[0][1])
            for (var i = 1; i < points.length; ++i)
                mouseMove(painter, points[i][0], points[i][1])
            mouseRelease(painter, points[points.length - 1][0], points[points.length - 1][1])
        }

        function test_drag_gives_one_stroke_with_style_data() {
            return [
                { tag: "pen", type: 0, color: "red", width: 5 },
                { tag: "highlighter", type: 1, color: "yellow", width: 30 }
            ]
        }

        function test_drag_gives_one_stroke_with_style(data) {
            painter.enableDraw(true)
            painter.setDrawStyle(data.type, data.color, data.width)
            var points = [[100, 100], [120, 110], [140, 130], [180, 160]]
            drag(points)
            compare(changedSpy.count, 1)
            var list = painter.getCurrentLineList()
            verify(list)
            compare(list.count(), 1)
            var line = list.qmlList[0]
            compare(line.type, data.type)
            compare(line.color, data.color)
            compare(line.width, data.width)
            compare(line.screenWidth, 640)
            compare(line.screenHeight, 480)
            compare(line.count(), points.length)
            for (var i = 0; i < points.length; ++i) {
                compare(line.at(i).x, points[i][0])
                compare(line.at(i).y, points[i][1])
            }
            list.destroy()
        }

        function test_nothing_drawn_without_pen() {
            drag([[10, 10], [50, 50]])
            compare(changedSpy.count, 0)
            var list = painter.getCurrentLineList()
            compare(list.count(), 0)
            list.destroy()
        }

        function test_eraser_removes_whole_touched_stroke() {
            painter.enableDraw(true)
            painter.setDrawStyle(0, "black", 5)
            drag([[100, 100], [200, 100], [300, 100]])
            drag([[100, 300], [300, 300]])
            compare(painter.count, 2)
            painter.enableDraw(false)
            painter.enableEraser(true)
            changedSpy.clear()
            // Touch the middle of the first stroke only.
            drag([[200, 95], [205, 96]])
            compare(changedSpy.count, 1)
            compare(painter.count, 1)
            var list = painter.getCurrentLineList()
            compare(list.count(), 1)
            compare(list.qmlList[0].at(0).y, 300)
            list.destroy()
            // Far from everything: nothing goes.
            drag([[600, 20], [610, 30]])
            compare(painter.count, 1)
            compare(changedSpy.count, 1)
        }

        function test_update_line_list_shows_copies() {
            var list = lineListComponent.createObject(null)
            var line = lineComponent.createObject(null)
            line.addPoint(10, 10)
            line.addPoint(60, 80)
            line.type = 1
            line.color = "green"
            line.width = 12
            list.addLine(line)
            painter.updateLineList(list)
            compare(painter.count, 1)
            // The caller keeps and may destroy its list.
            list.destroy()
            line.destroy()
            testSupport.drainEvents()
            var back = painter.getCurrentLineList()
            compare(back.count(), 1)
            compare(back.qmlList[0].color, "green")
            compare(back.qmlList[0].type, 1)
            compare(back.qmlList[0].width, 12)
            compare(back.qmlList[0].count(), 2)
            back.destroy()
            painter.updateLineList(null)
            compare(painter.count, 0)
        }

        function test_touch_draws() {
            painter.enableDraw(true)
            painter.setDrawStyle(0, "blue", 5)
            var touch = touchEvent(painter)
            touch.press(0, painter, 50, 50).commit()
            touch.move(0, painter, 80, 60).commit()
            touch.move(0, painter, 120, 90).commit()
            touch.release(0, painter, 120, 90).commit()
            compare(painter.count, 1)
            var list = painter.getCurrentLineList()
            compare(list.qmlList[0].color, "blue")
            // Moves may be compressed; the stroke runs from press to release.
            var line = list.qmlList[0]
            verify(line.count() >= 2)
            compare(line.at(0).x, 50)
            compare(line.at(line.count() - 1).x, 120)
            compare(line.at(line.count() - 1).y, 90)
            list.destroy()
        }

        function test_screenshot_shows_strokes() {
            painter.enableDraw(true)
            painter.setDrawStyle(0, "red", 8)
            drag([[50, 50], [150, 150]])
            painter.Window.window.update()
            testSupport.waitForFrame(painter)
            var image = grabImage(painter)
            var c = image.pixel(100, 100)
            verify(Qt.colorEqual(c, "red"), "stroke pixel is " + c)
            // A canvas left without strokes shows none of them any more,
            // and the next stroke shows again.
            painter.clear()
            painter.Window.window.update()
            testSupport.waitForFrame(painter)
            c = grabImage(painter).pixel(100, 100)
            verify(!Qt.colorEqual(c, "red"), "cleared pixel is " + c)
            painter.setDrawStyle(0, "blue", 8)
            drag([[50, 150], [150, 50]])
            painter.Window.window.update()
            testSupport.waitForFrame(painter)
            c = grabImage(painter).pixel(100, 100)
            verify(Qt.colorEqual(c, "blue"), "new stroke pixel is " + c)
        }

        function test_eraser_takes_the_last_stroke_off_screen() {
            painter.enableDraw(true)
            painter.setDrawStyle(0, "red", 8)
            drag([[50, 100], [150, 100]])
            painter.Window.window.update()
            testSupport.waitForFrame(painter)
            verify(Qt.colorEqual(grabImage(painter).pixel(100, 100), "red"))
            painter.enableDraw(false)
            painter.enableEraser(true)
            drag([[100, 98], [101, 99]])
            compare(painter.count, 0)
            painter.Window.window.update()
            testSupport.waitForFrame(painter)
            var c = grabImage(painter).pixel(100, 100)
            verify(!Qt.colorEqual(c, "red"), "erased pixel is " + c)
        }
    }
}
