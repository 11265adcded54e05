import QtQuick 2.12
import QtQuick.Controls 2.12

// The actions on one topic of an overview. Each one leaves as a request
// carrying the model's topic; the overview passes it on to its page.
Menu {
    id: menu
    property int topicId: -1

    signal openRequested(var topic)
    signal editRequested(var topic)
    signal renameRequested(var topic)
    signal duplicateRequested(var topic)
    signal removeRequested(var topic)

    // The model's topic the menu is open for (null when it is gone).
    function __topic() {
        var list = tesyraTopic.topicQmlList
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === menu.topicId)
                return list[i]
        }
        return null
    }

    function __request(signalName) {
        var topic = __topic()
        if (topic)
            menu[signalName](topic)
    }

    MenuItem { objectName: "openItem"; text: qsTr("Open"); onTriggered: menu.__request("openRequested") }
    MenuItem { objectName: "editItem"; text: qsTr("Edit"); onTriggered: menu.__request("editRequested") }
    MenuItem { objectName: "renameItem"; text: qsTr("Rename"); onTriggered: menu.__request("renameRequested") }
    MenuItem { objectName: "duplicateItem"; text: qsTr("Duplicate"); onTriggered: menu.__request("duplicateRequested") }
    MenuSeparator { }
    MenuItem { objectName: "removeItem"; text: qsTr("Remove"); onTriggered: menu.__request("removeRequested") }
}
