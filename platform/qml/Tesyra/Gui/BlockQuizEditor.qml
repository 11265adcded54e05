import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Tesyra.Gui 1.0 as Gui

// The editor of a quiz block: its picture and video, the kind of quiz, the
// question, the choices with their right answers and the answer shown.
ColumnLayout {
    id: quizEditor

    // The BlockEditor this editor is part of.
    property var editor: null
    readonly property alias choiceModel: choiceModel
    readonly property alias videoField: videoChooser.field
    // Right or wrong, and one answer: a single right choice.
    readonly property bool __exclusive: quizKindBox.currentIndex === 0 || quizKindBox.currentIndex === 1

    spacing: Gui.Style.formSpacing

    function load(block) {
        quizKindBox.currentIndex = Math.max(0, Math.min(3, block.kind))
        questionField.text = block.question
        descriptionField.text = block.description
        answerField.text = block.answer
        horizontalBox.checked = block.horizontal
        revealBox.checked = block.reveal
        editor.imagePath = block.image
        editor.videoPath = block.video
        videoField.text = editor.videoText(editor.videoPath)
        choiceModel.clear()
        var choices = block.choices
        for (var i = 0; i < choices.length; ++i)
            choiceModel.append({ text: choices[i], right: block.getResult(i) })
    }

    function refusal() {
        return editor.videoRefusal()
    }

    function apply(block) {
        block.kind = quizKindBox.currentIndex
        block.question = questionField.text
        block.description = descriptionField.text
        block.answer = answerField.text
        block.horizontal = horizontalBox.checked
        block.reveal = revealBox.checked
        block.image = editor.imagePath
        block.video = editor.typedVideo()
        block.cleanChoices()
        block.cleanResults()
        block.cleanChecked()
        var rightSeen = false
        for (var i = 0; i < choiceModel.count; ++i) {
            var entry = choiceModel.get(i)
            var right = entry.right && !(__exclusive && rightSeen)
            if (right)
                rightSeen = true
            block.addChoice(entry.text, right)
        }
    }

    function addChoice() {
        choiceModel.append({ text: qsTr("Answer %1").arg(choiceModel.count + 1), right: false })
    }

    // In a one-answer quiz ticking a right answer clears the others.
    function setRight(index, right) {
        if (__exclusive && right) {
            for (var i = 0; i < choiceModel.count; ++i)
                choiceModel.setProperty(i, "right", false)
        }
        choiceModel.setProperty(index, "right", right)
    }

    ListModel {
        id: choiceModel
    }

    BlockImageChooser {
        Layout.fillWidth: true
        editor: quizEditor.editor
    }
    BlockVideoChooser {
        id: videoChooser
        Layout.fillWidth: true
        editor: quizEditor.editor
    }
    ComboBox {
        id: quizKindBox
        Layout.fillWidth: true
        model: [qsTr("Right or wrong"), qsTr("One answer"), qsTr("Several answers"), qsTr("Free answer")]
    }
    TextField {
        id: questionField
        objectName: "questionField"
        Layout.fillWidth: true
        placeholderText: qsTr("Question")
        selectByMouse: true
    }
    TextField {
        id: descriptionField
        objectName: "descriptionField"
        Layout.fillWidth: true
        placeholderText: qsTr("Description (optional)")
        selectByMouse: true
    }
    Label {
        visible: quizKindBox.currentIndex !== 3
        text: qsTr("Choices (tick the right answers)")
        font.bold: true
    }
    Repeater {
        model: quizEditor.editor && quizEditor.editor.kind === "quiz" && quizKindBox.currentIndex !== 3 ? choiceModel : null
        RowLayout {
            Layout.fillWidth: true
            CheckBox {
                objectName: "choiceRight_" + index
                checked: model.right
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Right answer")
                onToggled: quizEditor.setRight(index, checked)
            }
            TextField {
                objectName: "choiceField_" + index
                Layout.fillWidth: true
                text: model.text
                selectByMouse: true
                onTextEdited: choiceModel.setProperty(index, "text", text)
            }
            Gui.ToolButton {
                icon.source: "qrc:/images/content/remove.svg"
                tooltip: qsTr("Remove choice")
                onClicked: choiceModel.remove(index)
            }
        }
    }
    Button {
        visible: quizKindBox.currentIndex !== 3
        text: qsTr("Add a choice")
        flat: true
        onClicked: quizEditor.addChoice()
    }
    TextField {
        id: answerField
        objectName: "answerField"
        Layout.fillWidth: true
        placeholderText: qsTr("Answer shown to the kid")
        selectByMouse: true
    }
    RowLayout {
        CheckBox {
            id: horizontalBox
            text: qsTr("Choices side by side")
        }
        CheckBox {
            id: revealBox
            text: qsTr("Show the answer")
        }
    }
}
