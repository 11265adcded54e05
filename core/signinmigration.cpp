/*
 * Turns sign-in data that still holds scrambled passwords into records without a password, moving
 * the passwords that must stay remembered into the desktop's secret store. One run gathers in
 * memory first: it scans the settings for records, unscrambles their passwords and builds the new
 * user objects. It then offers the selected passwords to the store, and only after that rewrites
 * the records and removes the old keys, so a run cut short before the rewriting leaves the old
 * data for the next start.
 */
#include "core/signinmigration.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSettings>
#include <QTimer>

#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/passwordverifier.h"
#include "common/privatefile.h"
#include "core/passwordkeeper.h"
#include "core/settingskeys.h"

namespace tesyra::core {

using common::LogManager;

// Of these five keys, run() removes the two that hold a password; the login, the remember switch
// and the debug mail are only read.
const QString SignInMigration::cst_remembered_password = QStringLiteral("password");
const QString SignInMigration::cst_remembered_login = QStringLiteral("username");
const QString SignInMigration::cst_remember = QStringLiteral("remember");
const QString SignInMigration::cst_debug_account_mail = QStringLiteral("debug_account_mail");
const QString SignInMigration::cst_debug_account_password = QStringLiteral("debug_account_password");

namespace {

const QString cst_user = QStringLiteral("user");
const QString cst_password = QStringLiteral("password");

// A login with its password already unscrambled; it lives in memory only for the length of a run.
struct Secret
{
    QString login;
    QString password;
};

// The user object of a sign-in record, or an empty object for any other value.
QJsonObject recordUser(const QVariant& value)
{
    // Records are found by their shape, since their keys are logins, so values of unrelated
    // settings come through here too; only text can be a record.
    if (value.userType() != QMetaType::QByteArray && value.userType() != QMetaType::QString)
        return QJsonObject();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    // A missing or non-object "user" gives an empty object, which the caller skips because it has
    // no password.
    return document.object().value(cst_user).toObject();
}

// Adds the secret unless the login already has one: the first found wins.
void addSecret(QList<Secret>& secrets, const QString& login, const QString& password)
{
    if (login.isEmpty() || password.isEmpty())
        return;
    for (const Secret& secret : secrets) {
        if (secret.login == login)
            return;
    }
    secrets << Secret { login, password };
}

// Gives each secret to the secret store; answers how many it took.
int keepInStore(const QList<Secret>& secrets, int timeoutMs)
{
    int kept = 0;
    PasswordKeeper keeper;
    for (const Secret& secret : secrets) {
        QEventLoop loop;
        bool stored = false;
        bool answered = false;
        // With the loop as context, the connection ends with this round, so a late answer cannot
        // reach the local variables captured by reference.
        QObject::connect(&keeper, &PasswordKeeper::kept, &loop, [&](const QString& login, bool done) {
            if (login != secret.login)
                return;
            stored = done;
            answered = true;
            loop.quit();
        });
        // Bounds the wait: without it a silent store would hold the loop, and the caller, forever.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        keeper.keep(secret.login, secret.password);
        // The answer may come while keep() is still running; quitting a loop not yet started has
        // no effect, so exec() would then sit out the whole time-out.
        if (!answered)
            loop.exec();
        if (stored)
            ++kept;
        // A store that did not answer in time is not asked again.
        if (!answered)
            break;
    }
    return kept;
}

} // namespace

SignInMigration::Outcome SignInMigration::run(int storeTimeoutMs)
{
    Outcome outcome;
    const common::PasswordTool tool;
    QSettings settings;

    // The records signed in remotely hold the password the service took:
    // they come first for their login.
    QList<Secret> recovered;
    QList<QPair<QString, QJsonObject>> records;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key == cst_remembered_password || key == cst_debug_account_password)
            continue;
        QJsonObject user = recordUser(settings.value(key));
        const QString scrambled = user.value(cst_password).toString();
        // An empty password marks a record already in the new form, or no record at all; this
        // makes a second run harmless.
        if (scrambled.isEmpty())
            continue;
        const QString plain = tool.decrypt(scrambled);
        // A verifier already in the record is left alone. A password that cannot be unscrambled
        // yields none, yet its record is still rewritten below.
        if (!plain.isEmpty() && !user.value(settings::cst_record_verifier).isString()) {
            const QString verifier = common::PasswordVerifier::make(plain);
            if (!verifier.isEmpty()) {
                user.insert(settings::cst_record_verifier, verifier);
                ++outcome.verifiers;
            }
        }
        addSecret(recovered, key, plain);
        user.insert(cst_password, QString());
        user.insert(QStringLiteral("token"), QString());
        records << qMakePair(key, user);
    }
    const QString rememberedScramble = settings.value(cst_remembered_password).toString();
    const QString debugScramble = settings.value(cst_debug_account_password).toString();
    // Tests for presence, not content, so that a key with an empty value is removed too.
    const bool olderKeys = settings.contains(cst_remembered_password) || settings.contains(cst_debug_account_password);
    if (records.isEmpty() && !olderKeys)
        return outcome;

    // What goes to the secret store is what the new form keeps there: the
    // password Remember was on for, and the debug account's.
    QList<Secret> toKeep;
    const QString rememberedLogin = settings.value(cst_remembered_login).toString();
    if (settings.value(cst_remember).toBool() && !rememberedLogin.isEmpty()) {
        for (const Secret& secret : recovered) {
            if (secret.login == rememberedLogin)
                addSecret(toKeep, secret.login, secret.password);
        }
        // Counts only when no record gave a password for this login, as addSecret keeps the first
        // one.
        addSecret(toKeep, rememberedLogin, tool.decrypt(rememberedScramble));
    }
    const QString debugMail = settings.value(cst_debug_account_mail).toString();
    if (!debugScramble.isEmpty())
        addSecret(toKeep, debugMail, tool.decrypt(debugScramble));
    if (!toKeep.isEmpty()) {
        outcome.kept = keepInStore(toKeep, storeTimeoutMs);
        // Includes secrets never offered: with two to keep and no answer for the first, kept is 0
        // and notKept is 2.
        outcome.notKept = toKeep.size() - outcome.kept;
    }

    common::PrivateFile::prepareSettingsFile();
    for (const auto& record : records) {
        // Only the user object is written back; other top-level members of the old record are not
        // carried over.
        settings.setValue(record.first,
                          QJsonDocument(QJsonObject { { cst_user, record.second } }).toJson(QJsonDocument::Compact));
        ++outcome.records;
        ++outcome.removed;
    }
    for (const QString& key : { cst_remembered_password, cst_debug_account_password }) {
        if (settings.contains(key)) {
            settings.remove(key);
            ++outcome.removed;
        }
    }
    // Forces the write now, so that status() below reflects its result.
    settings.sync();

    LogManager& log = LogManager::GetInstance();
    if (settings.status() != QSettings::NoError) {
        outcome.failed = true;
        log.errorLog(QStringLiteral("Cannot rewrite the settings store %1: the older sign-in records stay as they are")
                         .arg(settings.fileName()));
        return outcome;
    }
    log.infoLog(QStringLiteral("Sign-in data of an older version turned into the new form: %1 record(s) rewritten "
                               "(%2 with an offline check), %3 scrambled password(s) removed, %4 kept in the "
                               "secret store, %5 not kept")
                    .arg(outcome.records)
                    .arg(outcome.verifiers)
                    .arg(outcome.removed)
                    .arg(outcome.kept)
                    .arg(outcome.notKept));
    return outcome;
}

} // namespace tesyra::core
