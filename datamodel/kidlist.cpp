/*
 * Keeps kids by value and finds them by id, database id or exact name through linear scans. Three
 * index helpers give the first match or -1, and the lookups, existence tests and updates build on
 * them. The get methods throw when nothing matches, while update and remove answer false. For
 * sorting, a key function and a comparison go to ListSorter.
 */
#include "datamodel/kidlist.h"

#include <utility>

#include "common/exception.h"
#include "datamodel/listsorter.h"

namespace tesyra::datamodel {

namespace {

[[maybe_unused]] const int s_kidListRegistered = (qRegisterMetaType<KidList>(), qRegisterMetaType<KidList*>(), 0);

// Marked noreturn because the callers index the list right after it, which must not happen with
// -1. For id 7 the text is "No kid with id 7".
[[noreturn]] void noKidMatch(const QString& what)
{
    throw common::Exception(QStringLiteral("No kid with %1").arg(what));
}

} // namespace

KidList::KidList() = default;

KidList::KidList(const KidList& other)
    : common::GenericContainerJson<Kid>(other)
{
}

KidList& KidList::operator=(const KidList& other)
{
    common::GenericContainerJson<Kid>::operator=(other);
    return *this;
}

KidList::~KidList() = default;

// Returns the id the kid already carries, not its position. A kid whose id is in the list is
// appended all the same.
int KidList::add(const Kid& kid)
{
    m_list.append(kid);
    return kid.id();
}

int KidList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id)
            return i;
    }
    return -1;
}

int KidList::indexOfDatabaseId(int databaseId) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).databaseId() == databaseId)
            return i;
    }
    return -1;
}

int KidList::indexOfName(const QString& name) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).name() == name)
            return i;
    }
    return -1;
}

bool KidList::exists(int id) const
{
    return indexOf(id) >= 0;
}

bool KidList::existsFromDatabaseId(int databaseId) const
{
    return indexOfDatabaseId(databaseId) >= 0;
}

bool KidList::exists(const QString& name) const
{
    return indexOfName(name) >= 0;
}

// Refers to the stored element, so a change through the reference changes the list.
Kid& KidList::get(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        noKidMatch(QStringLiteral("id %1").arg(id));
    return m_list[index];
}

const Kid& KidList::get(int id) const
{
    const int index = indexOf(id);
    if (index < 0)
        noKidMatch(QStringLiteral("id %1").arg(id));
    return m_list.at(index);
}

Kid& KidList::getFromDatabaseId(int databaseId)
{
    const int index = indexOfDatabaseId(databaseId);
    if (index < 0)
        noKidMatch(QStringLiteral("database id %1").arg(databaseId));
    return m_list[index];
}

const Kid& KidList::getFromDatabaseId(int databaseId) const
{
    const int index = indexOfDatabaseId(databaseId);
    if (index < 0)
        noKidMatch(QStringLiteral("database id %1").arg(databaseId));
    return m_list.at(index);
}

Kid& KidList::get(const QString& name)
{
    const int index = indexOfName(name);
    if (index < 0)
        noKidMatch(QStringLiteral("name %1").arg(name));
    return m_list[index];
}

const Kid& KidList::get(const QString& name) const
{
    const int index = indexOfName(name);
    if (index < 0)
        noKidMatch(QStringLiteral("name %1").arg(name));
    return m_list.at(index);
}

// Assigns into the first match in place, so the order of the list stays as it is.
bool KidList::update(int id, const Kid& kid)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    m_list[index] = kid;
    return true;
}

bool KidList::updateFromDatabaseId(int databaseId, const Kid& kid)
{
    const int index = indexOfDatabaseId(databaseId);
    if (index < 0)
        return false;
    m_list[index] = kid;
    return true;
}

// Scans from the end, so among kids with the same id the last one goes, while get and update take
// the first. With ids 5, 8, 5 the call remove(5) leaves 5, 8.
bool KidList::remove(int id)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

bool KidList::removeFromDatabaseId(int databaseId)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).databaseId() == databaseId) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList KidList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    for (const Kid& kid : m_list)
        names.append(kid.name());
    return names;
}

// Descending swaps the operands instead of negating the result, which keeps the comparison strict:
// equal names must not each come before the other. QString compares code units, so "Zoe" sorts
// before "anna" when ascending.
void KidList::sortByName(bool asc)
{
    const auto keyOf = [](const Kid& kid) { return kid.name(); };
    if (asc)
        ListSorter::sort(m_list, keyOf, [](const QString& a, const QString& b) { return a < b; });
    else
        ListSorter::sort(m_list, keyOf, [](const QString& a, const QString& b) { return b < a; });
}

void KidList::sortByClassroom(bool asc)
{
    using Key = std::pair<QString, QString>;
    const auto keyOf = [](const Kid& kid) { return Key(kid.classroom(), kid.name()); };
    // The asc flag reaches the classroom alone. Ascending, (A, Ann), (B, Cid), (A, Bob) become (A,
    // Bob), (A, Ann), (B, Cid); descending, they become (B, Cid), (A, Bob), (A, Ann).
    ListSorter::sort(m_list, keyOf, [asc](const Key& a, const Key& b) {
        if (a.first != b.first)
            return asc ? a.first < b.first : b.first < a.first;
        return b.second < a.second;
    });
}

} // namespace tesyra::datamodel
