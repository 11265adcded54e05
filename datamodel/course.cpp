/*
 * Holds one course: its values, their JSON form, and the tests that compare its dates with those
 * of a copy from the service. A new course gets its starting values from clean, and read then
 * overlays the keys it finds. Copy construction, clone and merge go through operator=, which makes
 * that the one list of fields to copy. changedHere looks at this course alone, while
 * changedOnService needs the service's copy; both lean on the service date kept in the course.
 */
#include "datamodel/course.h"

#include "common/jsonutils.h"
#include "datamodel/entityjson.h"

namespace tesyra::datamodel {

namespace {

const QString kVersion = QStringLiteral("version");
const QString kPackage = QStringLiteral("package");
const QString kTopicId = QStringLiteral("topicId");
const QString kCreationDate = QStringLiteral("creationDate");
const QString kUpdateDate = QStringLiteral("updateDate");
const QString kPublicationState = QStringLiteral("publicationState");
const QString kServiceDate = QStringLiteral("serviceDate");

// The comma expression registers both types while static objects are initialised and leaves 0 as
// the value. Registering Course by value relies on its public default and copy constructors.
[[maybe_unused]] const int s_courseRegistered = (qRegisterMetaType<Course>(), qRegisterMetaType<Course*>(), 0);

} // namespace

Course::Course(QObject* parent)
    : DatabaseObject(parent)
{
    // The qualified name makes plain that this class's version runs, as an override in a derived
    // class cannot be reached from here.
    Course::clean();
}

// The delegated constructor finishes first, so the version must be set in the body: Course(3)
// holds 0 after clean and then 3.
Course::Course(int version, QObject* parent)
    : Course(parent)
{
    m_version = version;
}

Course::Course(const Course& other)
    : DatabaseObject(other)
{
    operator=(other);
}

// Sends none of the change signals declared for these fields. A new field has to be added here and
// in operator==, or copies lose it and comparisons overlook it.
Course& Course::operator=(const Course& other)
{
    DatabaseObject::operator=(other);
    m_version = other.m_version;
    m_package = other.m_package;
    m_categoryId = other.m_categoryId;
    m_topicId = other.m_topicId;
    m_userId = other.m_userId;
    m_creationDateTime = other.m_creationDateTime;
    m_updateDateTime = other.m_updateDateTime;
    m_color = other.m_color;
    m_publicationState = other.m_publicationState;
    m_serviceDateTime = other.m_serviceDateTime;
    return *this;
}

Course::~Course() = default;

// Dates are compared to the millisecond here, unlike in changedHere, and the service date counts
// too: two courses that differ only in that are unequal.
bool Course::operator==(const Course& other) const
{
    return DatabaseObject::operator==(other) && m_version == other.m_version && m_package == other.m_package
           && m_categoryId == other.m_categoryId && m_topicId == other.m_topicId && m_userId == other.m_userId
           && m_creationDateTime == other.m_creationDateTime && m_updateDateTime == other.m_updateDateTime
           && m_color == other.m_color && m_publicationState == other.m_publicationState
           && m_serviceDateTime == other.m_serviceDateTime;
}

// Creates the copy on the heap and hands it to the caller.
Course* Course::clone() const
{
    return new Course(*this);
}

void Course::clean()
{
    DatabaseObject::clean();
    m_version = 0;
    m_categoryId = -1;
    m_topicId = -1;
    m_userId = -1;
    // A new course is dated now; read replaces this only if the JSON holds a creation date.
    m_creationDateTime = EntityJson::currentDateTime();
    m_color = QStringLiteral("transparent");
    m_publicationState = 1;
    // An invalid date stands for no known service date, which makes changedHere answer true.
    m_serviceDateTime = QDateTime();
}

// Overwrites the whole course, unset values and ids of -1 included, rather than picking fields.
// Null changes nothing.
void Course::merge(Course* other)
{
    if (other)
        operator=(*other);
}

// An absent key keeps the current value, so a partial object can be read over a filled course.
// Fields are assigned without signals. Category id, user id and color have no key here or in
// write.
void Course::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    auto it = json.constFind(kVersion);
    if (it != json.constEnd())
        m_version = common::JsonUtils::readInt(it.value());
    it = json.constFind(kPackage);
    if (it != json.constEnd())
        m_package = it.value().toString();
    it = json.constFind(kTopicId);
    if (it != json.constEnd())
        m_topicId = static_cast<int>(common::JsonUtils::readUID(it.value()));
    it = json.constFind(kCreationDate);
    if (it != json.constEnd())
        m_creationDateTime = EntityJson::readDateTime(it.value());
    it = json.constFind(kUpdateDate);
    if (it != json.constEnd())
        m_updateDateTime = EntityJson::readDateTime(it.value());
    it = json.constFind(kPublicationState);
    if (it != json.constEnd())
        m_publicationState = EntityJson::readNumber(it.value());
    it = json.constFind(kServiceDate);
    if (it != json.constEnd())
        m_serviceDateTime = EntityJson::readDateTime(it.value());
}

