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
    // The course archives on this computer of the topics being downloaded,
    // as they were before: [{ topic, version, package, digest }].
    property var __before: []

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
        __before = __archives(ids)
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

    function __facade() {
        return typeof appInterface !== "undefined" && appInterface ? appInterface : null
    }

    // The course archives on this computer of the model's topics with these
    // service ids.
    function __archives(ids) {
        var list = []
        var facade = __facade()
        if (!facade || typeof tesyraTopic === "undefined" || !tesyraTopic)
            return list
        for (var i = 0; i < ids.length; ++i) {
            var id = Number(ids[i])
            if (!tesyraTopic.existsTopicFromDatabaseId(id))
                continue
            var topic = tesyraTopic.getTopicFromDatabaseId(id)
            if (!topic)
                continue
            var courses = topic.courseQmlList
            for (var c = 0; c < courses.length; ++c) {
                list.push({ "topic": topic.name, "version": courses[c].version, "package": courses[c].package,
                            "digest": facade.getFileDigest(facade.getCourseOutputArchivePath(courses[c].package)) })
            }
            topic.destroy()
        }
        return list
    }

    // text with %1, %2, ... replaced by values in one pass: a name that
    // holds "%2" stays as it is.
    function __filled(text, values) {
        return text.replace(/%(\d)/g, function (marker, n) {
            return Number(n) >= 1 && Number(n) <= values.length ? String(values[Number(n) - 1]) : marker
        })
    }

    // "name, version 1" or "name, versions 1, 2".
    function __versionsText(name, versions) {
        return versions.length === 1 ? qsTr("%1, version %2").arg(name).arg(versions[0])
                                     : qsTr("%1, versions %2").arg(name).arg(versions.join(", "))
    }

    // What the download brought, for the adult: the topics and versions
    // that came, and each course replaced by another content while kids
    // have answers in it.
    function __summary(topics) {
        var parts = []
        var came = []
        for (var i = 0; i < topics.length; ++i)
            came.push(__versionsText(topics[i].name, topics[i].getVersionList()))
        if (came.length > 0)
            parts.push(qsTr("Downloaded: %1.").arg(came.join("; ")))
        var facade = __facade()
        for (var k = 0; facade && k < __before.length; ++k) {
            var old = __before[k]
            if (old.digest === "")
                continue
            var now = facade.getFileDigest(facade.getCourseOutputArchivePath(old.package))
            if (now === "" || now === old.digest)
                continue
            var kids = facade.getKidsWithResults(old.package)
            if (kids.length === 0)
                continue
            // The kids some of whose answers the new form has no place for.
            var unplaced = facade.getKidsWithUnplacedResults(old.package)
            var course = __versionsText(old.topic, [old.version])
            if (unplaced.length === 0)
                parts.push(__filled(qsTr("%1 changed on the service, and answers of %2 exist for it: they stay where their page and question are still there, and each result file as it was is kept beside the new one."),
                                    [course, kids.join(", ")]))
            else
                parts.push(__filled(qsTr("%1 changed on the service, and answers of %2 exist for it. Some answers of %3 of these students (%4) have no place in the new form: each result file as it was is kept beside the new one and holds them; the other answers stay where their page and question are still there."),
                                    [course, kids.join(", "), unplaced.length, unplaced.join(", ")]))
        }
        __before = []
        return parts.join("\n")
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
            download.manager.__notice = download.__summary(stored > 0 ? downloader.topicQmlList : [])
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
