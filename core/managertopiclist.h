#pragma once

#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "core/core_global.h"
#include "core/managertopic.h"
#include "core/qmllistview.h"
#include "datamodel/category.h"
#include "datamodel/tesyramodelcategory.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::core {

// Fetches the topics of the signed-in author or of one language, keeps them
// sorted (newest first) and offers lookups, counts and a read-only QML list.
//
// The objects of `topicQmlList` live inside `topicList`: a download, a new
// list or an answer replaces them. Before that, topicQmlListChanged() is
// emitted while the QML list reads empty, so that views let go of them, and
// once more when the new topics are in.
class TESYRA_CORE_EXPORT ManagerTopicList : public ManagerTopic
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::TopicList topicList READ topicList WRITE set_topicList NOTIFY topicListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Topic> topicQmlList READ topicQmlList NOTIFY topicQmlListChanged)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY topicCountChanged)
public:
    explicit ManagerTopicList(QObject* parent = nullptr);
    ~ManagerTopicList() override;

    using ManagerTopic::download;
    // The signed-in author's topics.
    Q_INVOKABLE bool download();
    // The topics of one language.
    Q_INVOKABLE bool download(const QString& languageId);

    // New objects without parent, owned by the caller; null when absent.
    Q_INVOKABLE tesyra::datamodel::Topic* getNewTopic() const;
    Q_INVOKABLE tesyra::datamodel::Topic* getTopic(int id) const;
    Q_INVOKABLE tesyra::datamodel::Topic* getTopicFromDatabaseId(int databaseId) const;
    using ManagerTopic::getTopic;

    Q_INVOKABLE void setTopic(int id, tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool existsTopic(const QString& name) const;
    Q_INVOKABLE bool existsTopic(int id) const;
    Q_INVOKABLE bool existsTopicFromDatabaseId(int databaseId) const;
    Q_INVOKABLE bool existsCourseVersion(int topicId, int version) const;
    Q_INVOKABLE bool updateTopicCategories(tesyra::datamodel::TesyraModelCategory* model);
    Q_INVOKABLE QStringList getTopicList() const;
    Q_INVOKABLE int totalTopicCount() const;
    // Topics filed under the category or one of its sub-categories.
    Q_INVOKABLE int totalTopicCount(tesyra::datamodel::Category* category) const;
    // In place, without signal.
    Q_INVOKABLE void sortByDateTime(bool asc = true);
    Q_INVOKABLE void sortByCategory(bool asc = true);

    const datamodel::TopicList& topicList() const { return m_topicList; }
    QQmlListProperty<datamodel::Topic> topicQmlList();
    // As set by the last list answer.
    int topicCount() const { return m_topicCount; }

signals:
    void topicListChanged(tesyra::datamodel::TopicList topicList);
    void topicListDownloaded();
    void topicCountChanged(int topicCount);
    void topicQmlListChanged();

public slots:
    void set_topicList(const tesyra::datamodel::TopicList& topicList);

protected:
    void onFinished() override;

private:
    bool downloadList(const QJsonObject& data);
    // Runs a change that may destroy the listed topics, telling the views
    // before and after.
    template <typename Change>
    void changeTopicList(Change change);

    datamodel::TopicList m_topicList;
    int m_topicCount = 0;
    QmlListView<datamodel::Topic, datamodel::TopicList> m_topicQmlList { &m_topicList };
};

} // namespace tesyra::core
