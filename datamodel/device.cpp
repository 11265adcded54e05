/*
 * Implements a screen profile that adds display data to the ids of DatabaseObject. A new device
 * runs clean(), which draws a fresh local id and sets neutral values; copying, assignment and
 * merge() instead take over both ids of the source. read() and write() call the base versions
 * first, so the service id travels with the other fields. The setters here signal real changes,
 * while read() and clean() stay silent.
 */
#include "datamodel/device.h"

namespace tesyra::datamodel {

// Registers the types under their full names and also under the bare names, so that lookups by the
// text "Device" or "Device*" succeed outside the namespace too.
static void registerDeviceTypes()
{
    qRegisterMetaType<Device*>();
    qRegisterMetaType<Device*>("Device*");
    qRegisterMetaType<Device>();
    qRegisterMetaType<Device>("Device");
}
// Runs the registration as the library or program loads, with no explicit call needed.
Q_CONSTRUCTOR_FUNCTION(registerDeviceTypes)

Device::Device(QObject* parent)
    : DatabaseObject(parent)
{
    // Naming the class makes plain that this very version runs: during construction a virtual call
    // would not reach a derived override.
    Device::clean();
}

Device::Device(const Device& other)
    : DatabaseObject(other)
    , m_name(other.m_name)
    , m_size(other.m_size)
    , m_platform(other.m_platform)
    , m_width(other.m_width)
    , m_height(other.m_height)
    , m_ppi(other.m_ppi)
{
}

Device& Device::operator=(const Device& other)
{
    // The base assignment uses setters, so changed ids are signalled; the fields below are copied
    // without a signal.
    DatabaseObject::operator=(other);
    m_name = other.m_name;
    m_size = other.m_size;
    m_platform = other.m_platform;
    m_width = other.m_width;
    m_height = other.m_height;
    m_ppi = other.m_ppi;
    return *this;
}

Device::~Device() = default;

// Ids count too: two devices created separately with the same screen data differ, while a copy
// equals its source.
bool Device::operator==(const Device& other) const
{
    return DatabaseObject::operator==(other) && m_name == other.m_name && m_size == other.m_size
           && m_platform == other.m_platform && m_width == other.m_width && m_height == other.m_height
           && m_ppi == other.m_ppi;
}

Device* Device::clone() const
{
    return new Device(*this);
}

void Device::clean()
{
    DatabaseObject::clean();
    m_name.clear();
    m_size = QStringLiteral("0");
    m_platform.clear();
    m_width = 0;
    m_height = 0;
    m_ppi = 0;
}

// A full overwrite, ids included; null is ignored.
void Device::merge(Device* other)
{
    if (other)
        operator=(*other);
}

void Device::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    m_name = json.value(QStringLiteral("name")).toString();
    // Size is text: a missing key or a JSON number gives an empty string, not the "0" that clean()
    // sets.
    m_size = json.value(QStringLiteral("size")).toString();
    m_platform = json.value(QStringLiteral("platform")).toString();
    m_width = json.value(QStringLiteral("width")).toInt(0);
    m_height = json.value(QStringLiteral("height")).toInt(0);
    m_ppi = json.value(QStringLiteral("ppi")).toInt(0);
}

// Writes the keys that read() takes, so a written device list reads back.
QJsonObject Device::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(QStringLiteral("name"), m_name);
    json.insert(QStringLiteral("size"), m_size);
    json.insert(QStringLiteral("platform"), m_platform);
    json.insert(QStringLiteral("width"), m_width);
    json.insert(QStringLiteral("height"), m_height);
    json.insert(QStringLiteral("ppi"), m_ppi);
    return json;
}

void Device::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Device::setSize(QString size)
{
    if (m_size == size)
        return;
    m_size = size;
    emit sizeChanged(m_size);
}

void Device::setPlatform(QString platform)
{
    if (m_platform == platform)
        return;
    m_platform = platform;
    emit platformChanged(m_platform);
}

void Device::setWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    emit widthChanged(m_width);
}

void Device::setHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    emit heightChanged(m_height);
}

void Device::setPpi(int ppi)
{
    if (m_ppi == ppi)
        return;
    m_ppi = ppi;
    emit ppiChanged(m_ppi);
}

} // namespace tesyra::datamodel
