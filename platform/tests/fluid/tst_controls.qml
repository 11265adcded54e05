import QtQuick 2.10
import QtQuick.Window 2.2
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtTest 1.2
import Fluid.Core 1.0
import Fluid.Controls 1.0 as FluidControls
import "../../../app/tests/pages/helpers.js" as H

Item {
    id: root
    width: 800
    height: 600

    // Shown and hidden at once, without the style's transitions: what is
    // checked is its place and its own timer.
    FluidControls.SnackBar {
        id: snackBar
        duration: 150
        enter: null
        exit: null
    }

    FluidControls.Placeholder {
        id: placeholder
        width: 400
        height: 300
        text: "Welcome"
        subText: "Tap to go on"
        icon.source: Qt.resolvedUrl("../../qml/Fluid/Controls/icons/search.svg")
        icon.width: 120
        icon.height: 60
        icon.color: "transparent"
        MouseArea {
            id: placeholderArea
            anchors.fill: parent
        }
    }

    // Texts too long for its width: they wrap.
    Component {
        id: narrowPlaceholderComponent
        Item {
            property alias placeholder: narrowPlaceholder
            width: 150
            height: 300
            FluidControls.Placeholder {
                id: narrowPlaceholder
                anchors.centerIn: parent
                width: parent.width * 0.8
                text: "Welcome to the content management system of the school"
                subText: "Please sign in to reach the contents of your classes"
                icon.source: Qt.resolvedUrl("../../qml/Fluid/Controls/icons/search.svg")
            }
        }
    }

    Component {
        id: lineComponent
        Label {}
    }

    Component {
        id: iconComponent
        FluidControls.Icon {
            source: Qt.resolvedUrl("../../qml/Fluid/Controls/icons/menu.svg")
            size: 48
        }
    }

    Component {
        id: cardComponent
        FluidControls.Card {
            width: 200
            height: 100
            padding: 16
            Label { id: cardLabel; objectName: "cardLabel"; text: "Inside" }
        }
    }

    SignalSpy { id: placeholderClicks; target: placeholderArea; signalName: "clicked" }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_snackBar_data() {
            return [
                { tag: "fullWidth", fullWidth: true },
                { tag: "fitted", fullWidth: false }
            ];
        }

        function test_snackBar(data) {
            snackBar.fullWidth = data.fullWidth;
            snackBar.open("Alice is now connected");
            tryCompare(snackBar, "opened", true);
            compare(snackBar.text, "Alice is now connected");
            if (data.fullWidth) {
                compare(snackBar.width, root.width);
            } else {
                verify(snackBar.width < root.width);
                compare(snackBar.x, Math.round((root.width - snackBar.width) / 2));
            }
            verify(snackBar.y + snackBar.height <= root.height);
            // It goes away by itself.
            tryCompare(snackBar, "visible", false, 3000);
            // A second message while one shows replaces it and starts the time again.
            snackBar.open("first");
            snackBar.open("second");
            compare(snackBar.text, "second");
            tryCompare(snackBar, "visible", false, 3000);
        }

        function test_placeholder() {
            var labels = [];
            function collect(item) {
                for (var i = 0; i < item.children.length; ++i) {
                    var c = item.children[i];
                    if (c.text !== undefined && c.visible)
                        labels.push(c.text);
                    collect(c);
                }
            }
            collect(placeholder);
            verify(labels.indexOf("Welcome") >= 0);
            verify(labels.indexOf("Tap to go on") >= 0);
            var image = H.findChild(placeholder, "placeholderIcon");
            verify(image.visible);
            compare(image.width, 120);
            compare(image.height, 60);
            tryCompare(image, "status", Image.Ready);
            mouseClick(placeholder);
            compare(placeholderClicks.count, 1);
        }

        // Its implicit width is that of its widest text on one line, however
        // narrow it is made (and with no binding loop on the way); the texts
        // wrap within its width.
        function test_placeholderWrapped() {
            var page = createTemporaryObject(narrowPlaceholderComponent, root);
            verify(page);
            var narrow = page.placeholder;
            var shown = [];
            function collect(item) {
                for (var i = 0; i < item.children.length; ++i) {
                    var c = item.children[i];
                    if (c.text !== undefined && c.visible)
                        shown.push(c);
                    collect(c);
                }
            }
            collect(narrow);
            compare(shown.length, 2);
            var widest = H.findChild(narrow, "placeholderIcon").width;
            for (var i = 0; i < shown.length; ++i) {
                verify(shown[i].width <= narrow.width, shown[i].text);
                verify(shown[i].lineCount > 1, shown[i].text);
                var line = createTemporaryObject(lineComponent, root, { text: shown[i].text, font: shown[i].font });
                widest = Math.max(widest, line.implicitWidth);
            }
            compare(narrow.width, 120);
            verify(widest > narrow.width, widest);
            compare(narrow.implicitWidth, widest);
            verify(narrow.implicitHeight > 0);
        }

        function test_iconTint_data() {
            return [
                { tag: "red", color: "red", r: 255, g: 0, b: 0 },
                { tag: "blue", color: "#0000ff", r: 0, g: 0, b: 255 }
            ];
        }

        function test_iconTint(data) {
            var icon = createTemporaryObject(iconComponent, root, { color: data.color });
            tryCompare(icon, "status", Image.Ready);
            icon.Window.window.update();
            waitForRendering(icon);
            var image = grabImage(icon);
            // The middle bar of the menu glyph.
            var c = image.pixel(24, 24);
            compare(c.a, 1);
            fuzzyCompare(c.r * 255, data.r, 2);
            fuzzyCompare(c.g * 255, data.g, 2);
            fuzzyCompare(c.b * 255, data.b, 2);
            compare(icon.width, 48);
        }

        function test_card() {
            var card = createTemporaryObject(cardComponent, root);
            var label = H.findChild(card.contentItem, "cardLabel");
            verify(label);
            compare(label.mapToItem(card, 0, 0).x, 16);
            verify(card.Material.elevation > 0);
        }

        function test_helpers() {
            compare(Units.smallSpacing, 8);
            compare(Units.largeSpacing, 16);
            compare(Units.iconSizes.medium, 48);
            compare(Units.fontSizes.body, 16);
            compare(Units.fontSizes.title, 20);
        }
    }
}
