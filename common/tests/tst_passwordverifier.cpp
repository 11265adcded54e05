/*
 * Checks that a verifier built from a password accepts that password and refuses others, and that
 * damaged verifiers match nothing. A verifier is text with four fields joined by '$', and most of
 * the damaged ones are made by building a good one and replacing a single field, so each such row
 * tests one reason for refusal. Text comparison is tested separately at the end.
 */
#include <QRegularExpression>
#include <QtTest>

#include "common/passwordtool.h"
#include "common/passwordverifier.h"

using tesyra::common::PasswordTool;
using tesyra::common::PasswordVerifier;

namespace {

const QString cst_password = QStringLiteral("Teacher-Pass-1");

// A verifier of cst_password with one field replaced.
QString withField(int index, const QString& value)
{
    // Index 0 is the scheme, 1 the iteration count, 2 the salt and 3 the key. Base64 never
    // contains '$', so the split cannot cut through a salt or key.
    QStringList parts = PasswordVerifier::make(cst_password).split(QLatin1Char('$'));
    parts[index] = value;
    return parts.join(QLatin1Char('$'));
}

} // namespace

class TestPasswordVerifier : public QObject
{
    Q_OBJECT

private slots:
    void matchesItsPasswordOnly_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << cst_password << cst_password << true;
        QTest::newRow("other") << cst_password << "Teacher-Pass-2" << false;
        QTest::newRow("case") << cst_password << cst_password.toLower() << false;
        // Drops the last of the 14 characters, leaving "Teacher-Pass-".
        QTest::newRow("prefix") << cst_password << cst_password.left(13) << false;
        QTest::newRow("empty given") << cst_password << "" << false;
        // The euro sign does not exist in Latin-1, so this row covers text beyond that range.
        QTest::newRow("non-ASCII") << QStringLiteral("Mot-de-passe-été-€") << QStringLiteral("Mot-de-passe-été-€")
                                   << true;
        QTest::newRow("non-ASCII, other accent")
            << QStringLiteral("Mot-de-passe-été") << QStringLiteral("Mot-de-passe-ete") << false;
    }

    // Building a verifier takes at least 600000 iterations, so each added row costs noticeable
    // time.
    void matchesItsPasswordOnly()
    {
        QFETCH(QString, password);
        QFETCH(QString, given);
        QFETCH(bool, matches);
        const QString verifier = PasswordVerifier::make(password);
        QVERIFY(PasswordVerifier::isVerifier(verifier));
        QCOMPARE(PasswordVerifier::matches(given, verifier), matches);
    }

    // The form: scheme, the iteration count, a 16-byte salt and a 32-byte key;
    // nothing in it gives the password back.
    void holdsNoPassword()
    {
        const QString verifier = PasswordVerifier::make(cst_password);
        const QStringList parts = verifier.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        // toInt() gives 0 for text that is no number, so this also fails on a malformed count.
        QVERIFY(parts.at(1).toInt() >= 600000);
        QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
        QVERIFY(!verifier.contains(cst_password));
        const PasswordTool tool;
        // Tries each field with PasswordTool too, because contains() would miss a password stored
        // in that tool's encrypted form.
        for (const QString& part : parts)
            QVERIFY(tool.decrypt(part) != cst_password);
    }

    // Each verifier has a salt of its own.
    void saltIsFreshEachTime()
    {
        const QString first = PasswordVerifier::make(cst_password);
        const QString second = PasswordVerifier::make(cst_password);
        QVERIFY(first != second);
        // The salts are compared on their own, so a difference elsewhere in the text cannot hide a
        // repeated salt.
        QVERIFY(first.split(QLatin1Char('$')).at(2) != second.split(QLatin1Char('$')).at(2));
        QVERIFY(PasswordVerifier::matches(cst_password, first));
        QVERIFY(PasswordVerifier::matches(cst_password, second));
    }

    void malformedVerifierMatchesNothing_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::newRow("empty") << QString();
        QTest::newRow("scrambled password") << PasswordTool().encrypt(cst_password);
        QTest::newRow("plain password") << cst_password;
        QTest::newRow("other scheme") << withField(0, QStringLiteral("pbkdf2-sha1"));
        QTest::newRow("iterations not a number") << withField(1, QStringLiteral("many"));
        QTest::newRow("too few iterations") << withField(1, QStringLiteral("1"));
        // This value fits in a 32-bit int, so parsing alone does not stop it. Deriving a key with
        // it would take over 3000 times as long as with 600000 iterations.
        QTest::newRow("too many iterations") << withField(1, QStringLiteral("2000000000"));
        // Qt's default Base64 decoding skips invalid characters, so "***" would decode to an empty
        // salt without an error.
        QTest::newRow("salt not Base64") << withField(2, QStringLiteral("***"));
        QTest::newRow("empty salt") << withField(2, QString());
        QTest::newRow("key not Base64") << withField(3, QStringLiteral("***"));
        QTest::newRow("short key") << withField(3, QString::fromLatin1(QByteArray(16, 'k').toBase64()));
        // Well formed, with the full 32 bytes, so only comparing the keys can refuse it.
        QTest::newRow("other key") << withField(3, QString::fromLatin1(QByteArray(32, 'k').toBase64()));
        // The first four fields are valid, so the field count itself has to matter.
        QTest::newRow("extra field") << PasswordVerifier::make(cst_password) + QStringLiteral("$x");
    }

    void malformedVerifierMatchesNothing()
    {
        QFETCH(QString, verifier);
        // Uses the password the altered verifiers were made from, so a refusal comes from the
        // alteration and not from a wrong password.
        QVERIFY(!PasswordVerifier::matches(cst_password, verifier));
    }

    void sameText_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << cst_password << cst_password << true;
        QTest::newRow("last character") << cst_password << "Teacher-Pass-2" << false;
        // One text is a prefix of the other, so comparing only the shared length would wrongly
        // report a match.
        QTest::newRow("longer") << cst_password << cst_password + "x" << false;
        QTest::newRow("empty and not") << QString() << cst_password << false;
        // Two empty texts count as the same; a caller for whom empty means "not set" has to test
        // for that first.
        QTest::newRow("both empty") << QString() << QString() << true;
    }

    void sameText()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(PasswordVerifier::sameText(a, b), same);
    }
};

QTEST_GUILESS_MAIN(TestPasswordVerifier)
#include "tst_passwordverifier.moc"
