import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

// The topic manager's texts about a download: a notice of a very long name
// stays within its bound and leaves the list in view, a long category
// leaves where the topic stands on its row, and a failed download says
// whether the service failed or sent a damaged course; in English and
// French.
Item {
    id: root
    // Wide enough for the action card beside the list.
    width: 1300
    height: 700

    Gui.TopicManager {
        id: topicManager
        anchors.fill: parent
        enabled: true
        baseUrl: testBaseUrl
        login: "teacher@tesyra.test"
        password: testPassword
        isConnected: true
        userId: 1
        userLanguage: "fr"
    }

    SignalSpy { id: downloadedSpy; target: topicManager; signalName: "topicDownloaded" }

    TestCase {
        name: "TopicManagerTexts"
        when: windowShown

        readonly property string longName: {
            var name = ""
            for (var i = 0; i < 1000; ++i)
                name += "Planètes"
            return name + "AB"
        }
        readonly property string longCategory: {
            var name = ""
            for (var i = 0; i < 80; ++i)
                name += "Une catégorie très longue "
            return name
        }

        function ignoreTestCaseLoops() {
            ignoreWarning(new RegExp("Binding loop detected for property \"windowShown\""))
            ignoreWarning(new RegExp("Binding loop detected for property \"when\""))
        }

        function init() {
            verify(testSupport.reset())
            downloadedSpy.clear()
            for (var id = 1; id <= 4; ++id) {
                while (tesyraTopic.existsTopicFromDatabaseId(id)) {
                    var topic = tesyraTopic.getTopicFromDatabaseId(id)
                    verify(tesyraTopic.removeTopic(topic.id))
                    topic.destroy()
                }
            }
        }

        function cleanupTestCase() {
            ignoreTestCaseLoops()
            testSupport.useLanguage("en")
        }

        function useLanguage(language) {
            ignoreTestCaseLoops()
            verify(testSupport.useLanguage(language), language)
        }

        // The service's data changed by change(data) and seeded again.
        function reseed(change) {
            var data = JSON.parse(testSupport.serviceData())
            change(data)
            verify(testSupport.seed(JSON.stringify(data)))
        }

        function serviceRow(name) {
            for (var i = 0; i < topicManager.listView.count; ++i) {
                if (topicManager.listView.model.get(i).name === name) {
                    var row = null
                    tryVerify(function () { row = H.rowAt(topicManager.listView, i); return row !== null }, 30000, name)
                    return row
                }
            }
            return null
        }

        function load(categories) {
            verify(topicManager.reload(categories))
            tryCompare(topicManager, "loading", false, 30000)
        }

        function download(name) {
            topicManager.selectAll(false)
            var row = serviceRow(name)
            verify(row, name)
            mouseClick(row)
            compare(topicManager.__downloadCount, 1)
            var button = findChild(topicManager, "downloadButton")
            verify(button)
            mouseClick(button)
            verify(topicManager.downloading)
            tryCompare(topicManager, "downloading", false, 60000)
        }

        function shot(name) {
            topicManager.Window.window.update()
            testSupport.waitForFrame(topicManager)
            if (testShotDir !== "")
                grabImage(topicManager).save(testShotDir + "/" + name + ".png")
        }

        function rectIn(item) {
            var at = item.mapToItem(topicManager, 0, 0)
            return { "top": at.y, "bottom": at.y + item.height, "left": at.x, "right": at.x + item.width }
        }

        function test_long_name_notice_is_bounded_data() {
            return [ { tag: "English", language: "en", said: "Downloaded: " },
                     { tag: "French", language: "fr", said: "Téléchargé : " } ]
        }

        function test_long_name_notice_is_bounded(data) {
            useLanguage(data.language)
            var name = longName
            reseed(function (d) {
                for (var i = 0; i < d.topics.length; ++i)
                    if (d.topics[i].id === 2)
                        d.topics[i].name = name
            })
            load(false)
            compare(topicManager.topicCount, 2)
            download(name)
            compare(downloadedSpy.count, 1)
            var box = findChild(topicManager, "downloadNoticeBox")
            var notice = findChild(topicManager, "downloadNotice")
            verify(box && notice)
            tryCompare(box, "visible", true, 30000)
            // The whole name can be read: it is in the notice, which scrolls.
            verify(notice.text.indexOf(data.said + name + ", version 1.") === 0, notice.text.substring(0, 80))
            verify(notice.height > box.height, "the notice scrolls within its box")
            var list = topicManager.listView
            verify(box.height <= list.height / 3 + 1, box.height + " within a third of " + list.height)
            verify(box.height > 0)
            // The other topic stays in view, above the notice.
            var other = serviceRow("Les planètes")
            verify(other)
            var row = rectIn(other)
            var shown = rectIn(box)
            verify(row.bottom <= shown.top || row.top >= shown.bottom, "the notice covers no other row")
            verify(row.bottom <= rectIn(list).bottom, "the row is in the list")
            shot("topic_manager_long_notice_" + data.language)
        }

        // A failure naming the very long topic stays within the action card.
        function test_long_name_failure_is_bounded() {
            useLanguage("en")
            var name = longName
            reseed(function (d) {
                for (var i = 0; i < d.topics.length; ++i)
                    if (d.topics[i].id === 2)
                        d.topics[i].name = name
            })
            verify(testSupport.addFault(JSON.stringify({ "path": "/course.php?action=getPackage", "kind": "http",
                                                         "code": 500 })))
            load(false)
            download(name)
            compare(topicManager.error, "Download incomplete. Not downloaded: " + name
                    + ", version 1 (the service failed: HTTP 500).")
            var box = findChild(topicManager, "cardErrorBox")
            var error = findChild(topicManager, "cardError")
            verify(box && error)
            tryCompare(box, "visible", true, 30000)
            compare(error.text, topicManager.error)
            verify(error.height > box.height, "the error scrolls within its box")
            var button = findChild(topicManager, "downloadButton")
            var card = rectIn(button.parent.parent)
            var shown = rectIn(box)
            verify(shown.bottom <= card.bottom, shown.bottom + " within the card's " + card.bottom)
            verify(rectIn(button).bottom <= shown.top, "the button stays above the error")
            shot("topic_manager_long_failure")
        }

        function test_long_category_keeps_the_state_data() {
            return [ { tag: "English", language: "en", state: "already on this computer" },
                     { tag: "French", language: "fr", state: "déjà sur cet ordinateur" } ]
        }

        function test_long_category_keeps_the_state(data) {
            useLanguage(data.language)
            var category = longCategory
            reseed(function (d) {
                d.categories.push({ "id": 99, "name": category, "parentId": 1 })
                for (var i = 0; i < d.topics.length; ++i)
                    if (d.topics[i].id === 1)
                        d.topics[i].categoryId = 99
            })
            load(true)
            download("Les planètes")
            compare(downloadedSpy.count, 1)
            load(false)
            var row = serviceRow("Les planètes")
            verify(row)
            var info = findChild(row, "rowInfo")
            var local = findChild(row, "rowLocalText")
            verify(info && local)
            verify(info.text.indexOf(category.substring(0, 40)) === 0, info.text.substring(0, 80))
            verify(info.truncated, "the long category is elided")
            verify(local.visible)
            verify(local.text.indexOf(data.state) === 0, local.text)
            verify(!local.truncated, local.text)
            // On its row, within it.
            var at = local.mapToItem(row, 0, 0)
            verify(at.y >= 0 && at.y + local.height <= row.height, at.y + " + " + local.height + " in " + row.height)
            verify(local.contentWidth > 0 && local.contentWidth <= row.width)
            shot("topic_manager_long_category_" + data.language)
        }

        function test_failed_download_says_why_data() {
            return [
                { tag: "service failure", language: "en", fault: { "kind": "http", "code": 500 },
                  said: "Download incomplete. Not downloaded: Compter jusqu'à 10, version 1 (the service failed: HTTP 500)." },
                { tag: "service failure, French", language: "fr", fault: { "kind": "http", "code": 500 },
                  said: "Téléchargement incomplet. Non téléchargé : Compter jusqu'à 10, version 1 (le service a échoué : HTTP 500)." },
                { tag: "damaged course", language: "en", answer: "PK\u0003\u0004 and half an archive",
                  said: "Download incomplete. Not downloaded: Compter jusqu'à 10, version 1 (the service sent a damaged course)." },
                { tag: "damaged course, French", language: "fr", answer: "PK\u0003\u0004 and half an archive",
                  said: "Téléchargement incomplet. Non téléchargé : Compter jusqu'à 10, version 1 (le service a envoyé un cours abîmé)." },
                { tag: "no archive at all", language: "en", answer: "<html><body>Maintenance</body></html>",
                  said: "Download incomplete. Not downloaded: Compter jusqu'à 10, version 1 (the service sent a damaged course)." }
            ]
        }

        function test_failed_download_says_why(data) {
            useLanguage(data.language)
            if (data.answer) {
                reseed(function (d) {
                    for (var i = 0; i < d.courses.length; ++i)
                        if (d.courses[i].id === 3)
                            d.courses[i].archiveBase64 = Qt.btoa(data.answer)
                })
            }
            if (data.fault) {
                var fault = data.fault
                fault.path = "/course.php?action=getPackage"
                verify(testSupport.addFault(JSON.stringify(fault)))
            }
            load(false)
            download("Compter jusqu'à 10")
            compare(topicManager.error, data.said)
            compare(downloadedSpy.count, 0)
            verify(!tesyraTopic.existsTopicFromDatabaseId(2), "the topic is not added")
            shot("topic_manager_" + data.tag.replace(/[ ,]+/g, "_"))
        }
    }
}
