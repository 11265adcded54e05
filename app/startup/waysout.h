#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QSocketNotifier;

namespace tesyra::startup {

// One running program per home folder and program name: a lock file in the
// home folder, held for the whole process (all passes), and a local socket
// through which a second start asks the first to show its window.
class SingleInstance
{
public:
    // Takes the lock "<home>/<program>.lock" unless this process holds it
    // already. A lock left by a program that no longer runs is taken over.
    // False when another running program holds it.
    static bool acquire(const QString& home, const QString& program);
    // Asks the program that holds the lock to show its window; true when
    // it answered.
    static bool askToRaise(const QString& home, const QString& program);
    // The lock file's path.
    static QString lockPath(const QString& home, const QString& program);

    // Serves the raise requests while it lives (one pass).
    SingleInstance(const QString& home, const QString& program);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    static QString serverName(const QString& home, const QString& program);
    std::unique_ptr<QLocalServer> m_server;
};

// The ways a program is ended from outside behave as a close of its
// windows: SIGTERM, SIGHUP and SIGINT (read through a self-pipe on the event
// loop), the session manager's request to save, and, when closeOnQuit, an
// event loop that ends while a window is still open. The close of the last
// of the program's windows ends the event loop; a dialog's never does.
class WaysOut : public QObject
{
public:
    explicit WaysOut(bool closeOnQuit);
    ~WaysOut() override;

private:
    void signalled();
    static void closeWindows(bool quitWithoutWindow);

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tesyra::startup
