#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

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

// What a reader takes straight from the text; deeper texts, and the numbers
// it does not take, go to Qt's parser, which has limits of its own.
const int cst_json_max_depth = 128;

enum class JsonNumbers {
    Any,
    // Only whole ints: any other number fails the parse.
    WholeInts
};

// Hands the reader's events on to the document, up to cst_json_max_depth.
template <JsonNumbers numbers>
class JsonDepthGuard
{
public:
    explicit JsonDepthGuard(rapidjson::Document& document)
        : m_document(document)
    {
    }

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return (numbers == JsonNumbers::Any || u <= unsigned(INT_MAX)) && m_document.Uint(u); }
    bool Int64(int64_t i) { return numbers == JsonNumbers::Any && m_document.Int64(i); }
    bool Uint64(uint64_t u) { return numbers == JsonNumbers::Any && m_document.Uint64(u); }
    bool Double(double d) { return numbers == JsonNumbers::Any && m_document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy)
    {
        return numbers == JsonNumbers::Any && m_document.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
    bool StartObject() { return ++m_depth <= cst_json_max_depth && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType n)
    {
        --m_depth;
        return m_document.EndObject(n);
    }
    bool StartArray() { return ++m_depth <= cst_json_max_depth && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType n)
    {
        --m_depth;
        return m_document.EndArray(n);
    }

private:
    rapidjson::Document& m_document;
    int m_depth = 0;
};

// Reads the text into document. False when it is no JSON, nests too deep,
// holds a number the reader does not take or goes on after the document
// (the reader stops at a nul byte as at the end; Qt's parser takes anything
// after the document as an error). Text beyond ASCII has its UTF-8 checked,
// which Qt's parser does too.
template <JsonNumbers numbers>
bool parseJsonText(const char* text, std::size_t size, rapidjson::Document& document)
{
    bool parsed = false;
    auto generate = [text, size, &parsed](rapidjson::Document& target) {
        JsonTextStream stream(text, size);
        JsonDepthGuard<numbers> guard(target);
        rapidjson::Reader reader;
        if (hasNonAscii(text, size))
            parsed = !reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, guard).IsError();
        else
            parsed = !reader.Parse<rapidjson::kParseNoFlags>(stream, guard).IsError();
        parsed = parsed && stream.Tell() == size;
        return parsed;
    };
    document.Populate(generate);
    return parsed;
}

// Whether a member's name is key.
template <std::size_t N>
bool isJsonKey(const rapidjson::Value& name, const char (&key)[N])
{
    return name.GetStringLength() == N - 1 && std::memcmp(name.GetString(), key, N - 1) == 0;
}

inline const rapidjson::Value& emptyJsonObject()
{
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}

inline const rapidjson::Value& emptyJsonArray()
{
    static const rapidjson::Value empty(rapidjson::kArrayType);
    return empty;
}

} // namespace tesyra::datamodel
