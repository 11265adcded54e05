/*
 * Keeps an account record, converts it to and from JSON and announces edits to it. The setters are
 * the path that emits change signals; construction, assignment, clean() and read() write the
 * fields directly. For JSON text, toJson() wraps the object from write() under a "user" key, and
 * fromJson() parses the text, unwraps that key and hands the object to read(). Each of these steps
 * calls its DatabaseObject counterpart first, so the inherited part travels with the record.
 */
#include "datamodel/user.h"

#include <QJsonParseError>

#include "common/exception.h"

namespace tesyra::datamodel {

static void registerUserTypes()
{
    qRegisterMetaType<User*>();
    // Registered under the short name as well, because Qt finds a type by the text written in a
    // signature, which may lack the namespace.
    qRegisterMetaType<User*>("User*");
    qRegisterMetaType<User>();
    qRegisterMetaType<User>("User");
    qRegisterMetaType<Level::Type>();
    qRegisterMetaType<Level::Type>("Level::Type");
}
// Runs the registration during static initialisation, so no caller has to start it.
Q_CONSTRUCTOR_FUNCTION(registerUserTypes)

User::User(QObject* parent)
    : DatabaseObject(parent)
{
    // Qualified, since a virtual call made during construction would not reach a derived class
    // anyway.
    User::clean();
}

User::User(const QString& firstName, const QString& lastName, const QString& password, const QString& mail,
           QObject* parent)
    : DatabaseObject(parent)
{
    // Must come before the assignments: clean() empties these same fields.
    User::clean();
    m_firstName = firstName;
    m_lastName = lastName;
    m_password = password;
    m_mail = mail;
}

User::User(const User& other)
    : DatabaseObject(other)
{
    // The members are default-constructed at this point and get their values here, which leaves
    // operator= as the single list of what a copy carries.
    operator=(other);
}

// A new field has to be added here and also in operator==, clean(), read() and write(), or copies,
// comparisons and stored records will miss it.
User& User::operator=(const User& other)
{
    DatabaseObject::operator=(other);
    m_firstName = other.m_firstName;
    m_lastName = other.m_lastName;
    m_password = other.m_password;
    m_mail = other.m_mail;
    m_level = other.m_level;
    m_token = other.m_token;
    m_language = other.m_language;
    m_accessLevel = other.m_accessLevel;
    return *this;
}

User::~User() = default;

bool User::operator==(const User& other) const
{
    return DatabaseObject::operator==(other) && m_firstName == other.m_firstName && m_lastName == other.m_lastName
           && m_password == other.m_password && m_mail == other.m_mail && m_level == other.m_level
           && m_token == other.m_token && m_language == other.m_language && m_accessLevel == other.m_accessLevel;
}

User* User::clone() const
{
    return new User(*this);
}

void User::clean()
{
    DatabaseObject::clean();
    m_firstName.clear();
    m_lastName.clear();
    m_password.clear();
    m_mail.clear();
    m_level = Level::NONE;
    m_token.clear();
    m_language.clean();
    m_accessLevel = 0;
}

// A missing key leaves the field as it was, so reading into a used object merges the two records;
// call clean() first for a fresh one. A key that is present with a value that is not text empties
// a text field, because toString() then returns an empty string.
void User::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    if (json.contains(QStringLiteral("firstName")))
        m_firstName = json.value(QStringLiteral("firstName")).toString();
    if (json.contains(QStringLiteral("lastName")))
        m_lastName = json.value(QStringLiteral("lastName")).toString();
    if (json.contains(QStringLiteral("password")))
        m_password = json.value(QStringLiteral("password")).toString();
    if (json.contains(QStringLiteral("mail")))
        m_mail = json.value(QStringLiteral("mail")).toString();
    if (json.contains(QStringLiteral("level")))
        m_level = static_cast<Level::Type>(Level::fromJson(json.value(QStringLiteral("level"))));
    if (json.contains(QStringLiteral("token")))
        m_token = json.value(QStringLiteral("token")).toString();
    if (json.contains(QStringLiteral("currentLanguage")))
        m_language.read(json.value(QStringLiteral("currentLanguage")).toObject());
    if (json.contains(QStringLiteral("accesLevel"))) {
        // Only a decimal text counts; a JSON number reads as 0.
        bool ok = false;
        // "12" gives 12, while "0x12", "abc" and empty text leave ok false and set the level to 0
        // instead of keeping the old one.
        const int value = json.value(QStringLiteral("accesLevel")).toString().toInt(&ok, 10);
        m_accessLevel = ok ? value : 0;
    }
}

QJsonObject User::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(QStringLiteral("firstName"), m_firstName);
    json.insert(QStringLiteral("lastName"), m_lastName);
    json.insert(QStringLiteral("password"), m_password);
    json.insert(QStringLiteral("mail"), m_mail);
    json.insert(QStringLiteral("level"), Level::toJson(m_level));
    json.insert(QStringLiteral("token"), m_token);
    json.insert(QStringLiteral("currentLanguage"), m_language.write());
    // Written as text because read() accepts only text for this key: 2 is stored as "2" and comes
    // back as 2. The key must be spelled the same in both methods.
    json.insert(QStringLiteral("accesLevel"), QString::number(m_accessLevel, 10));
    return json;
}

QByteArray User::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("user"), write());
    return QJsonDocument(root).toJson(format);
}

bool User::fromJson(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Parse errors leave by exception before any field is touched, with the offset where parsing
    // stopped.
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    // Valid JSON without a "user" object passes an empty object on, so User's own fields stay
    // unchanged and the result is still true.
    read(document.object().value(QStringLiteral("user")).toObject());
    return true;
}

// The pattern of all the setters here: an equal value returns early, which stops two properties
// bound to each other from signalling endlessly. The field is stored before the signal, so a slot
// that calls the getter sees the new value.
void User::setFirstName(QString firstName)
{
    if (m_firstName == firstName)
        return;
    m_firstName = firstName;
    emit firstNameChanged(m_firstName);
}

void User::setLastName(QString lastName)
{
    if (m_lastName == lastName)
        return;
    m_lastName = lastName;
    emit lastNameChanged(m_lastName);
}

void User::setPassword(QString password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged(m_password);
}

void User::setMail(QString mail)
{
    if (m_mail == mail)
        return;
    m_mail = mail;
    emit mailChanged(m_mail);
}

void User::setLevel(Level::Type level)
{
    if (m_level == level)
        return;
    m_level = level;
    emit levelChanged(m_level);
}

void User::setToken(QString token)
{
    if (m_token == token)
        return;
    m_token = token;
    emit tokenChanged(m_token);
}

void User::setLanguage(Language language)
{
    if (m_language == language)
        return;
    m_language = language;
    emit languageChanged(m_language);
}

void User::setAccessLevel(int accessLevel)
{
    if (m_accessLevel == accessLevel)
        return;
    m_accessLevel = accessLevel;
    emit accessLevelChanged(m_accessLevel);
}

} // namespace tesyra::datamodel
