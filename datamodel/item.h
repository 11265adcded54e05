/*
 * Numbers the item types and gives each a fixed name, a display text and an icon, all found by
 * that number.
 */
#pragma once

#include <QString>

#include "common/enumhelper.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

struct TESYRA_DATAMODEL_EXPORT Item : common::NamedEnum<Item, 5>
{
    enum Type { NONE = 0, ANNOUNCEMENT, MESSAGE, QUESTIONNAIRE, TEXT };

    static const QString cstTab[5];

    static QString getDisplayName(int type);
    static QString getIcon(int type);
};

} // namespace tesyra::datamodel
