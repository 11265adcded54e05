#pragma once

#include <QString>

#include "core/core_global.h"
#include "core/webapimanager.h"
#include "datamodel/user.h"

namespace tesyra::core {

// Signs a user of the content web service in and holds the signed-in user.
// A user who once signed in remotely on this machine is recognised offline
// from the record kept in the settings store (a salted verifier of the
// password, no password, no token) when the password matches.
class TESYRA_CORE_EXPORT ManagerConnection : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(bool localConnection READ get_localConnection WRITE set_localConnection NOTIFY localConnectionChanged)
    Q_PROPERTY(bool connected READ get_connected NOTIFY connectedChanged)
    Q_PROPERTY(bool connectedDistant READ get_connectedDistant NOTIFY connectedDistantChanged)
    Q_PROPERTY(tesyra::datamodel::User user READ get_user NOTIFY userChanged)
    Q_PROPERTY(QString userLanguage READ get_userLanguage NOTIFY userLanguageChanged)
    Q_PROPERTY(QString language READ get_language NOTIFY languageChanged)
    Q_PROPERTY(bool isAdmin READ get_isAdmin NOTIFY isAdminChanged)
    Q_PROPERTY(bool isModerator READ get_isModerator NOTIFY isModeratorChanged)
public:
    // Default of the login salt shared with the web service.
    static const QString cst_login_salt;
    // Settings key that replaces the login salt.
    static const QString cst_setting_login_salt;

    explicit ManagerConnection(QObject* parent = nullptr);
    ~ManagerConnection() override;

    Q_INVOKABLE bool connection(const QString& username, const QString& password, bool encrypt);
    Q_INVOKABLE bool connection(const QString& username, const QString& password);
    Q_INVOKABLE bool disconnect();
    // A sign-in made only to renew a client's token: the record the user's
    // own sign-in stored stays as it is (no new verifier, no settings write).
    void setTokenRefresh(bool tokenRefresh) { m_tokenRefresh = tokenRefresh; }
    Q_INVOKABLE QString getUserName() const;
    Q_INVOKABLE QString getLogin() const;
    Q_INVOKABLE QString getMail() const;
    Q_INVOKABLE QString getPassword() const;
    Q_INVOKABLE void cancel();

    const bool& get_localConnection() const { return m_localConnection; }
    const bool& get_connected() const { return m_connected; }
    const bool& get_connectedDistant() const { return m_connectedDistant; }
    const datamodel::User& get_user() const { return m_user; }
    const QString& get_userLanguage() const { return m_userLanguage; }
    const QString& get_language() const { return m_language; }
    const bool& get_isAdmin() const { return m_isAdmin; }
    const bool& get_isModerator() const { return m_isModerator; }

    // The salt in force: the settings value when present, else the default.
    static QString loginSalt();
    // Lower-case hexadecimal SHA-256 of password, salt and password again.
    static QString passwordHash(const QString& password, const QString& salt);

signals:
    void localConnectionChanged(bool localConnection);
    void connectedChanged(bool connected);
    void connectedDistantChanged(bool connectedDistant);
    void userChanged(tesyra::datamodel::User user);
    void userLanguageChanged(QString userLanguage);
    void languageChanged(QString language);
    void isAdminChanged(bool isAdmin);
    void isModeratorChanged(bool isModerator);
    void cancelled();

public slots:
    void set_localConnection(bool localConnection);

protected:
    void onFinished() override;

private slots:

private:
    void takeUser(const datamodel::User& user);
    void storeRecord(const QString& password) const;

    bool m_localConnection = true;
    bool m_tokenRefresh = false;
    bool m_connected = false;
    bool m_connectedDistant = false;
    datamodel::User m_user;
    QString m_userLanguage;
    QString m_language = QStringLiteral("en");
    bool m_isAdmin = false;
    bool m_isModerator = false;
    QString m_lastUsername;
};

} // namespace tesyra::core
