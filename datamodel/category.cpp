/*
 * Implements a tree node that holds topics and child categories and passes searches, counts and
 * topic removal down through its children. Methods named getCategory look at direct children and
 * hand out copies, while the getRecursiveCategory family includes this node and returns the node
 * inside the tree. Three identifiers are in play: the local id, the database id and the name, and
 * a topic finds its category by database id. Edits to the lists emit no signal here; the set_
 * methods do when the value differs.
 */
#include "datamodel/category.h"

#include <QJsonArray>
#include <QQmlEngine>

#include "common/jsonutils.h"
#include "datamodel/entityjson.h"

namespace tesyra::datamodel {

namespace {

const QString kName = QStringLiteral("name");
const QString kParentId = QStringLiteral("parentId");
const QString kLang = QStringLiteral("lang");
const QString kId = QStringLiteral("id");
// This spelling is part of the stored format: with another key, existing documents would load
// without their subtrees.
const QString kChilds = QStringLiteral("childs");
const QString kTopics = QStringLiteral("topics");

// Runs during static initialisation. The comma expression registers both the value and the pointer
// type and then yields 0 for the variable, which exists just to trigger the calls.
[[maybe_unused]] const int s_categoryRegistered = (qRegisterMetaType<Category>(), qRegisterMetaType<Category*>(), 0);

} // namespace

Category::Category(QObject* parent)
    : DatabaseObject(parent)
{
}

Category::Category(const QString& name, QObject* parent)
    : DatabaseObject(parent)
    , m_name(name)
{
}

Category::Category(const Category& other)
    : DatabaseObject(other)
{
    // Fills the fields and both lists, which the base constructor doesn't know about.
    operator=(other);
}

Category& Category::operator=(const Category& other)
{
    // Avoids copying a whole subtree onto itself.
    if (this == &other)
        return *this;
    // Everything is copied before anything is replaced: other may live in
    // the subtree that replacing the children destroys.
    const int id = other.id();
    const int databaseId = other.databaseId();
    const QString name = other.m_name;
    const QString languageId = other.m_languageId;
    const QString languageName = other.m_languageName;
    const int parentId = other.m_parentId;
    // These two copies matter most: in root = firstChild, other is itself an element of the list
    // swapped out below.
    TopicList topics(other.m_topicList);
    ChildList children(other.m_children);

    setId(id);
    setDatabaseId(databaseId);
    // Written directly, so assignment emits none of the change signals declared in Category.
    m_name = name;
    m_languageId = languageId;
    m_languageName = languageName;
    m_parentId = parentId;
    m_children.ref().swap(children.ref()); // the old children go with the local list
    m_topicList.ref().swap(topics.ref());
    return *this;
}

Category::~Category() = default;

bool Category::operator==(const Category& other) const
{
    return DatabaseObject::operator==(other) && m_name == other.m_name && m_languageId == other.m_languageId
           && m_languageName == other.m_languageName && m_parentId == other.m_parentId && m_children == other.m_children
           && m_topicList == other.m_topicList;
}

Category* Category::clone() const
{
    return new Category(*this);
}

QQmlListProperty<Topic> Category::topicQmlList()
{
    // Hands QML a read-only view, with count and access but no append or clear. It points at the
    // member list, so it must not outlive this category.
    return QQmlListProperty<Topic>(this, &m_topicList, &Category::topicCountOf, &Category::topicAt);
}

int Category::topicCountOf(QQmlListProperty<Topic>* property)
{
    return static_cast<TopicList*>(property->data)->size();
}

Topic* Category::topicAt(QQmlListProperty<Topic>* property, int index)
{
    auto* list = static_cast<TopicList*>(property->data);
    if (index < 0 || index >= list->size())
        return nullptr;
    // Points at the element in the list, not at a copy, so QML edits the stored topic.
    Topic* topic = &list->at(index);
    // Without this QML could take the topic as its own and delete an object that belongs to the
    // list.
    QQmlEngine::setObjectOwnership(topic, QQmlEngine::CppOwnership);
    return topic;
}

QStringList Category::getTopicList() const
{
    return m_topicList.nameList();
}

bool Category::addTopic(Topic* topic)
{
    if (!topic)
        return false;
    // Passes the object by reference; the caller's pointer isn't kept.
    m_topicList.append(*topic);
    return true;
}

bool Category::updateTopic(int id, Topic* topic)
{
    if (!topic)
        return false;
    return m_topicList.update(id, *topic);
}

Topic* Category::getNewTopic() const
{
    // Has no parent, so the QML engine takes ownership when called from there; a C++ caller has to
    // delete it.
    return new Topic(nullptr);
}

Topic* Category::getTopic(int id) const
{
    // Asking exists() first keeps get() from being called with an unknown id. The caller receives
    // a clone, so edits need updateTopic() to come back.
    return m_topicList.exists(id) ? m_topicList.get(id).clone() : nullptr;
}

bool Category::existsTopic(int id) const
{
    return m_topicList.exists(id);
}

bool Category::existsTopic(QString name) const
{
    return m_topicList.exists(name);
}

bool Category::removeTopic(int id)
{
    return m_topicList.remove(id);
}

void Category::sortTopicByDate(bool asc)
{
    m_topicList.sortByDate(asc);
}

int Category::addCategory(Category category)
{
    // The tree gets its own heap copy. The returned id is the argument's, which is -1 if none was
    // set.
    m_children.push_back(new Category(category));
    return category.id();
}

bool Category::updateCategory(int id, Category category)
{
    // Searches direct children and replaces the first match with its entire subtree. Children that
    // still have id -1 all match -1, so the first of them would be taken.
    for (Category* child : m_children.ref()) {
        if (child->id() == id) {
            *child = category;
            return true;
        }
    }
    return false;
}

bool Category::existsCategory(int id) const
{
    // Counts this node and all levels below, unlike getCategory(id): for a grandchild's id this is
    // true while getCategory() returns nullptr.
    return getRecursiveCategory(id) != nullptr;
}

bool Category::existsCategoryFromDatabaseId(int databaseId) const
{
    return getRecursiveCategoryFromDatabaseId(databaseId) != nullptr;
}

bool Category::existsCategory(QString name) const
{
    // Exact, case-sensitive match, whereas getCategory(name) and getRecursiveCategory(name) ignore
    // case: "music" doesn't exist here if the node is called "Music".
    if (m_name == name)
        return true;
    for (const Category* child : m_children.ref()) {
        if (child->existsCategory(name))
            return true;
    }
    return false;
}

Category* Category::getCategoryAt(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    return m_children.at(index)->clone();
}

Category* Category::getCategory(int id) const
{
    for (const Category* child : m_children.ref()) {
        if (child->id() == id)
            return child->clone();
    }
    return nullptr;
}

Category* Category::getCategory(QString name) const
{
    const QString wanted = name.toUpper();
    for (const Category* child : m_children.ref()) {
        if (child->m_name.toUpper() == wanted)
            return child->clone();
    }
    return nullptr;
}

int Category::getCategoryCount() const
{
    return m_children.size();
}

bool Category::removeCategory(int id)
{
    // Goes from the end, so among duplicates the last one is removed: with ids 5, 7, 5, removing 5
    // drops index 2, while updateCategory(5) would change index 0.
    for (int i = m_children.size() - 1; i >= 0; --i) {
        if (m_children.at(i)->id() == id) {
            m_children.removeAt(i);
            return true;
        }
    }
    return false;
}

int Category::getTopicCount() const
{
    // Own topics plus those of the whole subtree: 2 here and children with 3 and 1 give 6.
    int count = m_topicList.size();
    for (const Category* child : m_children.ref())
        count += child->getTopicCount();
    return count;
}

void Category::removeTopics()
{
    m_topicList.clear();
    for (Category* child : m_children.ref())
        child->removeTopics();
}

bool Category::updateTopicCategory(Topic& topic) const
{
    // The topic refers to the database id, not the local id.
    if (topic.categoryId() == databaseId()) {
        topic.setCategory(m_name);
        return true;
    }
    for (const Category* child : m_children.ref()) {
        // A filled name means an earlier sibling's subtree matched, or that the topic came with
        // one; either way the search ends. The result is true with or without a match, so callers
        // look at topic.category().
        if (!topic.category().isEmpty())
            break;
        child->updateTopicCategory(topic);
    }
    return true;
}

Category* Category::getRecursiveCategory(const QString& name) const
{
    const QString wanted = name.toUpper();
    // The node itself is returned for editing, hence the cast in a const method. The caller must
    // not delete it.
    if (m_name.toUpper() == wanted)
        return const_cast<Category*>(this);
    for (const Category* child : m_children.ref()) {
        if (Category* found = child->getRecursiveCategory(name))
            return found;
    }
    return nullptr;
}

Category* Category::getRecursiveCategory(int id) const
{
    // Nodes without a local id hold -1, so searching for -1 returns the first such node, often
    // this one.
    if (this->id() == id)
        return const_cast<Category*>(this);
    for (const Category* child : m_children.ref()) {
        if (Category* found = child->getRecursiveCategory(id))
            return found;
    }
    return nullptr;
}

Category* Category::getRecursiveCategoryFromDatabaseId(int databaseId) const
{
    if (this->databaseId() == databaseId)
        return const_cast<Category*>(this);
    for (const Category* child : m_children.ref()) {
        if (Category* found = child->getRecursiveCategoryFromDatabaseId(databaseId))
            return found;
    }
    return nullptr;
}

void Category::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    // The name is overwritten even when the key is missing, while parent and language below keep
    // their old values if absent.
    m_name = json.value(kName).toString();
    if (json.contains(kParentId))
        m_parentId = static_cast<int>(common::JsonUtils::readUID(json.value(kParentId)));
    if (json.contains(kLang)) {
        // A "lang" that isn't an object reads as an empty one and clears both language fields.
        const QJsonObject lang = json.value(kLang).toObject();
        m_languageId = lang.value(kId).toString();
        m_languageName = lang.value(kName).toString();
    }
    m_children.read(json.value(kChilds).toArray());
    // Lives to the end of the method, so it spans the reading of the topics but starts after the
    // children are done.
    const EntityJson::ReadClock clock;
    m_topicList.read(json.value(kTopics).toArray());
}

