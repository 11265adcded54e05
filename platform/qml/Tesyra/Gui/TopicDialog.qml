import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.3
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The details of a topic: its name, category and description. init() copies
// the topic it is given; on accepted, `topic` holds the edited copy. With
// readOnly the name cannot be changed here (renaming has its own dialog).
// The dialog destroys itself once closed.
Dialog {
    id: dialog

    property string text: ""
    property bool readOnly: false
    readonly property alias topic: topicData
    property var __categories: []

    title: text
    parent: Overlay.overlay
    width: parent ? Math.min(parent.width * 0.9, Gui.Style.topicDialogWidth) : Gui.Style.topicDialogWidth
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.Ok | Dialog.Cancel

    Tesyra.Topic {
        id: topicData
    }

    // The categories on offer, by name; the topic's own one is kept even
    // when the list does not hold it.
    function refresh(categoryQmlList) {
        var list = [];
        if (categoryQmlList) {
            for (var i = 0; i < categoryQmlList.length; ++i) {
                var c = categoryQmlList[i];
                list.push({ "name": c.name, "databaseId": c.databaseId });
            }
        }
        __categories = list;
        __showCategory();
    }

    function init(topic, name) {
        if (topic)
            topicData.merge(topic);
        nameField.text = name !== undefined && name !== "" ? name : topicData.name;
        descriptionField.text = topicData.description;
        __showCategory();
    }

    function forceDescriptionFocus() {
        descriptionField.forceActiveFocus();
    }

    function __names() {
        var names = [];
        for (var i = 0; i < __categories.length; ++i)
            names.push(__categories[i].name);
        return names;
    }

    function __showCategory() {
        var index = __names().indexOf(topicData.category);
        categoryBox.currentIndex = index;
        categoryBox.editText = topicData.category;
    }

    function __store() {
        topicData.name = nameField.text.trim();
        topicData.description = descriptionField.text;
        var category = categoryBox.editText.trim();
        var index = __names().indexOf(category);
        var previous = topicData.category;
        topicData.category = category;
        if (index >= 0)
            topicData.categoryId = __categories[index].databaseId;
        else if (category !== previous)
            topicData.categoryId = -1;
    }

    onAccepted: __store()
    onOpened: {
        if (!readOnly)
            nameField.forceActiveFocus();
        var ok = standardButton(Dialog.Ok);
        if (ok)
            ok.enabled = Qt.binding(function () { return nameField.text.trim() !== ""; });
    }
    onClosed: dialog.destroy()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: Gui.Style.spacingMedium

        Label {
            text: qsTr("Name")
            font.bold: true
        }
        TextField {
            id: nameField
            objectName: "topicNameField"
            Layout.fillWidth: true
            readOnly: dialog.readOnly
            selectByMouse: true
            placeholderText: qsTr("Name of the topic")
        }
        Label {
            text: qsTr("Category")
            font.bold: true
        }
        ComboBox {
            id: categoryBox
            objectName: "topicCategoryBox"
            Layout.fillWidth: true
            editable: true
            model: dialog.__names()
            // Category names are data: listed as plain text, never as markup.
            delegate: ItemDelegate {
                width: categoryBox.width
                highlighted: categoryBox.highlightedIndex === index
                contentItem: Label {
                    text: modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Label {
            text: qsTr("Description")
            font.bold: true
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Gui.Style.descriptionHeight
            TextArea {
                id: descriptionField
                objectName: "topicDescriptionField"
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                placeholderText: qsTr("What the topic is about")
            }
        }
    }
}
