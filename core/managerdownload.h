#pragma once

#include <QList>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>

#include "core/batchworker.h"
#include "core/core_global.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::core {

// Fetches the categories, a list of topics and all their course archives
// from the content web service on a thread of its own. Archives are saved
// to the course archive paths without unpacking; an answer that is not an
// archive never replaces a file already there. A topic or archive that
// fails is left out and the batch goes on, but ends with a false result and
// an error that names what is missing.
// Destroying a running worker stops it and waits for its thread.
class TESYRA_CORE_EXPORT ManagerDownload : public BatchWorker
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::TopicList topicDownloadedList READ get_topicDownloadedList WRITE
                   set_topicDownloadedList NOTIFY topicDownloadedListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Topic> topicQmlList READ topicQmlList)
public:
    explicit ManagerDownload(QObject* parent = nullptr);
    ~ManagerDownload() override;

    // A copy: the worker appends to the list while it runs.
    datamodel::TopicList get_topicDownloadedList() const;
    QQmlListProperty<datamodel::Topic> topicQmlList();

    void clean() override;

signals:
    void topicDownloadedListChanged(tesyra::datamodel::TopicList topicDownloadedList);

public slots:
    void set_topicDownloadedList(const tesyra::datamodel::TopicList& topicDownloadedList);

protected:
    void run() override;

private:
    static int count_topicQmlList(QQmlListProperty<datamodel::Topic>* property);
    static datamodel::Topic* at_topicQmlList(QQmlListProperty<datamodel::Topic>* property, int index);

    // The topics as the service returned them, in queue order, each only
    // once all its course archives came whole; guarded by the mutex like
    // the progress members.
    datamodel::TopicList m_topicDownloadedList;
};

} // namespace tesyra::core
