/*
 * Turns a package's JSON text into a Package in two stages: parsePackageText screens and parses
 * the text, then the Entities functions walk the resulting document from the package down to
 * pages, blocks, strokes and definitions. Each level picks its keys through Members and returns
 * false on a repeated key, and that false travels up to read. Pages and definitions are built in
 * local lists and swapped into the package after the last step that can fail, so a refusal leaves
 * the caller's package as it was. Small helpers give missing or wrongly typed values the defaults
 * of Qt's JSON conversions.
 */
#include "datamodel/packagetextreader.h"

#include <QJsonArray>
#include <QJsonValue>

#include <climits>
#include <cstdint>
#include <cstring>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "common/jsonutils.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blocklist.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/jsontextstream.h"
#include "datamodel/strokescan.h"

namespace tesyra::datamodel {

namespace {

using Value = rapidjson::Value;

// The default sizes replace a width or height outside 1 to cst_text_max_size, both ends allowed.
const int cst_text_default_width = 1280;
const int cst_text_default_height = 720;
const int cst_text_max_size = 10000;

// Whether the text holds an escaped low surrogate without an escaped high
// one just before it: RapidJSON reads it as a character of its own, where
// Qt's parser keeps the lone code unit.
bool hasLoneLowSurrogate(const char* p, const char* const end)
{
    const char* highEnd = nullptr;
    while ((p = static_cast<const char*>(std::memchr(p, '\\', size_t(end - p))))) {
        // Any other escape is stepped over as two characters, which keeps an escaped backslash
        // followed by u from being taken for a unicode escape. With fewer than six characters left
        // there is no room for a full one either.
        if (end - p < 6 || p[1] != 'u') {
            p += 2;
            // A backslash as the last character puts p one past end, where end - p would turn into
            // a huge size for memchr.
            if (p >= end)
                return false;
            continue;
        }
        unsigned code = 0;
        int digits = 0;
        for (; digits < 4; ++digits) {
            const char c = p[2 + digits];
            const int value = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (value < 0)
                break;
            code = code * 16 + unsigned(value);
        }
        // A broken escape is only stepped over here; the parser that runs afterwards is the one to
        // reject the text.
        if (digits < 4) {
            p += 2;
            continue;
        }
        if (code >= 0xdc00 && code <= 0xdfff && highEnd != p)
            return true;
        // Six is the length of the backslash, the u and four digits. A unicode escape that is no
        // high surrogate clears the mark.
        highEnd = code >= 0xd800 && code <= 0xdbff ? p + 6 : nullptr;
        p += 6;
    }
    return false;
}

// False when text is no JSON, nests too deep, holds a number other than
// a whole int, a nul, escaped or not (RapidJSON's stream ends at a nul), or
// a lone escaped low surrogate.
bool parsePackageText(const QByteArray& text, rapidjson::Document& document)
{
    // The six characters as they stand in the text, without the terminator. The search also hits
    // an escaped backslash followed by u0000, which costs no more than leaving a readable text to
    // the caller.
    static const char nul[] = "\\u0000";
    if (std::memchr(text.constData(), 0, size_t(text.size()))
        || memmem(text.constData(), size_t(text.size()), nul, sizeof(nul) - 1)
        || hasLoneLowSurrogate(text.constData(), text.constData() + text.size()))
        return false;
    return parseJsonText<JsonNumbers::WholeInts>(text.constData(), size_t(text.size()), document);
}

// The value as an object, as QJsonValue::toObject gives it.
const Value& packageObjectOf(const Value& value)
{
    return value.IsObject() ? value : emptyJsonObject();
}

// The value as an array, as QJsonValue::toArray gives it.
const Value& arrayOf(const Value* value)
{
    // A null pointer stands for an absent key, here and in the helpers below, because that is what
    // Members gives for one.
    return value && value->IsArray() ? *value : emptyJsonArray();
}

// QJsonValue::toString: the text of a string, a null text for any other
// value or none.
QString packageTextOf(const Value* value)
{
    return value && value->IsString() ? QString::fromUtf8(value->GetString(), int(value->GetStringLength()))
                                      : QString();
}

// QJsonValue::toInt(0): the parse leaves whole ints as the only numbers.
int intOf(const Value* value)
{
    return value && value->IsInt() ? value->GetInt() : 0;
}

// QJsonValue::toBool(false).
bool boolOf(const Value* value)
{
    return value && value->IsBool() && value->GetBool();
}

// An entry that is no int becomes 0 rather than being dropped, so the others keep their positions.
// boolsOf and textsOf do the same with false and a null text.
QList<int> intsOf(const Value* value)
{
    const Value& array = arrayOf(value);
    QList<int> list;
    list.reserve(int(array.Size()));
    for (const Value& entry : array.GetArray())
        list.append(intOf(&entry));
    return list;
}

QVector<bool> boolsOf(const Value* value)
{
    const Value& array = arrayOf(value);
    QVector<bool> list;
    list.reserve(int(array.Size()));
    for (const Value& entry : array.GetArray())
        list.append(boolOf(&entry));
    return list;
}

QStringList textsOf(const Value* value)
{
    const Value& array = arrayOf(value);
    QStringList list;
    list.reserve(int(array.Size()));
    for (const Value& entry : array.GetArray())
        list.append(packageTextOf(&entry));
    return list;
}

// Points as JsonUtils::readArrayPoint reads them; the plain form straight,
// the others, rare, through it.
QList<QPoint> pointsOf(const Value* value)
{
    const Value& array = arrayOf(value);
    QList<QPoint> list;
    list.reserve(int(array.Size()));
    for (const Value& entry : array.GetArray()) {
        QPoint point;
        // Entries that are no text are skipped on both paths: here, and when texts is filled
        // below.
        if (!entry.IsString())
            continue;
        // The first text that is no plain point discards the points read so far and hands the
        // whole array to readArrayPoint, so one array is read by one set of rules from start to
        // end.
        if (!common::JsonUtils::readPlainPoint(entry.GetString(), int(entry.GetStringLength()), point)) {
            QJsonArray texts;
            for (const Value& item : array.GetArray()) {
                if (item.IsString())
                    texts.append(packageTextOf(&item));
            }
            return common::JsonUtils::readArrayPoint(texts);
        }
        list.append(point);
    }
    return list;
}

// The members of one object that a reader takes, each met at most once;
// false for a key met twice.
template <size_t Count>
class Members
{
public:
    // names holds Count keys.
    Members(const Value& object, const char* const (&names)[Count])
    {
        // One pass over the object. The lengths are compared first, so "link" does not match
        // "linked" and memcmp stays within both texts. Keys outside names are ignored, even when
        // they are repeated.
        for (const auto& member : object.GetObject()) {
            const rapidjson::SizeType size = member.name.GetStringLength();
            const char* const text = member.name.GetString();
            for (size_t i = 0; i < Count; ++i) {
                if (std::strlen(names[i]) == size && std::memcmp(names[i], text, size) == 0) {
                    if (m_values[i])
                        m_twice = true;
                    m_values[i] = &member.value;
                    break;
                }
            }
        }
    }

