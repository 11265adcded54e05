/*
 * Holds a list of kids and exposes the same list to QML through m_kidQmlList, which is built over
 * m_kidList. Downloads, list answers, replacements and removals go through changeKidList(), so
 * that views are told around the change. Lookups and sorting work directly on the list.
 */
#include "core/managerkidlist.h"

#include <QJsonArray>
#include <QNetworkReply>

#include "common/translator.h"
#include "core/webserviceprotocol.h"

namespace tesyra::core {

using datamodel::Kid;
using datamodel::KidList;

ManagerKidList::ManagerKidList(QObject* parent)
    : ManagerKid(parent)
{
}

ManagerKidList::~ManagerKidList() = default;

// With three kids listed, a clear emits kidQmlListChanged() once before and not after hiding ends
// alone, but once more after the change; filling an empty list emits it once, and an empty list
// that stays empty emits nothing. The old state is therefore read before change() runs.
template <typename Change>
void ManagerKidList::changeKidList(Change change)
{
    const bool shown = !m_kidList.isEmpty();
    if (shown) {
        // Hiding must precede the signal: views that read the list again on it find no kids while
        // the old objects still exist.
        m_kidQmlList.setHidden(true);
        emit kidQmlListChanged();
    }
    change();
    m_kidQmlList.setHidden(false);
    if (shown || !m_kidList.isEmpty())
        emit kidQmlListChanged();
}

QQmlListProperty<Kid> ManagerKidList::kidQmlList()
{
    return m_kidQmlList.property(this);
}

bool ManagerKidList::download()
{
    if (!beginRequest())
        return false;
    // Cleared only after beginRequest() succeeds, so a refused request keeps the kids already
    // listed.
    changeKidList([this] { m_kidList.clear(); });
    m_currentId = -1;
    m_action = ACTION_GET;
    postForm(WebServiceProtocol::cst_kid_get, WebServiceProtocol::kidList());
    return true;
}

Kid* ManagerKidList::getKid(int id) const
{
    if (!m_kidList.exists(id))
        return nullptr;
    return new Kid(m_kidList.get(id));
}

Kid* ManagerKidList::getNewKid() const
{
    return new Kid();
}

void ManagerKidList::setKid(int id, Kid* kid)
{
    if (kid && m_kidList.exists(id))
        m_kidList.update(id, *kid);
}

bool ManagerKidList::existsKid(const QString& name) const
{
    return m_kidList.exists(name);
}

bool ManagerKidList::existsKid(int id) const
{
    return m_kidList.exists(id);
}

bool ManagerKidList::existsKidFromDatabaseId(int databaseId) const
{
    return m_kidList.existsFromDatabaseId(databaseId);
}

QStringList ManagerKidList::getKidList() const
{
    return m_kidList.nameList();
}

int ManagerKidList::totalKidCount() const
{
    return m_kidList.size();
}

void ManagerKidList::sortByName(bool asc)
{
    m_kidList.sortByName(asc);
}

void ManagerKidList::sortByClassroom(bool asc)
{
    m_kidList.sortByClassroom(asc);
}

void ManagerKidList::add(Kid* kid)
{
    if (kid)
        m_kidList.add(*kid);
}

void ManagerKidList::remove(int id)
{
    // Testing first spares the views a needless reset when the id is unknown.
    if (m_kidList.exists(id))
        changeKidList([this, id] { m_kidList.remove(id); });
}

void ManagerKidList::removeFromDatabaseId(int id)
{
    // The id is matched against database ids here, whereas remove() uses the list's own ids.
    if (m_kidList.existsFromDatabaseId(id))
        changeKidList([this, id] { m_kidList.removeFromDatabaseId(id); });
}

void ManagerKidList::set_kidList(const KidList& kidList)
{
    // An equal list destroys no kid and emits nothing; this also covers being handed m_kidList
    // itself.
    if (m_kidList == kidList)
        return;
    changeKidList([this, &kidList] { m_kidList = kidList; });
    emit kidListChanged(m_kidList);
}

void ManagerKidList::onFinished()
{
    m_kidCount = 0;
    answerList(
        [this](const QJsonValue& data) {
            // Reading and sorting form one change, so the views see the new kids only in their
            // final order.
            changeKidList([this, &data] {
                m_kidList.read(data.toArray());
                m_kidList.sortByName(false);
            });
            emit kidListDownloaded();
        },
        [this] { emit kidListChanged(m_kidList); });
    m_kidCount = m_kidList.size();
    emit kidCountChanged(m_kidCount);
    endRequest();
    m_action = ACTION_NONE;
}

} // namespace tesyra::core
