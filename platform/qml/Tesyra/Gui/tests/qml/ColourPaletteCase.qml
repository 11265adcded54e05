import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtQml 2.15
import QtTest 1.12
import Qt.test.qtestroot 1.0
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The colour palettes of the topic editor, opened as an author opens them,
// lay their swatches out alike: the text colour's of the text bar, the
// background colour's of More formats and the page colour's, those with
// "None" keeping it, whole, under the swatches; a swatch and "None" pick.
// Run in the language given (tst_colourpalette*.qml).
Item {
    id: root
    width: 1280
    height: 800

    property string language: "en"
    // The text of "None" in that language.
    property string noneText: "None"

    Component {
        id: viewComponent
        Gui.TopicView {
            width: 1280
            height: 800
        }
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
        name: "ColourPalette"
        // Started by the runner's signal, not by a binding: the switch of
        // language evaluates every binding again and would find it looping.
        when: false

        Connections {
            target: QTestRootObject
            function onWindowShownChanged() {
                if (QTestRootObject.windowShown)
                    testCase.when = true
            }
        }

        property var view: null
        property var opened: null
        property var spy: null

        function initTestCase() {
            // Before the editor is made: switching later lays out all again.
            verify(testSupport.useLanguage(root.language), root.language + " catalogues")
            view = viewComponent.createObject(root)
            verify(view)
            var topic = topicComponent.createObject(null)
            topic.name = "palettes"
            var spy = createTemporaryObject(signalSpyComponent, testCase, { target: view, signalName: "packageLoaded" })
            verify(view.load(topic))
            topic.destroy()
            if (spy.count === 0)
                spy.wait(10000)
        }

        function cleanupTestCase() {
            // The language stays: each test file runs in a process of its own.
            view.destroy()
        }

        function cleanup() {
            // A spy left on a picker that outlives the case would still hear it.
            if (spy)
                spy.target = null
            spy = null
            if (opened && opened.item.editorOpened)
                opened.item.closeEditor(false)
            opened = null
        }

        // A text block's editor, its popup opened without its transition.
        function openTextEditor() {
            var id = view.pageEditor.newBlock("text")
            var item = view.pageEditor.blockItem(id)
            var overlay = item.Overlay.overlay
            var hook = function () {
                var popup = H.findChild(item, "editorPopup")
                if (popup)
                    H.withoutTransitions(popup)
            }
            overlay.childrenChanged.connect(hook)
            try {
                verify(item.openEditor())
            } finally {
                overlay.childrenChanged.disconnect(hook)
            }
            tryVerify(function () { return item.editorOpened && item.blockEditor !== null }, 30000)
            opened = { item: item, editor: item.blockEditor }
            return opened.editor
        }

        // The picker, reached through the author's clicks.
        function textColour() {
            return findChild(openTextEditor(), "textColourButton")
        }
        function backgroundColour() {
            var editor = openTextEditor()
            mouseClick(findChild(editor, "moreFormatsButton"))
            var more = H.findChild(editor, "moreFormats")
            tryCompare(more, "opened", true, 30000)
            return findChild(more.contentItem, "backgroundColorPicker")
        }
        function pageColour() {
            return findChild(view, "pageColourButton")
        }

        // Opens the picker's palette with a click: its swatches' places
        // from the first one's, and its "None" button.
        function openPalette(picker) {
            verify(picker && picker.visible)
            mouseClick(picker)
            var palette = findChild(picker, "colourPalette")
            tryCompare(palette, "opened", true, 30000)
            var swatches = []
            tryVerify(function () {
                swatches = []
                for (var i = 0; i < Gui.Style.pageColours.length; ++i) {
                    var swatch = H.findAll(palette.contentItem, function (s) { return s.objectName === "colourSwatch" + i })[0]
                    if (!swatch || swatch.width <= 0)
                        return false
                    swatches.push(swatch)
                }
                return true
            }, 30000, "the swatches are laid out")
            testSupport.waitForFrame(palette.contentItem)
            var first = swatches[0].mapToItem(null, 0, 0)
            var places = swatches.map(function (s) {
                var p = s.mapToItem(null, 0, 0)
                return [Math.round(p.x - first.x), Math.round(p.y - first.y)]
            })
            var none = H.findAll(palette.contentItem, function (s) { return s.objectName === "noColourButton" })[0]
            return { palette: palette, swatches: swatches, places: places, none: none }
        }

        function closePalette(shown) {
            shown.palette.close()
            tryCompare(shown.palette, "visible", false, 30000)
        }

        function test_palettes_alike_data() {
            return [
                { tag: "text colour", open: textColour, none: false },
                { tag: "background colour of More formats", open: backgroundColour, none: true },
                { tag: "page colour", open: pageColour, none: true },
                // The page colour's button near the right edge of a narrow window.
                { tag: "page colour in a narrow window", open: pageColour, none: true, width: 900 }
            ]
        }

        function test_palettes_alike(data) {
            // The window as narrow as the case asks.
            var window = view.Window.window
            var wide = window.width
            window.width = data.width || wide
            tryCompare(window, "width", data.width || wide)
            view.width = window.width
            testSupport.waitForFrame(view)
            try {
                palettesAlike(data)
            } finally {
                window.width = wide
                view.width = wide
            }
        }

        function palettesAlike(data) {
            var shown = openPalette(data.open())
            // Six swatches a row, each column as wide as a swatch.
            var step = Gui.Style.swatchSize + Gui.Style.buttonSpacing
            for (var i = 0; i < shown.places.length; ++i) {
                compare(shown.places[i], [(i % 6) * step, Math.floor(i / 6) * step],
                        "swatch " + i + " of " + shown.places.length)
            }
            // Every swatch whole on the palette, and the palette in the view.
            var bounds = shown.palette.contentItem.mapToItem(null, 0, 0, shown.palette.contentItem.width,
                                                             shown.palette.contentItem.height)
            verify(bounds.x >= 0 && bounds.y >= 0 && bounds.x + bounds.width <= view.width
                   && bounds.y + bounds.height <= view.height, "the palette in the view: " + JSON.stringify(bounds))
            for (var s = 0; s < shown.swatches.length; ++s) {
                var r = shown.swatches[s].mapToItem(null, 0, 0, Gui.Style.swatchSize, Gui.Style.swatchSize)
                verify(r.x >= bounds.x - 0.5 && r.x + r.width <= bounds.x + bounds.width + 0.5
                       && r.y >= bounds.y - 0.5 && r.y + r.height <= bounds.y + bounds.height + 0.5,
                       "swatch " + s + " cut off: " + JSON.stringify(r) + " on " + JSON.stringify(bounds))
            }
            if (testShotDir !== "")
                grabImage(root).save(testShotDir + "/editor_palette_" + root.language + "_" + data.tag.replace(/ /g, "_") + ".png")
            var picker = shown.palette.parent
            while (picker && picker.picked === undefined)
                picker = picker.parent
            verify(picker)
            spy = createTemporaryObject(signalSpyComponent, testCase, { target: picker, signalName: "picked" })

            if (data.none) {
                verify(shown.none && shown.none.visible, "None offered")
                compare(shown.none.text, root.noneText)
                verify(shown.none.width >= shown.none.implicitWidth - 0.5,
                       "None's text cut: " + shown.none.width + " for " + shown.none.implicitWidth)
                var last = shown.swatches[shown.swatches.length - 1].mapToItem(null, 0, 0, Gui.Style.swatchSize,
                                                                              Gui.Style.swatchSize)
                var none = shown.none.mapToItem(null, 0, 0, shown.none.width, shown.none.height)
                verify(none.y >= last.y + last.height - 0.5, "None under the swatches")
                mouseClick(shown.none)
                tryCompare(shown.palette, "visible", false, 30000)
                compare(spy.count, 1)
                compare(spy.signalArguments[0][0], "")
                shown = openPalette(picker)
            } else {
                verify(!shown.none || !shown.none.visible, "no None for the text colour")
            }
            mouseClick(shown.swatches[7])
            tryCompare(shown.palette, "visible", false, 30000)
            compare(spy.signalArguments[spy.count - 1][0], Gui.Style.pageColours[7])
        }
    }
}
