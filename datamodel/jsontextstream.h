#pragma once

#include <cstddef>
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

// Whether a byte of the text lies beyond ASCII, eight bytes at a time.
inline bool hasNonAscii(const char* p, std::size_t size)
{
    const char* const end = p + size;
    std::uint64_t bits = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        bits |= eight;
    }
    for (; p != end; ++p)
        bits |= static_cast<unsigned char>(*p);
    return (bits & 0x8080808080808080ull) != 0;
}

} // namespace tesyra::datamodel
