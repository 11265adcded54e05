import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// A page as the learner's page view builds it: a zoom item whose body holds
// the grid of blocks and the painter over them.
Item {
    id: root
    width: 1000
    height: 700

    Component { id: textBlock; Tesyra.BlockText { } }
    Component { id: imageBlock; Tesyra.BlockImage { } }
    Component { id: quizBlock; Tesyra.BlockQuiz { } }
    Component { id: inputBlock; Tesyra.BlockInputText { } }
    Component { id: itemComponent; Gui.BlockItem { } }

    Gui.ZoomItem {
        id: zoom
        anchors.fill: parent
        color: "#eeeeee"
        contentItemWidth: 1024
        contentItemHeight: 768
        body: Rectangle {
            id: page
            width: 1024
            height: 768
            color: "white"
            border.color: "lightgrey"
            Gui.BlockLayout {
                id: layout
                anchors.fill: parent
                columns: 2
                rows: 2
            }
            Gui.PainterItem {
                id: painter
                anchors.fill: parent
            }
        }
        onCurrentScaleChanged: {
            for (var i = 0; i < layout.children.length; ++i)
                if (layout.children[i].updateScale)
                    layout.children[i].updateScale(currentScale)
        }
    }

    TestCase {
        name: "Page"
        when: windowShown
        property var blocks: []

        function add(component, cells, setup) {
            var b = component.createObject(null)
            setup(b)
            b.position = cells
            blocks.push(b)
            return itemComponent.createObject(layout, { "__block": b })
        }

        function test_page_with_blocks_and_strokes() {
            add(textBlock, [1], function (b) {
                b.text = "<h2>Fruits and vegetables</h2><p>Look at the picture, then answer the quiz.</p>"
            })
            add(imageBlock, [2], function (b) { b.image = testDataDir + "/picture.png" })
            var quiz = add(quizBlock, [3], function (b) {
                b.kind = 2
                b.question = "Which of these are fruits?"
                b.addChoice("Apple", true)
                b.addChoice("Carrot", false)
                b.addChoice("Pear", true)
                b.horizontal = false
            })
            var input = add(inputBlock, [4], function (b) { b.placeholder = "Write a fruit you like" })
            layout.refresh()
            zoom.resetZoom()
            compare(quiz.x, 0)
            compare(quiz.y, 384)
            compare(input.x, 512)

            // Answer through the zoomed page.
            zoom.Window.window.update()
            testSupport.waitForFrame(zoom)
            mouseClick(quiz.kindItem.choiceRepeater.itemAt(0))
            quiz.commit()
            verify(quiz.__block.getCheckedValue(0))

            // Draw over the page, then lock the blocks as the page view does.
            painter.enableDraw(true)
            painter.setDrawStyle(1, "yellow", 30)
            quiz.locked = true
            var p0 = painter.mapToItem(root, 560, 120)
            var p1 = painter.mapToItem(root, 900, 140)
            mousePress(root, p0.x, p0.y)
            mouseMove(root, (p0.x + p1.x) / 2, (p0.y + p1.y) / 2)
            mouseMove(root, p1.x, p1.y)
            mouseRelease(root, p1.x, p1.y)
            compare(painter.count, 1)
            var lines = painter.getCurrentLineList()
            var line = lines.qmlList[0]
            // Content units, whatever the zoom.
            fuzzyCompare(line.at(0).x, 560, 2)
            fuzzyCompare(line.at(line.count() - 1).x, 900, 2)
            compare(line.screenWidth, 1024)
            lines.destroy()
            painter.enableDraw(false)
            quiz.locked = false

            zoom.Window.window.update()
            testSupport.waitForFrame(zoom)
            wait(100)
            if (testShotDir !== "")
                grabImage(root).save(testShotDir + "/page.png")
            zoom.zoomIn()
            zoom.zoomIn()
            zoom.Window.window.update()
            testSupport.waitForFrame(zoom)
            if (testShotDir !== "")
                grabImage(root).save(testShotDir + "/page_zoomed.png")
        }
    }
}