    // To be tested before the values are used: after a repeat the slot holds the last value met.
    bool twice() const { return m_twice; }
    // Null when the key is absent. A key that holds a JSON null still gives a pointer, which is
    // how the readers tell "keep the default" from "set to empty".
    const Value* operator[](size_t i) const { return m_values[i]; }

private:
    // These point into the parsed document, which must outlive this object.
    const Value* m_values[Count] = {};
    bool m_twice = false;
};

} // namespace

// The steps of the walk. They fill the fields of the entities directly, and a false from one of
// the bool functions refuses the whole text.
struct PackageTextReader::Entities
{
    // DatabaseObject::readDatabaseId, with plain decimal texts and whole
    // ints straight.
    static int databaseId(const Value& value)
    {
        if (value.IsInt())
            return value.GetInt();
        if (!value.IsString())
            return 0;
        const char* p = value.GetString();
        const char* const end = p + value.GetStringLength();
        const bool negative = p != end && *p == '-';
        if (negative)
            ++p;
        // Nine digits at most keep result within an int, as 999999999 is below 2147483647. "-42"
        // gives -42 here; "42a" stops at the a and, like a longer text, a lone minus or an empty
        // text, goes on to readDatabaseId.
        if (p != end && end - p <= 9) {
            int result = 0;
            for (; p != end && *p >= '0' && *p <= '9'; ++p)
                result = result * 10 + (*p - '0');
            if (p == end)
                return negative ? -result : result;
        }
        return DatabaseObject::readDatabaseId(QJsonValue(packageTextOf(&value)));
    }

