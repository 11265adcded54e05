/*
 * Holds the state common to blocks and moves it between memory, JSON and QML. JSON text comes in
 * through fromJson(), which parses it and passes the "block" object to the virtual read();
 * toJson() goes the other way through the virtual write(). Copying and merging run through the
 * setters, so listeners hear about each field that changes, while read() fills the fields
 * directly. The conversions to a specific kind return null here and the question counts are zero,
 * which is the answer for a block that doesn't override them.
 */
#include "datamodel/block.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QQmlEngine>

#include "common/exception.h"
#include "common/jsonutils.h"

namespace tesyra::datamodel {

namespace {

// Keys shared by read() and write(). Changing one changes the stored format, so documents saved
// with the old key would lose that field on reading.
const QString kType = QStringLiteral("type");
const QString kLinked = QStringLiteral("linked");
const QString kPosition = QStringLiteral("position");
const QString kTop = QStringLiteral("top");
const QString kBottom = QStringLiteral("bottom");
const QString kBackground = QStringLiteral("background");
const QString kMarginTop = QStringLiteral("margin_top");
const QString kMarginBottom = QStringLiteral("margin_bottom");
const QString kMarginLeft = QStringLiteral("margin_left");
const QString kMarginRight = QStringLiteral("margin_right");

// Lists the cells of a rectangle row by row. Rows and columns count from 0 with both ends
// included, while cells count from 1. With cols 4, rows 1 to 2 and columns 1 to 2, row 1 gives
// 1*4+1+1 = 6 and then 7, and row 2 gives 10 and 11. A maximum below its minimum gives an empty
// list.
QList<int> cellsFromCorner(int cols, int rowMin, int rowMax, int colMin, int colMax)
{
    QList<int> cells;
    for (int row = rowMin; row <= rowMax; ++row) {
        for (int col = colMin; col <= colMax; ++col)
            cells.append(row * cols + 1 + col);
    }
    return cells;
}

// A margin when the document holds one; otherwise the current value.
void readMargin(const QJsonObject& json, const QString& key, int& field)
{
    // A key that is present but holds no whole number sets the margin to 0; only a missing key
    // leaves the field alone.
    const auto it = json.constFind(key);
    if (it != json.constEnd())
        field = it.value().toInt(0);
}

} // namespace

Block::Block(const QString& type, QObject* parent)
    : DatabaseObject(parent)
    , m_type(type)
{
}

// The members first take their defaults from the header, so the setters called by the assignment
// compare against initialised values.
Block::Block(const Block& other)
    : DatabaseObject(other)
{
    Block::operator=(other);
}

Block& Block::operator=(const Block& other)
{
    if (this == &other)
        return *this;
    // The base part goes first, then each field through its setter, which emits only where the
    // values differ.
    DatabaseObject::operator=(other);
    setType(other.m_type);
    setLinked(other.m_linked);
    setPosition(other.m_position);
    setTop(other.m_top);
    setBottom(other.m_bottom);
    setSelected(other.m_selected);
    setEdited(other.m_edited);
    setBackgroundColor(other.m_backgroundColor);
    setMarginTop(other.m_marginTop);
    setMarginBottom(other.m_marginBottom);
    setMarginLeft(other.m_marginLeft);
    setMarginRight(other.m_marginRight);
    return *this;
}

Block::~Block() = default;

// The selected and edited flags are left out: two blocks that differ only in those are equal,
// although assignment copies both.
bool Block::operator==(const Block& other) const
{
    return DatabaseObject::operator==(other) && m_type == other.m_type && m_linked == other.m_linked
           && m_position == other.m_position && m_top == other.m_top && m_bottom == other.m_bottom
           && m_backgroundColor == other.m_backgroundColor && m_marginTop == other.m_marginTop
           && m_marginBottom == other.m_marginBottom && m_marginLeft == other.m_marginLeft
           && m_marginRight == other.m_marginRight;
}

// Adds nothing to the base's clean(): the fields declared in Block are not reset here.
void Block::clean()
{
    DatabaseObject::clean();
}

Block* Block::clone() const
{
    return nullptr;
}

// False for null. Only the base and Block fields are compared here; a kind with fields of its own
// has to override this to include them.
bool Block::compare(Block* other)
{
    return other && *this == *other;
}

// Takes over every field that assignment copies, replacing the current values instead of combining
// them. Null leaves the block as it is.
void Block::merge(Block* other)
{
    if (other)
        Block::operator=(*other);
}

void Block::mergeAnswers(Block*)
{
}

void Block::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    // Comes after the base's read so that the id ends as -1 whatever the JSON held.
    storeDatabaseId(-1);
    // From here to the background, a missing key yields an empty string or list, replacing the
    // earlier value. No change signals are emitted.
    m_type = json.value(kType).toString();
    m_linked = common::JsonUtils::readArrayInt(json.value(kLinked).toArray());
    m_position = common::JsonUtils::readArrayInt(json.value(kPosition).toArray());
    m_top = json.value(kTop).toString();
    m_bottom = json.value(kBottom).toString();
    m_backgroundColor = json.value(kBackground).toString();
    // Written by write(): read back so that a saved page keeps its margins.
    readMargin(json, kMarginTop, m_marginTop);
    readMargin(json, kMarginBottom, m_marginBottom);
    readMargin(json, kMarginLeft, m_marginLeft);
    readMargin(json, kMarginRight, m_marginRight);
}

