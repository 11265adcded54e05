#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "core/batchworker.h"
#include "core/core_global.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::core {

// Sends a list of topics with all their course archives to the content web
// service on a thread of its own: adds or updates each topic and course,
// deletes the server's courses that no longer exist locally, merges the
// server's identifiers into the user model through the facade and saves it.
// The first failure ends the batch with a false result and an error that
// names the topic or course; the local archives stay as they were.
// Destroying a running worker stops it and waits for its thread.
class TESYRA_CORE_EXPORT ManagerUpload : public BatchWorker
{
    Q_OBJECT
public:
    explicit ManagerUpload(QObject* parent = nullptr);
    ~ManagerUpload() override;

    void clean() override;

protected:
    void run() override;

private:
    datamodel::TopicList m_serverTopicList;
};

} // namespace tesyra::core
