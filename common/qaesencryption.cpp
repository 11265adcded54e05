/*
 * Encrypts and decrypts byte arrays with AES. The level given to the constructor fixes the key
 * length and round count; encode and decode check key, vector and length, then pass the whole text
 * to runCipher, which lets OpenSSL do the work. encode pads the text first, but decode leaves the
 * padding in place, so a caller takes it off afterwards with removePadding. Beside that path,
 * cipher and invCipher work on one 16-byte block with the round steps, which share the block
 * through m_state and take their round keys from expandKey. Bad arguments and library failures
 * both show up as an empty result.
 */
#include "common/qaesencryption.h"

#include <algorithm>
#include <openssl/evp.h>

namespace tesyra::common {

namespace {

// Substitution table used by subBytes and the key expansion. It must stay the exact inverse of
// cst_rsbox: entry 0x00 here is 0x63, and entry 0x63 there is 0x00.
const quint8 cst_sbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16
};

const quint8 cst_rsbox[256] = {
    0x52, 0x09, 0x6a, 0xd5, 0x30, 0x36, 0xa5, 0x38, 0xbf, 0x40, 0xa3, 0x9e, 0x81, 0xf3, 0xd7, 0xfb, 0x7c, 0xe3, 0x39,
    0x82, 0x9b, 0x2f, 0xff, 0x87, 0x34, 0x8e, 0x43, 0x44, 0xc4, 0xde, 0xe9, 0xcb, 0x54, 0x7b, 0x94, 0x32, 0xa6, 0xc2,
    0x23, 0x3d, 0xee, 0x4c, 0x95, 0x0b, 0x42, 0xfa, 0xc3, 0x4e, 0x08, 0x2e, 0xa1, 0x66, 0x28, 0xd9, 0x24, 0xb2, 0x76,
    0x5b, 0xa2, 0x49, 0x6d, 0x8b, 0xd1, 0x25, 0x72, 0xf8, 0xf6, 0x64, 0x86, 0x68, 0x98, 0x16, 0xd4, 0xa4, 0x5c, 0xcc,
    0x5d, 0x65, 0xb6, 0x92, 0x6c, 0x70, 0x48, 0x50, 0xfd, 0xed, 0xb9, 0xda, 0x5e, 0x15, 0x46, 0x57, 0xa7, 0x8d, 0x9d,
    0x84, 0x90, 0xd8, 0xab, 0x00, 0x8c, 0xbc, 0xd3, 0x0a, 0xf7, 0xe4, 0x58, 0x05, 0xb8, 0xb3, 0x45, 0x06, 0xd0, 0x2c,
    0x1e, 0x8f, 0xca, 0x3f, 0x0f, 0x02, 0xc1, 0xaf, 0xbd, 0x03, 0x01, 0x13, 0x8a, 0x6b, 0x3a, 0x91, 0x11, 0x41, 0x4f,
    0x67, 0xdc, 0xea, 0x97, 0xf2, 0xcf, 0xce, 0xf0, 0xb4, 0xe6, 0x73, 0x96, 0xac, 0x74, 0x22, 0xe7, 0xad, 0x35, 0x85,
    0xe2, 0xf9, 0x37, 0xe8, 0x1c, 0x75, 0xdf, 0x6e, 0x47, 0xf1, 0x1a, 0x71, 0x1d, 0x29, 0xc5, 0x89, 0x6f, 0xb7, 0x62,
    0x0e, 0xaa, 0x18, 0xbe, 0x1b, 0xfc, 0x56, 0x3e, 0x4b, 0xc6, 0xd2, 0x79, 0x20, 0x9a, 0xdb, 0xc0, 0xfe, 0x78, 0xcd,
    0x5a, 0xf4, 0x1f, 0xdd, 0xa8, 0x33, 0x88, 0x07, 0xc7, 0x31, 0xb1, 0x12, 0x10, 0x59, 0x27, 0x80, 0xec, 0x5f, 0x60,
    0x51, 0x7f, 0xa9, 0x19, 0xb5, 0x4a, 0x0d, 0x2d, 0xe5, 0x7a, 0x9f, 0x93, 0xc9, 0x9c, 0xef, 0xa0, 0xe0, 0x3b, 0x4d,
    0xae, 0x2a, 0xf5, 0xb0, 0xc8, 0xeb, 0xbb, 0x3c, 0x83, 0x53, 0x99, 0x61, 0x17, 0x2b, 0x04, 0x7e, 0xba, 0x77, 0xd6,
    0x26, 0xe1, 0x69, 0x14, 0x63, 0x55, 0x21, 0x0c, 0x7d
};

// Round constants; entry 0 is never used.
const quint8 cst_rcon[11] = { 0x8d, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36 };

// Doubles x in GF(2^8). When the top bit is shifted out, 0x1b is folded back in to stay within
// eight bits: 0x80 becomes 0x100, then 0x11b, and the cast keeps 0x1b.
inline quint8 xtime(quint8 x)
{
    return static_cast<quint8>((x << 1) ^ (((x >> 7) & 1) * 0x1b));
}

// Product in GF(2^8).
inline quint8 multiply(quint8 x, quint8 y)
{
    // Shift-and-add: x is doubled once per bit of y and added, by XOR, where that bit is set. For
    // 0x80 times 0x03, result takes 0x80, x becomes 0x1b, and result ends as 0x80 ^ 0x1b = 0x9b.
    quint8 result = 0;
    while (y) {
        if (y & 1)
            result ^= x;
        x = xtime(x);
        y >>= 1;
    }
    return result;
}

} // namespace

