#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "core/core_global.h"
#include "core/webapimanager.h"
#include "datamodel/course.h"
#include "datamodel/package.h"

class QFile;

namespace tesyra::core {

class PackageWriter;

// Web service client for courses: fetches one course, adds a course (or a
// new version of a topic) with its archive, updates a course and its
// archive, and deletes a course. Archives go out as multipart uploads with
// a "data" part and a "file" part; the package variants first pack the
// package into a temporary archive on a writer thread.
//
// The course given to an add or an update is copied at the call, so the
// caller may destroy it at once.
class TESYRA_CORE_EXPORT ManagerCourse : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::Course course READ course NOTIFY courseChanged)
    Q_PROPERTY(bool debug READ debug WRITE setDebug NOTIFY debugChanged)
public:
    explicit ManagerCourse(QObject* parent = nullptr);
    ~ManagerCourse() override;

    // Each returns whether the request was started. The course must not be
    // null (a null course or package is refused).
    Q_INVOKABLE bool getCourseFromId(int courseId);
    Q_INVOKABLE bool addCourse(tesyra::datamodel::Course* course, const QString& packagePath);
    Q_INVOKABLE bool addCourse(tesyra::datamodel::Course* course, tesyra::datamodel::Package* package);
    Q_INVOKABLE bool updateCourse(tesyra::datamodel::Course* course, const QString& packagePath);
    Q_INVOKABLE bool updateCourse(tesyra::datamodel::Course* course, tesyra::datamodel::Package* package);
    Q_INVOKABLE bool removeCourse(int courseId);
    Q_INVOKABLE void clean();
    // A new copy without parent, owned by the caller.
    Q_INVOKABLE tesyra::datamodel::Course* getCourse() const;
    Q_INVOKABLE bool compare(tesyra::datamodel::Course* course) const;
    Q_INVOKABLE bool compare(tesyra::datamodel::Course* course1, tesyra::datamodel::Course* course2) const;

    datamodel::Course course() const { return m_course; }
    bool debug() const { return m_debug; }

    // The file name as it goes into the "file" part's header: quotes,
    // backslashes and control characters (line breaks) percent-encoded.
    static QString escapedFileName(const QString& fileName);

signals:
    void courseChanged(tesyra::datamodel::Course course);
    void courseDownloaded(int id);
    void courseAdded(int id);
    void courseUpdated(int id);
    void courseRemoved(int id);
    void debugChanged(bool debug);

public slots:
    void setDebug(bool debug);

protected:
    void onFinished() override;
    void applyAnswer(int action, const QJsonValue& data) override;
    void announceAnswer(int action) override;

private slots:
    void packageWritten();

private:
    bool refuse(const QString& text);
    // Stops the request and the write in flight, then resets.
    void beginRequest();
    bool sendFromFile(datamodel::Course* course, const QString& packagePath, int action);
    bool sendFromPackage(datamodel::Course* course, datamodel::Package* package, int action);
    // Posts the multipart upload of the given course with the archive.
    bool sendArchive(const QString& archivePath);
    void discardWriter();
    void releaseUploadFile();
    QString actionPath() const;

    int m_removedId = -1;
    datamodel::Course m_course;
    QString m_temporaryArchive;
    PackageWriter* m_writer = nullptr;
    // Tells the end signal of the current writer from a late one.
    quint64 m_writerSerial = 0;
    QElapsedTimer m_debugTimer;
    bool m_debug = false;
    datamodel::Course m_givenCourse;
    // Owned by the multipart body of the request.
    QPointer<QFile> m_uploadFile;
};

} // namespace tesyra::core
