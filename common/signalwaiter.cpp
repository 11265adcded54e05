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
    m_loop.exec();
    m_timer.stop();
    return m_count > before;
}

} // namespace tesyra::common
