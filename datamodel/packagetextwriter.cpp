/*
 * Writes a package as indented JSON text laid out as Qt does it, without building a JSON document
 * in memory first. PackageTextWriter::write walks the package, its definitions, pages, blocks and
 * strokes, and calls a Text object that appends to one growing buffer and keeps track of commas
 * and depth. Inside an object a value follows a key call, inside an array an element call, since
 * those two write what separates members. Keys go out in byte order, which most functions keep by
 * the order of their calls and writeBlock by a sorted list for each kind of block.
 */
#include "datamodel/packagetextwriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "common/jsonutils.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"

namespace tesyra::datamodel {

namespace {

// The text being written, in Qt's indented form: a container's members each
// on a line of their own, after a comma but the first; an empty container
// is its two brackets on two lines.
class Text
{
public:
    // The size of m_data is the room at hand, 65536 bytes to begin with; the length of the text so
    // far is m_size.
    Text() { m_data.resize(1 << 16); }

    // Cuts off the spare room and gives the buffer away, so it has to be the last call on a Text.
    QByteArray take()
    {
        m_data.truncate(int(m_size));
        return std::move(m_data);
    }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // The next member of an object, up to its value; name is plain ASCII
    // that needs no escape.
    template <size_t Size>
    void key(const char (&name)[Size])
    {
        // Size counts the literal's terminator, which is left out.
        key(name, Size - 1);
    }

    void key(const char* name, size_t size)
    {
        // Four more bytes for the two quotes, the colon and the space.
        char* out = next(size + 4);
        *out++ = '"';
        std::memcpy(out, name, size);
        out += size;
        *out++ = '"';
        *out++ = ':';
        *out++ = ' ';
        commit(out);
    }

    // The next element of an array, up to its value.
    void element() { commit(next(0)); }

    void boolean(bool value)
    {
        if (value)
            raw("true", 4);
        else
            raw("false", 5);
    }

    void integer(int value)
    {
        // The longest int, -2147483648, takes 11 characters.
        char* out = reserve(11);
        common::JsonUtils::appendDecimal(out, value);
        commit(out);
    }

    // A number as a text, as QString::number writes it.
    void decimalText(int value)
    {
        // The 11 characters of the longest int and two quotes.
        char* out = reserve(13);
        *out++ = '"';
        common::JsonUtils::appendDecimal(out, value);
        *out++ = '"';
        commit(out);
    }

    // A stroke point as the text "x;y".
    void point(const QPoint& point)
    {
        // Two ints of up to 11 characters, the semicolon and two quotes make 25. The point 12, -5
        // comes out as "12;-5".
        char* out = reserve(25);
        *out++ = '"';
        common::JsonUtils::appendDecimal(out, point.x());
        *out++ = ';';
        common::JsonUtils::appendDecimal(out, point.y());
        *out++ = '"';
        commit(out);
    }

