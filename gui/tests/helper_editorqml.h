#pragma once

// A rich-text edit with its document handler (registered as
// com.tesyra/DocumentHandler), reached through the root's "edit" and
// "handler" properties.
namespace richtexttest {

inline constexpr const char* cst_editorQml =
    "import QtQuick 2.12\n"
    "import com.tesyra 1.0\n"
    "Item {\n"
    "  property alias edit: edit\n"
    "  property alias handler: handler\n"
    "  TextEdit { id: edit; textFormat: TextEdit.RichText; width: 400; height: 300 }\n"
    "  DocumentHandler { id: handler; document: edit.textDocument;\n"
    "    cursorPosition: edit.cursorPosition; selectionStart: edit.selectionStart;\n"
    "    selectionEnd: edit.selectionEnd }\n"
    "}\n";

} // namespace richtexttest
