/*
 * Holds a course document in memory and turns it into JSON text and back. Pages, resources and
 * glossary entries are stored by value in the member lists: the page getters hand out copies,
 * while the block, colour and grid calls edit the stored page in place. Reading text goes through
 * a scan that takes out the stroke points, then a fast reader, then Qt's parser as the fallback,
 * and the points are put back into the page list last. Writing mirrors this, with points spliced
 * into Qt's text of the rest. Change signals come from the property setters; reading, cleaning and
 * assigning write the fields directly.
 */
#include "datamodel/package.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonParseError>
#include <QQmlEngine>
#include <QSettings>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "common/jsonutils.h"
#include "datamodel/packagetextreader.h"
#include "datamodel/settingskeys.h"
#include "datamodel/strokescan.h"

namespace tesyra::datamodel {

namespace {

// The lambda runs once, during static initialization, and its return value is of no interest. The
// names are spelled with their full namespace because the meta-type system finds types by the text
// used in signals, properties and invokable methods.
const int packageRegistered = [] {
    qRegisterMetaType<tesyra::datamodel::Package*>("tesyra::datamodel::Package*");
    qRegisterMetaType<tesyra::datamodel::Package>("tesyra::datamodel::Package");
    qRegisterMetaType<tesyra::datamodel::PageList>("tesyra::datamodel::PageList");
    qRegisterMetaType<tesyra::datamodel::DefinitionList>("tesyra::datamodel::DefinitionList");
    qRegisterMetaType<QQmlListProperty<tesyra::datamodel::Page>>("QQmlListProperty<tesyra::datamodel::Page>");
    return 0;
}();

const int cst_default_width = 1280;
const int cst_default_height = 720;
// Largest width or height that read() accepts; the bound itself is still valid.
const int cst_max_size = 10000;

// A text that is no number, a zero and a negative value all give the fallback, so a broken setting
// can't turn a limit into one that refuses every document.
int positiveSetting(const QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    const int value = settings.value(key, fallback).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

Package::Package(QObject* parent)
    : DatabaseObject(parent)
{
    // The reference keeps the registration constant from counting as unused.
    Q_UNUSED(packageRegistered);
    clean();
}

Package::Package(const QString& name, QObject* parent)
    : Package(parent)
{
    m_name = name;
}

// Each data member is listed by hand here and again in operator=, operator==, swap() and clean().
// A new member has to be added to all five, or clone() and merge() would drop it without any
// error.
Package::Package(const Package& other)
    : DatabaseObject(other)
    , m_name(other.m_name)
    , m_directory(other.m_directory)
    , m_width(other.m_width)
    , m_height(other.m_height)
    , m_pageList(other.m_pageList)
    , m_resourcesList(other.m_resourcesList)
    , m_definitionList(other.m_definitionList)
{
}

// Members are assigned directly, so nameChanged, pageListChanged and the other signals declared in
// this class are not emitted.
Package& Package::operator=(const Package& other)
{
    if (this == &other)
        return *this;
    DatabaseObject::operator=(other);
    m_name = other.m_name;
    m_directory = other.m_directory;
    m_width = other.m_width;
    m_height = other.m_height;
    m_pageList = other.m_pageList;
    m_resourcesList = other.m_resourcesList;
    m_definitionList = other.m_definitionList;
    return *this;
}

Package::~Package() = default;

// The two integers are compared before the texts and lists, and the pages come last, so that
// packages that differ in something small are told apart without walking all their pages.
bool Package::operator==(const Package& other) const
{
    return DatabaseObject::operator==(other) && m_width == other.m_width && m_height == other.m_height
           && m_name == other.m_name && m_directory == other.m_directory && m_resourcesList == other.m_resourcesList
           && m_definitionList == other.m_definitionList && m_pageList == other.m_pageList;
}

QQmlListProperty<Page> Package::pageQmlList()
{
    // Only a count and an access function are given, so QML can read the list but has no way to
    // append to it or clear it.
    return QQmlListProperty<Page>(this, this, &Package::qmlPageCount, &Package::qmlPageAt);
}

int Package::qmlPageCount(QQmlListProperty<Page>* property)
{
    return static_cast<Package*>(property->data)->pageCount();
}

Page* Package::qmlPageAt(QQmlListProperty<Page>* property, int index)
{
    PageList& pages = static_cast<Package*>(property->data)->m_pageList;
    if (index < 0 || index >= pages.size())
        return nullptr;
    // This is the stored page itself, not a copy. It belongs to the list, so the QML engine must
    // be told not to delete it, and the pointer is good only while the entry stays where it is.
    Page* page = &pages.at(index);
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

// This setter and those below return early on an equal value, so a signal means a real change and
// two properties bound to each other settle instead of notifying without end.
void Package::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Package::setDirectory(QString directory)
{
    if (m_directory == directory)
        return;
    m_directory = directory;
    emit directoryChanged(m_directory);
}

void Package::setWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    emit widthChanged(m_width);
}

void Package::setHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    emit heightChanged(m_height);
}

void Package::setPageList(const PageList& pageList)
{
    // Compares the contents of both lists, so the cost grows with the pages. Edits through
    // addPage(), updatePage() and the like don't pass here and emit no pageListChanged from this
    // class.
    if (m_pageList == pageList)
        return;
    m_pageList = pageList;
    emit pageListChanged(m_pageList);
}

void Package::setResourcesList(QStringList resourcesList)
{
    if (m_resourcesList == resourcesList)
        return;
    m_resourcesList = resourcesList;
    emit resourcesListChanged(m_resourcesList);
}

void Package::setDefinitionList(DefinitionList definitionList)
{
    if (m_definitionList == definitionList)
        return;
    m_definitionList = definitionList;
    emit definitionListChanged(m_definitionList);
}

// Puts back the state of a new package, 1280 x 720 with empty lists, without the setters and so
// without their signals.
void Package::clean()
{
    DatabaseObject::clean();
    m_name.clear();
    m_directory.clear();
    m_width = cst_default_width;
    m_height = cst_default_height;
    m_pageList.clear();
    m_resourcesList.clear();
    m_definitionList.clear();
}

// Despite the name nothing is combined: other's content replaces this one's, identifiers included
// as far as the base class assigns them. Null leaves the package as it is.
void Package::merge(Package* other)
{
    if (other)
        *this = *other;
}

void Package::swap(Package& other)
{
    if (this == &other)
        return;
    // The own identifiers are kept aside because the two setters below overwrite them before other
    // can receive them.
    const int id = this->id();
    const int databaseId = this->databaseId();
    setId(other.id());
    setDatabaseId(other.databaseId());
    other.setId(id);
    other.setDatabaseId(databaseId);
    m_name.swap(other.m_name);
    m_directory.swap(other.m_directory);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    // Swapping the underlying lists exchanges only their internals, which is why no page is copied
    // and the pages keep their addresses.
    m_pageList.ref().swap(other.m_pageList.ref());
    m_resourcesList.swap(other.m_resourcesList);
    m_definitionList.ref().swap(other.m_definitionList.ref());
}

// Pages are paired by position, not by id, so both packages must hold the same pages in the same
// order. With different page counts nothing is merged at all.
void Package::mergeAnswers(Package* other)
{
    if (!other || other == this || m_pageList.size() != other->m_pageList.size())
        return;
    for (int i = 0; i < m_pageList.size(); ++i)
        m_pageList.at(i).mergeAnswers(&other->m_pageList.at(i));
}

bool Package::compare(Package* other)
{
    return other && *this == *other;
}

Package* Package::clone() const
{
    return new Package(*this);
}

// The new page is not part of the package yet; addPage() or insertPage() stores a copy of it. Its
// preview path depends on the directory, which should be set before.
Page* Package::getNewPage()
{
    Page* page = new Page();
    page->setPreview(getNewPreviewName());
    return page;
}

Page* Package::addPage(Page* page)
{
    if (!page)
        return nullptr;
    m_pageList.add(*page);
    // Copied from the stored entry and not from the argument, so it carries whatever the list set
    // while adding. Later changes to this copy reach the package only through updatePage().
    return new Page(m_pageList.last());
}

Page* Package::insertPage(int index, Page* page)
{
    // An index equal to the size is allowed and appends: with 3 pages, 0 to 3 are accepted and 4
    // is refused.
    if (!page || index < 0 || index > m_pageList.size())
        return nullptr;
    m_pageList.insert(index, *page);
    return new Page(m_pageList.at(index));
}

bool Package::updatePage(int id, Page* page)
{
    if (!page || !m_pageList.exists(id))
        return false;
    return m_pageList.update(id, *page);
}

bool Package::movePage(int id, int index)
{
    if (!m_pageList.exists(id))
        return false;
    return m_pageList.move(id, index);
}

Page* Package::getPage(int id)
{
    if (!m_pageList.exists(id))
        return nullptr;
    return new Page(m_pageList.get(id));
}

// Gives the page and each of its blocks a new id and a database id of -1, so the copy shares no
// identity with its source. The copy is only returned; the caller has to add it to the package.
Page* Package::duplicatePage(int id)
{
    if (!m_pageList.exists(id))
        return nullptr;
    Page* copy = new Page(m_pageList.get(id));
    copy->setId(copy->getNewId());
    copy->setDatabaseId(-1);
    BlockList& blocks = copy->blockList();
    for (int i = 0; i < blocks.size(); ++i) {
        // The list hands out pointers, so this relies on a copied page having blocks of its own: a
        // shared block would be renumbered in the source page too.
        Block* block = blocks.at(i);
        block->setId(block->getNewId());
        block->setDatabaseId(-1);
    }
    return copy;
}

bool Package::existsPage(int id)
{
    return m_pageList.exists(id);
}

bool Package::removePage(int id)
{
    if (!m_pageList.exists(id))
        return false;
    return m_pageList.remove(id);
}

bool Package::removePageAt(int index)
{
    return m_pageList.removeAt(index);
}

int Package::pageCount()
{
    return m_pageList.size();
}

// Equal entries are not filtered out, which is why removeResource() removes every match and not
// just the first.
void Package::addResource(QString resource)
{
    m_resourcesList.append(resource);
}

void Package::removeResource(QString resource)
{
    m_resourcesList.removeAll(resource);
}

void Package::addBlock(int id, Block* block)
{
    if (block && m_pageList.exists(id))
        m_pageList.get(id).blockList().add(block);
}

void Package::updateBlock(int id, Block* block)
{
    if (block && m_pageList.exists(id))
        m_pageList.get(id).blockList().update(block->id(), block);
}

void Package::removeBlock(int id, int blockId)
{
    if (m_pageList.exists(id))
        m_pageList.get(id).blockList().remove(blockId);
}

void Package::updatePageColor(int id, QString color)
{
    if (m_pageList.exists(id))
        m_pageList.get(id).setBackgroundColor(color);
}

void Package::updatePageImage(int id, QString image)
{
    if (m_pageList.exists(id))
        m_pageList.get(id).setBackgroundImage(image);
}

void Package::updateRowCount(int id, int count)
{
    if (m_pageList.exists(id))
        m_pageList.get(id).setRowNumber(count);
}

void Package::updateColumnCount(int id, int count)
{
    if (m_pageList.exists(id))
        m_pageList.get(id).setColumnNumber(count);
}

bool Package::existsDefinition(QString name)
{
    return m_definitionList.exists(name);
}

QString Package::getDefinitionText(QString name)
{
    // A missing entry gives a null text, which looks empty just like an entry without a
    // description; existsDefinition() tells the two apart.
    if (!m_definitionList.exists(name))
        return QString();
    return m_definitionList.get(name).description();
}

QString Package::getDefinitionImage(QString name)
{
    if (!m_definitionList.exists(name))
        return QString();
    return m_definitionList.get(name).image();
}

void Package::setDefinition(QString name, QString description, QString image)
{
    // An existing entry is changed in place and keeps its position and the spelling of its name:
    // setting "cat" over a stored "Cat" leaves "Cat".
    if (m_definitionList.exists(name)) {
        Definition& definition = m_definitionList.get(name);
        definition.setDescription(description);
        definition.setImage(image);
        return;
    }
    Definition definition(name, description, nullptr);
    definition.setImage(image);
    m_definitionList.append(definition);
}

bool Package::removeDefinition(QString name)
{
    // The entry that the lookups find: the first whose name matches,
    // letter case aside.
    const QString wanted = name.toUpper();
    QList<Definition>& entries = m_definitionList.ref();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).name().toUpper() == wanted) {
            // Leaving the loop at once matters, since the entries behind this one have moved down
            // by one. A later entry with the same name stays and is what the next lookup finds.
            entries.removeAt(i);
            return true;
        }
    }
    return false;
}