QJsonObject Course::write() const
{
    // Starts from the base class's object, so its keys and the ones below share one level, as read
    // expects.
    QJsonObject json = DatabaseObject::write();
    json.insert(kVersion, common::JsonUtils::writeInt(m_version));
    json.insert(kPackage, m_package);
    json.insert(kTopicId, common::JsonUtils::writeUID(m_topicId));
    json.insert(kCreationDate, EntityJson::writeDateTime(m_creationDateTime));
    json.insert(kUpdateDate, EntityJson::writeDateTime(m_updateDateTime));
    json.insert(kPublicationState, m_publicationState);
    // Only once known: the files of courses never sent stay as they were.
    if (m_serviceDateTime.isValid())
        json.insert(kServiceDate, EntityJson::writeDateTime(m_serviceDateTime));
    return json;
}

void Course::setVersion(int version)
{
    if (m_version == version)
        return;
    m_version = version;
    emit versionChanged(m_version);
}

void Course::setPackage(QString package)
{
    if (m_package == package)
        return;
    m_package = package;
    emit packageChanged(m_package);
}

// The three id setters and setServiceDateTime store without comparing or emitting, so code that
// shows these values has to refresh by itself.
void Course::setCategoryId(int categoryId)
{
    m_categoryId = categoryId;
}

void Course::setTopicId(int topicId)
{
    m_topicId = topicId;
}

void Course::setUserId(int userId)
{
    m_userId = userId;
}

void Course::setCreationDateTime(QDateTime creationDateTime)
{
    if (m_creationDateTime == creationDateTime)
        return;
    m_creationDateTime = creationDateTime;
    emit creationDateTimeChanged(m_creationDateTime);
}

void Course::setUpdateDateTime(QDateTime updateDateTime)
{
    if (m_updateDateTime == updateDateTime)
        return;
    m_updateDateTime = updateDateTime;
    emit updateDateTimeChanged(m_updateDateTime);
}

void Course::setColor(QString color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged(m_color);
}

void Course::setPublicationState(int publicationState)
{
    if (m_publicationState == publicationState)
        return;
    m_publicationState = publicationState;
    emit publicationStateChanged(m_publicationState);
}

void Course::setServiceDateTime(QDateTime serviceDateTime)
{
    m_serviceDateTime = serviceDateTime;
}

// Falls back to the creation date for a course that was never updated. The result is invalid when
// both dates are, and callers have to test for that.
QDateTime Course::serviceDateOf(const Course& serviceCopy)
{
    return serviceCopy.m_updateDateTime.isValid() ? serviceCopy.m_updateDateTime : serviceCopy.m_creationDateTime;
}

// Tells whether this course differs from the state its service date stands for. With a service
// date of 10:00:00.000, an update date of 10:00:00.700 falls in the same second and answers false,
// while 10:00:01.000 answers true. An earlier update date also counts as a change, and an invalid
// one does not.
bool Course::changedHere() const
{
    // Without a database id or a service date there is nothing to compare with, so the course
    // counts as changed.
    if (databaseId() < 0 || !m_serviceDateTime.isValid())
        return true;
    // A save here sets the update date; the service's dates count whole
    // seconds, as the model file does.
    return m_updateDateTime.isValid() && m_updateDateTime.toSecsSinceEpoch() != m_serviceDateTime.toSecsSinceEpoch();
}

// Tells whether the service's copy is newer than what this course knows of. A known service date
// decides by whole seconds: with 10:00:05 kept, a copy dated 10:00:05.900 is not newer and one
// dated 10:00:06 is.
bool Course::changedOnService(const Course& serviceCopy) const
{
    const QDateTime there = serviceDateOf(serviceCopy);
    // A copy without dates gives no evidence of a change.
    if (!there.isValid())
        return false;
    if (m_serviceDateTime.isValid())
        return there.toSecsSinceEpoch() > m_serviceDateTime.toSecsSinceEpoch();
    // A model written before the service's date was kept: the update date
    // it came with.
    const QDateTime updated = serviceCopy.m_updateDateTime;
    // The creation date does not count on this path. If this course has no update date, a valid
    // one in the copy is enough to answer true.
    return updated.isValid() && (!m_updateDateTime.isValid() || updated > m_updateDateTime);
}

// Pointer form for callers that may have no copy: null answers false. The dereferenced argument
// selects the reference overload, so this does not call itself.
bool Course::changedOnService(Course* serviceCopy) const
{
    return serviceCopy && changedOnService(*serviceCopy);
}

} // namespace tesyra::datamodel
