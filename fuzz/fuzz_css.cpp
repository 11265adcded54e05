// The style sheet parser, then every value reader and every extractor on
// every declaration, in an order the input picks, so that each reader meets
// the caches the others left.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "helper_fuzzrichtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString sheet = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, int(size) - 1);
    fuzzrichtext::readStyleSheet(sheet, data[0]);
    return 0;
}
