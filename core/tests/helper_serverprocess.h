#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts a local test HTTP server (a Python script of the source tree) on
// 127.0.0.1 with port 0, reads the port it prints and kills it at the end.
class ServerProcess
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QString error;
    };

    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // script: path relative to TESYRA_SOURCE_DIR. Waits for a line holding
    // the port ("PORT 12345", or a line ending with a port number).
    bool start(const QString& script, const QStringList& arguments = {}, int timeoutMs = 120000);
    // start() in two halves, so that a caller can do other work while the
    // interpreter starts: launch() starts the process, waitForPort() reads
    // the port (at once when it is known already).
    bool launch(const QString& script, const QStringList& arguments = {}, int timeoutMs = 120000);
    bool waitForPort(int timeoutMs = 120000);
    void stop();

    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString errorText() const { return m_error; }
    // Everything the server wrote to its standard error so far.
    QByteArray standardError();

    // Synchronous requests to the server (for control calls in tests).
    Answer get(const QString& path, int timeoutMs = 60000);
    Answer post(const QString& path, const QByteArray& body, const QByteArray& contentType = "application/json",
                int timeoutMs = 60000);

    static QString sourceDir();
    // Address of a port on 127.0.0.1 that was bound and let go: nothing
    // listens there.
    static QString deadUrl();

private:
    Answer wait(class QNetworkReply* reply, int timeoutMs);

    QProcess m_process;
    QNetworkAccessManager m_network;
    QByteArray m_stdout;
    QMetaObject::Connection m_drainOut;
    QMetaObject::Connection m_drainErr;
    QByteArray m_stderr;
    int m_port = 0;
    QString m_error;
};
