#pragma once

#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// A name that stays one path component wherever it is joined to a folder:
// not empty, neither "." nor "..", without "/", "\" or NUL. Every file or
// folder name made from outside input (logins, package names, archive
// names) goes through this check.
TESYRA_COMMON_EXPORT bool isSafePathComponent(const QString& name);

} // namespace tesyra::common
