// HTML import, export and import again: never a crash, and the export of
// the read-back document equals the first export.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "helper_fuzzrichtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QString first;
    QString second;
    if (!fuzzrichtext::roundTrip(html, &first, &second)) {
        std::fprintf(stderr, "fuzz_html: the second export differs from the first\n--- first\n%s\n--- second\n%s\n",
                     first.toUtf8().constData(), second.toUtf8().constData());
        std::abort();
    }
    return 0;
}
