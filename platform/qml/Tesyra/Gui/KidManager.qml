import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The kids of the signed-in adult, on the content web service and on this
// machine: listed, added, renamed and removed. The service is changed
// first; the machine's model follows its answer.
Item {
    id: manager

    property string baseUrl: ""
    property string login: ""
    property string password: ""
    property bool isConnected: false
    property bool isAdmin: false
    property bool isEditor: false
    property int userId: -1
    property string userLanguage: ""
    property string token: ""
    readonly property alias kidCount: kidModel.count
    readonly property string error: __error
    readonly property bool busy: __busy
    readonly property alias listView: list
    readonly property alias editDialog: dialog

    property bool __busy: false
    property string __error: ""
    property var __pendingKid: null
    property bool __pendingIsNew: false
    property var __pending: []
    // The list shown before a load, put back when the load fails.
    property var __shownList: null

    signal kidDownloaded()
    signal kidUploaded()
    signal kidUpdated()
    // databaseId: the service id of the kid removed.
    signal kidRemoved(int databaseId)
    signal tokenInvalid()

    function reload() {
        if (!enabled || baseUrl === "")
            return false
        __error = ""
        __start(listClient, function () {
            __shownList = listClient.kidList
            return listClient.download()
        })
        return true
    }

    function setCurrentIndex(index) {
        if (index >= 0 && index < kidModel.count)
            list.currentIndex = index
    }

    // Opens the dialog for a new kid.
    function addNew() {
        dialog.databaseId = -1
        dialog.name = ""
        dialog.classroom = ""
        dialog.open()
    }

    function rename(databaseId) {
        for (var i = 0; i < kidModel.count; ++i) {
            var row = kidModel.get(i)
            if (row.databaseId === databaseId) {
                dialog.databaseId = databaseId
                dialog.name = row.name
                dialog.classroom = row.classroom
                dialog.open()
                return true
            }
        }
        return false
    }

    function addKid(name, classroom) {
        name = String(name).trim()
        if (name === "" || __busy)
            return false
        var kid = kidComponent.createObject(null, { "name": name, "classroom": String(classroom).trim() })
        kid.teacherId = manager.userId
        __error = ""
        __pendingKid = kid
        __pendingIsNew = true
        __start(kidClient, function () { return kidClient.addKid(kid) })
        return true
    }

    function renameKid(databaseId, name, classroom) {
        name = String(name).trim()
        if (name === "" || __busy)
            return false
        var kid = listClient.getKid(__localIdOf(databaseId))
        if (!kid)
            return false
        kid.name = name
        kid.classroom = String(classroom).trim()
        __error = ""
        __pendingKid = kid
        __pendingIsNew = false
        __start(kidClient, function () { return kidClient.updateKid(kid) })
        return true
    }

    function removeKid(databaseId) {
        if (__busy)
            return false
        __error = ""
        __start(kidClient, function () { return kidClient.removeKid(databaseId) })
        return true
    }

    // Busy from the call on; the request itself starts after the
    // handler that asked for it has returned: its token refresh runs a
    // nested event loop, in which the object of a running handler could
    // be destroyed.
    function __start(client, call) {
        __busy = true
        var queue = __pending
        queue.push({ "client": client, "call": call })
        __pending = queue
        Qt.callLater(__request)
    }

    function __request() {
        while (__pending.length > 0) {
            var queue = __pending
            var next = queue.shift()
            __pending = queue
            var started = next.call()
            // The manager may be gone when the call returns.
            if (!manager)
                return
            if (!started && !next.client.running)
                __fail("")
        }
    }

    function __localIdOf(databaseId) {
        var kids = listClient.kidQmlList
        for (var i = 0; i < kids.length; ++i) {
            if (kids[i].databaseId === databaseId)
                return kids[i].id
        }
        return -1
    }

    function __hasModel() {
        return typeof tesyraKid !== "undefined" && tesyraKid
    }

    // The service's kids into the machine's model: new ones added,
    // known ones updated; kids only on the machine stay.
    function __storeKids() {
        var kids = listClient.kidQmlList
        if (__hasModel()) {
            for (var i = 0; i < kids.length; ++i) {
                var k = kids[i]
                if (tesyraKid.existsKidFromDatabaseId(k.databaseId))
                    tesyraKid.updateKidFromDatabaseId(k.databaseId, k)
                else
                    tesyraKid.addKid(k)
            }
        }
        __fill()
    }

    // One order whatever the answer's or the changes' order, the kid
    // choice's: by name, each class gathered where its first kid comes.
    function __fill() {
        kidModel.clear()
        var kids = listClient.kidQmlList
        var rows = []
        for (var i = 0; i < kids.length; ++i)
            rows.push({ "databaseId": kids[i].databaseId, "name": kids[i].name,
                        "classroom": kids[i].classroom })
        rows.sort(function (a, b) {
            if (a.name !== b.name)
                return a.name < b.name ? -1 : 1
            return a.databaseId - b.databaseId
        })
        var classes = []
        var byClass = {}
        for (var r = 0; r < rows.length; ++r) {
            var key = rows[r].classroom
            if (!byClass.hasOwnProperty(key)) {
                byClass[key] = []
                classes.push(key)
            }
            byClass[key].push(rows[r])
        }
        for (var c = 0; c < classes.length; ++c)
            kidModel.append(byClass[classes[c]])
    }

    function __dropPending() {
        if (__pendingKid)
            __pendingKid.destroy()
        __pendingKid = null
    }

    function __fail(text) {
        __busy = false
        __dropPending()
        if (text !== "")
            __error = text
    }

    // A failed load keeps the kids shown before it; with none shown yet,
    // the machine's kids are shown.
    function __listFailed(text) {
        if (__shownList !== null)
            listClient.kidList = __shownList
        __shownList = null
        if (listClient.kidQmlList.length === 0 && __hasModel()) {
            var kids = tesyraKid.kidQmlList
            for (var i = 0; i < kids.length; ++i)
                listClient.add(kids[i])
        }
        __fill()
        __fail(text)
    }

    // A failed change opens its dialog again with what was typed.
    function __changeFailed(text) {
        var kid = __pendingKid
        if (kid) {
            dialog.databaseId = __pendingIsNew ? -1 : kid.databaseId
            dialog.name = kid.name
            dialog.classroom = kid.classroom
        }
        __fail(text)
        if (kid)
            dialog.open()
    }

    function __errorText(client) {
        if (!client.unreachable)
            return client.error
        if (client === listClient)
            return qsTr("The content service cannot be reached: the students shown are the ones known on this computer. Check the connection, then use Refresh to try again.")
        return qsTr("The content service cannot be reached, so nothing was changed. Check the connection and try again.")
    }

    ListModel {
        id: kidModel
    }

    Component {
        id: kidComponent
        Tesyra.Kid { }
    }

    Tesyra.ManagerKidList {
        id: listClient
        baseUrl: manager.baseUrl
        login: manager.login
        password: manager.password
        onKidListDownloaded: {
            __busy = false
            __shownList = null
            __storeKids()
            manager.kidDownloaded()
        }
        onErrorChanged: if (error !== "") __listFailed(__errorText(listClient))
        onTokenInvalid: manager.tokenInvalid()
        // An answer of no kid at all (neither a list nor an error): the
        // service has none.
        onRunningChanged: {
            if (!running && __shownList !== null) {
                __busy = false
                __shownList = null
                __fill()
            }
        }
    }

    Tesyra.ManagerKid {
        id: kidClient
        baseUrl: manager.baseUrl
        login: manager.login
        password: manager.password

        onKidAdded: {
            var kid = __pendingKid
            __pendingKid = null
            if (kid) {
                kid.databaseId = id
                if (__hasModel() && !tesyraKid.existsKidFromDatabaseId(id))
                    tesyraKid.addKid(kid)
                listClient.add(kid)
                kid.destroy()
            }
            __busy = false
            __fill()
            manager.kidUploaded()
        }
        onKidUpdated: {
            var kid = __pendingKid
            __pendingKid = null
            if (kid) {
                if (__hasModel() && tesyraKid.existsKidFromDatabaseId(kid.databaseId))
                    tesyraKid.updateKidFromDatabaseId(kid.databaseId, kid)
                listClient.setKid(kid.id, kid)
                kid.destroy()
            }
            __busy = false
            __fill()
            manager.kidUpdated()
        }
        onKidRemoved: {
            var name = ""
            if (__hasModel()) {
                var local = tesyraKid.getKidFromDatabaseId(id)
                if (local) {
                    name = local.name
                    tesyraKid.removeKid(local.id)
                    local.destroy()
                }
            }
            listClient.removeFromDatabaseId(id)
            __busy = false
            __fill()
            // The kid's answers on this computer go with the kid.
            if (typeof appInterface !== "undefined" && appInterface && !appInterface.removeKidResults(id))
                __fail(qsTr("The answers of %1 could not be removed from this computer.").arg(name !== "" ? name : confirm.name))
            manager.kidRemoved(id)
        }
        onErrorChanged: if (error !== "") __changeFailed(__errorText(kidClient))
        onTokenInvalid: manager.tokenInvalid()
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: Gui.Style.spacingSmall
        clip: true
        model: kidModel
        spacing: Gui.Style.listSpacing
        currentIndex: -1
        ScrollBar.vertical: ScrollBar { }

        delegate: ItemDelegate {
            id: row
            width: list.width
            height: Gui.Style.managerRowHeight
            highlighted: ListView.isCurrentItem
            enabled: manager.enabled && !__busy
            onClicked: list.currentIndex = index
            contentItem: Item {
                Column {
                    anchors.left: parent.left
                    anchors.right: buttons.left
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: model.name
                        font.pixelSize: Gui.Style.fontSizeMedium
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: model.classroom
                        font.pixelSize: Gui.Style.fontSizeSmall
                        opacity: 0.7
                        visible: text !== ""
                        elide: Text.ElideRight
                    }
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Gui.Style.buttonSpacing
                    Button {
                        objectName: "renameButton"
                        flat: true
                        text: qsTr("Rename")
                        onClicked: manager.rename(model.databaseId)
                    }
                    Button {
                        objectName: "removeButton"
                        flat: true
                        text: qsTr("Remove")
                        Material.foreground: Material.Red
                        onClicked: {
                            confirm.databaseId = model.databaseId
                            confirm.name = model.name
                            confirm.open()
                        }
                    }
                }
            }
        }

        ListEmptyLabel {
            objectName: "kidListEmpty"
            visible: kidModel.count === 0 && !__busy
            text: __error !== "" ? __error : qsTr("No student yet: add one")
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: __busy
        visible: running
        width: Gui.Style.busySize
        height: Gui.Style.busySize
    }

    InlineError {
        objectName: "kidListError"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.margins: Gui.Style.spacingMedium
        width: Math.min(implicitWidth, parent.width - 2 * Gui.Style.spacingMedium)
        visible: __error !== "" && kidModel.count > 0
        text: __error
    }

    Dialog {
        id: dialog
        property int databaseId: -1
        property alias name: nameField.text
        property alias classroom: classField.text

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Gui.Style.kidDialogWidth, manager.width - 2 * Gui.Style.panelMargin)
        modal: true
        title: databaseId < 0 ? qsTr("New student") : qsTr("Rename the student")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onOpened: nameField.forceActiveFocus()
        onAccepted: {
            if (databaseId < 0)
                manager.addKid(name, classroom)
            else
                manager.renameKid(databaseId, name, classroom)
        }

        Column {
            width: parent.width
            spacing: Gui.Style.spacingSmall
            TextField {
                id: nameField
                objectName: "nameField"
                width: parent.width
                placeholderText: qsTr("Name")
                selectByMouse: true
                font.pixelSize: Gui.Style.fontSizeMedium
                onAccepted: dialog.accept()
            }
            TextField {
                id: classField
                objectName: "classroomField"
                width: parent.width
                placeholderText: qsTr("Class")
                selectByMouse: true
                font.pixelSize: Gui.Style.fontSizeMedium
                onAccepted: dialog.accept()
            }
        }
    }

    Dialog {
        id: confirm
        property int databaseId: -1
        property string name: ""

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Gui.Style.kidDialogWidth, manager.width - 2 * Gui.Style.panelMargin)
        modal: true
        title: qsTr("Remove a student")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: manager.removeKid(databaseId)

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: qsTr("Remove %1 from this computer and from the service?").arg(confirm.name)
        }
    }
}
