/*
 * Implements a list of category trees. Searches by name, id or database id go into each tree but
 * yield the top-level entry that contains the match, while update() and remove() look at top-level
 * ids alone. The get methods throw when nothing matches, so callers unsure of a key ask the exists
 * methods first. The list also fills in the category names of topics by trying the trees in order.
 */
#include "datamodel/categorylist.h"

#include "common/exception.h"

namespace tesyra::datamodel {

namespace {

// Registers list and pointer at static initialisation, so they can be used in QVariant and queued
// signals.
[[maybe_unused]] const int s_categoryListRegistered =
    (qRegisterMetaType<CategoryList>(), qRegisterMetaType<CategoryList*>(), 0);

// Marked noreturn, so the get methods can go on to use the index knowing it isn't negative.
[[noreturn]] void noMatch(const QString& what)
{
    throw common::Exception(QStringLiteral("No category with %1").arg(what));
}

} // namespace

CategoryList::CategoryList() = default;

CategoryList::CategoryList(const CategoryList& other)
    : common::GenericContainerJson<Category>(other)
{
}

CategoryList& CategoryList::operator=(const CategoryList& other)
{
    common::GenericContainerJson<Category>::operator=(other);
    return *this;
}

CategoryList::~CategoryList() = default;

// Returns the position of the first top-level entry that the predicate accepts, or -1. The
// predicates below do the descent into the tree themselves.
template <typename Match>
int CategoryList::indexOfTree(Match match) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (match(m_list.at(i)))
            return i;
    }
    return -1;
}

int CategoryList::add(const Category& category)
{
    // The id isn't checked for duplicates; a second entry with the same id is simply appended.
    m_list.append(category);
    return category.id();
}

bool CategoryList::exists(const QString& name) const
{
    // Case-sensitive, whereas get(name) ignores case: with "Music" stored, exists("music") is
    // false although get("music") finds it.
    return indexOfTree([&name](const Category& c) { return c.existsCategory(name); }) >= 0;
}

bool CategoryList::exists(int id) const
{
    return indexOfTree([id](const Category& c) { return c.existsCategory(id); }) >= 0;
}

bool CategoryList::existsFromDatabaseId(int databaseId) const
{
    return indexOfTree([databaseId](const Category& c) { return c.existsCategoryFromDatabaseId(databaseId); }) >= 0;
}

Category& CategoryList::get(const QString& name)
{
    // The match may lie deep in a tree, but the root is returned: if "Music" has a child "Jazz",
    // get("Jazz") gives "Music". Call getRecursiveCategory() on the result to reach the node.
    const int index = indexOfTree([&name](const Category& c) { return c.getRecursiveCategory(name) != nullptr; });
    if (index < 0)
        noMatch(QStringLiteral("name %1").arg(name));
    return m_list[index];
}

const Category& CategoryList::get(const QString& name) const
{
    const int index = indexOfTree([&name](const Category& c) { return c.getRecursiveCategory(name) != nullptr; });
    if (index < 0)
        noMatch(QStringLiteral("name %1").arg(name));
    return m_list.at(index);
}

Category& CategoryList::get(int id)
{
    const int index = indexOfTree([id](const Category& c) { return c.getRecursiveCategory(id) != nullptr; });
    if (index < 0)
        noMatch(QStringLiteral("id %1").arg(id));
    return m_list[index];
}

const Category& CategoryList::get(int id) const
{
    const int index = indexOfTree([id](const Category& c) { return c.getRecursiveCategory(id) != nullptr; });
    if (index < 0)
        noMatch(QStringLiteral("id %1").arg(id));
    return m_list.at(index);
}

Category& CategoryList::getFromDatabaseId(int databaseId)
{
    // Uses the database id, which is independent of the local id that get(int) searches.
    const int index = indexOfTree(
        [databaseId](const Category& c) { return c.getRecursiveCategoryFromDatabaseId(databaseId) != nullptr; });
    if (index < 0)
        noMatch(QStringLiteral("database id %1").arg(databaseId));
    return m_list[index];
}

const Category& CategoryList::getFromDatabaseId(int databaseId) const
{
    const int index = indexOfTree(
        [databaseId](const Category& c) { return c.getRecursiveCategoryFromDatabaseId(databaseId) != nullptr; });
    if (index < 0)
        noMatch(QStringLiteral("database id %1").arg(databaseId));
    return m_list.at(index);
}

bool CategoryList::update(int id, const Category& category)
{
    // Children aren't searched; the first top-level entry with the id is replaced together with
    // its subtree.
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id) {
            m_list[i] = category;
            return true;
        }
    }
    return false;
}

bool CategoryList::remove(int id)
{
    // Counts down, so the last of several equal ids is removed, and one entry per call at most.
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList CategoryList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    // Top-level names in list order; nested categories don't appear.
    for (const Category& category : m_list)
        names.append(category.get_name());
    return names;
}

void CategoryList::removeTopics()
{
    // Empties the topics at every level and leaves the categories in place.
    for (int i = 0; i < m_list.size(); ++i)
        m_list[i].removeTopics();
}

bool CategoryList::updateLanguageId(const QString& languageId)
{
    for (int i = 0; i < m_list.size(); ++i) {
        // Goes through the setter, so entries whose language differs emit languageIdChanged.
        // Nested categories keep theirs.
        if (m_list.at(i).get_languageId() != languageId)
            m_list[i].set_languageId(languageId);
    }
    return false;
}

bool CategoryList::updateTopicCategories(TopicList& topics)
{
    for (int t = 0; t < topics.size(); ++t) {
        // A reference into the caller's list, so the name is written to the stored topic.
        Topic& topic = topics.at(t);
        // Topics that already have a category name are skipped, and the first tree to fill it ends
        // the search: a match in tree 0 means tree 1 isn't tried. A topic without a match keeps
        // its empty name.
        for (int i = 0; i < m_list.size() && topic.category().isEmpty(); ++i)
            m_list.at(i).updateTopicCategory(topic);
    }
    return true;
}

} // namespace tesyra::datamodel
