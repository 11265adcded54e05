#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include "common/testsupport.h"
#include "core/passwordkeeper.h"

using tesyra::core::PasswordKeeper;

namespace {

const QString cst_login = QStringLiteral("teacher@tesyra.test");
const QString cst_password = QStringLiteral("Teacher-Pass-1");

} // namespace

// The keeper against the secret store of the machine it runs on. Where no
// store answers (a headless machine, CI) nothing is kept anywhere; where
// one does, the password comes back and goes.
class TestPasswordKeeper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("keeper"));
    }

    void notCheckedAtFirst()
    {
        PasswordKeeper keeper;
        QVERIFY(!keeper.checked());
        QVERIFY(!keeper.available());
    }

    void keepRecallForget()
    {
        PasswordKeeper keeper;
        QSignalSpy kept(&keeper, &PasswordKeeper::kept);
        QSignalSpy recalled(&keeper, &PasswordKeeper::recalled);
        QSignalSpy forgotten(&keeper, &PasswordKeeper::forgotten);

        keeper.keep(cst_login, cst_password);
        QVERIFY(kept.wait(30000));
        QVERIFY(keeper.checked());
        QCOMPARE(kept.at(0).at(0).toString(), cst_login);
        const bool stored = kept.at(0).at(1).toBool();
        QCOMPARE(stored, keeper.available());
        // Run with a store of its own, the keeper must reach it.
        if (qEnvironmentVariableIsSet("TESYRA_EXPECT_SECRET_STORE"))
            QVERIFY(stored);

        keeper.recall(cst_login);
        QVERIFY(recalled.wait(30000));
        QCOMPARE(recalled.at(0).at(0).toString(), cst_login);
        QCOMPARE(recalled.at(0).at(1).toString(), stored ? cst_password : QString());

        // Whether a store answered or not, no file of the program holds it.
        QSettings().sync();
        const QStringList files = tesyra::test::filesHoldingSecret(
            { QDir::homePath(), QDir::tempPath(), QFileInfo(QSettings().fileName()).absolutePath() }, cst_password);
        QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));

        keeper.forget(cst_login);
        QVERIFY(forgotten.wait(30000));
        QCOMPARE(forgotten.at(0).at(0).toString(), cst_login);
        recalled.clear();
        keeper.recall(cst_login);
        QVERIFY(recalled.wait(30000));
        QCOMPARE(recalled.at(0).at(1).toString(), QString());
    }

    // Nothing to keep or forget answers at once, without asking the store.
    void emptyValuesAnswerAtOnce_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("no login") << QString() << cst_password;
        QTest::newRow("no password") << cst_login << QString();
    }

    void emptyValuesAnswerAtOnce()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        PasswordKeeper keeper;
        QSignalSpy kept(&keeper, &PasswordKeeper::kept);
        keeper.keep(login, password);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).at(1).toBool(), false);
        QSignalSpy forgotten(&keeper, &PasswordKeeper::forgotten);
        keeper.forget(QString());
        QCOMPARE(forgotten.size(), 1);
    }

    // A check reads nothing back and says whether a store answered.
    void checkSetsAvailability()
    {
        PasswordKeeper keeper;
        QSignalSpy availability(&keeper, &PasswordKeeper::availableChanged);
        QSignalSpy recalled(&keeper, &PasswordKeeper::recalled);
        keeper.check();
        QVERIFY(recalled.wait(30000));
        QVERIFY(keeper.checked());
        QCOMPARE(availability.size(), 1);
        QCOMPARE(recalled.at(0).at(1).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestPasswordKeeper)
#include "tst_passwordkeeper.moc"
