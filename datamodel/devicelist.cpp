/*
 * Manages screen profiles by local id or by position and converts the list to and from a JSON
 * document. The document is an object whose "devices" key holds the array, which fromJson()
 * unwraps and toJson() wraps. Id lookups share indexOf(), which returns the first match; remove()
 * searches from the end instead.
 */
#include "datamodel/devicelist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

namespace tesyra::datamodel {

// Adds the bare names to the qualified ones, for lookups by text.
static void registerDeviceListTypes()
{
    qRegisterMetaType<DeviceList>();
    qRegisterMetaType<DeviceList>("DeviceList");
    qRegisterMetaType<DeviceList*>();
    qRegisterMetaType<DeviceList*>("DeviceList*");
}
Q_CONSTRUCTOR_FUNCTION(registerDeviceListTypes)

DeviceList::DeviceList() = default;

DeviceList::DeviceList(const DeviceList& other)
    : common::GenericContainerJson<Device>(other)
{
}

DeviceList& DeviceList::operator=(const DeviceList& other)
{
    common::GenericContainerJson<Device>::operator=(other);
    return *this;
}

DeviceList::~DeviceList() = default;

int DeviceList::add(const Device& device)
{
    m_list.append(device);
    return device.id();
}

// Position runs from 0, the front, to the list's size, which appends.
int DeviceList::insert(int position, const Device& device)
{
    m_list.insert(position, device);
    return device.id();
}

int DeviceList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id)
            return i;
    }
    return -1;
}

bool DeviceList::exists(int id) const
{
    return indexOf(id) >= 0;
}

// Precondition: exists(id) is true, because the index is used as it comes.
Device& DeviceList::get(int id)
{
    return m_list[indexOf(id)];
}

const Device& DeviceList::get(int id) const
{
    return m_list.at(indexOf(id));
}

bool DeviceList::remove(int id)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

// Checks the range itself: with 3 devices, positions 0 to 2 are removed and 3 gives false.
bool DeviceList::removeAt(int position)
{
    if (position < 0 || position >= m_list.size())
        return false;
    m_list.removeAt(position);
    return true;
}

bool DeviceList::update(int id, const Device& device)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    // Assignment copies the ids as well: after update(4, device) with a device of id 9, the entry
    // is found under 9.
    m_list[index] = device;
    return true;
}

// Entry i names the device at position i, so an index from here suits removeAt().
QStringList DeviceList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    for (const Device& device : m_list)
        names.append(device.name());
    return names;
}

bool DeviceList::fromJson(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Broken JSON is refused before the list is touched.
    if (error.error != QJsonParseError::NoError)
        return false;
    const QJsonObject root = document.object();
    // Valid JSON without this key, or whose root is not an object, leaves the list alone and still
    // returns true.
    if (root.contains(QStringLiteral("devices")))
        read(root.value(QStringLiteral("devices")).toArray());
    return true;
}

QByteArray DeviceList::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("devices"), writeArray());
    return QJsonDocument(root).toJson(format);
}

} // namespace tesyra::datamodel
