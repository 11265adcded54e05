import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// A selected block at the top of the page with no free room on the page
// above or below it shows its buttons over the page's margin above it: its
// content keeps its place and size (the last of five quiz choices stays in
// sight), the buttons cover neither the block nor the editor's bar, and
// they work.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: viewComponent
        Gui.TopicView { }
    }

    Component {
        id: topicComponent
        Tesyra.Topic { }
    }

    Component {
        id: signalSpyComponent
        SignalSpy { }
    }

    TestCase {
        id: testCase
        name: "TopRowTools"
        when: windowShown

        function openEditor(name, width, height) {
            var view = createTemporaryObject(viewComponent, root, { width: width, height: height })
            verify(view)
            var topic = topicComponent.createObject(null)
            topic.name = name
            var spy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            if (spy.count === 0)
                spy.wait(10000)
            return view
        }

        function storedBlock(view, id) {
            var page = view.pageEditor.pageAt(view.pageEditor.currentIndex)
            var blocks = page.blockQmlList
            for (var i = 0; i < blocks.length; ++i) {
                if (blocks[i].id === id)
                    return blocks[i]
            }
            return null
        }

        function rectOf(item, view) {
            return item.mapToItem(view, 0, 0, item.width, item.height)
        }

        function overlaps(a, b) {
            return a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5
                    && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5
        }

        function near(a, b) {
            return Math.abs(a.x - b.x) < 1 && Math.abs(a.y - b.y) < 1 && Math.abs(a.width - b.width) < 1
                    && Math.abs(a.height - b.height) < 1
        }

        // quiz and other: [row, column, rows, columns] on the page's grid
        // (3 x 3, or of gridRows rows); vertical: the choices one under the
        // other; page: the course's size; width, height: the editor's.
        function test_top_row_tools_data() {
            return [
                { tag: "choices one under the other", quiz: [0, 0, 1, 3], other: [1, 0, 1, 3], gridRows: 2,
                  vertical: true },
                { tag: "quiz across the top, a block below", quiz: [0, 0, 1, 3], other: [1, 0, 2, 3] },
                { tag: "quiz filling the page", quiz: [0, 0, 3, 3] },
                { tag: "two rows at the right, a block below", quiz: [0, 2, 2, 1], other: [2, 2, 1, 1] },
                { tag: "small window", quiz: [0, 0, 1, 3], other: [1, 0, 2, 3], width: 900, height: 600 },
                { tag: "portrait course", quiz: [0, 0, 1, 3], other: [1, 0, 2, 3], page: [600, 900] },
                { tag: "course larger than the screen", quiz: [0, 0, 3, 3], page: [2560, 1600] },
            ]
        }

        function test_top_row_tools(data) {
            var view = openEditor("tools " + data.tag, data.width || 1280, data.height || 800)
            var editor = view.pageEditor
            if (data.page) {
                view.packageModel.width = data.page[0]
                view.packageModel.height = data.page[1]
            }
            var grid = editor.layout
            if (data.gridRows)
                editor.setRowCount(data.gridRows)
            var id = editor.newBlock("quiz")
            verify(editor.placeBlock(id, data.quiz[0], data.quiz[1], data.quiz[2], data.quiz[3]))
            var quiz = storedBlock(view, id)
            quiz.question = "Which of these live in the sea?"
            quiz.horizontal = !data.vertical
            quiz.cleanChoices()
            quiz.cleanResults()
            var choices = ["The whale", "The cow", "The octopus", "The fox", "The crab"]
            for (var i = 0; i < choices.length; ++i)
                quiz.addChoice(choices[i], i % 2 === 0)
            if (data.other) {
                var other = editor.newBlock("text")
                verify(editor.placeBlock(other, data.other[0], data.other[1], data.other[2], data.other[3]))
            }
            editor.reloadPage()
            var item = null
            tryVerify(function () {
                item = editor.blockItem(id)
                var k = item ? item.kindItem : null
                return k && k.choiceRepeater && k.choiceRepeater.count === choices.length
                        && k.choiceRepeater.itemAt(choices.length - 1).height > 0
                        && Math.abs(item.height - data.quiz[2] * grid.cellHeight) < 1
                        && Math.abs(item.width - data.quiz[3] * grid.cellWidth) < 1
            }, 30000, "the quiz is laid out")
            view.Window.window.update()
            testSupport.waitForFrame(view)
            var last = item.kindItem.choiceRepeater.itemAt(choices.length - 1)
            var contentBefore = rectOf(item.kindItem, view)
            var lastBefore = rectOf(last, view)
            var block = rectOf(item, view)
            verify(lastBefore.y + lastBefore.height <= block.y + block.height + 0.5,
                   "the fifth choice is in sight before the block is selected")

            editor.selectedBlockId = id
            var buttons = ["editButton", "copyButton", "removeButton"].map(function (name) {
                return findChild(item, name)
            })
            tryVerify(function () { return buttons.every(function (b) { return b && b.visible && b.width > 0 }) }, 30000)
            view.Window.window.update()
            testSupport.waitForFrame(view)
            if (testShotDir !== "")
                grabImage(view).save(testShotDir + "/editor_top_row_tools_" + data.tag.replace(/ /g, "_") + ".png")

            verify(near(rectOf(item.kindItem, view), contentBefore), "the content moved or shrank: "
                   + JSON.stringify(rectOf(item.kindItem, view)) + " was " + JSON.stringify(contentBefore))
            verify(near(rectOf(last, view), lastBefore), "the fifth choice moved")
            var sheet = rectOf(findChild(editor, "pageSheet"), view)
            var area = rectOf(editor, view)
            for (var b = 0; b < buttons.length; ++b) {
                var r = rectOf(buttons[b], view)
                verify(!overlaps(r, block), buttons[b].objectName + " over the block")
                verify(r.y + r.height <= sheet.y + 0.5 && r.y >= area.y - 0.5,
                       buttons[b].objectName + " not over the page's margin: " + JSON.stringify(r) + " page "
                       + JSON.stringify(sheet) + " editor " + JSON.stringify(area))
                verify(r.x >= sheet.x - 0.5 && r.x + r.width <= sheet.x + sheet.width + 0.5,
                       buttons[b].objectName + " beside the page")
            }

            // The buttons take the pointer.
            Tesyra.Clipboard.clear()
            mouseClick(buttons[1])
            verify(Tesyra.Clipboard.hasBlock(), "the copy button copies")

            // Unselected, the block is as before.
            editor.selectedBlockId = -1
            tryVerify(function () { return !buttons[0].visible }, 30000)
            verify(near(rectOf(item.kindItem, view), contentBefore))
        }
    }
}
