import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A quiz block: the question, its picture, the choices to tick (one for a
// right-or-wrong or one-answer quiz, any number for a multiple-answer quiz)
// or a free answer. commit() stores the ticks and the free answer in the
// block; with "reveal" set the kid can see the answer once committed.
// In the editor (authoring) the quiz is laid out as the kid sees it, with
// the right answers ticked and the expected free answer written in; nothing
// is committed.
Item {
    id: view
    property var block: null
    property Item host: null
    property bool authoring: false
    readonly property int quizKind: block ? block.kind : 0
    readonly property bool exclusive: quizKind === 0 || quizKind === 1
    readonly property bool freeAnswer: quizKind === 3
    property var ticks: []
    property bool answerShown: false
    // Made only for a free-answer quiz (null otherwise).
    readonly property Item freeAnswerField: freeLoader.item
    readonly property alias choiceRepeater: choiceRepeater
    // The unpacked course whose pictures the texts may show.
    readonly property string courseFolder: host ? host.courseFolder : ""
    // The texts are laid out once the block has its size.
    readonly property bool __shown: !host || host.__placed !== false

    function choiceCount() {
        return block ? block.choices.length : 0
    }

    function loadTicks() {
        var t = []
        var n = choiceCount()
        for (var i = 0; i < n; ++i)
            t.push(block ? (authoring ? block.getResult(i) : block.getCheckedValue(i)) : false)
        ticks = t
    }

    function setTick(index, value) {
        if (host && host.locked)
            return
        var t = ticks.slice()
        if (exclusive && value) {
            for (var i = 0; i < t.length; ++i)
                t[i] = false
        }
        if (index >= 0 && index < t.length)
            t[index] = value
        ticks = t
    }

    function commit() {
        if (!block || authoring)
            return
        if (!freeAnswer) {
            var t = []
            var n = Math.max(block.results.length, ticks.length)
            for (var i = 0; i < n; ++i)
                t.push(i < ticks.length ? ticks[i] === true : false)
            block.set_checked(t)
        }
        block.set_freeAnswer(freeLoader.item ? freeLoader.item.text : block.freeAnswer)
    }

    // Once the page is laid out: a quiz laid out before its block has its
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

    onBlockChanged: loadTicks()
    Component.onCompleted: loadTicks()
    Connections {
        target: view.block
        ignoreUnknownSignals: true
        function onChoicesChanged() { view.loadTicks() }
    }

    Flickable {
        id: flick
        objectName: "quizFlick"
        anchors.fill: parent
        anchors.margins: Gui.Style.spacingSmall
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height && !(view.host && view.host.locked)
        // The scroll bar is made only for a quiz taller than its view.
        readonly property bool __overflows: contentHeight > height
        on__OverflowsChanged: scrollBarLater.restart()

        Column {
            id: column
            width: flick.width
            spacing: Gui.Style.spacingSmall

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font.pixelSize: Gui.Style.fontSizeLarge
                font.bold: true
                text: view.block && view.__shown ? Gui.ContentSupport.safeHtml(view.block.question, view.courseFolder) : ""
                visible: text !== ""
            }

            Image {
                width: parent.width
                height: status === Image.Ready ? Math.min(parent.width * 0.5, Gui.Style.quizImageHeight) : 0
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize.width: Util.decodeSide(width, Gui.Style.quizImageHeight)
                sourceSize.height: Util.decodeSide(width, Gui.Style.quizImageHeight)
                source: view.block && Gui.ContentSupport.imageFits(view.block.image) ? Util.toUrl(view.block.image) : ""
                visible: source != "" && status === Image.Ready
            }

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font.pixelSize: Gui.Style.fontSizeBody
                text: view.block && view.__shown ? Gui.ContentSupport.safeHtml(view.block.description, view.courseFolder) : ""
                visible: text !== ""
            }

            Flow {
                width: parent.width
                spacing: Gui.Style.choiceSpacing
                visible: !view.freeAnswer
                flow: Flow.LeftToRight

                Repeater {
                    id: choiceRepeater
                    model: view.block ? view.block.choices : []

                    delegate: CheckDelegate {
                        id: choice
                        width: view.block && view.block.horizontal
                               ? Math.min(column.width, Math.max(implicitWidth, Math.floor(column.width / Math.max(1, Math.min(3, choiceRepeater.count))) - Gui.Style.choiceSpacing))
                               : column.width
                        height: Math.max(Gui.Style.bigButtonHeight, implicitHeight)
                        text: modelData
                        font.pixelSize: Gui.Style.fontSizeMedium
                        checked: index < view.ticks.length && view.ticks[index] === true
                        enabled: !(view.host && view.host.locked)
                        onToggled: view.setTick(index, checked)
                        // Choices are data: shown as plain text, never as markup.
                        // The mark comes first and its answer right after it, so
                        // in a row of answers no mark sits beside another label.
                        contentItem: Label {
                            objectName: "choiceLabel"
                            leftPadding: choice.indicator && !choice.mirrored ? choice.indicator.width + choice.spacing : 0
                            rightPadding: choice.indicator && choice.mirrored ? choice.indicator.width + choice.spacing : 0
                            text: view.__shown ? choice.text : ""
                            textFormat: Text.PlainText
                            font: choice.font
                            wrapMode: Text.Wrap
                            verticalAlignment: Text.AlignVCenter
                            color: choice.enabled ? choice.Material.foreground : choice.Material.hintTextColor
                        }
                        // A large mark: round for one answer, square for several.
                        indicator: Rectangle {
                            objectName: "choiceMark"
                            x: choice.mirrored ? choice.width - width - choice.rightPadding : choice.leftPadding
                            y: (choice.height - height) / 2
                            width: Gui.Style.touchSize
                            height: Gui.Style.touchSize
                            radius: view.exclusive ? width / 2 : Gui.Style.tickRadius
                            border.width: Gui.Style.tickBorderWidth
                            border.color: choice.checked ? choice.Material.accent : Gui.Style.iconColor
                            color: choice.checked ? choice.Material.accent : "transparent"
                            Text {
                                anchors.centerIn: parent
                                // Laid out only once shown.
                                text: choice.checked ? "\u2713" : ""
                                color: "white"
                                font.pixelSize: Gui.Style.fontSizeHeadline
                                font.bold: true
                                visible: choice.checked
                            }
                        }
                    }
                }
            }

            // The free-answer field, the answer button and the answer are
            // made only when the quiz shows them.
            Loader {
                id: freeLoader
                property bool __made: false
                width: parent.width
                active: view.freeAnswer || __made
                visible: view.freeAnswer
                onLoaded: __made = true
                sourceComponent: Component {
                    TextField {
                        placeholderText: qsTr("Write your answer here")
                        font.pixelSize: Gui.Style.fontSizeMedium
                        selectByMouse: !(view.host && view.host.isMobile)
                        readOnly: view.authoring || (view.host ? view.host.locked : false)
                        text: view.block ? (view.authoring ? view.block.answer : view.block.freeAnswer) : ""
                    }
                }
            }

            Loader {
                active: !!(view.block && view.block.reveal) && !view.freeAnswer
                visible: active
                sourceComponent: Component {
                    Button {
                        text: view.answerShown ? qsTr("Hide the answer") : qsTr("Show the answer")
                        onClicked: {
                            view.commit()
                            view.answerShown = !view.answerShown
                        }
                    }
                }
            }

            Loader {
                width: parent.width
                active: view.answerShown
                visible: active
                sourceComponent: Component {
                    Label {
                        wrapMode: Text.Wrap
                        textFormat: Text.RichText
                        font.pixelSize: Gui.Style.fontSizeBody
                        text: view.block ? Gui.ContentSupport.safeHtml(view.block.getAnswer(), view.courseFolder) : ""
                    }
                }
            }
        }
    }

    Component {
        id: scrollBarComponent
        ScrollBar { }
    }
}
