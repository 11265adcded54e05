#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "common/common_global.h"

namespace tesyra::common {

struct TESYRA_COMMON_EXPORT LogLevel
{
    enum Type {
        LEVEL_DEBUG = 0,
        LEVEL_INFO,
        LEVEL_WARNING,
        LEVEL_ERROR,
        LEVEL_FATAL
    };

    static const QString cstTab[5];

    static int get(const QString& name);
    static int fromJson(const QJsonValue& value, bool* ok = nullptr);
    static QJsonValue toJson(Type type);
    static QString toString(Type type);
    static QStringList getValues();
    static QString getDisplayName(int type);
};

} // namespace tesyra::common
