/*
 * Hands the object and signal to QSignalSpy, which does the rest.
 */
#include "common/signalspy.h"

namespace tesyra::common {

SignalSpy::SignalSpy(const QObject* object, const char* signal)
    : QSignalSpy(object, signal)
{
}

} // namespace tesyra::common
