/*
 * Runs one HTTP request at a time: builds and posts it, collects the answer in memory or, with a
 * destination set, in a save file, and reports progress, errors and the end by signals. A post
 * helper sets m_reply and calls start(), which connects the reply and starts the idle timer. The
 * reply's end leads through replyFinished to onFinished, and endRequest then cleans up. Aborting a
 * connected reply takes the same path at once, which is how time-outs and transfer failures get
 * reported; stop() disconnects first and so bypasses it.
 */
#include "core/webapimanager.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

#include <cmath>

#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/savefile.h"
#include "common/signalwaiter.h"
#include "common/timeutils.h"
#include "common/translator.h"
#include "core/managerconnection.h"
#include "core/settingskeys.h"
#include "core/webserviceprotocol.h"

namespace tesyra::core {

using common::LogManager;

const char* const WebApiManager::cst_header_user_id = "X-TESYRA-USER-ID";
const char* const WebApiManager::cst_header_token = "X-TESYRA-TOKEN";
// Counted in characters; maskedForLog looks at up to twice as many bytes.
const int WebApiManager::cst_max_logged_answer = 4096;
const QString WebApiManager::cst_setting_request_timeout = settings::cst_request_timeout;
const int WebApiManager::cst_request_timeout = settings::cst_request_timeout_default;
// Bounds what Qt holds of an answer going to a file; four read chunks fit in.
const qint64 WebApiManager::cst_read_buffer_size = 1024 * 1024;
const int WebApiManager::cst_read_chunk_size = 256 * 1024;
// Limit for an answer collected in memory; one written to a file is not held to it.
const qint64 WebApiManager::cst_max_answer_size = 16 * 1024 * 1024;

namespace {

// Enough to hold any envelope of the service; archives are far larger.
const int cst_file_head_size = 64 * 1024;

// 1572864 bytes give "1.5 Mo".
QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 Mo").arg(double(bytes) / 1024.0 / 1024.0, 3, 'f', 1);
}

} // namespace

WebApiManager::WebApiManager(QObject* parent)
    : QObject(parent)
{
    init();
}

WebApiManager::WebApiManager(const QString& baseUrl, const QString& login, const QString& password, QObject* parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_login(login)
    , m_password(password)
{
    init();
}

int WebApiManager::requestTimeout()
{
    bool ok = false;
    const int value = QSettings().value(cst_setting_request_timeout, cst_request_timeout).toInt(&ok);
    // Text that is no number and values below 100 ms give the default. The setting is read at each
    // call, so a change counts from the next restart of the timer.
    return ok && value >= 100 ? value : cst_request_timeout;
}

void WebApiManager::init()
{
    // Measures silence, not total duration: touch() restarts it whenever data moves.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &WebApiManager::noProgress);
    connect(&m_networkManager, &QNetworkAccessManager::networkAccessibleChanged, this,
            &WebApiManager::networkAccessibleChanged);
    emit networkAvailableChanged(m_networkAvailable);
}

WebApiManager::~WebApiManager()
{
    stop();
    // stop() cleans up only while m_running is set, so a reply that was built but not started is
    // let go here.
    abandonReply();
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        shutdownSaveFile();
    }
}

bool WebApiManager::isRunning() const
{
    return m_running;
}

void WebApiManager::stopWork()
{
}

void WebApiManager::set_baseUrl(const QString& baseUrl)
{
    if (m_baseUrl == baseUrl)
        return;
    m_baseUrl = baseUrl;
    emit baseUrlChanged(m_baseUrl);
}

void WebApiManager::set_login(const QString& login)
{
    if (m_login == login)
        return;
    m_login = login;
    emit loginChanged(m_login);
}

void WebApiManager::set_password(const QString& password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged(m_password);
}

void WebApiManager::set_destination(const QString& destination)
{
    if (m_destination == destination)
        return;
    m_destination = destination;
    emit destinationChanged(m_destination);
}

void WebApiManager::reportError(const QString& text)
{
    m_error = text;
    emit errorChanged(m_error);
    LogManager::GetInstance().errorLog(text, LogManager::cst_log_app_name);
}

