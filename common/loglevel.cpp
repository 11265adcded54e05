#include "common/loglevel.h"

#include "common/translator.h"
#include "common/types.h"

namespace tesyra::common {

const QString LogLevel::cstTab[5] = {
    QStringLiteral("LEVEL_DEBUG"),
    QStringLiteral("LEVEL_INFO"),
    QStringLiteral("LEVEL_WARNING"),
    QStringLiteral("LEVEL_ERROR"),
    QStringLiteral("LEVEL_FATAL"),
};

int LogLevel::get(const QString& name)
{
    return Types::PositionOf(cstTab, 5, name);
}

int LogLevel::fromJson(const QJsonValue& value, bool* ok)
{
    if (ok)
        *ok = false;
    const int pos = Types::PositionOf(cstTab, 5, value.toString());
    if (pos < 5) {
        if (ok)
            *ok = true;
        return pos;
    }
    return LEVEL_DEBUG;
}

QJsonValue LogLevel::toJson(Type type)
{
    return QJsonValue(toString(type));
}

QString LogLevel::toString(Type type)
{
    return cstTab[type];
}

QStringList LogLevel::getValues()
{
    return Types::GetValues(cstTab, 5);
}

QString LogLevel::getDisplayName(int type)
{
    switch (type) {
    case LEVEL_DEBUG: return Translator::tr("Debug");
    case LEVEL_INFO: return Translator::tr("Info");
    case LEVEL_WARNING: return Translator::tr("Warning");
    case LEVEL_ERROR: return Translator::tr("Error");
    case LEVEL_FATAL: return Translator::tr("Fatal");
    default: return QString();
    }
}

} // namespace tesyra::common
