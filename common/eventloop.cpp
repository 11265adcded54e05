/*
 * Passes the parent to QTestEventLoop, whose loop and time-out are inherited unchanged.
 */
#include "common/eventloop.h"

namespace tesyra::common {

EventLoop::EventLoop(QObject* parent)
    : QTestEventLoop(parent)
{
}

} // namespace tesyra::common
