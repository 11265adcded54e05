/*
 * Keeps the list of kids and serves it to QML and C++, with lookups by two separate keys: the id
 * used within the list and the database id. Each lookup that hands out a kid, and each update or
 * removal, first asks the list whether the key exists and answers null or false if not. Kids go in
 * and come out as copies, so a changed kid has to be handed back through an update call.
 */
#include "datamodel/tesyramodelkid.h"

#include "datamodel/valuelistqml.h"

namespace tesyra::datamodel {

TesyraModelKid::TesyraModelKid(QObject* parent)
    : QObject(parent)
{
    m_kidList.clear();
}

TesyraModelKid::~TesyraModelKid() = default;

void TesyraModelKid::operator=(const TesyraModelKid& other)
{
    m_kidList = other.m_kidList;
}

QQmlListProperty<Kid> TesyraModelKid::kidQmlList()
{
    return ValueListQml<Kid, KidList>::make(this, &m_kidList);
}

void TesyraModelKid::clean()
{
    m_kidList.clear();
}

void TesyraModelKid::read(const QJsonObject& object)
{
    // A missing "kids" key leaves the present list as it is, so call clean() first when old kids
    // must not survive.
    if (object.contains(QStringLiteral("kids")))
        m_kidList.read(object.value(QStringLiteral("kids")).toObject());
}

QJsonObject TesyraModelKid::write() const
{
    QJsonObject object;
    object.insert(QStringLiteral("kids"), m_kidList.write());
    return object;
}

void TesyraModelKid::setKidList(KidList kidList)
{
    // An equal list ends here without a signal, which also stops a two-way binding from going
    // round in circles.
    if (m_kidList == kidList)
        return;
    m_kidList = kidList;
    emit kidListChanged(m_kidList);
}

void TesyraModelKid::clear()
{
    m_kidList.clear();
}

QStringList TesyraModelKid::getKidList() const
{
    return m_kidList.nameList();
}

bool TesyraModelKid::addKid(Kid* kid)
{
    if (!kid)
        return false;
    m_kidList.add(*kid);
    return true;
}

bool TesyraModelKid::updateKid(int id, Kid* kid)
{
    if (!kid || !m_kidList.exists(id))
        return false;
    m_kidList.update(id, *kid);
    return true;
}

// Same steps as updateKid, but the number is matched against the database id; the two kinds of id
// are not interchangeable.
bool TesyraModelKid::updateKidFromDatabaseId(int databaseId, Kid* kid)
{
    if (!kid || !m_kidList.existsFromDatabaseId(databaseId))
        return false;
    m_kidList.updateFromDatabaseId(databaseId, *kid);
    return true;
}

Kid* TesyraModelKid::getNewKid() const
{
    return new Kid();
}

Kid* TesyraModelKid::getKid(int id) const
{
    if (!m_kidList.exists(id))
        return nullptr;
    return new Kid(m_kidList.get(id));
}

Kid* TesyraModelKid::getKidFromDatabaseId(int databaseId) const
{
    if (!m_kidList.existsFromDatabaseId(databaseId))
        return nullptr;
    return new Kid(m_kidList.getFromDatabaseId(databaseId));
}

bool TesyraModelKid::existsKid(int id) const
{
    return m_kidList.exists(id);
}

bool TesyraModelKid::existsKid(QString name) const
{
    return m_kidList.exists(name);
}

bool TesyraModelKid::existsKidFromDatabaseId(int databaseId) const
{
    return m_kidList.existsFromDatabaseId(databaseId);
}

bool TesyraModelKid::removeKid(int id)
{
    if (!m_kidList.exists(id))
        return false;
    m_kidList.remove(id);
    return true;
}

int TesyraModelKid::kidCount() const
{
    return m_kidList.size();
}

// Each name appears once, in list order, so the result can be shorter than kidCount(): two kids
// named "Ann" give one entry.
QStringList TesyraModelKid::kidNameList() const
{
    QStringList names;
    for (int i = 0; i < m_kidList.size(); ++i) {
        const QString name = m_kidList.at(i).name();
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

void TesyraModelKid::sortByName()
{
    m_kidList.sortByName(true);
}

void TesyraModelKid::sortByClassroom()
{
    m_kidList.sortByClassroom(true);
}

} // namespace tesyra::datamodel
