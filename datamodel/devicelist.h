/*
 * Declares a list of Device values, reached by id or by position, that converts to and from JSON
 * text and is registered with Qt's meta-type system so that it can travel in a QVariant.
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/device.h"

namespace tesyra::datamodel {

// Value list of device profiles.
class TESYRA_DATAMODEL_EXPORT DeviceList : public common::GenericContainerJson<Device>
{
public:
    DeviceList();
    DeviceList(const DeviceList& other);
    DeviceList& operator=(const DeviceList& other);
    ~DeviceList() override;

    int add(const Device& device);
    int insert(int position, const Device& device);
    bool exists(int id) const;
    // Precondition: exists(id).
    Device& get(int id);
    // Returns a reference as well, so it has no way to signal a missing id: ask exists(id) first
    // here too.
    const Device& get(int id) const;
    bool remove(int id);
    bool removeAt(int position);
    bool update(int id, const Device& device);
    QStringList nameList() const;

    // False, with the list unchanged, when data is not JSON.
    bool fromJson(const QByteArray& data);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;

private:
    int indexOf(int id) const;
};

} // namespace tesyra::datamodel

// The value and the pointer are declared apart, as QVariant treats them as unrelated types.
Q_DECLARE_METATYPE(tesyra::datamodel::DeviceList)
Q_DECLARE_METATYPE(tesyra::datamodel::DeviceList*)