int Package::getQuestionCount()
{
    int count = 0;
    for (int i = 0; i < m_pageList.size(); ++i)
        count += m_pageList.at(i).getQuestionCount();
    return count;
}

int Package::getGoodAnswerCount()
{
    int count = 0;
    for (int i = 0; i < m_pageList.size(); ++i)
        count += m_pageList.at(i).getGoodAnswerCount();
    return count;
}

int Package::getSeenPage()
{
    int count = 0;
    for (const Page& page : m_pageList.ref()) {
        if (page.seen())
            ++count;
    }
    return count;
}

QString Package::getNewPreviewName()
{
    // Only builds a path; neither the folder nor the file is created. The name changes with the
    // clock, so two calls within one millisecond give the same path.
    return m_directory + QDir::separator() + QStringLiteral("preview") + QDir::separator()
           + QStringLiteral("preview_%1.jpeg").arg(QDateTime::currentMSecsSinceEpoch());
}

void Package::resetAnswers()
{
    for (int i = 0; i < m_pageList.size(); ++i)
        m_pageList.at(i).resetAnswers();
}

void Package::resetPreviews()
{
    // One time is taken for all pages, so the page index in the name is what keeps the previews
    // apart. Only the paths are set; no file is moved or deleted.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A page without a preview gets one in the package's own preview folder.
    const QString ownFolder = QDir(m_directory).absoluteFilePath(QStringLiteral("preview"));
    for (int i = 0; i < m_pageList.size(); ++i) {
        Page& page = m_pageList.at(i);
        // A page keeps the folder of its old preview: page 2 with "/a/b/old.jpeg" gets
        // "/a/b/preview_<now>_2.jpeg".
        const QString folder = page.preview().isEmpty() ? ownFolder : QFileInfo(page.preview()).absolutePath();
        page.setPreview(folder + QDir::separator() + QStringLiteral("preview_%1_%2.jpeg").arg(now).arg(i));
    }
}

