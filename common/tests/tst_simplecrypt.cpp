/*
 * Exercises password scrambling from the byte layout up to the tool built on it, then the tool's
 * QML singleton, its MAC address helpers and the machine identifier. A SimpleCrypt object carries
 * its own key and modes and reports its latest outcome through lastError(). PasswordTool uses one
 * key for the whole process unless a call names another, so a slot that changes that key must put
 * the default back for the slots after it.
 */
#include <QNetworkInterface>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtTest>

#include "common/machineid.h"
#include "common/passwordtool.h"
#include "common/simplecrypt.h"

using tesyra::common::MachineId;
using tesyra::common::PasswordTool;
using tesyra::common::SimpleCrypt;

namespace {

// Differs from the default key of PasswordTool, which wrongKey relies on.
const quint64 cst_key = Q_UINT64_C(0x0f1e2d3c4b5a6978);

// "Kid-Pass!é" scrambled with the default key and the random byte 0x5a, built
// by hand from the format (version, flags, chained random byte, CRC-16 and
// payload): passwords stored this way must stay readable.
const char* const cst_storedPassword = "AwGx4sUlSlHj7DnNDAv1ue==";
// The é takes two bytes in UTF-8, so the payload is 11 bytes. With version, flags, random byte and
// two checksum bytes that makes 16, which Base64 writes as 24 characters.
const QString cst_storedPlain = QString::fromUtf8("Kid-Pass!é");

} // namespace