void WebApiManager::abandonReply()
{
    m_idleTimer->stop();
    if (!m_reply)
        return;
    // m_reply is cleared and the reply disconnected before the abort, because abort() emits
    // finished synchronously and would otherwise run replyFinished. deleteLater is used since this
    // may run inside one of the reply's own signals.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void WebApiManager::reset()
{
    // An earlier stop() no longer holds back the next request.
    m_stopRequested = false;
    // A request that was built but never answered is ended rather than left
    // behind.
    abandonReply();
    m_timedOut = false;
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        shutdownSaveFile();
    }
    m_answerBuffer.clear();
    m_fileHead.clear();
    m_fileSize = 0;
    m_transferError.clear();
    m_transferErrorReported = false;
    m_answerStatus = 0;
}

// Has to follow the creation of m_reply directly, before control returns to the event loop, so
// that the connections are in place when the reply starts to deliver its signals.
void WebApiManager::start()
{
    if (!m_reply)
        return;
    m_stopRequested = false;
    m_timedOut = false;
    m_failedHttpStatus = 0;
    setUnreachable(false);
    m_fileHead.clear();
    m_fileSize = 0;
    m_transferError.clear();
    m_transferErrorReported = false;
    m_answerStatus = 0;

    if (!m_destination.isEmpty()) {
        // The destination picks the mode: with a save file onReadyRead streams to disk, without
        // one it fills m_answerBuffer.
        m_saveFile = new common::SaveFile(saveFilePath());
        // A downloaded course is readable by its owner only.
        if (!m_saveFile->open()) {
            // Copied before shutdownSaveFile deletes the object that holds it.
            const QString text = m_saveFile->errorString();
            shutdownSaveFile();
            // The request ends here: its answer is never read, and a caller
            // waiting for runningChanged hears the end.
            abandonReply();
            reportError(text);
            emit runningChanged(false);
            return;
        }
    }

    if (m_saveFile) {
        // An answer going to a file is read from the network only as fast as
        // it is written. Qt starts a request that has a body from the event
        // loop, and a read buffer size set before that start never reaches
        // the connection, which then reads the whole answer into memory: the
        // size is set again once the request has started.
        m_reply->setReadBufferSize(cst_read_buffer_size);
        // With the reply as context object the queued call is dropped if the reply is deleted
        // first. The pointer is captured by value because m_reply may be null by then.
        QMetaObject::invokeMethod(
            m_reply, [reply = m_reply] { reply->setReadBufferSize(cst_read_buffer_size); }, Qt::QueuedConnection);
    }

    connect(m_reply, &QNetworkReply::readyRead, this, &WebApiManager::onReadyRead);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &WebApiManager::onUploadProgress);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &WebApiManager::onDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &WebApiManager::replyFinished);
    // The wait for the first byte counts as silence too.
    m_idleTimer->start(requestTimeout());

    setProgress(0);
    m_running = true;
    emit runningChanged(true);
    m_lastReceived = 0;
    m_lastSent = 0;
    m_speedTimer.start();
}

void WebApiManager::stop()
{
    // The flag outlasts this call: a token refresh waiting in updateToken sees it and gives up.
    m_stopRequested = true;
    m_idleTimer->stop();
    stopWork();
    // Disconnected first: an abort reports the end synchronously, and the
    // client's handler must not run for a stopped request.
    endRunning(true);
}

void WebApiManager::endRunning(bool disconnectReply)
{
    if (!m_running)
        return;
    // Cleared first, so a nested stop() returns at the check above and runningChanged(false) goes
    // out once per run.
    m_running = false;
    if (m_reply) {
        if (disconnectReply)
            m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
    }
    shutdownNetworkReply();
    // Met on the way from stop(); endRequest has committed or dropped the file before it comes
    // here.
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        shutdownSaveFile();
    }
    emit runningChanged(false);
}

void WebApiManager::touch()
{
    // Restarts only a timer that is still counting, so late data cannot revive one that was
    // halted.
    if (m_running && m_idleTimer->isActive())
        m_idleTimer->start(requestTimeout());
}

void WebApiManager::replyFinished()
{
    // Halted first, so time spent handling the answer does not count as silence.
    m_idleTimer->stop();
    onFinished();
}