// A missing key leaves its field as it was, so reading into a used package lays the document over
// the old content. A key with a value of another type reads as an empty text or list. The
// resources are not part of the JSON and stay untouched.
void Package::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    const auto end = json.constEnd();
    auto it = json.constFind(QStringLiteral("name"));
    if (it != end)
        m_name = it.value().toString();
    it = json.constFind(QStringLiteral("directory"));
    if (it != end)
        m_directory = it.value().toString();
    it = json.constFind(QStringLiteral("width"));
    if (it != end) {
        m_width = it.value().toInt(0);
        // Width and height are mapped independently: 1200 x 800 becomes 1280 x 720, but 1200 x 600
        // becomes 1280 x 600.
        if (m_width == 1200)
            m_width = 1280;
        // Also catches the 0 that toInt() gives for a text or a fraction. 10000 is kept, 10001
        // becomes 1280, whatever the height is.
        if (m_width < 1 || m_width > cst_max_size)
            m_width = cst_default_width;
    }
    it = json.constFind(QStringLiteral("height"));
    if (it != end) {
        m_height = it.value().toInt(0);
        if (m_height == 800)
            m_height = 720;
        if (m_height < 1 || m_height > cst_max_size)
            m_height = cst_default_height;
    }
    it = json.constFind(QStringLiteral("pages"));
    if (it != end)
        m_pageList.read(it.value().toArray());
    it = json.constFind(QStringLiteral("definitions"));
    if (it != end)
        m_definitionList.read(it.value().toArray());
}

