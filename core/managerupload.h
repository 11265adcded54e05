#pragma once

#include <QHash>
#include <QList>
#include <QPair>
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
// Only the courses changed here since they were last sent go up; one that
// also changed on the service since is replaced only when the author said
// so (decideChanged), otherwise the service's copy is kept and named.
// Destroying a running worker stops it and waits for its thread.
class TESYRA_CORE_EXPORT ManagerUpload : public BatchWorker
{
    Q_OBJECT
public:
    explicit ManagerUpload(QObject* parent = nullptr);
    ~ManagerUpload() override;

    void clean() override;

    // The author's answer for a version of a queued topic (by its local
    // identifier) that changed on the service: replace it there, or keep
    // the service's copy.
    Q_INVOKABLE void decideChanged(int topicId, int version, bool replace);

protected:
    void run() override;

private:
    datamodel::TopicList m_serverTopicList;
    // (topic's local identifier, version) -> replace.
    QHash<QPair<int, int>, bool> m_decisions;
};

} // namespace tesyra::core
