#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// A copy of the staged tree in a test folder: bin/<program>, conf/, data/,
// resources/ and qml/ beside it, so a program finds everything relative to
// its own folder as it does when installed.
struct StageTree
{
    QString root;

    // Copies the program and the staged files; conf or data left out on request.
    bool make(const QString& root, const QString& program, bool withConf = true, bool withData = true);
    QString program() const { return m_program; }

    // Runs the program with args; waits for it to end unless closeWindow, in
    // which case its first window is asked to close (as a window manager
    // would) once it is shown. Answers the exit code (-1: did not end).
    int run(const QStringList& args, bool closeWindow = false);
    // Starts the program with args in process, with the environment of run.
    bool start(QProcess& process, const QStringList& args) const;

    QString out;
    QString err;
    // The web engine's sandbox stays on (the runs switch it off by default,
    // since the tests run as root).
    bool webSandbox = false;

private:
    QString m_program;
};

QString stageDir();
// Whether HOME and XDG_CONFIG_HOME are the folders of an isolated run
// (cmake/run-isolated.sh), which the cases may empty: never a user's.
bool isolatedRun();
// Sends WM_DELETE_WINDOW to every viewable top-level window of pid, as a
// window manager does; answers how many windows got it.
int askWindowsToClose(qint64 pid);
// Resizes every viewable top-level window of pid as a user does; answers how many.
int resizeWindows(qint64 pid, const QSize& size);
// Every entry under folders with its size (-1 for a folder) and time
// stamp, sorted: two states differ when anything was written there.
QStringList folderState(const QStringList& folders);
