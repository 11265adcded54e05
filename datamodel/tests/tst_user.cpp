/*
 * Checks User and UserList through their public calls: defaults, the JSON form, signals, copying
 * and metatype registration. Many tests start from the filled user that sample() builds, and each
 * test makes its own objects, so none depends on what another left behind. Running ids are handed
 * out as objects are created, so the tests compare them with each other and not with fixed
 * numbers.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/user.h"
#include "datamodel/userlist.h"

using namespace tesyra::datamodel;
using tesyra::common::Exception;

namespace {

// The fields set here get values that differ from their defaults, so a field lost in writing,
// reading or copying shows up in a comparison. The running id() is left as the constructor gave
// it.
User sample()
{
    User user("Ada", "Lovelace", "scrambled", "ada@example.org", nullptr);
    user.setDatabaseId(17);
    user.setLevel(Level::LEVEL_2);
    user.setToken("tok");
    user.setAccessLevel(999);
    Language language;
    language.setCode("fr");
    language.setName("French");
    user.setLanguage(language);
    return user;
}

} // namespace

class TestUser : public QObject
{
    Q_OBJECT
private slots:
    void newUserIsClean()
    {
        User a;
        User b;
        // Two users built one after the other get consecutive ids, so no other User may be created
        // between a and b.
        QCOMPARE(b.id(), a.id() + 1);
        QCOMPARE(a.databaseId(), -1);
        QVERIFY(a.firstName().isEmpty() && a.lastName().isEmpty() && a.password().isEmpty() && a.mail().isEmpty()
                && a.token().isEmpty());
        QCOMPARE(a.level(), Level::NONE);
        QCOMPARE(a.accessLevel(), 0);
        QCOMPARE(a.language(), Language());

        User c("A", "B", "C", "D", nullptr);
        QCOMPARE(c.firstName(), QString("A"));
        QCOMPARE(c.mail(), QString("D"));
    }

    void write()
    {
        const QJsonObject json = sample().write();
        QCOMPARE(json.size(), 9);
        // The "id" key carries databaseId() as text, here 17, and not the running id().
        QCOMPARE(json.value("id"), QJsonValue("17"));
        QCOMPARE(json.value("level"), QJsonValue("LEVEL_2"));
        // The key is spelled with one s and holds the number as text. Reading uses the same
        // spelling, so changing it would leave the level in existing documents unread.
        QCOMPARE(json.value("accesLevel"), QJsonValue("999"));
        QCOMPARE(json.value("currentLanguage").toObject().value("id"), QJsonValue("fr"));
        QCOMPARE(json.value("password"), QJsonValue("scrambled"));
        QVERIFY(!json.contains("accessLevel"));
    }

    void readAccessLevel_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QJsonValue("999") << 999;
        QTest::newRow("number") << QJsonValue(999) << 0;
        QTest::newRow("no number") << QJsonValue("abc") << 0;
        QTest::newRow("bool") << QJsonValue(true) << 0;
    }

    void readAccessLevel()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        User user;
        // Starting from 5 tells a reset from a skipped key: the JSON number 999 is not text, so
        // the result must be 0 and not the old 5.
        user.setAccessLevel(5);
        user.read(QJsonObject { { "accesLevel", value } });
        QCOMPARE(user.accessLevel(), expected);
    }

    void readOnlyPresentKeysSilently()
    {
        User user = sample();
        QSignalSpy token(&user, &User::tokenChanged);
        QSignalSpy first(&user, &User::firstNameChanged);
        // Only the token is present, so the other fields must keep their values. The token goes
        // from "tok" to "new" without tokenChanged, because read() does not notify.
        user.read(QJsonObject { { "token", "new" } });
        QCOMPARE(user.token(), QString("new"));
        QCOMPARE(user.firstName(), QString("Ada"));
        QCOMPARE(user.accessLevel(), 999);
        QCOMPARE(user.language().getCode(), QString("fr"));
        QCOMPARE(token.size(), 0);

        // A key that is present with the wrong type does not keep the old value: the number 3
        // gives an empty name, and 2 gives NONE and not LEVEL_2.
        user.read(QJsonObject { { "firstName", 3 }, { "level", 2 } });
        QCOMPARE(user.firstName(), QString());
        QCOMPARE(user.level(), Level::NONE);
        QCOMPARE(first.size(), 0);
    }

    void documentRoundTrip()
    {
        const User user = sample();
        const QByteArray text = user.toJson(QJsonDocument::Compact);
        const QJsonObject root = QJsonDocument::fromJson(text).object();
        QCOMPARE(root.keys(), QStringList { "user" });

        User back;
        QVERIFY(back.fromJson(text));
        QVERIFY(back.id() != user.id());
        // The running id is not restored from the document, so it is aligned by hand before the
        // two users are compared.
        back.setId(user.id());
        QVERIFY(back == user);
    }

    void fromJsonWithoutUserChangesNothing()
    {
        User user = sample();
        const User before(user);
        QVERIFY(user.fromJson("{\"other\": 1}"));
        QVERIFY(user == before);
        // An array is valid JSON but has no root object, so it counts as a document without a
        // user: the result is true and nothing changes.
        QVERIFY(user.fromJson("[1]"));
        QVERIFY(user == before);
    }

    void fromJsonBrokenThrows()
    {
        User user = sample();
        const User before(user);
        try {
            user.fromJson("{\"user\": {\"mail\": }");
            QFAIL("no exception");
        } catch (const Exception& e) {
            QJsonParseError error;
            QJsonDocument::fromJson("{\"user\": {\"mail\": }", &error);
            // The text is 19 characters long and its last brace, at index 18, stands where a value
            // is expected; the expected offset is the position after it. Qt supplies the error
            // wording, so the test fixes only the prefix.
            QCOMPARE(e.description(), "offset 19 - " + error.errorString());
        }
        QVERIFY(user == before);
    }

    void setters()
    {
        User user;
        QSignalSpy level(&user, &User::levelChanged);
        QSignalSpy language(&user, &User::languageChanged);
        QSignalSpy access(&user, &User::accessLevelChanged);
        user.setLevel(Level::LEVEL_1);
        // Repeating a value must not notify again, hence one signal after two calls.
        // setAccessLevel(0) further down sends none because 0 is already the default.
        user.setLevel(Level::LEVEL_1);
        Language fr;
        fr.setCode("fr");
        user.setLanguage(fr);
        user.setLanguage(fr);
        user.setAccessLevel(0);
        QCOMPARE(level.size(), 1);
        QCOMPARE(language.size(), 1);
        QCOMPARE(language.at(0).at(0).value<Language>().getCode(), QString("fr"));
        QCOMPARE(access.size(), 0);
        QCOMPARE(user.property("level").value<Level::Type>(), Level::LEVEL_1);
        QCOMPARE(user.property("language").value<Language>().getCode(), QString("fr"));
    }

    void assignmentEmitsOnlyIdSignals()
    {
        const User source = sample();
        User target;
        QSignalSpy id(&target, &DatabaseObject::idChanged);
        QSignalSpy databaseId(&target, &DatabaseObject::databaseIdChanged);
        QSignalSpy mail(&target, &User::mailChanged);
        QSignalSpy language(&target, &User::languageChanged);
        // Both ids change here, the database id from -1 to 17, and each is announced once. Mail
        // and language change too, but silently.
        target = source;
        QVERIFY(target == source);
        QCOMPARE(id.size(), 1);
        QCOMPARE(databaseId.size(), 1);
        QCOMPARE(mail.size(), 0);
        QCOMPARE(language.size(), 0);

        // The clone has no parent that would delete it, so the caller must.
        User* copy = source.clone();
        QVERIFY(*copy == source);
        QCOMPARE(copy->parent(), nullptr);
        delete copy;
    }

    void cleanResets()
    {
        User user = sample();
        const int id = user.id();
        // Besides emptying the fields, clean() takes a new running id, so the user no longer
        // shares its identity with earlier copies.
        user.clean();
        QVERIFY(user.id() != id);
        QCOMPARE(user.databaseId(), -1);
        QVERIFY(user.mail().isEmpty() && user.token().isEmpty());
        QCOMPARE(user.language(), Language());
        QCOMPARE(user.accessLevel(), 0);
    }

    void userListCopiesDeeply()
    {
        UserList list;
        list.push_back(new User(sample()));
        UserList copy(list);
        QCOMPARE(copy.size(), 1);
        // This compares pointers, the next check contents: the copy holds User objects of its own,
        // so a mail set there must not reach the original list.
        QVERIFY(copy.at(0) != list.at(0));
        QVERIFY(*copy.at(0) == *list.at(0));
        copy.at(0)->setMail("other");
        QCOMPARE(list.at(0)->mail(), QString("ada@example.org"));
        QVERIFY(copy != list);
    }

    void metaTypeByValue()
    {
        const QVariant v = QVariant::fromValue(sample());
        QCOMPARE(v.value<User>().mail(), QString("ada@example.org"));
        // The value and pointer types must both be found by name without the namespace.
        QVERIFY(QMetaType::type("User") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("User*") != QMetaType::UnknownType);
    }
};

// The guiless main runs on QCoreApplication and needs no display. The moc include is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
