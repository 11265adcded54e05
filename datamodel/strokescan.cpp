#include "datamodel/strokescan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <rapidjson/reader.h>
#include <utility>

#include "datamodel/jsontextstream.h"
#include "datamodel/pagelist.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesyra::datamodel {

namespace {

// Deeper texts are left whole; it also bounds the parser's recursion.
const size_t cst_max_depth = 128;

// Where a JSON value stands on the way from the document to the points.
enum class Role : unsigned char {
    Other,
    Root, // the document object
    Pages, // its "pages" array
    Page, // an element of it
    Lines, // the page's "lines" object
    Strokes, // its "array"
    Stroke, // an element of it
    Points, // the stroke's "points" array
};

struct Frame
{
    Role role;
    bool object;
    bool leading; // object: the last key is the one that leads on
    bool met; // object: that key was met already
    int count; // array: elements so far
    int index; // position in the parent array
};

// The key that leads on from an object of this role, or null.
const char* leadingKey(Role role)
{
    switch (role) {
    case Role::Root:
        return "pages";
    case Role::Page:
        return "lines";
    case Role::Lines:
        return "array";
    case Role::Stroke:
        return "points";
    default:
        return nullptr;
    }
}

// Follows the document's structure up to the points arrays and notes each
// empty one, at its place in the text.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler>
{
public:
    struct Empty
    {
        int page;
        int line;
        int begin; // just after its "["
    };

    Handler(const rapidjson::MemoryStream& stream, std::vector<Empty>& empties)
        : m_stream(stream)
        , m_empties(empties)
    {
        m_stack.reserve(16);
    }

    bool Null() { return scalar(); }
    bool Bool(bool) { return scalar(); }
    bool Int(int) { return scalar(); }
    bool Uint(unsigned) { return scalar(); }
    bool Int64(int64_t) { return scalar(); }
    bool Uint64(uint64_t) { return scalar(); }
    bool Double(double) { return scalar(); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return scalar(); }
    bool String(const char*, rapidjson::SizeType, bool) { return scalar(); }

    bool Key(const char* text, rapidjson::SizeType size, bool)
    {
        Frame& top = m_stack.back();
        const char* key = leadingKey(top.role);
        top.leading = key && size == qstrlen(key) && std::equal(text, text + size, key);
        if (top.leading) {
            // Which of two equal keys the parser keeps is its own business.
            if (top.met)
                return false;
            top.met = true;
        }
        return true;
    }

    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // A value begins: counts it in its array and gives it its role.
    Role place(bool object, int& index)
    {
        index = -1;
        if (m_stack.empty())
            return object ? Role::Root : Role::Other;
        Frame& top = m_stack.back();
        if (!top.object)
            index = top.count++;
        const bool array = !object;
        switch (top.role) {
        case Role::Root:
            return top.leading && array ? Role::Pages : Role::Other;
        case Role::Pages:
            return object ? Role::Page : Role::Other;
        case Role::Page:
            return top.leading && object ? Role::Lines : Role::Other;
        case Role::Lines:
            return top.leading && array ? Role::Strokes : Role::Other;
        case Role::Strokes:
            return object ? Role::Stroke : Role::Other;
        case Role::Stroke:
            return top.leading && array ? Role::Points : Role::Other;
        default:
            return Role::Other;
        }
    }

    bool scalar()
    {
        if (!m_stack.empty() && !m_stack.back().object)
            ++m_stack.back().count;
        return true;
    }

    bool open(bool object)
    {
        if (m_stack.size() >= cst_max_depth)
            return false;
        int index = -1;
        const Role role = place(object, index);
        m_stack.push_back({ role, object, false, false, 0, index });
        if (role == Role::Points)
            m_begin = int(m_stream.Tell());
        return true;
    }

    bool close()
    {
        const Frame frame = m_stack.back();
        m_stack.pop_back();
        // The page and stroke frames stand at fixed depths on the way.
        if (frame.role == Role::Points && frame.count == 0)
            m_empties.push_back({ m_stack[2].index, m_stack[5].index, m_begin });
        return true;
    }

    const rapidjson::MemoryStream& m_stream;
    std::vector<Empty>& m_empties;
    std::vector<Frame> m_stack;
    int m_begin = 0;
};

inline bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte at or after p that is no JSON white space, or end. The
// blanks before a point in an indented text run to some thirty.
inline const char* skipBlanks(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned others = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, blanks))) ^ 0xffffu;
        if (others == 0) {
            p += 16;
            continue;
        }
        p += __builtin_ctz(others);
        if (!isBlank(*p))
            return p;
        ++p;
    }
#endif
    for (;;) {
        std::uint64_t eight;
        while (end - p >= 8 && (std::memcpy(&eight, p, 8), eight == 0x2020202020202020ull))
            p += 8;
        if (p == end || !isBlank(*p))
            return p;
        ++p;
    }
}

// An optional minus and one to nine digits, as the plain point form has
// them; p moves past them.
inline bool shortDecimal(const char*& p, const char* end, int& value)
{
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    const char* const first = p;
    int result = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        if (p - first == 9)
            return false;
        result = result * 10 + (*p - '0');
        ++p;
    }
    if (p == first)
        return false;
    value = negative ? -result : result;
    return true;
}

