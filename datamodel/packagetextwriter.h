#pragma once

#include <QByteArray>

#include "datamodel/datamodel_global.h"
#include "datamodel/package.h"

namespace tesyra::datamodel {

// Writes a package document straight from the objects into its text, byte
// for byte what Package::toJson(QJsonDocument::Indented) writes through
// Qt's document: keys in their byte order, four blanks an indent level,
// texts as UTF-8 with quotes, backslashes and control characters escaped
// and a lone surrogate as a \u escape.
class TESYRA_DATAMODEL_EXPORT PackageTextWriter
{
public:
    static QByteArray write(const Package& package);
};

} // namespace tesyra::datamodel