class TestSimpleCrypt : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots, so the variable is in place before anything asks
    // for the key. Later calls could no longer show that it is read.
    void initTestCase()
    {
        // The key setting is read once, on first use.
        qputenv(PasswordTool::cst_passKeyVariable, "0x1122334455667788");
        QCOMPARE(PasswordTool::passKey(), Q_UINT64_C(0x1122334455667788));
        // Replaces the key taken from the environment, so that the other slots start from the
        // default.
        PasswordTool::setPassKey(PasswordTool::cst_passKey);
    }

    void defaultKey()
    {
        // Pinned as a number because passwords stored with the default key cannot be read with a
        // changed one.
        QCOMPARE(PasswordTool::cst_passKey, Q_UINT64_C(0x7a3c95e1f06d28b5));
        QCOMPARE(PasswordTool::passKey(), PasswordTool::cst_passKey);
    }

    void storedFormatStaysReadable()
    {
        SimpleCrypt crypt(PasswordTool::cst_passKey);
        QCOMPARE(crypt.decryptToString(QString::fromLatin1(cst_storedPassword)), cst_storedPlain);
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);
        PasswordTool tool;
        // The tool is given no key here and falls back to the process key, which must be the
        // default at this point.
        QCOMPARE(tool.decrypt(QString::fromLatin1(cst_storedPassword)), cst_storedPlain);
    }

    void eightCharacterPassword()
    {
        SimpleCrypt crypt(cst_key);
        const QByteArray scrambled = crypt.encryptToByteArray(QStringLiteral("abcdefgh"));
        // Version, flags, random byte and two checksum bytes come before the 8 bytes of text: 5 +
        // 8 = 13.
        QCOMPARE(scrambled.size(), 13);
        QCOMPARE(scrambled.at(0), char(3));
        QCOMPARE(scrambled.at(1), char(0x02)); // checksum, not compressed
        const QString text = crypt.encryptToString(QStringLiteral("abcdefgh"));
        // Base64 turns each started group of 3 bytes into 4 characters: 13 bytes are 5 groups, so
        // 20 characters.
        QCOMPARE(text.size(), 20);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+=*$")).match(text).hasMatch());
        QCOMPARE(crypt.decryptToString(text), QStringLiteral("abcdefgh"));
        QCOMPARE(crypt.decryptToString(scrambled), QStringLiteral("abcdefgh"));
    }

    void randomByteChangesEveryByteAlike()
    {
        SimpleCrypt crypt(cst_key);
        const QByteArray first = crypt.encryptToByteArray(QByteArray("secret-value"));
        QByteArray second;
        // The random byte may repeat by chance, so the text is scrambled again until that byte
        // differs; the limit ends the loop if it never does.
        for (int i = 0; i < 1000 && (second.isEmpty() || second.at(2) == first.at(2)); ++i)
            second = crypt.encryptToByteArray(QByteArray("secret-value"));
        QVERIFY(second.at(2) != first.at(2));
        QCOMPARE(second.size(), first.size());
        QCOMPARE(second.left(2), first.left(2));
        // Each scrambled byte is chained to the one before it, so the difference between two
        // random bytes runs unchanged to the end. Version and flags lie before the chain and do
        // not vary.
        const char delta = static_cast<char>(first.at(2) ^ second.at(2));
        for (int i = 2; i < first.size(); ++i)
            QCOMPARE(static_cast<char>(first.at(i) ^ second.at(i)), delta);
        QCOMPARE(crypt.decryptToByteArray(first), QByteArray("secret-value"));
        QCOMPARE(crypt.decryptToByteArray(second), QByteArray("secret-value"));
    }

    void roundTrips_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("protection");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("flags");
        // In the flags, 0x01 marks a compressed payload, 0x02 a checksum and 0x04 a digest. The
        // size of 5 is version, flags, random byte and two checksum bytes with no payload.
        QTest::newRow("empty") << 0 << 1 << QByteArray() << 5 << 0x02;
        // A size of -1 leaves the length unchecked where it depends on the compressor.
        QTest::newRow("one byte always compressed") << 1 << 1 << QByteArray("x") << -1 << 0x03;
        QTest::newRow("empty always compressed") << 1 << 1 << QByteArray() << -1 << 0x03;
        // Mode 0 lets the coder decide: 1000 equal bytes get compressed, while the short texts in
        // the other rows of this mode do not.
        QTest::newRow("1000 equal characters") << 0 << 1 << QByteArray(1000, 'a') << -1 << 0x03;
        QTest::newRow("never compressed") << 2 << 1 << QByteArray(1000, 'a') << 1003 + 2 << 0x02;
        // 27 bytes: version and flags, the random byte, a SHA-1 digest of 20 bytes and 4 bytes of
        // text.
        QTest::newRow("sha-1") << 0 << 2 << QByteArray("pass") << 2 + 1 + 20 + 4 << 0x04;
        QTest::newRow("no protection") << 2 << 0 << QByteArray("pass") << 2 + 1 + 4 << 0x00;
        QTest::newRow("binary") << 0 << 1 << QByteArray("\0\xff\x80", 3) << 2 + 3 + 3 << 0x02;
    }
    void roundTrips()
    {
        QFETCH(int, compression);
        QFETCH(int, protection);
        QFETCH(QByteArray, plain);
        QFETCH(int, size);
        QFETCH(int, flags);
        SimpleCrypt crypt(cst_key);
        crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
        crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
        const QByteArray scrambled = crypt.encryptToByteArray(plain);
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);
        if (size >= 0)
            QCOMPARE(scrambled.size(), size);
        QCOMPARE(int(scrambled.at(1)), flags);

        // The reader keeps its default modes, so a successful read shows that compression and
        // protection are taken from the flags byte and not from the object's settings.
        SimpleCrypt reader(cst_key);
        const QByteArray back = reader.decryptToByteArray(scrambled);
        QCOMPARE(reader.lastError(), SimpleCrypt::ErrorNoError);
        QCOMPARE(back, plain);
    }

    void keyHandling()
    {
        SimpleCrypt crypt;
        QVERIFY(!crypt.hasKey());
        // The expected warning must be announced before the call that prints it, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, "No key set.");
        QVERIFY(crypt.encryptToByteArray(QByteArray("a")).isEmpty());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoKeySet);
        QTest::ignoreMessage(QtWarningMsg, "No key set.");
        QVERIFY(crypt.decryptToByteArray(QByteArray("\x03\x02xyz")).isEmpty());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoKeySet);
        crypt.setKey(0);
        QVERIFY(crypt.hasKey());
        QCOMPARE(crypt.decryptToString(crypt.encryptToString(QStringLiteral("zero key"))), QStringLiteral("zero key"));

        // Copies keep key and modes.
        SimpleCrypt original(cst_key);
        original.setIntegrityProtectionMode(SimpleCrypt::ProtectionHash);
        SimpleCrypt copy = original;
        // Asks for the mode directly, because the read below would succeed even without it: the
        // flags byte tells the reader which protection was used.
        QCOMPARE(copy.integrityProtectionMode(), SimpleCrypt::ProtectionHash);
        QCOMPARE(copy.decryptToString(original.encryptToString(QStringLiteral("copied"))), QStringLiteral("copied"));
    }

    void wrongVersionAndShortInput()
    {
        SimpleCrypt crypt(cst_key);
        QByteArray scrambled = crypt.encryptToByteArray(QByteArray("password"));
        scrambled[0] = 4;
        QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
        QVERIFY(crypt.decryptToByteArray(scrambled).isEmpty());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);

        // Too short to be a scrambled value: a failure, not an empty success.
        const QByteArray shortInputs[] = { QByteArray(), QByteArray("\x03"), QByteArray("\x03\x02") };
        for (const QByteArray& input : shortInputs) {
            // A successful call first clears the error, so the one checked below comes from this
            // input and not from the round before.
            crypt.encryptToByteArray(QByteArray("ok"));
            QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);
            QVERIFY(crypt.decryptToByteArray(input).isEmpty());
            QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
        }
    }

    void tampered_data()
    {
        QTest::addColumn<int>("protection");
        // -1 stands for the last byte, -2 and -3 choose one of two truncations, and other values
        // are the index of the byte to change.
        QTest::addColumn<int>("position");
        QTest::newRow("checksum, last byte") << 1 << -1;
        QTest::newRow("checksum, random byte") << 1 << 2;
        QTest::newRow("hash, last byte") << 2 << -1;
        // The digest fills bytes 3 to 22, after version, flags and random byte, so byte 5 lies
        // inside it.
        QTest::newRow("hash, digest byte") << 2 << 5;
        QTest::newRow("checksum, truncated") << 1 << -2;
        // Cuts the value to 22 bytes, which leaves 19 of the 20 digest bytes.
        QTest::newRow("hash, truncated") << 2 << -3;
    }
    void tampered()
    {
        QFETCH(int, protection);
        QFETCH(int, position);
        SimpleCrypt crypt(cst_key);
        crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
        QByteArray scrambled = crypt.encryptToByteArray(QByteArray("password"));
        if (position == -2)
            scrambled.truncate(4); // random byte and one checksum byte
        else if (position == -3)
            scrambled.truncate(2 + 1 + 19);
        else {
            const int at = position < 0 ? scrambled.size() - 1 : position;
            scrambled[at] = static_cast<char>(scrambled.at(at) ^ 0x01);
        }
        QVERIFY(crypt.decryptToByteArray(scrambled).isEmpty());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }

    // A payload flagged as compressed that cannot be uncompressed fails.
    void unreadableCompressedPayload_data()
    {
        QTest::addColumn<int>("protection");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("uncompressCalled");
        // Qt's compressed data starts with the expected length in four bytes, highest first. Here
        // it announces 5 bytes, but no valid zlib stream follows.
        QTest::newRow("checksum, corrupt stream") << 1 << QByteArray("\0\0\0\x05garbage", 11) << true;
        QTest::newRow("no protection, corrupt stream") << 0 << QByteArray("\0\0\0\x05garbage", 11) << true;
        // Two bytes cannot hold the four-byte length, so the payload is refused before qUncompress
        // is called.
        QTest::newRow("shorter than a header") << 1 << QByteArray("ab") << false;
        // The first four bytes announce 0x7fffffff bytes, about 2 GiB, from two bytes of data. The
        // value is refused before qUncompress could try to reserve that much.
        QTest::newRow("forged huge size") << 0 << QByteArray("\x7f\xff\xff\xffxx", 6) << false;
    }
    void unreadableCompressedPayload()
    {
        QFETCH(int, protection);
        QFETCH(QByteArray, payload);
        QFETCH(bool, uncompressCalled);
        SimpleCrypt crypt(cst_key);
        // The payload must go in as it is, so that only the flag set below calls it compressed.
        crypt.setCompressionMode(SimpleCrypt::CompressionNever);
        crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
        QByteArray scrambled = crypt.encryptToByteArray(payload);
        // The checksum still matches after this change, or its corrupt-stream row would fail
        // before reaching qUncompress.
        scrambled[1] = static_cast<char>(scrambled.at(1) | 0x01); // the flags are not chained
        if (uncompressCalled)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^qUncompress")));
        QVERIFY(crypt.decryptToByteArray(scrambled).isEmpty());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }

    void wrongKey()
    {
        // The hand-made value read with another key: the checksum fails.
        SimpleCrypt other(cst_key);
        QVERIFY(other.decryptToByteArray(QString::fromLatin1(cst_storedPassword)).isEmpty());
        QCOMPARE(other.lastError(), SimpleCrypt::ErrorIntegrityFailed);
        PasswordTool tool;
        // The tool has no error code to offer here: a failed read comes back as an empty string.
        QCOMPARE(tool.decrypt(QString::fromLatin1(cst_storedPassword), cst_key), QString());

        // With a digest, any other key fails.
        SimpleCrypt writer(cst_key);
        writer.setIntegrityProtectionMode(SimpleCrypt::ProtectionHash);
        const QByteArray scrambled = writer.encryptToByteArray(QByteArray("password"));
        // The two keys differ in a single bit.
        SimpleCrypt reader(cst_key ^ 1);
        QVERIFY(reader.decryptToByteArray(scrambled).isEmpty());
        QCOMPARE(reader.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }

    void passwordTool()
    {
        PasswordTool tool;
        const QString password = QStringLiteral("p@ss wörd");
        const QString scrambled = tool.encrypt(password);
        QVERIFY(scrambled != password);
        QCOMPARE(tool.decrypt(scrambled), password);
        // The tool adds no format of its own: a plain SimpleCrypt with the process key reads its
        // output.
        QCOMPARE(SimpleCrypt(PasswordTool::passKey()).decryptToString(scrambled), password);
        QCOMPARE(tool.decrypt(tool.encrypt(password, cst_key), cst_key), password);
        // Another key never gives the password back.
        QVERIFY(tool.decrypt(tool.encrypt(password, cst_key), cst_key ^ Q_UINT64_C(0x0101010101010101)) != password);
        QCOMPARE(tool.decrypt(QStringLiteral("not scrambled")), QString());
        QCOMPARE(tool.decrypt(QString()), QString());

        // The process key applies to every tool.
        PasswordTool::setPassKey(cst_key);
        QCOMPARE(SimpleCrypt(cst_key).decryptToString(tool.encrypt(password)), password);
        // Without this, the slots that follow would work with the test key.
        PasswordTool::setPassKey(PasswordTool::cst_passKey);
    }

    void qmlSingleton()
    {
        auto* engine = new QQmlEngine;
        QObject* first = PasswordTool::qmlInstance(engine, engine);
        // A QPointer turns null when its object is destroyed, so it can tell after the engine is
        // gone whether the singleton survived.
        QPointer<QObject> guard(first);
        // An engine deletes the objects it owns. This one is shared between engines, so it must
        // stay under C++ ownership.
        QCOMPARE(QQmlEngine::objectOwnership(first), QQmlEngine::CppOwnership);
        delete engine;
        QVERIFY(guard);
        QQmlEngine second;
        QCOMPARE(PasswordTool::qmlInstance(&second, &second), first);
        QCOMPARE(first->metaObject()->className(), "tesyra::common::PasswordTool");
    }

    void stringToMac_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qulonglong>("value");
        // The six bytes are packed with the first one highest, in the lower 48 bits of the number.
        // Upper and lower case digits count alike.
        QTest::newRow("six bytes") << "00:1a:2B:3c:4d:FF" << qulonglong(0x001a2b3c4dffULL);
        QTest::newRow("one-digit bytes") << "1:2:3:4:5:6" << qulonglong(0x010203040506ULL);
        // Zero is the answer for text that is not exactly six groups of one or two hexadecimal
        // digits separated by colons.
        QTest::newRow("five bytes") << "00:1a:2b:3c:4d" << qulonglong(0);
        QTest::newRow("seven bytes") << "00:1a:2b:3c:4d:5e:6f" << qulonglong(0);
        QTest::newRow("trailing character") << "00:1a:2b:3c:4d:5e " << qulonglong(0);
        QTest::newRow("not hexadecimal") << "00:1a:2b:3c:4d:zz" << qulonglong(0);
        QTest::newRow("three digits") << "00:1a:2b:3c:4d:5e6" << qulonglong(0);
        QTest::newRow("empty") << "" << qulonglong(0);
    }
    void stringToMac()
    {
        QFETCH(QString, text);
        QFETCH(qulonglong, value);
        QCOMPARE(qulonglong(PasswordTool().string_to_mac(text)), value);
    }

    void macList()
    {
        PasswordTool tool;
        const QStringList list = tool.getMacList();
        for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
            // The addresses depend on the computer running the test, so only rules are checked,
            // not values. Interfaces without a hardware address are passed over.
            if (iface.flags().testFlag(QNetworkInterface::IsLoopBack) && !iface.hardwareAddress().isEmpty()) {
                // A loopback address appears only when another interface has the same one.
                bool shared = false;
                for (const QNetworkInterface& other : QNetworkInterface::allInterfaces())
                    shared |= !other.flags().testFlag(QNetworkInterface::IsLoopBack)
                              && other.hardwareAddress() == iface.hardwareAddress();
                QVERIFY(shared || !list.contains(iface.hardwareAddress()));
            }
        }
        for (const QString& mac : list)
            QVERIFY(!mac.isEmpty());
        // The single address is the first of the list, or an empty string when there is none.
        QCOMPARE(tool.getValidMac(), list.isEmpty() ? QString() : list.first());
    }

    void machineId()
    {
        const QString id = MachineId::GetUniqueId();
        QCOMPARE(MachineId::GetUniqueId(), id);
#if defined(__x86_64__) || defined(__i386__)
        // Every x86-64 processor reports leaf 4 or more.
        QVERIFY(!id.isEmpty());
#endif
        // The identifier is a run of decimal numbers, each possibly negative, with nothing between
        // them. It may be empty on processors other than x86.
        if (!id.isEmpty())
            QVERIFY(QRegularExpression(QStringLiteral("^(-?[0-9]+)+$")).match(id).hasMatch());
    }
};

// Creates an application object without a display, which is enough for the QML engines used here.
QTEST_GUILESS_MAIN(TestSimpleCrypt)
#include "tst_simplecrypt.moc"
