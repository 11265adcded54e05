#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "common/common_global.h"

namespace tesyra::common {

// Counts the emissions of one signal and waits for the next one in a
// nested event loop with a time-out: the production form of a signal spy.
class TESYRA_COMMON_EXPORT SignalWaiter
{
public:
    template <typename Sender, typename Signal>
    SignalWaiter(const Sender* sender, Signal signal)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        m_connection = QObject::connect(sender, signal, &m_loop, [this] {
            ++m_count;
            m_loop.quit();
        });
    }
    ~SignalWaiter();
    SignalWaiter(const SignalWaiter&) = delete;
    SignalWaiter& operator=(const SignalWaiter&) = delete;

    // Emissions seen so far.
    int count() const { return m_count; }
    // Runs the events for at most timeoutMs, until the signal comes; true
    // when it came during the wait.
    bool wait(int timeoutMs);
    // True once a wait found the thread's event loops ending (the program
    // quits): no later wait runs the events, so the signal cannot come.
    bool loopsEnded() const { return m_loopsEnded; }

private:
    QEventLoop m_loop;
    QTimer m_timer;
    QMetaObject::Connection m_connection;
    int m_count = 0;
    bool m_loopsEnded = false;
};

} // namespace tesyra::common