QJsonObject Package::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(QStringLiteral("name"), m_name);
    json.insert(QStringLiteral("directory"), m_directory);
    json.insert(QStringLiteral("width"), m_width);
    json.insert(QStringLiteral("height"), m_height);
    json.insert(QStringLiteral("pages"), m_pageList.writeArray());
    json.insert(QStringLiteral("definitions"), m_definitionList.writeArray());
    return json;
}

const QString Package::cst_setting_max_pages = settings::cst_package_max_pages;
const QString Package::cst_setting_max_blocks = settings::cst_package_max_blocks;
const QString Package::cst_setting_max_strokes = settings::cst_package_max_strokes;
const QString Package::cst_setting_max_points = settings::cst_package_max_points;
// The values are matched by position, so their order must follow the fields of Limits: pages,
// blocks, strokes, points. The same holds for the list in limitsFromSettings().
const Package::Limits Package::cst_default_limits { settings::cst_package_max_pages_default,
                                                    settings::cst_package_max_blocks_default,
                                                    settings::cst_package_max_strokes_default,
                                                    settings::cst_package_max_points_default };

Package::Limits Package::limitsFromSettings()
{
    // Opens the application's default settings on each call, so a changed limit applies from the
    // next fromJson() on.
    const QSettings settings;
    return { positiveSetting(settings, cst_setting_max_pages, cst_default_limits.maxPages),
             positiveSetting(settings, cst_setting_max_blocks, cst_default_limits.maxBlocks),
             positiveSetting(settings, cst_setting_max_strokes, cst_default_limits.maxStrokes),
             positiveSetting(settings, cst_setting_max_points, cst_default_limits.maxPoints) };
}

