import QtQuick 2.12

// The colour palettes in English (ColourPaletteCase.qml).
ColourPaletteCase {
    language: "en"
    noneText: "None"
}
