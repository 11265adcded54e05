#include "core/batchrequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSettings>
#include <QThread>
#include <QWaitCondition>

#include <memory>

#include "common/logmanager.h"
#include "common/safename.h"
#include "common/signalwaiter.h"
#include "common/translator.h"
#include "core/applicationinterface.h"
#include "core/settingskeys.h"
#include "core/webapimanager.h"

namespace tesyra::core {

using common::LogManager;

const int BatchRequest::cst_wait_step = 100;
const QString BatchRequest::cst_setting_transfer_timeout = settings::cst_transfer_timeout;
const int BatchRequest::cst_transfer_timeout = settings::cst_transfer_timeout_default;

namespace {

// Result of a call carried to another thread; shared with the posted call,
// which may outlive a wait that gave up.
struct CallState
{
    QMutex mutex;
    QWaitCondition condition;
    bool done = false;
    bool result = false;
};

} // namespace

int BatchRequest::transferTimeout()
{
    bool ok = false;
    const int value = QSettings().value(cst_setting_transfer_timeout, cst_transfer_timeout).toInt(&ok);
    return ok && value >= cst_wait_step ? value : cst_transfer_timeout;
}

BatchRequest::BatchRequest(std::function<bool()> stopped, int timeoutMs)
    : m_stopped(std::move(stopped))
    , m_timeout(timeoutMs)
{
}

QString BatchRequest::archivePath(const QString& packageName, ApplicationInterface* facade, const QString& packagePath)
{
    if (facade)
        return facade->getCourseOutputArchivePath(packageName);
    if (packagePath.isEmpty() || !common::isSafePathComponent(packageName))
        return QString();
    return packagePath + QDir::separator() + packageName + QStringLiteral(".zip");
}

QString BatchRequest::timeoutText() const
{
    return Translator::tr("No answer and no progress for %1 ms, request given up").arg(m_timeout);
}

BatchRequest::Outcome BatchRequest::wait(WebApiManager* client, const std::function<void()>& step)
{
    // Made after the request started, so it sees the next change: its end.
    common::SignalWaiter ended(client, &WebApiManager::runningChanged);
    QElapsedTimer idle;
    idle.start();
    const auto active = [&idle]() { idle.restart(); };
    const QMetaObject::Connection progress = QObject::connect(client, &WebApiManager::progressChanged, client, active);
    const QMetaObject::Connection text = QObject::connect(client, &WebApiManager::progressTextChanged, client, active);

    Outcome outcome = ENDED;
    for (;;) {
        if (m_stopped()) {
            outcome = STOPPED;
            break;
        }
        // A request that failed while it was started never runs. An end
        // that the stop caused counts as the stop.
        if (!client->isRunning() || (ended.wait(cst_wait_step) && !client->isRunning())) {
            outcome = m_stopped() ? STOPPED : ENDED;
            break;
        }
        if (idle.elapsed() > m_timeout) {
            outcome = TIMED_OUT;
            break;
        }
        if (step)
            step();
    }
    QObject::disconnect(progress);
    QObject::disconnect(text);
    if (outcome != ENDED && client->isRunning())
        client->stop();
    if (outcome == TIMED_OUT)
        LogManager::GetInstance().errorLog(
            QStringLiteral("[%1] - %2").arg(client->metaObject()->className(), timeoutText()),
            LogManager::cst_log_app_name);
    return outcome;
}

bool BatchRequest::runOn(QObject* target, const std::function<bool()>& call)
{
    if (!target)
        return false;
    if (target->thread() == QThread::currentThread())
        return call();

    const QString targetName = QString::fromLatin1(target->metaObject()->className());
    auto state = std::make_shared<CallState>();
    // Queued, never blocking: the target's thread may itself be waiting for
    // this worker (a worker destroyed while it runs), and the wait below
    // then ends with the stop flag.
    QMetaObject::invokeMethod(
        target,
        [state, call]() {
            const bool result = call();
            QMutexLocker locker(&state->mutex);
            state->result = result;
            state->done = true;
            state->condition.wakeAll();
        },
        Qt::QueuedConnection);

    QElapsedTimer timer;
    timer.start();
    for (;;) {
        {
            QMutexLocker locker(&state->mutex);
            if (!state->done)
                state->condition.wait(&state->mutex, cst_wait_step);
            if (state->done)
                return state->result;
        }
        // The stop flag has its own lock, never taken with the call's.
        if (m_stopped())
            return false;
        if (timer.elapsed() > m_timeout) {
            LogManager::GetInstance().errorLog(QStringLiteral("[%1] - %2").arg(targetName, timeoutText()),
                                               LogManager::cst_log_app_name);
            return false;
        }
    }
}

} // namespace tesyra::core
