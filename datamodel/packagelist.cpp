/*
 * Keeps packages in the order they were added and finds them by a linear search on their id; a
 * missing id becomes an exception in get, and false in exists, update and remove.
 */
#include "datamodel/packagelist.h"

#include "common/exception.h"

namespace tesyra::datamodel {

PackageList::PackageList() = default;

PackageList::PackageList(const PackageList& other)
    : common::GenericContainerJson<Package>(other)
{
}

PackageList& PackageList::operator=(const PackageList& other)
{
    common::GenericContainerJson<Package>::operator=(other);
    return *this;
}

PackageList::~PackageList() = default;

int PackageList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id)
            return i;
    }
    return -1;
}

// Ids are not compared with those already held, so a second package with the same id is appended
// too.
int PackageList::add(const Package& package)
{
    m_list.append(package);
    return package.id();
}

bool PackageList::exists(int id) const
{
    return indexOf(id) >= 0;
}

Package& PackageList::get(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No package with id %1").arg(id));
    return m_list[index];
}

const Package& PackageList::get(int id) const
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No package with id %1").arg(id));
    return m_list.at(index);
}

bool PackageList::update(int id, const Package& package)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    m_list[index] = package;
    return true;
}

// The scan runs from the end: among packages sharing an id the last one goes, while get and update
// reach the first.
bool PackageList::remove(int id)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace tesyra::datamodel
