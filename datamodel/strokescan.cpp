#include "datamodel/strokescan.h"
#include "datamodel/pagelist.h"

#include "common/jsonutils.h"
#include "datamodel/jsontextstream.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <utility>

namespace tesyra::datamodel {

namespace {

// Deeper texts are left whole; it also bounds the parser's recursion.
const size_t cst_max_depth = 128;

// Where a JSON value stands on the way from the document to the points.
enum class Role : unsigned char
{
    Other,
    Root,    // the document object
    Pages,   // its "pages" array
    Page,    // an element of it
    Lines,   // the page's "lines" object
    Strokes, // its "array"
    Stroke,  // an element of it
    Points,  // the stroke's "points" array
};

struct Frame
{
    Role role;
    bool object;
    bool leading; // object: the last key is the one that leads on
    bool met;     // object: that key was met already
    int count;    // array: elements so far
    int index;    // position in the parent array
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

class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler>
{
public:
    Handler(const rapidjson::MemoryStream& stream, int maxPoints, std::vector<StrokeScan::Stroke>& strokes)
        : m_stream(stream)
        , m_maxPoints(maxPoints)
        , m_strokes(strokes)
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

    bool String(const char* text, rapidjson::SizeType size, bool)
    {
        if (!m_stack.empty() && m_stack.back().role == Role::Points) {
            ++m_stack.back().count;
            if (!m_plain)
                return true;
            QPoint point;
            if (!common::JsonUtils::readPlainPoint(text, int(size), point)) {
                m_plain = false;
                return true;
            }
            if (m_stack.back().count <= m_maxPoints)
                m_points.push_back(point);
            return true;
        }
        return scalar();
    }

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
        case Role::Points:
            m_plain = false;
            return Role::Other;
        default:
            return Role::Other;
        }
    }

    bool scalar()
    {
        if (!m_stack.empty() && !m_stack.back().object) {
            if (m_stack.back().role == Role::Points)
                m_plain = false;
            ++m_stack.back().count;
        }
        return true;
    }

    bool open(bool object)
    {
        if (m_stack.size() >= cst_max_depth)
            return false;
        int index = -1;
        const Role role = place(object, index);
        m_stack.push_back({ role, object, false, false, 0, index });
        if (role == Role::Points) {
            m_plain = true;
            m_points.clear();
            m_begin = int(m_stream.Tell());
        }
        return true;
    }

    bool close()
    {
        const Frame frame = m_stack.back();
        m_stack.pop_back();
        if (frame.role == Role::Points && m_plain && frame.count > 0) {
            // One allocation per stroke: the points gather in a buffer kept
            // from stroke to stroke.
            QList<QPoint> points;
            points.reserve(int(m_points.size()));
            for (const QPoint& point : m_points)
                points.append(point);
            // The page and stroke frames stand at fixed depths on the way.
            m_strokes.push_back(
                { m_stack[2].index, m_stack[5].index, frame.count, points, m_begin, int(m_stream.Tell()) - 1 });
        }
        return true;
    }

    const rapidjson::MemoryStream& m_stream;
    const int m_maxPoints;
    std::vector<StrokeScan::Stroke>& m_strokes;
    std::vector<Frame> m_stack;
    bool m_plain = false;
    std::vector<QPoint> m_points;
    int m_begin = 0;
};

} // namespace

bool StrokeScan::run(const QByteArray& text, int maxPoints)
{
    clear();
    JsonTextStream stream(text.constData(), size_t(text.size()));
    Handler handler(stream, maxPoints, m_strokes);
    rapidjson::Reader reader;
    if (reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, handler).IsError() || m_strokes.empty()) {
        clear();
        return false;
    }
    int removed = 0;
    for (const Stroke& stroke : m_strokes)
        removed += stroke.end - stroke.begin;
    m_rest.reserve(text.size() - removed);
    int from = 0;
    for (const Stroke& stroke : m_strokes) {
        m_rest.append(text.constData() + from, stroke.begin - from);
        from = stroke.end;
    }
    m_rest.append(text.constData() + from, text.size() - from);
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
