/*
 * Finds, replaces, removes and sorts topics kept by value in the base container's m_list. The
 * exists, get and update methods share three private index searches that scan from the front and
 * give -1 when nothing matches. They differ in what they make of that index: get throws, while
 * update returns false and changes nothing. Both sorts take their dates through dateKey, either
 * alone or as the second criterion after the category.
 */
#include "datamodel/topiclist.h"

#include <limits>
#include <utility>

#include "common/exception.h"
#include "datamodel/listsorter.h"

namespace tesyra::datamodel {

namespace {

// The comma expression runs both registrations during static initialisation and then yields 0 for
// the constant.
[[maybe_unused]] const int s_topicListRegistered = (qRegisterMetaType<TopicList>(), qRegisterMetaType<TopicList*>(), 0);

// QDateTime's own ordering as a number worked out once: an invalid
// date-time comes before every valid one.
qint64 dateKey(const Topic& topic)
{
    const QDateTime date = topic.getLastDateTime();
    return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Being noreturn, this lets the get methods go on to index the list without a further check; the
// throw keeps index -1 from reaching m_list.
[[noreturn]] void noTopicMatch(const QString& what)
{
    throw common::Exception(QStringLiteral("No topic with %1").arg(what));
}

} // namespace

TopicList::TopicList() = default;

TopicList::TopicList(const TopicList& other)
    : common::GenericContainerJson<Topic>(other)
{
}

TopicList& TopicList::operator=(const TopicList& other)
{
    common::GenericContainerJson<Topic>::operator=(other);
    return *this;
}

TopicList::~TopicList() = default;

int TopicList::add(const Topic& topic)
{
    m_list.append(topic);
    return topic.id();
}

int TopicList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id)
            return i;
    }
    return -1;
}

int TopicList::indexOfDatabaseId(int databaseId) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).databaseId() == databaseId)
            return i;
    }
    return -1;
}

int TopicList::indexOfName(const QString& name) const
{
    // Upper-cased once before the loop. "birds" finds "Birds", and of two such names the one
    // nearer the front is taken.
    const QString wanted = name.toUpper();
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).name().toUpper() == wanted)
            return i;
    }
    return -1;
}

bool TopicList::exists(int id) const
{
    return indexOf(id) >= 0;
}

bool TopicList::existsFromDatabaseId(int databaseId) const
{
    return indexOfDatabaseId(databaseId) >= 0;
}

bool TopicList::exists(const QString& name) const
{
    return indexOfName(name) >= 0;
}

// The reference points into the list, so edits through it change the stored topic. Do not keep it
// across an add, remove or sort, which can leave it stale.
Topic& TopicList::get(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        noTopicMatch(QStringLiteral("id %1").arg(id));
    return m_list[index];
}

const Topic& TopicList::get(int id) const
{
    const int index = indexOf(id);
    if (index < 0)
        noTopicMatch(QStringLiteral("id %1").arg(id));
    return m_list.at(index);
}

Topic& TopicList::getFromDatabaseId(int databaseId)
{
    const int index = indexOfDatabaseId(databaseId);
    if (index < 0)
        noTopicMatch(QStringLiteral("database id %1").arg(databaseId));
    return m_list[index];
}

const Topic& TopicList::getFromDatabaseId(int databaseId) const
{
    const int index = indexOfDatabaseId(databaseId);
    if (index < 0)
        noTopicMatch(QStringLiteral("database id %1").arg(databaseId));
    return m_list.at(index);
}

Topic& TopicList::get(const QString& name)
{
    const int index = indexOfName(name);
    if (index < 0)
        noTopicMatch(QStringLiteral("name %1").arg(name));
    return m_list[index];
}

const Topic& TopicList::get(const QString& name) const
{
    const int index = indexOfName(name);
    if (index < 0)
        noTopicMatch(QStringLiteral("name %1").arg(name));
    return m_list.at(index);
}

bool TopicList::update(int id, const Topic& topic)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    // Assigned in place, so the entry keeps its position in the list.
    m_list[index] = topic;
    return true;
}

bool TopicList::updateFromDatabaseId(int databaseId, const Topic& topic)
{
    const int index = indexOfDatabaseId(databaseId);
    if (index < 0)
        return false;
    m_list[index] = topic;
    return true;
}

bool TopicList::remove(int id)
{
    // Searches from the back, unlike indexOf: with ids 4, 7, 4 it removes the last topic and
    // leaves the first, the one get(4) returns.
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList TopicList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    for (const Topic& topic : m_list)
        names.append(topic.name());
    return names;
}

void TopicList::sortByDate(bool asc)
{
    // Descending swaps the operands instead of negating the result. Equal dates must compare as
    // false both ways, and !(a < b) would give true for 5 and 5.
    if (asc)
        ListSorter::sort(m_list, dateKey, [](qint64 a, qint64 b) { return a < b; });
    else
        ListSorter::sort(m_list, dateKey, [](qint64 a, qint64 b) { return b < a; });
}

void TopicList::sortByCategory(bool asc)
{
    using Key = std::pair<QString, qint64>;
    const auto keyOf = [](const Topic& topic) { return Key(topic.category(), dateKey(topic)); };
    // The asc flag affects only the category. Art/10, Art/20, Bio/5 becomes Art/20, Art/10, Bio/5
    // ascending and Bio/5, Art/20, Art/10 descending.
    ListSorter::sort(m_list, keyOf, [asc](const Key& a, const Key& b) {
        if (a.first != b.first)
            return asc ? a.first < b.first : b.first < a.first;
        return b.second < a.second;
    });
}

} // namespace tesyra::datamodel
