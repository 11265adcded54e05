#pragma once

#include <QTestEventLoop>

#include "common/common_global.h"

namespace tesyra::common {

// Qt Test's event loop with a time-out under the library's name.
class TESYRA_COMMON_EXPORT EventLoop : public QTestEventLoop
{
    Q_OBJECT
public:
    explicit EventLoop(QObject* parent = nullptr);
};

} // namespace tesyra::common
