import QtQuick 2.12
import QtQuick.Controls 2.12

// The actions on one topic of an overview. They call the workspace page's
// functions (editTopic, renameTopic, ...) with the model's topic.
Menu {
    id: menu
    property int topicId: -1

    function __call(name) {
        if (typeof pageHome === "undefined" || !pageHome || typeof pageHome[name] !== "function")
            return
        var list = tesyraTopic.topicQmlList
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === menu.topicId) {
                pageHome[name](list[i])
                return
            }
        }
    }

    MenuItem { objectName: "openItem"; text: qsTr("Open"); onTriggered: menu.__call("openTopic") }
    MenuItem { objectName: "editItem"; text: qsTr("Edit"); onTriggered: menu.__call("editTopic") }
    MenuItem { objectName: "renameItem"; text: qsTr("Rename"); onTriggered: menu.__call("renameTopic") }
    MenuItem { objectName: "duplicateItem"; text: qsTr("Duplicate"); onTriggered: menu.__call("duplicateTopic") }
    MenuSeparator { }
    MenuItem { objectName: "removeItem"; text: qsTr("Remove"); onTriggered: menu.__call("removeTopic") }
}
