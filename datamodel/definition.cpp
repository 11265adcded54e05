/*
 * Implements a glossary entry as three texts that can be copied, compared and exchanged as JSON.
 * Only the setters emit change signals, and only when the value differs; read(), clean(),
 * assignment and merge() write the fields directly. Code that shows an entry must therefore
 * refresh itself after those calls.
 */
#include "datamodel/definition.h"

namespace tesyra::datamodel {

Definition::Definition(QObject* parent)
    : QObject(parent)
{
}

Definition::Definition(const QString& name, const QString& description, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_description(description)
{
}

// The copy gets no parent and none of the other object's signal connections, as QObject carries
// neither over.
Definition::Definition(const Definition& other)
    : QObject(nullptr)
    , m_name(other.m_name)
    , m_description(other.m_description)
    , m_image(other.m_image)
{
}

Definition& Definition::operator=(const Definition& other)
{
    m_name = other.m_name;
    m_description = other.m_description;
    m_image = other.m_image;
    return *this;
}

Definition::~Definition() = default;

bool Definition::operator==(const Definition& other) const
{
    return m_name == other.m_name && m_description == other.m_description && m_image == other.m_image;
}

// The clone has no parent, so the caller must delete it or give it one.
Definition* Definition::clone() const
{
    return new Definition(*this);
}

void Definition::read(const QJsonObject& json)
{
    m_name = json.value(QStringLiteral("name")).toString();
    m_description = json.value(QStringLiteral("description")).toString();
    const auto image = json.constFind(QStringLiteral("image"));
    // A missing image keeps the present one, whereas a missing name or description becomes empty.
    if (image != json.constEnd())
        m_image = image.value().toString();
}

QJsonObject Definition::write() const
{
    QJsonObject json;
    json.insert(QStringLiteral("name"), m_name);
    json.insert(QStringLiteral("description"), m_description);
    json.insert(QStringLiteral("image"), m_image);
    return json;
}

void Definition::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Definition::setDescription(QString description)
{
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged(m_description);
}

void Definition::setImage(QString image)
{
    if (m_image == image)
        return;
    m_image = image;
    emit imageChanged(m_image);
}

void Definition::clean()
{
    m_name.clear();
    m_description.clear();
    m_image.clear();
}

// A null pointer counts as different.
bool Definition::compare(Definition* other)
{
    return other && *this == *other;
}

// Replaces all three texts, even with empty ones; false means that other was null and nothing
// changed.
bool Definition::merge(Definition* other)
{
    if (!other)
        return false;
    *this = *other;
    return true;
}

} // namespace tesyra::datamodel
