#pragma once

#include <QString>

#include <functional>

#include "core/core_global.h"

class QObject;

namespace tesyra::core {

class ApplicationInterface;
class WebApiManager;

// What the batch workers share: waiting on their own thread for the end of a
// request in steps of cst_wait_step ms while watching their stop flag and
// the transfer's progress, and carrying a call to an object of another
// thread (the facade) without ever blocking that thread.
class TESYRA_CORE_EXPORT BatchRequest
{
public:
    enum Outcome {
        ENDED = 0, // the client ended the request (successfully or not)
        STOPPED = 1, // the worker was asked to stop; the request was stopped
        TIMED_OUT = 2 // no progress for the time-out; the request was stopped
    };

    static const int cst_wait_step;
    // Settings key of the time-out (ms) after which a request that makes no
    // progress is given up, and its default.
    static const QString cst_setting_transfer_timeout;
    static const int cst_transfer_timeout;

    // The time-out from the settings; values below one step use the default.
    static int transferTimeout();

    // stopped: reads the worker's stop flag (called between the steps).
    BatchRequest(std::function<bool()> stopped, int timeoutMs);

    int timeout() const { return m_timeout; }

    // Waits for the end of the request that client has just started. The
    // step function runs after each step that did not see the end. Any
    // progress of the client (percentage or progress text) restarts the
    // time-out. A stopped or timed-out request is stopped on the client.
    Outcome wait(WebApiManager* client, const std::function<void()>& step = {});

    // Runs call on the thread of target and waits for its result in steps.
    // On target's own thread the call runs at once. False when the worker
    // stops, the call does not run within the time-out (it may still run
    // later) or target is gone before it runs.
    bool runOn(QObject* target, const std::function<bool()>& call);

    // The archive of a course's package: the facade's course archive path
    // when there is a facade, else <packagePath>/<packageName>.zip. "" when
    // there is no folder or the name is not a plain file name, so that a
    // name from the service never leads out of the folder.
    static QString archivePath(const QString& packageName, ApplicationInterface* facade, const QString& packagePath);

    // The text of a time-out, for the workers' failure reports.
    QString timeoutText() const;

private:
    std::function<bool()> m_stopped;
    int m_timeout;
};

} // namespace tesyra::core
