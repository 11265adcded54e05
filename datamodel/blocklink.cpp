/*
 * Keeps a file link and its read-only flag, and copies, compares and serializes them on top of
 * what Block does. Each of those methods first runs its Block counterpart and then handles the two
 * fields here, so a new field has to be added to all of them.
 */
#include "datamodel/blocklink.h"

namespace tesyra::datamodel {

namespace {
// The member m_link is stored under "file"; read() and write() share these constants so that both
// sides use the same key.
const QString kLinkFile = QStringLiteral("file");
const QString kReadOnly = QStringLiteral("read_only");
} // namespace

BlockLink::BlockLink(QObject* parent)
    : Block(QStringLiteral("link"), parent)
{
    BlockLink::clean();
}

BlockLink::BlockLink(const BlockLink& other)
    : Block(other)
{
    BlockLink::operator=(other);
}

BlockLink& BlockLink::operator=(const BlockLink& other)
{
    Block::operator=(other);
    setLink(other.m_link);
    setReadOnly(other.m_readOnly);
    return *this;
}

BlockLink::~BlockLink() = default;

bool BlockLink::operator==(const BlockLink& other) const
{
    return Block::operator==(other) && m_link == other.m_link && m_readOnly == other.m_readOnly;
}

void BlockLink::clean()
{
    Block::clean();
    m_link.clear();
    m_readOnly = false;
}

Block* BlockLink::clone() const
{
    return new BlockLink(*this);
}

bool BlockLink::compare(Block* other)
{
    const BlockLink* block = other ? other->asBlockLink() : nullptr;
    return block && *this == *block;
}

void BlockLink::merge(Block* other)
{
    if (const BlockLink* block = other ? other->asBlockLink() : nullptr)
        *this = *block;
}

void BlockLink::read(const QJsonObject& json)
{
    Block::read(json);
    m_link = json.value(kLinkFile).toString();
    // Without the key the flag keeps its value. With it, only a JSON boolean counts: the text
    // "true" is read as false.
    if (json.contains(kReadOnly))
        m_readOnly = json.value(kReadOnly).toBool(false);
}

QJsonObject BlockLink::write() const
{
    QJsonObject json = Block::write();
    json.insert(kLinkFile, m_link);
    json.insert(kReadOnly, m_readOnly);
    return json;
}

BlockLink* BlockLink::asQmlBlockLink()
{
    keepCppOwnership(this);
    return this;
}

void BlockLink::setLink(const QString& link)
{
    if (m_link == link)
        return;
    // Stored before the signal goes out, so a directly connected slot that calls link() gets the
    // new value.
    m_link = link;
    emit linkChanged(m_link);
}

void BlockLink::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged(m_readOnly);
}

} // namespace tesyra::datamodel
