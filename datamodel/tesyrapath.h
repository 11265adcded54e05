#pragma once

#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The folders of the application and the portable flag. makePath is called
// once at start-up, before any other path is taken.
class TESYRA_DATAMODEL_EXPORT TesyraPath
{
public:
    static bool isPortable();
    static QString getHomePath();
    static QString getBackupPath();
    // The private temporary folder of the path tool: "tesyra" in the system
    // temporary folder, or the tool's own choice when that one is not safe.
    static QString getTempPath();
    static QString getDataPath();
    static QString getTranslationPath();
    // Records the mode and creates the missing folders.
    static void makePath(bool portable);

private:
    TesyraPath() = default;

    static bool _portable;
};

} // namespace tesyra::datamodel
