#pragma once

// Bounds on the rich text a page shows. Text beyond them costs Qt's text
// layout seconds to minutes on the GUI thread (long runs, deep nesting and
// nested tables grow faster than linearly), so a course's texts are checked
// when it is read and the editor's when they are set.

#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

class Package;
class Page;

constexpr int cst_maxRichTextLength = 32768; // characters of HTML
constexpr int cst_maxRichTextNesting = 256; // elements open at once
constexpr int cst_maxRichTextTables = 8; // tables open at once

// Whether html stays within the three bounds.
TESYRA_DATAMODEL_EXPORT bool richTextFits(const QString& html);

// Replaces each text of the page's blocks that does not fit by notice;
// answers how many were replaced.
TESYRA_DATAMODEL_EXPORT int boundPageTexts(Page& page, const QString& notice);

// The same for every page and every glossary definition of the package.
TESYRA_DATAMODEL_EXPORT int boundPackageTexts(Package& package, const QString& notice);

} // namespace tesyra::datamodel
