/*
 * Defines the values of the constants declared in version.h.
 */
#include "datamodel/version.h"

namespace tesyra::datamodel {

const QString Version::cst_version = QStringLiteral("1.1.1");
const int Version::cst_datamodel_version = 1;

} // namespace tesyra::datamodel
