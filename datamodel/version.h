/*
 * Groups a version text and a data model number as static constants.
 */
#pragma once

#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

class TESYRA_DATAMODEL_EXPORT Version
{
public:
    static const QString cst_version;
    static const int cst_datamodel_version;

private:
    // Private, so other code cannot create an instance.
    Version() = default;
};

} // namespace tesyra::datamodel
