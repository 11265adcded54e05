#pragma once

#include <QString>

#include "core/core_global.h"

namespace tesyra::datamodel {
class Package;
}

namespace tesyra::core {

// Reads only the course document ("data.json") of the course archive at
// archivePath into course, as the package reader leaves it before its
// media paths are made absolute: named after the archive, pages numbered,
// texts beyond the display bounds replaced by the notice. The reader's
// limits on the document's size and ratio hold. False, with the reason
// in error, when it cannot be read.
TESYRA_CORE_EXPORT bool readCourseDocument(const QString& archivePath, datamodel::Package& course,
                                           QString* error = nullptr);

} // namespace tesyra::core
