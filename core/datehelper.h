#pragma once

#include <QDateTime>
#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// The date services of the pages.
class TESYRA_CORE_EXPORT DateHelper
{
public:
    // "hh:mm:ss" for a moment of today, else the short date-and-time form
    // of the system locale.
    static QString text(const QDateTime& dateTime);
    static QDateTime now();
    // -1, 0 or 1 as dateTime1 is before, at or after dateTime2.
    static int compare(const QDateTime& dateTime1, const QDateTime& dateTime2);
    // When this library was built, "yyyy-MM-dd - hh:mm:ss".
    static QString buildDate();
};

} // namespace tesyra::core
