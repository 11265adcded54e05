/*
 * Runs the AES coder against published vectors and recorded openssl output, then against malformed
 * and tampered input. A slot with a _data twin runs once per row, and QFETCH reads that row's
 * columns by name and type. The helpers below supply the keys, the IV and the 37-byte text behind
 * the recorded cipher texts, so changing one of them invalidates those values. The coder is used
 * both as an object that keeps level, mode and padding and through static calls that take them
 * each time. Decoding leaves the padding in place; removing it is a separate step.
 */
#include <QtTest>

#include "common/qaesencryption.h"

using tesyra::common::QAESEncryption;

namespace {

QByteArray hex(const char* text)
{
    // fromHex skips characters that are not hexadecimal, so a typing error in a vector shortens
    // the bytes and shows up only in a later comparison.
    return QByteArray::fromHex(text);
}

// Gives count consecutive byte values starting at from: range(0x20, 24) is 0x20 to 0x37.
QByteArray range(int from, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>(from + i));
    return bytes;
}

// Each key size starts at its own value, so no key is the beginning of another. Any level other
// than AES_192 and AES_256 gets the 16 bytes 0x10 to 0x1f.
QByteArray keyFor(int level)
{
    switch (level) {
    case QAESEncryption::AES_192:
        return range(0x20, 24);
    case QAESEncryption::AES_256:
        return range(0x40, 32);
    default:
        return range(0x10, 16);
    }
}

// One AES block, 16 bytes, the length CBC, CFB and OFB demand. The badArguments rows cut it to 15
// bytes or extend it to 17 to have it refused.
const QByteArray cst_iv = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
// 37 bytes, so every padding kind adds 11 bytes.
const QByteArray cst_plain("Tesyra pages for children, 37 bytes!!");

} // namespace

