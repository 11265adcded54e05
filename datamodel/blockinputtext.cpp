/*
 * Keeps a typed text together with the look of its field. The text counts as the answer:
 * mergeAnswers() and resetAnswers() touch it alone, while merge() and assignment take over the
 * whole block. Assignment runs through the setters, which stay silent for equal values; clean(),
 * read() and the two answer methods write the fields directly.
 */
#include "datamodel/blockinputtext.h"

namespace tesyra::datamodel {

namespace {
const QString kText = QStringLiteral("text");
const QString kPlaceholder = QStringLiteral("placeholder");
const QString kForeground = QStringLiteral("foreground_color");
const QString kBorder = QStringLiteral("border_color");

// The present value as a text; otherwise the current one.
void readIfPresent(const QJsonObject& json, const QString& key, QString& field)
{
    // A key that is present wins even when its value is no string: {"placeholder": null} empties
    // the field, because toString() gives an empty text, while {} leaves it as it was.
    const auto it = json.constFind(key);
    if (it != json.constEnd())
        field = it.value().toString();
}
} // namespace

BlockInputText::BlockInputText(QObject* parent)
    : Block(QStringLiteral("input_text"), parent)
{
    BlockInputText::clean();
}

BlockInputText::BlockInputText(const BlockInputText& other)
    : Block(other)
{
    // Nothing can be connected to the new object yet, so the signals of the setters called here
    // reach nobody.
    BlockInputText::operator=(other);
}

BlockInputText& BlockInputText::operator=(const BlockInputText& other)
{
    Block::operator=(other);
    setText(other.m_text);
    setPlaceholder(other.m_placeholder);
    setForegroundColor(other.m_foregroundColor);
    setBorderColor(other.m_borderColor);
    return *this;
}

BlockInputText::~BlockInputText() = default;

bool BlockInputText::operator==(const BlockInputText& other) const
{
    return Block::operator==(other) && m_text == other.m_text && m_placeholder == other.m_placeholder
           && m_foregroundColor == other.m_foregroundColor && m_borderColor == other.m_borderColor;
}

void BlockInputText::clean()
{
    Block::clean();
    m_text.clear();
    m_placeholder.clear();
    // Comes after Block::clean(), so this kind's own background remains whatever the base has
    // stored. The field itself belongs to Block and is therefore set through a base method.
    storeBackgroundColor(QStringLiteral("#f5f5f5"));
    m_foregroundColor = QStringLiteral("black");
    m_borderColor = QStringLiteral("transparent");
}

Block* BlockInputText::clone() const
{
    return new BlockInputText(*this);
}

bool BlockInputText::compare(Block* other)
{
    const BlockInputText* block = other ? other->asBlockInputText() : nullptr;
    return block && *this == *block;
}

void BlockInputText::merge(Block* other)
{
    if (const BlockInputText* block = other ? other->asBlockInputText() : nullptr)
        *this = *block;
}

void BlockInputText::mergeAnswers(Block* other)
{
    // Takes only the typed text; placeholder and colours stay those of this block. A null or a
    // block of another kind changes nothing.
    if (const BlockInputText* block = other ? other->asBlockInputText() : nullptr)
        m_text = block->m_text;
}

void BlockInputText::read(const QJsonObject& json)
{
    Block::read(json);
    // Unlike the three fields below, the text does not survive a missing key: reading a block
    // without an answer empties the old one.
    m_text = json.value(kText).toString();
    readIfPresent(json, kPlaceholder, m_placeholder);
    readIfPresent(json, kForeground, m_foregroundColor);
    readIfPresent(json, kBorder, m_borderColor);
}

QJsonObject BlockInputText::write() const
{
    // Starts from the base's object and adds to it. Empty texts are written too, so reading the
    // result back also clears a placeholder that the target block still holds.
    QJsonObject json = Block::write();
    json.insert(kText, m_text);
    json.insert(kPlaceholder, m_placeholder);
    json.insert(kForeground, m_foregroundColor);
    json.insert(kBorder, m_borderColor);
    return json;
}

BlockInputText* BlockInputText::asQmlBlockInputText()
{
    keepCppOwnership(this);
    return this;
}

void BlockInputText::resetAnswers()
{
    m_text.clear();
}

void BlockInputText::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

void BlockInputText::setPlaceholder(const QString& placeholder)
{
    if (m_placeholder == placeholder)
        return;
    m_placeholder = placeholder;
    emit placeholderChanged(m_placeholder);
}

void BlockInputText::setForegroundColor(const QString& foregroundColor)
{
    if (m_foregroundColor == foregroundColor)
        return;
    m_foregroundColor = foregroundColor;
    emit foregroundColorChanged(m_foregroundColor);
}

void BlockInputText::setBorderColor(const QString& borderColor)
{
    if (m_borderColor == borderColor)
        return;
    m_borderColor = borderColor;
    emit borderColorChanged(m_borderColor);
}

} // namespace tesyra::datamodel
