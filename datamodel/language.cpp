/*
 * Holds the name, code and file name of one language and converts them to and from JSON. Setters
 * emit when a value changes, while read(), clean() and assignment replace the fields without
 * signals. The code is stored under the key "id", so read() and write() must agree on that key.
 */
#include "datamodel/language.h"

namespace tesyra::datamodel {

static void registerLanguageTypes()
{
    // Each type is registered under its full name and again under the short one, so a lookup by
    // either string finds it.
    qRegisterMetaType<Language*>();
    qRegisterMetaType<Language*>("Language*");
    qRegisterMetaType<Language>();
    qRegisterMetaType<Language>("Language");
}
// Runs the registration at load time, so nothing has to call it.
Q_CONSTRUCTOR_FUNCTION(registerLanguageTypes)

Language::Language(QObject* parent)
    : QObject(parent)
{
}

// The copy starts without parent or connections, since QObject itself cannot be copied.
Language::Language(const Language& other)
    : QObject(nullptr)
    , m_name(other.m_name)
    , m_code(other.m_code)
    , m_fileName(other.m_fileName)
{
}

Language& Language::operator=(const Language& other)
{
    m_name = other.m_name;
    m_code = other.m_code;
    m_fileName = other.m_fileName;
    return *this;
}

Language::~Language() = default;

bool Language::operator==(const Language& other) const
{
    return m_name == other.m_name && m_code == other.m_code && m_fileName == other.m_fileName;
}

void Language::clean()
{
    m_name.clear();
    m_code.clear();
    m_fileName.clear();
}

void Language::read(const QJsonObject& json)
{
    // A missing key keeps the field; a present value that is not a string empties it.
    if (json.contains(QStringLiteral("id")))
        m_code = json.value(QStringLiteral("id")).toString();
    if (json.contains(QStringLiteral("name")))
        m_name = json.value(QStringLiteral("name")).toString();
    if (json.contains(QStringLiteral("fileName")))
        m_fileName = json.value(QStringLiteral("fileName")).toString();
}

QJsonObject Language::write() const
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), m_code);
    json.insert(QStringLiteral("name"), m_name);
    json.insert(QStringLiteral("fileName"), m_fileName);
    return json;
}

void Language::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Language::setCode(QString code)
{
    if (m_code == code)
        return;
    m_code = code;
    emit codeChanged(m_code);
}

void Language::setFileName(QString fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged(m_fileName);
}

} // namespace tesyra::datamodel
