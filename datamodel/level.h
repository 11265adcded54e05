/*
 * Declares a level with four values; the 4 must match the enum and the tables of names, labels and
 * icons.
 */
#pragma once

#include <QString>

#include "common/enumhelper.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

struct TESYRA_DATAMODEL_EXPORT Level : common::NamedEnum<Level, 4>
{
    enum Type { NONE = 0, LEVEL_1, LEVEL_2, LEVEL_3 };

    static const QString cstTab[4];

    static QString getDisplayName(int type);
    static QString getIcon(int type);
};

} // namespace tesyra::datamodel
