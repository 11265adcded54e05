// The bound on untrusted pictures: never a crash, and a picture judged to
// fit is never one whose reader names more pixels than the bound.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "helper_fuzzentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzentry::imageBounds(QByteArray(reinterpret_cast<const char*>(data), int(size)))) {
        std::fprintf(stderr, "fuzz_imagebounds: a picture judged to fit names more pixels than the bound\n");
        std::abort();
    }
    return 0;
}
