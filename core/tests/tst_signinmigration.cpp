/*
 * Puts older-form secrets into QSettings, calls SignInMigration::run() and checks what remains in
 * the settings file, the log and the secret store. The main test is driven by data rows and judges
 * the result from outside: it reads files as bytes, signs in against a dead address and asks a
 * PasswordKeeper. Other tests cover a store with nothing to turn, a folder that refuses writes and
 * a record left unturned. The tests share one web service, one settings file and the secret store,
 * so init() empties the last two before each row. Expectations about kept passwords follow whether
 * a secret store answers.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include "common/passwordtool.h"
#include "common/passwordverifier.h"
#include "common/testsupport.h"
#include "core/managerconnection.h"
#include "core/passwordkeeper.h"
#include "core/signinmigration.h"
#include "helper_webservice.h"

using tesyra::common::PasswordTool;
using tesyra::common::PasswordVerifier;
using tesyra::core::ManagerConnection;
using tesyra::core::PasswordKeeper;
using tesyra::core::SignInMigration;

namespace {

// The passwords differ from one another and from the logins, so a hit in a file or a log line
// tells which secret leaked.
const QString cst_teacher = QStringLiteral("teacher@tesyra.test");
const QString cst_teacher_password = QStringLiteral("Teacher-Pass-1");
const QString cst_author = QStringLiteral("author@tesyra.test");
const QString cst_author_password = QStringLiteral("Author-Pass-3");
// What an older sign-in view could keep: the field's text, even refused.
const QString cst_typed_password = QStringLiteral("Typed-Wrong-9");

// A scrambled password whose check no longer holds: its last byte changed.
QString damaged(const QString& password)
{
    // The change is made on the decoded bytes and encoded again, so the result is still
    // well-formed base64 of the same length. XOR with 1 flips the lowest bit, which makes the byte
    // differ whatever it was: 0x41 becomes 0x40, and 0x40 becomes 0x41.
    QByteArray raw = QByteArray::fromBase64(PasswordTool().encrypt(password).toLatin1());
    raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 0x01);
    return QString::fromLatin1(raw.toBase64());
}

// A record as an older version wrote it: the password scrambled.
void storeOlderRecord(const QString& login, const QString& scrambled)
{
    // The login itself is the settings key, the same one storedRecord() reads back. The
    // default-constructed QSettings depends on the organization and application names set in
    // initTestCase().
    QSettings().setValue(login, tesyra::test::olderUserRecord(login, scrambled, "fr", "Français"));
}

// A missing or unparsable value ends as an empty object instead of an error, so a caller that
// reads a field from it gets an empty string.
QJsonObject storedRecord(const QString& login)
{
    return QJsonDocument::fromJson(QSettings().value(login).toByteArray()).object().value("user").toObject();
}

// The sync comes first because QSettings may still hold changes in memory, and the tests read this
// file as raw bytes.
QString settingsFile()
{
    QSettings settings;
    settings.sync();
    return settings.fileName();
}

// What the secret store gives back for login ("" when nothing or no store).
QString recall(PasswordKeeper& keeper, const QString& login)
{
    // The spy has to exist before the request. Its wait() counts signals that arrive while it
    // runs, so this relies on the answer coming through the event loop and not from within
    // recall().
    QSignalSpy recalled(&keeper, &PasswordKeeper::recalled);
    keeper.recall(login);
    // The marker equals neither an empty string nor a test password, so a store that never answers
    // fails the comparison instead of passing for "nothing kept".
    if (!recalled.wait(30000))
        return QStringLiteral("<no answer>");
    return recalled.at(0).at(1).toString();
}

// Waits for the answer so that the removal is over before the caller goes on or destroys the
// keeper. The result is not checked, since without a secret store there may be nothing to remove.
void forget(PasswordKeeper& keeper, const QString& login)
{
    QSignalSpy forgotten(&keeper, &PasswordKeeper::forgotten);
    keeper.forget(login);
    forgotten.wait(30000);
}

} // namespace

// The sign-in secrets an older version left scrambled in the settings store,
// turned at start: the files keep no scrambled or clear password, the
// verifier checks the password offline, and the secret store, where one
// answers, holds what Remember kept.
class TestSignInMigration : public QObject
{
    Q_OBJECT

    WebService m_service;

private slots:
    void initTestCase()
    {
        // Both names select the settings file and must be set before the first default-constructed
        // QSettings, here and in the code under test.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("migration"));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
        PasswordKeeper keeper;
        QSignalSpy changed(&keeper, &PasswordKeeper::availableChanged);
        keeper.check();
        QVERIFY(changed.wait(30000));
        // Without this variable a machine with no secret store still passes, with the expectations
        // turned to "not kept". Setting it makes a missing store a failure, so the store rows
        // cannot silently lose their meaning.
        if (qEnvironmentVariableIsSet("TESYRA_EXPECT_SECRET_STORE"))
            QVERIFY(keeper.available());
    }

    // The secret store outlives a row, just as the settings do. A password kept by one row would
    // otherwise turn up in the next one that expects an empty store.
    void init()
    {
        QSettings().clear();
        PasswordKeeper keeper;
        for (const QString& login : { cst_teacher, cst_author })
            forget(keeper, login);
    }

    // The remembered login is the teacher in all rows, even where no password is stored under the
    // sign-in view's key. The last column names logins, not counts, and the test derives the kept
    // and notKept totals from its size.
    void olderFormsAreTurned_data()
    {
        QTest::addColumn<QString>("remembered"); // the sign-in view's "password": valid, damaged, empty, none
        QTest::addColumn<bool>("remember"); // the Remember switch, for the teacher
        QTest::addColumn<QString>("teacherRecord"); // valid, damaged, empty, none
        QTest::addColumn<bool>("authorRecord"); // a second login's valid record
        QTest::addColumn<bool>("debugAccount"); // the designer's debug account is the author
        QTest::addColumn<QStringList>("inStore"); // logins the store holds afterwards, where one answers

        QTest::newRow("settings key only")
            << "valid" << true << "none" << false << false << QStringList { cst_teacher };
        QTest::newRow("settings key, Remember off") << "valid" << false << "none" << false << false << QStringList();
        // With Remember off the record still gets its verifier, so offline sign-in works, but the
        // password does not go to the secret store.
        QTest::newRow("user record only") << "none" << false << "valid" << false << false << QStringList();
        QTest::newRow("user record, Remember on")
            << "none" << true << "valid" << false << false << QStringList { cst_teacher };
        QTest::newRow("both") << "valid" << true << "valid" << false << false << QStringList { cst_teacher };
        QTest::newRow("both, and another login's record")
            << "valid" << true << "valid" << true << false << QStringList { cst_teacher };
        // The record holds what the service took: it wins over the field's text.
        QTest::newRow("both, the key another password")
            << "typed" << true << "valid" << false << false << QStringList { cst_teacher };
        QTest::newRow("damaged scrambles") << "damaged" << true << "damaged" << false << false << QStringList();
        // One unreadable scramble must not spoil the other: the key still supplies the password
        // for the store, while the record ends without a verifier.
        QTest::newRow("damaged record, sound key")
            << "valid" << true << "damaged" << false << false << QStringList { cst_teacher };
        QTest::newRow("empty passwords") << "empty" << true << "empty" << false << false << QStringList();
        // The debug account goes to the store although Remember is off, because that switch
        // concerns the sign-in view's login.
        QTest::newRow("debug account") << "none" << false << "none" << false << true << QStringList { cst_author };
        // Two scrambles of the same login make two removals but one kept password.
        QTest::newRow("debug account with its record")
            << "none" << false << "none" << true << true << QStringList { cst_author };
    }

    void olderFormsAreTurned()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, remember);
        QFETCH(QString, teacherRecord);
        QFETCH(bool, authorRecord);
        QFETCH(bool, debugAccount);
        QFETCH(QStringList, inStore);

        // Kinds other than the three named, in practice "empty", scramble an empty password.
        // Callers leave out "none" beforehand, as that means no stored value at all.
        const auto scramble = [](const QString& kind, const QString& password) {
            if (kind == QLatin1String("valid"))
                return PasswordTool().encrypt(password);
            if (kind == QLatin1String("damaged"))
                return damaged(password);
            if (kind == QLatin1String("typed"))
                return PasswordTool().encrypt(cst_typed_password);
            return PasswordTool().encrypt(QString());
        };
        // Holds one entry for each place written, in step with the settings. The list later serves
        // as the expected removal count and as the texts that must be gone from files and log.
        QStringList scrambles;
        {
            QSettings settings;
            settings.setValue(SignInMigration::cst_remember, remember);
            settings.setValue(SignInMigration::cst_remembered_login, cst_teacher);
            if (remembered != QLatin1String("none")) {
                scrambles << scramble(remembered, cst_teacher_password);
                settings.setValue(SignInMigration::cst_remembered_password, scrambles.last());
            }
            if (teacherRecord != QLatin1String("none")) {
                scrambles << scramble(teacherRecord, cst_teacher_password);
                // This goes through a second QSettings object while the first is open. Objects on
                // the same file within one process share their changes, so neither overwrites the
                // other.
                storeOlderRecord(cst_teacher, scrambles.last());
            }
            if (authorRecord) {
                scrambles << scramble(QStringLiteral("valid"), cst_author_password);
                storeOlderRecord(cst_author, scrambles.last());
            }
            if (debugAccount) {
                scrambles << scramble(QStringLiteral("valid"), cst_author_password);
                settings.setValue(SignInMigration::cst_debug_account_mail, cst_author);
                settings.setValue(SignInMigration::cst_debug_account_password, scrambles.last());
            }
            settings.sync();
        }
        const QString file = settingsFile();
        // Proves that the scrambles really reached the disk. Without this, their absence after the
        // run would show nothing.
        for (const QString& text : qAsConst(scrambles))
            QVERIFY(tesyra::test::readFile(file).contains(text.toLatin1()));

        // The collector must be in place before run(), or lines logged during the migration would
        // be missed.
        tesyra::test::LogLines lines;
        const SignInMigration::Outcome outcome = SignInMigration::run();
        QVERIFY(!outcome.failed);
        // Damaged and empty scrambles count as removed too. The row with both teacher forms and
        // the author's record stores three, so removed must be 3 although one password is kept.
        QCOMPARE(outcome.removed, scrambles.size());

        // No file holds a password, clear or scrambled, nor a scramble.
        const QStringList folders { QDir::homePath(), QDir::tempPath(), QFileInfo(file).absolutePath() };
        for (const QString& password : { cst_teacher_password, cst_author_password, cst_typed_password }) {
            const QStringList files = tesyra::test::filesHoldingSecret(folders, password, scrambles);
            QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
        }
        QVERIFY(!QSettings().contains(SignInMigration::cst_remembered_password));
        QVERIFY(!QSettings().contains(SignInMigration::cst_debug_account_password));
        // Nothing of a secret in the log.
        for (const QString& line : qAsConst(lines.lines)) {
            QVERIFY2(!line.contains(cst_teacher_password) && !line.contains(cst_author_password)
                         && !line.contains(cst_typed_password),
                     qPrintable(line));
            for (const QString& text : qAsConst(scrambles))
                QVERIFY2(!line.contains(text), qPrintable(line));
        }

        // Each record keeps the rest and checks its password offline when
        // its scramble could be read.
        if (teacherRecord != QLatin1String("none")) {
            const QJsonObject record = storedRecord(cst_teacher);
            // An absent field and an empty one both read as an empty string here, so either form
            // passes.
            QCOMPARE(record.value("password").toString(), QString());
            QCOMPARE(record.value("firstName").toString(), QStringLiteral("Older"));
            QCOMPARE(record.value("accesLevel").toString(), QStringLiteral("1"));
            QCOMPARE(PasswordVerifier::matches(cst_teacher_password, record.value("passwordVerifier").toString()),
                     teacherRecord == QLatin1String("valid"));
            // Comparing with matches() alone would accept a useless verifier left on a damaged or
            // empty record. This line demands that the field is absent in those cases.
            QCOMPARE(record.contains("passwordVerifier"), teacherRecord == QLatin1String("valid"));
        }
        if (authorRecord) {
            QVERIFY(PasswordVerifier::matches(cst_author_password,
                                              storedRecord(cst_author).value("passwordVerifier").toString()));
        }
        // The address leads to no service, so a connection can come from the stored record alone.
        // The wait is skipped when the sign-in has already succeeded or stopped running, since no
        // further signal may come and the full ten seconds would pass.
        const auto offline = [](const QString& login, const QString& password) {
            ManagerConnection client;
            client.set_baseUrl(WebService::deadUrl());
            QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
            client.connection(login, password);
            if (!client.get_connected() && client.get_running())
                connected.wait(10000);
            return client.get_connected() && !client.get_connectedDistant();
        };
        if (teacherRecord != QLatin1String("none"))
            QCOMPARE(offline(cst_teacher, cst_teacher_password), teacherRecord == QLatin1String("valid"));
        if (authorRecord)
            QVERIFY(offline(cst_author, cst_author_password));

        // The store holds what Remember kept, where one answers.
        PasswordKeeper keeper;
        const QString teacherKept = recall(keeper, cst_teacher);
        const QString authorKept = recall(keeper, cst_author);
        // Read after both recalls have been answered, on the same keeper that gave the answers, so
        // the expectations below match the store's state at that time.
        const bool store = keeper.available();
        QCOMPARE(teacherKept, store && inStore.contains(cst_teacher) ? cst_teacher_password : QString());
        QCOMPARE(authorKept, store && inStore.contains(cst_author) ? cst_author_password : QString());
        // Each login due for the store is counted on one side or the other. With one such login
        // the pair is 1 and 0 where a store answers, and 0 and 1 where none does.
        QCOMPARE(outcome.kept, store ? inStore.size() : 0);
        QCOMPARE(outcome.notKept, store ? 0 : inStore.size());

        // A second start finds nothing to turn and changes nothing.
        const QByteArray before = tesyra::test::readFile(file);
        // The reference bytes are taken after the offline sign-ins above, so anything those wrote
        // is not blamed on the second run.
        const SignInMigration::Outcome again = SignInMigration::run();
        QCOMPARE(again.records + again.removed + again.kept + again.notKept, 0);
        QCOMPARE(tesyra::test::readFile(settingsFile()), before);
    }

    // A store without any older form is left as it is, byte for byte.
    void newFormIsLeftAlone()
    {
        {
            // A sign-in answered by the service comes first, so that what the client stores is in
            // today's form. The block ends the client before the file is read.
            ManagerConnection client;
            QVERIFY(m_service.reset());
            client.set_baseUrl(m_service.baseUrl());
            QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
            QVERIFY(client.connection(cst_teacher, cst_teacher_password));
            QVERIFY(connected.wait(10000));
            QVERIFY(client.get_connectedDistant());
        }
        // Remember and the login are set without a password key, which is the state a finished
        // migration leaves behind.
        QSettings().setValue(SignInMigration::cst_remember, true);
        QSettings().setValue(SignInMigration::cst_remembered_login, cst_teacher);
        const QByteArray before = tesyra::test::readFile(settingsFile());
        QVERIFY(!before.isEmpty());
        const SignInMigration::Outcome outcome = SignInMigration::run();
        QCOMPARE(outcome.records + outcome.removed + outcome.kept + outcome.notKept, 0);
        QCOMPARE(tesyra::test::readFile(settingsFile()), before);
    }

    // A store that cannot be written keeps its older forms, unread, and the
    // start says so (no secret in the line); a later start turns them.
    void unwritableStoreIsReported()
    {
        storeOlderRecord(cst_teacher, PasswordTool().encrypt(cst_teacher_password));
        const QString file = settingsFile();
        const QString folder = QFileInfo(file).absolutePath();
        const QByteArray before = tesyra::test::readFile(file);
        QVERIFY(tesyra::test::setFolderReadOnly(folder, true));
        // Unlocks the folder on an early return as well, because the checks and the skip below
        // leave the function. A folder left read-only would break the init() of later tests.
        auto unlock = qScopeGuard([&folder] { tesyra::test::setFolderReadOnly(folder, false); });
        // If locking alone changes what can be read, the later comparison with the old bytes would
        // prove nothing, so the test is skipped.
        if (tesyra::test::readFile(file) != before)
            QSKIP("the settings folder cannot be locked in place here");
        SignInMigration::Outcome outcome;
        {
            // The inner block limits the collector to the failing run, so lines of the later,
            // successful run do not enter the count of one error.
            tesyra::test::LogLines lines;
            outcome = SignInMigration::run();
            QCOMPARE(lines.errors.size(), 1);
            QVERIFY2(lines.errors.first().startsWith(QStringLiteral("Cannot rewrite the settings store ")),
                     qPrintable(lines.errors.first()));
            QVERIFY(!lines.errors.first().contains(cst_teacher_password));
        }
        QVERIFY(outcome.failed);
        QCOMPARE(tesyra::test::readFile(file), before);
        // From here the folder is unlocked by hand so that the result can be checked, and the
        // guard must not do it a second time.
        unlock.dismiss();
        QVERIFY(tesyra::test::setFolderReadOnly(folder, false));
        // Turning the same record now shows that the failed run lost nothing and left no mark that
        // would stop a later attempt.
        QVERIFY(!SignInMigration::run().failed);
        QCOMPARE(storedRecord(cst_teacher).value("password").toString(), QString());
        QVERIFY(PasswordVerifier::matches(cst_teacher_password,
                                          storedRecord(cst_teacher).value("passwordVerifier").toString()));
    }

    // The sign-in itself no longer reads a scrambled password: a record
    // left unturned sends the service the sign-in.
    void signInReadsNoScramble()
    {
        // The migration is deliberately not run here. The scramble is valid and the password
        // right, so a client that still read scrambles would connect despite the dead address.
        storeOlderRecord(cst_teacher, PasswordTool().encrypt(cst_teacher_password));
        ManagerConnection client;
        client.set_baseUrl(WebService::deadUrl());
        QSignalSpy connected(&client, &ManagerConnection::connectedChanged);
        QVERIFY(client.connection(cst_teacher, cst_teacher_password));
        QVERIFY(!client.get_connected());
        // The signal is expected although the state stays unconnected: it marks the end of the
        // attempt. The unreachable flag then shows that the service was tried.
        QVERIFY(connected.wait(10000));
        QVERIFY(!client.get_connected());
        QVERIFY(client.get_unreachable());
    }
};

QTEST_GUILESS_MAIN(TestSignInMigration)
#include "tst_signinmigration.moc"
