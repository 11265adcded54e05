#include <QCoreApplication>
#include <QDir>

#include "fuzzmain.h"

namespace {

int g_argc = 1;
char g_name[] = "fuzz";
char* g_argv[] = { g_name, nullptr };

} // namespace

QString fuzzWorkFolder()
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/tesyra-fuzz-%1").arg(QCoreApplication::applicationPid());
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
    static QCoreApplication application(g_argc, g_argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-fuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("fuzz"));
    return 0;
}
