#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include "core/core_global.h"

namespace tesyra::core {

// A kid's progress in one topic, computed in a thread of its own from the
// kid's result files of the topic's courses: questions and right answers
// over all files, and icon, completion and progression of the last file
// that could be read. The figures are announced together at the end of a
// run, unless the run was stopped.
class TESYRA_CORE_EXPORT TopicStatus : public QThread
{
    Q_OBJECT
    Q_PROPERTY(QStringList filePathList READ filePathList WRITE setFilePathList NOTIFY filePathListChanged)
    Q_PROPERTY(int questionNumber READ questionNumber NOTIFY questionNumberChanged)
    Q_PROPERTY(int goodAnswerNumber READ goodAnswerNumber NOTIFY goodAnswerNumberChanged)
    Q_PROPERTY(QString iconSource READ iconSource NOTIFY iconSourceChanged)
    Q_PROPERTY(int progression READ progression NOTIFY progressionChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
public:
    static const QString cst_icon_finished;
    static const QString cst_icon_started;

    explicit TopicStatus(QObject* parent = nullptr);
    // Stops a running computation and waits for its end.
    ~TopicStatus() override;

    QStringList filePathList() const;
    int questionNumber() const;
    int goodAnswerNumber() const;
    QString iconSource() const;
    int progression() const;
    bool finished() const;

    // A stop cancels the run under way or, when none has begun yet (the
    // thread just started, or is not started), the next one; each run
    // consumes the request.
    Q_INVOKABLE virtual void stop();
    virtual bool isStopped() const;

signals:
    void filePathListChanged(QStringList filePathList);
    void questionNumberChanged(int questionNumber);
    void goodAnswerNumberChanged(int goodAnswerNumber);
    void iconSourceChanged(QString iconSource);
    void progressionChanged(int progression);
    void finishedChanged(bool finished);

public slots:
    void setFilePathList(const QStringList& filePathList);

protected:
    void run() override;

private:
    // Guards the stop flag and the figures of this instance.
    mutable QMutex m_mutex;

    bool m_stopped = false;
    QStringList m_filePathList;
    QString m_iconSource;
    int m_questionNumber = 0;
    int m_goodAnswerNumber = 0;
    bool m_finished = false;
    int m_progression = 0;
};

} // namespace tesyra::core
