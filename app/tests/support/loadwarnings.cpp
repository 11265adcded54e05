#include "loadwarnings.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

namespace {

// The handler the filter hands the other messages to.
std::atomic<QtMessageHandler> s_next { nullptr };
// The handler of the application before any test ran (Qt's own).
QtMessageHandler s_base = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isLoadedMachineWarning(message))
        return;
    const QtMessageHandler next = s_next.load();
    if (next) {
        next(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        std::fflush(stderr);
    }
}

// Puts the filter in front of Qt Quick Test's handler before every event.
// The application's own handler stays alone: Qt Quick Test then keeps it,
// and puts it back when it ends, so that the filter never hands a message
// to a handler that is gone.
class Keeper : public QObject
{
public:
    using QObject::QObject;

    static void keepInFront()
    {
        const QtMessageHandler previous = qInstallMessageHandler(filter);
        if (previous == filter)
            return;
        s_next.store(previous);
        if (previous == s_base)
            qInstallMessageHandler(s_base);
    }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        keepInFront();
        return false;
    }
};

} // namespace

bool isLoadedMachineWarning(const QString& message)
{
    return message == QLatin1String("Failed to start video surface due to main thread blocked.");
}

void dropLoadedMachineWarnings()
{
    static bool installed = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || installed)
        return;
    installed = true;
    s_base = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(s_base);
    Keeper::keepInFront();
    application->installEventFilter(new Keeper(application));
}
