/*
 * Rejects a whole name at its first bad character and changes nothing, so callers must handle a
 * refusal.
 */
#include "common/safename.h"

namespace tesyra::common {

bool isSafePathComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            return false;
    }
    return true;
}

} // namespace tesyra::common
