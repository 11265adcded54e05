/*
 * Implements a block whose one field of its own is a text. Copying, comparing, cleaning, reading
 * and writing each run the Block part first and then handle the text. Assignment and setText()
 * announce a changed text, whereas clean(), read() and setCurrentText() store it silently.
 */
#include "datamodel/blocktext.h"

namespace tesyra::datamodel {

namespace {
// Key of the text in the block's JSON. The type name given to Block below is spelt the same but is
// a separate value.
const QString kTextBlockText = QStringLiteral("text");
}

BlockText::BlockText(QObject* parent)
    : Block(QStringLiteral("text"), parent)
{
    // The qualified name shows that this class's version runs; virtual calls in a constructor
    // don't reach further derived classes anyway.
    BlockText::clean();
}

BlockText::BlockText(const BlockText& other)
    : Block(other)
{
    BlockText::operator=(other);
}

BlockText& BlockText::operator=(const BlockText& other)
{
    Block::operator=(other);
    setText(other.m_text);
    return *this;
}

BlockText::~BlockText() = default;

bool BlockText::operator==(const BlockText& other) const
{
    return Block::operator==(other) && m_text == other.m_text;
}

void BlockText::clean()
{
    Block::clean();
    m_text.clear();
}

Block* BlockText::clone() const
{
    return new BlockText(*this);
}

bool BlockText::compare(Block* other)
{
    // A null pointer, or a block whose asBlockText() gives nullptr, counts as different.
    const BlockText* block = other ? other->asBlockText() : nullptr;
    return block && *this == *block;
}

void BlockText::merge(Block* other)
{
    // Replaces rather than combines: merging "b" into "a" leaves "b". Without a text block to copy
    // from, nothing changes.
    if (const BlockText* block = other ? other->asBlockText() : nullptr)
        *this = *block;
}

void BlockText::read(const QJsonObject& json)
{
    Block::read(json);
    // A missing or non-string value gives an empty string, so an earlier text doesn't survive a
    // read.
    m_text = json.value(kTextBlockText).toString();
}

QJsonObject BlockText::write() const
{
    QJsonObject json = Block::write();
    json.insert(kTextBlockText, m_text);
    return json;
}

BlockText* BlockText::asQmlBlockText()
{
    // QML may otherwise claim an object without parent that an invokable returns, and delete it
    // while C++ still uses it.
    keepCppOwnership(this);
    return this;
}

void BlockText::setCurrentText(const QString& text)
{
    m_text = text;
}

void BlockText::setText(const QString& text)
{
    // The early return keeps two-way bindings from signalling each other without end.
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

} // namespace tesyra::datamodel
