import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// One block of a page in the learner's read-and-answer form. The item shows
// and answers the block it is given in __block; commit() writes the answer
// back into that block through its setters. The editing form (editable true)
// belongs to the designer. isMobile marks a touch screen: no hover tool
// tips, a drag over a text field moves the page instead of selecting, and
// the on-screen keyboard goes away when the block is left.
// A text block's glossary links ("tesyra://definition/<name>") open the
// definition in the window's showDefinitionPage; the glossary is the
// package the enclosing page shows, reached by name as currentPackage.
Item {
    id: blockItem

    property var __block: null
    property bool editable: false
    property bool isMobile: false
    property bool locked: false
    readonly property alias __fullscreen: priv.fullscreen
    readonly property alias __active: priv.active
    readonly property alias __scale: priv.scale
    readonly property alias kindItem: kindLoader.item
    readonly property string kind: __block ? String(__block.type) : ""

    signal fullscreenRequested(int id, bool enable)
    signal selectionRequested(int id)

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

    visible: !priv.hiddenByOther
    z: priv.fullscreen ? 100 : 0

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
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: blockItem.__block ? blockItem.__block.marginTop : 0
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
        BlockQuizView { block: blockItem.__block; host: blockItem }
    }
}
