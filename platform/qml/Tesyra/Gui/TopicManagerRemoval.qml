import QtQuick 2.12
import QtQuick.Controls 2.12
import com.tesyra 1.0 as Tesyra

// The removal of topics from the service for a topic manager: the question
// first, then one request after the other. The machine keeps its copies,
// no longer tied to the service.
Item {
    id: removal

    // The TopicManager whose chosen topics are removed.
    property var manager: null
    readonly property bool running: __running

    property bool __running: false
    property var __queue: []
    property int __removedCount: 0

    // Opens the question; answers its dialog. Made on first use and kept:
    // the removal may wait for a token refresh in a nested event loop, so
    // the dialog must not be destroyed while its own handler runs.
    function ask() {
        dialogLoader.active = true
        dialogLoader.item.open()
        return dialogLoader.item
    }

    // Removes the topics of the service with these ids.
    function start(ids) {
        if (ids.length === 0)
            return false
        manager.__error = ""
        __queue = ids
        __removedCount = 0
        __running = true
        __next()
        return true
    }

    function __next() {
        if (__queue.length === 0) {
            __running = false
            manager.__removalFinished(__removedCount)
            return
        }
        Qt.callLater(__request)
    }

    // The requests start from here, after the handler that asked for
    // them has returned: their token refresh runs a nested event loop,
    // in which the object of a running handler could be destroyed. The
    // manager itself may be gone when the call returns.
    function __request() {
        if (!__running || __queue.length === 0)
            return
        var started = remover.removeTopic(__queue[0])
        if (!removal || started || remover.running)
            return
        __queue = []
        __next()
    }

    Tesyra.ManagerTopic {
        id: remover
        baseUrl: removal.manager.baseUrl
        login: removal.manager.login
        password: removal.manager.password
        onTopicRemoved: {
            if (typeof tesyraTopic !== "undefined" && tesyraTopic)
                tesyraTopic.resetTopicDatabaseId(id)
            removal.__removedCount += 1
            var queue = removal.__queue.slice(1)
            removal.__queue = queue
            removal.__next()
        }
        onErrorChanged: {
            if (error !== "" && removal.__running) {
                removal.manager.__fail(error)
                removal.__queue = []
                removal.__next()
            }
        }
        onTokenInvalid: {
            removal.__queue = []
            removal.__running = false
            removal.manager.tokenInvalid()
        }
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: TopicManagerDialog {
            objectName: "removeDialog"
            title: qsTr("Remove from Tesyra Cloud")
            standardButtons: Dialog.Yes | Dialog.Cancel
            onAccepted: removal.manager.removeSelected()
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                objectName: "removeText"
                // Asked with one topic or more.
                text: removal.manager.__removableCount === 1
                      ? qsTr("Do you want to remove this topic from the service? The copy on this computer is kept.")
                      : qsTr("Do you want to remove these %1 topics from the service? The copies on this computer are kept.")
                        .arg(removal.manager.__removableCount)
            }
        }
    }
}
