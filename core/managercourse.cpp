/*
 * Sends course requests to the web service and keeps the course that comes back. Fetch and delete
 * post a form, while add and update upload an archive through sendArchive(). A package is first
 * written to a temporary archive by a writer thread, whose end signal leads to packageWritten()
 * and from there to the same upload. m_action carries the kind of request through these steps, and
 * m_givenCourse the caller's course. Once the request ends, applyAnswer() stores the answer and
 * announceAnswer() emits the matching signal.
 */
#include "core/managercourse.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

#include "common/pathtool.h"
#include "common/translator.h"
#include "core/packagewriter.h"
#include "core/webserviceprotocol.h"

namespace tesyra::core {

using datamodel::Course;
using datamodel::Package;

ManagerCourse::ManagerCourse(QObject* parent)
    : WebApiManager(parent)
{
}

ManagerCourse::~ManagerCourse()
{
    // The request and the writer thread are ended while the members they use still exist.
    stop();
    discardWriter();
    m_course.clean();
    m_uploadFile = nullptr;
}

void ManagerCourse::setDebug(bool debug)
{
    if (m_debug == debug)
        return;
    m_debug = debug;
    emit debugChanged(m_debug);
}

QString ManagerCourse::escapedFileName(const QString& fileName)
{
    QString escaped;
    escaped.reserve(fileName.size());
    for (const QChar c : fileName) {
        const ushort code = c.unicode();
        // A quote (0x22) becomes %22 and a line feed (0x0a) becomes %0A, padded to two digits.
        // Unescaped, a quote would end the quoted name early and a line break would split the
        // header. Other characters pass unchanged.
        if (code < 0x20 || code == 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += QStringLiteral("%%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

// Returns false so that a caller can report and leave in one statement.
bool ManagerCourse::refuse(const QString& text)
{
    reportError(text);
    return false;
}

void ManagerCourse::discardWriter()
{
    if (!m_writer)
        return;
    // A late end signal of this writer must not be taken for the next one.
    ++m_writerSerial;
    // stop() asks the thread to end and wait() blocks until it has. Deleting a QThread that still
    // runs aborts the program.
    m_writer->stop();
    m_writer->wait();
    delete m_writer;
    m_writer = nullptr;
}

void ManagerCourse::releaseUploadFile()
{
    // The file belongs to the multipart body of its request.
    m_uploadFile = nullptr;
}

void ManagerCourse::beginRequest()
{
    if (m_running)
        stop();
    // A pending write belongs to the request being replaced.
    discardWriter();
    reset();
}

QString ManagerCourse::actionPath() const
{
    // Any action but an update gives the add path, so m_action must be set before the call.
    return m_action == ACTION_UPDATE ? WebServiceProtocol::cst_course_update : WebServiceProtocol::cst_course_add;
}

bool ManagerCourse::getCourseFromId(int courseId)
{
    beginRequest();
    if (!refreshForRequest(5000))
        return false;
    // Reached only after the refresh succeeded, so a failed one leaves the previously held course
    // in place.
    m_course.clean();
    m_action = ACTION_GET;
    postForm(WebServiceProtocol::cst_course_get, WebServiceProtocol::courseGet(courseId));
    return m_running;
}

bool ManagerCourse::removeCourse(int courseId)
{
    beginRequest();
    if (!refreshForRequest(5000))
        return false;
    m_course.clean();
    m_action = ACTION_DELETE;
    // Remembered because the answer to a delete is not read into m_course; courseRemoved takes its
    // id from here.
    m_removedId = courseId;
    postForm(WebServiceProtocol::cst_course_delete, WebServiceProtocol::courseDelete(courseId));
    return m_running;
}

bool ManagerCourse::addCourse(Course* course, const QString& packagePath)
{
    return sendFromFile(course, packagePath, ACTION_ADD);
}

bool ManagerCourse::updateCourse(Course* course, const QString& packagePath)
{
    return sendFromFile(course, packagePath, ACTION_UPDATE);
}

bool ManagerCourse::addCourse(Course* course, Package* package)
{
    return sendFromPackage(course, package, ACTION_ADD);
}

bool ManagerCourse::updateCourse(Course* course, Package* package)
{
    return sendFromPackage(course, package, ACTION_UPDATE);
}

bool ManagerCourse::sendFromFile(Course* course, const QString& packagePath, int action)
{
    if (!course)
        return refuse(Translator::tr("Course is empty (internal error)"));
    if (!packagePath.isEmpty() && !QFileInfo::exists(packagePath))
        return refuse(Translator::tr("Package path is no exists"));
    releaseUploadFile();
    m_givenCourse = *course;
    beginRequest();
    if (!refreshForRequest(5000))
        return false;
    // An update drops the held course before sending, whereas an add keeps it until an answer is
    // read.
    if (action == ACTION_UPDATE)
        m_course.clean();
    m_action = action;
    return sendArchive(packagePath);
}

bool ManagerCourse::sendFromPackage(Course* course, Package* package, int action)
{
    if (!course)
        return refuse(Translator::tr("Course is empty (internal error)"));
    if (!package)
        return refuse(Translator::tr("Package is empty (internal error)"));
    m_givenCourse = *course;
    if (m_running)
        stop();
    if (action == ACTION_UPDATE)
        m_course.clean();
    m_action = action;
    m_debugTimer.start();
    m_temporaryArchive = common::PathTool::GetInstance().getTempFilePath(QStringLiteral("zip"));

    // Comes before the new writer is assigned, otherwise the pointer to the old thread would be
    // lost.
    discardWriter();
    m_writer = new PackageWriter(m_temporaryArchive, *package);
    // Each writer's signal carries its own number. The first gets 1, discarding it moves the
    // counter to 2 and the next gets 3, so a late signal with 1 is ignored.
    const quint64 serial = ++m_writerSerial;
    connect(m_writer, &QThread::finished, this, [this, serial] {
        if (serial == m_writerSerial)
            packageWritten();
    });
    m_writer->start();
    setProgress(-1);
    // True means that packing has begun, not the upload. Later failures are reported through
    // reportError().
    return true;
}

void ManagerCourse::packageWritten()
{
    if (!m_writer)
        return;
    releaseUploadFile();
    // finished() is emitted just before the thread really ends, so wait for it before deleting.
    // Result and error are copied out first because they go with the writer.
    m_writer->wait();
    const bool written = m_writer->getResult();
    const QString writerError = m_writer->getError();
    delete m_writer;
    m_writer = nullptr;

    if (!written) {
        reportError(Translator::tr("Cannot create course archive : %1").arg(writerError));
        m_action = ACTION_NONE;
        m_givenCourse = Course();
        return;
    }
    // Saved across the reset and the refresh and set again afterwards, since sendArchive() chooses
    // path and data by m_action.
    const int action = m_action;
    reset();
    if (!refreshForRequest(5000))
        return;
    m_action = action;
    sendArchive(m_temporaryArchive);
}

bool ManagerCourse::sendArchive(const QString& archivePath)
{
    const QString path = actionPath();
    QJsonObject data;
    // An update names the existing course by its database id. An add has no such id to send, only
    // version and topic.
    if (m_action == ACTION_UPDATE)
        data = WebServiceProtocol::courseUpdate(m_givenCourse.databaseId(), m_givenCourse.version(),
                                                m_givenCourse.topicId());
    else
        data = WebServiceProtocol::courseAdd(m_givenCourse.version(), m_givenCourse.topicId());

    // On the heap because the body is read from it while the upload runs, after this function has
    // returned.
    auto* file = new QFile(archivePath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        reportError(Translator::tr("Cannot call %1\nCannot open file %2")
                        .arg(QUrl(m_baseUrl + path).path(QUrl::FullyDecoded), archivePath));
        m_action = ACTION_NONE;
        m_givenCourse = Course();
        return false;
    }

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart dataPart;
    dataPart.setRawHeader("Content-Disposition", "form-data; name=\"data\"");
    dataPart.setBody(QJsonDocument(data).toJson(QJsonDocument::Compact));
    multiPart->append(dataPart);

    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\""
                                                     + escapedFileName(QFileInfo(archivePath).fileName()).toUtf8()
                                                     + '"');
    filePart.setBodyDevice(file);
    // The part does not own its device, so the multipart body takes it over and deletes it.
    file->setParent(multiPart);
    multiPart->append(filePart);

    // The multipart body brings its own content type with the boundary.
    QNetworkRequest request = makeRequest(path, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
    m_reply = m_networkManager.post(request, multiPart);
    // Completes the ownership chain: deleting the reply deletes the body, and the body deletes the
    // file. The body must live as long as the reply, which reads from it.
    multiPart->setParent(m_reply);
    // As a QPointer this becomes null by itself when the chain deletes the file.
    m_uploadFile = file;
    start();
    return true;
}

void ManagerCourse::clean()
{
    stop();
    m_course.clean();
    releaseUploadFile();
}

Course* ManagerCourse::getCourse() const
{
    return new Course(m_course);
}

bool ManagerCourse::compare(Course* course) const
{
    return course && m_course == *course;
}

bool ManagerCourse::compare(Course* course1, Course* course2) const
{
    // Two null courses are equal; one null and one given are not.
    if (!course1 || !course2)
        return course1 == course2;
    return *course1 == *course2;
}

void ManagerCourse::onFinished()
{
    // Closes the archive as soon as the request ends, without waiting for the reply to be deleted.
    // The pointer is null for requests without an upload.
    if (m_uploadFile) {
        m_uploadFile->close();
        m_uploadFile = nullptr;
    }
    WebApiManager::onFinished();
    // Cleared after the base class has handled the end, because announceAnswer() still needs
    // m_removedId.
    m_givenCourse = Course();
    m_removedId = -1;
}

void ManagerCourse::applyAnswer(int action, const QJsonValue& data)
{
    // A delete brings no course, so m_course stays empty as removeCourse() left it.
    if (action == ACTION_GET || action == ACTION_ADD || action == ACTION_UPDATE)
        m_course.read(data.toObject());
}

// The ids come from m_course, so applyAnswer() has to run first. For a delete the id comes from
// m_removedId.
void ManagerCourse::announceAnswer(int action)
{
    switch (action) {
    case ACTION_GET:
        emit courseDownloaded(m_course.databaseId());
        break;
    case ACTION_ADD:
        emit courseAdded(m_course.databaseId());
        break;
    case ACTION_UPDATE:
        emit courseUpdated(m_course.databaseId());
        break;
    case ACTION_DELETE:
        emit courseRemoved(m_removedId);
        break;
    default:
        break;
    }
    // Sent for a delete too, where it carries the emptied course.
    emit courseChanged(m_course);
}

} // namespace tesyra::core
