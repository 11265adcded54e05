import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The topic editor's bar: back, the topic's name, the course versions, the
// undo history, the block clipboard, the preview and save.
ToolBar {
    id: toolBar

    // The TopicView this bar belongs to.
    property var topicView: null
    // Whether the page list has the keys.
    property bool pageListFocused: false
    readonly property var __pageEditor: topicView.pageEditor
    readonly property var __undoStack: topicView.undoStack

    // A step's text with the block's kind in the author's words: the
    // stack's block steps name the kind by its type ("input_text").
    function stepText(text) {
        var kinds = {
            "text": qsTranslate("BlockItem", "text"),
            "image": qsTranslate("BlockItem", "image"),
            "video": qsTranslate("BlockItem", "video"),
            "link": qsTranslate("BlockItem", "link"),
            "input_text": qsTranslate("BlockItem", "input text"),
            "quiz": qsTranslate("BlockItem", "quiz")
        }
        var steps = [qsTranslate("tesyra::Translator", "add block %1"),
                     qsTranslate("tesyra::Translator", "remove block %1"),
                     qsTranslate("tesyra::Translator", "update block %1")]
        for (var i = 0; i < steps.length; ++i) {
            for (var type in kinds) {
                if (text === steps[i].arg(type))
                    return steps[i].arg(kinds[type])
            }
        }
        return text
    }

    Shortcut {
        sequences: ["Ctrl+Z"]
        onActivated: toolBar.topicView.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]
        onActivated: toolBar.topicView.redo()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        onActivated: toolBar.topicView.save()
    }
    // With the page list in focus the keys copy and paste pages, else
    // blocks.
    Shortcut {
        sequences: ["Ctrl+C"]
        enabled: toolBar.pageListFocused ? toolBar.__pageEditor.currentPage !== null
                                      : toolBar.__pageEditor.selectedBlockId !== -1 && !toolBar.__pageEditor.textEditing
        onActivated: {
            if (toolBar.pageListFocused)
                toolBar.__pageEditor.copyCurrentPage()
            else
                toolBar.__pageEditor.copySelectedBlock()
        }
    }
    Shortcut {
        objectName: "pasteShortcut"
        sequences: ["Ctrl+V"]
        // A course being read replaces the pages: a paste then would go.
        enabled: !toolBar.__pageEditor.textEditing && !toolBar.topicView.loading && !toolBar.topicView.readOnly
        onActivated: {
            if (toolBar.pageListFocused) {
                if (Tesyra.Clipboard.hasPage())
                    toolBar.__pageEditor.pastePage()
            } else if (Tesyra.Clipboard.hasBlock())
                toolBar.__pageEditor.pasteBlocks()
            else if (Tesyra.Clipboard.hasPage())
                toolBar.__pageEditor.pastePage()
        }
    }
    Shortcut {
        sequences: [StandardKey.Delete]
        enabled: toolBar.__pageEditor.selectedBlockId !== -1 && !toolBar.__pageEditor.textEditing
        onActivated: toolBar.__pageEditor.deleteSelectedBlock()
    }

    Material.background: Gui.Style.toolBarColor
    Material.foreground: "white"
    RowLayout {
        anchors.fill: parent
        spacing: Gui.Style.toolBarSpacing
        Gui.ToolButton {
            id: backButton
            objectName: "backButton"
            icon.source: "qrc:/images/navigation/arrow_back.svg"
            tooltip: qsTr("Close")
            onClicked: toolBar.topicView.close()
        }
        Label {
            objectName: "topicTitle"
            textFormat: Text.PlainText
            text: toolBar.topicView.topicName + (toolBar.topicView.readOnly ? " (" + qsTr("read-only") + ")" : "")
                  + (toolBar.topicView.modified ? " *" : "")
            font.pixelSize: Gui.Style.fontSizeMedium
            elide: Label.ElideRight
            Layout.fillWidth: true
        }
        // The course shown, the other versions and their making.
        Button {
            id: versionButton
            objectName: "versionButton"
            flat: true
            visible: toolBar.topicView.currentVersion > 0
            text: qsTr("Version %1").arg(toolBar.topicView.currentVersion) + " ▾"
            onClicked: versionMenu.open()
            Menu {
                id: versionMenu
                objectName: "versionMenu"
                y: versionButton.height
                // Not in the bar's colours.
                Material.foreground: Gui.Style.menuTextColor
                Material.background: "white"
                // The versions' entries, first in the menu.
                Instantiator {
                    model: toolBar.topicView.versionList
                    delegate: MenuItem {
                        readonly property int version: modelData
                        objectName: "versionItem" + version
                        text: qsTr("Version %1").arg(version)
                        font.bold: version === toolBar.topicView.currentVersion
                        onTriggered: toolBar.topicView.switchVersion(version)
                    }
                    onObjectAdded: versionMenu.insertItem(index, object)
                    onObjectRemoved: versionMenu.removeItem(object)
                }
                MenuSeparator { }
                MenuItem {
                    objectName: "newVersionItem"
                    text: qsTr("New version")
                    enabled: !toolBar.topicView.saving && !toolBar.topicView.loading && !toolBar.topicView.readOnly
                    onTriggered: toolBar.topicView.addVersion()
                }
                MenuItem {
                    objectName: "removeVersionItem"
                    text: qsTr("Remove version %1").arg(toolBar.topicView.currentVersion)
                    enabled: toolBar.topicView.versionList.length > 1 && !toolBar.topicView.saving && !toolBar.topicView.loading
                    onTriggered: removeVersionDialog.open()
                }
            }
        }
        // The tips follow the stack's texts only while shown: every
        // step would otherwise rebuild them.
        Gui.ToolButton {
            id: undoButton
            objectName: "undoButton"
            icon.source: "qrc:/images/content/undo.svg"
            enabled: toolBar.__undoStack.canUndo
            tooltip: hovered ? qsTr("Undo %1").arg(toolBar.stepText(toolBar.__undoStack.undoText)) : ""
            onClicked: toolBar.topicView.undo()
        }
        Gui.ToolButton {
            id: redoButton
            objectName: "redoButton"
            icon.source: "qrc:/images/content/redo.svg"
            enabled: toolBar.__undoStack.canRedo
            tooltip: hovered ? qsTr("Redo %1").arg(toolBar.stepText(toolBar.__undoStack.redoText)) : ""
            onClicked: toolBar.topicView.redo()
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/content/content_copy.svg"
            enabled: toolBar.__pageEditor.selectedBlockId !== -1
            tooltip: qsTr("Copy block")
            onClicked: toolBar.__pageEditor.copySelectedBlock()
        }
        Gui.ToolButton {
            objectName: "pasteButton"
            icon.source: "qrc:/images/content/content_paste.svg"
            enabled: !toolBar.topicView.loading && !toolBar.topicView.readOnly
            tooltip: qsTr("Paste")
            onClicked: {
                if (Tesyra.Clipboard.hasBlock())
                    toolBar.__pageEditor.pasteBlocks()
                else if (Tesyra.Clipboard.hasPage())
                    toolBar.__pageEditor.pastePage()
            }
        }
        Gui.ToolButton {
            icon.source: "qrc:/images/action/delete.svg"
            enabled: toolBar.__pageEditor.selectedBlockId !== -1
            tooltip: qsTr("Remove block")
            onClicked: toolBar.__pageEditor.deleteSelectedBlock()
        }
        Gui.ToolButton {
            objectName: "previewButton"
            icon.source: "qrc:/images/action/visibility.svg"
            enabled: toolBar.__pageEditor.currentPage !== null
            tooltip: qsTr("Preview")
            onClicked: toolBar.topicView.previewPopup.open()
        }
        Gui.ToolButton {
            id: saveButton
            objectName: "saveButton"
            icon.source: "qrc:/images/content/save.svg"
            enabled: !toolBar.topicView.saving && !toolBar.topicView.loading
            tooltip: qsTr("Save")
            onClicked: toolBar.topicView.save()
        }
    }

    Dialog {
        id: removeVersionDialog
        objectName: "removeVersionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Remove version %1").arg(toolBar.topicView.currentVersion)
        standardButtons: Dialog.Yes | Dialog.No
        Label {
            text: qsTr("Its pages are removed from the topic.")
        }
        onAccepted: toolBar.topicView.removeVersion(toolBar.topicView.currentVersion)
    }
}
