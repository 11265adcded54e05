/*
 * Declares the object through which QML and C++ work on one shared list of topics. Callers usually
 * fetch a copy with a get call, change it and return it with an update call, or use the narrower
 * calls that set a single field in place. The list property setter replaces everything at once and
 * announces it. Loading and saving are left to C++ callers, since read and write are not
 * invokable.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "datamodel/category.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::datamodel {

// The topics of the root model as QML sees them. Topics handed out by the
// get operations are new parentless copies owned by the caller; the QML list
// shows the topics inside the list, which keeps them.
class TESYRA_DATAMODEL_EXPORT TesyraModelTopic : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::TopicList topicList READ topicList WRITE setTopicList NOTIFY topicListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Topic> topicQmlList READ topicQmlList)
public:
    explicit TesyraModelTopic(QObject* parent = nullptr);
    ~TesyraModelTopic() override;
    void operator=(const TesyraModelTopic& other);

    // The writable reference bypasses setTopicList, so changes made through it emit no
    // topicListChanged.
    TopicList& topicList() { return m_topicList; }
    const TopicList& topicList() const { return m_topicList; }
    QQmlListProperty<Topic> topicQmlList();

    void clean();
    void read(const QJsonObject& object);
    QJsonObject write() const;

signals:
    void topicListChanged(tesyra::datamodel::TopicList topicList);

public slots:
    void setTopicList(tesyra::datamodel::TopicList topicList);

public:
    Q_INVOKABLE QStringList getTopicList() const;
    Q_INVOKABLE bool addTopic(tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool addTopicFromArchive(QString archive);
    // The id here is the one within the list; the calls ending in FromDatabaseId take the database
    // id instead, and one must not be passed for the other.
    Q_INVOKABLE bool updateTopic(int id, tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool updateTopicName(int id, QString name);
    Q_INVOKABLE bool updateTopicFromDatabaseId(int databaseId, tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool updateTopicPublishState(int id, int state);
    Q_INVOKABLE bool resetTopicDatabaseId(int databaseId);
    Q_INVOKABLE tesyra::datamodel::Topic* getNewTopic() const;
    Q_INVOKABLE tesyra::datamodel::Topic* getTopic(int id) const;
    Q_INVOKABLE tesyra::datamodel::Topic* getTopicFromDatabaseId(int databaseId) const;
    Q_INVOKABLE bool existsTopic(int id) const;
    Q_INVOKABLE bool existsTopic(QString name) const;
    Q_INVOKABLE bool existsTopicFromDatabaseId(int databaseId) const;
    Q_INVOKABLE bool existsTopicFromCategory(int categoryId) const;
    Q_INVOKABLE bool removeTopic(int id);
    Q_INVOKABLE int topicCount() const;
    Q_INVOKABLE int topicCount(QString category) const;
    Q_INVOKABLE int topicCountFromCategory(tesyra::datamodel::Category* category) const;
    Q_INVOKABLE QStringList categoryNameList() const;
    // QML may leave out the argument of either sort and then gets true.
    Q_INVOKABLE void sortByDate(bool asc = true);
    Q_INVOKABLE void sortByCategory(bool asc = true);

private:
    // topicQmlList points at this member, so its result is valid only as long as this object.
    TopicList m_topicList;
};

} // namespace tesyra::datamodel
