#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "common/types.h"

namespace tesyra::common {

// Shared statics of the named enumerations: Tag supplies cstTab[N], whose
// texts are the names used in documents.
template <typename Tag, int N>
struct NamedEnum
{
    // Position of name ignoring case; N when absent.
    static int get(const QString& name) { return Types::PositionOf(Tag::cstTab, N, name); }

    // Position of a JSON string among the names (ignoring case), or 0 with
    // *ok false.
    static int fromJson(const QJsonValue& value, bool* ok = nullptr)
    {
        if (ok)
            *ok = false;
        const int pos = Types::PositionOf(Tag::cstTab, N, value.toString());
        if (pos < N) {
            if (ok)
                *ok = true;
            return pos;
        }
        return 0;
    }

    static QJsonValue toJson(int type) { return QJsonValue(toString(type)); }
    static QString toString(int type) { return Tag::cstTab[type]; }
    static QStringList getValues() { return Types::GetValues(Tag::cstTab, N); }
};

} // namespace tesyra::common