void WebApiManager::noProgress()
{
    if (!m_running || !m_reply)
        return;
    // Has to be set before the abort, as reportReplyError reads it to tell a time-out from other
    // errors.
    m_timedOut = true;
    // The abort ends the reply at once and runs the answer handler, which
    // reports the time-out.
    if (m_reply->isRunning())
        m_reply->abort();
}

void WebApiManager::setUnreachable(bool unreachable)
{
    if (m_unreachable == unreachable)
        return;
    m_unreachable = unreachable;
    emit unreachableChanged(m_unreachable);
}

// Reports one cause, in a fixed order: a noted transfer error, a time-out, nothing for a requested
// stop, and last the reply's own error. The first two usually come with an abort, whose "canceled"
// error would hide the real reason.
void WebApiManager::reportReplyError()
{
    if (!m_transferError.isEmpty()) {
        reportTransferError();
        return;
    }
    // Set before the error, so a handler of errorChanged reads it.
    if (m_timedOut) {
        setUnreachable(true);
        reportError(Translator::tr("No answer and no progress for %1 ms, request given up").arg(requestTimeout()));
        return;
    }
    if (m_stopRequested)
        return;
    // 0 when the connection failed before a status line came.
    m_failedHttpStatus = replyHttpStatus();
    switch (m_reply ? m_reply->error() : QNetworkReply::NoError) {
    // These errors concern the connection or the proxy and mark the service unreachable. An HTTP
    // error such as 404 means that a server did answer and leaves the flag down.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        setUnreachable(true);
        break;
    default:
        break;
    }
    reportError(m_reply ? m_reply->errorString() : QString());
}

void WebApiManager::reportTransferError()
{
    // A failed download passes here twice, from reportReplyError and then from commitSaveFile; the
    // flag keeps the second from repeating the error.
    if (m_transferErrorReported)
        return;
    m_transferErrorReported = true;
    reportError(m_transferError);
}

void WebApiManager::abortTransfer(const QString& text)
{
    m_transferError = text;
    m_answerBuffer.clear();
    m_answerBuffer.squeeze();
    // The abort ends the reply at once and runs the answer handler, which
    // reports the error.
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
}

QString WebApiManager::writeFailureText(const QString& reason) const
{
    // The folder is asked because the file itself may not exist. Less free space than one read
    // chunk, 256 KiB, is taken as a full disk; otherwise the given reason is shown.
    const QStorageInfo storage(QFileInfo(m_destination).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < cst_read_chunk_size)
        return Translator::tr("Cannot write %1 : the disk is full").arg(m_destination);
    return Translator::tr("Cannot write %1 : %2").arg(m_destination, reason);
}

bool WebApiManager::writeToSaveFile(const char* data, qint64 count)
{
    // A write that takes only part of the bytes (the disk filled up) is
    // tried again with the rest, which then gives the error.
    qint64 done = 0;
    while (done < count) {
        const qint64 written = m_saveFile->write(data + done, count - done);
        if (written <= 0) {
            // Noted, not reported: the report follows from reportReplyError or commitSaveFile once
            // the reply has ended.
            m_transferError = writeFailureText(m_saveFile->errorString());
            return false;
        }
        done += written;
    }
    return true;
}

