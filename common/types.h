#pragma once

#include <QString>
#include <QStringList>

#include "common/common_global.h"

namespace tesyra {

// Lookups over constant name tables.
struct TESYRA_COMMON_EXPORT Types
{
    static QStringList GetValues(const QString* table, int count);
    // Index of the first entry equal to name ignoring case; count when none.
    static int PositionOf(const QString* table, int count, const QString& name);
};

} // namespace tesyra