namespace {

// The limits check, with the points of the strokes that scan read counted.
QString limitsBeyond(const QJsonObject& json, const Package::Limits& limits, const StrokeScan* scan)
{
    // A missing or wrongly typed section turns into an empty array and passes. Limits are
    // inclusive: with 1000 allowed, 1000 pages pass and 1001 are refused. The first excess found
    // is reported, with pages and strokes counted from 0.
    const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
    if (pages.size() > limits.maxPages)
        return QStringLiteral("%1 pages, more than %2").arg(pages.size()).arg(limits.maxPages);
    for (int i = 0; i < pages.size(); ++i) {
        const QJsonObject page = pages.at(i).toObject();
        const int blocks = page.value(QStringLiteral("blocks")).toArray().size();
        if (blocks > limits.maxBlocks)
            return QStringLiteral("page %1 holds %2 blocks, more than %3").arg(i).arg(blocks).arg(limits.maxBlocks);
        const QJsonArray strokes =
            page.value(QStringLiteral("lines")).toObject().value(QStringLiteral("array")).toArray();
        if (strokes.size() > limits.maxStrokes)
            return QStringLiteral("page %1 holds %2 strokes, more than %3")
                .arg(i)
                .arg(strokes.size())
                .arg(limits.maxStrokes);
        for (int j = 0; j < strokes.size(); ++j) {
            // The scan takes points out of the text, so the array here may be empty while the
            // stroke has many: 0 in the JSON plus 120 from the scan is checked as 120.
            int points = strokes.at(j).toObject().value(QStringLiteral("points")).toArray().size();
            if (scan)
                points += scan->count(i, j);
            if (points > limits.maxPoints)
                return QStringLiteral("stroke %1 of page %2 holds %3 points, more than %4")
                    .arg(j)
                    .arg(i)
                    .arg(points)
                    .arg(limits.maxPoints);
        }
    }
    // Null means within the limits; the messages above are never null, so callers test isNull().
    return QString();
}

} // namespace

