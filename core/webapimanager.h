#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <functional>

#include "core/core_global.h"

class QNetworkReply;
class QTimer;

namespace tesyra::common {
class SaveFile;
}

namespace tesyra::core {

// Base of every client of the content web service: one request at a time,
// form-encoded (or multipart) POSTs, the JSON answer envelope, transfer
// progress, answers streamed into a file, and a token refresh by signing in
// again before each authenticated request.
//
// The answer handler is the virtual onFinished(). Its default reads the
// answer envelope and, on success, hands the data to applyAnswer() (before
// the request ends) and announceAnswer() (after it); a client with its own
// handling overrides onFinished() and ends with endRequest().
//
// A request that neither receives nor sends a byte for requestTimeout() ms
// is given up and reported as an error.
class TESYRA_CORE_EXPORT WebApiManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString baseUrl READ get_baseUrl WRITE set_baseUrl NOTIFY baseUrlChanged)
    Q_PROPERTY(QString login READ get_login WRITE set_login NOTIFY loginChanged)
    Q_PROPERTY(QString password READ get_password WRITE set_password NOTIFY passwordChanged)
    Q_PROPERTY(QString destination READ get_destination WRITE set_destination NOTIFY destinationChanged)
    Q_PROPERTY(bool running READ get_running NOTIFY runningChanged)
    Q_PROPERTY(int userId READ get_userId NOTIFY userIdChanged)
    Q_PROPERTY(QString token READ get_token NOTIFY tokenChanged)
    Q_PROPERTY(QString error READ get_error NOTIFY errorChanged)
    Q_PROPERTY(int progress READ get_progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ get_progressText NOTIFY progressTextChanged)
    Q_PROPERTY(bool networkAvailable READ get_networkAvailable NOTIFY networkAvailableChanged)
    // The last request failed because the service could not be reached (no
    // connection, no answer): nothing was asked of it.
    Q_PROPERTY(bool unreachable READ get_unreachable NOTIFY unreachableChanged)
public:
    // Kinds of request kept in `action`.
    enum Action { ACTION_NONE = 0, ACTION_ADD = 1, ACTION_GET = 2, ACTION_UPDATE = 3, ACTION_DELETE = 4 };

    static const char* const cst_header_user_id;
    static const char* const cst_header_token;
    // Answer bytes written to the log at most (the rest is cut).
    static const int cst_max_logged_answer;
    // Setting: ms without progress after which a request is given up.
    static const QString cst_setting_request_timeout;
    static const int cst_request_timeout;
    // Bytes of an answer going to a file that the reply holds at most, and
    // the size of the pieces it is read and written in.
    static const qint64 cst_read_buffer_size;
    static const int cst_read_chunk_size;
    // Bytes of an answer read into memory (a JSON envelope) at most: a
    // larger one ends the request with an error.
    static const qint64 cst_max_answer_size;

    // The time-out setting, or its default when unset or below 100 ms.
    static int requestTimeout();

    explicit WebApiManager(QObject* parent = nullptr);
    WebApiManager(const QString& baseUrl, const QString& login, const QString& password, QObject* parent = nullptr);
    ~WebApiManager() override;

    const QString& get_baseUrl() const { return m_baseUrl; }
    const QString& get_login() const { return m_login; }
    const QString& get_password() const { return m_password; }
    const QString& get_destination() const { return m_destination; }
    bool get_running() const { return m_running; }
    int get_userId() const { return m_userId; }
    const QString& get_token() const { return m_token; }
    const QString& get_error() const { return m_error; }
    int get_progress() const { return m_progress; }
    const QString& get_progressText() const { return m_progressText; }
    bool get_networkAvailable() const { return m_networkAvailable; }
    bool get_unreachable() const { return m_unreachable; }
    // The status of the last answer envelope read, 0 when none was.
    int get_answerStatus() const { return m_answerStatus; }

    // A request is in flight (or a client's background work goes on).
    virtual bool isRunning() const;
    // The HTTP status of the last request's answer when it failed with one
    // (a 500 of the service), 0 otherwise.
    int failedHttpStatus() const { return m_failedHttpStatus; }

signals:
    void baseUrlChanged(QString baseUrl);
    void loginChanged(QString login);
    void passwordChanged(QString password);
    void destinationChanged(QString destination);
    void runningChanged(bool running);
    void userIdChanged(int userId);
    void tokenChanged(QString token);
    void errorChanged(QString error);
    void progressChanged(int progress);
    void progressTextChanged(QString progressText);
    void networkAvailableChanged(bool networkAvailable);
    void finished();
    void tokenInvalid();
    void unreachableChanged(bool unreachable);

public slots:
    void set_baseUrl(const QString& baseUrl);
    void set_login(const QString& login);
    void set_password(const QString& password);
    void set_destination(const QString& destination);
    void start();
    void stop();

protected slots:
    void onReadyRead();
    void onUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void networkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible);

