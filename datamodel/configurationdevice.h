/*
 * Declares the device settings as a QObject with a bindable name and list. The list is offered in
 * three forms: as a value property, as a QML list property and as plain names.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "datamodel/datamodel_global.h"
#include "datamodel/device.h"
#include "datamodel/devicelist.h"

namespace tesyra::datamodel {

// The "device" section of the configuration: the current device and the
// device profiles. Reached through Configuration and its meta-object.
class TESYRA_DATAMODEL_EXPORT ConfigurationDevice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString device READ device WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(DeviceList deviceList READ deviceList WRITE setDeviceList NOTIFY deviceListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Device> deviceQmlList READ deviceQmlList)
public:
    explicit ConfigurationDevice(QObject* parent = nullptr);
    ~ConfigurationDevice() override;
    // Copies the name and the list but not the QObject part, such as parent and connections.
    ConfigurationDevice& operator=(const ConfigurationDevice& other);

    QString device() const { return m_device; }
    // Edits through this reference send no deviceListChanged; setDeviceList sends it when the new
    // list differs.
    DeviceList& deviceList() { return m_deviceList; }
    const DeviceList& deviceList() const { return m_deviceList; }
    QQmlListProperty<Device> deviceQmlList();

    Q_INVOKABLE QStringList getDeviceList() const;

    void read(const QJsonObject& json);
    QJsonObject write() const;

public slots:
    void setDevice(QString device);
    void setDeviceList(DeviceList deviceList);

signals:
    void deviceChanged(QString device);
    void deviceListChanged(DeviceList deviceList);

private:
    QString m_device;
    DeviceList m_deviceList;
};

} // namespace tesyra::datamodel
