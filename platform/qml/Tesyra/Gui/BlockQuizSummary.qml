import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A quiz block as the author sees it on the page: the question and the
// choices with the right answers marked.
Item {
    id: view
    property var block: null
    property Item host: null
    readonly property bool freeAnswer: block ? block.kind === 3 : false

    // The unpacked course whose pictures the texts may show.
    readonly property string courseFolder: host ? host.courseFolder : ""

    clip: true

    Column {
        anchors.fill: parent
        anchors.margins: Gui.Style.spacingSmall
        spacing: Gui.Style.lineSpacing

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            font.pixelSize: Gui.Style.fontSizeLarge
            font.bold: true
            text: view.block ? Gui.ContentSupport.safeHtml(view.block.question, view.courseFolder) : ""
        }

        Repeater {
            model: view.block && !view.freeAnswer ? view.block.choices : []
            Label {
                width: parent.width
                elide: Text.ElideRight
                font.pixelSize: Gui.Style.fontSizeBody
                readonly property bool isRight: view.block ? view.block.getResult(index) : false
                color: isRight ? Gui.Style.rightAnswerColor : Material.foreground
                font.bold: isRight
                textFormat: Text.PlainText
                text: (isRight ? "\u2713 " : "\u25cb ") + modelData
            }
        }

        Label {
            width: parent.width
            visible: view.freeAnswer
            font.pixelSize: Gui.Style.fontSizeBody
            font.italic: true
            color: Gui.Style.secondaryTextColor
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: qsTr("Free answer: %1").arg(view.block ? view.block.answer : "")
        }
    }
}
