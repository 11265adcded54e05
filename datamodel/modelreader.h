#pragma once

#include <QByteArray>
#include <QStringList>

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
    // unchanged, when the text is left to the caller. *losses (when given)
    // then lists what was not taken as it stands: a missing section or
    // list (a topic's courses, a category's topics, a course's package
    // included), a list, object or text of another type (read as empty).
    // Numbers and dates are read by their codecs and are not listed.
    static bool read(const QByteArray& text, TesyraModel& model, QStringList* losses = nullptr);

private:
    ModelReader() = default;
    struct Entities;
};

} // namespace tesyra::datamodel
