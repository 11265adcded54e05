/*
 * Holds the name of the current device and the list of device profiles, and exchanges them with
 * JSON. The name is a plain string that nothing here compares with the list, so either can be set
 * first. The slots emit on a change; read and operator= store without a signal.
 */
#include "datamodel/configurationdevice.h"

#include <QJsonArray>

#include "datamodel/valuelistqml.h"

namespace tesyra::datamodel {

ConfigurationDevice::ConfigurationDevice(QObject* parent)
    : QObject(parent)
    , m_device(QStringLiteral("Samsung Galaxy Tab A"))
{
}

ConfigurationDevice::~ConfigurationDevice() = default;

ConfigurationDevice& ConfigurationDevice::operator=(const ConfigurationDevice& other)
{
    m_device = other.m_device;
    m_deviceList = other.m_deviceList;
    return *this;
}

QQmlListProperty<Device> ConfigurationDevice::deviceQmlList()
{
    return ValueListQml<Device, DeviceList>::make(this, &m_deviceList);
}

QStringList ConfigurationDevice::getDeviceList() const
{
    return m_deviceList.nameList();
}

void ConfigurationDevice::read(const QJsonObject& json)
{
    if (json.contains(QStringLiteral("name")))
        m_device = json.value(QStringLiteral("name")).toString();
    if (json.contains(QStringLiteral("devices")))
        m_deviceList.read(json.value(QStringLiteral("devices")).toArray());
}

// Leaves the profiles out; reading this object back keeps the list, since read touches it only
// when "devices" is present.
QJsonObject ConfigurationDevice::write() const
{
    QJsonObject json;
    json.insert(QStringLiteral("name"), m_device);
    return json;
}

void ConfigurationDevice::setDevice(QString device)
{
    if (m_device == device)
        return;
    m_device = device;
    emit deviceChanged(m_device);
}

void ConfigurationDevice::setDeviceList(DeviceList deviceList)
{
    if (m_deviceList == deviceList)
        return;
    m_deviceList = deviceList;
    emit deviceListChanged(m_deviceList);
}

} // namespace tesyra::datamodel
