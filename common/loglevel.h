#pragma once

#include <QString>

#include "common/common_global.h"
#include "common/enumhelper.h"

namespace tesyra::common {

struct TESYRA_COMMON_EXPORT LogLevel : NamedEnum<LogLevel, 5>
{
    // Fixed to int: a level cast from any int, also outside the table, is a
    // valid value.
    enum Type : int { LEVEL_DEBUG = 0, LEVEL_INFO, LEVEL_WARNING, LEVEL_ERROR, LEVEL_FATAL };

    static const QString cstTab[5];

    static QString getDisplayName(int type);
};

} // namespace tesyra::common
