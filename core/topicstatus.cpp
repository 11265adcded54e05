/*
 * Computes a topic's figures in a worker thread and hands them to readers in other threads. run()
 * copies the path list, adds up in local variables without holding the mutex, stores the results
 * under one lock and emits the signals after releasing it. A stop request is a flag looked at
 * before each file and cleared at the end of the run.
 */
#include "core/topicstatus.h"

#include <QFile>
#include <QMutexLocker>

#include "datamodel/package.h"

namespace tesyra::core {

const QString TopicStatus::cst_icon_finished = QStringLiteral("qrc:/images/action/correct.svg");
const QString TopicStatus::cst_icon_started = QStringLiteral("qrc:/images/action/schedule.svg");

TopicStatus::TopicStatus(QObject* parent)
    : QThread(parent)
{
}

TopicStatus::~TopicStatus()
{
    if (isRunning()) {
        {
            // The lock must be released before wait(), since run() needs the same mutex to see the
            // flag and to end.
            QMutexLocker lock(&m_mutex);
            m_stopped = true;
        }
        wait();
    }
}

QStringList TopicStatus::filePathList() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePathList;
}

int TopicStatus::questionNumber() const
{
    QMutexLocker lock(&m_mutex);
    return m_questionNumber;
}

int TopicStatus::goodAnswerNumber() const
{
    QMutexLocker lock(&m_mutex);
    return m_goodAnswerNumber;
}

QString TopicStatus::iconSource() const
{
    QMutexLocker lock(&m_mutex);
    return m_iconSource;
}

int TopicStatus::progression() const
{
    QMutexLocker lock(&m_mutex);
    return m_progression;
}

bool TopicStatus::finished() const
{
    QMutexLocker lock(&m_mutex);
    return m_finished;
}

void TopicStatus::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
}

bool TopicStatus::isStopped() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

void TopicStatus::setFilePathList(const QStringList& filePathList)
{
    {
        // Released before the signal: the mutex is not recursive, and a directly connected slot
        // may call a getter.
        QMutexLocker lock(&m_mutex);
        if (m_filePathList == filePathList)
            return;
        m_filePathList = filePathList;
    }
    emit filePathListChanged(filePathList);
}

void TopicStatus::run()
{
    // Works on a snapshot, so a list set during the run counts from the next start on.
    const QStringList paths = filePathList();

    int questionNumber = 0;
    int goodAnswerNumber = 0;
    QString iconSource;
    bool finished = false;
    int progression = 0;

    for (const QString& path : paths) {
        if (isStopped())
            break;
        QFile file(path);
        // A course the kid never opened has no result file.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A file that is not a package document reads as a package without
        // pages.
        datamodel::Package package;
        package.fromJson(file.readAll());
        file.close();

        questionNumber += package.getQuestionCount();
        goodAnswerNumber += package.getGoodAnswerCount();

        const int pages = package.pageCount();
        // Capped at the page count: 12 seen of 10 pages counts as finished. A package without
        // pages takes the first branch.
        const int seen = qMin(package.getSeenPage(), pages);
        if (seen <= 0) {
            iconSource.clear();
            finished = false;
        } else if (seen == pages) {
            iconSource = cst_icon_finished;
            finished = true;
        } else {
            iconSource = cst_icon_started;
            finished = false;
        }
        // Rounded down, so 2 of 3 pages give 66; the qint64 keeps the product from overflowing.
        progression = pages > 0 ? int(qint64(seen) * 100 / pages) : 0;
    }

    {
        // The flag is read and cleared under the lock that guards the figures. A stopped run keeps
        // the earlier figures and emits nothing.
        QMutexLocker lock(&m_mutex);
        // The request is consumed by this run.
        const bool stopped = m_stopped;
        m_stopped = false;
        if (stopped)
            return;
        m_questionNumber = questionNumber;
        m_goodAnswerNumber = goodAnswerNumber;
        m_iconSource = iconSource;
        m_finished = finished;
        m_progression = progression;
    }
    // Emitted from the worker thread, so receivers living in another thread get them queued by
    // default.
    emit questionNumberChanged(questionNumber);
    emit goodAnswerNumberChanged(goodAnswerNumber);
    emit iconSourceChanged(iconSource);
    emit progressionChanged(progression);
    emit finishedChanged(finished);
}

} // namespace tesyra::core