void WebApiManager::onReadyRead()
{
    if (!m_reply)
        return;
    touch();
    if (!m_transferError.isEmpty()) {
        // Given up: what still comes is dropped.
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    if (!m_saveFile) {
        // The announced length is checked too, so an answer announced with 20 MB is refused at its
        // first bytes. Without that header the sum of collected and waiting bytes decides.
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (m_answerBuffer.size() + m_reply->bytesAvailable() > cst_max_answer_size
            || (announced.isValid() && announced.toLongLong() > cst_max_answer_size)) {
            abortTransfer(Translator::tr("Cannot call %1\nThe answer is larger than %2 MB")
                              .arg(getReplyUrl())
                              .arg(cst_max_answer_size / (1024 * 1024)));
            return;
        }
        m_answerBuffer += m_reply->readAll();
        return;
    }
    // Piece by piece, each written at once: what is held never grows with
    // the size of the answer.
    if (m_chunk.size() != cst_read_chunk_size)
        m_chunk.resize(cst_read_chunk_size);
    for (;;) {
        // 0 means that nothing is buffered at the moment; the next readyRead goes on from here,
        // and a network error shows at the end of the reply.
        const qint64 count = m_reply->read(m_chunk.data(), m_chunk.size());
        if (count <= 0)
            break;
        if (!writeToSaveFile(m_chunk.constData(), count)) {
            // No more of the answer is fetched; the partial file goes when
            // the request ends.
            m_reply->skip(m_reply->bytesAvailable());
            abortTransfer(m_transferError);
            return;
        }
        // Keeps the first 64 KiB for the check in commitSaveFile: with 60 KiB held, a chunk of 10
        // KiB adds 4 KiB.
        if (m_fileHead.size() < cst_file_head_size)
            m_fileHead.append(m_chunk.constData(), int(qMin<qint64>(count, cst_file_head_size - m_fileHead.size())));
        m_fileSize += count;
    }
}

int WebApiManager::replyHttpStatus() const
{
    if (!m_reply)
        return 0;
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool WebApiManager::replySucceeded() const
{
    // Exactly 200 is asked for here, whereas commitSaveFile takes 200 to 299 for a file.
    return m_reply && m_reply->error() == QNetworkReply::NoError && replyHttpStatus() == 200;
}

// Decides whether a download is kept, and returns true only when the file was committed. It needs
// the reply for status, error and headers, so it must run before shutdownNetworkReply. On return
// m_saveFile is null, whatever the outcome.
bool WebApiManager::commitSaveFile()
{
    if (!m_saveFile)
        return false;
    // Bytes that came with the end of the reply may still wait in it; without them the size check
    // below would fail.
    if (m_reply && m_reply->bytesAvailable() > 0)
        onReadyRead();
    // The last bytes still buffered reach the disk before the commit, so
    // that a full disk is seen here and the old file stays.
    if (m_transferError.isEmpty() && !m_saveFile->flush())
        m_transferError = writeFailureText(m_saveFile->errorString());
    if (!m_transferError.isEmpty()) {
        reportTransferError();
        m_saveFile->cancelWriting();
        m_saveFile->commit();
        shutdownSaveFile();
        return false;
    }

    const int status = replyHttpStatus();
    // A stopped request is not committed even if its reply shows no error.
    bool ok = m_running && !m_stopRequested && m_reply && m_reply->error() == QNetworkReply::NoError && status >= 200
              && status < 300;
    // Equal sizes mean that the whole answer fits in the kept head; a longer one is not parsed.
    if (ok && m_fileSize == m_fileHead.size()) {
        // A small answer that is a JSON object with a status is the service
        // refusing the download, not the file.
        QByteArray head = m_fileHead;
        const int brace = head.indexOf('{');
        if (brace > 0)
            head.remove(0, brace);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(head, &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject()
            && document.object().contains(QStringLiteral("status"))) {
            ok = false;
            // Placed where processData looks for its envelope, so a caller can still read the
            // refusal's status and message.
            m_answerBuffer = m_fileHead;
        }
    }
    if (ok) {
        // A connection closed early can end the reply without an error: an
        // answer shorter than announced is never committed.
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Content-Length counts bytes as sent, m_fileSize bytes after Qt has unpacked them, so the
        // two are compared only without a content encoding. With 1000 announced and 900 written
        // the file is refused.
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (announced.isValid() && (encoding.isEmpty() || encoding == "identity")
            && announced.toLongLong() != m_fileSize) {
            ok = false;
            reportError(Translator::tr("Cannot call %1\nThe answer ended after %2 of %3 bytes")
                            .arg(getReplyUrl())
                            .arg(m_fileSize)
                            .arg(announced.toLongLong()));
        }
    }
    if (!ok) {
        m_saveFile->cancelWriting();
        m_saveFile->commit();
        shutdownSaveFile();
        return false;
    }
    const bool committed = m_saveFile->commit();
    // Read before the file object is deleted.
    const QString fileError = m_saveFile->errorString();
    shutdownSaveFile();
    if (!committed)
        reportError(writeFailureText(fileError));
    return committed;
}

// Called by onFinished while the request still exists, so m_reply can still be read: the place to
// store the data.
void WebApiManager::applyAnswer(int action, const QJsonValue& data)
{
    Q_UNUSED(action)
    Q_UNUSED(data)
}

// Counterpart of applyAnswer, called by onFinished after endRequest, when reply and save file are
// gone.
void WebApiManager::announceAnswer(int action)
{
    Q_UNUSED(action)
}

void WebApiManager::onFinished()
{
    if (replySucceeded()) {
        int status = 0;
        QString message;
        const QJsonValue data = processData(&status, &message);
        if (status == WebServiceProtocol::cst_status_ok) {
            // Copied because endRequest sets m_action back to ACTION_NONE before announceAnswer
            // needs it.
            const int action = m_action;
            applyAnswer(action, data);
            endRequest();
            announceAnswer(action);
            return;
        }
        reportCallError(message);
    } else {
        reportReplyError();
    }
    endRequest();
}

void WebApiManager::reportCallError(const QString& message)
{
    QString text = Translator::tr("Cannot call %1\n%2").arg(getReplyUrl(), message);
    // processData fills m_answerError when it cannot read the answer. That reason goes first in
    // the new text, because reportError overwrites m_error.
    if (!m_answerError.isEmpty())
        text = m_answerError + QLatin1Char('\n') + text;
    reportError(text);
}

// Handles an answer that carries a list. read gets the data for status OK after an ACTION_GET;
// changed also runs after an empty list or a refusal by the service, but not when the HTTP request
// itself failed. Ending the request is left to the caller.
void WebApiManager::answerList(const std::function<void(const QJsonValue&)>& read, const std::function<void()>& changed)
{
    if (!replySucceeded()) {
        reportReplyError();
        return;
    }
    int status = 0;
    QString message;
    const QJsonValue data = processData(&status, &message);
    if (status == WebServiceProtocol::cst_status_ok) {
        if (m_action == ACTION_GET)
            read(data);
    } else if (status != WebServiceProtocol::cst_status_empty_list && status != 0) {
        // An empty list is no error, and for status 0 processData has already reported an
        // unreadable answer.
        reportCallError(message);
    }
    changed();
}

// The normal end of a request. The file is committed first, while the reply and m_running are
// still set, since commitSaveFile checks both; finished therefore comes before
// runningChanged(false), and only for a committed file.
void WebApiManager::endRequest()
{
    m_idleTimer->stop();
    if (m_saveFile) {
        if (commitSaveFile()) {
            setProgress(100);
            emit finished();
        }
    }
    endRunning(false);
    // endRunning returns early if a handler has already called stop(); these calls then do the
    // rest, and do nothing for null pointers.
    shutdownNetworkReply();
    shutdownSaveFile();
    m_action = ACTION_NONE;
}

void WebApiManager::onUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    transferProgress(bytesSent, bytesTotal, m_lastSent);
}

void WebApiManager::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    transferProgress(bytesReceived, bytesTotal, m_lastReceived);
}

