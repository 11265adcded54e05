#pragma once

#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// A slow, salted check value of a password (PBKDF2-HMAC-SHA256 with a random
// salt of its own), from which the password cannot be read back. Its text
// form is "pbkdf2-sha256$<iterations>$<salt, Base64>$<derived key, Base64>".
class TESYRA_COMMON_EXPORT PasswordVerifier
{
public:
    static constexpr int cst_iterations = 600000;
    static constexpr int cst_salt_size = 16;
    static constexpr int cst_key_size = 32;
    // Iteration counts a verifier text may give; outside them it matches nothing.
    static constexpr int cst_min_iterations = 100000;
    static constexpr int cst_max_iterations = 10000000;

    // A new verifier of password with a fresh salt; empty when no random
    // salt could be had.
    static QString make(const QString& password);
    // True when verifier is a well-formed verifier text of password; the
    // derived keys are compared in constant time.
    static bool matches(const QString& password, const QString& verifier);
    // True when text has the form of a verifier (prefix and field count).
    static bool isVerifier(const QString& text);
    // Equality of two texts that takes the same time wherever they differ.
    static bool sameText(const QString& a, const QString& b);
};

} // namespace tesyra::common
