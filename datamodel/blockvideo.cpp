/*
 * Implements a block that adds a video file name to Block. Each operation lets Block handle the
 * common part and then treats the name. The setter and assignment emit videoChanged when the name
 * differs, while clean() and read() change it without a signal.
 */
#include "datamodel/blockvideo.h"

namespace tesyra::datamodel {

namespace {
// The JSON key is "file" although the property is called video; renaming it would make stored
// blocks read back with an empty name.
const QString kVideoFile = QStringLiteral("file");
}

BlockVideo::BlockVideo(QObject* parent)
    : Block(QStringLiteral("video"), parent)
{
    BlockVideo::clean();
}

BlockVideo::BlockVideo(const BlockVideo& other)
    : Block(other)
{
    // The base constructor has copied just the Block part; the assignment brings in the file name.
    BlockVideo::operator=(other);
}

BlockVideo& BlockVideo::operator=(const BlockVideo& other)
{
    Block::operator=(other);
    // Going through the setter means that assigning an equal name stays silent.
    setVideo(other.m_video);
    return *this;
}

BlockVideo::~BlockVideo() = default;

bool BlockVideo::operator==(const BlockVideo& other) const
{
    return Block::operator==(other) && m_video == other.m_video;
}

void BlockVideo::clean()
{
    Block::clean();
    m_video.clear();
}

Block* BlockVideo::clone() const
{
    // The result is a separate heap object that this block keeps no pointer to.
    return new BlockVideo(*this);
}

bool BlockVideo::compare(Block* other)
{
    const BlockVideo* block = other ? other->asBlockVideo() : nullptr;
    return block && *this == *block;
}

void BlockVideo::merge(Block* other)
{
    // Takes over the whole other block. A null pointer or a block of another type leaves this one
    // as it was.
    if (const BlockVideo* block = other ? other->asBlockVideo() : nullptr)
        *this = *block;
}

void BlockVideo::read(const QJsonObject& json)
{
    Block::read(json);
    m_video = json.value(kVideoFile).toString();
}

QJsonObject BlockVideo::write() const
{
    QJsonObject json = Block::write();
    json.insert(kVideoFile, m_video);
    return json;
}

BlockVideo* BlockVideo::asQmlBlockVideo()
{
    // Has to happen before the pointer reaches QML, whose garbage collector could otherwise take
    // over a block without parent.
    keepCppOwnership(this);
    return this;
}

void BlockVideo::setVideo(const QString& video)
{
    if (m_video == video)
        return;
    // Stored before the signal, so a slot that calls video() already sees the new name.
    m_video = video;
    emit videoChanged(m_video);
}

} // namespace tesyra::datamodel
