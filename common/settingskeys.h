#pragma once

// Every key the common library reads from or writes into the application's
// settings store (a default-constructed QSettings), with its default. Keys
// are part of what is on users' disks: never rename one.

#include <QString>

namespace tesyra::common::settings {

// The folder a file dialog last opened, kept by PathTool when no key of
// the caller's own is given (no default: "" until a folder is chosen).
inline const QString cst_current_path = QStringLiteral("path");

} // namespace tesyra::common::settings
