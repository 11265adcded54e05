#pragma once

#include <QString>

#include "core/core_global.h"
#include "core/webapimanager.h"
#include "datamodel/topic.h"

namespace tesyra::core {

// Fetches, creates, updates, publishes and deletes one topic on the content
// web service. `topic` holds the topic of the last answer; it is emptied
// when a request starts.
class TESYRA_CORE_EXPORT ManagerTopic : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::Topic topic READ topic NOTIFY topicChanged)
public:
    explicit ManagerTopic(QObject* parent = nullptr);
    ~ManagerTopic() override;

    // True when the request went out.
    Q_INVOKABLE bool download(int id);
    // The pointers must not be null; a null topic is refused (false).
    Q_INVOKABLE bool addTopic(tesyra::datamodel::Topic* topic);
    // Sends the category, description and publication state (not the name).
    Q_INVOKABLE bool updateTopic(tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool updatePublishState(int id, int state);
    Q_INVOKABLE bool removeTopic(int id);
    // Deletes by the topic's database id.
    Q_INVOKABLE bool removeTopic(tesyra::datamodel::Topic* topic);

    Q_INVOKABLE void merge(tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool compare(tesyra::datamodel::Topic* topic) const;
    Q_INVOKABLE bool compare(tesyra::datamodel::Topic* topic1, tesyra::datamodel::Topic* topic2) const;
    // A new copy without parent, owned by the caller.
    Q_INVOKABLE tesyra::datamodel::Topic* getTopic() const;
    // Forgets the destination; nothing is loaded.
    Q_INVOKABLE bool load(const QString& filename);

    datamodel::Topic topic() const { return m_topic; }

signals:
    void topicDownloaded();
    void topicAdded(int id);
    void topicUpdated(int id);
    void topicRemoved(int id);
    void topicChanged(tesyra::datamodel::Topic topic);

protected:
    void applyAnswer(int action, const QJsonValue& data) override;
    void announceAnswer(int action) override;

    // The first steps of every request: stop, reset, token refresh.
    // False when the request must not go on (see refreshForRequest()).
    [[nodiscard]] bool beginRequest();
    // Reports a refused argument; false.
    bool refuseNull(const QString& text);

    int m_currentId = -1;
    datamodel::Topic m_topic;
};

} // namespace tesyra::core
