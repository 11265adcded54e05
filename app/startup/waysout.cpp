#include "app/startup/waysout.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "common/logmanager.h"

namespace tesyra::startup {

namespace {

const QByteArray cst_raise_request = QByteArrayLiteral("raise\n");
const QByteArray cst_raise_answer = QByteArrayLiteral("shown\n");

// Held from the first pass that takes it to the end of the process.
std::unique_ptr<QLockFile> s_lock;
QString s_lockPath;

// The self-pipe of the signal handler: made once, kept for the process, so
// that a signal between two passes is handled by the next one.
int s_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
    errno = saved;
}

bool installSignalHandlers()
{
    if (s_signalPipe[0] < 0) {
        if (::pipe(s_signalPipe) != 0)
            return false;
        for (int fd : s_signalPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
        // Ctrl+C in the terminal; left ignored when the program was started
        // with it ignored (a background job of a shell script).
        struct sigaction previous
        {
        };
        if (::sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(SIGINT, &action, nullptr);
    }
    return true;
}

// The program's own windows: visible, top level, not a dialog (a file
// dialog is one, with or without the window it belongs to).
QList<QPointer<QWindow>> mainWindows()
{
    QList<QPointer<QWindow>> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && !window->transientParent() && window->type() != Qt::Popup
            && window->type() != Qt::ToolTip && window->type() != Qt::Dialog)
            windows << window;
    }
    return windows;
}

void raiseWindows()
{
    for (const QPointer<QWindow>& window : mainWindows()) {
        if (window->windowStates() & Qt::WindowMinimized)
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
        window->requestActivate();
    }
}

} // namespace

QString SingleInstance::lockPath(const QString& home, const QString& program)
{
    return home + QDir::separator() + program + QStringLiteral(".lock");
}

QString SingleInstance::serverName(const QString& home, const QString& program)
{
    // A short name in the temporary folder: a socket path has a small limit,
    // and a portable home may lie on a file system without sockets.
    const QByteArray key = QDir(home).absolutePath().toUtf8() + '\n' + program.toUtf8();
    return program + QLatin1Char('-')
           + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

bool SingleInstance::acquire(const QString& home, const QString& program)
{
    const QString path = lockPath(home, program);
    if (s_lock && s_lockPath == path)
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its program no longer runs, however long it has run.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        s_lock = std::move(lock);
        s_lockPath = path;
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    // A home where no lock can be made (read-only, full): the program runs
    // as before and says so.
    common::LogManager::GetInstance().errorLog(QStringLiteral("Cannot lock %1").arg(path));
    return true;
}

bool SingleInstance::askToRaise(const QString& home, const QString& program)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(home, program));
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(cst_raise_request);
    if (!socket.waitForBytesWritten(2000))
        return false;
    QByteArray answer;
    while (answer.size() < cst_raise_answer.size() && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer.startsWith(cst_raise_answer);
}

SingleInstance::SingleInstance(const QString& home, const QString& program)
    : m_server(std::make_unique<QLocalServer>())
{
    const QString name = serverName(home, program);
    // This process holds the lock: a socket of that name is a dead one's.
    QLocalServer::removeServer(name);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        common::LogManager::GetInstance().debugLog(
            QStringLiteral("No raise socket %1: %2").arg(name, m_server->errorString()));
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                // One fixed request; anything else is dropped.
                if (socket->bytesAvailable() < cst_raise_request.size())
                    return;
                if (socket->read(cst_raise_request.size()) == cst_raise_request) {
                    common::LogManager::GetInstance().infoLog(
                        QStringLiteral("Another start asked for the window: shown"));
                    raiseWindows();
                    socket->write(cst_raise_answer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

WaysOut::WaysOut(bool closeOnQuit)
{
    if (installSignalHandlers()) {
        m_notifier = std::make_unique<QSocketNotifier>(s_signalPipe[0], QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaysOut::signalled);
    }
    // The last window's close ends the event loop at once: the quit event
    // Qt posts for it is dropped by any event loop that starts before it is
    // handled (a request's nested wait), and the program would run on with
    // no window. Qt also says so when its last widget window closes (a file
    // dialog) while a window of the program is still open: that one stays.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [] {
        if (QGuiApplication::quitOnLastWindowClosed() && mainWindows().isEmpty())
            QCoreApplication::exit(0);
    });
#ifndef QT_NO_SESSIONMANAGER
    // The session ends: the program saves and ends as when its window is
    // closed (no question asked).
    connect(qApp, &QGuiApplication::commitDataRequest, this, [] { closeWindows(true); });
#endif
    if (closeOnQuit) {
        connect(qApp, &QCoreApplication::aboutToQuit, this, [] {
            // The loop has ended already: the close must not ask for another end.
            const bool quits = QGuiApplication::quitOnLastWindowClosed();
            QGuiApplication::setQuitOnLastWindowClosed(false);
            closeWindows(false);
            QGuiApplication::setQuitOnLastWindowClosed(quits);
        });
    }
}

WaysOut::~WaysOut() = default;

void WaysOut::signalled()
{
    char bytes[64];
    while (::read(s_signalPipe[0], bytes, sizeof bytes) > 0) { }
    common::LogManager::GetInstance().infoLog(QStringLiteral("Ended from outside: the windows close"));
    closeWindows(true);
}

void WaysOut::closeWindows(bool quitWithoutWindow)
{
    const QList<QPointer<QWindow>> windows = mainWindows();
    for (const QPointer<QWindow>& window : windows) {
        if (!window)
            continue;
        // The window's own question before a close (unsaved work) is not
        // asked: nobody is there to answer it.
        window->setProperty("closingFromOutside", true);
        window->close();
    }
    if (windows.isEmpty() && quitWithoutWindow)
        QCoreApplication::exit(0);
}

} // namespace tesyra::startup
