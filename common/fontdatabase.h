#pragma once

#include <QObject>
#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// Registers the TrueType fonts of a folder tree with the application.
class TESYRA_COMMON_EXPORT FontDatabase : public QObject
{
public:
    explicit FontDatabase(QObject* parent = nullptr);

    // Adds every file with the suffix "ttf" (any case) under folder, sub-folders
    // included. Always true; a missing folder adds nothing.
    static bool load(const QString& folder);
};

} // namespace tesyra::common