    // Sets result to a new block, or to null when createBlock gives none for the type. Null
    // together with true tells page to skip the entry and read on.
    static bool block(const Value& json, Block*& result)
    {
        // The enum below numbers these keys in the same order, as members finds a value by its
        // position. A key added to one must go to the same place in the other.
        static const char* const names[] = {
            "type",          "linked",      "position",         "top",          "bottom", "background", "margin_top",
            "margin_bottom", "margin_left", "margin_right",     "text",         "file",   "fillMode",   "link",
            "read_only",     "placeholder", "foreground_color", "border_color", "kind",   "horizontal", "reveal",
            "image",         "video",       "question",         "description",  "answer", "choices",    "results",
            "checked",       "free_answer"
        };
        enum {
            Type,
            Linked,
            Position,
            Top,
            Bottom,
            Background,
            MarginTop,
            MarginBottom,
            MarginLeft,
            MarginRight,
            Text,
            File,
            FillMode,
            Link,
            ReadOnly,
            Placeholder,
            Foreground,
            Border,
            Kind,
            Horizontal,
            Reveal,
            Image,
            Video,
            Question,
            Description,
            Answer,
            Choices,
            Results,
            Checked,
            FreeAnswer
        };
        const Members members(json, names);
        // Tested before createBlock, so giving up here leaves no new block without an owner.
        if (members.twice())
            return false;
        result = BlockList::createBlock(packageTextOf(members[Type]));
        if (!result)
            return true;
        Block& block = *result;
        // The id key is not among the names, so an id in the text is passed over and the block
        // starts with -1.
        block.storeDatabaseId(-1);
        block.m_type = packageTextOf(members[Type]);
        block.m_linked = intsOf(members[Linked]);
        block.m_position = intsOf(members[Position]);
        block.m_top = packageTextOf(members[Top]);
        block.m_bottom = packageTextOf(members[Bottom]);
        block.m_backgroundColor = packageTextOf(members[Background]);
        // A margin is set only when its key is present: an absent one keeps the value the block
        // was created with, while a null or a text gives 0. The texts and lists above are set in
        // any case and end up empty without their key.
        if (members[MarginTop])
            block.m_marginTop = intOf(members[MarginTop]);
        if (members[MarginBottom])
            block.m_marginBottom = intOf(members[MarginBottom]);
        if (members[MarginLeft])
            block.m_marginLeft = intOf(members[MarginLeft]);
        if (members[MarginRight])
            block.m_marginRight = intOf(members[MarginRight]);
        // The class of the block decides what a shared key fills: file goes to m_image, m_video
        // or, for a BlockLink, m_link, while a BlockImage takes its m_link from the link key.
        if (BlockText* text = block.asBlockText()) {
            text->m_text = packageTextOf(members[Text]);
        } else if (BlockImage* image = block.asBlockImage()) {
            image->m_image = packageTextOf(members[File]);
            if (members[FillMode])
                image->m_fillMode = packageTextOf(members[FillMode]);
            if (members[Link])
                image->m_link = packageTextOf(members[Link]);
        } else if (BlockVideo* video = block.asBlockVideo()) {
            video->m_video = packageTextOf(members[File]);
        } else if (BlockLink* link = block.asBlockLink()) {
            link->m_link = packageTextOf(members[File]);
            if (members[ReadOnly])
                link->m_readOnly = boolOf(members[ReadOnly]);
        } else if (BlockInputText* input = block.asBlockInputText()) {
            input->m_text = packageTextOf(members[Text]);
            if (members[Placeholder])
                input->m_placeholder = packageTextOf(members[Placeholder]);
            if (members[Foreground])
                input->m_foregroundColor = packageTextOf(members[Foreground]);
            if (members[Border])
                input->m_borderColor = packageTextOf(members[Border]);
        } else if (BlockQuiz* quiz = block.asBlockQuiz()) {
            quiz->m_kind = static_cast<BlockQuiz::Kind>(intOf(members[Kind]));
            quiz->m_horizontal = boolOf(members[Horizontal]);
            quiz->m_reveal = boolOf(members[Reveal]);
            quiz->m_image = packageTextOf(members[Image]);
            quiz->m_video = packageTextOf(members[Video]);
            quiz->m_question = packageTextOf(members[Question]);
            quiz->m_description = packageTextOf(members[Description]);
            quiz->m_answer = packageTextOf(members[Answer]);
            quiz->m_choices = textsOf(members[Choices]);
            quiz->m_results = boolsOf(members[Results]);
            quiz->m_checked = boolsOf(members[Checked]);
            quiz->m_freeAnswer = packageTextOf(members[FreeAnswer]);
        }
        return true;
    }

