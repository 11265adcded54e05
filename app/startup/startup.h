#pragma once

#include <QRect>
#include <QString>
#include <QUrl>

#include "app/startup/qmltypes.h"

namespace tesyra::startup {

// What sets one program's start-up apart from the other's.
struct ProgramSettings
{
    enum class SslReport {
        StandardOutput, // one line "SSL supports ? => ..." on standard output
        DebugChannel // one message on Qt's debug channel
    };

    QString applicationName;
    QString applicationDisplayName;
    // Qt::AA_EnableHighDpiScaling before the application object is made.
    bool highDpiScaling = true;
    SslReport sslReport = SslReport::StandardOutput;
    Program types = Program::Learner;
    // Signs in the login "default" and loads its model before the pages.
    bool loadDefaultModel = true;
    // Runs a new pass while a pass ends with ApplicationInterface::cst_reboot_code.
    bool restartLoop = true;
    // One running program of this name per home folder.
    bool singleInstance = true;
    // An event loop that ends with a window still open closes it first, so
    // that its closing handler saves as a close does.
    bool closeOnQuit = true;
    QUrl mainDocument = QUrl(QStringLiteral("qrc:/main.qml"));

    static ProgramSettings learner();
    static ProgramSettings designer();
};

// Settings key of the organisation domain and its default, a reserved name.
extern const QString cst_setting_organization_domain;
extern const QString cst_organization_domain;

// A window's geometry moved and shrunk as little as needed to lie inside
// the available area of its screen (an invalid area changes nothing).
QRect fitInside(const QRect& window, const QRect& available);

// One pass: application object, facade, QML engine, main document, event
// loop, writes, teardown. Answers the pass's exit code (1 unless the event
// loop ran and returned).
int runPass(int& argc, char** argv, const ProgramSettings& settings);

// The main function of a program: passes until one ends with a code other
// than the reboot code (or just one pass without the restart loop).
int run(int& argc, char** argv, const ProgramSettings& settings);

} // namespace tesyra::startup
