import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.12
import Qt.labs.settings 1.0

// Reports what the pass set up, then acts on the words of the command line:
// "settings" writes a value into the settings store, "labs" writes one
// through a page's own settings object, "restart" restarts,
// "restart-once" restarts until the configured scale is 1.5, "exit" exits,
// "quit" ends the event loop as the session manager's end of session does,
// "wait" stays until the window is closed, "languages" reports a standard
// Cancel button made in each of French, English and French again.
Window {
    id: probe
    visible: true
    width: 320
    height: 240
    title: "probe"

    readonly property var words: Qt.application.arguments

    // What a control of the style draws its text with.
    Label {
        id: styledText
        text: "probe"
    }

    // Made only when asked for: a settings object writes its defaults on
    // its own a moment after it is made.
    Loader {
        id: labsStore
        active: probe.has("labs")
        sourceComponent: Settings {
            property string username: ""
        }
    }

    onClosing: console.log("probe: closing")

    Component {
        id: dialogComponent
        Dialog {
            standardButtons: Dialog.Cancel
        }
    }

    function cancelTexts() {
        var texts = [];
        ["fr", "en", "fr"].forEach(function (language) {
            appInterface.setLanguage(language);
            var dialog = dialogComponent.createObject(probe);
            texts.push(dialog.standardButton(Dialog.Cancel).text);
            dialog.destroy();
        });
        return texts.join("/");
    }

    function has(word) {
        return words.indexOf(word) >= 0
    }

    Timer {
        interval: 50
        running: true
        onTriggered: {
            console.log("probe:"
                        + " scale=" + configuration.scale
                        + " ratio=" + Screen.devicePixelRatio
                        + " portable=" + appInterface.portable
                        + " login=[" + appInterface.login + "]"
                        + " domain=" + Qt.application.domain
                        + " name=" + Qt.application.name
                        + " display=" + Qt.application.displayName
                        + " version=" + Qt.application.version
                        + " locale=" + Qt.locale().name
                        + " kids=" + tesyraKid.kidQmlList.length
                        + " speech=" + (textSpeech !== null)
                        + " font=[" + styledText.font.family + "]"
                        + " size=" + styledText.font.pixelSize)
            if (probe.has("languages"))
                console.log("probe: cancel=" + cancelTexts())
            if (probe.has("settings"))
                appInterface.addUser("probe-user")
            if (probe.has("labs"))
                labsStore.item.username = "probe-labs"
            if (probe.has("restart-once")) {
                if (configuration.scale === 1.5) {
                    appInterface.exit()
                } else {
                    configuration.scale = 1.5
                    appInterface.restart()
                }
            } else if (probe.has("restart")) {
                appInterface.restart()
            } else if (probe.has("exit")) {
                appInterface.exit()
            } else if (probe.has("quit")) {
                Qt.quit()
            }
        }
    }
}
