#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

#include "core/core_global.h"

namespace tesyra::datamodel {
class BlockList;
}

namespace tesyra::core {

// What the archive reader and writer share: the stop flag of a run and its
// outcome (a result and an error text), read and written under one lock
// per instance, and the walk over the media of a page's blocks. The owner
// reads the outcome after the thread has ended.
class TESYRA_CORE_EXPORT ArchiveTask : public QThread
{
    Q_OBJECT
public:
    explicit ArchiveTask(QObject* parent = nullptr);
    ~ArchiveTask() override;

public slots:
    virtual void stop();
    virtual bool isStopped();

public:
    // What kind of fault made a run fail, for a short sentence to the user.
    enum class Failure {
        None,
        // Not a readable course: not a zip, a bad checksum, no or no
        // readable "data.json".
        Damaged,
        // Unpacks to far more than it holds (too many entries, too many
        // bytes, an entry that expands too much).
        Oversized,
        // "data.json" nested too deeply.
        TooDeep,
        // "data.json" too large, or beyond the package limits.
        TooLarge,
    };

    bool getResult() const;
    QString getError() const;
    Failure getFailure() const;

protected:
    // The archive's layout: the package document and the folders of its
    // media.
    static const QString cst_data;
    static const QString cst_resources;
    static const QString cst_definitions;
    static const QString cst_images;
    static const QString cst_videos;
    static const QString cst_preview;

    enum class Media { Image, Video };
    // Replaces every media reference of the blocks (the image of an image
    // block, the video of a video block, both of a quiz) with what map
    // answers for it; empty references stay empty.
    static void mapBlockMedia(datamodel::BlockList& blocks, const std::function<QString(Media, const QString&)>& map);

    // Clears the stop flag, the result and the error at the start of a run.
    void beginRun();
    void setOutcome(bool result, const QString& error);
    void setError(const QString& error) { setOutcome(false, error); }
    void setError(const QString& error, Failure failure);
    // Sets the result and keeps the error text.
    void setResult(bool result);

    // Guards the outcome; subclasses guard what they hand out with it too.
    mutable QMutex m_mutex;

private:
    bool m_stopped = false;
    bool m_result = false;
    QString m_error;
    Failure m_failure = Failure::None;
};

} // namespace tesyra::core