// Derives the key length in words (m_nk) and bytes (m_keyLen) and the number of rounds (m_nr) from
// level; the three must agree, as expandKey and runCipher rely on them. The mode is stored
// unchecked, and one outside the enum makes runCipher fail.
QAESEncryption::QAESEncryption(Aes level, Mode mode, Padding padding)
    : QObject(nullptr)
    , m_nb(4)
    , m_blocklen(16)
    , m_level(level)
    , m_mode(mode)
    , m_padding(padding)
{
    switch (level) {
    case AES_192:
        m_nk = 6;
        m_keyLen = 24;
        m_nr = 12;
        break;
    case AES_256:
        m_nk = 8;
        m_keyLen = 32;
        m_nr = 14;
        break;
    default:
        // An unknown level is stored as AES_128, so m_level matches the sizes set here.
        m_level = AES_128;
        m_nk = 4;
        m_keyLen = 16;
        m_nr = 10;
        break;
    }
}

// Works through a temporary object, so no state outlives the call.
QByteArray QAESEncryption::Crypt(Aes level, Mode mode, const QByteArray& rawText, const QByteArray& key,
                                 const QByteArray& iv, Padding padding)
{
    return QAESEncryption(level, mode, padding).encode(rawText, key, iv);
}

// The padding argument has no effect on the result, since decode does not remove padding; pass the
// same value to RemovePadding afterwards.
QByteArray QAESEncryption::Decrypt(Aes level, Mode mode, const QByteArray& rawText, const QByteArray& key,
                                   const QByteArray& iv, Padding padding)
{
    return QAESEncryption(level, mode, padding).decode(rawText, key, iv);
}

QByteArray QAESEncryption::ExpandKey(Aes level, Mode mode, const QByteArray& key)
{
    // Neither the mode nor ISO plays a part in the key expansion; they just satisfy the
    // constructor.
    return QAESEncryption(level, mode, ISO).expandKey(key);
}

QByteArray QAESEncryption::RemovePadding(const QByteArray& rawText, Padding padding)
{
    QByteArray result = rawText;
    switch (padding) {
    // The last byte tells how many bytes to drop. The cast to quint8 keeps values from 0x80 up
    // from turning negative where char is signed, and a count beyond the size leaves an empty
    // array.
    case PKCS7: {
        if (!result.isEmpty())
            result.chop(static_cast<quint8>(result.back()));
        break;
    }
    case ISO: {
        // Searching from the end finds the padding marker even when the data holds the same byte:
        // 41 80 80 00 becomes 41 80.
        const int marker = result.lastIndexOf(static_cast<char>(0x80));
        result.truncate(marker < 0 ? 0 : marker);
        break;
    }
    default:
        // Zero padding carries no length, so zeros that end the data itself go too.
        while (!result.isEmpty() && result.back() == '\0')
            result.chop(1);
        break;
    }
    return result;
}