QString Package::checkLimits(const QJsonObject& json, const Limits& limits)
{
    return limitsBeyond(json, limits, nullptr);
}

bool Package::fromJson(const QByteArray& data, QString* error)
{
    // The stroke points, most of a package's text, are read straight from
    // it, then the rest with RapidJSON; Qt's parser reads what that reader
    // leaves, the rest or the whole text when the scan leaves it whole.
    const Limits limits = limitsFromSettings();
    StrokeScan scan;
    bool scanned = scan.run(data, limits.maxPoints);
    // The scan is passed only along with its shortened text, since its points belong to the arrays
    // emptied there. No separate limits check follows on this path, so the reader is given the
    // limits itself. When it returns false the package must be unchanged, as the code below can
    // still fail.
    if (PackageTextReader::read(scanned ? scan.rest() : data, limits, scanned ? &scan : nullptr, *this)) {
        // Must come after the read: the points go into strokes that exist only once the page list
        // is filled.
        scan.apply(m_pageList);
        return true;
    }
    QJsonParseError parseError;
    QJsonDocument document;
    if (scanned) {
        document = QJsonDocument::fromJson(scan.rest(), &parseError);
        scanned = parseError.error == QJsonParseError::NoError;
    }
    // When the shortened text fails to parse, the whole text is parsed instead, so that the
    // reported offset refers to the caller's data.
    if (!scanned) {
        // The whole text still contains its points. Keeping the scanned ones would count them
        // twice against the limit and apply them to strokes that already have them.
        scan.clear();
        document = QJsonDocument::fromJson(data, &parseError);
    }
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("offset %1 - %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    // Checked before read() touches any field, so that a refused document leaves the package as it
    // was.
    const QString beyond = limitsBeyond(root, limits, &scan);
    if (!beyond.isNull()) {
        if (error)
            *error = beyond;
        return false;
    }
    read(root);
    scan.apply(m_pageList);
    return true;
}

namespace {

// Longest "x;y" text with its quotes: two 11-character ints.
const int cst_point_text_max = 25;

// Qt's text of a document whose strokes were written without their points,
// with each stroke's points put into its empty "points" array as Qt writes
// them. False when the arrays found are not one empty array per stroke.
bool putPoints(const QByteArray& text, const PageList& pages, QJsonDocument::JsonFormat format, QByteArray& result)
{
    // Works in two passes: the first finds each empty array and adds up an upper bound for the
    // result, the second copies the text and writes the points into the gaps. Nothing is written
    // until all arrays are matched to strokes.
    const bool indented = format == QJsonDocument::Indented;
    const QByteArray key = indented ? QByteArrayLiteral("\"points\": [") : QByteArrayLiteral("\"points\":[");
    std::vector<const QList<QPoint>*> strokes;
    for (const Page& page : pages.ref()) {
        // These are addresses of the lists inside the pages, so the pages must not change until
        // the function returns.
        for (const Line& line : page.lineList().ref())
            strokes.push_back(&line.points());
    }

    // The key stands only before a stroke's points: inside a text every
    // quote is escaped, so a quote, the word and a quote make a key. Qt
    // writes the strokes in their order; indented, an empty array is
    // "[", a line break, the key's indent and "]".
    struct Place
    {
        int open; // just after "["
        int close; // at "]"
        int indent;
    };
    std::vector<Place> places;
    places.reserve(strokes.size());
    // Summed in 64 bits so that a huge package is detected below instead of overflowing.
    qint64 bound = text.size();
    for (int at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + key.size())) {
        // More arrays than strokes: giving up here also keeps the index into strokes below within
        // its range.
        if (places.size() == strokes.size())
            return false;
        Place place { at + key.size(), at + key.size(), 0 };
        if (indented) {
            if (place.close >= text.size() || text.at(place.close) != '\n')
                return false;
            ++place.close;
            while (place.close < text.size() && text.at(place.close) == ' ')
                ++place.close;
            // With "[" ending before offset 100, a line break at 100 and 16 spaces, "]" is at 117
            // and the indent is 117 - 100 - 1 = 16.
            place.indent = place.close - place.open - 1;
        }
        if (place.close >= text.size() || text.at(place.close) != ']')
            return false;
        const qint64 count = strokes[places.size()]->size();
        // Each point counts its longest text, a comma and, indented, a line break with the indent
        // plus 4; each array adds its closing line. Three points at indent 16 give 3 * (25 + 1 +
        // 21) + 17 = 158 bytes, three compact ones 3 * 26 + 1 = 79.
        bound += count * (cst_point_text_max + 1 + (indented ? place.indent + 5 : 0)) + place.indent + 1;
        places.push_back(place);
    }
    if (places.size() != strokes.size() || bound > std::numeric_limits<int>::max())
        return false;

    // Allocated once at the upper bound. The writes below go through a bare pointer without
    // checks, so any character added to the output must be added to the bound too.
    result.resize(int(bound));
    char* out = result.data();
    int from = 0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const QList<QPoint>& points = *strokes[i];
        // Nothing is copied and from stays put, so Qt's own empty array goes out unchanged with
        // the next piece of text.
        if (points.isEmpty())
            continue;
        const Place& place = places[i];
        // Copies everything since the previous gap, up to and including this array's "[".
        std::memcpy(out, text.constData() + from, size_t(place.open - from));
        out += place.open - from;
        for (int p = 0; p < points.size(); ++p) {
            if (p > 0)
                *out++ = ',';
            if (indented) {
                *out++ = '\n';
                // Qt indents array elements 4 spaces deeper than the line holding the closing
                // bracket.
                std::memset(out, ' ', size_t(place.indent + 4));
                out += place.indent + 4;
            }
            *out++ = '"';
            // Advances out past the digits; the point (3, -4) ends up as "3;-4" in quotes.
            common::JsonUtils::appendDecimal(out, points.at(p).x());
            *out++ = ';';
            common::JsonUtils::appendDecimal(out, points.at(p).y());
            *out++ = '"';
        }
        if (indented) {
            *out++ = '\n';
            std::memset(out, ' ', size_t(place.indent));
            out += place.indent;
        }
        // Resumes at "]", which drops the line break and spaces of the empty array, as they were
        // written anew above.
        from = place.close;
    }
    std::memcpy(out, text.constData() + from, size_t(text.size() - from));
    out += text.size() - from;
    // Cuts off what the bound allowed for but shorter numbers didn't use.
    result.truncate(int(out - result.constData()));
    return true;
}

} // namespace

QByteArray Package::toJson(QJsonDocument::JsonFormat format) const
{
    // The stroke points, most of a package's text, are written straight
    // into Qt's text of the rest.
    QJsonObject json;
    {
        // While this object lives, strokes are written without their points. The inner block ends
        // it right after write(), because the fallback below needs a write() that includes them.
        const Line::PointsLeftOut leftOut;
        json = write();
    }
    QByteArray result;
    if (putPoints(QJsonDocument(json).toJson(format), m_pageList, format, result))
        return result;
    // Reached when the arrays could not be matched or the result would be too large; Qt then
    // writes the whole document, points included.
    return QJsonDocument(write()).toJson(format);
}

} // namespace tesyra::datamodel
