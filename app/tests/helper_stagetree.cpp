/*
 * Builds a runnable copy of a program in a folder of its own, launches it there and asks its
 * windows over X to close or change size. StageTree::make must come first, since start and run
 * launch the binary path it stores. run waits for the end, hands back an exit code and leaves the
 * output in out and err; start returns as soon as the process is up and leaves the rest to the
 * caller. Closing and resizing share one walk over the display's windows. isolatedRun and
 * folderState stand apart: one checks the environment, the other describes folders so that two
 * moments can be compared.
 */
#include "helper_stagetree.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSize>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Stops at the first failure and leaves what was copied so far. QFile::copy does not overwrite, so
// a file already present in to counts as a failure. Hidden entries are not listed and so not
// copied.
bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copyTree(entry.absoluteFilePath(), target))
                return false;
        } else if (!QFile::copy(entry.absoluteFilePath(), target)) {
            return false;
        }
    }
    return true;
}

// A window can vanish between the tree query and the calls on it; Xlib's
// default handler would end the test on that error.
int ignoreVanishedWindowError(Display*, XErrorEvent*)
{
    // Xlib ignores this value; that the handler returns at all is what keeps the process alive.
    return 0;
}

// Sends WM_DELETE_WINDOW to every viewable top-level window of pid (or,
// with a valid size, resizes it as a user does); answers how many got it.
int askToClose(qint64 pid, const QSize& resizeTo = QSize())
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    // The handler is shared by the whole process, so the previous one is kept and put back at the
    // end.
    const auto previousHandler = XSetErrorHandler(ignoreVanishedWindowError);
    // True means look up without creating: None says that no client has used the name yet, so no
    // window can carry it and the walk is skipped.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int asked = 0;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (pidAtom != None && XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data)
                    == Success
                && data && items == 1) {
                // Xlib hands out 32-bit properties as an array of long, 8 bytes each on 64-bit
                // Linux, hence the unsigned long.
                const unsigned long windowPid = *reinterpret_cast<unsigned long*>(data);
                // The default QSize() is -1 by -1 and so invalid, which selects the close request
                // below.
                if (static_cast<qint64>(windowPid) == pid && resizeTo.isValid()) {
                    XResizeWindow(display, children[i], static_cast<unsigned int>(resizeTo.width()),
                                  static_cast<unsigned int>(resizeTo.height()));
                    ++asked;
                } else if (static_cast<qint64>(windowPid) == pid) {
                    XEvent event {};
                    event.xclient.type = ClientMessage;
                    event.xclient.window = children[i];
                    event.xclient.message_type = protocols;
                    event.xclient.format = 32;
                    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                    event.xclient.data.l[1] = CurrentTime;
                    XSendEvent(display, children[i], False, NoEventMask, &event);
                    ++asked;
                }
            }
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
    }
    // Errors arrive asynchronously. Waiting for the server here brings those of the last requests
    // in while the ignoring handler is still installed.
    XSync(display, False);
    XCloseDisplay(display);
    XSetErrorHandler(previousHandler);
    return asked;
}

} // namespace

int askWindowsToClose(qint64 pid)
{
    return askToClose(pid);
}

int resizeWindows(qint64 pid, const QSize& size)
{
    return askToClose(pid, size);
}

bool isolatedRun()
{
    const QString homeFolder = qEnvironmentVariable("HOME");
    const QString configFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // True when both folders have the same parent: /tmp/t/home and /tmp/t/config share /tmp/t,
    // while the usual /home/u and /home/u/.config give /home and /home/u.
    return !homeFolder.isEmpty() && !configFolder.isEmpty()
           && QFileInfo(homeFolder).absolutePath() == QFileInfo(configFolder).absolutePath();
}

QString stageDir()
{
    return qEnvironmentVariable("TESYRA_BINARY_DIR") + QStringLiteral("/stage");
}

// Expects a fresh rootFolder, because neither the copies nor the link replace an existing file.
// Without withConf or withData that folder is simply absent from the tree.
bool StageTree::make(const QString& rootFolder, const QString& programPath, bool withConf, bool withData)
{
    root = rootFolder;
    const QString stage = stageDir();
    QDir().mkpath(root + QStringLiteral("/bin"));
    m_program = root + QStringLiteral("/bin/") + QFileInfo(programPath).fileName();
    if (!QFile::copy(programPath, m_program))
        return false;
    QFile::setPermissions(m_program, QFile::permissions(programPath));
    if (withConf && !copyTree(stage + QStringLiteral("/conf"), root + QStringLiteral("/conf")))
        return false;
    if (withData && !copyTree(stage + QStringLiteral("/data"), root + QStringLiteral("/data")))
        return false;
    if (!copyTree(stage + QStringLiteral("/resources"), root + QStringLiteral("/resources")))
        return false;
    // A link, not a copy: anything written under qml would land in the stage that other trees use
    // too.
    return QFile::link(stage + QStringLiteral("/qml"), root + QStringLiteral("/qml"));
}

// The caller owns process and has to end it. Unlike run, this does not look at webSandbox.
bool StageTree::start(QProcess& process, const QStringList& args) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(m_program, args);
    return process.waitForStarted(30000);
}

int StageTree::run(const QStringList& args, bool closeWindow)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Removed explicitly because the test's own environment, copied above, may carry the variable.
    if (webSandbox)
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    else
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(m_program, args);
    if (!process.waitForStarted(30000))
        return -1;
    if (closeWindow) {
        // The window may take a while to appear, so it is asked for every 200 ms until at least
        // one window got the request, the program ended or 120 s passed.
        QDeadlineTimer deadline(120000);
        while (process.state() == QProcess::Running && !deadline.hasExpired()) {
            if (askToClose(process.processId()) > 0)
                break;
            process.waitForFinished(200);
        }
    }
    const bool ended = process.waitForFinished(180000);
    out = QString::fromLocal8Bit(process.readAllStandardOutput());
    err = QString::fromLocal8Bit(process.readAllStandardError());
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    // A crash answers -1, as do a failed start and a timeout; a normal end with code 3 answers 3.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList folderState(const QStringList& folders)
{
    QStringList state;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // One line per entry: path, size, modification time in ms. Folders get -1 as size,
            // which sets them apart from empty files.
            state << QStringLiteral("%1 %2 %3")
                         .arg(info.absoluteFilePath())
                         .arg(info.isDir() ? -1 : info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch());
        }
    }
    // The iterator promises no order; sorted, two lists of an unchanged tree compare equal.
    state.sort();
    return state;
}
