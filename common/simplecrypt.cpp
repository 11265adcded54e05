/*
 * Scrambles bytes by XOR with the eight bytes of a 64-bit key, each result chained into the next
 * byte. Encrypting compresses, adds a checksum or hash, prepends a random byte and scrambles; two
 * plain bytes, version and flags, go in front. Decrypting undoes these steps in reverse and takes
 * its choices from the flags, not from the object's settings. A key must be set first. An empty
 * result can mean a failure or an empty plaintext, so callers tell them apart by lastError().
 */
#include "common/simplecrypt.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

namespace tesyra::common {

namespace {

constexpr char cst_version = 3;
constexpr char cst_flagCompressed = 0x01;
constexpr char cst_flagChecksum = 0x02;
constexpr char cst_flagHash = 0x04;
constexpr int cst_hashSize = 20;

quint32 readBigEndian32(const QByteArray& bytes)
{
    // Unsigned bytes, as a signed byte of 0x80 or above would extend its sign into the higher
    // bits. 00 00 01 02 gives 258.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// qUncompress answers an empty array both for an empty payload and for data
// it cannot read; its header gives the expected size and tells them apart.
bool uncompress(const QByteArray& payload, QByteArray* out)
{
    if (payload.size() < 4)
        return false;
    const quint32 expected = readBigEndian32(payload);
    // zlib inflates at most about 1032 to 1: a larger header is forged and
    // would only make qUncompress allocate for nothing.
    if (expected / 1032 > quint32(payload.size()))
        return false;
    *out = qUncompress(payload);
    // An empty plaintext compresses to four zero bytes, which pass here as 0 == 0.
    return quint32(out->size()) == expected;
}

} // namespace

SimpleCrypt::SimpleCrypt() = default;

SimpleCrypt::SimpleCrypt(quint64 key)
    : m_key(key)
{
    splitKey();
}

void SimpleCrypt::setKey(quint64 key)
{
    m_key = key;
    splitKey();
}

// A key of 0 counts as set, because splitKey() makes eight parts from the value; the default
// constructor leaves the list empty.
bool SimpleCrypt::hasKey() const
{
    return !m_keyParts.isEmpty();
}

// Lowest byte first: key 0x0102 gives 0x02, 0x01 and six zeros. Another order would make stored
// values unreadable.
void SimpleCrypt::splitKey()
{
    m_keyParts.clear();
    m_keyParts.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyParts[i] = static_cast<char>((m_key >> (8 * i)) & 0xff);
}

void SimpleCrypt::setCompressionMode(CompressionMode mode)
{
    m_compressionMode = mode;
}
SimpleCrypt::CompressionMode SimpleCrypt::compressionMode() const
{
    return m_compressionMode;
}
void SimpleCrypt::setIntegrityProtectionMode(IntegrityProtectionMode mode)
{
    m_protectionMode = mode;
}
SimpleCrypt::IntegrityProtectionMode SimpleCrypt::integrityProtectionMode() const
{
    return m_protectionMode;
}
SimpleCrypt::Error SimpleCrypt::lastError() const
{
    return m_lastError;
}

QByteArray SimpleCrypt::encryptToByteArray(QByteArray plaintext)
{
    if (!hasKey()) {
        qWarning("No key set.");
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }

    char flags = 0;
    QByteArray payload = plaintext;
    if (m_compressionMode == CompressionAlways) {
        payload = qCompress(plaintext, 9);
        flags |= cst_flagCompressed;
    } else if (m_compressionMode == CompressionAuto) {
        const QByteArray compressed = qCompress(plaintext, 9);
        // qCompress adds a header, so short input tends to grow and is then stored as it is, with
        // the flag unset.
        if (compressed.size() < plaintext.size()) {
            payload = compressed;
            flags |= cst_flagCompressed;
        }
    }

    QByteArray integrity;
    if (m_protectionMode == ProtectionChecksum) {
        flags |= cst_flagChecksum;
        // Taken over the payload after compression, so decrypting can check it before it inflates
        // anything.
        const quint16 sum = qChecksum(payload.constData(), static_cast<uint>(payload.size()));
        integrity.append(static_cast<char>(sum >> 8));
        integrity.append(static_cast<char>(sum & 0xff));
    } else if (m_protectionMode == ProtectionHash) {
        flags |= cst_flagHash;
        integrity = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }

    QByteArray body;
    body.reserve(1 + integrity.size() + payload.size());
    // Chaining carries this byte into those after it, so one plaintext can give up to 256
    // different results.
    body.append(static_cast<char>(QRandomGenerator::global()->generate() & 0xff));
    body.append(integrity);
    body.append(payload);

    char last = 0;
    for (int i = 0; i < body.size(); ++i) {
        // With key 1 and no checksum, a random byte 0x10 becomes 0x10 ^ 0x01 = 0x11, and a
        // following 0x41 becomes 0x41 ^ 0x00 ^ 0x11 = 0x50.
        body[i] = static_cast<char>(body.at(i) ^ m_keyParts.at(i % 8) ^ last);
        last = body.at(i);
    }

    QByteArray result;
    result.reserve(2 + body.size());
    // These two stay unscrambled, since decrypting reads them before it touches the body.
    result.append(cst_version);
    result.append(flags);
    result.append(body);
    m_lastError = ErrorNoError;
    return result;
}

QByteArray SimpleCrypt::encryptToByteArray(const QString& plaintext)
{
    return encryptToByteArray(plaintext.toUtf8());
}

QString SimpleCrypt::encryptToString(const QString& plaintext)
{
    return QString::fromLatin1(encryptToByteArray(plaintext.toUtf8()).toBase64());
}

QString SimpleCrypt::encryptToString(const QByteArray& plaintext)
{
    return QString::fromLatin1(encryptToByteArray(plaintext).toBase64());
}

QByteArray SimpleCrypt::decryptToByteArray(QByteArray cypher)
{
    if (!hasKey()) {
        qWarning("No key set.");
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    // Version, flags and random byte are the least there can be; empty input ends here too.
    if (cypher.size() < 3) {
        m_lastError = ErrorUnknownVersion;
        return QByteArray();
    }
    if (cypher.at(0) != cst_version) {
        qWarning("Invalid version or not a cyphertext.");
        m_lastError = ErrorUnknownVersion;
        return QByteArray();
    }

    const char flags = cypher.at(1);
    QByteArray body = cypher.mid(2);
    char last = 0;
    for (int i = 0; i < body.size(); ++i) {
        // Kept before the overwrite, because the chain runs over the scrambled bytes: 0x50 ^ 0x00
        // ^ 0x11 gives 0x41 back.
        const char current = body.at(i);
        body[i] = static_cast<char>(current ^ m_keyParts.at(i % 8) ^ last);
        last = current;
    }
    body.remove(0, 1); // the random byte

    bool intact = true;
    if (flags & cst_flagChecksum) {
        if (body.size() < 2) {
            intact = false;
        } else {
            const auto* p = reinterpret_cast<const uchar*>(body.constData());
            const quint16 stored = static_cast<quint16>((p[0] << 8) | p[1]);
            // The sum covers the payload alone, so its own two bytes go first.
            body.remove(0, 2);
            intact = stored == qChecksum(body.constData(), static_cast<uint>(body.size()));
        }
    } else if (flags & cst_flagHash) {
        if (body.size() < cst_hashSize) {
            intact = false;
        } else {
            const QByteArray stored = body.left(cst_hashSize);
            body.remove(0, cst_hashSize);
            intact = stored == QCryptographicHash::hash(body, QCryptographicHash::Sha1);
        }
    }
    if (intact && (flags & cst_flagCompressed)) {
        QByteArray plain;
        intact = uncompress(body, &plain);
        body = plain;
    }
    if (!intact) {
        m_lastError = ErrorIntegrityFailed;
        return QByteArray();
    }

    m_lastError = ErrorNoError;
    return body;
}

QByteArray SimpleCrypt::decryptToByteArray(const QString& cyphertext)
{
    // fromBase64() skips characters outside its alphabet, so bad text shows up just in the checks
    // on the decoded bytes.
    return decryptToByteArray(QByteArray::fromBase64(cyphertext.toUtf8()));
}

QString SimpleCrypt::decryptToString(const QString& cyphertext)
{
    return QString::fromUtf8(decryptToByteArray(cyphertext));
}

QString SimpleCrypt::decryptToString(const QByteArray& cypher)
{
    return QString::fromUtf8(decryptToByteArray(cypher));
}

} // namespace tesyra::common
