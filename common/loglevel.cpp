/*
 * Maps the log levels to two texts: a fixed identifier from a table and a name translated for the
 * user at each call.
 */
#include "common/loglevel.h"

#include "common/translator.h"

namespace tesyra::common {

// Each entry stands at the index of its enum value: LEVEL_WARNING is 2 and finds "LEVEL_WARNING"
// at index 2.
const QString LogLevel::cstTab[5] = {
    QStringLiteral("LEVEL_DEBUG"), QStringLiteral("LEVEL_INFO"),  QStringLiteral("LEVEL_WARNING"),
    QStringLiteral("LEVEL_ERROR"), QStringLiteral("LEVEL_FATAL"),
};

QString LogLevel::getDisplayName(int type)
{
    switch (type) {
    case LEVEL_DEBUG:
        return Translator::tr("Debug");
    case LEVEL_INFO:
        return Translator::tr("Info");
    case LEVEL_WARNING:
        return Translator::tr("Warning");
    case LEVEL_ERROR:
        return Translator::tr("Error");
    case LEVEL_FATAL:
        return Translator::tr("Fatal");
    // An int outside the enum gives a null string.
    default:
        return QString();
    }
}

} // namespace tesyra::common
