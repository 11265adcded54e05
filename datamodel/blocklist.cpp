/*
 * Owns the blocks of a page and picks the concrete class from the "type" text when reading JSON.
 * The read methods clear the list and then hand the array to readEntries(), which creates, fills
 * and appends one block per usable entry. Lookups by id or type go through the two indexOf()
 * overloads, which scan from the front and give the first match. Comparing, writing and updating
 * are left to the virtual methods of the blocks.
 */
#include "datamodel/blocklist.h"

#include <QJsonParseError>

#include "common/exception.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"

namespace tesyra::datamodel {

namespace {

// True for a block of one of the six kinds (those that can be cloned).
bool hasKind(const Block* block)
{
    // A new kind must be added here as well as in createBlock(); otherwise it could be read from
    // JSON but add() and push_back() would refuse it.
    return block
           && (block->asBlockText() || block->asBlockImage() || block->asBlockVideo() || block->asBlockLink()
               || block->asBlockInputText() || block->asBlockQuiz());
}

} // namespace

BlockList::BlockList() = default;

BlockList::BlockList(const BlockList& other)
    : common::GenericVirtualPtrContainerJson<Block>()
{
    BlockList::operator=(other);
}

BlockList::~BlockList() = default;

Block* BlockList::createBlock(const QString& type)
{
    // The match is exact and case-sensitive: "image" gives a block, "Image" gives null.
    if (type == QLatin1String("image"))
        return new BlockImage();
    if (type == QLatin1String("text"))
        return new BlockText();
    if (type == QLatin1String("video"))
        return new BlockVideo();
    if (type == QLatin1String("link"))
        return new BlockLink();
    if (type == QLatin1String("input_text"))
        return new BlockInputText();
    if (type == QLatin1String("quiz"))
        return new BlockQuiz();
    return nullptr;
}

void BlockList::readEntries(const QJsonArray& array)
{
    m_list.reserve(array.size());
    for (const QJsonValue& entry : array) {
        // An entry that is no object becomes an empty one, so its type is empty too and it is
        // skipped below. The rest of the array is still read.
        const QJsonObject object = entry.toObject();
        Block* block = createBlock(object.value(QStringLiteral("type")).toString());
        if (!block)
            continue;
        block->read(object);
        m_list.append(block);
    }
}

void BlockList::read(const QJsonArray& array)
{
    clear();
    readEntries(array);
}

void BlockList::read(const QJsonObject& object)
{
    // This form looks under "array", whereas toJson() and fromJson() use "block". An object
    // without "array" leaves the list empty.
    clear();
    readEntries(object.value(QStringLiteral("array")).toArray());
}

QJsonArray BlockList::writeArray() const
{
    QJsonArray array;
    for (const Block* block : m_list)
        array.append(block->write());
    return array;
}

BlockList& BlockList::operator=(const BlockList& other)
{
    // Clones keep their kinds; the base skips the null clone of a plain Block.
    common::GenericPtrContainer<Block>::operator=(other);
    return *this;
}

int BlockList::add(const Block* block)
{
    if (!hasKind(block))
        return -1;
    // The caller keeps its block; the list owns only the copy. The id returned below is that of
    // the caller's block.
    Block* copy = block->clone();
    if (!copy)
        return -1;
    m_list.append(copy);
    return block->id();
}

void BlockList::push_back(Block* block)
{
    // Stores the pointer itself, not a copy, so the caller must not delete a block that was
    // accepted.
    if (hasKind(block))
        m_list.append(block);
}

void BlockList::push_back(const Block* block)
{
    push_back(const_cast<Block*>(block));
}

int BlockList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i)->id() == id)
            return i;
    }
    return -1;
}

int BlockList::indexOf(const QString& type) const
{
    // Both sides are put in upper case, so get("Quiz") finds a block of type "quiz", although
    // createBlock() would not accept that spelling.
    const QString wanted = type.toUpper();
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i)->type().toUpper() == wanted)
            return i;
    }
    return -1;
}

Block* BlockList::get(int id)
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : m_list.at(index);
}

const Block* BlockList::get(int id) const
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : m_list.at(index);
}

Block* BlockList::get(const QString& type)
{
    const int index = indexOf(type);
    return index < 0 ? nullptr : m_list.at(index);
}

const Block* BlockList::get(const QString& type) const
{
    const int index = indexOf(type);
    return index < 0 ? nullptr : m_list.at(index);
}

bool BlockList::exists(int id) const
{
    return indexOf(id) >= 0;
}

bool BlockList::exists(const QString& type) const
{
    return indexOf(type) >= 0;
}

bool BlockList::remove(int id)
{
    // Searches from the end, so among duplicates the last one goes: with ids 4, 7, 4, remove(4)
    // deletes index 2, while get(4) returns index 0.
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i)->id() == id) {
            delete m_list.takeAt(i);
            return true;
        }
    }
    return false;
}

bool BlockList::update(int id, const Block* block)
{
    if (!block)
        return false;
    // The result tells whether the id was found, not whether data changed: merging a quiz into a
    // picture block does nothing and still gives true.
    const int index = indexOf(id);
    if (index < 0)
        return false;
    // merge never changes its argument.
    m_list.at(index)->merge(const_cast<Block*>(block));
    return true;
}

QStringList BlockList::typeList() const
{
    QStringList types;
    types.reserve(m_list.size());
    for (const Block* block : m_list)
        types.append(block->type());
    return types;
}

bool BlockList::operator==(const BlockList& other) const
{
    // Order matters, since blocks are compared position by position. Equal sizes are needed before
    // the loop may index the other list.
    if (m_list.size() != other.m_list.size())
        return false;
    for (int i = 0; i < m_list.size(); ++i) {
        if (!m_list.at(i)->compare(other.m_list.at(i)))
            return false;
    }
    return true;
}

bool BlockList::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Thrown before read() clears anything, which is what keeps the old blocks after a parse
    // error.
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    // Valid JSON without a "block" array counts as an empty page: the list is emptied and the
    // result is true.
    read(document.object().value(QStringLiteral("block")).toArray());
    return true;
}

QByteArray BlockList::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("block"), writeArray());
    return QJsonDocument(root).toJson(format);
}

} // namespace tesyra::datamodel
