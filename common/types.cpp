/*
 * Copies constant name tables into lists and finds a name's index by a linear scan; the count
 * passed in must not exceed the table's length.
 */
#include "common/types.h"

namespace tesyra {

QStringList Types::GetValues(const QString* table, int count)
{
    QStringList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(table[i]);
    return values;
}

int Types::PositionOf(const QString* table, int count, const QString& name)
{
    const QString lower = name.toLower();
    for (int i = 0; i < count; ++i) {
        if (table[i].toLower() == lower)
            return i;
    }
    return count;
}

} // namespace tesyra
