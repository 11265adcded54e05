#include <QCoreApplication>
#include <QDir>
#ifdef TESYRA_FUZZ_GUI
#include <QGuiApplication>
#endif

#include "fuzzmain.h"

namespace {

int g_argc = 1;
char g_name[] = "fuzz";
char* g_argv[] = { g_name, nullptr };

} // namespace

QString fuzzWorkFolder()
{
    static const QString folder = [] {
        const QString path =
            QDir::tempPath() + QStringLiteral("/tesyra-fuzz-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Settings, temporary files and logs go where the script's HOME and
    // TMPDIR point.
    // The readers log every refusal: silent, or the log costs more than the read.
    qputenv("QT_LOGGING_RULES", "*=false");
#ifdef TESYRA_FUZZ_GUI
    // Fonts and the clipboard need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(g_argc, g_argv);
#else
    static QCoreApplication application(g_argc, g_argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-fuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("fuzz"));
    return 0;
}
