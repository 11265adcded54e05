#pragma once

// Every key the data model library reads from the application's settings
// store (a default-constructed QSettings), with its default. Keys are part
// of what is on users' disks: never rename one.

#include <QString>

namespace tesyra::datamodel::settings {

// Limits of a package document being read; a missing or non-positive value
// gives the default. Pages per package:
inline const QString cst_package_max_pages = QStringLiteral("package_max_pages");
inline constexpr int cst_package_max_pages_default = 1000;
// Blocks per page:
inline const QString cst_package_max_blocks = QStringLiteral("package_max_blocks");
inline constexpr int cst_package_max_blocks_default = 500;
// Strokes per page:
inline const QString cst_package_max_strokes = QStringLiteral("package_max_strokes");
inline constexpr int cst_package_max_strokes_default = 5000;
// Points per stroke:
inline const QString cst_package_max_points = QStringLiteral("package_max_points");
inline constexpr int cst_package_max_points_default = 100000;

} // namespace tesyra::datamodel::settings