// Builds the round keys as 4-byte words: the key itself first, then each word as the XOR of the
// word m_nk places back and the transformed previous word. The result holds 16 bytes for each of
// m_nr + 1 round keys, so 176, 208 or 240 bytes. A longer key is accepted, but its bytes past
// m_keyLen are ignored.
QByteArray QAESEncryption::expandKey(const QByteArray& key)
{
    if (key.size() < m_keyLen)
        return QByteArray();
    const int words = m_nb * (m_nr + 1);
    QByteArray expanded(4 * words, '\0');
    auto* w = reinterpret_cast<quint8*>(expanded.data());
    const auto* k = reinterpret_cast<const quint8*>(key.constData());
    for (int i = 0; i < 4 * m_nk; ++i)
        w[i] = k[i];

    for (int i = m_nk; i < words; ++i) {
        quint8 temp[4] = { w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3] };
        // The first word of each key-length group is rotated by one byte, substituted and mixed
        // with a round constant. The index i / m_nk starts at 1 and peaks at 10 for AES_128 (i =
        // 40), the last entry of cst_rcon.
        if (i % m_nk == 0) {
            // Kept because temp[0] is overwritten before the rotation needs it for temp[3].
            const quint8 first = temp[0];
            temp[0] = static_cast<quint8>(getSBoxValue(temp[1]) ^ cst_rcon[i / m_nk]);
            temp[1] = getSBoxValue(temp[2]);
            temp[2] = getSBoxValue(temp[3]);
            // Holds for 256-bit keys alone (m_nk is 8), which get one more substitution halfway
            // through each group of eight words.
            temp[3] = getSBoxValue(first);
        } else if (m_nk > 6 && i % m_nk == 4) {
            for (quint8& b : temp)
                b = getSBoxValue(b);
        }
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = static_cast<quint8>(w[4 * (i - m_nk) + j] ^ temp[j]);
    }
    return expanded;
}

quint8 QAESEncryption::getSBoxValue(quint8 num) const
{
    return cst_sbox[num];
}

quint8 QAESEncryption::getSBoxInvert(quint8 num) const
{
    return cst_rsbox[num];
}

// XORs the 16 bytes of the given round key into the block. XOR undoes itself, so invCipher uses
// the same step. m_state must be set, and expKey must be a full expansion, as no bounds are
// checked.
void QAESEncryption::addRoundKey(int round, const QByteArray& expKey)
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    const auto* rk = reinterpret_cast<const quint8*>(expKey.constData()) + round * m_blocklen;
    for (int i = 0; i < m_blocklen; ++i)
        st[i] ^= rk[i];
}

void QAESEncryption::subBytes()
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    for (int i = 0; i < m_blocklen; ++i)
        st[i] = getSBoxValue(st[i]);
}

void QAESEncryption::invSubBytes()
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    for (int i = 0; i < m_blocklen; ++i)
        st[i] = getSBoxInvert(st[i]);
}

// Byte i of the block is row i % 4 of column i / 4; row r turns left by r.
void QAESEncryption::shiftRows()
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    // The rows are read from a copy, since writing in place would overwrite bytes still to be
    // moved. For c = 0 and r = 1, byte 1 comes from old byte 5.
    quint8 old[16];
    std::copy(st, st + 16, old);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            st[4 * c + r] = old[4 * ((c + r) % 4) + r];
}

void QAESEncryption::invShiftRows()
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    quint8 old[16];
    std::copy(st, st + 16, old);
    // Source and target indexes are those of shiftRows swapped, so old byte 1 goes back to byte 5.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            st[4 * ((c + r) % 4) + r] = old[4 * c + r];
}

// Replaces each column by its product with a fixed matrix of factors 1, 2 and 3, where 3a is
// computed as xtime(a) ^ a. The column 01 00 00 00 becomes 02 01 01 03.
void QAESEncryption::mixColumns()
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    for (int c = 0; c < 4; ++c) {
        quint8* col = st + 4 * c;
        // All four inputs are saved first because every output byte depends on each of them.
        const quint8 a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<quint8>(xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3);
        col[1] = static_cast<quint8>(a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3);
        col[2] = static_cast<quint8>(a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3));
        col[3] = static_cast<quint8>((xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3));
    }
}

