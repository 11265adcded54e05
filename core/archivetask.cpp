/*
 * Holds the state two threads share during an archive run: the owner asks it to stop and later
 * reads the outcome, while the run polls the flag and writes the outcome. A run starts with
 * beginRun, and every access to the flag or the outcome takes m_mutex. mapBlockMedia stands apart
 * from that state and takes no lock.
 */
#include "core/archivetask.h"

#include <QMutexLocker>

#include "datamodel/blockimage.h"
#include "datamodel/blocklist.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blockvideo.h"

namespace tesyra::core {

const QString ArchiveTask::cst_data = QStringLiteral("data.json");
const QString ArchiveTask::cst_resources = QStringLiteral("resources");
const QString ArchiveTask::cst_definitions = QStringLiteral("definitions");
const QString ArchiveTask::cst_images = QStringLiteral("images");
const QString ArchiveTask::cst_videos = QStringLiteral("videos");
const QString ArchiveTask::cst_preview = QStringLiteral("preview");

ArchiveTask::ArchiveTask(QObject* parent)
    : QThread(parent)
{
}

ArchiveTask::~ArchiveTask() = default;

// Only raises the flag; the run ends when its own code next polls isStopped.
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

ArchiveTask::Failure ArchiveTask::getFailure() const
{
    QMutexLocker lock(&m_mutex);
    return m_failure;
}

// One lock covers all the resets, so a reader never meets the last run's error beside a cleared
// failure kind.
void ArchiveTask::beginRun()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = false;
    m_result = false;
    m_error.clear();
    m_failure = Failure::None;
}

void ArchiveTask::setError(const QString& error, Failure failure)
{
    QMutexLocker lock(&m_mutex);
    m_result = false;
    m_error = error;
    m_failure = failure;
}

// Leaves m_failure as it is, so a plain error after beginRun reports Failure::None unless a kind
// was set in between.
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

// map runs once per non-empty reference, in block order, so a file named by two blocks is asked
// for twice.
void ArchiveTask::mapBlockMedia(datamodel::BlockList& blocks, const std::function<QString(Media, const QString&)>& map)
{
    for (int j = 0; j < blocks.size(); ++j) {
        datamodel::Block* block = blocks.at(j);
        if (datamodel::BlockImage* image = block->asBlockImage()) {
            if (!image->image().isEmpty())
                image->setImage(map(Media::Image, image->image()));
        } else if (datamodel::BlockVideo* video = block->asBlockVideo()) {
            if (!video->video().isEmpty())
                video->setVideo(map(Media::Video, video->video()));
        } else if (datamodel::BlockQuiz* quiz = block->asBlockQuiz()) {
            // Two separate tests, since a quiz may carry both media.
            if (!quiz->get_image().isEmpty())
                quiz->set_image(map(Media::Image, quiz->get_image()));
            if (!quiz->get_video().isEmpty())
                quiz->set_video(map(Media::Video, quiz->get_video()));
        }
    }
}

} // namespace tesyra::core
