/*
 * Exercises the kid clients, ManagerKid for one kid and ManagerKidList for a list, against a test
 * WebService that logs requests and can be told to fail. A test signs a manager in, starts an
 * asynchronous call, waits with waitIdle, then compares the signals, the manager's state and the
 * service's own records. The single service is started once and reset before each test row, so the
 * ids and names expected are those of its seed plus what the test itself added. The methods ending
 * in _data supply the rows of the test with the same name.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include "common/testsupport.h"
#include "core/managerkid.h"
#include "core/managerkidlist.h"
#include "datamodel/kid.h"
#include "datamodel/kidlist.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using tesyra::core::ManagerKid;
using tesyra::core::ManagerKidList;
using tesyra::core::WebApiManager;
using tesyra::datamodel::Kid;
using tesyra::datamodel::KidList;
using tesyra::test::LogLines;

namespace {

// The default id -1 is also what a ManagerKid reports when its download failed, so a kid made
// without an id stands for one the service has not numbered.
Kid makeKid(const QString& name, const QString& classroom = QString(), int databaseId = -1)
{
    Kid kid;
    kid.setName(name);
    kid.setClassroom(classroom);
    kid.setDatabaseId(databaseId);
    return kid;
}

// The values travel through an int column of the test table, so the enum needs no metatype
// registration; run() receives the int and switches on it.
enum Operation { GET, ADD, UPDATE, REMOVE_ID, REMOVE_KID, LIST };

} // namespace

class TestManagerKid : public QObject
{
    Q_OBJECT

    WebService m_service;

    // Reads the service's record directly, which lets a test tell what was really stored from what
    // the client believes. A deleted or unknown id is expected to give an empty object.
    QJsonObject serverKid(int id) { return m_service.record(QStringLiteral("kids"), QStringLiteral("id"), id); }

    // Starts one operation and returns what the manager's call returned. True means only that the
    // request was started, so the caller still has to wait with waitIdle before it looks at the
    // outcome.
    bool run(ManagerKidList& manager, int operation)
    {
        // The accents, spaces and plus sign are changed by form encoding: a plus sent bare would
        // be read back as a space, and the comparison of the body would show it. The kid is a
        // local that dies on return, so the manager must have taken its values during the call.
        Kid kid = makeKid(QStringLiteral("Zoé + Noé"), QStringLiteral("CM1"), 2);
        kid.settings().setVideo(false);
        switch (operation) {
        case GET:
            return manager.download(1);
        case ADD:
            return manager.addKid(&kid);
        case UPDATE:
            return manager.updateKid(&kid);
        case REMOVE_ID:
            return manager.removeKid(2);
        case REMOVE_KID:
            return manager.removeKid(&kid);
        case LIST:
            return manager.download();
        }
        // Reached only by a value outside the enum; false then makes the caller's QVERIFY fail
        // instead of waiting for a request nobody sent.
        return false;
    }

private slots:
    // The organization and application names select the store that QSettings() opens, so they must
    // be set before init() clears it; otherwise the clearing would hit settings other than the
    // tests' own. A failed start here makes Qt Test skip the tests instead of failing them one by
    // one.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("kid"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    // Qt Test calls this before each test function and each data row. Tests count log entries and
    // expect the first kid added to get id 4, so both the log and the kids have to start from the
    // same state.
    void init()
    {
        QVERIFY(m_service.reset());
        QSettings().clear();
    }

    // Each row gives the operation, the action name, the exact JSON text of the body and the JSON
    // type of each field. The types are listed apart so that an id sent as the text "2" instead of
    // the number 2 is caught.
    void requestsAsTheServiceExpects_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("types");

        // The settings of an add: all switches on but the video.
        Kid kid;
        // Must stay equal to the settings run() gives its kid, because the expected body of the
        // add row is built from them.
        kid.settings().setVideo(false);
        // The settings travel as one base64 string inside the JSON body. They are built with the
        // kid's own toJson, so the row checks the wrapping and not the content of the settings.
        const QByteArray settings = kid.settings().toJson(QJsonDocument::Compact).toBase64();

        // Expected bodies list their keys alphabetically, the order in which QJsonObject writes
        // them, since the texts are later compared byte by byte.
        QTest::newRow("get") << int(GET) << "get" << QByteArray(R"({"id":1})") << QByteArray(R"({"id":"number"})");
        QTest::newRow("add") << int(ADD) << "add"
                             << QByteArray("{\"classroom\":\"CM1\",\"name\":\"Zoé + Noé\",\"settings\":\"" + settings
                                           + "\"}")
                             << QByteArray(R"({"classroom":"string","name":"string","settings":"string"})");
        // A rename carries the classroom, not the settings.
        QTest::newRow("update") << int(UPDATE) << "update"
                                << QByteArray(R"({"classroom":"CM1","id":2,"name":"Zoé + Noé"})")
                                << QByteArray(R"({"classroom":"string","id":"number","name":"string"})");
        // The overloads taking an id and a kid must send the same body; the kid's name, classroom
        // and settings stay out of it.
        QTest::newRow("delete by id") << int(REMOVE_ID) << "delete" << QByteArray(R"({"id":2})")
                                      << QByteArray(R"({"id":"number"})");
        QTest::newRow("delete by kid") << int(REMOVE_KID) << "delete" << QByteArray(R"({"id":2})")
                                       << QByteArray(R"({"id":"number"})");
        // The list shares the action "get" with the download of one kid; the empty body is all
        // that tells the two requests apart.
        QTest::newRow("list") << int(LIST) << "get" << QByteArray("{}") << QByteArray("{}");
    }

    void requestsAsTheServiceExpects()
    {
        QFETCH(int, operation);
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, types);

        ManagerKidList manager;
        // Signing in only stores the address and the account, as the empty log in
        // nullKidsAreRefused shows. The login request goes out with the first real call.
        signIn(manager, m_service.baseUrl());
        QVERIFY(run(manager, operation));
        // The request has to be over before the log and the error are read, because run() returns
        // while the answer is still to come.
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());

        QString problem;
        // An empty entry means that no fitting request was found, and problem then holds the
        // reason to print.
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/kid.php", action, &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        // Compared as bytes, so the key order and the absence of spaces count as well as the
        // values.
        QCOMPARE(entry.value("form").toObject().value("data").toString().toUtf8(), body);
        QCOMPARE(entry.value("types").toObject(), QJsonDocument::fromJson(types).object());
        // The token is read after the request because the login made on the way is what supplies
        // it; one read before run() could not be expected to match.
        QCOMPARE(entry.value("headers").toObject().value("x-tesyra-token").toString(), manager.get_token());
        QCOMPARE(entry.value("answer").toObject().value("status").toInt(), 200);
    }

    // Downloads kid 2 and checks that signals, stored kid and handed out copy agree.
    void downloadReadsTheKid()
    {
        ManagerKid manager;
        signIn(manager, m_service.baseUrl());
        // Records the running state at the moment each signal arrives. Two false entries prove
        // both that each signal came once and that a handler already finds the manager idle.
        QList<bool> runningAtSignals;
        connect(&manager, &ManagerKid::kidDownloaded, [&] { runningAtSignals << manager.get_running(); });
        connect(&manager, &ManagerKid::kidChanged, [&] { runningAtSignals << manager.get_running(); });
        QSignalSpy changed(&manager, &ManagerKid::kidChanged);

        QVERIFY(manager.download(2));
        QVERIFY(waitIdle(manager));
        QCOMPARE(runningAtSignals, (QList<bool> { false, false }));
        QCOMPARE(manager.kid().name(), QStringLiteral("Hugo"));
        QCOMPARE(manager.kid().databaseId(), 2);
        QCOMPARE(manager.kid().classroom(), QStringLiteral("CP"));
        QCOMPARE(manager.kid().teacherId(), 1);
        // A mix of switches off and on: settings filled with one and the same value could not pass
        // all three checks.
        QVERIFY(!manager.kid().settings().video());
        QVERIFY(!manager.kid().settings().browser());
        QVERIFY(manager.kid().settings().calculator());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<Kid>().name(), QStringLiteral("Hugo"));

        // getKid() returns a heap copy without a parent, so the caller has to delete it; the
        // scoped pointer does so even when a later check leaves the function early.
        QScopedPointer<Kid> copy(manager.getKid());
        QVERIFY(copy->parent() == nullptr);
        QCOMPARE(*copy, manager.kid());
        // Changing the copy must not reach the kid kept by the manager.
        copy->setName(QStringLiteral("other"));
        QCOMPARE(manager.kid().name(), QStringLiteral("Hugo"));
    }

    // Add, rename and delete, and what the service holds afterwards.
    void addRenameAndRemove()
    {
        ManagerKid manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerKid::kidAdded);
        QSignalSpy updated(&manager, &ManagerKid::kidUpdated);
        QSignalSpy removed(&manager, &ManagerKid::kidRemoved);
        QSignalSpy changed(&manager, &ManagerKid::kidChanged);

        // The ampersand separates form fields and the quotes end JSON strings, so this name only
        // survives if both layers of escaping are right.
        Kid kid = makeKid(QStringLiteral("Élise & \"Jo\""));
        kid.setClassroom(QStringLiteral("CE2 B"));
        kid.settings().setCalculator(false);
        kid.settings().setTextToSpeech(false);
        QVERIFY(manager.addKid(&kid));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(added.size(), 1);
        // The id comes from the signal and is then used for all lookups on the service. The seed's
        // kids have ids 1 to 3, which makes the first added one number 4.
        const int id = added.at(0).at(0).toInt();
        QCOMPARE(id, 4);
        QCOMPARE(manager.kid().databaseId(), id);
        QCOMPARE(manager.kid().name(), kid.name());
        // The local kid was never given a teacher, so this value can only come from the service's
        // answer.
        QCOMPARE(manager.kid().teacherId(), 1);
        QCOMPARE(manager.kid().classroom(), QStringLiteral("CE2 B"));
        QCOMPARE(serverKid(id).value("classroom").toString(), QStringLiteral("CE2 B"));
        // The switches went through the service and came back.
        QCOMPARE(manager.kid().settings(), kid.settings());

        // A rename keeps the switches the service holds, whatever the kid says.
        Kid renamed = manager.kid();
        // Name and classroom are meant to change, while the two switches are set against what the
        // service holds. The calculator was stored as off, and the comparison with kid.settings()
        // after the update fails if the true set here gets through.
        renamed.setName(QStringLiteral("Élise"));
        renamed.setClassroom(QStringLiteral("CM1"));
        renamed.settings().setCalculator(true);
        renamed.settings().setBrowser(false);
        QVERIFY(manager.updateKid(&renamed));
        QVERIFY(waitIdle(manager));
        QCOMPARE(updated.size(), 1);
        QCOMPARE(updated.at(0).at(0).toInt(), id);
        QCOMPARE(manager.kid().name(), QStringLiteral("Élise"));
        QCOMPARE(manager.kid().settings(), kid.settings());
        QCOMPARE(serverKid(id).value("name").toString(), QStringLiteral("Élise"));
        QCOMPARE(manager.kid().classroom(), QStringLiteral("CM1"));
        QCOMPARE(serverKid(id).value("classroom").toString(), QStringLiteral("CM1"));

        // The kid passed in carries the id the service gave it, which is what the deletion goes
        // by.
        QVERIFY(manager.removeKid(&renamed));
        QVERIFY(waitIdle(manager));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), id);
        QVERIFY(serverKid(id).isEmpty());
        // None of the three steps emits kidChanged, so code that must follow them has to listen to
        // kidAdded, kidUpdated and kidRemoved.
        QCOMPARE(changed.size(), 0);
    }

    // An empty fault object means that nothing is injected and the service fails by its own rules.
    // The pattern is a regular expression, and tokenInvalid is the number of emissions expected.
    void failuresOfTheKidClient_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("kidId");
        QTest::addColumn<QString>("errorPattern");
        QTest::addColumn<int>("tokenInvalid");

        // The fault is tied to this path and action, so the login that precedes the download still
        // succeeds.
        const QString path = QStringLiteral("/kid.php?action=get");
        // Kid 3 is in the seed but under another account; the service words the refusal as if the
        // kid did not exist.
        QTest::newRow("another user's kid")
            << QJsonObject() << 3 << "^Cannot call <kid\\.php/action=get>\nUnknown kid 3$" << 0;
        QTest::newRow("token no longer valid")
            << QJsonObject { { "path", path },
                             { "kind", "status" },
                             { "status", 320 },
                             { "message", "Token is no longer valid" } }
            << 1 << "^Cannot call <kid\\.php/action=get>\nToken is no longer valid$" << 1;
        // Status 600 means "no kids" to the list client, as emptyListIsNoError shows, but for a
        // single kid it has to be an error like other failing statuses.
        QTest::newRow("empty list status") << QJsonObject { { "path", path }, { "kind", "status" }, { "status", 600 } }
                                           << 1 << "^Cannot call <kid\\.php/action=get>\nInjected status 600$" << 0;
        // The error has two lines here: the reading problem first, then the call with nothing
        // after its line break, since a malformed answer brings no message of its own. The dot
        // does not match a line break, so the pattern spells both breaks out.
        QTest::newRow("malformed answer") << QJsonObject { { "path", path }, { "kind", "malformed" } } << 1
                                          << "^Cannot read response from host .* : json data malformed offset \\d+ - "
                                             "[^\n]+\nCannot call <kid\\.php/action=get>\n$"
                                          << 0;
        // Without anchors, the phrase may stand anywhere in the text that the network layer
        // supplies.
        QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } } << 1
                                  << "Internal Server Error" << 0;
        QTest::newRow("HTTP 404") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 404 } } << 1
                                  << "Not Found" << 0;
    }

    void failuresOfTheKidClient()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, kidId);
        QFETCH(QString, errorPattern);
        QFETCH(int, tokenInvalid);

        // The fault must be in place before the download starts, or the request could be answered
        // normally.
        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        ManagerKid manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy downloaded(&manager, &ManagerKid::kidDownloaded);
        QSignalSpy changed(&manager, &ManagerKid::kidChanged);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        // Collects log lines while it lives, so it has to exist before the call whose error is to
        // be found in it.
        LogLines log;

        // Even the downloads that fail return true: the request was started, and the failure is
        // known only when the answer is in.
        QVERIFY(manager.download(kidId));
        QVERIFY(waitIdle(manager));
        QVERIFY2(QRegularExpression(errorPattern).match(manager.get_error()).hasMatch(),
                 qPrintable(manager.get_error()));
        QVERIFY(log.errors.contains(manager.get_error()));
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(changed.size(), 0);
        // After a failure the manager still holds a blank kid, with no name and id -1, and not a
        // half filled one.
        QCOMPARE(manager.kid().name(), QString());
        QCOMPARE(manager.kid().databaseId(), -1);
    }

    void tokenRefusedThenRefreshed()
    {
        // The count of 1 uses the fault up on the first add, so the second one meets a service
        // that behaves normally.
        QVERIFY(m_service.addFault({ { "path", "/kid.php?action=add" },
                                     { "kind", "status" },
                                     { "status", 320 },
                                     { "message", "Token is no longer valid" },
                                     { "count", 1 } }));
        ManagerKid manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerKid::kidAdded);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        Kid kid = makeKid(QStringLiteral("Nina"));
        QVERIFY(manager.addKid(&kid));
        QVERIFY(waitIdle(manager));
        QCOMPARE(tokenSpy.size(), 1);
        QCOMPARE(added.size(), 0);
        // The refused add left nothing behind, so id 4 is still free for the next attempt.
        QVERIFY(serverKid(4).isEmpty());

        // The manager does not repeat a refused request by itself; the caller has to call again.
        // Each call signs in first, hence two logins for two adds.
        QVERIFY(manager.addKid(&kid));
        QVERIFY(waitIdle(manager));
        QCOMPARE(added.size(), 1);
        QCOMPARE(serverKid(4).value("name").toString(), QStringLiteral("Nina"));
        QCOMPARE(m_service.requests("/user.php", "login").size(), 2);
    }

    void nullKidsAreRefused()
    {
        ManagerKidList manager;
        // The manager is signed in so that the empty log at the end shows that the calls stopped
        // at the null pointer and not for want of an account.
        signIn(manager, m_service.baseUrl());
        QVERIFY(!manager.addKid(nullptr));
        QCOMPARE(manager.get_error(), QStringLiteral("Kid is empty (internal error)"));
        QVERIFY(!manager.updateKid(nullptr));
        QVERIFY(!manager.removeKid(static_cast<Kid*>(nullptr)));
        // These two return nothing, so their refusal can be seen only in the list staying empty.
        manager.add(nullptr);
        manager.setKid(1, nullptr);
        QCOMPARE(manager.totalKidCount(), 0);
        QCOMPARE(m_service.log().size(), 0);
    }

    // The kid's values are taken at the call, before the token refresh's
    // event loop gives QML the chance to destroy it.
    void kidDestroyedDuringTheRefresh()
    {
        ManagerKid manager;
        signIn(manager, m_service.baseUrl());
        // Allocated on the heap because deleteLater will delete it; a local kid would be destroyed
        // twice.
        auto* kid = new Kid();
        kid->setName(QStringLiteral("Brief"));
        kid->setDatabaseId(1);
        // The timer fires only once an event loop runs, and the first to do so is the one inside
        // updateKid().
        QTimer::singleShot(0, kid, &QObject::deleteLater);
        QPointer<Kid> watch(kid);
        QVERIFY(manager.updateKid(kid));
        // Proves that the kid died before updateKid() returned, which is the situation under test.
        // Without this check the test could pass with a kid that was alive throughout.
        QVERIFY(watch.isNull());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        // The new name reached the service although the object that held it was already gone.
        QCOMPARE(serverKid(1).value("name").toString(), QStringLiteral("Brief"));
    }

    // Two accounts with different kids: the expected lists also show that an account gets its own
    // kids and not the whole seed.
    void listsAreSortedByNameDescending_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("teacher") << seed::cst_teacher << seed::cst_teacher_password << QStringList { "Léa", "Hugo" };
        QTest::newRow("admin") << seed::cst_admin << seed::cst_admin_password << QStringList { "Mia" };
    }

    void listsAreSortedByNameDescending()
    {
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QFETCH(QStringList, expected);

        ManagerKidList manager;
        signIn(manager, m_service.baseUrl(), mail, password);
        // The spies are made before the download, so the counts of 1 below cover its whole course,
        // including a signal sent too early.
        QSignalSpy listChanged(&manager, &ManagerKidList::kidListChanged);
        QSignalSpy downloaded(&manager, &ManagerKidList::kidListDownloaded);
        QSignalSpy count(&manager, &ManagerKidList::kidCountChanged);
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(manager.getKidList(), expected);
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(listChanged.size(), 1);
        // The signal carries the list already sorted, so a receiver sees the same order as
        // getKidList().
        QCOMPARE(listChanged.at(0).at(0).value<KidList>().nameList(), expected);
        QCOMPARE(count.size(), 1);
        QCOMPARE(count.at(0).at(0).toInt(), expected.size());
        QCOMPARE(manager.kidCount(), expected.size());
        QCOMPARE(qmlElements(manager.kidQmlList()).size(), expected.size());
    }

    // A user without kids: status 600 gives an empty list and no error.
    void emptyListIsNoError()
    {
        ManagerKidList manager;
        signIn(manager, m_service.baseUrl(), seed::cst_author, seed::cst_author_password);
        QSignalSpy errorSpy(&manager, &WebApiManager::errorChanged);
        QSignalSpy listChanged(&manager, &ManagerKidList::kidListChanged);
        QSignalSpy downloaded(&manager, &ManagerKidList::kidListDownloaded);
        QSignalSpy count(&manager, &ManagerKidList::kidCountChanged);
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        // Makes sure the service really answered 600; otherwise an empty list could have come
        // about in another way and the test would prove nothing.
        QCOMPARE(
            m_service.requests("/kid.php", "get").at(0).toObject().value("answer").toObject().value("status").toInt(),
            600);
        QCOMPARE(errorSpy.size(), 0);
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(listChanged.at(0).at(0).value<KidList>().size(), 0);
        // kidListDownloaded stays silent although the download went well, so code waiting for it
        // hears nothing when the account has no kids; kidListChanged is emitted.
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(count.size(), 1);
        QCOMPARE(manager.kidCount(), 0);
    }

    // A shared helper adds the columns and rows. It is given the path to inject faults on, and the
    // status and message for this service.
    void failuresOfTheListClient_data()
    {
        addListFailureRows(QStringLiteral("/kid.php?action=get"), 400, QStringLiteral("Bad request"));
    }

    void failuresOfTheListClient()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, errorPattern);
        QFETCH(int, listChanged);
        QFETCH(int, tokenInvalid);

        ManagerKidList manager;
        signIn(manager, m_service.baseUrl());
        // A good download first fills the list with two kids, so the emptying caused by the
        // failure can be seen.
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.kidCount(), 2);

        // Fault and spies come after the first download: earlier, the fault would spoil it and the
        // spies would count its signals.
        QVERIFY(m_service.addFault(fault));
        QSignalSpy changedSpy(&manager, &ManagerKidList::kidListChanged);
        QSignalSpy downloaded(&manager, &ManagerKidList::kidListDownloaded);
        QSignalSpy count(&manager, &ManagerKidList::kidCountChanged);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        LogLines log;
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));

        QVERIFY2(QRegularExpression(errorPattern).match(manager.get_error()).hasMatch(),
                 qPrintable(manager.get_error()));
        QVERIFY(log.errors.contains(manager.get_error()));
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        QCOMPARE(changedSpy.size(), listChanged);
        QCOMPARE(downloaded.size(), 0);
        // A failed refresh drops the old kids instead of keeping them: the count goes from 2 to 0
        // and is signalled once.
        QCOMPARE(count.size(), 1);
        QCOMPARE(manager.kidCount(), 0);
        QCOMPARE(manager.totalKidCount(), 0);
    }

    void lookupsAndLocalEdits()
    {
        ManagerKidList manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        // Local ids are read from the list because they are distinct from the database ids of the
        // seed; the lookups below use one kind or the other, and mixing them up would find the
        // wrong kid or none.
        const int lea = manager.kidList().at(0).id();
        const int hugo = manager.kidList().at(1).id();
        QCOMPARE(manager.kidList().at(1).databaseId(), 2);

        QVERIFY(manager.existsKid(QStringLiteral("Léa")));
        QVERIFY(!manager.existsKid(QStringLiteral("Mia")));
        QVERIFY(manager.existsKid(hugo));
        QVERIFY(manager.existsKidFromDatabaseId(1));
        // Kid 3 belongs to another account, so it is absent from this list although the service
        // has it.
        QVERIFY(!manager.existsKidFromDatabaseId(3));
        QScopedPointer<Kid> copy(manager.getKid(hugo));
        QVERIFY(copy);
        QVERIFY(copy->parent() == nullptr);
        QCOMPARE(copy->name(), QStringLiteral("Hugo"));
        // An unknown local id gives a null pointer, which callers have to test before use.
        QVERIFY(!manager.getKid(-12345));
        QScopedPointer<Kid> fresh(manager.getNewKid());
        QCOMPARE(fresh->name(), QString());

        // Created after the download, so the counts of 0 further down concern the local edits
        // alone.
        QSignalSpy listChanged(&manager, &ManagerKidList::kidListChanged);
        QSignalSpy count(&manager, &ManagerKidList::kidCountChanged);

        // Local edits change the list, not the count of the last answer.
        Kid added = makeKid(QStringLiteral("Alix"), QStringLiteral("CP"));
        manager.add(&added);
        QCOMPARE(manager.kidCount(), 2);
        QCOMPARE(manager.totalKidCount(), 3);
        copy->setClassroom(QStringLiteral("CE2"));
        // Replaces the entry with this local id in place: Hugo stays at position 1 with the new
        // classroom.
        manager.setKid(hugo, copy.data());
        QCOMPARE(manager.kidList().at(1).classroom(), QStringLiteral("CE2"));

        manager.sortByName();
        QCOMPARE(manager.getKidList(), (QStringList { "Alix", "Hugo", "Léa" }));
        // Alix is in CP and Hugo in CE2: false puts CP first, and true gives exactly the reverse
        // order.
        manager.sortByClassroom(false);
        QCOMPARE(manager.getKidList(), (QStringList { "Alix", "Hugo", "Léa" }));
        manager.sortByClassroom(true);
        QCOMPARE(manager.getKidList(), (QStringList { "Léa", "Hugo", "Alix" }));

        manager.remove(lea);
        QCOMPARE(manager.getKidList(), (QStringList { "Hugo", "Alix" }));
        manager.removeFromDatabaseId(2);
        QCOMPARE(manager.getKidList(), QStringList { "Alix" });
        // Removing an unknown id is ignored, and the one remaining kid stays.
        manager.remove(-12345);
        QCOMPARE(manager.totalKidCount(), 1);
        QCOMPARE(manager.kidCount(), 2);
        QCOMPARE(listChanged.size(), 0);
        QCOMPARE(count.size(), 0);

        KidList replacement;
        replacement.push_back(makeKid(QStringLiteral("Solo")));
        // The same list is set twice but signalled once, so an assignment that changes nothing
        // does not disturb listeners. The count still tells of the last download, not of the list
        // set here.
        manager.set_kidList(replacement);
        manager.set_kidList(replacement);
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(manager.getKidList(), QStringList { "Solo" });
        QCOMPARE(manager.kidCount(), 2);
    }

    // Downloads, new lists and local removals replace the kids of the QML
    // list only after the views were told.
    void qmlListLetsViewsGoFirst()
    {
        ManagerKidList manager;
        signIn(manager, m_service.baseUrl());
        // The probe is given the change signal by name and a getter, and so behaves like a view
        // that holds the elements between two signals.
        QmlListProbe probe(&manager, "kidQmlListChanged()", [&manager] { return qmlElements(manager.kidQmlList()); });

        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(probe.held().size(), 2);
        // A guarded pointer turns null when the element is deleted, so the test can ask about it
        // afterwards without touching freed memory.
        QPointer<QObject> hugo = probe.held().at(1);
        QCOMPARE(hugo->property("name").toString(), QStringLiteral("Hugo"));

        manager.removeFromDatabaseId(2);
        QVERIFY(hugo.isNull());
        QCOMPARE(probe.held().size(), 1);
        manager.remove(manager.kidList().at(0).id());
        QCOMPARE(probe.held().size(), 0);

        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(probe.held().size(), 2);
        // A second download while the probe holds the elements of the first: the same number of
        // kids comes back, but in new elements that replace those held.
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(probe.held().size(), 2);

        manager.set_kidList(KidList());
        QCOMPARE(probe.held().size(), 0);
        // Looked at once at the end, so it covers all the replacements and removals above.
        QVERIFY2(probe.problems().isEmpty(), qPrintable(probe.problems().join("; ")));
    }
};

// The include after this line is needed because the class with Q_OBJECT is declared in this source
// and no header brings in its generated code.
QTEST_MAIN(TestManagerKid)
#include "tst_managerkid.moc"
