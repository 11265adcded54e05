import QtQuick 2.12
import QtQuick.Controls 2.12
import Tesyra.Gui 1.0 as Gui

// The languages of the program; getCurrentCode() gives the chosen code.
// Starts on the program's current language.
ComboBox {
    id: combo
    textRole: "name"
    font.pixelSize: Gui.Style.fontSizeBody

    model: ListModel {
        ListElement { code: "en"; name: "English" }
        ListElement { code: "fr"; name: "Français" }
    }

    function getCurrentCode() {
        return currentIndex >= 0 ? model.get(currentIndex).code : ""
    }

    function indexOfCode(code) {
        code = String(code).toLowerCase()
        for (var i = 0; i < model.count; ++i) {
            if (code === model.get(i).code || code.indexOf(model.get(i).code + "_") === 0)
                return i
        }
        return -1
    }

    Component.onCompleted: {
        var current = (typeof appInterface !== "undefined" && appInterface) ? appInterface.language : Qt.locale().name
        var i = indexOfCode(current)
        currentIndex = i >= 0 ? i : 0
    }
}
