import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A text block: the block's HTML shown as rich text, read aloud on demand.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property alias textItem: label
    // The unpacked course whose pictures the texts may show.
    readonly property string courseFolder: host ? host.courseFolder : ""
    // The text is laid out once its block has its size.
    readonly property bool __shown: !host || host.__placed !== false

    // Once the page is laid out: a text laid out before its block has its
    // size overflows for a moment.
    function __addScrollBar() {
        if (flick.__overflows && !flick.ScrollBar.vertical)
            flick.ScrollBar.vertical = scrollBarComponent.createObject(flick)
    }

    // A timer of the view, so no scroll bar is made once the view is gone.
    Timer {
        id: scrollBarLater
        interval: 0
        onTriggered: view.__addScrollBar()
    }

    function speak() {
        if (typeof textSpeech === "undefined" || !textSpeech || !block)
            return
        // Without a sound output the engine would read in silence.
        if (!Gui.ContentSupport.soundOutputAvailable()) {
            speakMessage.text = qsTr("This computer has no sound: the text cannot be read aloud.")
            speakMessageTimer.restart()
            return
        }
        speakMessage.text = ""
        var plain = (typeof appInterface !== "undefined" && appInterface)
                ? appInterface.getRawText(block.text) : label.getText(0, label.length)
        textSpeech.say(plain)
    }

    function openLink(link) {
        if (Util.isDefinitionUrl(link)) {
            openDefinition(link)
            return
        }
        if (!Util.isWebUrl(link))
            return
        if (host)
            host.linkRequested(link)
    }

    // The package whose page shows this block, for its glossary.
    function glossary() {
        var package_ = host ? host.coursePackage : null
        if (!package_ || typeof package_.existsDefinition !== "function")
            return null
        return package_
    }

    // Shows the glossary entry a link names; a name the glossary does not
    // hold opens nothing.
    function openDefinition(link) {
        var names = Util.definitionNames(link)
        var package_ = glossary()
        if (!package_)
            return false
        for (var i = 0; i < names.length; ++i) {
            if (package_.existsDefinition(names[i])) {
                host.definitionRequested(names[i], package_.getDefinitionText(names[i]),
                                         package_.getDefinitionImage(names[i]))
                return true
            }
        }
        if (typeof logManager !== "undefined" && logManager)
            logManager.warningLog("No glossary definition for " + link)
        return false
    }

    Flickable {
        id: flick
        objectName: "textFlick"
        anchors.fill: parent
        anchors.margins: Gui.Style.blockPadding
        anchors.rightMargin: speakButton.visible ? speakButton.width + Gui.Style.blockPadding : Gui.Style.blockPadding
        // The text goes below the notice while it shows, not under it.
        anchors.topMargin: speakMessage.visible
                           ? speakMessage.y + speakMessage.height * speakMessage.scale + Gui.Style.blockPadding
                           : Gui.Style.blockPadding
        contentWidth: width
        contentHeight: label.paintedHeight
        clip: true
        interactive: contentHeight > height && !(view.host && view.host.locked)
        boundsBehavior: Flickable.StopAtBounds
        // The scroll bar is made only for a text taller than its view.
        readonly property bool __overflows: contentHeight > height
        on__OverflowsChanged: scrollBarLater.restart()

        TextEdit {
            id: label
            width: flick.width
            readOnly: true
            selectByMouse: false
            activeFocusOnPress: false
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            font.pixelSize: Gui.Style.fontSizeMedium
            color: Material.foreground
            text: view.block && view.__shown ? Gui.ContentSupport.safeHtml(view.block.text, view.courseFolder) : ""
            onLinkActivated: view.openLink(link)
            Component.onCompleted: Gui.ContentSupport.redrawOnPictures(label)
        }
    }

    RoundButton {
        id: speakButton
        objectName: "speakButton"
        anchors.right: parent.right
        anchors.top: parent.top
        width: Gui.Style.blockButtonSize
        height: Gui.Style.blockButtonSize
        scale: view.host ? view.host.controlScale : 1
        transformOrigin: Item.TopRight
        flat: true
        visible: typeof textSpeech !== "undefined" && textSpeech !== null && label.length > 0
        icon.source: "qrc:/images/av/volume_up.svg"
        text: icon.source == "" ? qsTr("Read") : ""
        ToolTip.visible: hovered && !(view.host && view.host.isMobile)
        ToolTip.text: qsTr("Read aloud")
        onClicked: view.speak()
    }

    // Why nothing is heard, under the button for a while.
    Label {
        id: speakMessage
        objectName: "speakMessage"
        anchors.right: parent.right
        anchors.top: speakButton.bottom
        anchors.topMargin: speakButton.height * (speakButton.scale - 1)
        // The text's width on one line: the wrapped label's own implicit
        // width follows its width, a binding loop once it wraps.
        width: Math.min(Math.ceil(speakMetrics.advanceWidth) + leftPadding + rightPadding, parent.width / scale)
        scale: speakButton.scale
        transformOrigin: Item.TopRight
        visible: text !== ""
        wrapMode: Text.Wrap
        padding: Gui.Style.blockPadding
        color: Gui.Style.errorColor
        font.pixelSize: Gui.Style.fontSizeBody
        background: Rectangle {
            color: view.Material.background
            border.color: Gui.Style.errorColor
            radius: Gui.Style.smallRadius
        }
    }

    TextMetrics {
        id: speakMetrics
        font: speakMessage.font
        text: speakMessage.text
    }

    Component {
        id: scrollBarComponent
        ScrollBar { }
    }

    Timer {
        id: speakMessageTimer
        interval: 6000
        onTriggered: speakMessage.text = ""
    }
}