// Serves both directions. lastDone is the caller's own baseline, so bytes sent are not set against
// bytes received, while the sample timer is shared.
void WebApiManager::transferProgress(qint64 done, qint64 total, qint64& lastDone)
{
    touch();
    const qint64 elapsed = m_speedTimer.elapsed();
    if (elapsed > 1000) {
        // KiB per second since the last sample: 2097152 bytes in 2000 ms give 1024.
        const double speed = double(done - lastDone) / 1024.0 / double(elapsed) * 1000.0;
        if (std::isfinite(speed)) {
            // Without a known total or without bytes in the sample, the time
            // left is unknown.
            QString left = QStringLiteral("--");
            if (speed > 0 && total >= done) {
                // In milliseconds: 10240 KiB left at 1024 KiB per second give 10000.
                const quint64 timeLeft = quint64(double((total - done) / 1024) / speed * 1000.0);
                left = common::TimeUtils::toString(timeLeft, false);
            }
            // %L1 groups digits by the default locale, and a comma becomes a space: "1,234" reads
            // "1 234".
            m_progressText =
                Translator::tr("%1 - %2 of %3, %4 left")
                    .arg(QStringLiteral("%L1 Ko/s").arg(speed, 0, 'f', 0).replace(QLatin1Char(','), QLatin1Char(' ')),
                         sizeText(done), sizeText(total), left);
            emit progressTextChanged(m_progressText);
        }
        lastDone = done;
        m_speedTimer.restart();
    }
    // A total of 0 gives no percentage.
    if (m_running && total > 0)
        setProgress(int(double(done) / double(total) * 100.0));
}

