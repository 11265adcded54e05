import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

Item {
    id: root
    width: 800
    height: 600

    Component { id: textBlock; Tesyra.BlockText { } }
    Component { id: itemComponent; Gui.BlockItem { } }

    Gui.BlockLayout {
        id: layout
        width: 600
        height: 400
        columns: 3
        rows: 2
    }

    Gui.ZoomItem {
        id: zoom
        x: 0
        y: 0
        width: 400
        height: 300
        contentItemWidth: 800
        contentItemHeight: 400
        body: Rectangle {
            id: page
            width: 800
            height: 400
            color: "lightyellow"
            Rectangle { x: 10; y: 10; width: 40; height: 40; color: "red" }
        }
    }

    // The same view without the program's pinch area (see initTestCase).
    Gui.ZoomItem {
        id: fallbackZoom
        x: 400
        y: 300
        width: 400
        height: 300
        contentItemWidth: 800
        contentItemHeight: 400
        body: Rectangle {
            width: 800
            height: 400
            color: "lightblue"
        }
    }

    Component {
        id: freshZoomComponent
        Gui.ZoomItem {
            width: 400
            height: 300
            contentItemWidth: 800
            contentItemHeight: 400
            body: Rectangle { width: 800; height: 400; color: "white" }
        }
    }

    SignalSpy { id: layoutSpy; target: layout; signalName: "layoutChanged" }
    SignalSpy { id: scaleSpy; target: zoom; signalName: "currentScaleChanged" }

    TestCase {
        name: "BlockLayout"
        when: windowShown
        property var blocks: []
        property var items: []

        function cleanup() {
            for (var i = 0; i < items.length; ++i)
                items[i].destroy()
            testSupport.drainEvents()
            for (var j = 0; j < blocks.length; ++j)
                blocks[j].destroy()
            items = []
            blocks = []
        }

        function add(cells) {
            var b = textBlock.createObject(null, { "text": "cells " + cells })
            b.position = cells
            var it = itemComponent.createObject(layout, { "__block": b })
            blocks.push(b)
            items.push(it)
            return it
        }

        function test_refresh_places_blocks_at_their_cells_data() {
            return [
                { tag: "first cell", cells: [1], x: 0, y: 0, w: 200, h: 200 },
                { tag: "last cell", cells: [6], x: 400, y: 200, w: 200, h: 200 },
                { tag: "row span", cells: [2, 5], x: 200, y: 0, w: 200, h: 400 },
                { tag: "rectangle", cells: [2, 3, 5, 6], x: 200, y: 0, w: 400, h: 400 },
                { tag: "whole row", cells: [4, 5, 6], x: 0, y: 200, w: 600, h: 200 }
            ]
        }

        function test_refresh_places_blocks_at_their_cells(data) {
            var it = add(data.cells)
            layoutSpy.clear()
            layout.refresh()
            compare(layoutSpy.count, 1)
            compare(it.x, data.x)
            compare(it.y, data.y)
            compare(it.width, data.w)
            compare(it.height, data.h)
        }

        function test_resize_lays_out_again() {
            var it = add([6])
            layout.refresh()
            layout.width = 900
            tryCompare(it, "x", 600, 30000)
            compare(it.width, 300)
            layout.width = 600
            tryCompare(it, "x", 400, 30000)
        }

        function test_full_screen_fills_the_layout_and_hides_the_others() {
            var a = add([1])
            var b = add([6])
            layout.refresh()
            a.activate()
            b.deactivate()
            a.setFullScreen(true)
            b.setFullScreen(true)
            verify(a.__fullscreen)
            compare(a.width, layout.width)
            compare(a.height, layout.height)
            verify(!b.visible)
            a.setFullScreen(false)
            b.setFullScreen(false)
            verify(b.visible)
            compare(a.width, 200)
        }
    }

    TestCase {
        name: "ZoomItem"
        when: windowShown

        function initTestCase() {
            verify(fallbackZoom.multiPinchArea)
            fallbackZoom.multiPinchArea.destroy()
            tryVerify(function () { return !fallbackZoom.multiPinchArea }, 30000)
        }

        function init() {
            zoom.resetZoom()
            fallbackZoom.resetZoom()
            scaleSpy.clear()
        }

        // Wheel and Ctrl + wheel zoom alike, one step per notch, with the
        // program's pinch area and with Qt's own.
        function test_wheel_zoom_with_either_pinch_area_data() {
            return [
                { tag: "pinch area, wheel", pinch: true, modifiers: Qt.NoModifier },
                { tag: "pinch area, Ctrl + wheel", pinch: true, modifiers: Qt.ControlModifier },
                { tag: "fallback, wheel", pinch: false, modifiers: Qt.NoModifier },
                { tag: "fallback, Ctrl + wheel", pinch: false, modifiers: Qt.ControlModifier }
            ]
        }

        function test_wheel_zoom_with_either_pinch_area(data) {
            var view = data.pinch ? zoom : fallbackZoom
            compare(!!view.multiPinchArea, data.pinch)
            compare(view.currentScale, 0.5)
            mouseWheel(view, 200, 150, 0, 240, Qt.NoButton, data.modifiers)
            fuzzyCompare(view.currentScale, 0.78125, 1e-9)
            mouseWheel(view, 200, 150, 0, -120, Qt.NoButton, data.modifiers)
            fuzzyCompare(view.currentScale, 0.625, 1e-9)
            // The content point under the pointer stays under it.
            mouseWheel(view, 100, 80, 0, 120, Qt.NoButton, data.modifiers)
            var ux = (view.flickable.contentX + 100 - view.contentHolder.offsetX) / view.currentScale
            mouseWheel(view, 100, 80, 0, 120, Qt.NoButton, data.modifiers)
            fuzzyCompare((view.flickable.contentX + 100 - view.contentHolder.offsetX) / view.currentScale, ux, 0.5)
            // No wheel zoom while the view is not interactive (drawing).
            var before = view.currentScale
            view.interactive = false
            mouseWheel(view, 200, 150, 0, 120, Qt.NoButton, data.modifiers)
            view.interactive = true
            compare(view.currentScale, before)
        }

        function test_fit() {
            // 800 x 400 into 400 x 300: the width decides.
            compare(zoom.currentScale, 0.5)
            zoom.zoomIn()
            zoom.resetZoom()
            compare(zoom.currentScale, 0.5)
            compare(zoom.flickable.contentX, 0)
        }

        // A page shown whole has no scroll bars; zoomed in it has both,
        // and shown whole again they are off.
        function test_scroll_bars_when_zoomed_in() {
            var view = createTemporaryObject(freshZoomComponent, root)
            verify(view)
            var flick = view.flickable
            testSupport.drainEvents()
            compare(flick.ScrollBar.vertical, null)
            compare(flick.ScrollBar.horizontal, null)
            view.zoomIn()
            view.zoomIn()
            view.zoomIn()
            verify(flick.contentWidth > flick.width && flick.contentHeight > flick.height)
            tryVerify(function () { return flick.ScrollBar.vertical !== null && flick.ScrollBar.horizontal !== null },
                      30000)
            compare(flick.ScrollBar.vertical.policy, ScrollBar.AsNeeded)
            compare(flick.ScrollBar.horizontal.policy, ScrollBar.AsNeeded)
            compare(flick.ScrollBar.vertical.parent, flick)
            view.resetZoom()
            compare(flick.ScrollBar.vertical.policy, ScrollBar.AlwaysOff)
            compare(flick.ScrollBar.horizontal.policy, ScrollBar.AlwaysOff)
        }

        function test_zoom_steps() {
            zoom.zoomIn()
            compare(zoom.currentScale, 0.625)
            zoom.zoomIn()
            fuzzyCompare(zoom.currentScale, 0.78125, 1e-9)
            zoom.zoomOut()
            compare(zoom.currentScale, 0.625)
            compare(scaleSpy.count, 3)
        }

        function test_zoom_out_stops_at_fit_without_minimum() {
            zoom.zoomOut()
            compare(zoom.currentScale, 0.5)
            zoom.minimumScale = 0.2
            zoom.zoomOut()
            compare(zoom.currentScale, 0.4)
            zoom.minimumScale = 0
        }

        function test_zoom_in_is_bounded() {
            for (var i = 0; i < 40; ++i)
                zoom.zoomIn()
            compare(zoom.currentScale, zoom.maximumScale)
        }

        function test_wheel_zooms_about_pointer() {
            verify(zoom.multiPinchArea, "the program's pinch area is registered")
            mouseWheel(zoom, 100, 100, 0, 120)
            compare(zoom.currentScale, 0.625)
            // The content point under the pointer stays under it.
            var u = (zoom.flickable.contentX + 100 - zoom.contentHolder.offsetX) / zoom.currentScale
            mouseWheel(zoom, 100, 100, 0, -120)
            compare(zoom.currentScale, 0.5)
            mouseWheel(zoom, 300, 200, 0, 240)
            verify(zoom.currentScale > 0.625)
            var ux = (zoom.flickable.contentX + 300 - zoom.contentHolder.offsetX) / zoom.currentScale
            fuzzyCompare(ux, (300 - 0) / 0.5, 2)
        }

        function test_mouse_drag_on_the_page_pans() {
            zoom.zoomIn()
            zoom.zoomIn()
            zoom.zoomIn()
            var before = zoom.flickable.contentX
            mouseDrag(zoom, 300, 150, -120, 0)
            tryVerify(function () { return zoom.flickable.contentX > before }, 30000)
        }

        function test_pan_when_zoomed() {
            zoom.zoomIn()
            zoom.zoomIn()
            zoom.zoomIn()
            verify(zoom.flickable.contentWidth > zoom.width)
            var before = zoom.flickable.contentX
            mouseDrag(zoom, 300, 150, -150, 0)
            tryVerify(function () { return zoom.flickable.contentX > before }, 30000)
        }

        function test_fit_follows_resize() {
            zoom.width = 800
            compare(zoom.currentScale, 0.75)
            zoom.width = 400
            compare(zoom.currentScale, 0.5)
        }
    }
}
