import QtQuick 2.12
import QtQuick.Controls 2.12
import com.tesyra 1.0 as Tesyra

// The download of service topics with their course archives for a topic
// manager, into the machine's model. In the designer a topic already on
// this computer is replaced only once the author says so.
Item {
    id: download

    // The TopicManager whose chosen topics are downloaded.
    property var manager: null
    readonly property alias client: downloader
    readonly property bool running: __running

    property bool __running: false

    // The names of the service topics with these ids that the model has.
    function localNames(ids) {
        var names = []
        if (typeof tesyraTopic === "undefined" || !tesyraTopic)
            return names
        for (var i = 0; i < ids.length; ++i) {
            var id = Number(ids[i])
            if (!tesyraTopic.existsTopicFromDatabaseId(id))
                continue
            var topic = tesyraTopic.getTopicFromDatabaseId(id)
            if (topic) {
                names.push(topic.name)
                topic.destroy()
            }
        }
        return names
    }

    // Asks whether the topics named are replaced; made on first use and kept.
    function ask(names) {
        dialogLoader.active = true
        dialogLoader.item.names = names
        dialogLoader.item.open()
    }

    // Downloads the topics of the topic list client with these ids.
    function start(topicClient, ids) {
        downloader.clean()
        downloader.language = manager.userLanguage
        for (var i = 0; i < ids.length; ++i) {
            var topic = topicClient.getTopicFromDatabaseId(Number(ids[i]))
            if (topic) {
                downloader.addTopic(topic)
                topic.destroy()
            }
        }
        __running = true
        downloader.start()
        return true
    }

    function stop() {
        if (__running)
            downloader.stop()
    }

    // The topics that came, with their archives already on disk, into the
    // machine's model; a failed topic is not among them.
    function __store() {
        if (typeof tesyraTopic === "undefined" || !tesyraTopic)
            return 0
        var topics = downloader.topicQmlList
        var n = 0
        for (var i = 0; i < topics.length; ++i) {
            var t = topics[i]
            var done = tesyraTopic.existsTopicFromDatabaseId(t.databaseId)
                    ? tesyraTopic.updateTopicFromDatabaseId(t.databaseId, t)
                    : tesyraTopic.addTopic(t)
            if (done)
                ++n
        }
        return n
    }

    Tesyra.ManagerDownload {
        id: downloader
        baserUrl: download.manager.baseUrl
        login: download.manager.login
        password: download.manager.password
        applicationInterface: typeof appInterface !== "undefined" ? appInterface : null
        onTokenInvalid: download.manager.tokenInvalid()
        onFinished: {
            download.__running = false
            if (downloader.error !== "")
                download.manager.__fail(downloader.error)
            var stored = download.__store()
            if (downloader.result)
                download.manager.selectAll(false)
            download.manager.__fill()
            if (stored > 0)
                download.manager.topicDownloaded()
        }
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: TopicManagerDialog {
            id: replaceDialog
            objectName: "replaceDialog"
            property var names: []
            title: qsTr("Replace the topics on this computer?")
            onAccepted: download.manager.downloadSelected()
            Label {
                objectName: "replaceText"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: qsTr("Already on this computer: %1. Downloading replaces them and their course archives; edits not uploaded yet are lost.")
                      .arg(replaceDialog.names.join(", "))
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "keepButton"
                    text: qsTr("Keep")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                Button {
                    objectName: "replaceButton"
                    text: qsTr("Replace")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
            }
        }
    }
}
