import QtQuick 2.12
import QtQuick.Window 2.2
import QtQuick.Controls 2.12
import QtTest 1.12
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "../../../../../../app/tests/pages/helpers.js" as H

Item {
    id: root
    width: 1300
    height: 800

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
        visible: false
    }

    Gui.KidManager {
        id: kidManager
        anchors.fill: parent
        enabled: true
        baseUrl: testBaseUrl
        login: "teacher@tesyra.test"
        password: testPassword
        isConnected: true
        userId: 1
        userLanguage: "fr"
        visible: false
    }

    Gui.UpdaterDialog {
        id: updaterDialog
        baseUrl: testBaseUrl
    }

    SignalSpy { id: downloadedSpy; target: topicManager; signalName: "topicDownloaded" }
    SignalSpy { id: topicTokenSpy; target: topicManager; signalName: "tokenInvalid" }
    SignalSpy { id: kidDownloadedSpy; target: kidManager; signalName: "kidDownloaded" }
    SignalSpy { id: kidUploadedSpy; target: kidManager; signalName: "kidUploaded" }
    SignalSpy { id: kidUpdatedSpy; target: kidManager; signalName: "kidUpdated" }
    SignalSpy { id: kidRemovedSpy; target: kidManager; signalName: "kidRemoved" }
    SignalSpy { id: kidTokenSpy; target: kidManager; signalName: "tokenInvalid" }

    TestCase {
        name: "TopicManager"
        when: windowShown

        function init() {
            verify(testSupport.reset())
            downloadedSpy.clear()
            topicTokenSpy.clear()
            topicManager.visible = true
            kidManager.visible = false
        }

        function test_lists_topics_with_categories_data() {
            return [
                { tag: "by date", sort: Gui.TopicManagerWorkspace.SortType.DateTime },
                { tag: "by category", sort: Gui.TopicManagerWorkspace.SortType.Category }
            ]
        }

        function test_lists_topics_with_categories(data) {
            topicManager.sortType = data.sort
            verify(topicManager.reload(true))
            verify(topicManager.loading)
            tryCompare(topicManager, "loading", false, 30000)
            compare(topicManager.topicCount, 2)
            var names = []
            for (var i = 0; i < topicManager.listView.count; ++i)
                names.push(topicManager.listView.model.get(i).name)
            verify(names.indexOf("Les planètes") >= 0, names)
            verify(names.indexOf("Compter jusqu'à 10") >= 0, names)
            verify(tesyraCategory.existsCategory("Mathématiques"))
            var categories = []
            for (var j = 0; j < topicManager.listView.count; ++j)
                categories.push(topicManager.listView.model.get(j).category)
            verify(categories.indexOf("Mathématiques") >= 0, categories)
            compare(topicManager.listView.section.property, data.sort === Gui.TopicManagerWorkspace.Category ? "category" : "date")
            verify(topicManager.downloadVisible)
        }

        function test_downloads_two_topics_into_model_and_archives() {
            verify(topicManager.reload(false))
            tryCompare(topicManager, "loading", false, 30000)
            compare(topicManager.topicCount, 2)
            compare(topicManager.__downloadCount, 0)
            // Tick both rows with the mouse, once the list has laid them out.
            for (var i = 0; i < 2; ++i) {
                var row = null
                tryVerify(function () { row = H.rowAt(topicManager.listView, i); return row !== null }, 30000,
                          "row " + i + " laid out")
                mouseClick(row)
            }
            compare(topicManager.__downloadCount, 2)
            verify(topicManager.actionCardShown)
            topicManager.Window.window.update()
            testSupport.waitForFrame(topicManager)
            if (testShotDir !== "")
                grabImage(topicManager).save(testShotDir + "/topic_manager.png")
            mouseClick(findChild(topicManager, "downloadButton"))
            verify(topicManager.downloading)
            tryCompare(downloadedSpy, "count", 1, 60000)
            verify(!topicManager.downloading)
            compare(topicManager.__downloadCount, 0)
            verify(tesyraTopic.existsTopicFromDatabaseId(1))
            verify(tesyraTopic.existsTopicFromDatabaseId(2))
            var ids = [1, 2]
            var archives = 0
            for (var t = 0; t < ids.length; ++t) {
                var topic = tesyraTopic.getTopicFromDatabaseId(ids[t])
                verify(topic)
                for (var c = 0; c < topic.courseQmlList.length; ++c) {
                    var path = appInterface.getCourseOutputArchivePath(topic.courseQmlList[c].package)
                    verify(testSupport.fileSize(path) > 0, path)
                    ++archives
                }
                topic.destroy()
            }
            compare(archives, 3)
        }

        function test_invalid_token_signals_token_invalid() {
            verify(testSupport.addFault(JSON.stringify({ "path": "/topic.php", "kind": "status", "status": 320, "count": 50 })))
            topicManager.reload(false)
            tryVerify(function () { return topicTokenSpy.count >= 1 }, 30000)
        }

        function makeObject(type, properties) {
            var object = Qt.createQmlObject("import com.tesyra 1.0; " + type + " {}", root)
            for (var key in properties)
                object[key] = properties[key]
            return object
        }

        function dropLocalTopic(databaseId) {
            while (tesyraTopic.existsTopicFromDatabaseId(databaseId)) {
                var topic = tesyraTopic.getTopicFromDatabaseId(databaseId)
                verify(tesyraTopic.removeTopic(topic.id))
                topic.destroy()
            }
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

        // A kid's answers to the course on this computer: a word typed
        // and a stroke on its only page.
        function answeredResult(first) {
            return JSON.stringify({ "name": first, "width": 800, "height": 500, "pages": [
                { "index": 0, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": true,
                  "blocks": [{ "type": "input_text", "position": [1], "placeholder": "Nom de la planète ?", "text": "Mars" }],
                  "lines": { "array": [{ "points": ["10;10", "90;40"], "type": 0, "width": 5, "color": "black",
                                         "screen_width": 800, "screen_height": 500 }] } }] })
        }

        function test_newer_version_and_changed_course_are_said_data() {
            return [
                // Nothing the kid did needs a place.
                { tag: "answers placed", kid: "Zoé", result: "{}", said: "they stay where their page and question are still there" },
                // The service's form has neither the field nor the page.
                { tag: "answers without place", kid: "Zoé", result: "answered",
                  said: "Some answers of 1 of these students (Zoé) have no place in the new form" },
                // A name is shown as it is, markers and all.
                { tag: "a name with a marker", kid: "Zoé %2", result: "answered",
                  said: "answers of Zoé %2 exist for it. Some answers of 1 of these students (Zoé %2) have no place" }
            ]
        }

        // This computer has version 1 of "Les planètes", in another form
        // than the service's, and a kid has answers in it; the service also
        // has version 2. The row says so, and once downloaded the manager
        // says what came, that the kid's course changed and whether some
        // of the kid's answers have no place in its new form.
        function test_newer_version_and_changed_course_are_said(data) {
            var first = "5f0c1a7e-3b1d-4c55-9a51-0d3e8b6f2a11"
            dropLocalTopic(1)
            var topic = makeObject("Topic", { "name": "Les planètes", "databaseId": 1 })
            var course = makeObject("Course", { "version": 1, "package": first, "databaseId": 1 })
            verify(topic.addCourse(course))
            verify(tesyraTopic.addTopic(topic))
            course.destroy()
            topic.destroy()
            verify(testSupport.writeArchive(appInterface.getCourseOutputArchivePath(first), JSON.stringify({
                "name": first, "directory": "", "width": 800, "height": 500, "definitions": [],
                "pages": [{ "index": 0, "rowNumber": 1, "columnNumber": 1, "background": "white", "seen": false,
                            "blocks": [{ "type": "input_text", "position": [1], "placeholder": "Nom de la planète ?" }] }]
            })))
            var kid = makeObject("Kid", { "name": data.kid, "classroom": "CE1", "databaseId": 77 })
            verify(tesyraKid.addKid(kid))
            kid.destroy()
            var kidId = -1
            for (var k = 0; k < tesyraKid.kidQmlList.length; ++k) {
                if (tesyraKid.kidQmlList[k].name === data.kid)
                    kidId = tesyraKid.kidQmlList[k].id
            }
            var result = appInterface.getKidPackagePath(kidId, first)
            verify(testSupport.makePath(result.replace(/[\/\\][^\/\\]*$/, "")))
            var saved = data.result === "answered" ? answeredResult(first) : data.result
            verify(testSupport.writeFile(result, saved))
            try {
                // Before the download every answer has its place.
                compare(appInterface.getKidsWithUnplacedResults(first), [])
                verify(topicManager.reload(false))
                tryCompare(topicManager, "loading", false, 30000)
                var row = serviceRow("Les planètes")
                verify(row)
                verify(row.details.indexOf("already on this computer") >= 0, row.details)
                verify(row.details.indexOf("newer on the service: version 2") >= 0, row.details)
                topicManager.Window.window.update()
                testSupport.waitForFrame(topicManager)
                if (testShotDir !== "")
                    grabImage(topicManager).save(testShotDir + "/topic_manager_newer.png")
                mouseClick(row)
                compare(topicManager.__downloadCount, 1)
                mouseClick(findChild(topicManager, "downloadButton"))
                tryCompare(downloadedSpy, "count", 1, 60000)
                var notice = findChild(topicManager, "downloadNotice")
                verify(notice)
                tryCompare(notice, "visible", true, 30000)
                verify(notice.text.indexOf("Downloaded: Les planètes, versions 1, 2.") >= 0, notice.text)
                verify(notice.text.indexOf("Les planètes, version 1 changed on the service, and answers of " + data.kid + " exist for it") >= 0,
                       notice.text)
                verify(notice.text.indexOf(data.said) >= 0, notice.text)
                verify((notice.text.indexOf("have no place") >= 0) === (data.result === "answered"), notice.text)
                // The kid's result file is left as it was.
                compare(testSupport.readFile(result), saved)
                topicManager.Window.window.update()
                testSupport.waitForFrame(topicManager)
                if (testShotDir !== "")
                    grabImage(topicManager).save(testShotDir + "/topic_manager_downloaded_" + data.tag.replace(/ /g, "_") + ".png")
                // The row no longer says that anything waits on the service.
                row = serviceRow("Les planètes")
                verify(row.details.indexOf("newer on the service") < 0, row.details)
            } finally {
                verify(appInterface.removeKidResults(77))
                tesyraKid.removeKid(kidId)
                dropLocalTopic(1)
            }
        }

        // The dates of the service's rows and of the workspace's cards and
        // rows follow a switch of the interface language while shown.
        function test_dates_follow_a_language_switch() {
            var before = appInterface.language
            var topic = makeObject("Topic", { "name": "Daté", "creationDateTime": new Date(2026, 8, 1, 8, 0, 0) })
            verify(tesyraTopic.addTopic(topic))
            topic.destroy()
            var cards = Qt.createQmlObject("import Tesyra.Gui 1.0 as Gui; Gui.TopicPageView { width: 600; height: 400 }", root)
            var rows = Qt.createQmlObject("import Tesyra.Gui 1.0 as Gui; Gui.TopicListView { width: 600; height: 400 }", root)
            try {
                appInterface.language = "fr"
                cards.refresh()
                rows.refresh()
                verify(topicManager.reload(false))
                tryCompare(topicManager, "loading", false, 30000)
                var dated = function (model, name) {
                    for (var i = 0; i < model.count; ++i) {
                        if (model.get(i).name === name)
                            return model.get(i).date
                    }
                    return "?"
                }
                compare(dated(topicManager.listView.model, "Les planètes"), "15/03/2024")
                compare(dated(cards.gridView.model, "Daté"), "01/09/2026")
                compare(dated(rows.listView.model, "Daté"), "01/09/2026")
                appInterface.language = "en"
                tryVerify(function () { return dated(topicManager.listView.model, "Les planètes") === "3/15/24" }, 30000)
                tryVerify(function () { return dated(cards.gridView.model, "Daté") === "9/1/26" }, 30000)
                tryVerify(function () { return dated(rows.listView.model, "Daté") === "9/1/26" }, 30000)
                compare(Gui.Texts.dateTimeText(new Date(2026, 8, 1, 8, 0, 0)), "9/1/26 8:00 AM")
                appInterface.language = "fr"
                compare(Gui.Texts.dateTimeText(new Date(2026, 8, 1, 8, 0, 0)), "01/09/2026 08:00")
                tryVerify(function () { return dated(cards.gridView.model, "Daté") === "01/09/2026" }, 30000)
                tryVerify(function () { return dated(topicManager.listView.model, "Les planètes") === "15/03/2024" }, 30000)
            } finally {
                appInterface.language = before
                cards.destroy()
                rows.destroy()
                for (var t = 0; t < tesyraTopic.topicQmlList.length; ++t) {
                    if (tesyraTopic.topicQmlList[t].name === "Daté") {
                        verify(tesyraTopic.removeTopic(tesyraTopic.topicQmlList[t].id))
                        break
                    }
                }
            }
        }

        // A workspace card says how many versions its topic has, in both
        // languages (English has no catalogue for plural forms).
        function test_card_counts_versions_data() {
            return [
                { tag: "one, English", versions: 1, language: "en", text: "1 version" },
                { tag: "two, English", versions: 2, language: "en", text: "2 versions" },
                { tag: "one, French", versions: 1, language: "fr", text: "1 version" },
                { tag: "three, French", versions: 3, language: "fr", text: "3 versions" },
            ]
        }

        function test_card_counts_versions(data) {
            var before = appInterface.language
            var topic = tesyraTopic.getNewTopic()
            topic.name = "Compté"
            for (var v = 1; v <= data.versions; ++v) {
                var course = topic.getNewCourse()
                course.version = v
                verify(topic.addCourse(course))
                course.destroy()
            }
            verify(tesyraTopic.addTopic(topic))
            var id = topic.id
            topic.destroy()
            var cards = Qt.createQmlObject("import Tesyra.Gui 1.0 as Gui; Gui.TopicPageView { width: 600; height: 400 }", root)
            try {
                appInterface.language = data.language
                cards.refresh()
                var shown = null
                tryVerify(function () {
                    cards.gridView.forceLayout()
                    for (var i = 0; i < cards.gridView.count; ++i) {
                        var cell = cards.gridView.itemAtIndex(i)
                        if (cell && cell.topicId === id)
                            shown = H.findChild(cell, "topicCardDetails")
                    }
                    return shown !== null
                }, 30000, "the card of the topic")
                compare(shown.text.split(" \u2022 ").pop(), data.text, shown.text)
            } finally {
                appInterface.language = before
                cards.destroy()
                verify(tesyraTopic.removeTopic(id))
            }
        }

        // The service has no topic in the user's language: its empty-list
        // answer ends the load with the empty list's text.
        function test_no_topic_in_the_language_ends_the_load() {
            verify(topicManager.reload(false))
            tryCompare(topicManager, "loading", false, 30000)
            compare(topicManager.topicCount, 2)
            topicManager.userLanguage = "de"
            try {
                verify(topicManager.reload(false))
                verify(topicManager.loading)
                tryCompare(topicManager, "loading", false, 30000)
                compare(topicManager.topicCount, 0)
                compare(topicManager.error, "")
                var empty = findChild(topicManager, "topicListEmpty")
                verify(empty && empty.visible)
                compare(empty.text, "No topic is available")
            } finally {
                topicManager.userLanguage = "fr"
            }
        }

        // A topic of the author's on this computer, for the tab of the
        // machine's topics; answers its local id.
        function addLocalTopic(name, databaseId, date) {
            var topic = tesyraTopic.getNewTopic()
            topic.name = name
            topic.databaseId = databaseId
            topic.authorId = topicManager.userId
            topic.updateDateTime = date
            verify(tesyraTopic.addTopic(topic))
            var id = topic.id
            topic.destroy()
            return id
        }

        // In the designer, the service's list of no topic in the account's
        // language says so and how to offer one; the machine's tab still
        // lists the author's topics.
        function test_no_topic_in_the_language_says_why_in_the_designer() {
            var id = addLocalTopic("Ferme", -1, new Date())
            topicManager.authoring = true
            topicManager.userLanguage = "de"
            try {
                verify(topicManager.reload(false))
                tryCompare(topicManager, "loading", false, 30000)
                compare(topicManager.topicCount, 0)
                var empty = findChild(topicManager, "topicListEmpty")
                verify(empty && empty.visible)
                verify(empty.text.indexOf(Qt.locale("de").nativeLanguageName) >= 0, empty.text)
                verify(empty.text.indexOf("On this computer") >= 0, empty.text)
                var listed = function () {
                    var model = topicManager.localListView.model
                    for (var i = 0; i < model.count; ++i) {
                        if (model.get(i).name === "Ferme")
                            return true
                    }
                    return false
                }
                tryVerify(listed, 30000, "the machine's topic listed")
                if (testShotDir !== "") {
                    topicManager.Window.window.update()
                    testSupport.waitForFrame(topicManager)
                    grabImage(topicManager).save(testShotDir + "/topic_manager_no_language.png")
                }
            } finally {
                topicManager.userLanguage = "fr"
                topicManager.authoring = false
                tesyraTopic.removeTopic(id)
            }
        }

        // A topic of the service saved here since: the machine's tab says
        // that its copy differs; one as on the service says it is there.
        function test_local_copy_changed_since_sent() {
            topicManager.authoring = true
            var ids = []
            try {
                verify(topicManager.reload(false))
                tryCompare(topicManager, "loading", false, 30000)
                compare(topicManager.topicCount, 2)
                var first = topicManager.listView.model.get(0).databaseId
                var second = topicManager.listView.model.get(1).databaseId
                var there = topicManager.serviceDate(second)
                verify(there !== null)
                ids.push(addLocalTopic("Changed here", first, new Date()))
                ids.push(addLocalTopic("As sent", second, there))
                topicManager.setLocalFilter("")
                topicManager.currentTab = 1
                var changed = null
                var same = null
                tryVerify(function () {
                    changed = H.findRow(topicManager.localListView, "localTopic_Changed here")
                    same = H.findRow(topicManager.localListView, "localTopic_As sent")
                    return changed !== null && same !== null
                }, 30000)
                verify(changed.details.indexOf("changed on this computer") >= 0, changed.details)
                verify(same.details.indexOf("on the service") >= 0, same.details)
                verify(same.details.indexOf("changed") < 0, same.details)
                if (testShotDir !== "") {
                    topicManager.Window.window.update()
                    testSupport.waitForFrame(topicManager)
                    grabImage(topicManager).save(testShotDir + "/topic_manager_changed_here.png")
                }
            } finally {
                topicManager.currentTab = 0
                topicManager.authoring = false
                for (var i = 0; i < ids.length; ++i)
                    tesyraTopic.removeTopic(ids[i])
            }
        }

        // With the service stopped, a refresh, a new sort and a download
        // keep the topics shown, and the manager says why nothing came.
        function test_service_stopped_keeps_the_topics() {
            verify(topicManager.reload(false))
            tryCompare(topicManager, "loading", false, 30000)
            compare(topicManager.topicCount, 2)
            topicManager.baseUrl = testSupport.deadUrl
            try {
                verify(topicManager.reload(true))
                verify(topicManager.loading)
                tryCompare(topicManager, "loading", false, 30000)
                compare(topicManager.topicCount, 2)
                verify(topicManager.error.indexOf("cannot be reached") >= 0, topicManager.error)
                var shown = findChild(topicManager, "topicListError")
                verify(shown && shown.visible)
                compare(shown.text, topicManager.error)
                topicManager.sortType = Gui.TopicManagerWorkspace.SortType.Category
                topicManager.refresh()
                compare(topicManager.topicCount, 2)
                var chosen = topicManager.listView.model.get(0).name
                topicManager.setSelected(topicManager.listView.model.get(0).databaseId, true)
                compare(findChild(topicManager, "chosenLabel").text, "Topics chosen: 1")
                verify(topicManager.startDownload())
                tryCompare(topicManager, "downloading", false, 60000)
                compare(downloadedSpy.count, 0)
                compare(topicManager.topicCount, 2)
                // The topic is named once, in one sentence.
                compare(topicManager.error, "The content service cannot be reached. Not downloaded: " + chosen
                        + ". Check the connection and try again; the topics on this computer are not affected.")
            } finally {
                topicManager.sortType = Gui.TopicManagerWorkspace.SortType.DateTime
                topicManager.selectAll(false)
                topicManager.baseUrl = testBaseUrl
            }
        }
    }

    TestCase {
        name: "KidManager"
        when: windowShown

        function init() {
            verify(testSupport.reset())
            kidDownloadedSpy.clear()
            kidUploadedSpy.clear()
            kidUpdatedSpy.clear()
            kidRemovedSpy.clear()
            kidTokenSpy.clear()
            topicManager.visible = false
            kidManager.visible = true
        }

        function kidNames() {
            var names = []
            for (var i = 0; i < kidManager.listView.count; ++i)
                names.push(kidManager.listView.model.get(i).name)
            return names
        }

        function test_lists_kids_into_the_machine() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            compare(kidNames().sort(), ["Hugo", "Léa"])
            verify(tesyraKid.existsKidFromDatabaseId(1))
            verify(tesyraKid.existsKidFromDatabaseId(2))
            verify(!tesyraKid.existsKidFromDatabaseId(3))
        }

        function test_add_rename_and_remove_a_kid() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            kidManager.addNew()
            tryCompare(kidManager.editDialog, "opened", true, 30000)
            var nameField = findChild(kidManager.editDialog.contentItem, "nameField")
            verify(nameField)
            tryVerify(function () { return nameField.activeFocus }, 30000)
            keyClick("Z")
            keyClick("o")
            keyClick("e")
            keyClick(Qt.Key_Return)
            tryCompare(kidUploadedSpy, "count", 1, 30000)
            verify(kidNames().indexOf("Zoe") >= 0, kidNames())
            verify(tesyraKid.existsKid("Zoe"))
            var data = JSON.parse(testSupport.serviceData())
            var added = null
            for (var i = 0; i < data.kids.length; ++i)
                if (data.kids[i].name === "Zoe")
                    added = data.kids[i]
            verify(added, "the service holds the new kid")

            verify(kidManager.renameKid(added.id, "Zoé", "CP"))
            tryCompare(kidUpdatedSpy, "count", 1, 30000)
            verify(kidNames().indexOf("Zoé") >= 0, kidNames())

            verify(kidManager.removeKid(added.id))
            tryCompare(kidRemovedSpy, "count", 1, 30000)
            verify(kidNames().indexOf("Zoé") < 0, kidNames())
            verify(!tesyraKid.existsKidFromDatabaseId(added.id))
            data = JSON.parse(testSupport.serviceData())
            for (var j = 0; j < data.kids.length; ++j)
                verify(data.kids[j].id !== added.id)
        }

        // A second change asked while the first waits for its token refresh
        // is refused: the first one is not replaced.
        function test_second_change_waits_for_the_first() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            verify(testSupport.addFault(JSON.stringify({ "path": "/user.php?action=login", "kind": "slow", "delay": 1.0, "count": 1 })))
            var second = null
            onSignIn.arm(0, function () { second = kidManager.removeKid(1) })
            verify(kidManager.addKid("Zoe", ""))
            tryCompare(kidUploadedSpy, "count", 1, 30000)
            verify(onSignIn.done, "the second change was asked")
            verify(onSignIn.held, "the second change was asked during the token refresh")
            compare(second, false)
            compare(kidRemovedSpy.count, 0)
            verify(kidNames().indexOf("Zoe") >= 0, kidNames())
            verify(kidNames().indexOf("Léa") >= 0, kidNames())
            var kids = JSON.parse(testSupport.serviceData()).kids
            var ids = []
            for (var i = 0; i < kids.length; ++i)
                ids.push(kids[i].id)
            verify(ids.indexOf(1) >= 0, "kid 1 is still on the service")
        }

        function test_invalid_token_signals_token_invalid() {
            verify(testSupport.addFault(JSON.stringify({ "path": "/kid.php", "kind": "status", "status": 320, "count": 50 })))
            kidManager.reload()
            tryVerify(function () { return kidTokenSpy.count >= 1 }, 30000)
        }

        function kidRow(name) {
            for (var i = 0; i < kidManager.listView.count; ++i) {
                var row = kidManager.listView.model.get(i)
                if (row.name === name)
                    return row
            }
            return null
        }

        // Types text over what a field of the edit dialog holds.
        function typeInto(name, text) {
            var field = findChild(kidManager.editDialog.contentItem, name)
            verify(field, name)
            mouseClick(field)
            tryVerify(function () { return field.activeFocus }, 30000)
            field.selectAll()
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
            compare(field.text, text)
        }

        // The class typed for a new or a renamed kid is kept by the service:
        // a refresh brings it back, and the machine's kid has it.
        function test_class_of_a_kid_survives_a_refresh() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            kidManager.addNew()
            tryCompare(kidManager.editDialog, "opened", true, 30000)
            typeInto("nameField", "Zoe")
            typeInto("classroomField", "CE2")
            keyClick(Qt.Key_Return)
            tryCompare(kidUploadedSpy, "count", 1, 30000)
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 2, 30000)
            var row = kidRow("Zoe")
            verify(row, "the new kid is listed")
            compare(row.classroom, "CE2")
            var id = row.databaseId

            verify(kidManager.rename(id))
            tryCompare(kidManager.editDialog, "opened", true, 30000)
            typeInto("nameField", "Zoa")
            typeInto("classroomField", "CM1")
            keyClick(Qt.Key_Return)
            tryCompare(kidUpdatedSpy, "count", 1, 30000)
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 3, 30000)
            row = kidRow("Zoa")
            verify(row, "the renamed kid is listed")
            compare(row.classroom, "CM1")
            var kid = tesyraKid.getKidFromDatabaseId(id)
            verify(kid)
            compare(kid.classroom, "CM1")
            kid.destroy()
        }

        // With the service stopped, a refresh keeps the kids shown and says
        // why; a rename that cannot be sent keeps what was typed.
        function test_service_stopped_keeps_the_kids() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            compare(kidNames().sort(), ["Hugo", "Léa"])
            kidManager.baseUrl = testSupport.deadUrl
            try {
                verify(kidManager.reload())
                verify(kidManager.busy)
                tryCompare(kidManager, "busy", false, 30000)
                compare(kidNames().sort(), ["Hugo", "Léa"])
                verify(kidManager.error.indexOf("cannot be reached") >= 0, kidManager.error)
                var shown = findChild(kidManager, "kidListError")
                verify(shown && shown.visible)

                verify(kidManager.renameKid(kidRow("Léa").databaseId, "Léa B", "CE2"))
                tryCompare(kidManager, "busy", false, 30000)
                tryCompare(kidManager.editDialog, "opened", true, 30000)
                compare(kidManager.editDialog.name, "Léa B")
                compare(kidManager.editDialog.classroom, "CE2")
                verify(kidManager.error.indexOf("nothing was changed") >= 0, kidManager.error)
                kidManager.editDialog.reject()
                tryCompare(kidManager.editDialog, "visible", false, 30000)
                compare(kidNames().sort(), ["Hugo", "Léa"])
            } finally {
                kidManager.baseUrl = testBaseUrl
            }
        }

        // An adult without kids on the service: its empty-list answer ends
        // the load, and a kid can be added.
        function test_no_kid_on_the_service_ends_the_load() {
            var author = offlineKidManager.createObject(root, {
                "baseUrl": testBaseUrl, "login": "author@tesyra.test", "userId": 3,
                "password": testSupport.encrypt("Author-Pass-3") })
            verify(author)
            try {
                verify(author.reload())
                verify(author.busy)
                tryCompare(author, "busy", false, 30000)
                compare(author.kidCount, 0)
                compare(author.error, "")
                verify(findChild(author, "kidListEmpty").visible)
                verify(author.addKid("Noa", "CP"))
                tryCompare(author, "kidCount", 1, 30000)
                verify(!author.busy)
            } finally {
                author.destroy()
            }
        }

        // A students list opened while the service is stopped shows the
        // kids of this computer.
        function test_service_stopped_at_the_first_load_shows_the_machines_kids() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            var offline = offlineKidManager.createObject(root, { "baseUrl": testSupport.deadUrl })
            verify(offline)
            try {
                verify(offline.reload())
                tryCompare(offline, "busy", false, 30000)
                compare(offline.kidCount, tesyraKid.kidQmlList.length)
                verify(offline.kidCount >= 2)
                verify(offline.error.indexOf("cannot be reached") >= 0, offline.error)
            } finally {
                offline.destroy()
            }
        }

        // "name (class)" of each row of a kid manager, top to bottom.
        function rowsOf(manager) {
            var rows = []
            for (var i = 0; i < manager.listView.count; ++i) {
                var row = manager.listView.model.get(i)
                rows.push(row.name + " (" + row.classroom + ")")
            }
            return rows
        }

        // The rows in the kid choice's order: by name, each class gathered
        // where its first kid comes (names in the text's own order).
        function ordered(manager) {
            var seen = {}
            var firsts = []
            for (var i = 0; i < manager.listView.count; ++i) {
                var row = manager.listView.model.get(i)
                var before = i > 0 ? manager.listView.model.get(i - 1) : null
                if (before && before.classroom === row.classroom) {
                    if (before.name > row.name)
                        return false
                    continue
                }
                if (seen.hasOwnProperty(row.classroom))
                    return false
                seen[row.classroom] = true
                if (firsts.length > 0 && firsts[firsts.length - 1] > row.name)
                    return false
                firsts.push(row.name)
            }
            return true
        }

        // Every way the list is filled keeps one order, the kid choice's (by
        // name, each class gathered where its first kid comes): the
        // service's answer, an added kid, a renamed one, a removed one, a
        // failed refresh and the machine's kids shown without the service.
        function test_one_order_whatever_fills_the_list() {
            verify(kidManager.reload())
            tryCompare(kidDownloadedSpy, "count", 1, 30000)
            compare(rowsOf(kidManager), ["Hugo (CP)", "Léa (CE1)"])
            var steps = [
                { tag: "added last by name", run: function () { return kidManager.addKid("Zoé", "CP") },
                  spy: kidUploadedSpy, rows: ["Hugo (CP)", "Zoé (CP)", "Léa (CE1)"] },
                { tag: "added first by name", run: function () { return kidManager.addKid("Anna", "CP") },
                  spy: kidUploadedSpy, rows: ["Anna (CP)", "Hugo (CP)", "Zoé (CP)", "Léa (CE1)"] },
                { tag: "added in the first class", run: function () { return kidManager.addKid("Zoé B", "CE1") },
                  spy: kidUploadedSpy, rows: ["Anna (CP)", "Hugo (CP)", "Zoé (CP)", "Léa (CE1)", "Zoé B (CE1)"] },
                { tag: "renamed into another class",
                  run: function () { return kidManager.renameKid(kidRow("Hugo").databaseId, "Hugo", "CE1") },
                  spy: kidUpdatedSpy, rows: ["Anna (CP)", "Zoé (CP)", "Hugo (CE1)", "Léa (CE1)", "Zoé B (CE1)"] },
                { tag: "the service's answer", run: function () { return kidManager.reload() },
                  spy: kidDownloadedSpy, rows: ["Anna (CP)", "Zoé (CP)", "Hugo (CE1)", "Léa (CE1)", "Zoé B (CE1)"] },
                { tag: "removed", run: function () { return kidManager.removeKid(kidRow("Léa").databaseId) },
                  spy: kidRemovedSpy, rows: ["Anna (CP)", "Zoé (CP)", "Hugo (CE1)", "Zoé B (CE1)"] }
            ]
            for (var i = 0; i < steps.length; ++i) {
                var before = steps[i].spy.count
                verify(steps[i].run(), steps[i].tag)
                tryCompare(steps[i].spy, "count", before + 1, 30000)
                tryCompare(kidManager, "busy", false, 30000)
                compare(rowsOf(kidManager), steps[i].rows, steps[i].tag)
            }
            var shown = rowsOf(kidManager)
            kidManager.baseUrl = testSupport.deadUrl
            try {
                verify(kidManager.reload())
                tryCompare(kidManager, "busy", false, 30000)
                verify(kidManager.error !== "")
                compare(rowsOf(kidManager), shown, "a failed refresh")
            } finally {
                kidManager.baseUrl = testBaseUrl
            }
            var offline = offlineKidManager.createObject(root, { "baseUrl": testSupport.deadUrl })
            verify(offline)
            try {
                verify(offline.reload())
                tryCompare(offline, "busy", false, 30000)
                verify(offline.kidCount >= 4)
                verify(ordered(offline), rowsOf(offline).join(", "))
            } finally {
                offline.destroy()
            }
        }
    }

    Component {
        id: offlineKidManager
        Gui.KidManager {
            anchors.fill: parent
            enabled: true
            login: "teacher@tesyra.test"
            password: testPassword
            isConnected: true
            userId: 1
            userLanguage: "fr"
        }
    }

    // Managers made for one test and destroyed while a request of theirs
    // waits for its token refresh.
    property int destroyedManagers: 0

    Component {
        id: topicManagerComponent
        Gui.TopicManager {
            anchors.fill: parent
            enabled: true
            authoring: true
            baseUrl: testBaseUrl
            login: "teacher@tesyra.test"
            password: testPassword
            isConnected: true
            isAdmin: true
            userId: 1
            userLanguage: "fr"
            Component.onDestruction: root.destroyedManagers += 1
        }
    }

    Component {
        id: kidManagerComponent
        Gui.KidManager {
            anchors.fill: parent
            enabled: true
            baseUrl: testBaseUrl
            login: "teacher@tesyra.test"
            password: testPassword
            isConnected: true
            userId: 1
            userLanguage: "fr"
            Component.onDestruction: root.destroyedManagers += 1
        }
    }

    // Runs its action once the service has received a sign-in beyond the
    // first `skip` ones since it was armed: the sign-in's answer is then held
    // back by its delay, and the client that asked for it waits in the
    // nested event loop of its token refresh, where timers and network
    // answers are still delivered (the test function itself only goes on
    // once that loop has returned). The service's log is read without an
    // event loop of its own, so that the refresh never runs inside the
    // reading. `held` tells whether the sign-in was still unanswered when
    // the action ran. Once it has run, the held answer is released: the
    // delay is only an upper bound on the hold.
    Timer {
        id: onSignIn
        property var action: null
        property int base: 0
        property int skip: 0
        property bool held: false
        property bool done: false
        property var logRequest: null
        property var releaseRequest: null
        interval: 10
        repeat: true

        function arm(skipped, todo) {
            action = todo
            skip = skipped
            held = false
            done = false
            base = testSupport.requests("/user.php", "login").length
            start()
        }

        function readLog(text) {
            if (!running)
                return
            var logins = JSON.parse(text).requests.filter(function (entry) {
                return entry.path === "/user.php" && entry.action === "login"
            })
            if (logins.length <= base + skip)
                return
            stop()
            held = !logins[base + skip].sent
            done = true
            action()
            var release = new XMLHttpRequest()
            releaseRequest = release
            release.open("POST", testBaseUrl + "/__control/release")
            release.send()
        }

        onTriggered: {
            if (logRequest)
                return
            var request = new XMLHttpRequest()
            logRequest = request
            request.onreadystatechange = function () {
                if (request.readyState !== XMLHttpRequest.DONE)
                    return
                onSignIn.logRequest = null
                if (request.status === 200)
                    onSignIn.readLog(request.responseText)
            }
            request.open("GET", testBaseUrl + "/__control/log")
            request.send()
        }
    }

    TestCase {
        name: "DestroyedDuringTheTokenRefresh"
        when: windowShown

        property var made: null

        function init() {
            verify(testSupport.reset())
            root.destroyedManagers = 0
            topicManager.visible = false
            kidManager.visible = false
        }

        function cleanup() {
            onSignIn.stop()
            if (made && root.destroyedManagers === 0)
                made.destroy()
            made = null
        }

        // A sign-in that answers after the delay; `skip` quick ones first.
        function slowLogin(delay, skip) {
            for (var i = 0; i < skip; ++i)
                verify(testSupport.addFault(JSON.stringify({ "path": "/user.php?action=login", "kind": "slow", "count": 1 })))
            verify(testSupport.addFault(JSON.stringify({ "path": "/user.php?action=login", "kind": "slow", "delay": delay, "count": 1 })))
        }

        // Destroys the manager once the service holds the answer of the
        // sign-in that follows the first `skip` ones from now.
        function destroyOnSignIn(skip) {
            var victim = made
            onSignIn.arm(skip, function () { victim.destroy() })
        }

        function checkDestroyedDuringTheSignIn() {
            tryCompare(root, "destroyedManagers", 1, 30000)
            verify(onSignIn.done)
            verify(onSignIn.held, "the manager was destroyed while its sign-in was held")
        }

        // Once every sign-in the service was asked for has gone out and its
        // answer has been delivered: what the answers would start is then
        // in the service's log.
        // Answers the log number of the last sign-in.
        function waitForTheSignIns() {
            var last = -1
            tryVerify(function () {
                var logins = testSupport.requests("/user.php", "login")
                for (var i = 0; i < logins.length; ++i) {
                    if (!logins[i].sent)
                        return false
                    last = Math.max(last, logins[i].seq)
                }
                return logins.length > 0
            }, 30000, "the sign-ins answered")
            verify(testSupport.roundTrip())
            return last
        }

        // Requests to path (with action, if given) the service received after
        // the request of log number seq.
        function requestsAfter(seq, path, action) {
            return testSupport.requests(path, action).filter(function (entry) { return entry.seq > seq })
                .map(function (entry) { return entry.action })
        }

        function serverTopicIds() {
            var topics = JSON.parse(testSupport.serviceData()).topics
            var ids = []
            for (var i = 0; i < topics.length; ++i)
                ids.push(topics[i].id)
            return ids.sort()
        }

        function test_topic_manager_data() {
            return [
                // The removal asked by the question dialog's answer.
                { tag: "removal dialog", removal: true },
                // The topics asked by the answer of the categories.
                { tag: "topics after the categories", removal: false }
            ]
        }

        function test_topic_manager(data) {
            made = topicManagerComponent.createObject(root)
            verify(made)
            verify(made.reload(false))
            tryCompare(made, "loading", false, 30000)
            verify(made.topicCount > 0)
            var before = serverTopicIds()
            if (data.removal) {
                made.setSelected(made.listView.model.get(0).databaseId, true)
                var dialog = made.startRemove()
                verify(dialog)
                tryCompare(dialog, "opened", true, 30000)
                slowLogin(1.0, 0)
                destroyOnSignIn(0)
                dialog.accept()
            } else {
                slowLogin(1.0, 1)
                destroyOnSignIn(1)
                verify(made.reload(true))
            }
            checkDestroyedDuringTheSignIn()
            // The refresh ends; the request of the destroyed manager never goes out.
            var login = waitForTheSignIns()
            compare(requestsAfter(login, "/topic.php"), [])
            compare(serverTopicIds(), before)
        }

        function test_kid_manager() {
            made = kidManagerComponent.createObject(root)
            verify(made)
            made.addNew()
            tryCompare(made.editDialog, "opened", true, 30000)
            var nameField = findChild(made.editDialog.contentItem, "nameField")
            verify(nameField)
            tryVerify(function () { return nameField.activeFocus }, 30000)
            keyClick("Z")
            slowLogin(1.0, 0)
            destroyOnSignIn(0)
            // The dialog's answer asks for the new kid.
            keyClick(Qt.Key_Return)
            checkDestroyedDuringTheSignIn()
            var login = waitForTheSignIns()
            compare(requestsAfter(login, "/kid.php"), [])
            var kids = JSON.parse(testSupport.serviceData()).kids
            for (var i = 0; i < kids.length; ++i)
                verify(kids[i].name !== "Z", "the kid of the destroyed manager was sent")
        }
    }

    TestCase {
        name: "UpdaterDialog"
        when: windowShown

        function test_check_then_download_shows_where_the_file_is() {
            verify(testSupport.reset())
            verify(updaterDialog.startCheckUpdate(true))
            tryCompare(updaterDialog, "opened", true, 30000)
            verify(updaterDialog.message.indexOf("1.2.0") >= 0, updaterDialog.message)
            var download = findChild(updaterDialog.contentItem, "downloadButton")
            verify(download && download.visible)
            mouseClick(download)
            tryVerify(function () { return updaterDialog.downloadPath !== "" }, 30000)
            verify(testSupport.fileSize(updaterDialog.downloadPath) > 0, updaterDialog.downloadPath)
            verify(updaterDialog.message.indexOf(updaterDialog.downloadPath) >= 0)
            // Never started by the dialog.
            verify(!updaterDialog.updater.updated)
            if (testShotDir !== "") {
                updaterDialog.contentItem.Window.window.update()
                testSupport.waitForFrame(updaterDialog.contentItem)
                grabImage(root).save(testShotDir + "/updater.png")
            }
            mouseClick(findChild(updaterDialog.contentItem, "closeButton"))
            tryCompare(updaterDialog, "visible", false, 30000)
        }
    }
}
