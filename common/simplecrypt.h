/*
 * Keeps a key, two mode settings and the last error, and turns bytes or text into scrambled bytes
 * or Base64 text and back. Set a key before the first call in either direction. Each encrypt or
 * decrypt call overwrites the last error, so read it before the next call. The mode settings shape
 * encrypting alone, as the scrambled data carries flags for decrypting.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include "common/common_global.h"

namespace tesyra::common {

// Reversible, key-dependent scrambling of small values kept on this machine
// (format version 3), with an optional checksum or hash and compression.
class TESYRA_COMMON_EXPORT SimpleCrypt
{
public:
    enum CompressionMode {
        CompressionAuto = 0, // compress when the result is shorter
        CompressionAlways = 1,
        CompressionNever = 2
    };
    enum IntegrityProtectionMode {
        ProtectionNone = 0,
        ProtectionChecksum = 1, // CRC-16 (ISO 3309)
        ProtectionHash = 2 // SHA-1
    };
    enum Error { ErrorNoError = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3 };

    SimpleCrypt();
    explicit SimpleCrypt(quint64 key);
    SimpleCrypt(const SimpleCrypt& other) = default;
    SimpleCrypt(SimpleCrypt&& other) = default;
    SimpleCrypt& operator=(const SimpleCrypt& other) = default;
    SimpleCrypt& operator=(SimpleCrypt&& other) = default;

    void setKey(quint64 key);
    bool hasKey() const;

    void setCompressionMode(CompressionMode mode);
    CompressionMode compressionMode() const;
    void setIntegrityProtectionMode(IntegrityProtectionMode mode);
    IntegrityProtectionMode integrityProtectionMode() const;
    Error lastError() const;

    QByteArray encryptToByteArray(QByteArray plaintext);
    QByteArray encryptToByteArray(const QString& plaintext);
    QString encryptToString(const QString& plaintext);
    QString encryptToString(const QByteArray& plaintext);

    QByteArray decryptToByteArray(QByteArray cypher);
    // Takes Base64 text, as encryptToString() gives it, not the raw bytes.
    QByteArray decryptToByteArray(const QString& cyphertext);
    QString decryptToString(const QString& cyphertext);
    QString decryptToString(const QByteArray& cypher);

private:
    void splitKey();

    quint64 m_key = 0;
    // Eight bytes once a key is set, empty before; derived from m_key, so both must change
    // together.
    QVector<char> m_keyParts;
    CompressionMode m_compressionMode = CompressionAuto;
    IntegrityProtectionMode m_protectionMode = ProtectionChecksum;
    Error m_lastError = ErrorNoError;
};

} // namespace tesyra::common
