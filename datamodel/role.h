/*
 * Declares the user roles, whose numbers 0 to 4 index the tables of fixed texts, translated names
 * and icons.
 */
#pragma once

#include <QString>

#include "common/enumhelper.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

struct TESYRA_DATAMODEL_EXPORT Role : common::NamedEnum<Role, 5>
{
    enum Type { NONE = 0, DEMO, STUDENT, TEACHER, ADMIN };

    static const QString cstTab[5];

    static QString getDisplayName(int type);
    static QString getIcon(int type);
};

} // namespace tesyra::datamodel
