#include "common/elapsedtimer.h"

namespace tesyra::common {

ElapsedTimer::ElapsedTimer(QObject* parent)
    : QObject(parent)
{
}

int ElapsedTimer::elapsed() const
{
    // A timer never started has measured nothing.
    if (!m_timer.isValid())
        return 0;
    return static_cast<int>(m_timer.elapsed());
}

bool ElapsedTimer::running() const
{
    return m_running;
}

void ElapsedTimer::start()
{
    m_running = true;
    m_timer.start();
}

void ElapsedTimer::restart()
{
    // Qt leaves restart() of a never started timer undefined.
    if (m_timer.isValid())
        m_timer.restart();
    else
        m_timer.start();
}

void ElapsedTimer::stop()
{
    m_running = false;
}

} // namespace tesyra::common
