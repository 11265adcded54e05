#pragma once

#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// Names and icons the pages show for versions, course items and users.
class TESYRA_CORE_EXPORT VersionHelper
{
public:
    // The program's version as a number ("1.1.1" gives 111), 0 if unreadable.
    static int currentVersion();
    static bool isDev();
    static QString versionName(const QString& version);
    // The circled digit icon of a version number, "" for a non-number.
    static QString versionIcon(const QString& version);
    // item: a value of datamodel::Item::Type.
    static QString courseItemName(int item);
    static QString courseItemIcon(int item);
    static QString userIcon(int userId);
};

} // namespace tesyra::core
