import QtQuick 2.12
import QtQuick.Controls 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The tab of a topic manager with the author's topics of this machine:
// the new ones and the author's own (an administrator's: all), to upload
// with their course archives. A topic of the author that the service has
// is updated, any other one is added as a new topic of the author.
ListView {
    id: local

    // The TopicManager this tab belongs to.
    property var manager: null
    readonly property alias uploader: uploader
    readonly property int selectedCount: __selectedCount
    readonly property bool uploading: __uploading

    property var __selected: ({})
    property int __selectedCount: 0
    property bool __uploading: false
    property int __added: 0
    property int __updated: 0

    function setSelected(id, selected) {
        var map = __selected
        if (selected)
            map[id] = true
        else
            delete map[id]
        __selected = map
        for (var i = 0; i < localModel.count; ++i) {
            if (localModel.get(i).id === id)
                localModel.setProperty(i, "selected", selected)
        }
        __count()
    }

    // Versions changed here that changed on the service too are replaced
    // there only once the author says so; answers whether it started.
    function startUpload() {
        if (manager.__busy() || __selectedCount === 0 || typeof tesyraTopic === "undefined")
            return false
        var changed = __changedOnBothSides()
        if (changed.length > 0) {
            dialogLoader.active = true
            dialogLoader.item.changed = changed
            dialogLoader.item.open()
            return false
        }
        return upload(false)
    }

    // Uploads the chosen topics; replace: whether the versions changed on
    // the service too replace the service's copies.
    function upload(replace) {
        if (manager.__busy() || __selectedCount === 0 || typeof tesyraTopic === "undefined")
            return false
        uploader.clean()
        uploader.language = manager.userLanguage
        var added = 0
        var updated = 0
        for (var id in __selected) {
            var topic = tesyraTopic.getTopic(Number(id))
            if (!topic)
                continue
            if (topic.databaseId >= 0 && topic.authorId === manager.userId)
                ++updated
            else
                ++added
            uploader.addTopic(topic)
            var versions = manager.__changedThere(topic, true).concat(manager.__addedThere(topic),
                                                                      manager.__removedThere(topic))
            for (var v = 0; v < versions.length; ++v)
                uploader.decideChanged(topic.id, versions[v], replace === true)
            topic.destroy()
        }
        if (added + updated === 0)
            return false
        __added = added
        __updated = updated
        manager.__error = ""
        __uploading = true
        uploader.start()
        return true
    }

    // The machine's topics the user may send: new ones and the user's own.
    function fill() {
        localModel.clear()
        if (!manager.authoring || typeof tesyraTopic === "undefined" || !tesyraTopic)
            return
        var topics = tesyraTopic.topicQmlList
        var kept = {}
        for (var i = 0; i < topics.length; ++i) {
            var t = topics[i]
            if (t.databaseId >= 0 && t.authorId !== manager.userId && !manager.isAdmin)
                continue
            if (!manager.__matchesText([t.name, t.category, t.description]))
                continue
            var chosen = __selected[t.id] === true
            if (chosen)
                kept[t.id] = true
            localModel.append({
                "id": t.id,
                "databaseId": t.databaseId,
                "changed": __changedHere(t),
                "changedThere": manager.__changedThereText(t),
                "name": t.name,
                "category": t.category,
                "description": t.getDescriptionLine(),
                "date": manager.__dateText(t),
                "count": t.courseQmlList.length,
                "selected": chosen
            })
        }
        __selected = kept
        __count()
    }

    // The chosen topics with versions changed both here and on the
    // service, added on the service, or removed here and changed there:
    // [{ name, versions, added, removed }].
    function __changedOnBothSides() {
        var list = []
        for (var id in __selected) {
            var topic = tesyraTopic.getTopic(Number(id))
            if (!topic)
                continue
            var versions = manager.__changedThere(topic, true)
            var added = manager.__addedThere(topic)
            var removed = manager.__removedThere(topic)
            if (versions.length > 0 || added.length > 0 || removed.length > 0)
                list.push({ "name": topic.name, "versions": versions, "added": added, "removed": removed })
            topic.destroy()
        }
        return list
    }

    // "name, version 1" or "name, versions 1, 2", one line for what changed,
    // one for what was added and one for what was removed, of each topic.
    function __changedText(changed) {
        var lines = []
        for (var i = 0; i < changed.length; ++i) {
            var c = changed[i]
            if (c.versions.length === 1)
                lines.push(qsTr("%1, version %2").arg(c.name).arg(c.versions[0]))
            else if (c.versions.length > 1)
                lines.push(qsTr("%1, versions %2").arg(c.name).arg(c.versions.join(", ")))
            if (c.added.length === 1)
                lines.push(qsTr("%1, version %2 added on the service (Replace deletes it there)")
                           .arg(c.name).arg(c.added[0]))
            else if (c.added.length > 1)
                lines.push(qsTr("%1, versions %2 added on the service (Replace deletes them there)")
                           .arg(c.name).arg(c.added.join(", ")))
            if (c.removed.length === 1)
                lines.push(qsTr("%1, version %2 removed here, changed on the service (Replace deletes it there)")
                           .arg(c.name).arg(c.removed[0]))
            else if (c.removed.length > 1)
                lines.push(qsTr("%1, versions %2 removed here, changed on the service (Replace deletes them there)")
                           .arg(c.name).arg(c.removed.join(", ")))
        }
        return lines.join("\n")
    }

    // A topic of the service saved here after the service's copy: the
    // copy on this computer differs (a second's rounding aside).
    function __changedHere(topic) {
        if (topic.databaseId < 0)
            return false
        var there = manager.serviceDate(topic.databaseId)
        var here = topic.updateDateTime
        return there !== null && here && !isNaN(here.getTime()) && here.getTime() > there.getTime() + 1000
    }

    function __count() {
        var n = 0
        for (var id in __selected)
            ++n
        __selectedCount = n
    }

    clip: true
    model: localModel
    spacing: Gui.Style.listSpacing
    ScrollBar.vertical: ScrollBar { }
    delegate: TopicManagerRow {
        objectName: "localTopic_" + model.name
        width: local.width
        minimumHeight: Gui.Style.managerRowHeight
        enabled: local.manager.enabled && !local.manager.__busy()
        name: model.name
        info: [model.category, model.date].filter(function (s) { return s !== "" }).join(" \u2022 ")
        localText: (model.databaseId < 0 ? qsTr("only on this computer")
                    : model.changed ? qsTr("changed on this computer since it was sent to the service")
                                    : qsTr("on the service"))
                   + (model.changedThere !== "" ? " \u2022 " + model.changedThere : "")
        selected: model.selected
        onToggled: local.setSelected(model.id, selected)
    }

    ListEmptyLabel {
        visible: localModel.count === 0
        text: qsTr("No topic of yours is on this computer")
    }

    ListModel {
        id: localModel
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: TopicManagerDialog {
            id: changedDialog
            objectName: "changedOnServiceDialog"
            property var changed: []
            title: qsTr("Replace what changed on the service?")
            Label {
                objectName: "changedOnServiceText"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: qsTr("Changed on the service since this computer's copy was downloaded or sent:\n%1\n\nReplace: this computer's copy replaces them, and the changes made on the service are lost. Keep: they stay as they are on the service; the rest is uploaded.")
                      .arg(local.__changedText(changedDialog.changed))
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "cancelUploadButton"
                    text: qsTr("Cancel")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                Button {
                    objectName: "keepServiceButton"
                    text: qsTr("Keep")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                    onClicked: {
                        changedDialog.close()
                        local.upload(false)
                    }
                }
                Button {
                    objectName: "replaceServiceButton"
                    text: qsTr("Replace")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                    onClicked: {
                        changedDialog.close()
                        local.upload(true)
                    }
                }
            }
        }
    }

    Tesyra.ManagerUpload {
        id: uploader
        baserUrl: local.manager.baseUrl
        login: local.manager.login
        password: local.manager.password
        applicationInterface: typeof appInterface !== "undefined" ? appInterface : null
        onTokenInvalid: local.manager.tokenInvalid()
        onFinished: {
            local.__uploading = false
            if (uploader.error !== "")
                local.manager.__fail(uploader.error)
            var ok = uploader.result
            if (ok)
                local.__selected = ({})
            local.fill()
            local.manager.__downloadTopics()
            if (ok && local.__added > 0)
                local.manager.topicUploaded()
            if (ok && local.__updated > 0)
                local.manager.topicUpdated()
        }
    }
}
