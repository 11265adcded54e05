/*
 * Implements the page's change signals, its block access for QML and its JSON form. Property
 * setters compare first and emit on a real change, while read, clean and mergeAnswers assign
 * members directly and emit nothing themselves. Calls that take a block id go to m_blockList, and
 * stored blocks handed out by addBlock or the QML list are first marked as C++ owned. JSON text
 * enters through fromJson, which passes the object under "page" to read; toJson wraps the result
 * of write under the same key.
 */
#include "datamodel/page.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QQmlEngine>

#include "common/exception.h"

namespace tesyra::datamodel {

namespace {

// The initialiser runs the registrations once, during static initialisation. The names are spelled
// with their full namespace because Qt looks types up by name, and the properties and signals in
// the header use that spelling.
const int pageRegistered = [] {
    qRegisterMetaType<tesyra::datamodel::Page*>("tesyra::datamodel::Page*");
    qRegisterMetaType<tesyra::datamodel::Block*>("tesyra::datamodel::Block*");
    qRegisterMetaType<tesyra::datamodel::BlockList>("tesyra::datamodel::BlockList");
    qRegisterMetaType<QQmlListProperty<tesyra::datamodel::Block>>("QQmlListProperty<tesyra::datamodel::Block>");
    return 0;
}();

// Blocks that the page keeps must never be collected by a QML engine.
void keepWithPage(QObject* object)
{
    // A QML engine takes over a parentless object returned by an invokable method unless its
    // ownership was set explicitly, so this has to happen before the pointer reaches QML.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

} // namespace

const int Page::cst_max_grid_count = 100;

Page::Page(QObject* parent)
    : DatabaseObject(parent)
{
    Q_UNUSED(pageRegistered);
    // Gives the background its "transparent" default, which the member declarations don't supply.
    // Inside a constructor the virtual call resolves to Page::clean.
    clean();
}

// Delegating first matters: clean runs before the body, so it can't wipe the name and description
// set here.
Page::Page(const QString& name, const QString& description, QObject* parent)
    : Page(parent)
{
    m_name = name;
    m_description = description;
}

Page::Page(const Page& other)
    : DatabaseObject(other)
    , m_name(other.m_name)
    , m_description(other.m_description)
    , m_dateTime(other.m_dateTime)
    , m_blockList(other.m_blockList)
    , m_backgroundColor(other.m_backgroundColor)
    , m_backgroundImage(other.m_backgroundImage)
    , m_rowNumber(other.m_rowNumber)
    , m_columnNumber(other.m_columnNumber)
    , m_preview(other.m_preview)
    , m_lineList(other.m_lineList)
    , m_seen(other.m_seen)
{
}

// Name, description, date and blocks are assigned silently; the remaining page fields go through
// their setters, so listeners hear about those that differ.
Page& Page::operator=(const Page& other)
{
    if (this == &other)
        return *this;
    DatabaseObject::operator=(other);
    m_name = other.m_name;
    m_description = other.m_description;
    m_dateTime = other.m_dateTime;
    m_blockList = other.m_blockList;
    setBackgroundColor(other.m_backgroundColor);
    setBackgroundImage(other.m_backgroundImage);
    setRowNumber(other.m_rowNumber);
    setColumnNumber(other.m_columnNumber);
    setPreview(other.m_preview);
    setLineList(other.m_lineList);
    setSeen(other.m_seen);
    return *this;
}

Page::~Page() = default;

// Numbers and the flag are compared before the texts, and the two lists come last, so a cheap
// difference ends the chain before the lists are walked.
bool Page::operator==(const Page& other) const
{
    return DatabaseObject::operator==(other) && m_rowNumber == other.m_rowNumber
           && m_columnNumber == other.m_columnNumber && m_seen == other.m_seen && m_name == other.m_name
           && m_description == other.m_description && m_dateTime == other.m_dateTime
           && m_backgroundColor == other.m_backgroundColor && m_backgroundImage == other.m_backgroundImage
           && m_preview == other.m_preview && m_blockList == other.m_blockList && m_lineList == other.m_lineList;
}

QQmlListProperty<Block> Page::blockQmlList()
{
    // The page is passed twice: as the owning object and as the data pointer that both callbacks
    // cast back to Page. With just count and at callbacks, QML can read the list but not append to
    // it or clear it.
    return QQmlListProperty<Block>(this, this, &Page::qmlBlockCount, &Page::qmlBlockAt);
}

int Page::qmlBlockCount(QQmlListProperty<Block>* property)
{
    return static_cast<Page*>(property->data)->blockCount();
}

Block* Page::qmlBlockAt(QQmlListProperty<Block>* property, int index)
{
    BlockList& list = static_cast<Page*>(property->data)->m_blockList;
    if (index < 0 || index >= list.size())
        return nullptr;
    Block* block = list.at(index);
    keepWithPage(block);
    return block;
}

void Page::setName(QString name)
{
    // Returning on an equal value keeps a two-way binding from signalling back and forth; the
    // other setters follow the same pattern.
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Page::setDescription(QString description)
{
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged(m_description);
}

void Page::setDateTime(QDateTime dateTime)
{
    if (m_dateTime == dateTime)
        return;
    m_dateTime = dateTime;
    emit dateTimeChanged(m_dateTime);
}

void Page::setBlockList(BlockList blockList)
{
    // Compares whole lists, then replaces the list and signals once. addBlock, updateBlock and
    // removeBlock change the list in place and don't emit this signal.
    if (m_blockList == blockList)
        return;
    m_blockList = blockList;
    emit blockListChanged(m_blockList);
}

void Page::setBackgroundColor(QString backgroundColor)
{
    if (m_backgroundColor == backgroundColor)
        return;
    m_backgroundColor = backgroundColor;
    emit backgroundColorChanged(m_backgroundColor);
}

void Page::setBackgroundImage(QString backgroundImage)
{
    if (m_backgroundImage == backgroundImage)
        return;
    m_backgroundImage = backgroundImage;
    emit backgroundImageChanged(m_backgroundImage);
}

void Page::setRowNumber(int rowNumber)
{
    if (m_rowNumber == rowNumber)
        return;
    m_rowNumber = rowNumber;
    emit rowNumberChanged(m_rowNumber);
}

void Page::setColumnNumber(int columnNumber)
{
    if (m_columnNumber == columnNumber)
        return;
    m_columnNumber = columnNumber;
    emit columnNumberChanged(m_columnNumber);
}

void Page::setPreview(QString preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    emit previewChanged(m_preview);
}

void Page::setLineList(LineList lineList)
{
    if (m_lineList == lineList)
        return;
    m_lineList = lineList;
    emit lineListChanged(m_lineList);
}

void Page::setSeen(bool seen)
{
    if (m_seen == seen)
        return;
    m_seen = seen;
    emit seenChanged(m_seen);
}

void Page::clean()
{
    DatabaseObject::clean();
    m_name.clear();
    m_description.clear();
    m_dateTime = QDateTime();
    m_backgroundColor = QStringLiteral("transparent");
    m_backgroundImage.clear();
    m_rowNumber = 3;
    m_columnNumber = 3;
    m_preview.clear();
    m_lineList.clear();
    m_seen = false;
}

// Replaces this page's state by assignment instead of combining the two pages; null leaves it as
// it is.
void Page::merge(Page* other)
{
    if (other)
        *this = *other;
}

void Page::mergeAnswers(Page* other)
{
    if (!other || other == this)
        return;
    // Blocks are paired by position, not by id, so answers are taken over just when both pages
    // have equally many. With 3 blocks here and 2 in other, no answers move, yet the strokes and
    // the seen flag below are still copied.
    if (m_blockList.size() == other->m_blockList.size()) {
        for (int i = 0; i < m_blockList.size(); ++i)
            m_blockList.at(i)->mergeAnswers(other->m_blockList.at(i));
    }
    m_lineList = other->m_lineList;
    m_seen = other->m_seen;
}

Page* Page::clone() const
{
    return new Page(*this);
}

Block* Page::addBlock(Block* block)
{
    if (!block)
        return nullptr;
    // The size before the call is how a refused block is noticed: if the list held 2 blocks and
    // still holds 2 after add, nothing was stored and last() would return an older block.
    const int before = m_blockList.size();
    m_blockList.add(block);
    if (m_blockList.size() == before)
        return nullptr; // a block without a kind has no copy to store
    Block* stored = m_blockList.last();
    keepWithPage(stored);
    return stored;
}

bool Page::updateBlock(int id, Block* block)
{
    // A null block or an unknown id gives false before the list is touched; otherwise the list's
    // own result is passed on.
    if (!block || !m_blockList.exists(id))
        return false;
    return m_blockList.update(id, block);
}

Block* Page::getNewBlock(QString type)
{
    Q_UNUSED(type);
    return nullptr;
}

Block* Page::getBlock(int id)
{
    if (!m_blockList.exists(id))
        return nullptr;
    // Changes to the clone don't reach the page until it is handed back through updateBlock.
    return m_blockList.get(id)->clone();
}

bool Page::existsBlock(int id)
{
    return m_blockList.exists(id);
}

bool Page::removeBlock(int id)
{
    if (!m_blockList.exists(id))
        return false;
    return m_blockList.remove(id);
}

int Page::blockCount()
{
    return m_blockList.size();
}

LineList* Page::getLineList()
{
    return new LineList(m_lineList);
}

void Page::updateLineList(LineList* lineList)
{
    if (lineList)
        m_lineList.merge(lineList);
}

// Sums what each block reports, so a page without blocks gives 0.
int Page::getQuestionCount()
{
    int count = 0;
    for (int i = 0; i < m_blockList.size(); ++i)
        count += m_blockList.at(i)->getQuestionCount();
    return count;
}

int Page::getGoodAnswerCount()
{
    int count = 0;
    for (int i = 0; i < m_blockList.size(); ++i)
        count += m_blockList.at(i)->getGoodAnswerCount();
    return count;
}

// Clears answers block by block; the strokes and the seen flag stay as they are.
void Page::resetAnswers()
{
    for (int i = 0; i < m_blockList.size(); ++i)
        m_blockList.at(i)->resetAnswers();
}

// Fields whose key is absent keep their current value, so reading into a used page overlays it.
// The blocks are the exception: without a "blocks" key the list is given an empty array to read.
// Members are set directly, without change signals.
void Page::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    m_blockList.read(json.value(QStringLiteral("blocks")).toArray());
    const auto end = json.constEnd();
    auto it = json.constFind(QStringLiteral("background"));
    if (it != end)
        m_backgroundColor = it.value().toString();
    it = json.constFind(QStringLiteral("image"));
    if (it != end)
        m_backgroundImage = it.value().toString();
    it = json.constFind(QStringLiteral("preview"));
    if (it != end)
        m_preview = it.value().toString();
    // Counts outside 1 to 100 read as the default grid.
    const auto gridCount = [](const QJsonValue& value) {
        // Anything that isn't a whole number becomes 0 here and so falls back as well: 100 stays
        // 100, while 0, 101, 2.5 and the text "4" all give 3.
        const int count = value.toInt(0);
        return count >= 1 && count <= cst_max_grid_count ? count : 3;
    };
    it = json.constFind(QStringLiteral("rowNumber"));
    if (it != end)
        m_rowNumber = gridCount(it.value());
    it = json.constFind(QStringLiteral("columnNumber"));
    if (it != end)
        m_columnNumber = gridCount(it.value());
    it = json.constFind(QStringLiteral("lines"));
    if (it != end)
        m_lineList.read(it.value().toObject());
    it = json.constFind(QStringLiteral("seen"));
    if (it != end)
        m_seen = it.value().toBool(false);
}

QJsonObject Page::write() const
{
    QJsonObject json = DatabaseObject::write();
    // Inserted after the base class has written its part, so this value wins should the key
    // already be there.
    json.insert(QStringLiteral("index"), id());
    json.insert(QStringLiteral("blocks"), m_blockList.writeArray());
    json.insert(QStringLiteral("background"), m_backgroundColor);
    json.insert(QStringLiteral("image"), m_backgroundImage);
    json.insert(QStringLiteral("rowNumber"), m_rowNumber);
    json.insert(QStringLiteral("columnNumber"), m_columnNumber);
    json.insert(QStringLiteral("preview"), m_preview);
    json.insert(QStringLiteral("lines"), m_lineList.write());
    json.insert(QStringLiteral("seen"), m_seen);
    return json;
}

bool Page::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Checked before read, so a parse error can't leave the page half changed. Valid JSON without
    // a "page" object passes an empty object to read and still returns true.
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    read(document.object().value(QStringLiteral("page")).toObject());
    return true;
}

QByteArray Page::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("page"), write());
    return QJsonDocument(root).toJson(format);
}

} // namespace tesyra::datamodel