void WebApiManager::networkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible)
{
    // An unknown accessibility counts as unavailable.
    m_networkAvailable = (accessible == QNetworkAccessManager::Accessible);
    emit networkAvailableChanged(m_networkAvailable);
}

namespace {

// Bytes a log line may show as they are: UTF-8 text without control
// characters other than tabs and line breaks.
bool isText(const QByteArray& bytes)
{
    // fromUtf8 puts the replacement character where bytes are not valid UTF-8, which is how binary
    // data is recognised below.
    const QString text = QString::fromUtf8(bytes);
    for (const QChar c : text) {
        if (c == QChar::ReplacementCharacter)
            return false;
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

const int cst_binary_excerpt = 32;

} // namespace

// Makes a bounded log text of an answer: binary data become a short excerpt with their size, text
// gets its token and password values masked. Masking comes before the cut to 4096 characters, so
// the pattern still sees a key together with its value.
QString WebApiManager::maskedForLog(const QByteArray& bytes)
{
    // Cut before a character split at the end, which is no sign of binary.
    QByteArray head = bytes.left(2 * cst_max_logged_answer);
    if (head.size() < bytes.size()) {
        int end = head.size();
        // Steps back over continuation bytes (10xxxxxx), then over the lead byte: a cut after two
        // bytes of a three-byte character removes both. A complete character at the end may go
        // too, which matters little, as this copy serves only the text test.
        while (end > 0 && (uchar(head.at(end - 1)) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(head.at(end - 1)) >= 0xC0)
            --end;
        head.truncate(end);
    }
    if (!isText(head)) {
        QString excerpt;
        for (const char byte : bytes.left(cst_binary_excerpt)) {
            const uchar c = uchar(byte);
            // The backslash is escaped as well, so an escape such as "\x0a" cannot be confused
            // with text from the answer.
            if (c >= 0x20 && c < 0x7f && c != '\\')
                excerpt += QLatin1Char(char(c));
            else
                excerpt += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        }
        return QStringLiteral("[binary answer, %1 bytes] %2").arg(bytes.size()).arg(excerpt);
    }
    // The closing quote is optional so that a value cut off at the end of the excerpt is masked
    // too, and escaped quotes inside a value do not end the match.
    static const QRegularExpression secret(
        QStringLiteral("(\"(?:token|password)\"\\s*:\\s*\")(?:[^\"\\\\]|\\\\.)*(\"?)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(bytes.left(2 * cst_max_logged_answer));
    text.replace(secret, QStringLiteral("\\1***\\2"));
    if (text.size() > cst_max_logged_answer || bytes.size() > 2 * cst_max_logged_answer) {
        text.truncate(cst_max_logged_answer);
        text += QStringLiteral(" [... %1 bytes in all]").arg(bytes.size());
    }
    return text;
}

// Reads status, message and data from the JSON envelope in m_answerBuffer. If the answer is
// unreadable, it reports the error, keeps the reason in m_answerError, returns a null value and
// leaves the two outputs untouched, so callers set them beforehand. Either pointer may be null.
QJsonValue WebApiManager::processData(int* status, QString* message)
{
    QJsonValue result;
    m_answerError.clear();
    // With a save file, waiting bytes belong to the file and are left to commitSaveFile.
    if (m_reply && !m_saveFile && m_reply->bytesAvailable() > 0) {
        if (m_answerBuffer.size() + m_reply->bytesAvailable() > cst_max_answer_size) {
            m_answerBuffer.clear();
            m_answerBuffer.squeeze();
            m_reply->skip(m_reply->bytesAvailable());
            reportError(Translator::tr("Cannot call %1\nThe answer is larger than %2 MB")
                            .arg(getReplyUrl())
                            .arg(cst_max_answer_size / (1024 * 1024)));
            m_answerError = m_error;
            return result;
        }
        m_answerBuffer += m_reply->readAll();
    }
    // Text in front of the first brace is dropped, so the offset in a parse error counts from that
    // brace.
    const int brace = m_answerBuffer.indexOf('{');
    if (brace > 0)
        m_answerBuffer.remove(0, brace);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(m_answerBuffer, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Set and announced without reportError, so that the masked answer is logged ahead of the
        // message.
        m_error = Translator::tr("Cannot read response from host %1 : json data malformed offset %2 - %3")
                      .arg(m_baseUrl)
                      .arg(parseError.offset)
                      .arg(parseError.errorString());
        m_answerError = m_error;
        emit errorChanged(m_error);
        LogManager::GetInstance().errorLog(maskedForLog(m_answerBuffer), LogManager::cst_log_app_name);
        LogManager::GetInstance().errorLog(m_error, LogManager::cst_log_app_name);
        return result;
    }
    const QJsonObject root = document.object();
    if (document.isObject() && root.contains(QStringLiteral("status"))) {
        // A status that is no number reads as 0.
        m_answerStatus = root.value(QStringLiteral("status")).toInt(0);
        if (status)
            *status = root.value(QStringLiteral("status")).toInt(0);
        if (message)
            *message = root.value(QStringLiteral("message")).toString();
        result = root.value(QStringLiteral("data"));
        // Handlers connected directly run before this method returns, while the request is still
        // open.
        if (root.value(QStringLiteral("status")).toInt(0) == 320)
            emit tokenInvalid();
        return result;
    }
    reportError(Translator::tr("Cannot read response from host %1 : json data malformed").arg(m_baseUrl));
    m_answerError = m_error;
    return result;
}

// Parses a stored answer by way of m_answerBuffer, whose former content is lost, so it must not be
// called while a request collects into that buffer. A file that cannot be opened gives a null
// value and leaves the outputs untouched.
QJsonValue WebApiManager::processData(const QString& fileName, int* status, QString* message)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue();
    m_answerBuffer = file.readAll();
    const QJsonValue result = processData(status, message);
    m_answerBuffer.clear();
    m_answerBuffer.squeeze();
    file.close();
    return result;
}

// Short form for messages, without the host: path "/api/list" with query "id=3" gives
// "<apilist/id=3>".
QString WebApiManager::getReplyUrl() const
{
    if (!m_reply)
        return QString();
    const QUrl url = m_reply->url();
    return QStringLiteral("<%1/%2>").arg(url.path(QUrl::FullyDecoded).remove(QLatin1Char('/')),
                                         url.query(QUrl::PrettyDecoded));
}

// Logs in again over a separate connection and waits for the answer in steps of 25 ms. It returns
// true only when a new user id and token were stored. Events run during the wait, so stop() may be
// called or this object destroyed before it returns.
bool WebApiManager::updateToken(float timeoutMs)
{
    const QString name = QString::fromLatin1(metaObject()->className());
    LogManager& log = LogManager::GetInstance();

    // Has no parent, so each way out of this method deletes it.
    auto* connection = new ManagerConnection();
    connection->set_baseUrl(m_baseUrl);
    connection->set_localConnection(false);
    connection->setTokenRefresh(true);
    // Attached before the login starts, so an answer that comes at once is counted too.
    common::SignalWaiter answered(connection, &ManagerConnection::connectedChanged);
    const QString password = common::PasswordTool().decrypt(m_password);
    if (!connection->connection(m_login, password, true)) {
        delete connection;
        return false;
    }

    QPointer<WebApiManager> self(this);
    bool refreshed = false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (m_stopRequested) {
            log.debugLog(QStringLiteral("[%1] - token update stopped ! ").arg(name), LogManager::cst_log_app_name);
            delete connection;
            return false;
        }
        if (answered.count() == 0)
            answered.wait(25);
        if (!self) {
            // This client was destroyed while the nested loop ran.
            delete connection;
            return false;
        }
        // Looked at before the loop end and the time-out, so an answer that came in the last step
        // still counts.
        if (answered.count() > 0) {
            if (connection->get_connected()) {
                m_userId = connection->get_userId();
                m_token = connection->get_token();
                refreshed = true;
            } else {
                log.errorLog(QStringLiteral("[%1] - Cannot get new token => %2").arg(name, connection->get_error()),
                             LogManager::cst_log_app_name);
            }
            break;
        }
        if (answered.loopsEnded()) {
            // The program ends: the answer cannot come any more.
            log.debugLog(QStringLiteral("[%1] - token update stopped: the event loop ends").arg(name),
                         LogManager::cst_log_app_name);
            break;
        }
        if (timer.elapsed() > timeoutMs) {
            log.errorLog(QStringLiteral("[%1] - Cannot get new token => timeout").arg(name),
                         LogManager::cst_log_app_name);
            break;
        }
    }
    if (m_stopRequested)
        log.debugLog(QStringLiteral("[%1] - token update stopped ! ").arg(name), LogManager::cst_log_app_name);
    delete connection;
    return refreshed;
}

// Tells the caller whether to go on with its request after the wait. If request A takes serial 5
// and B, begun during the wait, takes 6, A finds 6 and gets false. A failed refresh alone does not
// hold the request back; it goes on with the token already held.
bool WebApiManager::refreshForRequest(float timeoutMs)
{
    QPointer<WebApiManager> self(this);
    const quint64 serial = ++m_requestSerial;
    updateToken(timeoutMs);
    // Tested before members are read, as the object may be gone.
    if (!self)
        return false;
    return serial == m_requestSerial && !m_stopRequested;
}

void WebApiManager::setProgress(int progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged(m_progress);
}

// Unlike abandonReply, this does not abort the reply. deleteLater matters because it often runs
// inside the reply's own finished signal.
void WebApiManager::shutdownNetworkReply()
{
    m_answerBuffer.clear();
    m_answerBuffer.squeeze();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->deleteLater();
    }
}

void WebApiManager::shutdownSaveFile()
{
    delete m_saveFile;
    m_saveFile = nullptr;
    m_chunk.clear();
}

// Base address and path are joined as they are, so the slash between them must come from one of
// the two. User id and token are those held now, so a refresh has to come before this call.
QNetworkRequest WebApiManager::makeRequest(const QString& path, bool authenticated) const
{
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    if (authenticated) {
        request.setRawHeader(cst_header_user_id, QByteArray::number(m_userId));
        request.setRawHeader(cst_header_token, m_token.toUtf8());
    }
    return request;
}

QByteArray WebApiManager::formBody(const QJsonObject& data)
{
    // Every reserved character is percent-encoded, "+" included, so a form
    // decoder reads back the JSON text exactly.
    const QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    // {"a":"1+1"} becomes data=%7B%22a%22%3A%221%2B1%22%7D.
    return QByteArrayLiteral("data=") + json.toPercentEncoding();
}

// Replaces m_reply without a look at the old one, so an earlier request must be ended first. True
// means that the request was built; if the save file cannot be opened, start() reports that
// through errorChanged and runningChanged(false).
bool WebApiManager::postForm(const QString& path, const QJsonObject& data, bool authenticated)
{
    m_reply = m_networkManager.post(makeRequest(path, authenticated), formBody(data));
    start();
    return true;
}

bool WebApiManager::postMultipart(const QString& path, const QJsonObject& data, const QString& filePath)
{
    auto* file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        reportError(Translator::tr("Cannot open %1 : %2").arg(filePath, file->errorString()));
        delete file;
        return false;
    }
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    QHttpPart dataPart;
    dataPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"data\""));
    dataPart.setBody(QJsonDocument(data).toJson(QJsonDocument::Compact));
    multiPart->append(dataPart);

    QString fileName = QFileInfo(filePath).fileName();
    // A quote would end the filename parameter early.
    fileName.replace(QLatin1Char('"'), QStringLiteral("%22"));
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    // The file is read while the upload runs, so it has to stay open and alive until the reply is
    // done.
    filePart.setBodyDevice(file);
    // The file belongs to the multipart and the multipart, below, to the reply, so deleting the
    // reply frees both.
    file->setParent(multiPart);
    multiPart->append(filePart);

    QNetworkRequest request = makeRequest(path, true);
    // Replaces the form type set by makeRequest; the service needs this boundary to split the
    // parts.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("multipart/form-data; boundary=") + multiPart->boundary());
    m_reply = m_networkManager.post(request, multiPart);
    multiPart->setParent(m_reply);
    start();
    return true;
}

} // namespace tesyra::core
