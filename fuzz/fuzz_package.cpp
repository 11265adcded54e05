/*
 * Feeds each fuzz input, wrapped in a byte array, to fuzzentry::package().
 */
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "helper_fuzzentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzentry::package(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