// Multiplies by the inverse matrix, whose larger factors need multiply. The column 02 01 01 03
// gives 01 00 00 00 again; its first byte is 1c ^ 0b ^ 0d ^ 1b = 01.
void QAESEncryption::invMixColumns()
{
    auto* st = reinterpret_cast<quint8*>(m_state->data());
    for (int c = 0; c < 4; ++c) {
        quint8* col = st + 4 * c;
        const quint8 a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<quint8>(multiply(a0, 0x0e) ^ multiply(a1, 0x0b) ^ multiply(a2, 0x0d) ^ multiply(a3, 0x09));
        col[1] = static_cast<quint8>(multiply(a0, 0x09) ^ multiply(a1, 0x0e) ^ multiply(a2, 0x0b) ^ multiply(a3, 0x0d));
        col[2] = static_cast<quint8>(multiply(a0, 0x0d) ^ multiply(a1, 0x09) ^ multiply(a2, 0x0e) ^ multiply(a3, 0x0b));
        col[3] = static_cast<quint8>(multiply(a0, 0x0b) ^ multiply(a1, 0x0d) ^ multiply(a2, 0x09) ^ multiply(a3, 0x0e));
    }
}

// Encrypts one block; in must hold 16 bytes and expKey must come from expandKey for the same
// level. The steps reach the block through m_state, so one object cannot run two of these calls at
// once.
QByteArray QAESEncryption::cipher(const QByteArray& expKey, const QByteArray& in)
{
    QByteArray output = in;
    m_state = &output;
    addRoundKey(0, expKey);
    for (int round = 1; round < m_nr; ++round) {
        subBytes();
        shiftRows();
        mixColumns();
        addRoundKey(round, expKey);
    }
    // The last round leaves out mixColumns, as AES defines it; invCipher counts on that.
    subBytes();
    shiftRows();
    addRoundKey(m_nr, expKey);
    // output is a local, so the pointer must not outlive this call.
    m_state = nullptr;
    return output;
}

// Undoes cipher by running the inverse steps backwards, from round key m_nr down to 0.
QByteArray QAESEncryption::invCipher(const QByteArray& expKey, const QByteArray& in)
{
    QByteArray output = in;
    m_state = &output;
    addRoundKey(m_nr, expKey);
    for (int round = m_nr - 1; round > 0; --round) {
        invShiftRows();
        invSubBytes();
        // The key must be added before invMixColumns: cipher mixed first and added the key after,
        // and the round keys are used here as expanded, without a transformation of their own.
        addRoundKey(round, expKey);
        invMixColumns();
    }
    invShiftRows();
    invSubBytes();
    addRoundKey(0, expKey);
    m_state = nullptr;
    return output;
}

// The result is as long as the shorter input; the surplus of the longer one is dropped.
QByteArray QAESEncryption::byteXor(const QByteArray& a, const QByteArray& b) const
{
    const int size = qMin(a.size(), b.size());
    QByteArray result(size, '\0');
    for (int i = 0; i < size; ++i)
        result[i] = static_cast<char>(a.at(i) ^ b.at(i));
    return result;
}

QByteArray QAESEncryption::getPadding(int currSize, int alignment) const
{
    // The outer modulo turns a full block of padding into none: 20 bytes give (16 - 4) % 16 = 12,
    // while 32 bytes give 16 % 16 = 0.
    const int size = (alignment - currSize % alignment) % alignment;
    if (size == 0)
        return QByteArray();
    switch (m_padding) {
    case PKCS7:
        return QByteArray(size, static_cast<char>(size));
    case ISO:
        return QByteArray(1, static_cast<char>(0x80)) + QByteArray(size - 1, '\0');
    default:
        return QByteArray(size, '\0');
    }
}

// ECB takes no vector, so whatever is passed is accepted and later ignored.
bool QAESEncryption::validIv(const QByteArray& iv) const
{
    return m_mode == ECB || (!iv.isNull() && iv.size() == m_blocklen);
}

QByteArray QAESEncryption::encode(const QByteArray& rawText, const QByteArray& key, const QByteArray& iv)
{
    if (!validIv(iv))
        return QByteArray();
    if (key.size() < m_keyLen)
        return QByteArray();

    // Padding is added in every mode, so CFB and OFB output also comes in whole blocks: 20 bytes
    // of text give 32 bytes.
    const QByteArray text = rawText + getPadding(rawText.size(), m_blocklen);
    return runCipher(true, key, iv, text);
}

