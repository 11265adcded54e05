/*
 * Feeds each fuzz input, wrapped in a byte array, with the process's scratch folder to
 * fuzzentry::archive().
 */
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzzmain.h"
#include "helper_fuzzarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzentry::archive(QByteArray(reinterpret_cast<const char*>(data), int(size)), fuzzWorkFolder());
    return 0;
}
