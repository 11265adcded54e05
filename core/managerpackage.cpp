#include "core/managerpackage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/privatefile.h"
#include "common/safename.h"
#include "common/savefile.h"
#include "common/translator.h"
#include "core/archivepaths.h"
#include "core/packagereader.h"
#include "core/packagewriter.h"
#include "core/resultmerge.h"
#include "core/webserviceprotocol.h"
#include "datamodel/richtextbounds.h"
#include "datamodel/tesyrapath.h"

namespace tesyra::core {

namespace {

// A zip archive starts with a local file header, or with the end record
// when it holds no entry.
bool isZipArchive(const QByteArray& head)
{
    return head.startsWith(QByteArrayLiteral("PK\x03\x04")) || head.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

// The unpack folder of load() for an archive: the temporary folder's entry
// named after the archive's base name, emptied.
void clearUnpackFolder(const QString& folder)
{
    QFileInfo existing(folder);
    if (existing.isSymLink())
        QFile::remove(folder);
    else if (existing.isDir())
        QDir(folder).removeRecursively();
    else if (existing.exists())
        QFile::remove(folder);
}

// The same for a read that starts at once: a folder is moved out of the
// way (unpack folders hold no dot in their names, the moved one does) and
// removed on a pool thread while the archive is unpacked.
void clearUnpackFolderAside(const QString& folder)
{
    const QFileInfo existing(folder);
    if (existing.isDir() && !existing.isSymLink()) {
        const QString aside = folder + QStringLiteral(".removed-") + QUuid::createUuid().toString(QUuid::Id128);
        if (QDir().rename(folder, aside)) {
            QThreadPool::globalInstance()->start([aside] { QDir(aside).removeRecursively(); });
            return;
        }
    }
    clearUnpackFolder(folder);
}

// The read a preload() started, until a load() takes it or it is dropped.
// Only the thread of the manager that started it takes or drops it.
struct PendingRead
{
    const QObject* owner = nullptr;
    PackageReader* reader = nullptr;
    QString archive;
    QString folder;
    qint64 size = -1;
    QDateTime modified;
};

QMutex g_pendingMutex;
PendingRead g_pending;
// The folders the managers' own reads are unpacking into, by read.
QHash<const PackageReader*, QString> g_liveReads;

void beginLiveRead(const PackageReader* reader, const QString& folder)
{
    QMutexLocker lock(&g_pendingMutex);
    g_liveReads.insert(reader, folder);
}

void endLiveRead(const PackageReader* reader)
{
    QMutexLocker lock(&g_pendingMutex);
    g_liveReads.remove(reader);
}

bool isLiveFolder(const QString& folder)
{
    QMutexLocker lock(&g_pendingMutex);
    return std::find(g_liveReads.cbegin(), g_liveReads.cend(), folder) != g_liveReads.cend();
}

void deleteReader(PackageReader* reader)
{
    if (!reader)
        return;
    reader->stop();
    reader->wait();
    delete reader;
}

// A JSON file read into a package as loadJson() does, on whichever thread
// reads it; nothing is logged there.
struct JsonRead
{
    bool opened = false;
    // Null when the file was opened but is not a package; reason tells why.
    std::unique_ptr<datamodel::Package> package;
    QString reason;
};

JsonRead readJson(const QString& filename, const QString& tooLarge)
{
    JsonRead read;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    read.opened = true;
    auto package = std::make_unique<datamodel::Package>();
    if (!package->fromJson(file.readAll(), &read.reason))
        return read;
    package->setName(QFileInfo(filename).baseName());
    package->pageList().updateId();
    // Without a notice the texts are kept as they are.
    if (!tooLarge.isEmpty())
        datamodel::boundPackageTexts(*package, tooLarge);
    read.package = std::move(package);
    return read;
}

// The read a preloadJson() started, until a loadJson() takes it or it is
// dropped; the same rules as PendingRead.
struct PendingJson
{
    const QObject* owner = nullptr;
    QThread* thread = nullptr;
    std::shared_ptr<JsonRead> read;
    QString path;
    qint64 size = -1;
    QDateTime modified;
    // The notice the read put in place of oversized texts ("" for none).
    QString tooLarge;
};

PendingJson g_pendingJson;

PendingJson takePendingJsonIf(const std::function<bool(const PendingJson&)>& test)
{
    QMutexLocker lock(&g_pendingMutex);
    if (!g_pendingJson.thread || g_pendingJson.owner->thread() != QThread::currentThread() || !test(g_pendingJson))
        return PendingJson();
    PendingJson pending = g_pendingJson;
    g_pendingJson = PendingJson();
    return pending;
}

// Waits for the read's end; what it read goes with the last reference.
void endPendingJson(PendingJson& pending)
{
    if (!pending.thread)
        return;
    pending.thread->wait();
    delete pending.thread;
    pending.thread = nullptr;
}

void dropPendingJson(const std::function<bool(const PendingJson&)>& test)
{
    PendingJson pending = takePendingJsonIf(test);
    endPendingJson(pending);
}

// Takes the pending read out when this thread may and test agrees; an
// empty one otherwise.
PendingRead takePendingIf(const std::function<bool(const PendingRead&)>& test)
{
    QMutexLocker lock(&g_pendingMutex);
    if (!g_pending.reader || g_pending.owner->thread() != QThread::currentThread() || !test(g_pending))
        return PendingRead();
    PendingRead pending = g_pending;
    g_pending = PendingRead();
    return pending;
}

} // namespace

ManagerPackage::ManagerPackage(QObject* parent)
    : WebApiManager(parent)
{
}

ManagerPackage::~ManagerPackage()
{
    stopReader();
    stopWriter();
    deleteReader(takePendingIf([this](const PendingRead& pending) { return pending.owner == this; }).reader);
    dropPendingJson([this](const PendingJson& pending) { return pending.owner == this; });
}

bool ManagerPackage::isSafeFileName(const QString& name)
{
    return common::isSafePathComponent(name);
}

QString ManagerPackage::failureSentence(ArchiveTask::Failure failure)
{
    switch (failure) {
    case ArchiveTask::Failure::Damaged:
        return Translator::tr("The course file is damaged.");
    case ArchiveTask::Failure::Oversized:
        return Translator::tr("The course unpacks to far more data than a course may hold.");
    case ArchiveTask::Failure::TooDeep:
        return Translator::tr("The course's content is nested too deeply to be read.");
    case ArchiveTask::Failure::TooLarge:
        return Translator::tr("The course's content is too large to be read.");
    case ArchiveTask::Failure::None:
        break;
    }
    return QString();
}

void ManagerPackage::setFailureReason(const QString& reason)
{
    m_failureReason = reason;
}

QString ManagerPackage::saveFilePath() const
{
    return m_action == ACTION_GET && !m_staging.isEmpty() ? m_staging : m_destination;
}

void ManagerPackage::setDebug(bool debug)
{
    if (m_debug == debug)
        return;
    m_debug = debug;
    emit debugChanged(m_debug);
}

void ManagerPackage::setBoundTexts(bool bound)
{
    if (m_boundTexts == bound)
        return;
    m_boundTexts = bound;
    emit boundTextsChanged(m_boundTexts);
}

bool ManagerPackage::refuseNull(const datamodel::Package* package)
{
    if (package)
        return false;
    reportError(Translator::tr("Package is empty (internal error)"));
    return true;
}

bool ManagerPackage::isRunning() const
{
    return WebApiManager::isRunning() || (m_packageReader && m_packageReader->isRunning())
           || (m_packageWriter && m_packageWriter->isRunning());
}

void ManagerPackage::stopWork()
{
    stopReader();
    stopWriter();
    deleteReader(takePendingIf([this](const PendingRead& pending) { return pending.owner == this; }).reader);
    dropPendingJson([this](const PendingJson& pending) { return pending.owner == this; });
}

void ManagerPackage::stopReader()
{
    if (!m_packageReader)
        return;
    auto* reader = m_packageReader;
    m_packageReader = nullptr;
    reader->stop();
    reader->wait();
    endLiveRead(reader);
    delete reader;
}

void ManagerPackage::stopWriter()
{
    if (!m_packageWriter)
        return;
    auto* writer = m_packageWriter;
    m_packageWriter = nullptr;
    writer->stop();
    writer->wait();
    delete writer;
}

bool ManagerPackage::takeWriter(bool* result, QString* error)
{
    if (!m_packageWriter)
        return false;
    auto* writer = m_packageWriter;
    m_packageWriter = nullptr;
    writer->wait();
    *result = writer->getResult();
    *error = writer->getError();
    delete writer;
    return true;
}

void ManagerPackage::clean()
{
    stop();
    // A simulated download under way ends here too.
    ++m_debugSerial;
    m_package.clean();
}

bool ManagerPackage::download(int courseId, bool extract, const QString& destination)
{
    m_courseId = courseId;
    m_extract = extract;
    if (m_running)
        stop();
    m_staging.clear();
    m_failureReason.clear();
    m_downloadFailure = DownloadFailure::None;
    m_error.clear();
    emit errorChanged(m_error);

    if (m_debug) {
        m_debugDuration = debugDuration();
        m_debugTimer.start();
        const quint64 serial = ++m_debugSerial;
        QTimer::singleShot(cst_debug_step, this, [this, serial] {
            if (serial == m_debugSerial)
                debugDownloadFinished();
        });
        return true;
    }

    ++m_debugSerial;
    // A reader of an earlier download ends here.
    stopReader();
    reset();
    if (!refreshForRequest(5000))
        return false;
    m_package.clean();
    m_uploadStage = UPLOAD_NONE;
    m_action = ACTION_GET;
    set_destination(destination.isEmpty() ? common::PathTool::GetInstance().getTempFilePath(QStringLiteral("zip"))
                                          : destination);
    // Kept as it is: the answer goes beside it until it reads as a course.
    if (!extract)
        m_staging = ArchivePaths::incomingArchive(m_destination);
    postForm(WebServiceProtocol::cst_course_package, WebServiceProtocol::coursePackage(courseId));
    return true;
}

bool ManagerPackage::download(int courseId, bool extract)
{
    return download(courseId, extract, QString());
}

bool ManagerPackage::download(int courseId)
{
    return download(courseId, true, QString());
}

void ManagerPackage::onFinished()
{
    if (m_uploadStage != UPLOAD_NONE) {
        uploadAnswered();
        return;
    }
    if (m_action == ACTION_GET) {
        downloadAnswered();
        return;
    }
    if (replySucceeded()) {
        int status = 0;
        QString message;
        processData(&status, &message);
        if (status == 200) {
            if (m_action == ACTION_ADD)
                emit packageAdded();
            else if (m_action == ACTION_UPDATE)
                emit packageUpdated();
            else if (m_action == ACTION_DELETE)
                emit packageRemoved();
            emit packageChanged(m_package);
        } else if (status != 0 || !message.isEmpty()) {
            reportCallError(message);
        }
    } else {
        reportReplyError();
    }
    endRequest();
}

void ManagerPackage::downloadAnswered()
{
    if (!replySucceeded()) {
        m_staging.clear();
        reportReplyError();
        // The base never commits a failed transfer: the destination keeps
        // its content.
        endRequest();
        return;
    }
    if (m_reply->bytesAvailable() > 0)
        onReadyRead();
    if (!m_saveFile) {
        endRequest();
        return;
    }

    if (!isZipArchive(fileHead())) {
        // The service refused (an answer envelope) or sent something else:
        // the destination keeps its content and the answer is reported.
        m_staging.clear();
        m_answerBuffer = fileHead();
        m_saveFile->cancelWriting();
        shutdownSaveFile();
        int status = 0;
        QString message;
        processData(&status, &message);
        if (status != 0 && status != 200 && !message.isEmpty())
            reportError(message);
        else if (status != 0 || !message.isEmpty())
            reportError(Translator::tr("Cannot download course archive : %1").arg(getReplyUrl()));
        else
            // Neither an archive nor the service's answer (the envelope
            // reader has reported it malformed).
            m_downloadFailure = DownloadFailure::Damaged;
        endRequest();
        return;
    }

    // The base reports a file that cannot be written.
    if (!commitSaveFile()) {
        m_staging.clear();
        endRequest();
        return;
    }

    const QString destination = m_destination;
    if (!m_extract) {
        const bool placed = placeCheckedAnswer();
        endRequest();
        if (placed)
            emit packageDownloaded();
        return;
    }

    // The archive "name.zip" unpacks into the folder "name" beside it.
    const QFileInfo info(destination);
    QString name = info.fileName();
    name.remove(QStringLiteral(".zip"));
    endRequest();
    if (!isSafeFileName(name)) {
        reportError(Translator::tr("Cannot download course archive : %1")
                        .arg(Translator::tr("no folder can be named after %1").arg(destination)));
        return;
    }
    startReader(destination, info.absolutePath() + QLatin1Char('/') + name, true);
}

bool ManagerPackage::placeCheckedAnswer()
{
    const QString staging = m_staging;
    m_staging.clear();
    if (staging.isEmpty())
        return true;
    QString error;
    ArchiveTask::Failure failure = ArchiveTask::Failure::None;
    if (!PackageReader::checkArchive(staging, &error, &failure)) {
        QFile::remove(staging);
        m_downloadFailure = DownloadFailure::Damaged;
        setFailureReason(
            failureSentence(failure == ArchiveTask::Failure::None ? ArchiveTask::Failure::Damaged : failure));
        error.replace(staging, m_destination);
        reportError(Translator::tr("Cannot download course archive : %1")
                        .arg(Translator::tr("the service sent a damaged course (%1)").arg(error)));
        return false;
    }
    // One step: the destination holds the old archive or the new one.
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(m_destination).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(staging);
        reportError(Translator::tr("Cannot write %1 : %2").arg(m_destination, reason));
        return false;
    }
    return true;
}

void ManagerPackage::startReader(const QString& archive, const QString& folder, bool download)
{
    stopReader();
    auto* reader = new PackageReader(archive, folder);
    reader->setBoundTexts(m_boundTexts);
    m_packageReader = reader;
    beginLiveRead(reader, folder);
    const quint64 serial = ++m_readerSerial;
    connect(reader, &QThread::finished, this, [this, serial, download] {
        if (serial != m_readerSerial)
            return;
        if (download)
            packageRead();
        else
            packageReadSimple();
    });
    reader->start();
    emit progressChanged(-1);
}

void ManagerPackage::packageRead()
{
    endRead(true);
}

void ManagerPackage::packageReadSimple()
{
    endRead(false);
}

void ManagerPackage::endRead(bool download)
{
    if (!m_packageReader)
        return;
    auto* reader = m_packageReader;
    m_packageReader = nullptr;
    reader->wait();
    const bool result = reader->getResult();
    const QString error = reader->getError();
    if (result) {
        // The reader's pages already belong to this thread: taken over
        // without a copy.
        reader->takePackage(m_package);
    }
    const ArchiveTask::Failure failure = reader->getFailure();
    endLiveRead(reader);
    delete reader;

    if (result) {
        if (download)
            emit packageDownloaded();
        else
            emit packageRed();
        return;
    }
    setFailureReason(failureSentence(failure));
    // Answers that are not archives never reach the file, so the reader's
    // error is the one to show.
    reportError((download ? Translator::tr("Cannot download course archive : %1")
                          : Translator::tr("Cannot read course archive : %1"))
                    .arg(error));
}

bool ManagerPackage::load(const QString& filename)
{
    m_destination.clear();
    m_failureReason.clear();

    const QString name = QFileInfo(filename).baseName();
    if (!isSafeFileName(name)) {
        reportError(Translator::tr("Cannot read course archive : %1")
                        .arg(Translator::tr("no folder can be named after %1").arg(filename)));
        return false;
    }
    const QString folder = datamodel::TesyraPath::getTempPath() + QDir::separator() + name;
    const QFileInfo archive(filename);
    const PendingRead ahead = takePendingIf([&](const PendingRead& pending) { return pending.folder == folder; });
    if (ahead.reader) {
        // Read ahead from the same archive, unchanged since: taken over.
        if (ahead.archive == filename && archive.size() == ahead.size && archive.lastModified() == ahead.modified
            && ahead.reader->boundTexts() == m_boundTexts) {
            beginLiveRead(ahead.reader, ahead.folder);
            adoptReader(ahead.reader);
            return true;
        }
        deleteReader(ahead.reader);
    }
    clearUnpackFolder(folder);
    startReader(filename, folder, false);
    return true;
}

bool ManagerPackage::preload(const QString& filename)
{
    const QString name = QFileInfo(filename).baseName();
    if (!isSafeFileName(name))
        return false;
    deleteReader(takePendingIf([](const PendingRead&) { return true; }).reader);
    const QString folder = datamodel::TesyraPath::getTempPath() + QDir::separator() + name;
    // A load still unpacking into the folder keeps it: nothing is read
    // ahead, and nothing is to be waited for.
    if (isLiveFolder(folder)) {
        QMetaObject::invokeMethod(
            this, [this, filename] { emit preloadEnded(filename); }, Qt::QueuedConnection);
        return true;
    }
    clearUnpackFolderAside(folder);
    const QFileInfo archive(filename);
    auto* reader = new PackageReader(filename, folder);
    reader->setBoundTexts(m_boundTexts);
    {
        QMutexLocker lock(&g_pendingMutex);
        g_pending = PendingRead { this, reader, filename, folder, archive.size(), archive.lastModified() };
    }
    connect(reader, &QThread::finished, this, [this, filename] { emit preloadEnded(filename); });
    reader->start();
    return true;
}

void ManagerPackage::adoptReader(PackageReader* reader)
{
    stopReader();
    m_packageReader = reader;
    const quint64 serial = ++m_readerSerial;
    const auto done = [this, serial] {
        if (serial == m_readerSerial)
            packageReadSimple();
    };
    connect(reader, &QThread::finished, this, done);
    // Ended before the connection: its end is taken on the next pass (a
    // second call finds no reader).
    if (reader->isFinished())
        QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
    emit progressChanged(-1);
}

bool ManagerPackage::save(const QString& filename, datamodel::Package* package)
{
    if (refuseNull(package))
        return false;
    stopWriter();
    m_destination = filename;

    auto* writer = new PackageWriter(filename, *package);
    m_packageWriter = writer;
    const quint64 serial = ++m_writerSerial;
    connect(writer, &PackageWriter::written, this, [this, serial] {
        if (serial == m_writerSerial)
            packageWrittenSimple();
    });
    writer->start();
    emit progressChanged(-1);
    return true;
}

void ManagerPackage::packageWrittenSimple()
{
    bool result = false;
    QString error;
    if (!takeWriter(&result, &error))
        return;
    if (result)
        emit packageWrited();
    else
        reportError(Translator::tr("Cannot create course archive : %1").arg(error));
}

datamodel::Package* ManagerPackage::loadJson(const QString& filename)
{
    const QString tooLarge = m_boundTexts ? Translator::tr("This text is too large to be shown.") : QString();
    PendingJson ahead = takePendingJsonIf([&](const PendingJson& pending) { return pending.path == filename; });
    JsonRead read;
    if (ahead.thread) {
        endPendingJson(ahead);
        // Read ahead from the same file, unchanged since: taken over.
        const QFileInfo file(filename);
        if (file.size() == ahead.size && file.lastModified() == ahead.modified && ahead.tooLarge == tooLarge)
            read = std::move(*ahead.read);
        else
            read = readJson(filename, tooLarge);
    } else {
        read = readJson(filename, tooLarge);
    }
    if (!read.opened)
        return nullptr;
    if (!read.package) {
        common::LogManager::GetInstance().errorLog(QStringLiteral("Cannot read %1 : %2").arg(filename, read.reason),
                                                   common::LogManager::cst_log_app_name);
        return nullptr;
    }
    // A package read on another thread is copied here, where its pages must live.
    if (read.package->thread() != QThread::currentThread())
        return new datamodel::Package(*read.package);
    return read.package.release();
}

bool ManagerPackage::preloadJson(const QString& filename)
{
    dropPendingJson([](const PendingJson&) { return true; });
    const QFileInfo file(filename);
    if (!file.isFile())
        return false;
    auto read = std::make_shared<JsonRead>();
    const QString tooLarge = m_boundTexts ? Translator::tr("This text is too large to be shown.") : QString();
    QThread* thread = QThread::create([read, filename, tooLarge] { *read = readJson(filename, tooLarge); });
    {
        QMutexLocker lock(&g_pendingMutex);
        g_pendingJson = PendingJson { this, thread, read, filename, file.size(), file.lastModified(), tooLarge };
    }
    thread->start();
    return true;
}

bool ManagerPackage::saveJson(const QString& filename, datamodel::Package* package)
{
    // A read ahead of the file would give what it held before.
    dropPendingJson([&](const PendingJson& pending) { return pending.path == filename; });
    if (refuseNull(package))
        return false;
    if (!isSafeFileName(QFileInfo(filename).fileName())) {
        reportError(Translator::tr("Cannot write %1 : %2").arg(filename, Translator::tr("not a file name")));
        return false;
    }
    // Earlier results that cannot be read are kept aside, never replaced.
    QFile existing(filename);
    if (existing.open(QIODevice::ReadOnly)) {
        const bool readable = datamodel::Package().fromJson(existing.readAll());
        existing.close();
        if (!readable) {
            const QString aside = common::PrivateFile::setAside(filename);
            if (aside.isEmpty()) {
                reportError(Translator::tr("Cannot write %1 : %2")
                                .arg(filename, Translator::tr("the earlier results cannot be read nor moved aside")));
                return false;
            }
            common::LogManager::GetInstance().errorLog(
                QStringLiteral("Unreadable results %1 kept as %2").arg(filename, aside),
                common::LogManager::cst_log_app_name);
        }
    }
    // The earlier results are replaced only by a complete document, which
    // only its owner reads.
    QString text;
    if (!common::PrivateFile::write(filename, package->toJson(QJsonDocument::Indented), &text)) {
        reportError(Translator::tr("Cannot write %1 : %2").arg(filename, text));
        return false;
    }
    return true;
}

QVariantMap ManagerPackage::mergeResults(datamodel::Package* package, datamodel::Package* saved)
{
    ResultMergeReport report;
    if (package && saved)
        report = core::mergeResults(*package, *saved);
    return { { QStringLiteral("changed"), report.changed },
             { QStringLiteral("lost"), report.lost },
             { QStringLiteral("unplaced"), report.unplaced } };
}

bool ManagerPackage::keepResultCopy(const QString& filename)
{
    if (!QFileInfo(filename).isFile())
        return true;
    // The package's part of the name is shortened where the whole would not
    // fit a file name.
    const QString target = common::PrivateFile::freeStampedName(filename, QStringLiteral("before"));
    QString reason = Translator::tr("the earlier results cannot be copied");
    if (!target.isEmpty() && common::PrivateFile::copy(filename, target, &reason)) {
        common::LogManager::GetInstance().infoLog(QStringLiteral("Results %1 kept as %2").arg(filename, target),
                                                  common::LogManager::cst_log_app_name);
        return true;
    }
    // Said here, not as the manager's error: the answers are still saved.
    common::LogManager::GetInstance().errorLog(
        QStringLiteral("Cannot keep a copy of %1 as %2 : %3").arg(filename, target, reason),
        common::LogManager::cst_log_app_name);
    return false;
}

datamodel::Package* ManagerPackage::getPackage()
{
    return new datamodel::Package(m_package);
}

void ManagerPackage::takePackage(datamodel::Package* package)
{
    if (refuseNull(package))
        return;
    package->swap(m_package);
    m_package.clean();
}

bool ManagerPackage::compare(datamodel::Package* package)
{
    if (refuseNull(package))
        return false;
    return m_package == *package;
}

bool ManagerPackage::compare(datamodel::Package* package1, datamodel::Package* package2)
{
    if (refuseNull(package1) || refuseNull(package2))
        return false;
    return *package1 == *package2;
}

void ManagerPackage::merge(datamodel::Package* package)
{
    if (refuseNull(package))
        return;
    m_package = *package;
}

bool ManagerPackage::upload(int courseId, datamodel::Package* package)
{
    if (refuseNull(package))
        return false;
    m_courseId = courseId;
    stop();
    m_uploadStage = UPLOAD_NONE;
    m_debugDuration = debugDuration();
    m_debugTimer.start();
    m_archivePath = common::PathTool::GetInstance().getTempFilePath(QStringLiteral("zip"));

    auto* writer = new PackageWriter(m_archivePath, *package);
    m_packageWriter = writer;
    const quint64 serial = ++m_writerSerial;
    connect(writer, &QThread::finished, this, [this, serial] {
        if (serial == m_writerSerial)
            packageWritten();
    });
    writer->start();
    return true;
}

void ManagerPackage::packageWritten()
{
    bool result = false;
    QString error;
    if (!takeWriter(&result, &error))
        return;
    if (!result) {
        reportError(Translator::tr("Cannot create course archive : %1").arg(error));
        return;
    }

    // The archive replaces the course's one with a multipart update, whose
    // "data" part needs the course's version and topic: the course is
    // fetched first.
    reset();
    if (!refreshForRequest(5000))
        return;
    m_package.clean();
    m_uploadStage = UPLOAD_COURSE;
    m_action = ACTION_GET;
    postForm(WebServiceProtocol::cst_course_get, WebServiceProtocol::courseGet(m_courseId));
}

void ManagerPackage::uploadAnswered()
{
    const UploadStage stage = m_uploadStage;
    m_uploadStage = UPLOAD_NONE;
    if (!replySucceeded()) {
        reportReplyError();
        endRequest();
        return;
    }
    int status = 0;
    QString message;
    const QJsonValue data = processData(&status, &message);
    if (status != 200) {
        if (status != 0 || !message.isEmpty())
            reportCallError(message);
        endRequest();
        return;
    }
    if (stage == UPLOAD_COURSE) {
        datamodel::Course course;
        course.read(data.toObject());
        endRequest();
        sendArchive(course);
        return;
    }
    endRequest();
    emit packageAdded();
    emit packageChanged(m_package);
}

void ManagerPackage::sendArchive(const datamodel::Course& course)
{
    reset();
    if (!refreshForRequest(5000))
        return;

    // The service names the course's package after the archive's file name:
    // the archive goes under the course's package name so the course keeps
    // it.
    QString archive = m_archivePath;
    const QString name = course.package();
    if (isSafeFileName(name)) {
        const QString folder = common::PathTool::GetInstance().getTempFilePath(QStringLiteral("upload"));
        const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".zip");
        if (QDir().mkdir(folder) && QFile::rename(m_archivePath, target)) {
            archive = target;
            m_archivePath = target;
        }
    }

    m_uploadStage = UPLOAD_ARCHIVE;
    m_action = ACTION_ADD;
    if (!postMultipart(WebServiceProtocol::cst_course_update,
                       WebServiceProtocol::courseUpdate(m_courseId, course.version(), course.topicId()), archive)) {
        m_uploadStage = UPLOAD_NONE;
        m_action = ACTION_NONE;
    }
}

} // namespace tesyra::core
