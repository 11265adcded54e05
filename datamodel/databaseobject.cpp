/*
 * Keeps the two identities of a persisted object and carries the service id to and from JSON.
 * Local ids come from one counter shared by all objects under a mutex; clean() and resetId() draw
 * from it through getNewId(). The local id is not written to JSON. Setters and assignment signal a
 * changed id, while clean(), resetId() and read() store silently.
 */
#include "datamodel/databaseobject.h"

#include <QMutexLocker>

namespace tesyra::datamodel {

qint64 DatabaseObject::cst_id = 0;
QMutex DatabaseObject::_mutex;

DatabaseObject::DatabaseObject(QObject* parent)
    : QObject(parent)
{
}

DatabaseObject::DatabaseObject(const DatabaseObject& other)
    : QObject(nullptr)
    , m_id(other.m_id)
    , m_databaseId(other.m_databaseId)
{
}

DatabaseObject& DatabaseObject::operator=(const DatabaseObject& other)
{
    setId(other.m_id);
    setDatabaseId(other.m_databaseId);
    return *this;
}

DatabaseObject::~DatabaseObject() = default;

bool DatabaseObject::operator==(const DatabaseObject& other) const
{
    return m_id == other.m_id && m_databaseId == other.m_databaseId;
}

int DatabaseObject::getNewId()
{
    QMutexLocker lock(&_mutex);
    qint64 value = cst_id;
    // 2147483646 is the last id given; the counter then holds 2147483647 and the next call
    // restarts at 0, so the result fits an int and never equals -1, the unset id.
    if (value > 2147483646)
        value = 0;
    cst_id = value + 1;
    return static_cast<int>(value);
}

void DatabaseObject::clean()
{
    m_id = getNewId();
    m_databaseId = -1;
}

void DatabaseObject::resetId()
{
    m_id = getNewId();
}

void DatabaseObject::read(const QJsonObject& json)
{
    const auto it = json.constFind(QStringLiteral("id"));
    // Without an "id" key the present service id stays.
    if (it != json.constEnd())
        m_databaseId = readDatabaseId(it.value());
}

// Takes text or a number: "42" and 42 both give 42, while text such as "abc" gives -1.
int DatabaseObject::readDatabaseId(const QJsonValue& value)
{
    const QString text = value.toString();
    if (!text.isEmpty()) {
        bool ok = false;
        const int number = text.toInt(&ok, 10);
        return ok ? number : -1;
    }
    return value.toInt(0);
}

QJsonObject DatabaseObject::write() const
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), QString::number(m_databaseId, 10));
    return json;
}

void DatabaseObject::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit idChanged(m_id);
}

void DatabaseObject::setDatabaseId(int databaseId)
{
    if (m_databaseId == databaseId)
        return;
    m_databaseId = databaseId;
    emit databaseIdChanged(m_databaseId);
}

} // namespace tesyra::datamodel