// The elements of the array whose "[" is at open: true when they are one
// or more "x;y" texts in their plain form, without escapes, each read as
// JsonUtils::readPlainPoint does. close is then at its "]"; count is the
// number of elements, of which the first maxPoints go to points.
bool plainPoints(const char* open, const char* end, int maxPoints, const char*& close, int& count,
                 std::vector<QPoint>& points)
{
    points.clear();
    count = 0;
    const char* p = skipBlanks(open + 1, end);
    if (p == end || *p == ']')
        return false;
    for (;;) {
        if (*p != '"')
            return false;
        ++p;
        int x = 0;
        int y = 0;
        if (!shortDecimal(p, end, x) || p == end || *p != ';')
            return false;
        ++p;
        if (!shortDecimal(p, end, y) || p == end || *p != '"')
            return false;
        if (++count <= maxPoints)
            points.emplace_back(x, y);
        p = skipBlanks(p + 1, end);
        if (p == end)
            return false;
        if (*p == ']') {
            close = p;
            return true;
        }
        if (*p != ',')
            return false;
        p = skipBlanks(p + 1, end);
        if (p == end)
            return false;
    }
}

} // namespace

bool StrokeScan::run(const QByteArray& text, int maxPoints)
{
    // The arrays after each "points" key that hold plain points are read
    // and emptied first, straight from the bytes; a parse of the text left
    // then tells which of them are the strokes' points. The emptied arrays
    // hold no quote, bracket or escape of their own, so the text before
    // each of them reads alike with or without the others: when every one
    // stands where the parse finds an empty array of a stroke's points, the
    // whole text is JSON exactly when the rest is, and its values are the
    // rest's with the points put back.
    clear();
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    static const char key[] = "\"points\"";
    const size_t keySize = sizeof(key) - 1;
    std::vector<QPoint> points;
    for (const char* at = begin; end - at >= std::ptrdiff_t(keySize);) {
        const void* found = memmem(at, size_t(end - at), key, keySize);
        if (!found)
            break;
        const char* const after = static_cast<const char*>(found) + keySize;
        at = after;
        const char* p = skipBlanks(after, end);
        if (p == end || *p != ':')
            continue;
        p = skipBlanks(p + 1, end);
        if (p == end || *p != '[')
            continue;
        const char* close = nullptr;
        int count = 0;
        if (!plainPoints(p, end, maxPoints, close, count, points))
            continue;
        // One allocation per stroke: the points gather in a buffer kept
        // from stroke to stroke.
        QList<QPoint> list;
        list.reserve(int(points.size()));
        for (const QPoint& point : points)
            list.append(point);
        m_strokes.push_back({ -1, -1, count, list, int(p + 1 - begin), int(close - begin) });
        at = close;
    }
    if (m_strokes.empty())
        return false;

    int removed = 0;
    for (const Stroke& stroke : m_strokes)
        removed += stroke.end - stroke.begin;
    m_rest.reserve(text.size() - removed);
    int from = 0;
    for (const Stroke& stroke : m_strokes) {
        m_rest.append(begin + from, stroke.begin - from);
        from = stroke.end;
    }
    m_rest.append(begin + from, text.size() - from);

    std::vector<Handler::Empty> empties;
    JsonTextStream stream(m_rest.constData(), size_t(m_rest.size()));
    Handler handler(stream, empties);
    rapidjson::Reader reader;
    if (reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, handler).IsError()) {
        clear();
        return false;
    }
    // Each emptied array, at its place in the rest, is one of the empty
    // arrays found; both lists run in the order of the text.
    removed = 0;
    auto empty = empties.cbegin();
    for (Stroke& stroke : m_strokes) {
        const int place = stroke.begin - removed;
        while (empty != empties.cend() && empty->begin < place)
            ++empty;
        if (empty == empties.cend() || empty->begin != place) {
            clear();
            return false;
        }
        stroke.page = empty->page;
        stroke.line = empty->line;
        removed += stroke.end - stroke.begin;
        ++empty;
    }
    return true;
}

void StrokeScan::clear()
{
    m_rest.clear();
    m_strokes.clear();
}

int StrokeScan::count(int page, int line) const
{
    const auto it = std::lower_bound(m_strokes.begin(), m_strokes.end(), std::make_pair(page, line),
                                     [](const Stroke& stroke, const std::pair<int, int>& key) {
                                         return std::make_pair(stroke.page, stroke.line) < key;
                                     });
    return it != m_strokes.end() && it->page == page && it->line == line ? it->count : 0;
}

void StrokeScan::apply(PageList& pages) const
{
    for (const Stroke& stroke : m_strokes) {
        if (stroke.page >= pages.size())
            continue;
        LineList& lines = pages.at(stroke.page).lineList();
        if (stroke.line < lines.size())
            lines.at(stroke.line).setPoints(stroke.points);
    }
}

} // namespace tesyra::datamodel
