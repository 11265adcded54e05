/*
 * Drives the topic clients ManagerTopic and ManagerTopicList against a test web service and
 * compares three views of each exchange: the client's signals, the state it keeps, and what the
 * service logged or stored. One service object is started before the first test and reset before
 * every test and data row, so the expected ids, names and counts are those of its seed data. A
 * typical test signs in, makes its spies, starts a request, waits until the client is idle and
 * only then checks. Injected faults stand for refused tokens, unreadable, slow or hanging answers,
 * and later tests cover the local list, its sorting and the objects handed to QML.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include "common/testsupport.h"
#include "core/managertopic.h"
#include "core/managertopiclist.h"
#include "datamodel/category.h"
#include "datamodel/tesyramodelcategory.h"
#include "datamodel/topic.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using tesyra::core::ManagerTopic;
using tesyra::core::ManagerTopicList;
using tesyra::core::WebApiManager;
using tesyra::datamodel::Category;
using tesyra::datamodel::Topic;
using tesyra::datamodel::TopicList;
using tesyra::test::LogLines;

namespace {

// The messages written to Qt's debug channel while it lives.
class DebugMessages
{
public:
    // The list is static because a Qt message handler is a plain function without an object to
    // write to. It is emptied here, before the handler goes in, so lines of an earlier instance
    // cannot satisfy a later check. Two instances alive at once would share it, and the second
    // would wipe the first one's lines.
    DebugMessages()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&DebugMessages::handle);
    }
    // Puts back the handler found at construction, so capturing ends with the scope. Instances
    // must end in reverse order of their creation, or a handler already replaced would come back.
    ~DebugMessages() { qInstallMessageHandler(m_previous); }
    // A copy would run the destructor a second time and reinstall the old handler while the
    // original still expects to capture.
    DebugMessages(const DebugMessages&) = delete;
    DebugMessages& operator=(const DebugMessages&) = delete;

    static QStringList lines() { return s_lines; }

private:
    // Keeps debug messages only. Nothing is passed on to the previous handler, so Qt's messages of
    // other types are not printed while an instance lives; keep its scope short.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg)
            s_lines << message;
    }

    static QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

QStringList DebugMessages::s_lines;

// Keeps the order of the list, so comparing the result with an expected list checks the sorting as
// well as the content.
QStringList names(const TopicList& list)
{
    QStringList result;
    for (const Topic& topic : list.ref())
        result << topic.name();
    return result;
}

// Without a databaseId the topic gets -1, the same value the client's topic shows after a failed
// download, so it stands for a topic the service has not numbered.
Topic makeTopic(const QString& name, int categoryId, const QString& description, int state, int databaseId = -1)
{
    Topic topic;
    topic.setName(name);
    topic.setCategoryId(categoryId);
    topic.setDescription(description);
    topic.setPublicationState(state);
    topic.setDatabaseId(databaseId);
    return topic;
}

// Operations of the request table below.
enum Operation { GET, ADD, UPDATE, PUBLISH, REMOVE_ID, REMOVE_TOPIC, LIST_AUTHOR, LIST_LANGUAGE };

} // namespace

// QtTest runs the private slots as tests in the order they are declared; members above that
// section are helpers and are not run. A slot named like another plus _data fills the rows for it.
// The service member is shared by all tests, so what a test changes there lasts until the next
// init().
class TestManagerTopic : public QObject
{
    Q_OBJECT

    WebService m_service;

    // The topic of the seed's topic i as the service holds it now.
    QJsonObject serverTopic(int id) { return m_service.record(QStringLiteral("topics"), QStringLiteral("id"), id); }

    // Starts one row of the request table and returns the client's own answer on whether the
    // request started. The topic is a local that is gone when this returns, with the request still
    // under way; that works because the client takes the values during the call.
    bool run(ManagerTopic& manager, int operation)
    {
        // The cast gives null for a plain ManagerTopic, so the two LIST operations need a
        // ManagerTopicList behind the reference. The others work with either client.
        auto* list = qobject_cast<ManagerTopicList*>(&manager);
        // Id 1 is set for every operation, though an add must not send it: the expected body of
        // the add row has no id.
        Topic topic = makeTopic(QStringLiteral("Les volcans"), 2, QStringLiteral("Lave & cendres"), 2, 1);
        switch (operation) {
        case GET:
            return manager.download(1);
        case ADD:
            return manager.addTopic(&topic);
        case UPDATE:
            return manager.updateTopic(&topic);
        case PUBLISH:
            return manager.updatePublishState(2, 3);
        case REMOVE_ID:
            return manager.removeTopic(2);
        case REMOVE_TOPIC:
            // Moves the topic from id 1 to id 2, so that deleting by topic must give the same body
            // as deleting by number, {"id":2}.
            topic.setDatabaseId(2);
            return manager.removeTopic(&topic);
        case LIST_AUTHOR:
            return list->download();
        case LIST_LANGUAGE:
            return list->download(QStringLiteral("en"));
        }
        // Reached only with a value outside the enum; the QVERIFY around the call then fails the
        // row.
        return false;
    }

private slots:
    void initTestCase()
    {
        // A default QSettings object finds its storage by these two names. They must be set before
        // init() clears the settings, so that the clearing hits the storage of this test and not
        // that of another program.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("topic"));
        // When this fails QtTest skips the test functions, so a service that did not start shows
        // up as one failure with its reason and not as many unrelated ones.
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    void init()
    {
        // Runs before each data row too. Tests depend on a fresh state: an added topic is expected
        // to get id 5, and nullTopicsAreRefused expects an empty log.
        QVERIFY(m_service.reset());
        // What a client may have stored in one row must not reach the next one.
        QSettings().clear();
    }

    // Body, value types, verb and session of every request.
    void requestsAsTheServiceExpects_data()
    {
        // The operation travels as an int, so the enum needs no registration as a meta type.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("types");

        // The data column is compared as exact text, so its keys stand in alphabetical order, the
        // order in which QJsonObject writes them. The types column is parsed before it is
        // compared, so its key order is free.
        QTest::newRow("get") << int(GET) << "get" << QByteArray(R"({"id":1})") << QByteArray(R"({"id":"number"})");
        // The ampersand in the description would split the form field if it were sent unescaped;
        // the service must read it back unchanged.
        QTest::newRow("add")
            << int(ADD) << "add"
            << QByteArray(
                   R"({"categoryId":2,"description":"Lave & cendres","name":"Les volcans","publicationState":2})")
            << QByteArray(
                   R"({"name":"string","categoryId":"number","description":"string","publicationState":"number"})");
        // The topic has a name, but the body must leave it out: the name is not changed by an
        // update.
        QTest::newRow("update")
            << int(UPDATE) << "update"
            << QByteArray(R"({"categoryId":2,"description":"Lave & cendres","id":1,"publicationState":2})")
            << QByteArray(
                   R"({"id":"number","categoryId":"number","description":"string","publicationState":"number"})");
        // Sends only the id and the new state, so the other fields of the topic cannot be
        // overwritten by old values.
        QTest::newRow("publication state") << int(PUBLISH) << "update" << QByteArray(R"({"id":2,"publicationState":3})")
                                           << QByteArray(R"({"id":"number","publicationState":"number"})");
        QTest::newRow("delete by id") << int(REMOVE_ID) << "delete" << QByteArray(R"({"id":2})")
                                      << QByteArray(R"({"id":"number"})");
        QTest::newRow("delete by topic") << int(REMOVE_TOPIC) << "delete" << QByteArray(R"({"id":2})")
                                         << QByteArray(R"({"id":"number"})");
        // The author id is that of the signed-in user, 1, and goes out as a string, unlike the
        // numeric ids in the rows above. The types column is what tells "1" from 1.
        QTest::newRow("author's list") << int(LIST_AUTHOR) << "get" << QByteArray(R"({"authorId":"1"})")
                                       << QByteArray(R"({"authorId":"string"})");
        QTest::newRow("language list") << int(LIST_LANGUAGE) << "get" << QByteArray(R"({"languageId":"en"})")
                                       << QByteArray(R"({"languageId":"string"})");
    }

    void requestsAsTheServiceExpects()
    {
        QFETCH(int, operation);
        QFETCH(QString, action);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, types);

        // The list client serves for every row: it is also a ManagerTopic, and only it can do the
        // two list downloads.
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(run(manager, operation));
        // run() only starts the request. The log entry is complete, with its answer, once the
        // client is idle.
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());

        QString problem;
        // An empty entry means that no fitting request was found; the reason is then in problem,
        // which is why it is checked before the fields are read.
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/topic.php", action, &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        // The raw string of the form field is compared, not a parsed object, so escaping and
        // number format count too.
        QCOMPARE(entry.value("form").toObject().value("data").toString().toUtf8(), data);
        QCOMPARE(entry.value("types").toObject(), QJsonDocument::fromJson(types).object());
        QCOMPARE(entry.value("headers").toObject().value("x-tesyra-user-id").toString(), QStringLiteral("1"));
        // The token is the one the client holds now, so the request must have used the current
        // session and not an earlier token.
        QCOMPARE(entry.value("headers").toObject().value("x-tesyra-token").toString(), manager.get_token());
        QCOMPARE(entry.value("answer").toObject().value("status").toInt(), 200);
    }

    void downloadReadsTheTopic()
    {
        ManagerTopic manager;
        signIn(manager, m_service.baseUrl());
        // Notes the running flag at the moment of each signal. Two false values mean that the
        // client is already idle when it reports the topic, so a slot may start the next request
        // from there.
        QList<bool> runningAtSignals;
        connect(&manager, &ManagerTopic::topicDownloaded, [&] { runningAtSignals << manager.get_running(); });
        connect(&manager, &ManagerTopic::topicChanged, [&] { runningAtSignals << manager.get_running(); });
        QSignalSpy changed(&manager, &ManagerTopic::topicChanged);

        QVERIFY(manager.download(1));
        // Checked before any waiting: the flag must be up as soon as download() returns, or
        // waitIdle() could return before the answer came.
        QVERIFY(manager.get_running());
        QVERIFY(waitIdle(manager));
        QCOMPARE(runningAtSignals, (QList<bool> { false, false }));
        QCOMPARE(manager.topic().name(), QStringLiteral("Les planètes"));
        QCOMPARE(manager.topic().databaseId(), 1);
        QCOMPARE(manager.topic().categoryId(), 2);
        QCOMPARE(manager.topic().courseCount(), 2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<Topic>().name(), QStringLiteral("Les planètes"));

        // The copy handed out is the caller's and independent of the client.
        QScopedPointer<Topic> copy(manager.getTopic());
        // Without a parent nothing else deletes the copy, so the scoped pointer has to own it.
        QVERIFY(copy->parent() == nullptr);
        QVERIFY(manager.compare(copy.data()));
        copy->setName(QStringLiteral("changed"));
        // Only the name was changed, so this shows that compare() looks at the name, and that
        // editing the copy leaves the client's topic alone until merge() writes it back.
        QVERIFY(!manager.compare(copy.data()));
        QCOMPARE(manager.topic().name(), QStringLiteral("Les planètes"));
        manager.merge(copy.data());
        QCOMPARE(manager.topic().name(), QStringLiteral("changed"));
        // The form with two topics compares them with each other and not with the client's own.
        QVERIFY(manager.compare(copy.data(), copy.data()));
    }

    void addUpdateAndRemoveChangeTheService()
    {
        ManagerTopic manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerTopic::topicAdded);
        QSignalSpy updated(&manager, &ManagerTopic::topicUpdated);
        QSignalSpy removed(&manager, &ManagerTopic::topicRemoved);
        QSignalSpy changed(&manager, &ManagerTopic::topicChanged);

        // Each character is a trap for the encoding. In a form body a bare + reads as a space, &
        // ends the field and % starts an escape; the quotes and the line break must also be
        // escaped in the JSON text.
        Topic topic = makeTopic(QStringLiteral("C++ & \"quotes\" + 100%"), 3, QStringLiteral("one\ntwo"), 1);
        QVERIFY(manager.addTopic(&topic));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(added.size(), 1);
        const int id = added.at(0).at(0).toInt();
        // The id is chosen by the service: the topic passed in has -1. The signal, the client's
        // topic and the service's record must then agree on 5.
        QCOMPARE(id, 5);
        QCOMPARE(manager.topic().databaseId(), 5);
        QCOMPARE(manager.topic().name(), topic.name());
        QCOMPARE(serverTopic(5).value("name").toString(), topic.name());
        QCOMPARE(serverTopic(5).value("description").toString(), QStringLiteral("one\ntwo"));
        // The author is not part of the request, as the add row of the table shows, so the service
        // has to take it from the session.
        QCOMPARE(serverTopic(5).value("authorId").toInt(), 1);

        // The name is not part of an update.
        Topic renamed = makeTopic(QStringLiteral("Another name"), 2, QStringLiteral("new text"), 3, id);
        {
            // Lives only for the update, so the usual message handler is back for the checks that
            // follow.
            DebugMessages debug;
            QVERIFY(manager.updateTopic(&renamed));
            QVERIFY(waitIdle(manager));
            // The answer's last date, in Qt's text date format.
            const QString lastDate = manager.topic().getLastDateTime().toString(Qt::TextDate);
            QVERIFY(!lastDate.isEmpty());
            // The client writes the date to the debug channel while it handles the update. The
            // match is against a whole message, not a part of one, so adding words to that message
            // in the client breaks this check.
            QVERIFY2(DebugMessages::lines().contains(lastDate), qPrintable(DebugMessages::lines().join(" | ")));
        }
        QCOMPARE(updated.size(), 1);
        QCOMPARE(updated.at(0).at(0).toInt(), id);
        // The client still has the name from the add, while the description is the new one: the
        // update is merged into the topic held and does not replace it.
        QCOMPARE(manager.topic().name(), topic.name());
        QCOMPARE(manager.topic().description(), QStringLiteral("new text"));
        QCOMPARE(serverTopic(id).value("categoryId").toInt(), 2);
        QCOMPARE(serverTopic(id).value("publicationState").toInt(), 3);
        QVERIFY(!serverTopic(id).value("updateDate").toString().isEmpty());

        // Only id and state are sent. The description written by the update before must still be
        // on the service afterwards. The spy counts both updates, hence 2.
        QVERIFY(manager.updatePublishState(id, 4));
        QVERIFY(waitIdle(manager));
        QCOMPARE(updated.size(), 2);
        QCOMPARE(serverTopic(id).value("publicationState").toInt(), 4);
        QCOMPARE(serverTopic(id).value("description").toString(), QStringLiteral("new text"));

        QVERIFY(manager.removeTopic(id));
        QVERIFY(waitIdle(manager));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), id);
        // An empty record means that the service no longer has the topic, so the removal is proved
        // there and not only by the signal.
        QVERIFY(serverTopic(id).isEmpty());
        // Only a get reports the topic.
        QCOMPARE(changed.size(), 0);
    }

    // Failed answers of the single-topic client: the error, no topic signal
    // and an empty topic.
    void failuresOfTheTopicClient_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("topicId");
        QTest::addColumn<QString>("errorPattern");
        QTest::addColumn<int>("tokenInvalid");

        const QString path = QStringLiteral("/topic.php?action=get");
        // The one row without a fault: the service itself refuses id 99. In the error text the
        // path loses its leading slash and the question mark of the address becomes a slash.
        QTest::newRow("unknown topic") << QJsonObject() << 99 << "^Cannot call <topic\\.php/action=get>\nUnknown topic$"
                                       << 0;
        // Status 320 is the only one in this table that must raise tokenInvalid, so its last
        // column is 1.
        QTest::newRow("token no longer valid")
            << QJsonObject { { "path", path },
                             { "kind", "status" },
                             { "status", 320 },
                             { "message", "Token is no longer valid" } }
            << 1 << "^Cannot call <topic\\.php/action=get>\nToken is no longer valid$" << 1;
        // For a single topic status 600 is an error like others. The list client treats the same
        // status as an empty list, see emptyListIsNoError.
        QTest::newRow("empty list status") << QJsonObject { { "path", path }, { "kind", "status" }, { "status", 600 } }
                                           << 1 << "^Cannot call <topic\\.php/action=get>\nInjected status 600$" << 0;
        // The reason the answer could not be read comes first.
        QTest::newRow("malformed answer") << QJsonObject { { "path", path }, { "kind", "malformed" } } << 1
                                          << "^Cannot read response from host .* : json data malformed offset \\d+ - "
                                             "[^\n]+\nCannot call <topic\\.php/action=get>\n$"
                                          << 0;
        // The JSON itself is valid here, but the root must be an object. So the text names no
        // offset, unlike the row above, and the line of the service's message stays empty.
        QTest::newRow("array root")
            << QJsonObject { { "path", path }, { "kind", "array" } } << 1
            << "^Cannot read response from host .* : json data malformed\nCannot call <topic\\.php/action=get>\n$" << 0;
        // Not anchored, as the text around the HTTP reason is not fixed by this test.
        QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } } << 1
                                  << "Internal Server Error" << 0;
    }

    void failuresOfTheTopicClient()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, topicId);
        QFETCH(QString, errorPattern);
        QFETCH(int, tokenInvalid);

        // An empty object stands for no fault; the row then gets the service's real answer.
        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        ManagerTopic manager;
        signIn(manager, m_service.baseUrl());
        // A topic from an earlier answer is dropped by the request.
        Topic old = makeTopic(QStringLiteral("old"), 1, QString(), 1, 8);
        // Puts a topic into the client without any request. Without it the checks for an empty
        // name and for id -1 at the end would also pass on a client that keeps old data.
        manager.merge(&old);
        QSignalSpy downloaded(&manager, &ManagerTopic::topicDownloaded);
        QSignalSpy changed(&manager, &ManagerTopic::topicChanged);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        QSignalSpy errorSpy(&manager, &WebApiManager::errorChanged);
        LogLines log;

        // True only means that the request went out. The failure arrives later, through the error
        // text and signals.
        QVERIFY(manager.download(topicId));
        QVERIFY(waitIdle(manager));
        QVERIFY2(QRegularExpression(errorPattern).match(manager.get_error()).hasMatch(),
                 qPrintable(manager.get_error()));
        // The number of error signals is left open; what matters is that the last one carries the
        // full text that get_error() returns.
        QVERIFY(errorSpy.size() >= 1);
        QCOMPARE(errorSpy.last().at(0).toString(), manager.get_error());
        QVERIFY(log.errors.contains(manager.get_error()));
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(manager.topic().name(), QString());
        QCOMPARE(manager.topic().databaseId(), -1);
    }

    // A refused token is followed by a fresh sign-in before the next request.
    void tokenRefusedThenRefreshed()
    {
        // The count of 1 uses up the fault with the first download, so the second gets a real
        // answer.
        QVERIFY(m_service.addFault({ { "path", "/topic.php?action=get" },
                                     { "kind", "status" },
                                     { "status", 320 },
                                     { "message", "Token is no longer valid" },
                                     { "count", 1 } }));
        ManagerTopic manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        QVERIFY(manager.download(1));
        QVERIFY(waitIdle(manager));
        QCOMPARE(tokenSpy.size(), 1);
        // Read after the refusal but before the next request, so it is still the refused token.
        // The new one is fetched by the download that follows.
        const QString firstToken = manager.get_token();

        QVERIFY(manager.download(1));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.topic().name(), QStringLiteral("Les planètes"));
        QVERIFY(manager.get_token() != firstToken);
        const QJsonArray gets = m_service.requests("/topic.php", "get");
        QCOMPARE(gets.size(), 2);
        QCOMPARE(gets.at(1).toObject().value("headers").toObject().value("x-tesyra-token").toString(),
                 manager.get_token());
        // One login for each download: the refusal alone sends none, and the second download must
        // not go out with the old token.
        QCOMPARE(m_service.requests("/user.php", "login").size(), 2);
    }

    // Changing another author's topic is refused by the service.
    void anotherAuthorsTopicIsRefused()
    {
        ManagerTopic manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy removed(&manager, &ManagerTopic::topicRemoved);
        // Topic 4 belongs to someone other than the signed-in user. The client does not know that,
        // so the request starts and the refusal comes from the service.
        QVERIFY(manager.removeTopic(4));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(),
                 QStringLiteral("Cannot call <topic.php/action=delete>\nThe topic belongs to another author"));
        QCOMPARE(removed.size(), 0);
        QVERIFY(!serverTopic(4).isEmpty());
    }

    void nullTopicsAreRefused()
    {
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(!manager.addTopic(nullptr));
        QCOMPARE(manager.get_error(), QStringLiteral("Topic is empty (internal error)"));
        QVERIFY(!manager.updateTopic(nullptr));
        // The cast names the overload that takes a topic, as there is another one that takes an
        // id.
        QVERIFY(!manager.removeTopic(static_cast<Topic*>(nullptr)));
        QVERIFY(!manager.compare(nullptr));
        // These two return nothing; they only have to leave a null topic alone without a crash.
        manager.merge(nullptr);
        manager.setTopic(1, nullptr);
        QCOMPARE(manager.totalTopicCount(nullptr), 0);
        QVERIFY(!manager.updateTopicCategories(nullptr));
        QVERIFY(!manager.get_running());
        // Nothing reached the service, not even a login. That also shows that signIn() only
        // prepares the client and that the login is made by the first real request.
        QCOMPARE(m_service.log().size(), 0);
    }

    // The values of a topic are taken at the call: QML may destroy it while
    // the token refresh runs its event loop.
    void topicDestroyedDuringTheRefresh()
    {
        ManagerTopic manager;
        signIn(manager, m_service.baseUrl());
        auto* topic = new Topic();
        *topic = makeTopic(QStringLiteral("Brief"), 3, QStringLiteral("gone soon"), 1);
        // The timer can fire only when an event loop runs. The first one is that of the login
        // inside addTopic(), so the topic is destroyed in the middle of that call.
        QTimer::singleShot(0, topic, &QObject::deleteLater);
        QPointer<Topic> watch(topic);
        QVERIFY(manager.addTopic(topic));
        // Guards the test itself: if the topic were still alive here, the call would not have run
        // an event loop and the checks below would prove nothing.
        QVERIFY(watch.isNull());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(manager.topic().name(), QStringLiteral("Brief"));
    }

    // What the nested event loop of a slow token refresh may do to the
    // client whose request waits in it.
    void clientChangedDuringTheRefresh_data()
    {
        QTest::addColumn<QString>("event");
        // The topic ids the service must have been asked for, in order. An empty list also tells
        // the test below that no newer request was made.
        QTest::addColumn<QList<int>>("fetched");

        // Nothing goes out for a destroyed or stopped client.
        QTest::newRow("destroyed") << "destroy" << QList<int> {};
        QTest::newRow("stopped") << "stop" << QList<int> {};
        // The newer request replaces the waiting one.
        QTest::newRow("newer request") << "request" << QList<int> { 2 };
    }

    void clientChangedDuringTheRefresh()
    {
        QFETCH(QString, event);
        QFETCH(QList<int>, fetched);

        // The login takes 0.7 s and the event below comes after 200 ms, so it falls into the wait.
        // When changing either number keep the timer well below the delay, or the event misses the
        // refresh.
        QVERIFY(m_service.addFault(
            { { "path", "/user.php?action=login" }, { "kind", "slow" }, { "delay", 0.7 }, { "count", 1 } }));
        // The client may be deleted from within its own call, so it is held by a guarded pointer
        // that turns null, and not by value.
        QPointer<ManagerTopic> manager(new ManagerTopic());
        signIn(*manager, m_service.baseUrl());
        QSignalSpy downloaded(manager.data(), &ManagerTopic::topicDownloaded);
        QSignalSpy running(manager.data(), &WebApiManager::runningChanged);
        bool newerStarted = false;
        // With the client as context the timer is dropped if the client goes first, so the
        // callback never meets a null pointer.
        QTimer::singleShot(200, manager.data(), [&] {
            // Deletes the client while its download(1) is still on the call stack. After its wait
            // that call must notice this before it touches any member.
            if (event == "destroy")
                delete manager.data();
            else if (event == "stop")
                manager->stop();
            else
                newerStarted = manager->download(2);
        });

        // False in all three rows: whatever the event was, the request for topic 1 is given up and
        // never sent.
        QVERIFY(!manager->download(1));
        if (event == "destroy") {
            QVERIFY(manager.isNull());
        } else {
            // The request made from within the wait must report success itself, even though the
            // outer call returns false.
            QCOMPARE(newerStarted, !fetched.isEmpty());
            if (!fetched.isEmpty()) {
                // It may have ended in the wait already.
                QVERIFY(waitIdle(*manager));
                QTRY_COMPARE(downloaded.size(), 1);
                QCOMPARE(manager->get_error(), QString());
                QCOMPARE(manager->topic().databaseId(), 2);
            }
            // A replaced request is never heard of: no answer of its own.
            QTest::qWait(300);
            QCOMPARE(downloaded.size(), fetched.size());
            // Two changes for the newer request, on and off. None for the stopped one, since a
            // request that still waits for its token does not count as running.
            QCOMPARE(running.size(), fetched.isEmpty() ? 0 : 2);
            // Only here, because in the destroy row the client is gone already.
            delete manager.data();
        }

        QList<int> asked;
        for (const QJsonValue& entry : m_service.requests("/topic.php", "get"))
            asked << entry.toObject().value("data").toObject().value("id").toInt();
        // The service's own log decides: {2} shows that topic 1 was never asked for, which the
        // client's signals alone could not prove.
        QCOMPARE(asked, fetched);
    }

    void loadOnlyForgetsTheDestination()
    {
        ManagerTopic manager;
        manager.set_destination(QStringLiteral("/tmp/somewhere.zip"));
        // Made after the setter, so the change made by the setter is not counted and 0 means that
        // load() cleared the destination silently.
        QSignalSpy destination(&manager, &WebApiManager::destinationChanged);
        QVERIFY(!manager.load(QStringLiteral("anything")));
        QCOMPARE(manager.get_destination(), QString());
        QCOMPARE(destination.size(), 0);
    }

    void listsAreSortedNewestFirst_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");

        // An empty language asks for the signed-in user's own topics. The expected names are in
        // order, newest first.
        QTest::newRow("teacher's topics") << seed::cst_teacher << seed::cst_teacher_password << QString()
                                          << QStringList { "Les planètes", "Compter jusqu'à 10" };
        QTest::newRow("admin's topics") << seed::cst_admin << seed::cst_admin_password << QString()
                                        << QStringList { "Phonics" };
        // A language list is not bound to the user: the teacher also gets Phonics, which the row
        // above shows as the admin's.
        QTest::newRow("english topics") << seed::cst_teacher << seed::cst_teacher_password << "en"
                                        << QStringList { "Phonics", "The water cycle" };
        QTest::newRow("french topics") << seed::cst_author << seed::cst_author_password << "fr"
                                       << QStringList { "Les planètes", "Compter jusqu'à 10" };
    }

    void listsAreSortedNewestFirst()
    {
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);

        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl(), mail, password);
        QSignalSpy listChanged(&manager, &ManagerTopicList::topicListChanged);
        QSignalSpy downloaded(&manager, &ManagerTopicList::topicListDownloaded);
        QSignalSpy count(&manager, &ManagerTopicList::topicCountChanged);
        // The overload without an argument sends the author's id, the other one the language.
        QVERIFY(language.isEmpty() ? manager.download() : manager.download(language));
        QVERIFY(waitIdle(manager));

        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(names(manager.topicList()), expected);
        QCOMPARE(manager.getTopicList(), expected);
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(names(listChanged.at(0).at(0).value<TopicList>()), expected);
        QCOMPARE(count.size(), 1);
        // A successful list raises each of the three signals once, and the count signal carries
        // the size of the list, for example 2 for the French topics.
        QCOMPARE(count.at(0).at(0).toInt(), expected.size());
        QCOMPARE(manager.topicCount(), expected.size());
        QCOMPARE(manager.totalTopicCount(), expected.size());
        QCOMPARE(qmlElements(manager.topicQmlList()).size(), expected.size());
    }

    // An author without topics: status 600 is an empty list, not an error.
    void emptyListIsNoError()
    {
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl(), seed::cst_author, seed::cst_author_password);
        // Fills the list with two topics first, so the empty answer below has something to clear.
        QVERIFY(manager.download(QStringLiteral("en")));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.totalTopicCount(), 2);

        // The spies start after the first download and so count only the second one.
        QSignalSpy errorSpy(&manager, &WebApiManager::errorChanged);
        QSignalSpy listChanged(&manager, &ManagerTopicList::topicListChanged);
        QSignalSpy downloaded(&manager, &ManagerTopicList::topicListDownloaded);
        QSignalSpy count(&manager, &ManagerTopicList::topicCountChanged);
        QVERIFY(manager.download(QStringLiteral("de")));
        QVERIFY(waitIdle(manager));
        // Makes sure that the service really answered 600; an empty list under status 200 would
        // pass the other checks without testing this case.
        QCOMPARE(m_service.requests("/topic.php", "get")
                     .last()
                     .toObject()
                     .value("answer")
                     .toObject()
                     .value("status")
                     .toInt(),
                 600);
        QCOMPARE(errorSpy.size(), 0);
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(listChanged.at(0).at(0).value<TopicList>().size(), 0);
        // An empty answer reports the changed list and the count of 0, but not a finished
        // download. Code that waits only for topicListDownloaded would miss it.
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(count.size(), 1);
        QCOMPARE(count.at(0).at(0).toInt(), 0);
        QCOMPARE(manager.topicCount(), 0);
        QCOMPARE(manager.totalTopicCount(), 0);
    }

    void failuresOfTheListClient_data()
    {
        // The shared helper supplies the rows, and with them the columns fetched below, for the
        // list clients' common failures; only the path, the status and its message are specific to
        // topics.
        addListFailureRows(QStringLiteral("/topic.php?action=get"), 403, QStringLiteral("No access"));
    }

    void failuresOfTheListClient()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, errorPattern);
        QFETCH(int, listChanged);
        QFETCH(int, tokenInvalid);

        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        // This download must succeed and so comes before the fault is added. Its two topics show
        // below that a failure clears the list and does not keep the old one.
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.topicCount(), 2);

        QVERIFY(m_service.addFault(fault));
        QSignalSpy changedSpy(&manager, &ManagerTopicList::topicListChanged);
        QSignalSpy downloaded(&manager, &ManagerTopicList::topicListDownloaded);
        QSignalSpy count(&manager, &ManagerTopicList::topicCountChanged);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        LogLines log;
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));

        QVERIFY2(QRegularExpression(errorPattern).match(manager.get_error()).hasMatch(),
                 qPrintable(manager.get_error()));
        QVERIFY(log.errors.contains(manager.get_error()));
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        // Comes from the row, while the count signal is expected exactly once with 0 in each of
        // them.
        QCOMPARE(changedSpy.size(), listChanged);
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(count.size(), 1);
        QCOMPARE(count.at(0).at(0).toInt(), 0);
        QCOMPARE(manager.topicCount(), 0);
        QCOMPARE(manager.totalTopicCount(), 0);
    }

    // A list answer whose data is not an array gives an empty list.
    void listAnswerWithoutArray()
    {
        // Status 200 with an object where the array should be. It counts as a finished download:
        // topicListDownloaded is raised and no error is set.
        QVERIFY(m_service.addFault({ { "path", "/topic.php?action=get" },
                                     { "kind", "status" },
                                     { "status", 200 },
                                     { "message", "OK" },
                                     { "data", QJsonObject { { "id", "1" } } } }));
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy downloaded(&manager, &ManagerTopicList::topicListDownloaded);
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(manager.totalTopicCount(), 0);
        QCOMPARE(manager.topicCount(), 0);
    }

    // A request through the list client that is not a list download leaves
    // the list empty and raises no topic signal.
    void otherRequestThroughTheListClient()
    {
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerTopic::topicAdded);
        QSignalSpy count(&manager, &ManagerTopicList::topicCountChanged);
        Topic topic = makeTopic(QStringLiteral("Listed"), 3, QString(), 1);
        QVERIFY(manager.addTopic(&topic));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        // The signal is missing although the topic was added, as the record with id 5 shows at the
        // end. Use a ManagerTopic where the id of a new topic is needed.
        QCOMPARE(added.size(), 0);
        QCOMPARE(count.size(), 1);
        QVERIFY(!serverTopic(5).isEmpty());
    }

    // A new download stops the one in flight; only the second is handled.
    void newDownloadStopsTheRunningOne()
    {
        // Holds back the first answer far longer than the test runs, and only that one, so the
        // second download is answered normally.
        QVERIFY(m_service.addFault(
            { { "path", "/topic.php?action=get" }, { "kind", "hang" }, { "timeout", 20 }, { "count", 1 } }));
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy downloaded(&manager, &ManagerTopicList::topicListDownloaded);
        QVERIFY(manager.download());
        // The first request must have reached the service before the second starts. Otherwise it
        // might be replaced before it was sent, and no running download would be stopped.
        QVERIFY(m_service.waitForRequests("/topic.php", "get"));
        QCOMPARE(m_service.requests("/topic.php", "get").size(), 1);
        QVERIFY(manager.download(QStringLiteral("en")));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(manager.getTopicList(), (QStringList { "Phonics", "The water cycle" }));
        // The first answer is over for the service too (its connection is
        // gone): nothing of it can still come.
        QVERIFY(m_service.waitAnswersOver("/topic.php", "get"));
        // Delivers what is still queued, so a late signal of the first download would be counted
        // by the check below.
        tesyra::test::deliverPostedEvents();
        QCOMPARE(downloaded.size(), 1);
    }

    void lookupsAndLocalEdits()
    {
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        const Topic& first = manager.topicList().at(0);
        // The local id, which is not the service's number: existsTopic(), getTopic() and
        // setTopic() take this one, and the functions with FromDatabaseId in their name take the
        // service's, which is 1 for this topic.
        const int planets = first.id();
        QCOMPARE(first.databaseId(), 1);

        QVERIFY(manager.existsTopic(planets));
        QVERIFY(manager.existsTopic(QStringLiteral("Les planètes")));
        QVERIFY(!manager.existsTopic(QStringLiteral("Phonics")));
        QVERIFY(manager.existsTopicFromDatabaseId(2));
        // Topic 4 exists on the service but is not in the downloaded list; the lookup asks only
        // the list.
        QVERIFY(!manager.existsTopicFromDatabaseId(4));
        QVERIFY(manager.existsCourseVersion(planets, 2));
        QVERIFY(!manager.existsCourseVersion(planets, 3));
        QVERIFY(!manager.existsCourseVersion(-12345, 1));

        QScopedPointer<Topic> copy(manager.getTopic(planets));
        QVERIFY(copy);
        QVERIFY(copy->parent() == nullptr);
        QCOMPARE(copy->name(), QStringLiteral("Les planètes"));
        QScopedPointer<Topic> byDatabase(manager.getTopicFromDatabaseId(2));
        QCOMPARE(byDatabase->name(), QStringLiteral("Compter jusqu'à 10"));
        // An unknown id gives null and not an empty topic, so callers have to test the result.
        QVERIFY(!manager.getTopic(-12345));
        QVERIFY(!manager.getTopicFromDatabaseId(99));
        QScopedPointer<Topic> fresh(manager.getNewTopic());
        QCOMPARE(fresh->name(), QString());
        QVERIFY(fresh->parent() == nullptr);

        copy->setName(QStringLiteral("Planets"));
        manager.setTopic(planets, copy.data());
        QCOMPARE(manager.topicList().at(0).name(), QStringLiteral("Planets"));
        // An unknown id neither replaces nor appends a topic; the list stays at 2.
        manager.setTopic(-12345, copy.data());
        QCOMPARE(manager.totalTopicCount(), 2);

        // Sorts work in place and keep the count of the last answer.
        QSignalSpy listChanged(&manager, &ManagerTopicList::topicListChanged);
        manager.sortByDateTime(true);
        QCOMPARE(manager.getTopicList(), (QStringList { "Compter jusqu'à 10", "Planets" }));
        // The two sorts expect opposite orders, so the second cannot pass by leaving the result of
        // the first in place.
        manager.sortByCategory(false);
        QCOMPARE(manager.getTopicList(), (QStringList { "Planets", "Compter jusqu'à 10" }));
        QCOMPARE(listChanged.size(), 0);

        // A new list is taken once, without touching the count.
        TopicList replacement;
        replacement.push_back(makeTopic(QStringLiteral("Solo"), 6, QString(), 1, 4));
        manager.set_topicList(replacement);
        manager.set_topicList(replacement);
        // Two calls, one signal: the second list equals the one already held and is ignored.
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(manager.getTopicList(), QStringList { "Solo" });
        // topicCount() tells the size of the last answer, here 2, while the list now holds one
        // topic. Use totalTopicCount() for the size of the list held.
        QCOMPARE(manager.topicCount(), 2);
    }

    void countsTopicsOfSubCategories()
    {
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));

        Category sciences(QStringLiteral("Sciences"), nullptr);
        sciences.setDatabaseId(1);
        Category physics(QStringLiteral("Physique"), nullptr);
        physics.setDatabaseId(2);
        sciences.addCategory(physics);
        Category maths(QStringLiteral("Mathématiques"), nullptr);
        maths.setDatabaseId(3);
        // The planets topic has category 2, which hangs below category 1, so it is found only by
        // walking down the tree. The other topic has category 3.
        QCOMPARE(manager.totalTopicCount(&sciences), 1);
        QCOMPARE(manager.totalTopicCount(&maths), 1);
        Category reading(QStringLiteral("Reading"), nullptr);
        reading.setDatabaseId(6);
        QCOMPARE(manager.totalTopicCount(&reading), 0);

        // Category names come from the model's tree, for the topics that
        // have none.
        TopicList unnamed = manager.topicList();
        // Empties the names in a local list, which is then handed back, so that the names found at
        // the end can only come from the model.
        for (Topic& topic : unnamed.ref())
            topic.setCategory(QString());
        manager.set_topicList(unnamed);
        tesyra::datamodel::TesyraModelCategory model;
        tesyra::datamodel::CategoryList tree;
        tree.push_back(sciences);
        tree.push_back(maths);
        model.setCategoryList(tree);
        for (const Topic& topic : manager.topicList().ref())
            QCOMPARE(topic.category(), QString());
        QVERIFY(manager.updateTopicCategories(&model));
        // The topic's category id 2 is matched with a nested category, so the search must go below
        // the top level of the tree.
        QCOMPARE(manager.topicList().at(0).category(), QStringLiteral("Physique"));
        QCOMPARE(manager.topicList().at(1).category(), QStringLiteral("Mathématiques"));
    }

    // The topics of the QML list are replaced by each download and by a new
    // list: views are told first, so none holds a destroyed topic.
    void qmlListLetsViewsGoFirst()
    {
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        // The probe takes the part of a view: it follows the change signal and reads the elements
        // anew through the function given. That signal must therefore come before the old topics
        // are destroyed.
        QmlListProbe probe(&manager, "topicQmlListChanged()",
                           [&manager] { return qmlElements(manager.topicQmlList()); });

        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(probe.held().size(), 2);
        QPointer<QObject> firstTopic = probe.held().at(0);
        QCOMPARE(firstTopic->property("name").toString(), QStringLiteral("Les planètes"));

        QVERIFY(manager.download(QStringLiteral("en")));
        QVERIFY(waitIdle(manager));
        // The topic of the first list is really destroyed and not just dropped from the list, so a
        // view that still held it would point at freed memory.
        QVERIFY(firstTopic.isNull());
        QCOMPARE(probe.held().size(), 2);
        QCOMPARE(probe.held().at(0)->property("name").toString(), QStringLiteral("Phonics"));

        TopicList replacement;
        replacement.push_back(makeTopic(QStringLiteral("Solo"), 6, QString(), 1, 4));
        manager.set_topicList(replacement);
        QCOMPARE(probe.held().size(), 1);

        // A failed download empties the QML list too, so the old topics go the same way as after a
        // successful one.
        QVERIFY(m_service.addFault({ { "path", "/topic.php?action=get" }, { "kind", "http" }, { "code", 500 } }));
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(probe.held().size(), 0);
        QVERIFY2(probe.problems().isEmpty(), qPrintable(probe.problems().join("; ")));
    }

    // The same through a QML view bound to the list, whose delegates read
    // each topic's name.
    void qmlViewFollowsTheDownloads()
    {
        // Makes the type known to QML without a name to create it by; the delegate needs it to
        // read modelData.name.
        qmlRegisterAnonymousType<Topic>("TesyraTest", 1);
        ManagerTopicList manager;
        signIn(manager, m_service.baseUrl());
        QQmlEngine engine;
        // Must be set before the component is created, because the model binding looks up manager
        // at that moment. The client is declared before the engine, so it also outlives the engine
        // and the view.
        engine.rootContext()->setContextProperty(QStringLiteral("manager"), &manager);
        QQmlComponent component(&engine);
        // An Instantiator makes one plain object for each element and needs no window, so the
        // bindings can be tested without any graphics.
        component.setData("import QtQml 2.12\n"
                          "import QtQml.Models 2.12\n"
                          "Instantiator {\n"
                          "    model: manager.topicQmlList\n"
                          "    delegate: QtObject { property string name: modelData.name }\n"
                          "    function names() {\n"
                          "        var result = [];\n"
                          "        for (var i = 0; i < count; ++i) result.push(objectAt(i).name);\n"
                          "        return result;\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        QScopedPointer<QObject> view(component.create());
        // create() gives null when the QML text has an error; the message then shows where.
        QVERIFY2(view, qPrintable(component.errorString()));
        // Asks the objects the view has made, not the client's list, so the result shows what the
        // delegates have read.
        const auto viewNames = [&view] {
            QVariant result;
            QMetaObject::invokeMethod(view.data(), "names", Q_RETURN_ARG(QVariant, result));
            return result.toStringList();
        };
        QCOMPARE(viewNames(), QStringList());

        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(viewNames(), (QStringList { "Les planètes", "Compter jusqu'à 10" }));

        QVERIFY(manager.download(QStringLiteral("en")));
        QVERIFY(waitIdle(manager));
        QCOMPARE(viewNames(), (QStringList { "Phonics", "The water cycle" }));

        manager.set_topicList(TopicList());
        // No event loop runs between the change and this check, so the view must follow the change
        // signal directly.
        QCOMPARE(viewNames(), QStringList());
    }
};

// Supplies the application object and the main function. The moc file is included below because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestManagerTopic)
#include "tst_managertopic.moc"
