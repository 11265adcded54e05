/*
 * Keeps pages by value in the inherited m_list and reaches them in two ways: by id, through a
 * linear search in indexOf, or by position. Ids and positions are independent until updateId makes
 * them equal. JSON goes through the container's read and writeArray, wrapped under "pages".
 */
#include "datamodel/pagelist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

#include "common/exception.h"
#include "common/logmanager.h"

namespace tesyra::datamodel {

PageList::PageList() = default;

PageList::PageList(const PageList& other)
    : common::GenericContainerJson<Page>(other)
{
}

PageList& PageList::operator=(const PageList& other)
{
    common::GenericContainerJson<Page>::operator=(other);
    return *this;
}

PageList::~PageList() = default;

// With duplicate ids the first match wins, and -1 means none.
int PageList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id)
            return i;
    }
    return -1;
}

// Returns the page's own id, not its position; the id isn't checked against those already stored.
int PageList::add(const Page& page)
{
    m_list.append(page);
    return page.id();
}

int PageList::insert(int index, const Page& page)
{
    // An index equal to the size is allowed and appends.
    if (index < 0 || index > m_list.size()) {
        common::LogManager::GetInstance().warningLog(
            QStringLiteral("PageList::insert: position %1 outside 0 to %2").arg(index).arg(m_list.size()));
        return -1;
    }
    m_list.insert(index, page);
    return page.id();
}

bool PageList::exists(int id) const
{
    return indexOf(id) >= 0;
}

// The reference points into the list, so don't hold it across calls that add, move or remove
// pages.
Page& PageList::get(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No page with id %1").arg(id));
    return m_list[index];
}

const Page& PageList::get(int id) const
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No page with id %1").arg(id));
    return m_list.at(index);
}

bool PageList::update(int id, const Page& page)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    m_list[index] = page;
    return true;
}

bool PageList::move(int id, int index)
{
    const int from = indexOf(id);
    if (from < 0)
        return false;
    // The target is the final position, so the size itself is out of range here. Moving id 10 to 2
    // in 10, 20, 30 gives 20, 30, 10.
    if (index < 0 || index >= m_list.size()) {
        common::LogManager::GetInstance().warningLog(
            QStringLiteral("PageList::move: position %1 outside 0 to %2").arg(index).arg(m_list.size() - 1));
        return false;
    }
    m_list.move(from, index);
    return true;
}

bool PageList::remove(int id)
{
    // Searches from the end, so among duplicate ids the last page goes.
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

bool PageList::removeAt(int index)
{
    if (index < 0 || index >= m_list.size())
        return false;
    m_list.removeAt(index);
    return true;
}

QStringList PageList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    for (const Page& page : m_list)
        names.append(page.name());
    return names;
}

// Renumbers by position: ids 0, 2 become 0, 1. Ids fetched earlier may then name another page.
void PageList::updateId()
{
    for (int i = 0; i < m_list.size(); ++i)
        m_list[i].setId(i);
}

bool PageList::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Reports bad JSON by returning false, where Page::fromJson throws. Without a "pages" key the
    // list stays unchanged and the result is true.
    if (error.error != QJsonParseError::NoError)
        return false;
    const QJsonObject root = document.object();
    const auto pages = root.constFind(QStringLiteral("pages"));
    if (pages != root.constEnd())
        read(pages.value().toArray());
    return true;
}

QByteArray PageList::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("pages"), writeArray());
    return QJsonDocument(root).toJson(format);
}

} // namespace tesyra::datamodel
