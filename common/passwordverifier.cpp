/*
 * Makes and checks password verifiers with OpenSSL's PBKDF2. make() draws a salt, derives a key
 * and writes both with the iteration count into one text; matches() takes that text apart, checks
 * each field and derives again with the stored salt and count. Because the count travels in the
 * text, verifiers made with another count inside the limits still match.
 */
#include "common/passwordverifier.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tesyra::common {

namespace {

const QString cst_scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // The encoding is part of the result: another one would break stored verifiers of passwords
    // with non-ASCII characters.
    const QByteArray secret = password.toUtf8();
    QByteArray key(PasswordVerifier::cst_key_size, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), iterations,
                                     EVP_sha256(), key.size(), reinterpret_cast<unsigned char*>(key.data()));
    // An empty array means failure, since a derived key has cst_key_size bytes.
    return ok == 1 ? key : QByteArray();
}

} // namespace

QString PasswordVerifier::make(const QString& password)
{
    QByteArray salt(cst_salt_size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        return QString();
    const QByteArray key = derive(password, salt, cst_iterations);
    if (key.isEmpty())
        return QString();
    // Neither the scheme, the number nor Base64 contains '$', so splitting at it gives back
    // exactly four fields.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(cst_scheme, QString::number(cst_iterations), QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(key.toBase64()));
}

bool PasswordVerifier::isVerifier(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    return parts.size() == 4 && parts.at(0) == cst_scheme;
}

bool PasswordVerifier::matches(const QString& password, const QString& verifier)
{
    if (!isVerifier(verifier))
        return false;
    const QStringList parts = verifier.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok, 10);
    // Checked before deriving, so the text cannot demand more than cst_max_iterations rounds of
    // work.
    if (!ok || iterations < cst_min_iterations || iterations > cst_max_iterations)
        return false;
    const auto decode = [](const QString& text) {
        // Without this option, invalid characters would be skipped and a damaged field could still
        // decode.
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts.at(2));
    const auto expected = decode(parts.at(3));
    // The size check keeps the comparison below, which reads cst_key_size bytes, inside the
    // decoded array.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() != cst_key_size)
        return false;
    const QByteArray key = derive(password, salt.decoded, iterations);
    return key.size() == cst_key_size
           && CRYPTO_memcmp(key.constData(), expected.decoded.constData(), cst_key_size) == 0;
}

bool PasswordVerifier::sameText(const QString& a, const QString& b)
{
    // Hashing gives both sides 32 bytes, so texts of different length can be compared too.
    const QByteArray ha = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray hb = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    return CRYPTO_memcmp(ha.constData(), hb.constData(), ha.size()) == 0;
}

} // namespace tesyra::common
