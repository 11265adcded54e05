/*
 * Runs a Python script as a child process, learns its port from its standard output and sends it
 * blocking HTTP requests. launch() must come before waitForPort(), and the port must be known
 * before get() or post() can build a usable address. stop() sets the port back to 0, so the same
 * object can be launched again.
 */
#include "helper_serverprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>

ServerProcess::~ServerProcess()
{
    stop();
}

QString ServerProcess::sourceDir()
{
    const QString dir = qEnvironmentVariable("TESYRA_SOURCE_DIR");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString ServerProcess::deadUrl()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, whose number is read before the socket is closed.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("http://127.0.0.1:9");
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

bool ServerProcess::start(const QString& script, const QStringList& arguments, int timeoutMs)
{
    return launch(script, arguments, timeoutMs) && waitForPort(timeoutMs);
}

bool ServerProcess::launch(const QString& script, const QStringList& arguments, int timeoutMs)
{
    // Besides ending an earlier server, this removes the drain connections, which would take the
    // new port line, and clears m_port, which would make waitForPort() return at once.
    stop();
    m_error.clear();
    m_stderr.clear();
    const QString path = QDir(sourceDir()).filePath(script);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The interpreter CMake found; python3 from the PATH otherwise. The
    // servers use the standard library alone: -S leaves out the site
    // packages and what their start-up files load.
    const QString python = qEnvironmentVariable("TESYRA_PYTHON3", QStringLiteral("python3"));
    // -u turns off Python's output buffering, so the port line reaches the pipe when it is
    // printed; -B keeps .pyc files out of the source tree.
    m_process.start(python,
                    QStringList { QStringLiteral("-u"), QStringLiteral("-B"), QStringLiteral("-S"), path } + arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start python3: %1").arg(m_process.errorString());
        return false;
    }
    return true;
}

bool ServerProcess::waitForPort(int timeoutMs)
{
    if (m_port > 0)
        return true;
    // "PORT 12345" gives 12345; a line without at least two digits at its end is skipped.
    static const QRegularExpression portLine(QStringLiteral("(\\d{2,5})\\s*$"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const QRegularExpressionMatch match = portLine.match(line);
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                // Keep draining both pipes so a talkative server never blocks.
                m_drainOut = QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                                              [this] { m_stdout += m_process.readAllStandardOutput(); });
                m_drainErr = QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                                              [this] { m_stderr += m_process.readAllStandardError(); });
                return m_port > 0;
            }
        }
        // A server that ended early fails here with its error output instead of using up the whole
        // time-out.
        if (m_process.state() != QProcess::Running) {
            m_stderr += m_process.readAllStandardError();
            m_error = QStringLiteral("server ended: %1").arg(QString::fromUtf8(m_stderr));
            return false;
        }
        // The short wait lets the loop look at the clock and the process state again every 100 ms
        // or sooner.
        m_process.waitForReadyRead(100);
    }
    m_error = QStringLiteral("no port printed within %1 ms").arg(timeoutMs);
    stop();
    return false;
}

void ServerProcess::stop()
{
    QObject::disconnect(m_drainOut);
    QObject::disconnect(m_drainErr);
    if (m_process.state() != QProcess::NotRunning) {
        // The end of input and the terminate request give the server 3 seconds to leave by itself
        // before it is killed.
        m_process.closeWriteChannel();
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    m_port = 0;
}

QByteArray ServerProcess::standardError()
{
    m_stderr += m_process.readAllStandardError();
    return m_stderr;
}

ServerProcess::Answer ServerProcess::get(const QString& path, int timeoutMs)
{
    QNetworkRequest request(QUrl(baseUrl() + path));
    return wait(m_network.get(request), timeoutMs);
}

ServerProcess::Answer ServerProcess::post(const QString& path, const QByteArray& body, const QByteArray& contentType,
                                          int timeoutMs)
{
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return wait(m_network.post(request, body), timeoutMs);
}

ServerProcess::Answer ServerProcess::wait(QNetworkReply* reply, int timeoutMs)
{
    Answer answer;
    // A reply that has already finished would not emit finished() again, and the loop would run
    // until the timer fired.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
    }
    if (!reply->isFinished()) {
        reply->abort();
        answer.error = QStringLiteral("timeout");
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // Qt also sets an error for answers such as 404, but these carry a status, so the text is
    // filled just when no HTTP answer came. A "timeout" set above is kept.
    if (answer.error.isEmpty() && reply->error() != QNetworkReply::NoError && answer.status == 0)
        answer.error = reply->errorString();
    reply->deleteLater();
    return answer;
}