// There are no members: each slot builds its own coder, so the slots can run alone or in another
// order.
class TestQAESEncryption : public QObject
{
    Q_OBJECT
private slots:
    // FIPS-197 appendix C: a 16-byte input is never padded.
    void fipsVectors_data()
    {
        // The expanded size is one 16-byte round key per round plus one for the start: 10 rounds
        // give 176 bytes, 12 give 208 and 14 give 240.
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<int>("expandedSize");
        QTest::newRow("AES-128") << int(QAESEncryption::AES_128) << range(0, 16)
                                 << hex("69c4e0d86a7b0430d8cdb78070b4c55a") << 176;
        QTest::newRow("AES-192") << int(QAESEncryption::AES_192) << range(0, 24)
                                 << hex("dda97ca4864cdfe06eaf70a0ec0d7191") << 208;
        QTest::newRow("AES-256") << int(QAESEncryption::AES_256) << range(0, 32)
                                 << hex("8ea2b7ca516745bfeafc49904b496089") << 240;
    }
    void fipsVectors()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, cipher);
        QFETCH(int, expandedSize);
        const QByteArray plain = hex("00112233445566778899aabbccddeeff");
        const auto aes = QAESEncryption::Aes(level);
        // The values 0 to 2 are the three padding kinds. The block is already full, so the kind
        // must make no difference in either direction.
        for (int padding = 0; padding < 3; ++padding) {
            QAESEncryption coder(aes, QAESEncryption::ECB, QAESEncryption::Padding(padding));
            // Compared as hex so that a failure prints readable digits instead of raw bytes.
            QCOMPARE(coder.encode(plain, key).toHex(), cipher.toHex());
            QCOMPARE(coder.decode(cipher, key).toHex(), plain.toHex());
        }
        QCOMPARE(QAESEncryption::ExpandKey(aes, QAESEncryption::ECB, key).size(), expandedSize);
        // Only the first bytes of a longer key count.
        QCOMPARE(QAESEncryption::Crypt(aes, QAESEncryption::ECB, plain, key + "extra"), cipher);
    }

    void fipsKeySchedule()
    {
        // FIPS-197 appendix A.1: the last round key of the 128-bit example.
        const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
        const QByteArray expanded = QAESEncryption::ExpandKey(QAESEncryption::AES_128, QAESEncryption::ECB, key);
        // The schedule opens with the key itself and each later round key is derived from the ones
        // before it, so checking the first and last 16 of the 176 bytes covers the whole chain.
        QCOMPARE(expanded.left(16), key);
        QCOMPARE(expanded.right(16).toHex(), QByteArray("d014f9a8c9ee2589e13f0cc8b6630ca6"));
    }

    // Expected values are the output of "openssl enc -aes-<bits>-<mode> -K <key>
    // -iv <iv> -nopad" on the plain text followed by its PKCS#7 padding; for
    // CBC the same as openssl's own padding on the bare 37 bytes, for CFB and
    // OFB its first 37 bytes are openssl's output on the bare text.
    void againstOpenssl_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("cipher");
        // Held as int because the columns are declared int, and a value streamed into a row must
        // have exactly the type of its column.
        const int cbc = QAESEncryption::CBC, cfb = QAESEncryption::CFB, ofb = QAESEncryption::OFB;
        const int l128 = QAESEncryption::AES_128, l192 = QAESEncryption::AES_192, l256 = QAESEncryption::AES_256;
        QTest::newRow("128-cbc")
            << l128 << cbc
            << hex("f7fc689e60e1248559de5795e7d567c18e05ce51ba09c6d05ad8e92ccd7406a7a46b89a7fe788e6803145539f475ab65");
        QTest::newRow("128-cfb")
            << l128 << cfb
            << hex("57728b57de72333d50b32232820df161c0842acddd9e55b7af2f7ef78062889fd3b4aecba609c93f8045d3e71cf5d3fc");
        // The first 16 bytes equal those of the CFB row: both modes start by encrypting the IV and
        // combining it with the text. They part in the second block, where CFB feeds back cipher
        // text and OFB its own key stream. The 192 and 256 rows show the same.
        QTest::newRow("128-ofb")
            << l128 << ofb
            << hex("57728b57de72333d50b32232820df16137fc0ca80d58e984521542d9985d093e26d76b119a8fff7a806a61840a3411d7");
        QTest::newRow("192-cbc")
            << l192 << cbc
            << hex("406efab0b12fb51ab4271d6e64047ac715a500427d5b7beb2ab61b759c15b9a276d406cdd737755b2e335f4813e97ac9");
        QTest::newRow("192-cfb")
            << l192 << cfb
            << hex("5bd56f58f2a77181ce97ba18e9d454f8a850e1cd978d635a546ccd73e5c5f3d68c62d9ca21907b769cf32458e565f2a5");
        QTest::newRow("192-ofb")
            << l192 << ofb
            << hex("5bd56f58f2a77181ce97ba18e9d454f89cf3c9cec3ba8f3795f213fdca2f0bd1db6a8c5028ea816b7f8dc55573b3654c");
        QTest::newRow("256-cbc")
            << l256 << cbc
            << hex("d5dcd4eb53f929d439c2af0468c89990a9a55e1f9c7655c7c2145b2c125dbbe320b91bd2ec0a885d7f9f95999d9c60ea");
        QTest::newRow("256-cfb")
            << l256 << cfb
            << hex("e4ce13f4b679d450b5776f5a1eb19fcbdca4eeda5741ce48695bfd608eb59edd9770e8fcce8ca8fad85a285f5a0edc49");
        QTest::newRow("256-ofb")
            << l256 << ofb
            << hex("e4ce13f4b679d450b5776f5a1eb19fcb49961d64c765937ff69cd673541b9c9ac67cdc743c2165164f13e4e4f10f0115");
    }
    void againstOpenssl()
    {
        QFETCH(int, level);
        QFETCH(int, mode);
        QFETCH(QByteArray, cipher);
        const QByteArray key = keyFor(level);
        QAESEncryption coder(QAESEncryption::Aes(level), QAESEncryption::Mode(mode), QAESEncryption::PKCS7);
        QCOMPARE(coder.encode(cst_plain, key, cst_iv).toHex(), cipher.toHex());

        const QByteArray decoded = coder.decode(cipher, key, cst_iv);
        // 37 bytes reach 5 bytes into the third block, so PKCS#7 adds 11 bytes of value 11 to make
        // 48. decode returns them along with the text.
        QCOMPARE(decoded, cst_plain + QByteArray(11, 11));
        QCOMPARE(coder.removePadding(decoded), cst_plain);
        // In place: the same bytes in the text's own storage, which a copy
        // of the text does not share.
        QByteArray text = cipher;
        const QByteArray shared = text;
        // Gives text a buffer of its own before its address is taken. While it still shared one
        // with the copy, writing to it would have to move it to new storage, and the address
        // comparison below would fail.
        text.detach();
        const char* storage = text.constData();
        coder.decodeInPlace(text, key, cst_iv);
        QCOMPARE(text, decoded);
        QCOMPARE(quintptr(text.constData()), quintptr(storage));
        QCOMPARE(shared, cipher);
        // CBC needs whole blocks and cannot decode 37 bytes. CFB and OFB combine the text with a
        // key stream byte by byte, so the first 37 bytes of the padded result decode on their own.
        if (mode != QAESEncryption::CBC) {
            // Stream modes give back as many bytes as they are handed.
            QCOMPARE(coder.decode(cipher.left(37), key, cst_iv), cst_plain);
            text = cipher.left(37);
            coder.decodeInPlace(text, key, cst_iv);
            QCOMPARE(text, cst_plain);
        }
    }

    // The core's setting: AES-256, CBC, ISO padding; and zero padding.
    void paddingsAgainstOpenssl_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("cipher");
        // The first 32 cipher bytes are those of the 256-cbc row, since a CBC block depends only
        // on the text up to its own end. Only the last block, which holds the padding, differs.
        QTest::newRow("iso")
            << int(QAESEncryption::ISO) << (QByteArray(1, char(0x80)) + QByteArray(10, 0))
            << hex("d5dcd4eb53f929d439c2af0468c89990a9a55e1f9c7655c7c2145b2c125dbbe3a4371539b262f7d9628c447e0a70a403");
        QTest::newRow("zero")
            << int(QAESEncryption::ZERO) << QByteArray(11, 0)
            << hex("d5dcd4eb53f929d439c2af0468c89990a9a55e1f9c7655c7c2145b2c125dbbe3b1ef160c5384de1d28e7fd8e02a15112");
    }
    void paddingsAgainstOpenssl()
    {
        QFETCH(int, padding);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, cipher);
        const QByteArray key = keyFor(QAESEncryption::AES_256);
        QAESEncryption coder(QAESEncryption::AES_256, QAESEncryption::CBC, QAESEncryption::Padding(padding));
        QCOMPARE(coder.encode(cst_plain, key, cst_iv).toHex(), cipher.toHex());
        const QByteArray decoded = coder.decode(cipher, key, cst_iv);
        QCOMPARE(decoded, cst_plain + tail);
        // With zero padding this works because the text ends in an exclamation mark; zeros at the
        // end of a text would be cut off with the padding.
        QCOMPARE(coder.removePadding(decoded), cst_plain);
    }

    void paddingOfTwentyBytes()
    {
        const QByteArray key = keyFor(QAESEncryption::AES_128);
        // 20 bytes reach 4 bytes into the second block, so 12 are added: twelve bytes of value 12
        // for PKCS#7, or 0x80 and eleven zeros for ISO.
        const QByteArray input = range(1, 20);
        // The empty braces pass a null IV, which ECB accepts.
        const QByteArray pkcs = QAESEncryption::Decrypt(
            QAESEncryption::AES_128, QAESEncryption::ECB,
            QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::ECB, input, key, {}, QAESEncryption::PKCS7),
            key, {}, QAESEncryption::PKCS7);
        QCOMPARE(pkcs, input + QByteArray(12, 12));
        const QByteArray iso = QAESEncryption::Decrypt(
            QAESEncryption::AES_128, QAESEncryption::ECB,
            QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::ECB, input, key, {}, QAESEncryption::ISO),
            key, {}, QAESEncryption::ISO);
        QCOMPARE(iso, input + QByteArray(1, char(0x80)) + QByteArray(11, 0));

        // Whole blocks are never padded, in any kind.
        for (int padding = 0; padding < 3; ++padding) {
            // 32 bytes stay 32, also for PKCS7, where the standard scheme would add a full block
            // and give 48.
            QCOMPARE(QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::CBC, range(0, 32), key, cst_iv,
                                           QAESEncryption::Padding(padding))
                         .size(),
                     32);
        }
    }

    void badArguments_data()
    {
        // Each row has exactly one wrong argument, so a failing row points at the check concerned.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("cipher");
        const QByteArray key = keyFor(QAESEncryption::AES_256);
        const QByteArray blocks = range(0, 32);
        QTest::newRow("cbc iv 15") << int(QAESEncryption::CBC) << key << cst_iv.left(15) << blocks;
        QTest::newRow("cbc iv 17") << int(QAESEncryption::CBC) << key << (cst_iv + "x") << blocks;
        QTest::newRow("cbc null iv") << int(QAESEncryption::CBC) << key << QByteArray() << blocks;
        QTest::newRow("cfb null iv") << int(QAESEncryption::CFB) << key << QByteArray() << blocks;
        QTest::newRow("ofb iv 15") << int(QAESEncryption::OFB) << key << cst_iv.left(15) << blocks;
        QTest::newRow("short key cbc") << int(QAESEncryption::CBC) << key.left(31) << cst_iv << blocks;
        // 16 bytes would be a full AES-128 key, but the level decides: the coder refuses the key
        // and does not fall back to a smaller size.
        QTest::newRow("short key ecb") << int(QAESEncryption::ECB) << key.left(16) << QByteArray() << blocks;
        QTest::newRow("empty key ofb") << int(QAESEncryption::OFB) << QByteArray() << cst_iv << blocks;
        QTest::newRow("ecb partial block") << int(QAESEncryption::ECB) << key << QByteArray() << range(0, 31);
        QTest::newRow("cbc partial block") << int(QAESEncryption::CBC) << key << cst_iv << range(0, 17);
    }
    void badArguments()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, cipher);
        QAESEncryption coder(QAESEncryption::AES_256, QAESEncryption::Mode(mode), QAESEncryption::ISO);
        // An empty result is how the coder reports a refusal.
        QVERIFY(coder.decode(cipher, key, iv).isEmpty());
        // Never the cipher text taken for its plain text.
        QByteArray text = cipher;
        coder.decodeInPlace(text, key, iv);
        QVERIFY(text.isEmpty());
        // The two partial-block rows, 31 and 17 bytes, are wrong only for decoding; encoding would
        // pad them to 32 and succeed. In the other rows the key or the IV is at fault, which must
        // stop encoding as well.
        if (cipher.size() % 16 == 0)
            QVERIFY(coder.encode(cipher, key, iv).isEmpty());
    }

    void ecbIgnoresTheIv()
    {
        const QByteArray key = keyFor(QAESEncryption::AES_128);
        const QByteArray expected = QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::ECB, cst_plain, key);
        QCOMPARE(expected.size(), 48);
        // CBC refuses this 15-byte IV, so an equal result shows that ECB neither uses the IV nor
        // checks its length.
        QCOMPARE(QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::ECB, cst_plain, key, cst_iv.left(15)),
                 expected);
    }

    void emptyInput()
    {
        // The values 0 to 3 are the four modes. Even PKCS7 adds no block to an empty text. A
        // refused argument also gives an empty result, so the result alone does not tell the two
        // cases apart.
        for (int mode = 0; mode < 4; ++mode) {
            QAESEncryption coder(QAESEncryption::AES_192, QAESEncryption::Mode(mode), QAESEncryption::PKCS7);
            QVERIFY(coder.encode(QByteArray(), keyFor(QAESEncryption::AES_192), cst_iv).isEmpty());
            QVERIFY(coder.decode(QByteArray(), keyFor(QAESEncryption::AES_192), cst_iv).isEmpty());
            QByteArray text;
            coder.decodeInPlace(text, keyFor(QAESEncryption::AES_192), cst_iv);
            QVERIFY(text.isEmpty());
        }
    }

    void tamperedCipherText()
    {
        const QByteArray key = keyFor(QAESEncryption::AES_256);
        QByteArray cipher = QAESEncryption::Crypt(QAESEncryption::AES_256, QAESEncryption::CBC, cst_plain, key, cst_iv);
        // Byte 20 is the fifth byte of the second block, which covers bytes 16 to 31.
        cipher[20] = static_cast<char>(cipher.at(20) ^ 0x01);
        const QByteArray decoded =
            QAESEncryption::Decrypt(QAESEncryption::AES_256, QAESEncryption::CBC, cipher, key, cst_iv);
        // Decoding has no integrity check: the changed text still gives all 48 bytes, 37 of text
        // and 11 of padding.
        QCOMPARE(decoded.size(), 48);
        // CBC: the tampered block is garbage, the next one has the flipped bit.
        QVERIFY(decoded.mid(16, 16) != cst_plain.mid(16, 16));
        // CBC combines each cipher block with the decrypted block after it, so the change at 20
        // returns at 20 + 16 = 36, the last byte of the text: 0x21 becomes 0x20.
        QCOMPARE(static_cast<quint8>(decoded.at(36) ^ cst_plain.at(36)), quint8(0x01));
        // A block depends only on its own cipher text and the block before it, so the first one is
        // untouched.
        QCOMPARE(decoded.left(16), cst_plain.left(16));
        // Another key gives other bytes.
        QVERIFY(
            QAESEncryption::Decrypt(QAESEncryption::AES_256, QAESEncryption::CBC, cipher, keyFor(0) + keyFor(0), cst_iv)
                .left(37)
            != cst_plain);
    }

    void removePadding_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        // The length is given because the text holds NUL bytes, at which the constructor without a
        // length would stop.
        QTest::newRow("zero") << 0 << QByteArray("ab\0\0\0", 5) << QByteArray("ab");
        QTest::newRow("pkcs7") << 1 << QByteArray("abc\x03\x03\x03") << QByteArray("abc");
        // The last byte claims 9 bytes of padding where there are only 2. The result is empty, not
        // the unchanged input.
        QTest::newRow("pkcs7 longer than input") << 1 << QByteArray("a\x09") << QByteArray();
        // Removal works from the end: it passes the three zeros and cuts at the last 0x80. The
        // earlier 0x80 belongs to the text and stays.
        QTest::newRow("iso") << 2 << (QByteArray("ab\x80x\x80") + QByteArray(3, 0)) << QByteArray("ab\x80x");
        QTest::newRow("iso without marker") << 2 << QByteArray("abc") << QByteArray();
        QTest::newRow("empty zero") << 0 << QByteArray() << QByteArray();
        QTest::newRow("empty pkcs7") << 1 << QByteArray() << QByteArray();
        // Nothing marks where zero padding begins, so an input of zeros alone is taken as padding
        // throughout.
        QTest::newRow("only zeros") << 0 << QByteArray(4, 0) << QByteArray();
    }
    void removePadding()
    {
        QFETCH(int, padding);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(QAESEncryption::RemovePadding(input, QAESEncryption::Padding(padding)), expected);
    }

    void outOfRangeEnumerations()
    {
        // An unknown key size is AES-128, an unknown padding pads with zeros.
        const QByteArray plain = hex("00112233445566778899aabbccddeeff");
        // The cipher text expected below is the AES-128 vector, and the 16-byte key would be
        // refused at a larger level.
        QAESEncryption coder(QAESEncryption::Aes(7), QAESEncryption::ECB, QAESEncryption::Padding(9));
        QCOMPARE(coder.encode(plain, range(0, 16)).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
        // The expected value pads by hand, 2 bytes of text and 14 zeros, and a full block gets no
        // further padding, so equal cipher texts show that the coder added the same zeros.
        QCOMPARE(coder.encode(QByteArray("ab"), range(0, 16)),
                 QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::ECB,
                                       QByteArray("ab", 2) + QByteArray(14, 0), range(0, 16)));
    }
};

// No application object is created, because nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestQAESEncryption)
#include "tst_qaesencryption.moc"
