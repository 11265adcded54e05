/*
 * Keeps the state of a picture block and moves it between memory, JSON and other blocks.
 * Assignment goes through the setters, so a picture field that differs announces its change, while
 * clean() and read() write those fields directly and emit none of this class's signals. compare()
 * and merge() accept a plain Block pointer and act only when it turns out to be a picture block.
 */
#include "datamodel/blockimage.h"

namespace tesyra::datamodel {

namespace {
const QString kFile = QStringLiteral("file");
const QString kFillMode = QStringLiteral("fillMode");
const QString kLink = QStringLiteral("link");
} // namespace

BlockImage::BlockImage(QObject* parent)
    : Block(QStringLiteral("image"), parent)
{
    // A virtual call made in a constructor stops at the class being built; the qualified name
    // makes that visible.
    BlockImage::clean();
}

BlockImage::BlockImage(const BlockImage& other)
    : Block(other)
{
    BlockImage::operator=(other);
}

BlockImage& BlockImage::operator=(const BlockImage& other)
{
    Block::operator=(other);
    setImage(other.m_image);
    setFillMode(other.m_fillMode);
    setLink(other.m_link);
    return *this;
}

BlockImage::~BlockImage() = default;

bool BlockImage::operator==(const BlockImage& other) const
{
    return Block::operator==(other) && m_image == other.m_image && m_fillMode == other.m_fillMode
           && m_link == other.m_link;
}

void BlockImage::clean()
{
    Block::clean();
    m_image.clear();
    m_fillMode = QStringLiteral("PreserveAspectFit");
    m_link.clear();
}

Block* BlockImage::clone() const
{
    return new BlockImage(*this);
}

bool BlockImage::compare(Block* other)
{
    const BlockImage* block = other ? other->asBlockImage() : nullptr;
    return block && *this == *block;
}

void BlockImage::merge(Block* other)
{
    if (const BlockImage* block = other ? other->asBlockImage() : nullptr)
        *this = *block;
}

void BlockImage::read(const QJsonObject& json)
{
    Block::read(json);
    m_image = json.value(kFile).toString();
    // An absent key keeps the current fill mode, so a fresh block stays at PreserveAspectFit. An
    // absent file key, in contrast, leaves the image empty.
    if (json.contains(kFillMode))
        m_fillMode = json.value(kFillMode).toString();
    if (json.contains(kLink))
        m_link = json.value(kLink).toString();
}

QJsonObject BlockImage::write() const
{
    QJsonObject json = Block::write();
    json.insert(kFile, m_image);
    json.insert(kFillMode, m_fillMode);
    json.insert(kLink, m_link);
    return json;
}

BlockImage* BlockImage::asQmlBlockImage()
{
    // The QML engine may take over and destroy a parentless QObject returned by an invokable
    // method, so ownership is dealt with before the pointer leaves.
    keepCppOwnership(this);
    return this;
}

void BlockImage::setImage(const QString& image)
{
    if (m_image == image)
        return;
    m_image = image;
    emit imageChanged(m_image);
}

void BlockImage::setFillMode(const QString& fillMode)
{
    if (m_fillMode == fillMode)
        return;
    m_fillMode = fillMode;
    emit fillModeChanged(m_fillMode);
}

void BlockImage::setLink(const QString& link)
{
    if (m_link == link)
        return;
    m_link = link;
    emit linkChanged(m_link);
}

} // namespace tesyra::datamodel
