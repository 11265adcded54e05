/*
 * Keeps the list of topics and carries out what QML and C++ ask of it: storing, looking up,
 * editing, counting and sorting. Topics are found by list id or by database id, and a key that is
 * not found gives false or null and changes nothing. Some edits replace a whole topic with the
 * caller's, others set one field of the topic already in the list. Categories are matched in two
 * ways, by the text a topic carries or by its category id.
 */
#include "datamodel/tesyramodeltopic.h"

#include <QFileInfo>

#include "datamodel/course.h"
#include "datamodel/entityjson.h"
#include "datamodel/valuelistqml.h"

namespace tesyra::datamodel {

TesyraModelTopic::TesyraModelTopic(QObject* parent)
    : QObject(parent)
{
    m_topicList.clear();
}

TesyraModelTopic::~TesyraModelTopic() = default;

void TesyraModelTopic::operator=(const TesyraModelTopic& other)
{
    m_topicList = other.m_topicList;
}

QQmlListProperty<Topic> TesyraModelTopic::topicQmlList()
{
    return ValueListQml<Topic, TopicList>::make(this, &m_topicList);
}

void TesyraModelTopic::clean()
{
    m_topicList.clear();
}

void TesyraModelTopic::read(const QJsonObject& object)
{
    const EntityJson::ReadClock clock;
    // Without the key the present topics stay, so reading does not by itself empty the list.
    if (object.contains(QStringLiteral("topics")))
        m_topicList.read(object.value(QStringLiteral("topics")).toObject());
}

QJsonObject TesyraModelTopic::write() const
{
    QJsonObject object;
    object.insert(QStringLiteral("topics"), m_topicList.write());
    return object;
}

void TesyraModelTopic::setTopicList(TopicList topicList)
{
    if (m_topicList == topicList)
        return;
    m_topicList = topicList;
    emit topicListChanged(m_topicList);
}

QStringList TesyraModelTopic::getTopicList() const
{
    return m_topicList.nameList();
}

bool TesyraModelTopic::addTopic(Topic* topic)
{
    if (!topic)
        return false;
    m_topicList.add(*topic);
    return true;
}

// Builds a topic with one course of version 1, whose package is the file name up to its first dot:
// "/tmp/maths.v2.zip" gives "maths". Only the path text is used; the archive is not opened, so it
// need not exist.
bool TesyraModelTopic::addTopicFromArchive(QString archive)
{
    Topic topic;
    topic.setName(QStringLiteral("New Topic"));
    Course course;
    course.setPackage(QFileInfo(archive).baseName());
    course.setVersion(1);
    topic.courseList().append(course);
    // Added last, once name and course are set, because the local topic ends with this call.
    m_topicList.add(topic);
    return true;
}

bool TesyraModelTopic::updateTopic(int id, Topic* topic)
{
    if (!topic || !m_topicList.exists(id))
        return false;
    m_topicList.update(id, *topic);
    return true;
}

bool TesyraModelTopic::updateTopicName(int id, QString name)
{
    if (!m_topicList.exists(id))
        return false;
    // Sets the field on the listed topic, so its other fields stay; the topic itself emits
    // nameChanged if the text differs, but topicListChanged is not emitted.
    m_topicList.get(id).setName(name);
    return true;
}

bool TesyraModelTopic::updateTopicFromDatabaseId(int databaseId, Topic* topic)
{
    if (!topic || !m_topicList.existsFromDatabaseId(databaseId))
        return false;
    m_topicList.updateFromDatabaseId(databaseId, *topic);
    return true;
}

bool TesyraModelTopic::updateTopicPublishState(int id, int state)
{
    if (!m_topicList.exists(id))
        return false;
    m_topicList.get(id).setPublicationState(state);
    return true;
}

// Cuts the tie to the database but keeps the topic: after a reset of 42 the topic holds -1, and a
// lookup by 42 fails unless another topic has that id.
bool TesyraModelTopic::resetTopicDatabaseId(int databaseId)
{
    if (!m_topicList.existsFromDatabaseId(databaseId))
        return false;
    m_topicList.getFromDatabaseId(databaseId).setDatabaseId(-1);
    return true;
}

Topic* TesyraModelTopic::getNewTopic() const
{
    return new Topic();
}

Topic* TesyraModelTopic::getTopic(int id) const
{
    if (!m_topicList.exists(id))
        return nullptr;
    return new Topic(m_topicList.get(id));
}

Topic* TesyraModelTopic::getTopicFromDatabaseId(int databaseId) const
{
    if (!m_topicList.existsFromDatabaseId(databaseId))
        return nullptr;
    return new Topic(m_topicList.getFromDatabaseId(databaseId));
}

bool TesyraModelTopic::existsTopic(int id) const
{
    return m_topicList.exists(id);
}

bool TesyraModelTopic::existsTopic(QString name) const
{
    return m_topicList.exists(name);
}

bool TesyraModelTopic::existsTopicFromDatabaseId(int databaseId) const
{
    return m_topicList.existsFromDatabaseId(databaseId);
}

// Expects the category's database id, the same kind of number topicCountFromCategory compares.
// Passing -1 finds topics that have no category id set.
bool TesyraModelTopic::existsTopicFromCategory(int categoryId) const
{
    for (int i = 0; i < m_topicList.size(); ++i) {
        if (m_topicList.at(i).categoryId() == categoryId)
            return true;
    }
    return false;
}

bool TesyraModelTopic::removeTopic(int id)
{
    if (!m_topicList.exists(id))
        return false;
    m_topicList.remove(id);
    return true;
}

int TesyraModelTopic::topicCount() const
{
    return m_topicList.size();
}

// Compares the stored text exactly, case included: with "Maths", "maths" and "Maths" in the list,
// asking for "Maths" gives 2.
int TesyraModelTopic::topicCount(QString category) const
{
    int count = 0;
    for (int i = 0; i < m_topicList.size(); ++i) {
        if (m_topicList.at(i).category() == category)
            ++count;
    }
    return count;
}

int TesyraModelTopic::topicCountFromCategory(Category* category) const
{
    if (!category)
        return 0;
    int count = 0;
    for (int i = 0; i < m_topicList.size(); ++i) {
        if (category->existsCategoryFromDatabaseId(m_topicList.at(i).categoryId()))
            ++count;
    }
    return count;
}

// Collected from the topics' own text, so a category without topics is absent, and a topic with no
// category text adds an empty entry.
QStringList TesyraModelTopic::categoryNameList() const
{
    QStringList names;
    for (int i = 0; i < m_topicList.size(); ++i) {
        const QString category = m_topicList.at(i).category();
        if (!names.contains(category))
            names.append(category);
    }
    return names;
}

void TesyraModelTopic::sortByDate(bool asc)
{
    m_topicList.sortByDate(asc);
}

void TesyraModelTopic::sortByCategory(bool asc)
{
    m_topicList.sortByCategory(asc);
}

} // namespace tesyra::datamodel
