// The clipboard's block and page readers on what another program may put
// under the program's own mime types.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "helper_fuzzrichtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzrichtext::readClipboard(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
