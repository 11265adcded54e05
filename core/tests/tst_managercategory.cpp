/*
 * Drives a category manager against a local test service and compares three things: what it sends,
 * what it keeps, and which signals it emits. A test signs the manager in, starts a call, waits
 * until it is idle, then reads the manager's state, the spies and the service's log. Calls only
 * start a request, so nothing about the answer can be checked before that wait. The service and
 * the settings are shared by all tests and are put back before each data row. Trees are compared
 * as flat lists of strings, and answers the service would not give by itself are planted as
 * faults.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "common/testsupport.h"
#include "core/managercategory.h"
#include "datamodel/category.h"
#include "datamodel/categorylist.h"
#include "helper_clientfixture.h"
#include "helper_webservice.h"

using tesyra::core::ManagerCategory;
using tesyra::core::WebApiManager;
using tesyra::datamodel::Category;
using tesyra::datamodel::CategoryList;
using tesyra::test::LogLines;

namespace {

// Every category of the tree, depth first, as "name:languageId:topics".
QStringList describe(const CategoryList& list)
{
    QStringList result;
    // The lambda calls itself, which needs a named std::function captured by reference; with auto
    // the name could not be used inside its own body. The capture stays valid because walk is only
    // called within this function.
    std::function<void(const Category&)> walk = [&](const Category& category) {
        // Both strings go in with one arg call, so a "%2" inside a name would not be replaced by
        // the language id. The topic count then fills the marker that is left.
        result << QStringLiteral("%1:%2:%3")
                      .arg(category.get_name(), category.get_languageId())
                      .arg(category.get_topicList().size());
        // Children come as pointers and top-level categories as values, hence the two loops. A
        // parent is written before its children: Science with the child Physics gives
        // "Science:en:0", then "Physics:en:0".
        for (const Category* child : category.children().ref())
            walk(*child);
    };
    for (const Category& category : list.ref())
        walk(category);
    return result;
}

// One category as the service words it, with ids as strings. The parent id is "-1" even for an
// object placed in another's childs, so in these answers only the nesting says who the parent is.
QJsonObject categoryJson(const QString& id, const QString& name, const QString& language, const QJsonArray& childs,
                         const QJsonArray& topics)
{
    return QJsonObject { { "id", id },         { "name", name },
                         { "parentId", "-1" }, { "lang", QJsonObject { { "id", language }, { "name", "" } } },
                         { "childs", childs }, { "topics", topics } };
}

} // namespace

// Each test makes its own manager, so only the service and the settings carry anything from one
// test to the next, and init() clears both.
class TestManagerCategory : public QObject
{
    Q_OBJECT

    WebService m_service;

    // Reads the service's own data rather than the manager's, so a test can tell whether a request
    // was really carried out. The result is empty when no category has that name.
    QJsonObject serverCategory(const QString& name)
    {
        return m_service.record(QStringLiteral("categories"), QStringLiteral("name"), name);
    }

private slots:
    // QSettings objects made without arguments take their place from these two names. They must be
    // set before the first such object, so that init() clears the tests' settings and no others.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("category"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    // Qt Test runs this before every data row, not just once per test, so a planted fault or an
    // added category cannot reach the next row.
    void init()
    {
        QVERIFY(m_service.reset());
        QSettings().clear();
    }

    // An empty language stands for the download without an argument, which must ask for "*". The
    // trees are in the service's order with children right after their parent, so six entries come
    // from four top-level categories.
    void downloads_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("tree");

        QTest::newRow("every language") << QString() << QByteArray(R"({"languageId":"*","simple":1})")
                                        << QStringList { "Sciences:fr:0", "Physique:fr:0", "Mathématiques:fr:0",
                                                         "Science:en:0",  "Physics:en:0",  "Reading:en:0" };
        QTest::newRow("one language") << "en" << QByteArray(R"({"languageId":"en","simple":1})")
                                      << QStringList { "Science:en:0", "Physics:en:0", "Reading:en:0" };
    }

    void downloads()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, tree);

        ManagerCategory manager(m_service.baseUrl(), QString(), QString());
        signIn(manager, m_service.baseUrl());
        // The spies are connected before the request starts; a signal emitted earlier than the
        // connection would not be counted.
        QSignalSpy listChanged(&manager, &ManagerCategory::categoryListChanged);
        QSignalSpy downloaded(&manager, &ManagerCategory::categoryDownloaded);
        QVERIFY(language.isEmpty() ? manager.download() : manager.download(language));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());

        QString problem;
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/category.php", "get", &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        // The form field is compared as text, so the order of the keys and the absence of spaces
        // count too. A change in how the JSON is built fails here even when its meaning stays the
        // same.
        QCOMPARE(entry.value("form").toObject().value("data").toString().toUtf8(), body);
        QCOMPARE(entry.value("types").toObject(), (QJsonObject { { "languageId", "string" }, { "simple", "number" } }));
        QCOMPARE(entry.value("headers").toObject().value("x-tesyra-token").toString(), manager.get_token());

        QCOMPARE(describe(manager.categoryList()), tree);
        // The first category has a child in both rows (Physique or Physics). The child must refer
        // to its parent by the parent's database id, not by the local one.
        QCOMPARE(manager.categoryList().at(0).children().at(0)->get_parentId(),
                 manager.categoryList().at(0).databaseId());
        QCOMPARE(downloaded.size(), 1);
        QCOMPARE(listChanged.size(), 1);
        // The signal carries the list itself, and what it carries must equal what the manager
        // returns.
        QCOMPARE(describe(listChanged.at(0).at(0).value<CategoryList>()), tree);
        // The QML list has elements for top-level categories only: four for every language, though
        // the tree has six entries.
        QCOMPARE(qmlElements(manager.categoryQmlList()).size(), manager.categoryList().size());
        // Physics is a child of Science, so the search has to go below the top level. The second
        // check shows that case counts.
        QVERIFY(manager.existsCategory(QStringLiteral("Physics")));
        QVERIFY(!manager.existsCategory(QStringLiteral("physics")));
    }

    // Topics carried by the answer are dropped at every depth; a language
    // asked for is given to the top-level categories, and only then.
    void answerIsCleanedUp_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("tree");
        // Without a language the three categories keep their own. With "fr", Top and Other change
        // from xx and zz to fr, while Child stays yy because it is not at the top level.
        QTest::newRow("every language") << QString() << QStringList { "Top:xx:0", "Child:yy:0", "Other:zz:0" };
        QTest::newRow("one language") << "fr" << QStringList { "Top:fr:0", "Child:yy:0", "Other:fr:0" };
    }

    void answerIsCleanedUp()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, tree);

        // One topic is put on every category of the answer, so a count of 0 in the expected trees
        // means it was dropped and not merely absent.
        const QJsonArray topics { QJsonObject { { "id", "1" }, { "name", "Carried" } } };
        const QJsonArray data {
            categoryJson("10", "Top", "xx", QJsonArray { categoryJson("11", "Child", "yy", QJsonArray(), topics) },
                         topics),
            categoryJson("12", "Other", "zz", QJsonArray(), topics),
        };
        // The fault takes the place of the normal answer but has status 200, so the manager
        // handles it as a success.
        QVERIFY(m_service.addFault({ { "path", "/category.php?action=get" },
                                     { "kind", "status" },
                                     { "status", 200 },
                                     { "message", "OK" },
                                     { "data", data } }));
        ManagerCategory manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(language.isEmpty() ? manager.download() : manager.download(language));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(describe(manager.categoryList()), tree);
        // The plain name list stops at the top level: Child is in the tree but not here.
        QCOMPARE(manager.getCategoryList(), (QStringList { "Top", "Other" }));
    }

    // A parent of -1 leaves parentId out of the request. A parent of 0 is sent as 0 but stored as
    // -1, and 3 is sent and stored unchanged.
    void addCategory_data()
    {
        QTest::addColumn<int>("parentId");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<int>("storedParent");

        QTest::newRow("top level") << -1 << QByteArray(R"({"languageId":"fr","name":"Géographie & co"})")
                                   << QByteArray(R"({"languageId":"string","name":"string"})") << -1;
        QTest::newRow("parent 0") << 0 << QByteArray(R"({"languageId":"fr","name":"Géographie & co","parentId":0})")
                                  << QByteArray(R"({"languageId":"string","name":"string","parentId":"number"})") << -1;
        QTest::newRow("sub-category") << 3 << QByteArray(R"({"languageId":"fr","name":"Géographie & co","parentId":3})")
                                      << QByteArray(R"({"languageId":"string","name":"string","parentId":"number"})")
                                      << 3;
    }

    void addCategory()
    {
        QFETCH(int, parentId);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, types);
        QFETCH(int, storedParent);

        ManagerCategory manager;
        signIn(manager, m_service.baseUrl());
        QVERIFY(manager.download(QStringLiteral("fr")));
        QVERIFY(waitIdle(manager));
        // The list as it stands before the add, compared again afterwards.
        const QStringList before = describe(manager.categoryList());

        QSignalSpy added(&manager, &ManagerCategory::categoryAdded);
        QSignalSpy listChanged(&manager, &ManagerCategory::categoryListChanged);
        Category category(QStringLiteral("Géographie & co"), nullptr);
        category.set_parentId(parentId);
        // The language goes in as an argument, separate from the category, and is what the service
        // must store.
        QVERIFY(manager.addCategory(QStringLiteral("fr"), &category));
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.get_error(), QString());
        QCOMPARE(added.size(), 1);
        QCOMPARE(listChanged.size(), 1);
        // After the add the list signal has come once, yet the list describes the same tree: the
        // new category is on the service and not in the manager's list. A caller that wants to
        // show it has to download again.
        QCOMPARE(describe(manager.categoryList()), before);

        QString problem;
        const QJsonObject entry = authenticatedRequest(m_service.log(), "/category.php", "add", &problem);
        QVERIFY2(!entry.isEmpty(), qPrintable(problem));
        // The name has an accented letter and an "&", which would end the field early if the form
        // were not encoded.
        QCOMPARE(entry.value("form").toObject().value("data").toString().toUtf8(), body);
        // The types are parsed before they are compared, so here, unlike in the body, the order of
        // the keys does not count.
        QCOMPARE(entry.value("types").toObject(), QJsonDocument::fromJson(types).object());
        const QJsonObject stored = serverCategory(QStringLiteral("Géographie & co"));
        // toInt() gives 0 for a string, so this also checks that the service stored a number.
        QCOMPARE(stored.value("parentId").toInt(), storedParent);
        QCOMPARE(stored.value("languageId").toString(), QStringLiteral("fr"));
    }

    // Both calls must return false without starting anything: no change of the running state and
    // no request in the log. Adding a null category is refused before any request as well, but
    // that one leaves an error text.
    void updateAndRemoveSendNothing()
    {
        ManagerCategory manager;
        signIn(manager, m_service.baseUrl());
        Category category(QStringLiteral("Sciences"), nullptr);
        QSignalSpy running(&manager, &WebApiManager::runningChanged);
        QVERIFY(!manager.updateCategory(QStringLiteral("fr"), &category));
        QVERIFY(!manager.removeCategory(&category));
        QVERIFY(!manager.get_running());
        QCOMPARE(running.size(), 0);
        QCOMPARE(m_service.log().size(), 0);

        QVERIFY(!manager.addCategory(QStringLiteral("fr"), nullptr));
        QCOMPARE(manager.get_error(), QStringLiteral("Category is empty (internal error)"));
        QCOMPARE(m_service.log().size(), 0);
    }

    // Each row has a fault, a pattern for the error text and the number of tokenInvalid signals.
    // Status 320 gives one signal and status 600 none, though both texts have the same form. The
    // "status" rows put their number in the answer, while the "http" rows fail at the HTTP level.
    void failures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("errorPattern");
        QTest::addColumn<int>("tokenInvalid");

        const QString path = QStringLiteral("/category.php?action=get");
        QTest::newRow("token no longer valid")
            << QJsonObject { { "path", path },
                             { "kind", "status" },
                             { "status", 320 },
                             { "message", "Token is no longer valid" } }
            << "^Cannot call <category\\.php/action=get>\nToken is no longer valid$" << 1;
        QTest::newRow("other status") << QJsonObject { { "path", path },
                                                       { "kind", "status" },
                                                       { "status", 600 },
                                                       { "message", "Nothing" } }
                                      << "^Cannot call <category\\.php/action=get>\nNothing$" << 0;
        // The answer could not be parsed, so there is no message from the service and the text
        // ends right after the last line break.
        QTest::newRow("malformed answer") << QJsonObject { { "path", path }, { "kind", "malformed" } }
                                          << "^Cannot read response from host .* : json data malformed offset \\d+ - "
                                             "[^\n]+\nCannot call <category\\.php/action=get>\n$"
                                          << 0;
        QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } }
                                  << "Internal Server Error" << 0;
        QTest::newRow("HTTP 503") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 503 } }
                                  << "Service Unavailable" << 0;
    }

    void failures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, errorPattern);
        QFETCH(int, tokenInvalid);

        ManagerCategory manager;
        signIn(manager, m_service.baseUrl());
        // A good download comes first, so that the list holds four categories and the check for an
        // empty one at the end means something.
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(manager.categoryList().size(), 4);

        // Planted only now, since the same path served the first download.
        QVERIFY(m_service.addFault(fault));
        QSignalSpy listChanged(&manager, &ManagerCategory::categoryListChanged);
        QSignalSpy downloaded(&manager, &ManagerCategory::categoryDownloaded);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        LogLines log;
        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        // The patterns of the two HTTP rows are not anchored, so they may match anywhere in the
        // text.
        QVERIFY2(QRegularExpression(errorPattern).match(manager.get_error()).hasMatch(),
                 qPrintable(manager.get_error()));
        // The log must have the very text the manager returns, not a variant of it.
        QVERIFY(log.errors.contains(manager.get_error()));
        QCOMPARE(tokenSpy.size(), tokenInvalid);
        QCOMPARE(listChanged.size(), 0);
        QCOMPARE(downloaded.size(), 0);
        // A failed download does not leave the former four categories in place, and neither of the
        // two list signals is emitted for it.
        QCOMPARE(manager.categoryList().size(), 0);
    }

    void tokenRefusedThenRefreshed()
    {
        // The count of 1 uses the fault up on the first add, so the second one reaches the
        // service's normal handling.
        QVERIFY(m_service.addFault({ { "path", "/category.php?action=add" },
                                     { "kind", "status" },
                                     { "status", 320 },
                                     { "message", "Token is no longer valid" },
                                     { "count", 1 } }));
        ManagerCategory manager;
        signIn(manager, m_service.baseUrl());
        QSignalSpy added(&manager, &ManagerCategory::categoryAdded);
        QSignalSpy tokenSpy(&manager, &WebApiManager::tokenInvalid);
        Category category(QStringLiteral("Histoire"), nullptr);
        QVERIFY(manager.addCategory(QStringLiteral("fr"), &category));
        QVERIFY(waitIdle(manager));
        QCOMPARE(tokenSpy.size(), 1);
        QCOMPARE(added.size(), 0);
        // The refused add must have stored nothing; otherwise the repeat below would prove
        // nothing.
        QVERIFY(serverCategory(QStringLiteral("Histoire")).isEmpty());

        // The manager does not repeat a refused call by itself. The caller sends it again, here
        // with the same category object.
        QVERIFY(manager.addCategory(QStringLiteral("fr"), &category));
        QVERIFY(waitIdle(manager));
        QCOMPARE(added.size(), 1);
        QVERIFY(!serverCategory(QStringLiteral("Histoire")).isEmpty());
    }

    // Names by local id are found at any depth, the sub-category's own name
    // included.
    void namesByLocalId()
    {
        Category sciences(QStringLiteral("Sciences"), nullptr);
        sciences.setId(101);
        Category physics(QStringLiteral("Physique"), nullptr);
        physics.setId(102);
        // Physics goes into Sciences before Sciences goes into the list, so the list receives the
        // complete branch.
        sciences.addCategory(physics);
        Category maths(QStringLiteral("Mathématiques"), nullptr);
        maths.setId(103);
        CategoryList list;
        list.push_back(sciences);
        list.push_back(maths);

        ManagerCategory manager;
        QSignalSpy listChanged(&manager, &ManagerCategory::categoryListChanged);
        manager.set_categoryList(list);
        // Setting an equal list again must emit nothing, which is why one signal is expected after
        // two calls.
        manager.set_categoryList(list);
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(manager.getCategory(101), QStringLiteral("Sciences"));
        QCOMPARE(manager.getCategory(102), QStringLiteral("Physique"));
        QCOMPARE(manager.getCategory(103), QStringLiteral("Mathématiques"));
        // An unknown id gives an empty name and not an error.
        QCOMPARE(manager.getCategory(104), QString());
        QCOMPARE(manager.getCategoryList(), (QStringList { "Sciences", "Mathématiques" }));
    }

    // When the list is replaced, the old QML elements must be destroyed, but only after those who
    // show them have let go. The probe is given the change signal and a way to read the list
    // again, and gathers what goes wrong on the way.
    void qmlListLetsViewsGoFirst()
    {
        ManagerCategory manager;
        signIn(manager, m_service.baseUrl());
        QmlListProbe probe(&manager, "categoryQmlListChanged()",
                           [&manager] { return qmlElements(manager.categoryQmlList()); });

        QVERIFY(manager.download());
        QVERIFY(waitIdle(manager));
        QCOMPARE(probe.held().size(), 4);
        // A QPointer turns null when its object is destroyed, so it can be tested after the
        // element is gone, unlike a plain pointer.
        QPointer<QObject> first = probe.held().at(0);

        QVERIFY(manager.download(QStringLiteral("en")));
        QVERIFY(waitIdle(manager));
        QVERIFY(first.isNull());
        QCOMPARE(probe.held().size(), 2);
        QCOMPARE(probe.held().at(1)->property("name").toString(), QStringLiteral("Reading"));

        // Emptying the list by hand must go through the same steps as a download does.
        manager.set_categoryList(CategoryList());
        QCOMPARE(probe.held().size(), 0);
        QVERIFY2(probe.problems().isEmpty(), qPrintable(probe.problems().join("; ")));
    }
};

// The macro makes the application object whose event loop the network requests need. The moc file
// is included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestManagerCategory)
#include "tst_managercategory.moc"
