#include "common/signalwaiter.h"

namespace tesyra::common {

SignalWaiter::~SignalWaiter()
{
    QObject::disconnect(m_connection);
}

bool SignalWaiter::wait(int timeoutMs)
{
    const int before = m_count;
    m_timer.start(timeoutMs);
    // Below zero: the loop did not run, the thread's loops are told to end.
    if (m_loop.exec() < 0)
        m_loopsEnded = true;
    m_timer.stop();
    return m_count > before;
}

} // namespace tesyra::common
