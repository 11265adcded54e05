/*
 * Keeps one page's strokes by value in m_list, the list it inherits from its JSON container, and
 * finds them by position or by id. Position calls go through indexAt and the lookups behind
 * exists, get and update by id go through indexOf; both give the first match in list order, or -1.
 * QML works on the same stored strokes through qmlList, not on copies, so a reference or pointer
 * handed out holds only until the list next changes.
 */
#include "datamodel/linelist.h"

#include <QQmlEngine>

#include "common/exception.h"
#include "common/logmanager.h"

namespace tesyra::datamodel {

namespace {

const int lineListRegistered = [] {
    // Qt looks these types up by name as text, so the names spell out the namespaces just as the
    // declarations in the header do. The initialiser runs once, during static initialisation.
    qRegisterMetaType<tesyra::datamodel::LineList*>("tesyra::datamodel::LineList*");
    qRegisterMetaType<tesyra::datamodel::LineList>("tesyra::datamodel::LineList");
    qRegisterMetaType<QQmlListProperty<tesyra::datamodel::Line>>("QQmlListProperty<tesyra::datamodel::Line>");
    return 0;
}();

} // namespace

LineList::LineList()
{
    Q_UNUSED(lineListRegistered);
}

LineList::LineList(const LineList& other)
    : common::GenericContainerJson<Line>(other)
{
}

LineList::LineList(LineList&& other)
    : common::GenericContainerJson<Line>(other)
{
}

LineList& LineList::operator=(const LineList& other)
{
    common::GenericContainerJson<Line>::operator=(other);
    return *this;
}

LineList& LineList::operator=(LineList&& other)
{
    common::GenericContainerJson<Line>::operator=(other);
    return *this;
}

LineList::~LineList() = default;

qint64 LineList::add(const Line& line)
{
    m_list.append(line);
    return m_list.last().id();
}

void LineList::merge(LineList* other)
{
    if (!other || other == this)
        return;
    // Qt lists share storage after a copy, so equal begin iterators mean that the strokes are
    // already the same and need no assignment.
    if (!m_list.isEmpty() && m_list.constBegin() == other->m_list.constBegin())
        return; // same storage
    common::GenericContainerJson<Line>::operator=(*other);
}

void LineList::addLine(Line* line)
{
    if (!line) {
        common::LogManager::GetInstance().warningLog(QStringLiteral("LineList::addLine: no stroke given"));
        return;
    }
    m_list.append(*line);
}

QRect LineList::getBoundingBox() const
{
    // A null rectangle adds nothing to a union, so an empty list gives a null one. Boxes of 10x10
    // at (0,0) and at (20,5) unite to 30x15 at (0,0).
    QRect box;
    for (const Line& line : m_list)
        box = box.united(line.getBoundingBox());
    return box;
}

int LineList::indexAt(int x, int y, int radius) const
{
    // Where strokes 0 and 2 both cover the point, 0 is the answer.
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).contains(x, y, radius))
            return i;
    }
    return -1;
}

int LineList::indexOf(qint64 id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        // The stroke's id is widened rather than the argument narrowed: 4294967297 matches nothing
        // instead of being cut down to 1.
        if (qint64(m_list.at(i).id()) == id)
            return i;
    }
    return -1;
}

bool LineList::contains(int x, int y, int radius) const
{
    return indexAt(x, y, radius) >= 0;
}

bool LineList::remove(int x, int y, int radius)
{
    const int index = indexAt(x, y, radius);
    if (index < 0)
        return false;
    m_list.removeAt(index);
    return true;
}

int LineList::screenWidth() const
{
    // The first stroke answers for the whole list.
    return m_list.isEmpty() ? 0 : m_list.first().screenWidth();
}

int LineList::screenHeight() const
{
    return m_list.isEmpty() ? 0 : m_list.first().screenHeight();
}

bool LineList::exists(qint64 id) const
{
    return indexOf(id) >= 0;
}

Line& LineList::get(int x, int y)
{
    const int index = indexAt(x, y, -1);
    if (index < 0)
        throw common::Exception(QStringLiteral("No stroke at %1;%2").arg(x).arg(y));
    // The non-const access detaches shared storage first, so changes made through the reference
    // stay out of other copies of the list.
    return m_list[index];
}

const Line& LineList::get(int x, int y) const
{
    const int index = indexAt(x, y, -1);
    if (index < 0)
        throw common::Exception(QStringLiteral("No stroke at %1;%2").arg(x).arg(y));
    return m_list.at(index);
}

Line& LineList::get(qint64 id)
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No stroke with id %1").arg(id));
    return m_list[index];
}

const Line& LineList::get(qint64 id) const
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No stroke with id %1").arg(id));
    return m_list.at(index);
}

bool LineList::remove(qint64 id)
{
    // Searches from the end, so of several strokes with the same id the last one goes.
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (qint64(m_list.at(i).id()) == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

bool LineList::update(qint64 id, const Line& line)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    m_list[index] = line;
    return true;
}

QQmlListProperty<Line> LineList::qmlList()
{
    // With only a count and an element function, QML can read the list but not append to it or
    // clear it.
    return QQmlListProperty<Line>(this, this, &LineList::qmlCount, &LineList::qmlAt);
}

int LineList::qmlCount(QQmlListProperty<Line>* property)
{
    return static_cast<LineList*>(property->data)->m_list.size();
}

Line* LineList::qmlAt(QQmlListProperty<Line>* property, int index)
{
    LineList* self = static_cast<LineList*>(property->data);
    if (index < 0 || index >= self->m_list.size())
        return nullptr;
    Line* line = &self->m_list[index];
    // The stroke lives inside m_list, so the QML engine must not delete it as garbage.
    QQmlEngine::setObjectOwnership(line, QQmlEngine::CppOwnership);
    return line;
}

} // namespace tesyra::datamodel
