import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui

// One block of a page in the learner's read-and-answer form. The item shows
// and answers the block it is given in __block; commit() writes the answer
// back into that block through its setters. In the editing form (editable
// true) the author selects the block, drags it to other cells of the grid,
// resizes it from its corner and edits it in a dialog; every change leaves
// as a request signal carrying the new values, the block itself is never
// changed here.
// isMobile marks a touch screen: no hover tool tips, a drag over a text
// field moves the page instead of selecting, and the on-screen keyboard
// goes away when the block is left.
// The item reaches nothing of the program that shows it: the page gives it
// the package it shows (coursePackage) and carries out what it asks for, a
// web address to open (linkRequested) or a glossary entry to show
// (definitionRequested, from a text's "tesyra://definition/<name>" links).
Item {
    id: blockItem

    property var __block: null
    property bool editable: false
    property bool isMobile: false
    property bool locked: false
    readonly property alias __fullscreen: priv.fullscreen
    readonly property alias __active: priv.active
    readonly property alias __scale: priv.scale
    // How much the block's own buttons are enlarged where the page is shown
    // smaller than its size, so that they keep their size on the screen.
    readonly property real controlScale: priv.scale > 0 && priv.scale < 1 ? Math.min(4, 1 / priv.scale) : 1
    readonly property alias kindItem: kindLoader.item
    readonly property string kind: __block ? String(__block.type) : ""
    // Editing form only.
    property bool selected: false
    property string mediaFolder: ""
    // The package the page shows: its glossary answers the texts'
    // definition links, and its folder holds the course's pictures when
    // mediaFolder is empty.
    property var coursePackage: null
    readonly property string courseFolder: mediaFolder !== "" ? mediaFolder
        : (coursePackage && coursePackage.directory ? String(coursePackage.directory) : "")
    readonly property bool editing: priv.editorOpen
    readonly property var blockEditor: editingLoader.item ? editingLoader.item.blockEditor : null
    readonly property bool editorOpened: editingLoader.item && editingLoader.item.popup
                                         ? editingLoader.item.popup.opened : false
    // Set once the item has had a size: the views lay their texts out from
    // then on, at the size they are shown at, instead of at no width first.
    readonly property alias __placed: priv.placed

    signal fullscreenRequested(int id, bool enable)
    signal selectionRequested(int id)
    // Requests the page carries out (the window's showWebPage and
    // showDefinitionPage).
    signal linkRequested(string url)
    signal definitionRequested(string title, string definition, string image)
    // Editing form: the block on other cells, an edited copy (owned by the
    // sender, copied by the receiver), removal and copy.
    signal geometryRequested(int id, int row, int column, int rowSpan, int columnSpan)
    signal changeRequested(var block)
    signal removeRequested(int id)
    signal copyRequested(int id)

    function blockId() {
        return __block ? __block.id : -1
    }

    function commit() {
        if (kindLoader.item && kindLoader.item.commit)
            kindLoader.item.commit()
    }

    function activate() {
        priv.active = true
    }

    function deactivate() {
        priv.active = false
        if (isMobile)
            Qt.inputMethod.hide()
        if (kindLoader.item && kindLoader.item.pause)
            kindLoader.item.pause()
    }

    function updateScale(scale) {
        if (scale > 0)
            priv.scale = scale
    }

    // Enter full screen when this item is the active one; the others stay
    // hidden meanwhile. Leaving lays the page out again.
    function setFullScreen(enable) {
        priv.hiddenByOther = enable && !priv.active
        if (priv.fullscreen === (enable && priv.active))
            return
        priv.fullscreen = enable && priv.active
        if (!priv.fullscreen && parent && parent.refresh)
            parent.refresh()
    }

    function requestFullScreen(enable) {
        fullscreenRequested(blockId(), enable)
    }

    // Opens the editor on a copy of the block.
    function openEditor() {
        if (!editable || !__block || priv.editorOpen || !editingLoader.item)
            return false
        // The editor opens once made for the copy.
        priv.work = null
        priv.work = Gui.EditorSupport.copyBlock(__block)
        priv.editorOpen = priv.work !== null
        return priv.editorOpen
    }

    // Ends the editor; with apply the edited copy is sent out. The editor
    // itself goes a moment later, as this may run inside one of its
    // handlers.
    function closeEditor(apply) {
        if (!priv.editorOpen)
            return false
        var work = priv.work
        var editor = blockEditor
        // Fields that cannot be stored keep the editor open, saying why.
        if (apply && editor && !editor.canApply())
            return false
        if (apply && editor)
            editor.apply()
        priv.editorOpen = false
        if (editingLoader.item && editingLoader.item.popup)
            editingLoader.item.popup.close()
        if (apply)
            changeRequested(work)
        Qt.callLater(priv.releaseEditor)
        return apply
    }

    // The cells under the item's current place and size.
    function requestGeometry() {
        var layout = parent
        if (!layout || !layout.cellWidth || !layout.cellHeight || !__block)
            return
        var column = Math.round(x / layout.cellWidth)
        var row = Math.round(y / layout.cellHeight)
        var columnSpan = Math.max(1, Math.round(width / layout.cellWidth))
        var rowSpan = Math.max(1, Math.round(height / layout.cellHeight))
        geometryRequested(blockId(), row, column, rowSpan, columnSpan)
    }

    onWidthChanged: priv.checkPlaced()
    onHeightChanged: priv.checkPlaced()
    Component.onCompleted: priv.checkPlaced()

    visible: !priv.hiddenByOther
    // A selected block and its buttons are drawn above the other blocks.
    z: priv.fullscreen ? 100 : (editable && selected ? 50 : 0)

    states: State {
        when: priv.fullscreen && blockItem.parent
        PropertyChanges {
            target: blockItem
            x: 0
            y: 0
            width: blockItem.parent.width
            height: blockItem.parent.height
        }
    }

    QtObject {
        id: priv
        property bool fullscreen: false
        property bool hiddenByOther: false
        property bool active: true
        property real scale: 1.0
        property var work: null
        property bool editorOpen: false
        property bool dragging: false
        property bool placed: false
        // Where the selected block's buttons go so that they hide none of
        // its content nor another block (and its controls): over its top
        // edge when the page has free room above it, else under its bottom
        // edge when there is free room there, else, for a block at the top
        // of the page, over the page's margin above it, else in a strip of
        // their own at its top, with the content below it.
        // Their room on the page, enlarged with controlScale.
        property real buttonHeight: Gui.Style.blockButtonSize * blockItem.controlScale
        property real buttonWidth: 3 * Gui.Style.blockButtonSize * blockItem.controlScale
        readonly property real buttonRoom: buttonHeight + Gui.Style.blockButtonGap
        readonly property real buttonX: Math.max(-blockItem.x, blockItem.width - buttonWidth - Gui.Style.blockButtonGap)
        readonly property string buttonPlace: {
            if (!blockItem.editable || !blockItem.selected || fullscreen)
                return ""
            var layout = blockItem.parent
            var left = blockItem.x + buttonX
            if (blockItem.y >= buttonRoom && !coversBlock(left, blockItem.y - buttonRoom, buttonWidth, buttonRoom))
                return "above"
            var bottom = blockItem.y + blockItem.height
            if (layout && layout.height - bottom >= buttonRoom && !coversBlock(left, bottom, buttonWidth, buttonRoom))
                return "below"
            if (blockItem.y < buttonRoom && !coversBlock(left, blockItem.y - buttonRoom, buttonWidth, buttonRoom))
                return "above"
            return "inside"
        }

        // Whether a rectangle of the page lies over another shown block.
        function coversBlock(x, y, width, height) {
            var layout = blockItem.parent
            if (!layout)
                return false
            var items = layout.children
            for (var i = 0; i < items.length; ++i) {
                var other = items[i]
                if (other === blockItem || !other.visible || other.__block === undefined || !other.__block
                        || other.width <= 0 || other.height <= 0)
                    continue
                if (x < other.x + other.width - 0.5 && other.x < x + width - 0.5
                        && y < other.y + other.height - 0.5 && other.y < y + height - 0.5)
                    return true
            }
            return false
        }

        function checkPlaced() {
            if (!placed && blockItem.width > 0 && blockItem.height > 0)
                placed = true
        }

        function releaseEditor() {
            if (!editorOpen)
                work = null
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: (blockItem.__block ? blockItem.__block.marginTop : 0)
                           + (priv.buttonPlace === "inside" ? priv.buttonRoom : 0)
        anchors.bottomMargin: blockItem.__block ? blockItem.__block.marginBottom : 0
        anchors.leftMargin: blockItem.__block ? blockItem.__block.marginLeft : 0
        anchors.rightMargin: blockItem.__block ? blockItem.__block.marginRight : 0
        color: priv.fullscreen ? Material.background
                               : (blockItem.__block && blockItem.__block.backgroundColor !== ""
                                  ? blockItem.__block.backgroundColor : "transparent")
        clip: true

        Loader {
            id: kindLoader
            anchors.fill: parent
            sourceComponent: {
                switch (blockItem.kind) {
                case "text": return textComponent
                case "image": return imageComponent
                case "video": return videoComponent
                case "link": return linkComponent
                case "input_text": return inputTextComponent
                case "quiz": return quizComponent
                default: return null
                }
            }
        }
    }

    // A tap on the block asks the page to select it; buttons inside keep
    // their clicks.
    TapHandler {
        enabled: !blockItem.locked
        gesturePolicy: TapHandler.DragThreshold
        onTapped: blockItem.selectionRequested(blockItem.blockId())
    }

    // While drawing, erasing or zooming nothing below takes input.
    MouseArea {
        anchors.fill: parent
        visible: blockItem.locked
        enabled: blockItem.locked
        hoverEnabled: true
        preventStealing: false
        propagateComposedEvents: false
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = false
    }

    // Editing form: selection frame, move, resize and the editor, made only
    // when editable.
    Loader {
        id: editingLoader
        anchors.fill: parent
        z: 10
        active: blockItem.editable
        sourceComponent: Item {
            readonly property var popup: popupLoader.item ? popupLoader.item.popup : null
            readonly property var blockEditor: popupLoader.item ? popupLoader.item.blockEditor : null

            Rectangle {
                anchors.fill: parent
                visible: blockItem.editable
                color: "transparent"
                border.width: (blockItem.selected ? Gui.Style.selectedBorderWidth : 1) * blockItem.controlScale
                border.color: blockItem.selected ? blockItem.Material.accent : Gui.Style.borderColor
                z: 9
            }

            MouseArea {
                id: editArea
                objectName: "editArea"
                anchors.fill: parent
                visible: blockItem.editable
                enabled: blockItem.editable && !blockItem.locked
                z: 10
                drag.target: blockItem.editable ? blockItem : null
                drag.threshold: 8
                onPressed: blockItem.selectionRequested(blockItem.blockId())
                onPositionChanged: if (drag.active) priv.dragging = true
                onReleased: {
                    if (priv.dragging) {
                        priv.dragging = false
                        blockItem.requestGeometry()
                    }
                }
                onDoubleClicked: blockItem.openEditor()
            }

            // The corner handle and the buttons, only on the selected block.
            Loader {
                anchors.fill: parent
                z: 11
                active: blockItem.selected
                sourceComponent: Item {
                    Rectangle {
                        id: resizeHandle
                        objectName: "resizeHandle"
                        width: Gui.Style.handleSize
                        height: Gui.Style.handleSize
                        radius: Gui.Style.handleRadius
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        scale: blockItem.controlScale
                        transformOrigin: Item.BottomRight
                        visible: blockItem.editable && blockItem.selected
                        color: blockItem.Material.accent
                        z: 11
                        MouseArea {
                            id: resizeArea
                            anchors.fill: parent
                            anchors.margins: -Gui.Style.handleGrabMargin
                            cursorShape: Qt.SizeFDiagCursor
                            property point start
                            property size startSize
                            onPressed: {
                                start = mapToItem(blockItem.parent, mouse.x, mouse.y)
                                startSize = Qt.size(blockItem.width, blockItem.height)
                            }
                            onPositionChanged: {
                                var p = mapToItem(blockItem.parent, mouse.x, mouse.y)
                                blockItem.width = Math.max(24, startSize.width + p.x - start.x)
                                blockItem.height = Math.max(24, startSize.height + p.y - start.y)
                            }
                            onReleased: blockItem.requestGeometry()
                        }
                    }

                    // On a plate of their own, so they show on any content.
                    Rectangle {
                        anchors.fill: blockButtons
                        scale: blockButtons.scale
                        transformOrigin: Item.TopLeft
                        visible: blockButtons.visible
                        radius: Gui.Style.smallRadius
                        color: blockItem.Material.background
                        border.color: Gui.Style.frameColor
                        z: 11
                    }
                    Row {
                        id: blockButtons
                        objectName: "blockButtons"
                        // Right-aligned on the block, kept on the page at the left.
                        x: priv.buttonX
                        y: priv.buttonPlace === "above" ? -priv.buttonHeight - Gui.Style.blockButtonGap
                                                         : (priv.buttonPlace === "below" ? parent.height + Gui.Style.blockButtonGap : 1)
                        scale: blockItem.controlScale
                        transformOrigin: Item.TopLeft
                        visible: blockItem.editable && blockItem.selected
                        z: 11
                        onHeightChanged: if (height > 0) priv.buttonHeight = height * scale
                        onWidthChanged: if (width > 0) priv.buttonWidth = width * scale
                        onScaleChanged: {
                            priv.buttonHeight = height * scale
                            priv.buttonWidth = width * scale
                        }
                        Gui.ToolButton {
                            objectName: "editButton"
                            icon.source: "qrc:/images/editor/pen.svg"
                            tooltip: qsTr("Edit")
                            onClicked: blockItem.openEditor()
                        }
                        Gui.ToolButton {
                            objectName: "copyButton"
                            icon.source: "qrc:/images/content/content_copy.svg"
                            tooltip: qsTr("Copy")
                            onClicked: blockItem.copyRequested(blockItem.blockId())
                        }
                        Gui.ToolButton {
                            objectName: "removeButton"
                            icon.source: "qrc:/images/action/delete.svg"
                            tooltip: qsTr("Remove")
                            onClicked: {
                                var id = blockItem.blockId()
                                Qt.callLater(function() { blockItem.removeRequested(id) })
                            }
                        }
                    }
                }
            }

            // The editor, only while it is open.
            Loader {
                id: popupLoader
                active: priv.work !== null
                sourceComponent: Item {
                    readonly property alias popup: editorPopup
                    readonly property alias blockEditor: editorLoader.item
                    Popup {
                        id: editorPopup
                        objectName: "editorPopup"
                        parent: Overlay.overlay
                        x: parent ? (parent.width - width) / 2 : 0
                        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
                        width: parent ? Math.min(Gui.Style.editorDialogWidth, parent.width * 0.9) : Gui.Style.editorDialogFallbackWidth
                        height: parent ? Math.min(parent.height * 0.9, editorColumn.implicitHeight + 2 * padding) : Gui.Style.editorDialogFallbackHeight
                        modal: true
                        focus: true
                        closePolicy: Popup.CloseOnEscape
                        padding: Gui.Style.spacingMedium
                        onClosed: if (priv.editorOpen) blockItem.closeEditor(false)

                        ColumnLayout {
                            id: editorColumn
                            anchors.fill: parent
                            spacing: Gui.Style.formSpacing
                            Label {
                                text: qsTr("Block %1").arg(blockItem.kindName())
                                font.pixelSize: Gui.Style.fontSizeMedium
                                font.bold: true
                            }
                            Flickable {
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                Layout.preferredHeight: editorLoader.item ? editorLoader.item.implicitHeight : 0
                                contentHeight: editorLoader.item ? editorLoader.item.implicitHeight : 0
                                clip: true
                                ScrollBar.vertical: ScrollBar { }
                                Loader {
                                    id: editorLoader
                                    width: parent.width
                                    active: priv.work !== null
                                    sourceComponent: BlockEditor {
                                        block: priv.work
                                        mediaFolder: blockItem.mediaFolder
                                    }
                                }
                            }
                            RowLayout {
                                Layout.alignment: Qt.AlignRight
                                Button {
                                    text: qsTr("Cancel")
                                    flat: true
                                    onClicked: blockItem.closeEditor(false)
                                }
                                Button {
                                    objectName: "applyButton"
                                    text: qsTr("OK")
                                    highlighted: true
                                    onClicked: blockItem.closeEditor(true)
                                }
                            }
                        }
                    }
                    Component.onCompleted: editorPopup.open()
                }
            }
        }
    }

    function kindName() {
        switch (kind) {
        case "text": return qsTr("text")
        case "image": return qsTr("image")
        case "video": return qsTr("video")
        case "link": return qsTr("link")
        case "input_text": return qsTr("input text")
        case "quiz": return qsTr("quiz")
        default: return kind
        }
    }

    Component {
        id: textComponent
        BlockTextView { block: blockItem.__block; host: blockItem }
    }
    Component {
        id: imageComponent
        BlockImageView { block: blockItem.__block; host: blockItem }
    }
    Component {
        id: videoComponent
        BlockVideoView { block: blockItem.__block; host: blockItem }
    }
    Component {
        id: linkComponent
        BlockLinkView { block: blockItem.__block; host: blockItem }
    }
    Component {
        id: inputTextComponent
        BlockInputTextView { block: blockItem.__block; host: blockItem }
    }
    Component {
        id: quizComponent
        BlockQuizView { block: blockItem.__block; host: blockItem; authoring: blockItem.editable }
    }
}