protected:
    // Answer handler, run when the reply of the request ends.
    virtual void onFinished();
    // Takes the data of a successful answer of the request `action`, while
    // the request still runs.
    virtual void applyAnswer(int action, const QJsonValue& data);
    // Runs once the successful request has ended (signals to callers).
    virtual void announceAnswer(int action);
    // Stops a client's background work (archive threads); stop() calls it.
    virtual void stopWork();
    // The file an answer going to the destination is written into; the
    // destination itself by default.
    virtual QString saveFilePath() const { return m_destination; }
    // Ends the request: commits an answer streamed into the destination,
    // running false, reply and save file released, action cleared.
    void endRequest();
    // The answer frame of the list clients: a successful fetch hands its data
    // to read, an empty-list status is no error, and changed runs for every
    // answer of the service; the request is not ended.
    void answerList(const std::function<void(const QJsonValue&)>& read, const std::function<void()>& changed);
    // Reports the failure of the transfer itself (time-out, network error),
    // unless the request was stopped.
    void reportReplyError();

    QJsonValue processData(int* status, QString* message);
    QJsonValue processData(const QString& fileName, int* status, QString* message);
    QString getReplyUrl() const;
    bool updateToken(float timeoutMs);
    // The token refresh that opens a request. Its nested event loop may run
    // anything: false when the request must not go on because this client
    // was destroyed meanwhile (the caller then returns at once and touches
    // no member), was stopped, or began a newer request, which goes on.
    [[nodiscard]] bool refreshForRequest(float timeoutMs);
    void reset();
    void setProgress(int progress);
    void shutdownNetworkReply();
    void shutdownSaveFile();

    // Request building shared by the clients. The body is the single form
    // item "data" holding the compact JSON object, fully percent-encoded.
    QNetworkRequest makeRequest(const QString& path, bool authenticated) const;
    static QByteArray formBody(const QJsonObject& data);
    // Posts the form and starts the request; always true.
    bool postForm(const QString& path, const QJsonObject& data, bool authenticated = true);
    // Posts a multipart form with the parts "data" (the compact JSON object)
    // and "file" (the file's bytes, named after its file name) and starts the
    // request. False, with the error reported, when the file cannot be read.
    bool postMultipart(const QString& path, const QJsonObject& data, const QString& filePath);

    // Reports a failure: error text, errorChanged and an error log line.
    void reportError(const QString& text);
    // Reports "Cannot call <request>" with the service's message, after the
    // reason the answer could not be read when it could not.
    void reportCallError(const QString& message);
    // The HTTP status of the reply in flight, 0 when there is none.
    int replyHttpStatus() const;
    // The reply came in whole (no network error, no time-out) with HTTP 200.
    bool replySucceeded() const;
    // Commits the streamed answer to the destination only when the transfer
    // succeeded (HTTP 2xx, no network error, not stopped) and the answer is
    // not an envelope of the service; otherwise the destination keeps its
    // old content and, for an envelope, its bytes become the answer buffer
    // so processData() reads the service's message. True when committed.
    bool commitSaveFile();
    // Replaces every token and password value in a text by "***" and cuts it
    // to cst_max_logged_answer bytes. An answer that is not text gives a
    // short escaped excerpt and its size.
    static QString maskedForLog(const QByteArray& bytes);
    // The first bytes of the answer streamed into the save file so far.
    const QByteArray& fileHead() const { return m_fileHead; }

    QString m_baseUrl;
    QString m_login;
    QString m_password;
    QString m_destination;
    bool m_running = false;
    int m_userId = -1;
    QString m_token;
    QString m_error;
    int m_progress = 0;
    QString m_progressText;
    bool m_networkAvailable = true;
    QNetworkAccessManager m_networkManager;
    QNetworkReply* m_reply = nullptr;
    int m_action = ACTION_NONE;
    common::SaveFile* m_saveFile = nullptr;
    QByteArray m_answerBuffer;
    QElapsedTimer m_speedTimer;
    qint64 m_lastReceived = 0;
    qint64 m_lastSent = 0;
    bool m_stopRequested = false;

private:
    void init();
    void abandonReply();
    void replyFinished();
    void transferProgress(qint64 done, qint64 total, qint64& lastDone);
    void noProgress();
    void touch();
    // Ends the request under way, if any: aborts its reply (disconnected
    // first when its handler must not hear of the end), drops the file it
    // was streaming into and tells that nothing runs.
    void endRunning(bool disconnectReply);
    void setUnreachable(bool unreachable);
    // Writes the bytes into the save file whole; false, with the transfer
    // error set, when they cannot be written.
    bool writeToSaveFile(const char* data, qint64 count);
    // Gives the transfer up with text as its error.
    void abortTransfer(const QString& text);
    // Reports the transfer error once.
    void reportTransferError();
    // Why the save file cannot take the answer: a full disk is said so.
    QString writeFailureText(const QString& reason) const;

    QTimer* m_idleTimer = nullptr;
    // Why the last answer could not be read, empty when it could.
    QString m_answerError;
    // Why the transfer was given up on this side (the answer could not be
    // written, or was too large), empty when it was not.
    QString m_transferError;
    bool m_transferErrorReported = false;
    bool m_timedOut = false;
    bool m_unreachable = false;
    int m_answerStatus = 0;
    int m_failedHttpStatus = 0;
    // Counts the requests begun, so a refresh learns of a newer one.
    quint64 m_requestSerial = 0;

    // First bytes of an answer streamed into the save file, kept to tell a
    // service envelope from the file itself.
    QByteArray m_fileHead;
    qint64 m_fileSize = 0;
    // Piece buffer of an answer streamed into the save file.
    QByteArray m_chunk;
};

} // namespace tesyra::core
