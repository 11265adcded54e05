/*
 * Moves the settings between JSON text and three section objects held by value. fromJson parses
 * the text and passes the object under the root key to read, which gives each section the nested
 * object of its own key; toJson runs the opposite way through write. Assignment and the set_
 * methods copy into the existing sections, so references handed out by the getters stay valid.
 */
#include "datamodel/configuration.h"

#include <QJsonParseError>

#include "common/exception.h"

namespace tesyra::datamodel {

Configuration::Configuration() = default;

Configuration::~Configuration() = default;

Configuration& Configuration::operator=(const Configuration& other)
{
    m_configurationApplication = other.m_configurationApplication;
    m_configurationWeb = other.m_configurationWeb;
    m_configurationDevice = other.m_configurationDevice;
    return *this;
}

// A move copies as well: the sections are QObjects, which cannot be moved, so the source keeps its
// values.
Configuration& Configuration::operator=(Configuration&& other)
{
    return operator=(static_cast<const Configuration&>(other));
}

void Configuration::set_configurationApplication(const ConfigurationApplication& configurationApplication)
{
    m_configurationApplication = configurationApplication;
}

void Configuration::set_configurationWeb(const ConfigurationWeb& configurationWeb)
{
    m_configurationWeb = configurationWeb;
}

void Configuration::set_configurationDevice(const ConfigurationDevice& configurationDevice)
{
    m_configurationDevice = configurationDevice;
}

// Answers true whenever it returns, since a parse error leaves by exception. Valid JSON without
// the root key, such as {} or an array, yields an empty object here and changes nothing.
bool Configuration::fromJson(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    read(document.object().value(QStringLiteral("configuration")).toObject());
    return true;
}

void Configuration::read(const QJsonObject& json)
{
    // The test skips a section whose key is absent: a document with only "web" leaves application
    // and device as they are.
    if (json.contains(QStringLiteral("application")))
        m_configurationApplication.read(json.value(QStringLiteral("application")).toObject());
    if (json.contains(QStringLiteral("web")))
        m_configurationWeb.read(json.value(QStringLiteral("web")).toObject());
    if (json.contains(QStringLiteral("device")))
        m_configurationDevice.read(json.value(QStringLiteral("device")).toObject());
}

QByteArray Configuration::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("configuration"), write());
    return QJsonDocument(root).toJson(format);
}

QJsonObject Configuration::write() const
{
    QJsonObject json;
    json.insert(QStringLiteral("application"), m_configurationApplication.write());
    json.insert(QStringLiteral("web"), m_configurationWeb.write());
    json.insert(QStringLiteral("device"), m_configurationDevice.write());
    return json;
}

} // namespace tesyra::datamodel