QJsonObject Category::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(kName, m_name);
    // Counterpart of readUID() in read(); the two have to change together.
    json.insert(kParentId, common::JsonUtils::writeUID(m_parentId));
    QJsonObject lang;
    lang.insert(kId, m_languageId);
    lang.insert(kName, m_languageName);
    json.insert(kLang, lang);
    // Children and topics are written even when empty, so the keys are present in the output.
    json.insert(kChilds, m_children.writeArray());
    json.insert(kTopics, m_topicList.writeArray());
    return json;
}

void Category::set_name(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Category::set_languageId(QString languageId)
{
    if (m_languageId == languageId)
        return;
    m_languageId = languageId;
    emit languageIdChanged(m_languageId);
}

void Category::set_languageName(QString languageName)
{
    if (m_languageName == languageName)
        return;
    m_languageName = languageName;
    emit languageNameChanged(m_languageName);
}

void Category::set_parentId(int parentId)
{
    if (m_parentId == parentId)
        return;
    m_parentId = parentId;
    emit parentIdChanged(m_parentId);
}

void Category::set_topicList(TopicList topicList)
{
    // Compares the full lists, so setting an equal list costs a comparison but neither a copy into
    // the member nor a signal.
    if (m_topicList == topicList)
        return;
    m_topicList = topicList;
    emit topicListChanged(m_topicList);
}

} // namespace tesyra::datamodel
