#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "datamodel/configurationapplication.h"
#include "datamodel/configurationdevice.h"
#include "datamodel/configurationweb.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The settings document "tesyra.json": the application, web and device
// sections under the root key "configuration". Reading keeps every value
// whose key is absent, so a user copy read over the system copy changes
// only what it holds.
class TESYRA_DATAMODEL_EXPORT Configuration
{
public:
    Configuration();
    Configuration(const Configuration&) = delete;
    ~Configuration();

    Configuration& operator=(const Configuration& other);
    Configuration& operator=(Configuration&& other);

    ConfigurationApplication& get_configurationApplication() { return m_configurationApplication; }
    const ConfigurationApplication& get_configurationApplication() const { return m_configurationApplication; }
    ConfigurationWeb& get_configurationWeb() { return m_configurationWeb; }
    const ConfigurationWeb& get_configurationWeb() const { return m_configurationWeb; }
    ConfigurationDevice& get_configurationDevice() { return m_configurationDevice; }
    const ConfigurationDevice& get_configurationDevice() const { return m_configurationDevice; }

    void set_configurationApplication(const ConfigurationApplication& configurationApplication);
    void set_configurationWeb(const ConfigurationWeb& configurationWeb);
    void set_configurationDevice(const ConfigurationDevice& configurationDevice);

    // Throws common::Exception ("offset N - ...") on text that is not JSON,
    // before anything changes.
    bool fromJson(const QByteArray& data);
    void read(const QJsonObject& json);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;
    QJsonObject write() const;

private:
    ConfigurationApplication m_configurationApplication;
    ConfigurationWeb m_configurationWeb;
    ConfigurationDevice m_configurationDevice;
};

} // namespace tesyra::datamodel
