#pragma once

#include <QByteArray>

#include "datamodel/datamodel_global.h"
#include "datamodel/package.h"

namespace tesyra::datamodel {

class StrokeScan;

// Reads a package document straight from its text with RapidJSON, into
// what Package::read makes of Qt's parse of the same text, without Qt's
// document and its values in between.
//
// Texts this reader is not sure to read as Qt does are left to the caller,
// who goes through Qt's parser: text that is not JSON (Qt's own error is
// the one reported), a top level that is no object, a number anywhere
// that is not a whole int, an escaped nul, an escaped low surrogate without
// its high one, a key met twice in an object that is read, nesting deeper
// than 128, and a document beyond the limits (the refusal is the caller's).
class TESYRA_DATAMODEL_EXPORT PackageTextReader
{
public:
    // True when package was read from text, whose strokes' points scan
    // holds when given; false, with the package unchanged, when the text
    // is left to the caller.
    static bool read(const QByteArray& text, const Package::Limits& limits, const StrokeScan* scan, Package& package);

private:
    PackageTextReader() = default;
    struct Entities;
};

} // namespace tesyra::datamodel