    // Turns UTF-16 units into UTF-8 and escapes the quote, the backslash, control characters and
    // lone surrogates. Room for the longest outcome is taken once, so the loop writes without
    // testing for space.
    void string(const QString& text)
    {
        static const char hex[] = "0123456789abcdef";
        const ushort* p = text.utf16();
        const qint64 size = text.size();
        // At most six bytes a code unit: a \u escape.
        char* out = reserve(2 + 6 * size);
        *out++ = '"';
        for (qint64 i = 0; i < size; ++i) {
            const ushort u = p[i];
            // The branches follow the length in UTF-8: one byte below 0x80, two below 0x800, so
            // that 0xe9 gives c3 a9, then four for a surrogate pair and three for what is left.
            if (u < 0x80) {
                // From 0x20 to 0x7f all but the quote and the backslash go out as they are. What
                // remains of this branch needs an escape, whose backslash is written once, ahead
                // of the switch.
                if (u >= 0x20 && u != '"' && u != '\\') {
                    *out++ = char(u);
                    continue;
                }
                *out++ = '\\';
                switch (u) {
                case '"':
                    *out++ = '"';
                    break;
                case '\\':
                    *out++ = '\\';
                    break;
                case '\b':
                    *out++ = 'b';
                    break;
                case '\f':
                    *out++ = 'f';
                    break;
                case '\n':
                    *out++ = 'n';
                    break;
                case '\r':
                    *out++ = 'r';
                    break;
                case '\t':
                    *out++ = 't';
                    break;
                default:
                    out = unicodeEscape(out, u, hex);
                    break;
                }
            } else if (u < 0x800) {
                *out++ = char(0xc0 | (u >> 6));
                *out++ = char(0x80 | (u & 0x3f));
            } else if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(p[i + 1])) {
                // Moving i here takes the low half as well, so the pair becomes one character:
                // d83d and de00 give 1f600, written as f0 9f 98 80.
                const uint code = QChar::surrogateToUcs4(u, p[++i]);
                *out++ = char(0xf0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3f));
                *out++ = char(0x80 | ((code >> 6) & 0x3f));
                *out++ = char(0x80 | (code & 0x3f));
            } else if (QChar::isSurrogate(u)) {
                *out++ = '\\';
                out = unicodeEscape(out, u, hex);
            } else {
                *out++ = char(0xe0 | (u >> 12));
                *out++ = char(0x80 | ((u >> 6) & 0x3f));
                *out++ = char(0x80 | (u & 0x3f));
            }
        }
        *out++ = '"';
        commit(out);
    }

private:
    // "u" and four lower-case hex digits, after the backslash.
    static char* unicodeEscape(char* out, ushort u, const char* hex)
    {
        *out++ = 'u';
        *out++ = hex[(u >> 12) & 0xf];
        *out++ = hex[(u >> 8) & 0xf];
        *out++ = hex[(u >> 4) & 0xf];
        *out++ = hex[u & 0xf];
        return out;
    }

    void raw(const char* bytes, size_t size)
    {
        char* out = reserve(qint64(size));
        std::memcpy(out, bytes, size);
        commit(out + size);
    }

    // The bracket goes on the current line, behind the key or indent already written. Setting
    // m_first lets the new container's first member go without a comma.
    void open(char bracket)
    {
        char* out = reserve(1);
        *out++ = bracket;
        commit(out);
        ++m_depth;
        m_first = true;
    }

    void close(char bracket)
    {
        // Lowered before the indent is written, so the closing bracket lines up with the line its
        // container began on.
        --m_depth;
        char* out = reserve(2 + 4 * qint64(m_depth));
        *out++ = '\n';
        out = indent(out);
        *out++ = bracket;
        commit(out);
        // The enclosing container now holds this one.
        m_first = false;
        // Depth 0 means the outermost container was closed, and the text ends with a line break.
        if (m_depth == 0)
            raw("\n", 1);
    }

    // The comma, line break and indent before a member, with room for
    // extra more bytes after them.
    char* next(size_t extra)
    {
        // Room is taken for a comma even when none is written; commit counts only the bytes used.
        char* out = reserve(2 + 4 * qint64(m_depth) + qint64(extra));
        if (!m_first)
            *out++ = ',';
        m_first = false;
        *out++ = '\n';
        return indent(out);
    }

    char* indent(char* out) const
    {
        // Four blanks a level: a member at depth 2 starts after eight.
        const size_t blanks = 4 * size_t(m_depth);
        std::memset(out, ' ', blanks);
        return out + blanks;
    }

    // Room for size more bytes; where they go.
    char* reserve(qint64 size)
    {
        // Added in 64 bits, so a text too long for QByteArray's int size is noticed instead of
        // wrapping round.
        const qint64 needed = m_size + size;
        if (needed > m_data.size()) {
            if (needed > std::numeric_limits<int>::max())
                qBadAlloc();
            // At least doubles the room where int allows it, so a long text is copied only a few
            // times: 65536 bytes that need 10 more become 131072. Growing may move the buffer, so
            // a pointer from an earlier reserve must not be used afterwards.
            m_data.resize(
                int(std::min<qint64>(std::max(needed, 2 * qint64(m_data.size())), std::numeric_limits<int>::max())));
        }
        return m_data.data() + m_size;
    }

