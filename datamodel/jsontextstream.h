#pragma once

#include <cstdint>
#include <cstring>

#include <rapidjson/memorystream.h>

namespace tesyra::datamodel {

// A JSON text as the input of RapidJSON's reader, for the readers of this
// library that take documents straight from their text. Documents are
// written indented, so most of their bytes are runs of blanks.
struct JsonTextStream : rapidjson::MemoryStream
{
    using MemoryStream::MemoryStream;
};

// Found by the reader for its stream in place of its own one-byte loop:
// skips eight blanks at a time, never past the end.
inline void SkipWhitespace(JsonTextStream& stream)
{
    const char* p = stream.src_;
    const char* const end = stream.end_;
    for (;;) {
        std::uint64_t eight;
        while (end - p >= 8 && (std::memcpy(&eight, p, 8), eight == 0x2020202020202020ull))
            p += 8;
        if (p == end || (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t'))
            break;
        ++p;
    }
    stream.src_ = p;
}

} // namespace tesyra::datamodel