    static bool line(const Value& json, Line& line)
    {
        static const char* const names[] = { "points", "type", "width", "color", "screen_width", "screen_height" };
        enum { Points, Type, Width, Color, ScreenWidth, ScreenHeight };
        const Members members(json, names);
        if (members.twice())
            return false;
        line.m_points = pointsOf(members[Points]);
        line.m_type = intOf(members[Type]);
        line.m_width = intOf(members[Width]);
        line.m_color = packageTextOf(members[Color]);
        // Without these two keys the stroke keeps the screen size it was constructed with.
        if (members[ScreenWidth])
            line.m_screenWidth = intOf(members[ScreenWidth]);
        if (members[ScreenHeight])
            line.m_screenHeight = intOf(members[ScreenHeight]);
        return true;
    }

    static bool page(const Value& json, Page& page)
    {
        static const char* const names[] = { "id",        "blocks",       "background", "image", "preview",
                                             "rowNumber", "columnNumber", "lines",      "seen" };
        enum { Id, Blocks, Background, Image, Preview, RowNumber, ColumnNumber, Lines, Seen };
        const Members members(json, names);
        if (members.twice())
            return false;
        if (members[Id])
            page.m_databaseId = databaseId(*members[Id]);
        // Emptied first, so the page ends up with the blocks of the text alone, or with none when
        // the key is absent.
        page.m_blockList.clear();
        const Value& blocks = arrayOf(members[Blocks]);
        page.m_blockList.ref().reserve(int(blocks.Size()));
        for (const Value& entry : blocks.GetArray()) {
            Block* block = nullptr;
            if (!Entities::block(packageObjectOf(entry), block))
                return false;
            // An entry for which no block was created is dropped, and the ones after it move up.
            if (block)
                page.m_blockList.push_back(block);
        }
        if (members[Background])
            page.m_backgroundColor = packageTextOf(members[Background]);
        if (members[Image])
            page.m_backgroundImage = packageTextOf(members[Image]);
        if (members[Preview])
            page.m_preview = packageTextOf(members[Preview]);
        // Counts outside 1 to 100 read as the default grid.
        const auto gridCount = [](const Value* value) {
            // A null or a text counts as 0 here and so becomes 3 as well.
            const int count = intOf(value);
            return count >= 1 && count <= Page::cst_max_grid_count ? count : 3;
        };
        if (members[RowNumber])
            page.m_rowNumber = gridCount(members[RowNumber]);
        if (members[ColumnNumber])
            page.m_columnNumber = gridCount(members[ColumnNumber]);
        if (members[Lines]) {
            // The strokes sit one level down, as { "array": [...] }, so that inner object gets its
            // own check for a repeated key.
            static const char* const lineNames[] = { "array" };
            const Members lines(packageObjectOf(*members[Lines]), lineNames);
            if (lines.twice())
                return false;
            QList<Line>& list = page.m_lineList.ref();
            list.clear();
            const Value& strokes = arrayOf(lines[0]);
            list.reserve(int(strokes.Size()));
            for (const Value& entry : strokes.GetArray()) {
                // Appended first and then filled in place through last(); the reference holds
                // because nothing is appended until line returns.
                list.append(Line(nullptr));
                if (!Entities::line(packageObjectOf(entry), list.last()))
                    return false;
            }
        }
        if (members[Seen])
            page.m_seen = boolOf(members[Seen]);
        return true;
    }

    static bool definition(const Value& json, Definition& definition)
    {
        static const char* const names[] = { "name", "description", "image" };
        enum { Name, Description, Image };
        const Members members(json, names);
        if (members.twice())
            return false;
        definition.m_name = packageTextOf(members[Name]);
        definition.m_description = packageTextOf(members[Description]);
        if (members[Image])
            definition.m_image = packageTextOf(members[Image]);
        return true;
    }