    // end is the place after the last byte written, within the room reserve gave. Bytes that were
    // not committed are overwritten by the next call.
    void commit(const char* end) { m_size = end - m_data.constData(); }

    QByteArray m_data;
    qint64 m_size = 0;
    int m_depth = 0;
    // One flag serves all depths: open sets it for the new container, and close clears it for the
    // one around.
    bool m_first = true;
};

// The members a block's document may hold; blockFields gives the ones of
// each kind in the order of their keys.
enum class Field {
    Background,
    Bottom,
    Id,
    Linked,
    MarginBottom,
    MarginLeft,
    MarginRight,
    MarginTop,
    Position,
    Top,
    Type,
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

// Indexed by the number of a Field, so both lists must keep the same order; a new key goes to the
// same place in each.
const char* const cst_field_names[] = {
    "background",   "bottom",      "id",         "linked",    "margin_bottom", "margin_left",
    "margin_right", "margin_top",  "position",   "top",       "type",          "text",
    "file",         "fillMode",    "link",       "read_only", "placeholder",   "foreground_color",
    "border_color", "kind",        "horizontal", "reveal",    "image",         "video",
    "question",     "description", "answer",     "choices",   "results",       "checked",
    "free_answer"
};

// Index into the lists of blockFields, which stand in this order; KindCount is their number and
// must stay last.
enum BlockKind { PlainBlock, TextBlock, ImageBlock, VideoBlock, LinkBlock, InputTextBlock, QuizBlock, KindCount };

// fields[i] and sizes[i] belong together. The key lengths are stored so that they need not be
// measured again for each block.
struct FieldList
{
    std::vector<Field> fields;
    std::vector<size_t> sizes;
};

// Qt orders an object's keys by their bytes.
FieldList sortedFields(std::vector<Field> extra)
{
    FieldList list;
    list.fields = { Field::Background,   Field::Bottom,     Field::Id,          Field::Linked,
                    Field::MarginBottom, Field::MarginLeft, Field::MarginRight, Field::MarginTop,
                    Field::Position,     Field::Top,        Field::Type };
    list.fields.insert(list.fields.end(), extra.begin(), extra.end());
    // "file" sorts before "fillMode", as e comes before l, and "link" before "linked", as it ends
    // first. An image block's keys thus begin background, bottom, file, fillMode, id, link,
    // linked.
    std::sort(list.fields.begin(), list.fields.end(),
              [](Field a, Field b) { return std::strcmp(cst_field_names[int(a)], cst_field_names[int(b)]) < 0; });
    // Measured after the sort, so the lengths follow the final order.
    for (Field field : list.fields)
        list.sizes.push_back(std::strlen(cst_field_names[int(field)]));
    return list;
}

const FieldList& blockFields(BlockKind kind)
{
    // Built on the first call and kept, since the order is the same for all blocks of a kind. The
    // rows follow BlockKind.
    static const FieldList lists[KindCount] = {
        sortedFields({}),
        sortedFields({ Field::Text }),
        sortedFields({ Field::File, Field::FillMode, Field::Link }),
        sortedFields({ Field::File }),
        sortedFields({ Field::File, Field::ReadOnly }),
        sortedFields({ Field::Text, Field::Placeholder, Field::Foreground, Field::Border }),
        sortedFields({ Field::Kind, Field::Horizontal, Field::Reveal, Field::Image, Field::Video, Field::Question,
                       Field::Description, Field::Answer, Field::Choices, Field::Results, Field::Checked,
                       Field::FreeAnswer }),
    };
    return lists[kind];
}

void intList(Text& text, const QList<int>& values)
{
    text.beginArray();
    for (int value : values) {
        text.element();
        text.integer(value);
    }
    text.endArray();
}

void boolList(Text& text, const QVector<bool>& values)
{
    text.beginArray();
    for (bool value : values) {
        text.element();
        text.boolean(value);
    }
    text.endArray();
}

void stringList(Text& text, const QStringList& values)
{
    text.beginArray();
    for (const QString& value : values) {
        text.element();
        text.string(value);
    }
    text.endArray();
}

// Block::write and the writes of its kinds.
void writeBlock(Text& text, const Block& block)
{
    // The first cast that succeeds decides the kind and the later ones are not tried, so at most
    // one of these pointers is set. A block for which all give null is written with the common
    // members alone.
    const BlockText* blockText = block.asBlockText();
    const BlockImage* image = blockText ? nullptr : block.asBlockImage();
    const BlockVideo* video = blockText || image ? nullptr : block.asBlockVideo();
    const BlockLink* link = blockText || image || video ? nullptr : block.asBlockLink();
    const BlockInputText* input = blockText || image || video || link ? nullptr : block.asBlockInputText();
    const BlockQuiz* quiz = blockText || image || video || link || input ? nullptr : block.asBlockQuiz();
    const BlockKind kind = blockText ? TextBlock
                           : image   ? ImageBlock
                           : video   ? VideoBlock
                           : link    ? LinkBlock
                           : input   ? InputTextBlock
                           : quiz    ? QuizBlock
                                     : PlainBlock;
    const FieldList& list = blockFields(kind);

    text.beginObject();
    for (size_t i = 0; i < list.fields.size(); ++i) {
        const Field field = list.fields[i];
        // Only the top and bottom texts are left out when empty.
        if ((field == Field::Top && block.top().isEmpty()) || (field == Field::Bottom && block.bottom().isEmpty()))
            continue;
        text.key(cst_field_names[int(field)], list.sizes[i]);
        // The field list is what makes the pointers usable below: a field that reads image, link,
        // input or quiz occurs only in lists where that pointer is set. A field added to another
        // kind's list needs its case adapted.
        switch (field) {
        case Field::Background:
            text.string(block.backgroundColor());
            break;
        case Field::Bottom:
            text.string(block.bottom());
            break;
        case Field::Id:
            // PackageTextReader passes this key over and gives the block -1.
            text.decimalText(block.databaseId());
            break;
        case Field::Linked:
            intList(text, block.linked());
            break;
        case Field::MarginBottom:
            text.integer(block.marginBottom());
            break;
        case Field::MarginLeft:
            text.integer(block.marginLeft());
            break;
        case Field::MarginRight:
            text.integer(block.marginRight());
            break;
        case Field::MarginTop:
            text.integer(block.marginTop());
            break;
        case Field::Position:
            intList(text, block.position());
            break;
        case Field::Top:
            text.string(block.top());
            break;
        case Field::Type:
            text.string(block.type());
            break;
        case Field::Text:
            // Text is in the lists of two kinds, so a null blockText means an input text block.
            text.string(blockText ? blockText->text() : input->text());
            break;
        case Field::File:
            // File is in the lists of three kinds; with image and video both null the block is a
            // link block.
            text.string(image ? image->image() : video ? video->video() : link->link());
            break;
        case Field::FillMode:
            text.string(image->fillMode());
            break;
        case Field::Link:
            text.string(image->link());
            break;
        case Field::ReadOnly:
            text.boolean(link->readOnly());
            break;
        case Field::Placeholder:
            text.string(input->placeholder());
            break;
        case Field::Foreground:
            text.string(input->foregroundColor());
            break;
        case Field::Border:
            text.string(input->borderColor());
            break;
        case Field::Kind:
            // The number of the enum value is what gets stored, and the reader casts it back, so
            // renumbering the enum would change the meaning of texts already written.
            text.integer(static_cast<int>(quiz->get_kind()));
            break;
        case Field::Horizontal:
            text.boolean(quiz->get_horizontal());
            break;
        case Field::Reveal:
            text.boolean(quiz->get_reveal());
            break;
        case Field::Image:
            text.string(quiz->get_image());
            break;
        case Field::Video:
            text.string(quiz->get_video());
            break;
        case Field::Question:
            text.string(quiz->get_question());
            break;
        case Field::Description:
            text.string(quiz->get_description());
            break;
        case Field::Answer:
            text.string(quiz->get_answer());
            break;
        case Field::Choices:
            stringList(text, quiz->get_choices());
            break;
        case Field::Results:
            boolList(text, quiz->get_results());
            break;
        case Field::Checked:
            boolList(text, quiz->get_checked());
            break;
        case Field::FreeAnswer:
            text.string(quiz->get_freeAnswer());
            break;
        }
    }
    text.endObject();
}

// Line::write.
void writeLine(Text& text, const Line& line)
{
    text.beginObject();
    // The byte order of the keys is kept by hand here and in the functions below, so a new key has
    // to go in at its sorted place.
    text.key("color");
    text.string(line.color());
    text.key("points");
    text.beginArray();
    for (const QPoint& point : line.points()) {
        text.element();
        text.point(point);
    }
    text.endArray();
    text.key("screen_height");
    text.integer(line.screenHeight());
    text.key("screen_width");
    text.integer(line.screenWidth());
    text.key("type");
    text.integer(line.type());
    text.key("width");
    text.integer(line.width());
    text.endObject();
}

// Page::write.
void writePage(Text& text, const Page& page)
{
    text.beginObject();
    text.key("background");
    text.string(page.backgroundColor());
    text.key("blocks");
    text.beginArray();
    // The list holds pointers that are followed without a test, so none may be null; the reader
    // keeps null blocks out of the list for its part.
    for (const Block* block : page.blockList().ref()) {
        text.element();
        writeBlock(text, *block);
    }
    text.endArray();
    text.key("columnNumber");
    text.integer(page.columnNumber());
    text.key("id");
    // Written as a text, which databaseId in the reader turns back into a number.
    text.decimalText(page.databaseId());
    text.key("image");
    text.string(page.backgroundImage());
    text.key("index");
    // index comes from page.id(), while id above comes from databaseId(). PackageTextReader takes
    // only id back.
    text.integer(page.id());
    text.key("lines");
    // The strokes are wrapped in an object whose one key is array, the form the reader unpacks.
    text.beginObject();
    text.key("array");
    text.beginArray();
    for (const Line& line : page.lineList().ref()) {
        text.element();
        writeLine(text, line);
    }
    text.endArray();
    text.endObject();
    text.key("preview");
    text.string(page.preview());
    text.key("rowNumber");
    text.integer(page.rowNumber());
    text.key("seen");
    text.boolean(page.seen());
    text.endObject();
}

// Definition::write.
void writeDefinition(Text& text, const Definition& definition)
{
    text.beginObject();
    text.key("description");
    text.string(definition.description());
    text.key("image");
    text.string(definition.image());
    text.key("name");
    text.string(definition.name());
    text.endObject();
}

} // namespace

QByteArray PackageTextWriter::write(const Package& package)
{
    Text text;
    text.beginObject();
    text.key("definitions");
    text.beginArray();
    for (const Definition& definition : package.definitionList().ref()) {
        text.element();
        writeDefinition(text, definition);
    }
    text.endArray();
    text.key("directory");
    text.string(package.directory());
    text.key("height");
    text.integer(package.height());
    text.key("id");
    text.decimalText(package.databaseId());
    text.key("name");
    text.string(package.name());
    text.key("pages");
    text.beginArray();
    for (const Page& page : package.pageList().ref()) {
        text.element();
        writePage(text, page);
    }
    text.endArray();
    text.key("width");
    text.integer(package.width());
    text.endObject();
    // Taken after the outer object is closed, which brings the depth back to 0 and adds the final
    // line break.
    return text.take();
}

} // namespace tesyra::datamodel
