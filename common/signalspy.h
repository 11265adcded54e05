#pragma once

#include <QSignalSpy>

#include "common/common_global.h"

namespace tesyra::common {

// Qt Test's signal spy under the library's name: records the emissions of
// one signal and waits for the next one in a nested event loop.
class TESYRA_COMMON_EXPORT SignalSpy : public QSignalSpy
{
public:
    SignalSpy(const QObject* object, const char* signal);
};

} // namespace tesyra::common
