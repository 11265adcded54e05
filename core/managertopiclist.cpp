/*
 * Downloads lists of topics from the web service and answers lookups, counts and sorts on them.
 * downloadList() empties the list and posts the request; onFinished() reads the answer into the
 * same list, newest first. Both go through changeTopicList(), as does set_topicList(), so that QML
 * views drop their objects before these are destroyed.
 */
#include "core/managertopiclist.h"

#include <QJsonArray>
#include <QNetworkReply>

#include "common/translator.h"
#include "core/webserviceprotocol.h"
#include "datamodel/entityjson.h"

namespace tesyra::core {

using datamodel::Topic;
using datamodel::TopicList;

ManagerTopicList::ManagerTopicList(QObject* parent)
    : ManagerTopic(parent)
{
}

ManagerTopicList::~ManagerTopicList() = default;

template <typename Change>
void ManagerTopicList::changeTopicList(Change change)
{
    // Taken before the change, since the list may be empty afterwards. Going from 5 topics to 3 or
    // to 0 emits twice, from 0 to 5 once, and from 0 to 0 not at all.
    const bool shown = !m_topicList.isEmpty();
    if (shown) {
        m_topicQmlList.setHidden(true);
        emit topicQmlListChanged();
    }
    change();
    m_topicQmlList.setHidden(false);
    if (shown || !m_topicList.isEmpty())
        emit topicQmlListChanged();
}

QQmlListProperty<Topic> ManagerTopicList::topicQmlList()
{
    return m_topicQmlList.property(this);
}

bool ManagerTopicList::downloadList(const QJsonObject& data)
{
    changeTopicList([this] { m_topicList.clear(); });
    m_currentId = -1;
    m_action = ACTION_GET;
    return postForm(WebServiceProtocol::cst_topic_get, data);
}

bool ManagerTopicList::download()
{
    if (!beginRequest())
        return false;
    // The user id of the refreshed session.
    downloadList(WebServiceProtocol::topicListByAuthor(m_userId));
    return true;
}

bool ManagerTopicList::download(const QString& languageId)
{
    if (!beginRequest())
        return false;
    downloadList(WebServiceProtocol::topicListByLanguage(languageId));
    return true;
}

Topic* ManagerTopicList::getNewTopic() const
{
    return new Topic();
}

Topic* ManagerTopicList::getTopic(int id) const
{
    // The id is checked before get(), so that an unknown id gives null instead of a topic.
    if (!m_topicList.exists(id))
        return nullptr;
    return new Topic(m_topicList.get(id));
}

Topic* ManagerTopicList::getTopicFromDatabaseId(int databaseId) const
{
    if (!m_topicList.existsFromDatabaseId(databaseId))
        return nullptr;
    return new Topic(m_topicList.getFromDatabaseId(databaseId));
}

void ManagerTopicList::setTopic(int id, Topic* topic)
{
    // A null topic or an unknown id is ignored. No change signal is emitted here.
    if (topic && m_topicList.exists(id))
        m_topicList.update(id, *topic);
}

bool ManagerTopicList::existsTopic(const QString& name) const
{
    return m_topicList.exists(name);
}

bool ManagerTopicList::existsTopic(int id) const
{
    return m_topicList.exists(id);
}

bool ManagerTopicList::existsTopicFromDatabaseId(int databaseId) const
{
    return m_topicList.existsFromDatabaseId(databaseId);
}

bool ManagerTopicList::existsCourseVersion(int topicId, int version) const
{
    return m_topicList.exists(topicId) && m_topicList.get(topicId).existsCourseVersion(version);
}

bool ManagerTopicList::updateTopicCategories(datamodel::TesyraModelCategory* model)
{
    if (!model)
        return false;
    return model->categoryList().updateTopicCategories(m_topicList);
}

QStringList ManagerTopicList::getTopicList() const
{
    return m_topicList.nameList();
}

int ManagerTopicList::totalTopicCount() const
{
    return m_topicList.size();
}

int ManagerTopicList::totalTopicCount(datamodel::Category* category) const
{
    if (!category)
        return 0;
    int count = 0;
    // Each topic counts at most once: its single category id is looked up in the given category.
    for (const Topic& topic : m_topicList.ref()) {
        if (category->existsCategoryFromDatabaseId(topic.categoryId()))
            ++count;
    }
    return count;
}

void ManagerTopicList::sortByDateTime(bool asc)
{
    m_topicList.sortByDate(asc);
}

void ManagerTopicList::sortByCategory(bool asc)
{
    m_topicList.sortByCategory(asc);
}

void ManagerTopicList::set_topicList(const TopicList& topicList)
{
    // An equal list returns early, so views keep their objects and no signal goes out.
    if (m_topicList == topicList)
        return;
    // The argument can be captured by reference because changeTopicList() runs the lambda before
    // it returns.
    changeTopicList([this, &topicList] { m_topicList = topicList; });
    emit topicListChanged(m_topicList);
}

void ManagerTopicList::onFinished()
{
    m_topicCount = 0;
    answerList(
        [this](const QJsonValue& data) {
            changeTopicList([this, &data] {
                const datamodel::EntityJson::ReadClock clock;
                m_topicList.read(data.toArray());
                // Sorted inside the change, so that views told of the new list find it in its
                // final order.
                m_topicList.sortByDate(false);
            });
            emit topicListDownloaded();
        },
        [this] { emit topicListChanged(m_topicList); });
    // Counted from the list rather than from the answer. downloadList() emptied it earlier, so a
    // list request whose answer is never read in gives 0, unless a list was set meanwhile.
    m_topicCount = m_topicList.size();
    emit topicCountChanged(m_topicCount);
    endRequest();
    m_action = ACTION_NONE;
}

} // namespace tesyra::core