QByteArray QAESEncryption::decode(const QByteArray& rawText, const QByteArray& key, const QByteArray& iv)
{
    if (!validIv(iv))
        return QByteArray();
    // CFB and OFB work as streams and take cipher text of any length.
    if ((m_mode == ECB || m_mode == CBC) && rawText.size() % m_blocklen != 0)
        return QByteArray();
    if (key.size() < m_keyLen)
        return QByteArray();

    return runCipher(false, key, iv, rawText);
}

// Makes the same checks as decode and must be kept in step with it. The text is cleared on
// failure, so a partly written buffer is not taken for plain text.
void QAESEncryption::decodeInPlace(QByteArray& text, const QByteArray& key, const QByteArray& iv)
{
    if (!validIv(iv) || ((m_mode == ECB || m_mode == CBC) && text.size() % m_blocklen != 0) || key.size() < m_keyLen) {
        text.clear();
        return;
    }
    // Without padding, the cipher gives as many bytes as it takes.
    const int written = runCipher(false, key, iv, text.constData(), text.size(), text.data());
    if (written < 0)
        text.clear();
    else
        text.truncate(written);
}

// The whole text goes through the crypto library's AES in one call: the
// block operations above give the same bytes one block at a time, a
// hundred times slower. No padding is added or taken there.
QByteArray QAESEncryption::runCipher(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                     const QByteArray& text) const
{
    // The spare block is room the library may ask for on top of the input size; truncate cuts the
    // array back to what was written.
    QByteArray result(text.size() + m_blocklen, Qt::Uninitialized);
    const int written = runCipher(encrypt, key, iv, text.constData(), text.size(), result.data());
    if (written < 0)
        return QByteArray();
    result.truncate(written);
    return result;
}

int QAESEncryption::runCipher(bool encrypt, const QByteArray& key, const QByteArray& iv, const char* in, int size,
                              char* output) const
{
    const EVP_CIPHER* cipher = nullptr;
    switch (m_mode) {
    case ECB:
        cipher = m_keyLen == 32 ? EVP_aes_256_ecb() : m_keyLen == 24 ? EVP_aes_192_ecb() : EVP_aes_128_ecb();
        break;
    case CBC:
        cipher = m_keyLen == 32 ? EVP_aes_256_cbc() : m_keyLen == 24 ? EVP_aes_192_cbc() : EVP_aes_128_cbc();
        break;
    case CFB:
        cipher = m_keyLen == 32 ? EVP_aes_256_cfb128() : m_keyLen == 24 ? EVP_aes_192_cfb128() : EVP_aes_128_cfb128();
        break;
    case OFB:
        cipher = m_keyLen == 32 ? EVP_aes_256_ofb() : m_keyLen == 24 ? EVP_aes_192_ofb() : EVP_aes_128_ofb();
        break;
    }
    // A mode outside the enum leaves cipher null. Empty input also ends here, so encoding or
    // decoding an empty text gives the same empty result as a failure.
    if (!cipher || size <= 0)
        return -1;

    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context)
        return -1;
    auto* out = reinterpret_cast<unsigned char*>(output);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = m_mode == ECB ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    int written = 0;
    int last = 0;
    // The order matters: the padding setting needs an initialised context, and the final call
    // writes behind the bytes that the update counted in written. Library padding is off because
    // getPadding has already filled the last block, and decryption must return as many bytes as it
    // was given for the in-place use. The first step to fail skips the rest.
    const bool ok = EVP_CipherInit_ex(context, cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) == 1
                    && EVP_CIPHER_CTX_set_padding(context, 0) == 1
                    && EVP_CipherUpdate(context, out, &written, reinterpret_cast<const unsigned char*>(in), size) == 1
                    && EVP_CipherFinal_ex(context, out + written, &last) == 1;
    // Reached on success and failure alike, so the context is not leaked.
    EVP_CIPHER_CTX_free(context);
    return ok ? written + last : -1;
}

// Uses the padding chosen at construction, so it fits the output of decode on an object set up
// like the one that encoded.
QByteArray QAESEncryption::removePadding(const QByteArray& rawText)
{
    return RemovePadding(rawText, m_padding);
}

} // namespace tesyra::common
