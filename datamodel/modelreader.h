#pragma once

#include <QByteArray>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

class TesyraModel;

// Reads a root model document straight from its text with RapidJSON, into
// what TesyraModel::read makes of Qt's parse of the same text, without
// Qt's document and its values in between.
//
// Texts this reader is not sure to read as Qt does are left to the caller,
// who goes through Qt's parser: text that is not JSON (Qt's own error is
// the one reported), a top level or a "tesyra" value that is no object, a
// key met twice in an object that is read, a number other than a whole int
// where a number is read, and nesting deeper than 128.
class TESYRA_DATAMODEL_EXPORT ModelReader
{
public:
    // True when the model was read from text: its texts replaced and each
    // collection whose section is present read anew. False, with the model
    // unchanged, when the text is left to the caller.
    static bool read(const QByteArray& text, TesyraModel& model);

private:
    ModelReader() = default;
    struct Entities;
};

} // namespace tesyra::datamodel
