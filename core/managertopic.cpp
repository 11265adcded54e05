/*
 * Turns topic operations into form posts to the web service and holds the topic of the last answer
 * in m_topic. A request goes through beginRequest(), empties m_topic, notes m_currentId and
 * m_action, and posts its form. The answer is then read by applyAnswer(), and announceAnswer()
 * emits the signal that fits the action.
 */
#include "core/managertopic.h"

#include <QDebug>
#include <QJsonObject>

#include "common/translator.h"
#include "core/webserviceprotocol.h"

namespace tesyra::core {

using datamodel::Topic;

ManagerTopic::ManagerTopic(QObject* parent)
    : WebApiManager(parent)
{
}

ManagerTopic::~ManagerTopic() = default;

bool ManagerTopic::beginRequest()
{
    // m_topic, m_currentId and m_action describe one request at a time, so a running one is
    // stopped before they are set anew.
    if (m_running)
        stop();
    reset();
    return refreshForRequest(5000);
}

bool ManagerTopic::refuseNull(const QString& text)
{
    reportError(text);
    return false;
}

bool ManagerTopic::download(int id)
{
    if (!beginRequest())
        return false;
    m_topic.clean();
    m_currentId = -1;
    m_action = ACTION_GET;
    postForm(WebServiceProtocol::cst_topic_get, WebServiceProtocol::topicGet(id));
    // Reports the running flag as it stands after the post, where the other requests return the
    // result of postForm().
    return m_running;
}

bool ManagerTopic::addTopic(Topic* topic)
{
    if (!topic)
        return refuseNull(Translator::tr("Topic is empty (internal error)"));
    // Read before the token refresh: its nested event loop may let QML
    // destroy the topic.
    const QJsonObject data = WebServiceProtocol::topicAdd(topic->name(), topic->categoryId(), topic->description(),
                                                          topic->publicationState());
    const int databaseId = topic->databaseId();
    if (!beginRequest())
        return false;
    m_topic.clean();
    m_currentId = databaseId;
    m_action = ACTION_ADD;
    return postForm(WebServiceProtocol::cst_topic_add, data);
}

bool ManagerTopic::updateTopic(Topic* topic)
{
    if (!topic)
        return refuseNull(Translator::tr("Topic is empty (internal error)"));
    const QJsonObject data = WebServiceProtocol::topicUpdate(topic->databaseId(), topic->categoryId(),
                                                             topic->description(), topic->publicationState());
    const int databaseId = topic->databaseId();
    if (!beginRequest())
        return false;
    m_topic.clean();
    m_currentId = databaseId;
    m_action = ACTION_UPDATE;
    return postForm(WebServiceProtocol::cst_topic_update, data);
}

bool ManagerTopic::updatePublishState(int id, int state)
{
    if (!beginRequest())
        return false;
    m_topic.clean();
    m_currentId = id;
    // Publishing shares the update action, so its answer is read into m_topic and announced by
    // topicUpdated() like that of updateTopic().
    m_action = ACTION_UPDATE;
    return postForm(WebServiceProtocol::cst_topic_update, WebServiceProtocol::topicUpdatePublication(id, state));
}

bool ManagerTopic::removeTopic(int id)
{
    if (!beginRequest())
        return false;
    m_topic.clean();
    // announceAnswer() reports this id, because m_topic is empty by then: applyAnswer() reads
    // nothing for a deletion.
    m_currentId = id;
    m_action = ACTION_DELETE;
    return postForm(WebServiceProtocol::cst_topic_delete, WebServiceProtocol::topicDelete(id));
}

bool ManagerTopic::removeTopic(Topic* topic)
{
    if (!topic)
        return refuseNull(Translator::tr("Topic is empty (internal error)"));
    return removeTopic(topic->databaseId());
}

void ManagerTopic::merge(Topic* topic)
{
    // Replaces the held topic as a whole, without emitting topicChanged(). A null pointer leaves
    // it as it is.
    if (topic)
        m_topic = *topic;
}

bool ManagerTopic::compare(Topic* topic) const
{
    return topic && m_topic == *topic;
}

bool ManagerTopic::compare(Topic* topic1, Topic* topic2) const
{
    // With a null on either side the pointers themselves are compared: two nulls are equal, a null
    // and a topic are not.
    if (!topic1 || !topic2)
        return topic1 == topic2;
    return *topic1 == *topic2;
}

Topic* ManagerTopic::getTopic() const
{
    return new Topic(m_topic);
}

bool ManagerTopic::load(const QString& filename)
{
    Q_UNUSED(filename)
    m_destination.clear();
    return false;
}

void ManagerTopic::applyAnswer(int action, const QJsonValue& data)
{
    // A deletion is left out, so the topic emptied at the start of the request stays empty.
    if (action == ACTION_GET || action == ACTION_ADD || action == ACTION_UPDATE)
        m_topic.read(data.toObject());
}

void ManagerTopic::announceAnswer(int action)
{
    switch (action) {
    case ACTION_GET:
        emit topicDownloaded();
        // Among these actions only a download emits topicChanged(); an add or update announces
        // just the database id.
        emit topicChanged(m_topic);
        break;
    case ACTION_ADD:
        emit topicAdded(m_topic.databaseId());
        break;
    case ACTION_UPDATE:
        qDebug().noquote() << m_topic.getLastDateTime().toString(Qt::TextDate);
        emit topicUpdated(m_topic.databaseId());
        break;
    case ACTION_DELETE:
        emit topicRemoved(m_currentId);
        break;
    default:
        break;
    }
}

} // namespace tesyra::core
