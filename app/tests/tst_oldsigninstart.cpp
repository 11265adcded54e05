// The staged programs started and closed on settings an older version left
// (the password scrambled with the built-in key in the user record, the
// sign-in view's remembered password and the designer's debug account):
// afterwards no file holds a password or a scramble, the record's verifier
// checks the password, and the secret store holds what Remember and the
// debug account kept, where one answers.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/tests/helper_stagetree.h"
#include "common/passwordtool.h"
#include "common/passwordverifier.h"
#include "common/testsupport.h"
#include "core/passwordkeeper.h"

using tesyra::common::PasswordTool;
using tesyra::common::PasswordVerifier;
using tesyra::core::PasswordKeeper;

namespace {

// Writes a settings file as an older version left it, starts and quits a staged program on it,
// then examines the log, the files, the user records and the secret store. The scrambles made at
// the start are both the planted input and the strings searched for afterwards, so the same list
// has to serve throughout. Each row begins by deleting the folders the program uses, which keeps
// one row's result out of the next. recall() then asks the secret store under the program's own
// name.
const QString cst_teacher = QStringLiteral("teacher@tesyra.test");
const QString cst_teacher_password = QStringLiteral("Teacher-Pass-1");
const QString cst_author = QStringLiteral("author@tesyra.test");
const QString cst_author_password = QStringLiteral("Author-Pass-3");

// Looks up a login's password as the given program would, by taking on its application name until
// the answer is in. The password is the second argument of the recalled signal. A timeout returns
// "<no answer>", which differs from the empty string of a store without an entry.
QString recall(const QString& service, const QString& login)
{
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(service);
    PasswordKeeper keeper;
    // The spy is set up before the request goes out. wait() counts only signals that arrive while
    // it runs, so this relies on the keeper answering through the event loop.
    QSignalSpy recalled(&keeper, &PasswordKeeper::recalled);
    keeper.recall(login);
    const bool answered = recalled.wait(30000);
    QCoreApplication::setApplicationName(before);
    return answered ? recalled.at(0).at(1).toString() : QStringLiteral("<no answer>");
}

} // namespace

class TestOldSignInStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The test deletes folders under HOME and XDG_CONFIG_HOME, so it must not run on a real
        // home. A failure in initTestCase makes Qt Test skip the test functions.
        QVERIFY2(isolatedRun(), "run through ctest: HOME and XDG_CONFIG_HOME must be the isolated run's folders");
    }

    void startAndQuitTurnTheOlderForms_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("portable");
        QTest::newRow("learner") << "tesyra" << false;
        QTest::newRow("portable learner") << "tesyra" << true;
        QTest::newRow("designer") << "tesyra-designer" << false;
    }

    void startAndQuitTurnTheOlderForms()
    {
        QFETCH(QString, program);
        QFETCH(bool, portable);
        QDir(qEnvironmentVariable("HOME") + QStringLiteral("/.tesyra")).removeRecursively();
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        StageTree t;
        QVERIFY(t.make(dir.path() + QStringLiteral("/tree"), stageDir() + QStringLiteral("/bin/") + program));

        const bool designer = program == QLatin1String("tesyra-designer");
        const QString service = designer ? QStringLiteral("tesyra_designer") : QStringLiteral("tesyra");
        // A portable learner uses .tesyra/tesyra/tesyra.ini inside the tree, the designer
        // tesyra/tesyra_designer.conf under XDG_CONFIG_HOME. The service name has an underscore
        // where the program's file name has a hyphen.
        const QString file = portable ? t.root + QStringLiteral("/.tesyra/tesyra/") + service + QStringLiteral(".ini")
                                      : qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tesyra/") + service
                                            + QStringLiteral(".conf");
        const PasswordTool tool;
        // One scramble for each place that held one: 0 is the remembered password, 1 the teacher's
        // record, 2 the author's record and 3 the debug account.
        const QStringList scrambles { tool.encrypt(cst_teacher_password), tool.encrypt(cst_teacher_password),
                                      tool.encrypt(cst_author_password), tool.encrypt(cst_author_password) };
        {
            // The inner block destroys this object before the program starts, so it cannot write
            // to the file again behind the program's back.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("remember"), true);
            settings.setValue(QStringLiteral("username"), cst_teacher);
            settings.setValue(QStringLiteral("password"), scrambles.at(0));
            settings.setValue(cst_teacher, tesyra::test::olderUserRecord(cst_teacher, scrambles.at(1)));
            settings.setValue(cst_author, tesyra::test::olderUserRecord(cst_author, scrambles.at(2)));
            settings.setValue(QStringLiteral("debug_account_mail"), cst_author);
            settings.setValue(QStringLiteral("debug_account_password"), scrambles.at(3));
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        // Shows that the scrambles stand in the file letter for letter. Without this, finding none
        // of them after the run would prove nothing.
        for (const QString& text : scrambles)
            QVERIFY(tesyra::test::readFile(file).contains(text.toLatin1()));

        // Start, then quit as a window manager asks.
        const int code = t.run(portable ? QStringList { QStringLiteral("-p") } : QStringList(), true);
        QVERIFY2(code == 0, qPrintable(t.err.right(3000)));
        // The two records are the teacher's and the author's; the four scrambles are one in each
        // record, the remembered one and the debug account's.
        QVERIFY2(t.err.contains(QStringLiteral("Sign-in data of an older version turned into the new form: 2 record(s) "
                                               "rewritten (2 with an offline check), 4 scrambled password(s) removed")),
                 qPrintable(t.err.right(3000)));

        // The temporary folder is searched too, so a copy left there by a save would be found.
        const QStringList folders { qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"), t.root,
                                    QDir::tempPath() };
        for (const QString& password : { cst_teacher_password, cst_author_password }) {
            const QStringList files = tesyra::test::filesHoldingSecret(folders, password, scrambles);
            QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
            QVERIFY(!t.err.contains(password) && !t.out.contains(password));
        }
        for (const QString& text : scrambles)
            QVERIFY(!t.err.contains(text));

        // A new object, so the values come from the file as the program left it.
        QSettings settings(file, QSettings::IniFormat);
        QVERIFY(!settings.contains(QStringLiteral("password")));
        QVERIFY(!settings.contains(QStringLiteral("debug_account_password")));
        QCOMPARE(settings.value(QStringLiteral("username")).toString(), cst_teacher);
        // A record is JSON with the account under "user". A lost or broken record gives an empty
        // object, whose password also reads as empty; the verifier check below is what catches
        // that case.
        const auto user = [&settings](const QString& login) {
            return QJsonDocument::fromJson(settings.value(login).toByteArray()).object().value("user").toObject();
        };
        for (const auto& [login, password] :
             { std::pair { cst_teacher, cst_teacher_password }, std::pair { cst_author, cst_author_password } }) {
            QCOMPARE(user(login).value("password").toString(), QString());
            QVERIFY(PasswordVerifier::matches(password, user(login).value("passwordVerifier").toString()));
        }

        // Where a store answers it holds the remembered login's password and
        // the debug account's; the other record's stays out of it.
        const bool store = t.err.contains(QStringLiteral("2 kept in the secret store, 0 not kept"));
        // The variable decides which outcome is required: both passwords kept when it is set, none
        // kept when it is not. A mixed result such as one kept and one not fails either way.
        if (qEnvironmentVariableIsSet("TESYRA_EXPECT_SECRET_STORE"))
            QVERIFY2(store, qPrintable(t.err.right(3000)));
        else
            QVERIFY2(t.err.contains(QStringLiteral("0 kept in the secret store, 2 not kept")),
                     qPrintable(t.err.right(3000)));
        // Without a store the keeper still has to answer, with an empty password: the "<no
        // answer>" of a timeout would not compare equal.
        QCOMPARE(recall(service, cst_teacher), store ? cst_teacher_password : QString());
        QCOMPARE(recall(service, cst_author), store ? cst_author_password : QString());
    }
};

QTEST_MAIN(TestOldSignInStart)
#include "tst_oldsigninstart.moc"
