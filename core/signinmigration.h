#pragma once

#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// Turns the sign-in secrets an older version left scrambled in the
// application's settings store into the new form, once, at start:
// - each user record holding a scrambled password gets the verifier of
//   that password (the offline check) and loses the scrambled copy;
// - the sign-in view's remembered password ("password") and the designer's
//   debug account password ("debug_account_password") are removed;
// - the passwords Remember kept (the remembered login's) and the debug
//   account's go to the secret store where one answers.
// A scrambled copy goes even when nothing can be kept of it (no secret
// store, a damaged scramble). It is the one reader of these older forms.
class TESYRA_CORE_EXPORT SignInMigration
{
public:
    // Keys of the older forms in the flat group of the settings store.
    static const QString cst_remembered_password;
    static const QString cst_remembered_login;
    static const QString cst_remember;
    static const QString cst_debug_account_mail;
    static const QString cst_debug_account_password;

    struct Outcome
    {
        // User records rewritten, and those given a verifier.
        int records = 0;
        int verifiers = 0;
        // Scrambled copies removed (records and keys).
        int removed = 0;
        // Passwords the secret store took, and those it could not take.
        int kept = 0;
        int notKept = 0;
        // The settings store could not be written: the older forms stay.
        bool failed = false;
    };

    // Runs over the default settings store; waits for the secret store at
    // most storeTimeoutMs for each password it is given.
    static Outcome run(int storeTimeoutMs = 30000);
};

} // namespace tesyra::core
