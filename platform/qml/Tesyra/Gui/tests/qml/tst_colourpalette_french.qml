import QtQuick 2.12

// The colour palettes in French, whose "Aucune" is longer than "None"
// (ColourPaletteCase.qml).
ColourPaletteCase {
    language: "fr"
    noneText: "Aucune"
}
