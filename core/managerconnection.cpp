/*
 * Signs a user in, first against the record kept in the settings store, else by posting a salted
 * hash to the web service. A match with the record completes the sign-in inside the call, while a
 * service sign-in completes later in onFinished(). Both paths hand a filled user to takeUser(),
 * which derives login, language, rights and id from it, and emit the change signals afterwards.
 * m_password holds the stored form of the password, so the hash and the verifier are made from the
 * decrypted text.
 */
#include "core/managerconnection.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>

#include "common/exception.h"
#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/passwordverifier.h"
#include "common/privatefile.h"
#include "core/settingskeys.h"
#include "core/webserviceprotocol.h"

namespace tesyra::core {

using common::LogManager;

// The service has to hash with the same value: changing it on one side only makes the hashes
// differ and sign-ins fail.
const QString ManagerConnection::cst_login_salt =
    QStringLiteral("Wq3vTn8LbRz2MeYs6GhKa4UdXo1PcJf7NiBw5QtEr9HmZy0SgDkVl2AuOx8CjFn3");
const QString ManagerConnection::cst_setting_login_salt = settings::cst_login_salt;

ManagerConnection::ManagerConnection(QObject* parent)
    : WebApiManager(parent)
{
}

ManagerConnection::~ManagerConnection() = default;

QString ManagerConnection::loginSalt()
{
    // An empty setting counts as absent and gives the default.
    const QString salt = QSettings().value(cst_setting_login_salt).toString();
    return salt.isEmpty() ? cst_login_salt : salt;
}

QString ManagerConnection::passwordHash(const QString& password, const QString& salt)
{
    // The three calls hash the joined bytes: password "ab" with salt "x" gives the digest of
    // "abxab". Its 32 bytes become 64 hexadecimal characters.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(password.toLocal8Bit());
    hash.addData(salt.toLocal8Bit());
    hash.addData(password.toLocal8Bit());
    return QString::fromLatin1(hash.result().toHex());
}

// Emits nothing, so callers signal the changes themselves. It overwrites m_login and m_password
// from the user, which must therefore carry both before the call.
void ManagerConnection::takeUser(const datamodel::User& user)
{
    m_user = user;
    m_login = m_user.mail();
    m_password = m_user.password();
    m_language = m_user.language().getCode();
    m_userLanguage = m_language;
    // Level 999 and above is admin and moderator, 1 to 998 moderator only, 0 and below neither.
    m_isAdmin = m_user.accessLevel() > 998;
    m_isModerator = m_user.accessLevel() > 0;
    m_userId = m_user.databaseId();
}

bool ManagerConnection::connection(const QString& username, const QString& password)
{
    return connection(username, password, true);
}

bool ManagerConnection::connection(const QString& username, const QString& password, bool encrypt)
{
    const common::PasswordTool tool;
    // Kept for onFinished(), which uses it as the user's mail, and for storeRecord(), which uses
    // it as the settings key.
    m_lastUsername = username;
    m_password = encrypt ? tool.encrypt(password) : password;
    // Without encrypt the password comes in its stored form.
    const QString plain = encrypt ? password : tool.decrypt(password);

    QSettings settings;
    // An empty password or a name without a record goes on to the service.
    if (m_localConnection && !plain.isEmpty() && settings.contains(username)) {
        const QByteArray stored = settings.value(username).toByteArray();
        datamodel::User record;
        QString verifier;
        try {
            record.fromJson(stored);
            verifier = QJsonDocument::fromJson(stored)
                           .object()
                           .value(QStringLiteral("user"))
                           .toObject()
                           .value(settings::cst_record_verifier)
                           .toString();
        } catch (const common::Exception&) {
            // The verifier is read after fromJson(), so it is still empty when that call throws.
            record.clean();
        }
        record.setToken(QString());
        // Only the verifier is checked: a scrambled password an older
        // version left is turned at start (SignInMigration), never read here.
        if (common::PasswordVerifier::matches(plain, verifier)) {
            // The record is stored without a password. Without this line takeUser() would
            // overwrite m_password with an empty one.
            record.setPassword(m_password);
            takeUser(record);
            m_connected = true;
            emit localConnectionChanged(m_localConnection);
            emit userChanged(m_user);
            emit userIdChanged(m_userId);
            emit languageChanged(m_language);
            emit loginChanged(m_login);
            emit passwordChanged(m_password);
            emit userLanguageChanged(m_userLanguage);
            emit isAdminChanged(m_isAdmin);
            emit isModeratorChanged(m_isModerator);
            emit connectedChanged(true);
            return true;
        }
    }

    // A wrong password or missing record ends up here too. The earlier request is stopped before
    // its state is reset for the new one.
    if (m_running)
        stop();
    reset();
    m_connected = false;
    m_token.clear();

    // The return value only concerns the request. Whether the sign-in succeeded is known in
    // onFinished(), through connectedChanged.
    return postForm(WebServiceProtocol::cst_user_login,
                    WebServiceProtocol::login(username, passwordHash(plain, loginSalt())), false);
}

void ManagerConnection::storeRecord(const QString& password) const
{
    // The record keeps a slow, salted verifier of the password: neither the
    // password nor the hash sent at sign-in can be read back from it.
    datamodel::User record(m_user);
    // Token and password are blanked in the copy only; m_user keeps them for the session.
    record.setToken(QString());
    record.setPassword(QString());
    QJsonObject user = record.write();
    const QString verifier = common::PasswordVerifier::make(password);
    if (verifier.isEmpty())
        LogManager::GetInstance().warningLog(
            QStringLiteral("No password verifier could be made: the next sign-in needs the service"));
    else
        user.insert(settings::cst_record_verifier, verifier);
    // The store is made owner-only before its first value.
    common::PrivateFile::prepareSettingsFile();
    QSettings settings;
    // The key is the name as given to connection(), which looks the record up by it and expects
    // the verifier inside the "user" object.
    settings.setValue(m_lastUsername,
                      QJsonDocument(QJsonObject { { QStringLiteral("user"), user } }).toJson(QJsonDocument::Compact));
    // Writes the values out now, so the file exists when its permissions are set below.
    settings.sync();
    // A store made by an older version is narrowed too.
    const QString file = settings.fileName();
    // With the native format on Windows, fileName() is a registry path and there is no file to
    // narrow.
    if (QFileInfo(file).isFile())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void ManagerConnection::onFinished()
{
    // Starts from signed out, so each failing branch below leaves both flags false.
    m_connected = false;
    m_connectedDistant = false;

    if (replySucceeded()) {
        int status = 0;
        QString message;
        const QJsonValue data = processData(&status, &message);
        if (status == 200) {
            datamodel::User user;
            user.read(data.toObject());
            // The typed name and the password in use replace whatever the answer holds, because
            // takeUser() copies login and password from the user.
            user.setMail(m_lastUsername);
            user.setPassword(m_password);
            takeUser(user);
            m_token = m_user.token();
            m_connected = true;
            m_connectedDistant = true;
            // Must follow takeUser(), since the record is built from m_user. The verifier needs
            // the plain password, hence the decryption.
            if (!m_tokenRefresh)
                storeRecord(common::PasswordTool().decrypt(m_password));
            emit userIdChanged(m_userId);
            emit tokenChanged(m_token);
            emit loginChanged(m_login);
            emit passwordChanged(m_password);
            emit userChanged(m_user);
            emit languageChanged(m_language);
            emit userLanguageChanged(m_userLanguage);
            emit isAdminChanged(m_isAdmin);
            emit isModeratorChanged(m_isModerator);
        } else if (status != 0 || !message.isEmpty()) {
            // Status 0 without message: the envelope reader has reported it.
            reportError(message);
        }
    } else {
        reportReplyError();
    }

    endRequest();
    // Emitted after success and failure alike, so a receiver also learns that a sign-in failed.
    emit connectedChanged(m_connected);
    emit connectedDistantChanged(m_connectedDistant);
}

bool ManagerConnection::disconnect()
{
    // Members are cleared before the first signal, so a slot reading them back no longer finds the
    // old user. The stored record stays, and the user can still sign in offline later.
    m_connected = false;
    m_connectedDistant = false;
    m_user.clean();
    m_token.clear();
    m_login.clear();
    m_password.clear();
    emit loginChanged(QString());
    emit passwordChanged(QString());
    emit connectedChanged(false);
    emit connectedDistantChanged(false);
    return true;
}

QString ManagerConnection::getUserName() const
{
    return QStringLiteral("%1 %2").arg(m_user.firstName(), m_user.lastName());
}

QString ManagerConnection::getLogin() const
{
    return m_user.mail();
}

QString ManagerConnection::getMail() const
{
    return m_user.mail();
}

QString ManagerConnection::getPassword() const
{
    // This is the stored form, not the typed text: both sign-in paths put m_password into the
    // user.
    return m_user.password();
}

void ManagerConnection::cancel()
{
    emit cancelled();
}

void ManagerConnection::set_localConnection(bool localConnection)
{
    // Without this check, setting the same value again would signal a change that did not happen.
    if (m_localConnection == localConnection)
        return;
    m_localConnection = localConnection;
    emit localConnectionChanged(m_localConnection);
}

} // namespace tesyra::core
