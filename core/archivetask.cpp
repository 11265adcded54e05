#include "core/archivetask.h"

#include <QMutexLocker>

namespace tesyra::core {

ArchiveTask::ArchiveTask(QObject* parent)
    : QThread(parent)
{
}

ArchiveTask::~ArchiveTask() = default;

void ArchiveTask::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
}

bool ArchiveTask::isStopped()
{
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

bool ArchiveTask::getResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_result;
}

QString ArchiveTask::getError() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

void ArchiveTask::beginRun()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = false;
    m_result = false;
    m_error.clear();
}

void ArchiveTask::setOutcome(bool result, const QString& error)
{
    QMutexLocker lock(&m_mutex);
    m_result = result;
    m_error = error;
}

void ArchiveTask::setResult(bool result)
{
    QMutexLocker lock(&m_mutex);
    m_result = result;
}

} // namespace tesyra::core