    // Package::checkLimits on the document, with the points that scan
    // read counted.
    static bool withinLimits(const Value* pages, const Package::Limits& limits, const StrokeScan* scan)
    {
        // Runs before a page is built, so a document over the limits is turned away without
        // creating blocks. Repeated keys are tested here as well, since the counts would otherwise
        // rest on one of two values.
        const Value& array = arrayOf(pages);
        if (int(array.Size()) > limits.maxPages)
            return false;
        int i = 0;
        for (const Value& entry : array.GetArray()) {
            static const char* const names[] = { "blocks", "lines" };
            const Members page(packageObjectOf(entry), names);
            // The indices follow names: page[0] is blocks and page[1] is lines.
            if (page.twice() || int(arrayOf(page[0]).Size()) > limits.maxBlocks)
                return false;
            static const char* const lineNames[] = { "array" };
            const Members lines(page[1] ? packageObjectOf(*page[1]) : emptyJsonObject(), lineNames);
            const Value& strokes = arrayOf(lines[0]);
            if (lines.twice() || int(strokes.Size()) > limits.maxStrokes)
                return false;
            int j = 0;
            for (const Value& stroke : strokes.GetArray()) {
                static const char* const strokeNames[] = { "points" };
                const Members points(packageObjectOf(stroke), strokeNames);
                if (points.twice())
                    return false;
                // Points may stand in the document, in scan or in both: 3 in the array and 40 in
                // scan count as 43. The sum is kept in 64 bits, so adding the two cannot wrap
                // round an int.
                qint64 count = arrayOf(points[0]).Size();
                if (scan)
                    count += scan->count(i, j);
                if (count > limits.maxPoints)
                    return false;
                // i and j are positions in the arrays, by which scan is asked for a stroke, so
                // they advance for entries that are no object too.
                ++j;
            }
            ++i;
        }
        return true;
    }

    static bool package(const Value& root, const Package::Limits& limits, const StrokeScan* scan, Package& package)
    {
        static const char* const names[] = { "id", "name", "directory", "width", "height", "pages", "definitions" };
        enum { Id, Name, Directory, Width, Height, Pages, Definitions };
        const Members members(root, names);
        if (members.twice() || !withinLimits(members[Pages], limits, scan))
            return false;

        // Kept apart from package, which must stay unchanged when a later page or definition
        // fails.
        PageList pages;
        if (members[Pages]) {
            const Value& array = arrayOf(members[Pages]);
            QList<Page>& list = pages.ref();
            list.reserve(int(array.Size()));
            for (const Value& entry : array.GetArray()) {
                list.append(Page(nullptr));
                if (!Entities::page(packageObjectOf(entry), list.last()))
                    return false;
            }
        }
        DefinitionList definitions;
        if (members[Definitions]) {
            const Value& array = arrayOf(members[Definitions]);
            QList<Definition>& list = definitions.ref();
            list.reserve(int(array.Size()));
            for (const Value& entry : array.GetArray()) {
                list.append(Definition(nullptr));
                if (!Entities::definition(packageObjectOf(entry), list.last()))
                    return false;
            }
        }

        // From here on nothing returns false, so package may be written. An absent key leaves the
        // value the package already has.
        if (members[Id])
            package.m_databaseId = databaseId(*members[Id]);
        if (members[Name])
            package.m_name = packageTextOf(members[Name]);
        if (members[Directory])
            package.m_directory = packageTextOf(members[Directory]);
        if (members[Width]) {
            package.m_width = intOf(members[Width]);
            // Exactly 1200 is converted, independently of the height: 1200 by 800 comes out as
            // 1280 by 720, and 1200 by 900 as 1280 by 900. The range test follows, so 0 or 20000
            // ends as the default.
            if (package.m_width == 1200)
                package.m_width = 1280;
            if (package.m_width < 1 || package.m_width > cst_text_max_size)
                package.m_width = cst_text_default_width;
        }
        if (members[Height]) {
            package.m_height = intOf(members[Height]);
            if (package.m_height == 800)
                package.m_height = 720;
            if (package.m_height < 1 || package.m_height > cst_text_max_size)
                package.m_height = cst_text_default_height;
        }
        // The swap leaves the package's former pages in the local list, which goes away on return.
        // A pages key that holds no array swaps in an empty list, while an absent key keeps the
        // former pages.
        if (members[Pages])
            package.m_pageList.ref().swap(pages.ref());
        if (members[Definitions])
            package.m_definitionList.ref().swap(definitions.ref());
        return true;
    }
};

bool PackageTextReader::read(const QByteArray& text, const Package::Limits& limits, const StrokeScan* scan,
                             Package& package)
{
    rapidjson::Document document;
    // Members walks the root without a type test of its own, so a top level that is no object has
    // to stop here.
    if (!parsePackageText(text, document) || !document.IsObject())
        return false;
    // document owns the values that Members points to and lives until this call returns. Texts are
    // copied into QStrings, so the package keeps nothing of it. Of scan only the counts are used;
    // its points are not put into the package here.
    return Entities::package(document, limits, scan, package);
}

} // namespace tesyra::datamodel
