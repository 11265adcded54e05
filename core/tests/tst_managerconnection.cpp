/*
 * Signs users in through a connection manager, against a test service or from a record kept in the
 * settings, and checks state, signal order, requests and what is left on disk. A sign-in first
 * tries the stored record, if local sign-in is allowed, and is then finished when the call
 * returns. Otherwise it asks the service, and the end comes later with connectedChanged, for
 * success and failure alike. A remote success writes the record that a later offline sign-in
 * needs, so many tests sign in remotely first and then switch to an address where nothing answers.
 * Service and settings are emptied before each data row.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/passwordverifier.h"
#include "common/testsupport.h"
#include "core/managerconnection.h"
#include "core/signinmigration.h"
#include "helper_residentmemory.h"
#include "helper_webservice.h"

using tesyra::common::LogManager;
using tesyra::common::PasswordTool;
using tesyra::common::PasswordVerifier;
using tesyra::core::ManagerConnection;
using tesyra::core::WebApiManager;
using tesyra::datamodel::User;

namespace {

// The client's signals by name, in the order they come.
struct SignalOrder
{
    // The connections are made with plain functors and do not end with this object, and the
    // functors point to it. It therefore has to stay in place, uncopied, for as long as the client
    // emits signals.
    explicit SignalOrder(ManagerConnection* c)
    {
        using M = ManagerConnection;
        using W = WebApiManager;
        QObject::connect(c, &M::localConnectionChanged, note("localConnectionChanged"));
        QObject::connect(c, &M::connectedChanged, note("connectedChanged"));
        QObject::connect(c, &M::connectedDistantChanged, note("connectedDistantChanged"));
        QObject::connect(c, &M::userChanged, note("userChanged"));
        QObject::connect(c, &M::userLanguageChanged, note("userLanguageChanged"));
        QObject::connect(c, &M::languageChanged, note("languageChanged"));
        QObject::connect(c, &M::isAdminChanged, note("isAdminChanged"));
        QObject::connect(c, &M::isModeratorChanged, note("isModeratorChanged"));
        QObject::connect(c, &M::cancelled, note("cancelled"));
        QObject::connect(c, &W::loginChanged, note("loginChanged"));
        QObject::connect(c, &W::passwordChanged, note("passwordChanged"));
        QObject::connect(c, &W::userIdChanged, note("userIdChanged"));
        QObject::connect(c, &W::tokenChanged, note("tokenChanged"));
        QObject::connect(c, &W::runningChanged, note("runningChanged"));
        QObject::connect(c, &W::errorChanged, note("errorChanged"));
    }

    // The returned function takes no arguments, which Qt allows for any signal, so one form serves
    // them all. It keeps only the pointer to the name, so the name must be a string literal.
    std::function<void()> note(const char* name)
    {
        return [this, name] { names << QString::fromLatin1(name); };
    }

    QStringList names;
};

// An account in the service's test data: user id 1, language fr, moderator but not administrator,
// as the first row of remoteSignIn_data() expects.
const QString cst_teacher = QStringLiteral("teacher@tesyra.test");
const QString cst_teacher_password = QStringLiteral("Teacher-Pass-1");

} // namespace

// Tests differ mainly in two switches of the client: whether local sign-in is allowed, and whether
// its address leads to the service or nowhere. Together they decide which way a sign-in can go.
class TestManagerConnection : public QObject
{
    Q_OBJECT

    WebService m_service;

    // True means that the attempt came to an end, not that it was accepted: connectedChanged is
    // also emitted for a refusal. Callers have to look at get_connected() themselves.
    bool signInRemotely(ManagerConnection& client, const QString& mail, const QString& password)
    {
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        if (!client.connection(mail, password))
            return false;
        // wait() needs a signal that comes after it starts. A sign-in from the stored record emits
        // connectedChanged inside connection(), so this helper would time out on it and suits only
        // attempts that go to the service.
        return connected.wait(10000);
    }

    // A record as the client stores it, written by the test.
    static void storeRecord(const QString& key, const QString& mail, const QString& storedPassword, int id,
                            int accessLevel)
    {
        // Ids and access level are strings, as in the client's records. There is no
        // passwordVerifier, which makes this the older form, with the password in a field of its
        // own.
        QJsonObject user { { "id", QString::number(id) },
                           { "mail", mail },
                           { "password", storedPassword },
                           { "firstName", "Offline" },
                           { "lastName", "User" },
                           { "token", "" },
                           { "accesLevel", QString::number(accessLevel) },
                           { "currentLanguage", QJsonObject { { "id", "fr" }, { "name", "Français" } } } };
        QSettings().setValue(key, QJsonDocument(QJsonObject { { "user", user } }).toJson(QJsonDocument::Compact));
    }

    // A missing or unreadable record gives an empty object, whose fields all read as empty
    // strings. An empty field is therefore telling only when the test knows by other means that
    // the record exists.
    static QJsonObject storedRecord(const QString& key)
    {
        return QJsonDocument::fromJson(QSettings().value(key).toByteArray()).object().value("user").toObject();
    }

    // The files of the home, the temporary folder and the settings store
    // that hold the password, the hash sent for it at sign-in, or a text
    // that the program's own key decrypts to it.
    static QStringList filesWithThePassword(const QString& password)
    {
        // The hash is searched for as well, in both letter cases, because the service accepts it
        // in place of the password.
        const QString hash = ManagerConnection::passwordHash(password, ManagerConnection::loginSalt());
        // QSettings may hold changes back in memory. Without this the search could read a file
        // that does not have the latest record yet.
        QSettings().sync();
        return tesyra::test::filesHoldingSecret(
            { QDir::homePath(), QDir::tempPath(), QFileInfo(QSettings().fileName()).absolutePath() }, password,
            { hash, hash.toUpper() });
    }

private slots:
    // The two names decide which settings file the records go to. They must be set before the
    // first QSettings object is made.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("signin"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    }

    // Clearing the settings matters as much as resetting the service: a record left by an earlier
    // row could answer a sign-in that is meant to reach the service.
    void init()
    {
        QVERIFY(m_service.reset());
        QSettings().clear();
    }

    void initialState()
    {
        ManagerConnection client;
        QVERIFY(client.get_localConnection());
        QVERIFY(!client.get_connected());
        QVERIFY(!client.get_connectedDistant());
        QCOMPARE(client.get_language(), QStringLiteral("en"));
        QCOMPARE(client.get_userLanguage(), QString());
        QCOMPARE(client.get_token(), QString());
        QCOMPARE(client.get_userId(), -1);
        QSignalSpy local(&client, &ManagerConnection::localConnectionChanged);
        // Local sign-in is on from the start, so of these three calls only the second changes
        // anything and one signal is expected.
        client.set_localConnection(true);
        client.set_localConnection(false);
        client.set_localConnection(false);
        QCOMPARE(local.size(), 1);
    }

    void remoteSignIn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("isModerator");
        QTest::newRow("moderator") << cst_teacher << cst_teacher_password << 1 << "fr" << false << true;
        QTest::newRow("administrator") << "admin@tesyra.test"
                                       << "Admin-Pass-2" << 2 << "en" << true << true;
        QTest::newRow("plain user") << "author@tesyra.test"
                                    << "Author-Pass-3" << 3 << "en" << false << false;
        // The same account as the first row: the service finds it whatever the case, while the
        // client keeps the address as it was typed.
        QTest::newRow("e-mail typed in capitals")
            << "Teacher@Tesyra.TEST" << cst_teacher_password << 1 << "fr" << false << true;
    }

    void remoteSignIn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(int, userId);
        QFETCH(QString, language);
        QFETCH(bool, isAdmin);
        QFETCH(bool, isModerator);

        ManagerConnection client;
        client.set_baseUrl(m_service.baseUrl());
        // Connected after the address is set, so that only what the sign-in itself emits is noted.
        SignalOrder order(&client);
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        // The return value only says that an attempt has started. Right after it the client is
        // running and not yet connected.
        QVERIFY(client.connection(typed, password));
        QVERIFY(client.get_running());
        QVERIFY(!client.get_connected());
        QVERIFY(connected.wait(10000));

        QVERIFY(client.get_connected());
        QVERIFY(client.get_connectedDistant());
        QCOMPARE(client.get_error(), QString());
        QCOMPARE(client.get_userId(), userId);
        QCOMPARE(client.get_token().size(), 64);
        QCOMPARE(client.get_login(), typed);
        QCOMPARE(client.getMail(), typed);
        // The client holds the password encrypted and not as typed, so it has to be decrypted
        // before it is compared.
        QCOMPARE(PasswordTool().decrypt(client.get_password()), password);
        QCOMPARE(client.getPassword(), client.get_password());
        QCOMPARE(client.get_language(), language);
        QCOMPARE(client.get_userLanguage(), language);
        QCOMPARE(client.get_isAdmin(), isAdmin);
        QCOMPARE(client.get_isModerator(), isModerator);
        // The token is held twice, by the client and by its user, and both must be the same.
        QCOMPARE(client.get_user().token(), client.get_token());
        QVERIFY(!client.getUserName().trimmed().isEmpty());

        // The whole order is fixed. User, language and rights are set and running is over before
        // connectedChanged, so a slot on that signal finds a finished state. The two connected
        // signals come last, and errorChanged does not come at all.
        QCOMPARE(order.names, (QStringList { "runningChanged", "userIdChanged", "tokenChanged", "loginChanged",
                                             "passwordChanged", "userChanged", "languageChanged", "userLanguageChanged",
                                             "isAdminChanged", "isModeratorChanged", "runningChanged",
                                             "connectedChanged", "connectedDistantChanged" }));

        // The request: the typed e-mail and the salted hash, without session headers.
        const QJsonArray logins = m_service.requests("/user.php", "login");
        QCOMPARE(logins.size(), 1);
        const QJsonObject entry = logins.at(0).toObject();
        QCOMPARE(entry.value("data").toObject().value("email").toString(), typed);
        const QString hash = entry.value("data").toObject().value("password").toString();
        // The hash is 64 lower-case hexadecimal digits, and the clear password is never what the
        // request carries in this field.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch());
        QCOMPARE(hash, ManagerConnection::passwordHash(password, ManagerConnection::cst_login_salt));
        // Before a sign-in there is no token or user id to send, so the headers must be missing,
        // not merely empty.
        QVERIFY(!entry.value("headers").toObject().contains("x-tesyra-token"));
        QVERIFY(!entry.value("headers").toObject().contains("x-tesyra-user-id"));

        // The stored record: under the e-mail as typed, no password, a
        // verifier of it, no token.
        QSettings settings;
        // The key is the address as typed, so in the last row the record lies under the spelling
        // with capitals.
        QVERIFY(settings.contains(typed));
        const QJsonObject record = storedRecord(typed);
        QCOMPARE(record.value("token").toString(), QString());
        QCOMPARE(record.value("password").toString(), QString());
        QVERIFY(PasswordVerifier::matches(password, record.value("passwordVerifier").toString()));
        QCOMPARE(record.value("mail").toString(), typed);
        // The bits for reading by the group and by others are masked out of the permissions, and
        // nothing may remain of them.
        QCOMPARE(QFileInfo(settings.fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    // Two empty values have a meaning of their own: an empty address stands for the test service,
    // and an empty password for an account that does not exist. Only the row without a server
    // expects the attempt to count as unreachable; a refusal, an HTTP error or a bad answer shows
    // that something was there.
    void failedRemoteSignIn_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        // The service could not be reached: no password was checked.
        QTest::addColumn<bool>("unreachable");

        QTest::newRow("wrong password") << QString() << QJsonObject() << "not it"
                                        << "^Wrong e-mail or password$" << false;
        QTest::newRow("unknown user") << QString() << QJsonObject() << ""
                                      << "^Wrong e-mail or password$" << false;
        QTest::newRow("unreadable answer")
            << QString() << QJsonObject { { "path", "/user.php" }, { "kind", "malformed" } } << cst_teacher_password
            << "^Cannot read response from host .* : json data malformed offset" << false;
        QTest::newRow("HTTP error") << QString()
                                    << QJsonObject { { "path", "/user.php" }, { "kind", "http" }, { "code", 503 } }
                                    << cst_teacher_password << "Service Unavailable" << false;
        QTest::newRow("no server") << WebService::deadUrl() << QJsonObject() << cst_teacher_password
                                   << "Connection refused" << true;
        // 3 GB of answer, its length told up front or not: the request ends
        // at the bound, whatever the service would still send.
        for (const bool announce : { true, false }) {
            // The factor 3.0 makes the product a double. The size is 3,221,225,472 bytes, more
            // than a 32-bit int can hold (2,147,483,647).
            QTest::addRow("huge answer, %s", announce ? "announced" : "not announced")
                << QString()
                << QJsonObject { { "path", "/user.php" },
                                 { "kind", "huge" },
                                 { "size", 3.0 * 1024 * 1024 * 1024 },
                                 { "announce", announce } }
                << cst_teacher_password << "\\nThe answer is larger than 16 MB$" << false;
        }
    }

    void failedRemoteSignIn()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QJsonObject, fault);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(bool, unreachable);

        if (!fault.isEmpty())
            QVERIFY(m_service.addFault(fault));
        ManagerConnection client;
        client.set_baseUrl(baseUrl.isEmpty() ? m_service.baseUrl() : baseUrl);
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        QSignalSpy distant(&client, &ManagerConnection::connectedDistantChanged);
        QStringList errors;
        // The log manager is shared by the whole program and outlives this test, while the lambda
        // writes to a local list. That is why the connection is kept in a variable and ended once
        // the attempt is over.
        auto c = connect(&LogManager::GetInstance(), &LogManager::error,
                         [&errors](const QString& m, const QString&) { errors << m; });
        // The row for an unknown account sends another address with the password "x".
        const QString mail = password.isEmpty() ? QStringLiteral("nobody@tesyra.test") : cst_teacher;
        // Taken right before the attempt, so that the peak measured later belongs to the sign-in
        // alone.
        const qint64 rest = residentmemory::restartPeak();
        QVERIFY(client.connection(mail, password.isEmpty() ? QStringLiteral("x") : password));
        QVERIFY(connected.wait(20000));
        disconnect(c);
        // Far less than the largest answer, which is never held whole.
        QString problem;
        // The allowance is 96 MB, or 100,663,296 bytes, above the starting value. It leaves room
        // for an answer up to the 16 MB bound but not for one of 3 GB.
        QVERIFY2(residentmemory::peakWithin(rest, 96LL * 1024 * 1024, &problem), qPrintable(problem));

        QCOMPARE(connected.size(), 1);
        // The client was not connected before either, so this signal reports no change: it tells
        // that the attempt is over, with false as its result.
        QCOMPARE(connected.at(0).at(0).toBool(), false);
        QCOMPARE(distant.size(), 1);
        QVERIFY(!client.get_connected());
        QVERIFY2(QRegularExpression(error).match(client.get_error()).hasMatch(), qPrintable(client.get_error()));
        QVERIFY(errors.contains(client.get_error()));
        QCOMPARE(client.get_unreachable(), unreachable);
        // QML reads the value as a property, so it must be there under that name and agree with
        // the getter.
        QCOMPARE(client.property("unreachable").toBool(), unreachable);
        // A failed attempt must not leave a record, or a later offline sign-in could rest on a
        // password the service never accepted.
        QVERIFY(!QSettings().contains(mail));
        // No error line may contain the password that was sent. For the unknown account this means
        // the letter "x" may not occur at all.
        for (const QString& line : qAsConst(errors))
            QVERIFY(!line.contains(password.isEmpty() ? QStringLiteral("x") : password));

        // The next attempt, with the service there, is no longer unreachable.
        if (unreachable) {
            client.set_baseUrl(m_service.baseUrl());
            // Connected while the client still counts as unreachable, so the one signal expected
            // is the change back to false.
            QSignalSpy unreachableSpy(&client, &WebApiManager::unreachableChanged);
            QVERIFY(client.connection(cst_teacher, cst_teacher_password));
            QVERIFY(connected.wait(10000));
            QVERIFY(client.get_connectedDistant());
            QVERIFY(!client.get_unreachable());
            QCOMPARE(unreachableSpy.size(), 1);
        }
    }

    void localSignInAfterARemoteOne()
    {
        {
            // The first client lives only in this block. The next one can know the account from
            // the stored record alone.
            ManagerConnection first;
            first.set_baseUrl(m_service.baseUrl());
            QVERIFY(signInRemotely(first, cst_teacher, cst_teacher_password));
            QVERIFY(first.get_connectedDistant());
        }
        // The remote sign-in left a request in the log; once it is cleared, the count of 0 at the
        // end speaks for the offline sign-in only.
        QVERIFY(m_service.clearLog());

        // Offline now: the record is enough.
        ManagerConnection client;
        client.set_baseUrl(WebService::deadUrl());
        SignalOrder order(&client);
        // No wait follows: with a matching record everything is settled before the call returns.
        QVERIFY(client.connection(cst_teacher, cst_teacher_password));
        QVERIFY(client.get_connected());
        // Connected but not to the service, hence also without a token. User id, language and
        // rights come from the record.
        QVERIFY(!client.get_connectedDistant());
        QVERIFY(!client.get_running());
        QCOMPARE(client.get_token(), QString());
        QCOMPARE(client.get_userId(), 1);
        QCOMPARE(client.get_login(), cst_teacher);
        QCOMPARE(PasswordTool().decrypt(client.get_password()), cst_teacher_password);
        QCOMPARE(client.get_language(), QStringLiteral("fr"));
        QVERIFY(client.get_isModerator());
        QVERIFY(!client.get_isAdmin());
        // The order differs from a remote sign-in: the user comes before the id, and there is no
        // runningChanged or tokenChanged because no request is made. connectedChanged is still the
        // last.
        QCOMPARE(order.names,
                 (QStringList { "localConnectionChanged", "userChanged", "userIdChanged", "languageChanged",
                                "loginChanged", "passwordChanged", "userLanguageChanged", "isAdminChanged",
                                "isModeratorChanged", "connectedChanged" }));
        QCOMPARE(m_service.log().size(), 0);
    }

    // Signing in again with a client that already has a session is answered from the record,
    // without a request. It must not throw away the token or the distant connection, which an
    // offline sign-in by a new client would not have.
    void localSignInKeepsTheToken()
    {
        ManagerConnection client;
        client.set_baseUrl(m_service.baseUrl());
        QVERIFY(signInRemotely(client, cst_teacher, cst_teacher_password));
        const QString token = client.get_token();
        QVERIFY(m_service.clearLog());
        QVERIFY(client.connection(cst_teacher, cst_teacher_password));
        QVERIFY(client.get_connected());
        QVERIFY(client.get_connectedDistant());
        QCOMPARE(client.get_token(), token);
        QCOMPARE(m_service.log().size(), 0);
    }

    // The first three rows plant a record that can be read but must not be enough: another
    // password, local sign-in switched off, and an empty password that equals the empty one
    // stored. The last has a record that is not JSON.
    void recordThatDoesNotSignInLocally_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("local");
        const QString scrambled = PasswordTool().encrypt(cst_teacher_password);
        QTest::newRow("other password") << scrambled << "Other-Pass" << true;
        QTest::newRow("local sign-in off") << scrambled << cst_teacher_password << false;
        QTest::newRow("empty password against an empty record") << ""
                                                                << "" << true;
        QTest::newRow("damaged record") << "@@@" << cst_teacher_password << true;
    }

    void recordThatDoesNotSignInLocally()
    {
        QFETCH(QString, stored);
        QFETCH(QString, given);
        QFETCH(bool, local);

        storeRecord(cst_teacher, cst_teacher, stored, 1, 1);
        // The value "@@@" is only a mark for this row: the whole record, not just its password, is
        // replaced by text that cannot be parsed.
        if (stored == "@@@")
            QSettings().setValue(cst_teacher, QByteArray("{not json"));
        ManagerConnection client;
        client.set_baseUrl(m_service.baseUrl());
        client.set_localConnection(local);
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        QVERIFY(client.connection(cst_teacher, given));
        // Not connected but running right after the call: the record did not serve and the service
        // is being asked.
        QVERIFY(!client.get_connected());
        QVERIFY(client.get_running());
        QVERIFY(connected.wait(10000));
        QCOMPARE(m_service.requests("/user.php", "login").size(), 1);
        // The service decides in the end. It accepts the two rows with the right password, local
        // sign-in off and damaged record, and refuses the other two.
        QCOMPARE(client.get_connected(), given == cst_teacher_password);
        QCOMPARE(client.get_connectedDistant(), given == cst_teacher_password);
    }

    // After remote and offline sign-ins no file holds the password in any
    // form that gives it back, nor the hash that signs in for it.
    void noPasswordLeftInAnyFile_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("olderRecord");
        QTest::newRow("remote and offline") << cst_teacher << cst_teacher_password << false;
        QTest::newRow("older record first") << cst_teacher << cst_teacher_password << true;
        QTest::newRow("administrator") << "admin@tesyra.test"
                                       << "Admin-Pass-2" << false;
    }

    void noPasswordLeftInAnyFile()
    {
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QFETCH(bool, olderRecord);

        // This row also tests the search itself: the planted record holds the password encrypted,
        // so the search has to find it before the sign-in. Otherwise an empty result at the end
        // would prove little.
        if (olderRecord) {
            storeRecord(mail, mail, PasswordTool().encrypt(password), 1, 1);
            QVERIFY(!filesWithThePassword(password).isEmpty());
        }
        {
            ManagerConnection client;
            client.set_baseUrl(m_service.baseUrl());
            // With local sign-in on, the second attempt would be answered by the record the first
            // one wrote, and signInRemotely() would wait in vain.
            client.set_localConnection(false);
            QVERIFY(signInRemotely(client, mail, password));
            QVERIFY(client.get_connectedDistant());
            // A second remote sign-in, then an offline one.
            QVERIFY(signInRemotely(client, mail, password));
            // Both switches are turned together: the record may be used again, and the service is
            // out of reach, so success can only come from the record.
            client.set_localConnection(true);
            client.set_baseUrl(WebService::deadUrl());
            QVERIFY(client.connection(mail, password));
            QVERIFY(client.get_connected());
            QVERIFY(!client.get_running());
        }
        // Searched after the block, when the client is gone and whatever it writes at its end is
        // on disk too.
        const QStringList files = filesWithThePassword(password);
        QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
        QCOMPARE(storedRecord(mail).value("password").toString(), QString());
    }

    // Offline, the typed password is checked against the record's verifier.
    void offlineCheck_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << cst_teacher_password << true;
        QTest::newRow("wrong password") << "Teacher-Pass-2" << false;
        QTest::newRow("other case") << cst_teacher_password.toUpper() << false;
        // What a request carries must not open the record offline: the verifier is for the typed
        // password, not for its login hash.
        QTest::newRow("the login hash") << ManagerConnection::passwordHash(cst_teacher_password,
                                                                           ManagerConnection::cst_login_salt)
                                        << false;
        // The encrypted form, as older records hold it, is not accepted as typed input either.
        QTest::newRow("the scrambled password") << PasswordTool().encrypt(cst_teacher_password) << false;
    }

    void offlineCheck()
    {
        QFETCH(QString, given);
        QFETCH(bool, accepted);
        {
            ManagerConnection first;
            first.set_baseUrl(m_service.baseUrl());
            QVERIFY(signInRemotely(first, cst_teacher, cst_teacher_password));
        }
        ManagerConnection client;
        client.set_baseUrl(WebService::deadUrl());
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        // True even for a wrong password, because a refusal by the record leads on to an attempt
        // with the service.
        QVERIFY(client.connection(cst_teacher, given));
        // Checked without waiting: an accepted password is settled within the call, and a refused
        // one leaves the client unconnected for now.
        QCOMPARE(client.get_connected(), accepted);
        if (!accepted) {
            // Refused offline: the service is asked, and cannot be reached.
            QVERIFY(client.get_running());
            // The second attempt ends with the service out of reach, so the client stays
            // unconnected and says why.
            QVERIFY(connected.wait(10000));
            QVERIFY(!client.get_connected());
            QVERIFY(client.get_unreachable());
        }
    }

    // A record of the older form (password scrambled) is turned at start;
    // the verifier then serves the offline sign-in.
    void olderRecordIsTurnedAtStart()
    {
        storeRecord(cst_teacher, cst_teacher, PasswordTool().encrypt(cst_teacher_password), 1, 1);
        // Runs before the client is made, as at program start. The sign-in below then finds a
        // record that already has a verifier.
        QVERIFY(!tesyra::core::SignInMigration::run().failed);
        ManagerConnection client;
        client.set_baseUrl(WebService::deadUrl());
        QVERIFY(client.connection(cst_teacher, cst_teacher_password));
        QVERIFY(client.get_connected());
        QVERIFY(!client.get_connectedDistant());
        QCOMPARE(client.get_userId(), 1);
        QCOMPARE(client.get_language(), QStringLiteral("fr"));
        // The token refresh still has what it needs.
        QCOMPARE(PasswordTool().decrypt(client.get_password()), cst_teacher_password);

        const QJsonObject record = storedRecord(cst_teacher);
        QCOMPARE(record.value("password").toString(), QString());
        QVERIFY(PasswordVerifier::matches(cst_teacher_password, record.value("passwordVerifier").toString()));
        // Only the password part of the record may change; name and access level must come through
        // as they were stored.
        QCOMPARE(record.value("firstName").toString(), QStringLiteral("Offline"));
        QCOMPARE(record.value("accesLevel").toString(), QStringLiteral("1"));
        // The older record held the password in a form that can be decrypted, so this also shows
        // that no trace of it stays in the settings file.
        QVERIFY(filesWithThePassword(cst_teacher_password).isEmpty());
    }

    void loginSaltIsASetting()
    {
        const QString salt = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZab");
        // The service's present data is taken and only the salt replaced, so the accounts stay the
        // same and the salt alone explains the refusal that follows.
        QJsonObject seed = m_service.data();
        seed.insert("salt", salt);
        QVERIFY(m_service.seed(seed));

        ManagerConnection client;
        client.set_baseUrl(m_service.baseUrl());
        // This passes although the sign-in is refused, since the helper reports the end of the
        // attempt. Client and service use different salts here, so the right password gives a hash
        // the service does not know.
        QVERIFY(signInRemotely(client, cst_teacher, cst_teacher_password));
        QVERIFY(!client.get_connected());

        // Written to the settings while the client exists: the salt is read anew for the next
        // sign-in, so no new client is needed.
        QSettings().setValue(ManagerConnection::cst_setting_login_salt, salt);
        QCOMPARE(ManagerConnection::loginSalt(), salt);
        // The refusal left no record, so this attempt goes to the service again and
        // signInRemotely() gets its signal.
        QVERIFY(signInRemotely(client, cst_teacher, cst_teacher_password));
        QVERIFY(client.get_connected());
    }

    void disconnectKeepsTheUserId()
    {
        ManagerConnection client;
        client.set_baseUrl(m_service.baseUrl());
        QVERIFY(signInRemotely(client, cst_teacher, cst_teacher_password));
        SignalOrder order(&client);
        // This is the manager's own function for signing out, not QObject's disconnect() for
        // signal connections.
        QVERIFY(client.disconnect());
        // No signal for user id, language or rights is expected, which fits the checks below:
        // these values are kept.
        QCOMPARE(order.names,
                 (QStringList { "loginChanged", "passwordChanged", "connectedChanged", "connectedDistantChanged" }));
        QVERIFY(!client.get_connected());
        QCOMPARE(client.get_token(), QString());
        QCOMPARE(client.get_login(), QString());
        QCOMPARE(client.get_password(), QString());
        // Signing out clears token, login, password and the user's mail, but id, moderator right
        // and language stay. Code that asks whether someone is signed in must therefore use
        // get_connected() and not the user id.
        QCOMPARE(client.get_userId(), 1);
        QVERIFY(client.get_isModerator());
        QCOMPARE(client.get_language(), QStringLiteral("fr"));
        QCOMPARE(client.get_user().mail(), QString());
        // The record outlives signing out, so the same account can still sign in offline later.
        QVERIFY(QSettings().contains(cst_teacher));
    }

    void newSignInStopsTheRunningOne()
    {
        // With a count of 1 only the first sign-in hangs, and the second is answered normally.
        QVERIFY(m_service.addFault({ { "path", "/user.php" }, { "kind", "hang" }, { "timeout", 20 }, { "count", 1 } }));
        ManagerConnection client;
        client.set_baseUrl(m_service.baseUrl());
        QSignalSpy cancelled(&client, &ManagerConnection::cancelled);
        QVERIFY(client.connection(cst_teacher, cst_teacher_password));
        // Waits until the service has the request. Without this the cancel could come before
        // anything was sent, and the test would not cover a request under way.
        QVERIFY(m_service.waitForRequests("/user.php", "login"));
        QCOMPARE(m_service.requests("/user.php", "login").size(), 1);
        client.cancel();
        QCOMPARE(cancelled.size(), 1);
        // cancel() emits its signal at once but does not end the running state by itself.
        QVERIFY(client.get_running());

        // Connected after the cancel, so it counts what comes from there on. One signal is
        // expected: the stopped sign-in must not report an end of its own next to that of the new
        // one.
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        QVERIFY(client.connection(cst_teacher, cst_teacher_password));
        QVERIFY(connected.wait(10000));
        QCOMPARE(connected.size(), 1);
        QVERIFY(client.get_connected());
        // The request that was stopped must not leave its error behind in the successful sign-in.
        QCOMPARE(client.get_error(), QString());
    }
};

// Makes a QCoreApplication, which has the event loop the requests need but no display, so the test
// also runs where there is no screen.
QTEST_GUILESS_MAIN(TestManagerConnection)
#include "tst_managerconnection.moc"
