/*
 * Declares an account record that works both as a QObject with notifying properties and as a
 * copyable value. QML and signal users go through the properties, whose setters emit on a real
 * change. Storage code goes through toJson() and fromJson(), which build on write() and read().
 * Copying, comparison and clean() cover the same set of fields, together with the DatabaseObject
 * part.
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/language.h"
#include "datamodel/level.h"

namespace tesyra::datamodel {

// An adult's account of the content web service.
// The record holds the password text and the sign-in token: its JSON text
// is stored, never logged.
class TESYRA_DATAMODEL_EXPORT User : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY firstNameChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY lastNameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString mail READ mail WRITE setMail NOTIFY mailChanged)
    Q_PROPERTY(tesyra::datamodel::Level::Type level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)
    Q_PROPERTY(tesyra::datamodel::Language language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(int accessLevel READ accessLevel WRITE setAccessLevel NOTIFY accessLevelChanged)
public:
    explicit User(QObject* parent = nullptr);
    // The parent has no default here, so callers pass nullptr for an object without one.
    User(const QString& firstName, const QString& lastName, const QString& password, const QString& mail,
         QObject* parent);
    // Written by hand because QObject itself cannot be copied, while the meta-type declaration at
    // the end of this header needs a public copy constructor.
    User(const User& other);
    User& operator=(const User& other);
    ~User() override;

    bool operator==(const User& other) const;
    bool operator!=(const User& other) const { return !operator==(other); }

    // Allocates with new and keeps no pointer to the result, so its lifetime is the caller's
    // concern.
    User* clone() const;

    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    QString password() const { return m_password; }
    QString mail() const { return m_mail; }
    Level::Type level() const { return m_level; }
    QString token() const { return m_token; }
    Language language() const { return m_language; }
    // Gives direct access to the stored language. A change made through this reference emits no
    // languageChanged; use setLanguage() when listeners must hear of it.
    Language& language() { return m_language; }
    int accessLevel() const { return m_accessLevel; }

    Q_INVOKABLE void clean() override;

    // Works on the bare record, without the "user" wrapper that toJson() adds and fromJson()
    // removes.
    void read(const QJsonObject& json);
    QJsonObject write() const;

    QByteArray toJson(QJsonDocument::JsonFormat format) const;
    // Throws common::Exception on text that is not JSON.
    bool fromJson(const QByteArray& data);

public slots:
    void setFirstName(QString firstName);
    void setLastName(QString lastName);
    void setPassword(QString password);
    void setMail(QString mail);
    void setLevel(tesyra::datamodel::Level::Type level);
    void setToken(QString token);
    void setLanguage(tesyra::datamodel::Language language);
    void setAccessLevel(int accessLevel);

signals:
    // Each signal carries the value just stored, and only the matching setter emits it.
    void firstNameChanged(QString firstName);
    void lastNameChanged(QString lastName);
    void passwordChanged(QString password);
    void mailChanged(QString mail);
    void levelChanged(tesyra::datamodel::Level::Type level);
    void tokenChanged(QString token);
    void languageChanged(tesyra::datamodel::Language language);
    void accessLevelChanged(int accessLevel);

private:
    QString m_firstName;
    QString m_lastName;
    QString m_password;
    QString m_mail;
    // The initial level and access level equal what clean() sets, so a new record and a cleaned
    // one agree.
    Level::Type m_level = Level::NONE;
    QString m_token;
    Language m_language;
    int m_accessLevel = 0;
};

} // namespace tesyra::datamodel

// Has to stand outside the namespace. It makes the type known to QVariant at compile time;
// registration by name happens in user.cpp. User* needs no line here, since Qt handles pointers to
// QObject classes itself.
Q_DECLARE_METATYPE(tesyra::datamodel::User)
Q_DECLARE_METATYPE(tesyra::datamodel::Level::Type)