QJsonObject Block::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(kType, m_type);
    json.insert(kLinked, common::JsonUtils::writeArrayInt(m_linked));
    json.insert(kPosition, common::JsonUtils::writeArrayInt(m_position));
    // Top and bottom are written only when set; read() turns the missing key back into an empty
    // string, so the round trip holds.
    if (!m_top.isEmpty())
        json.insert(kTop, m_top);
    if (!m_bottom.isEmpty())
        json.insert(kBottom, m_bottom);
    json.insert(kBackground, m_backgroundColor);
    json.insert(kMarginTop, m_marginTop);
    json.insert(kMarginBottom, m_marginBottom);
    json.insert(kMarginLeft, m_marginLeft);
    json.insert(kMarginRight, m_marginRight);
    return json;
}

BlockText* Block::asQmlBlockText()
{
    return nullptr;
}
BlockImage* Block::asQmlBlockImage()
{
    return nullptr;
}
BlockVideo* Block::asQmlBlockVideo()
{
    return nullptr;
}
BlockLink* Block::asQmlBlockLink()
{
    return nullptr;
}
BlockInputText* Block::asQmlBlockInputText()
{
    return nullptr;
}
BlockQuiz* Block::asQmlBlockQuiz()
{
    return nullptr;
}

BlockText* Block::asBlockText()
{
    return nullptr;
}
const BlockText* Block::asBlockText() const
{
    return nullptr;
}
BlockImage* Block::asBlockImage()
{
    return nullptr;
}
const BlockImage* Block::asBlockImage() const
{
    return nullptr;
}
BlockVideo* Block::asBlockVideo()
{
    return nullptr;
}
const BlockVideo* Block::asBlockVideo() const
{
    return nullptr;
}
BlockLink* Block::asBlockLink()
{
    return nullptr;
}
const BlockLink* Block::asBlockLink() const
{
    return nullptr;
}
BlockInputText* Block::asBlockInputText()
{
    return nullptr;
}
const BlockInputText* Block::asBlockInputText() const
{
    return nullptr;
}
BlockQuiz* Block::asBlockQuiz()
{
    return nullptr;
}
const BlockQuiz* Block::asBlockQuiz() const
{
    return nullptr;
}

// Returns true only when the cells differ from the current ones. If the position is already 6, 7,
// 10, 11, asking for rows 1 to 2 and columns 1 to 2 of a 4-column grid returns false.
bool Block::setPositionFromCorner(int cols, int rowMin, int rowMax, int colMin, int colMax)
{
    QList<int> cells = cellsFromCorner(cols, rowMin, rowMax, colMin, colMax);
    if (cells == m_position)
        return false;
    m_position = cells;
    return true;
}

// Order counts: 6, 7 does not match 7, 6.
bool Block::comparePosition(const QList<int>& other) const
{
    return m_position == other;
}

int Block::getQuestionCount()
{
    return 0;
}

int Block::getGoodAnswerCount()
{
    return 0;
}

void Block::resetAnswers()
{
}

bool Block::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Thrown before read() runs, so no field has been touched yet. The message carries the
    // parser's byte offset and its description.
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    // A virtual call, so a kind's override reads its own fields too. Valid JSON without a "block"
    // object arrives here as an empty object and is read as one, not reported as an error.
    read(document.object().value(QStringLiteral("block")).toObject());
    return true;
}

QByteArray Block::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("block"), write());
    return QJsonDocument(root).toJson(format);
}

void Block::setType(const QString& type)
{
    // The same guard opens the setters that emit: an equal value sends no signal, which keeps two
    // properties bound to each other from looping.
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged(m_type);
}

void Block::setLinked(const QList<int>& linked)
{
    if (m_linked == linked)
        return;
    // Stored before the signal goes out, so a slot that reads the property back sees the new list.
    m_linked = linked;
    emit linkedChanged(m_linked);
}

void Block::setPosition(const QList<int>& position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit positionChanged(m_position);
}

// Replaces the whole list with one cell: 5 gives a list holding just 5.
void Block::setPosition(int position)
{
    m_position = QList<int> { position };
}

void Block::setTop(const QString& top)
{
    if (m_top == top)
        return;
    m_top = top;
    emit topChanged(m_top);
}

void Block::setBottom(const QString& bottom)
{
    if (m_bottom == bottom)
        return;
    m_bottom = bottom;
    // The NOTIFY of the bottom property names this signal, so its spelling has to stay the same in
    // both places.
    emit nottomChanged(m_bottom);
}

void Block::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    emit selectedChanged(m_selected);
}

void Block::setEdited(bool edited)
{
    if (m_edited == edited)
        return;
    m_edited = edited;
    emit editedChanged(m_edited);
}

void Block::setBackgroundColor(const QString& backgroundColor)
{
    if (m_backgroundColor == backgroundColor)
        return;
    m_backgroundColor = backgroundColor;
    emit backgroundColorChanged(m_backgroundColor);
}

void Block::setMarginTop(int marginTop)
{
    if (m_marginTop == marginTop)
        return;
    m_marginTop = marginTop;
    emit marginTopChanged(m_marginTop);
}

void Block::setMarginBottom(int marginBottom)
{
    if (m_marginBottom == marginBottom)
        return;
    m_marginBottom = marginBottom;
    emit marginBottomChanged(m_marginBottom);
}

void Block::setMarginLeft(int marginLeft)
{
    if (m_marginLeft == marginLeft)
        return;
    m_marginLeft = marginLeft;
    emit marginLeftChanged(m_marginLeft);
}

void Block::setMarginRight(int marginRight)
{
    if (m_marginRight == marginRight)
        return;
    m_marginRight = marginRight;
    emit marginRightChanged(m_marginRight);
}

// Repeating the ownership the object already reports is not idle: setting it explicitly stops the
// engine from taking over a parentless object that an invokable method returns to QML.
void Block::keepCppOwnership(QObject* object)
{
    // Objects that QML made (or explicitly gave to the engine) stay the
    // engine's; everything else must never be collected by it.
    if (object && QQmlEngine::objectOwnership(object) == QQmlEngine::CppOwnership)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

} // namespace tesyra::datamodel
