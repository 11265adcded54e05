#pragma once

#include <QPoint>

#include "core/core_global.h"

namespace tesyra::core {

// What the pages ask about the device they run on.
class TESYRA_CORE_EXPORT DeviceHelper
{
public:
    // An iOS or Android system.
    static bool isMobile();
    // A primary screen of less than 7 inches across; false without a GUI.
    static bool isPhone();
    static QPoint cursorPos();
    // The screen of the active window; 0 without a widget application.
    static int activeScreenIndex();
};

} // namespace tesyra::core
