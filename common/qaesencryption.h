#pragma once

#include <QByteArray>
#include <QObject>

#include "common/common_global.h"

namespace tesyra::common {

// AES (FIPS-197) with 128-, 192- and 256-bit keys in ECB, CBC, CFB (full
// 16-byte feedback) and OFB mode, with zero, PKCS#7 or ISO 7816-4 padding.
class TESYRA_COMMON_EXPORT QAESEncryption : public QObject
{
    Q_OBJECT
public:
    // Fixed underlying types: any int is a valid value (unknown sizes act as
    // AES_128, unknown paddings as ZERO).
    enum Aes : int { AES_128 = 0, AES_192 = 1, AES_256 = 2 };
    enum Mode : int { ECB = 0, CBC = 1, CFB = 2, OFB = 3 };
    enum Padding : int { ZERO = 0, PKCS7 = 1, ISO = 2 };

    QAESEncryption(Aes level, Mode mode, Padding padding = ISO);

    static QByteArray Crypt(Aes level, Mode mode, const QByteArray& rawText, const QByteArray& key,
                            const QByteArray& iv = QByteArray(), Padding padding = ISO);
    static QByteArray Decrypt(Aes level, Mode mode, const QByteArray& rawText, const QByteArray& key,
                              const QByteArray& iv = QByteArray(), Padding padding = ISO);
    static QByteArray ExpandKey(Aes level, Mode mode, const QByteArray& key);
    static QByteArray RemovePadding(const QByteArray& rawText, Padding padding);

    // Empty results: a key shorter than the key size, an initialisation vector
    // that is not 16 bytes (all modes but ECB), or ECB/CBC cipher text that is
    // not made of whole blocks.
    QByteArray encode(const QByteArray& rawText, const QByteArray& key, const QByteArray& iv = QByteArray());
    QByteArray decode(const QByteArray& rawText, const QByteArray& key, const QByteArray& iv = QByteArray());
    // decode() into text's own storage, without a second buffer of its
    // size; text is emptied where decode() gives an empty result.
    void decodeInPlace(QByteArray& text, const QByteArray& key, const QByteArray& iv = QByteArray());
    QByteArray removePadding(const QByteArray& rawText);
    QByteArray expandKey(const QByteArray& key);

private:
    quint8 getSBoxValue(quint8 num) const;
    quint8 getSBoxInvert(quint8 num) const;
    void addRoundKey(int round, const QByteArray& expKey);
    void subBytes();
    void shiftRows();
    void mixColumns();
    void invMixColumns();
    void invSubBytes();
    void invShiftRows();
    QByteArray getPadding(int currSize, int alignment) const;
    QByteArray cipher(const QByteArray& expKey, const QByteArray& in);
    QByteArray invCipher(const QByteArray& expKey, const QByteArray& in);
    QByteArray byteXor(const QByteArray& a, const QByteArray& b) const;
    bool validIv(const QByteArray& iv) const;
    QByteArray runCipher(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& text) const;
    // The cipher of size bytes at in into out, which is in itself or has
    // room for size + 16 bytes; the size written, -1 on a failure.
    int runCipher(bool encrypt, const QByteArray& key, const QByteArray& iv, const char* in, int size, char* out) const;

    int m_nb;
    int m_blocklen;
    Aes m_level;
    Mode m_mode;
    int m_nk;
    int m_keyLen;
    int m_nr;
    Padding m_padding;
    QByteArray* m_state = nullptr;
};

} // namespace tesyra::common
