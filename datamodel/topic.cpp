/*
 * Holds one topic with its author, category and courses, converts it to and from JSON, and
 * remembers which courses the service was last known to have. That memory has three states: not
 * known, known without a date, and known with a date. It lets a caller tell a course that is new
 * on the service from one that was removed here. It enters through setServiceCourseIds or read and
 * is saved by write. Courses are handed to callers as clones, whereas the QML list exposes the
 * stored ones.
 */
#include "datamodel/topic.h"

#include <QJsonArray>
#include <QQmlEngine>

#include "common/jsonutils.h"
#include "datamodel/entityjson.h"

namespace tesyra::datamodel {

namespace {

// These keys are the stored format, used by both read and write, so changing one makes existing
// files lose that field. "name" and "id" do double duty: "name" also labels the author's name
// inside the author object, and "id" serves both the author and a service course entry.
const QString kTopicName = QStringLiteral("name");
const QString kTopicDescription = QStringLiteral("description");
const QString kCategoryId = QStringLiteral("categoryId");
const QString kCategory = QStringLiteral("category");
const QString kLanguageId = QStringLiteral("languageId");
const QString kAuthor = QStringLiteral("author");
const QString kAuthorId = QStringLiteral("id");
const QString kMail = QStringLiteral("mail");
const QString kCourses = QStringLiteral("courses");
const QString kComment = QStringLiteral("comment");
const QString kTopicCreationDate = QStringLiteral("creationDate");
const QString kTopicUpdateDate = QStringLiteral("updateDate");
const QString kTopicPublicationState = QStringLiteral("publicationState");
const QString kServiceCourses = QStringLiteral("serviceCourses");
const QString kServiceCourseId = QStringLiteral("id");
const QString kServiceCourseDate = QStringLiteral("serviceDate");

// Exists only for its initialiser, which registers both types with Qt's meta-type system during
// static initialisation. The comma operator runs the two calls in turn and leaves 0 as the value.
[[maybe_unused]] const int s_topicRegistered = (qRegisterMetaType<Topic>(), qRegisterMetaType<Topic*>(), 0);

} // namespace

// Highest version getNewCourse hands out, and the answer of getVersionMax.
const int Topic::cst_max_version = 9;

Topic::Topic(QObject* parent)
    : DatabaseObject(parent)
{
    Topic::clean();
}

// The fields are filled by the assignment below, so a new member has to be added there and not
// here.
Topic::Topic(const Topic& other)
    : DatabaseObject(other)
{
    operator=(other);
}

// Copies field by field and emits none of the change signals. A new member belongs here and in
// operator==, or copies lose it and comparisons overlook it.
Topic& Topic::operator=(const Topic& other)
{
    DatabaseObject::operator=(other);
    m_name = other.m_name;
    m_description = other.m_description;
    m_creationDateTime = other.m_creationDateTime;
    m_updateDateTime = other.m_updateDateTime;
    m_categoryId = other.m_categoryId;
    m_category = other.m_category;
    m_authorId = other.m_authorId;
    m_authorName = other.m_authorName;
    m_authorMail = other.m_authorMail;
    m_langId = other.m_langId;
    m_courseList = other.m_courseList;
    m_comment = other.m_comment;
    m_publicationState = other.m_publicationState;
    m_serviceCourseIdsKnown = other.m_serviceCourseIdsKnown;
    m_serviceCourseIds = other.m_serviceCourseIds;
    m_serviceCourseDates = other.m_serviceCourseDates;
    return *this;
}

Topic::~Topic() = default;

// The remembered service courses count as well, so two topics with the same text and courses still
// differ if only one has been told what the service holds.
bool Topic::operator==(const Topic& other) const
{
    return DatabaseObject::operator==(other) && m_name == other.m_name && m_description == other.m_description
           && m_creationDateTime == other.m_creationDateTime && m_updateDateTime == other.m_updateDateTime
           && m_categoryId == other.m_categoryId && m_category == other.m_category && m_authorId == other.m_authorId
           && m_authorName == other.m_authorName && m_authorMail == other.m_authorMail && m_langId == other.m_langId
           && m_courseList == other.m_courseList && m_comment == other.m_comment
           && m_publicationState == other.m_publicationState && m_serviceCourseIdsKnown == other.m_serviceCourseIdsKnown
           && m_serviceCourseIds == other.m_serviceCourseIds && m_serviceCourseDates == other.m_serviceCourseDates;
}

Topic* Topic::clone() const
{
    return new Topic(*this);
}

// Takes over identity and dates from the other topic but keeps name, texts and courses. The
// courses then receive the new database id as their topic id, so that they still point to this
// topic.
void Topic::updateData(const Topic& other)
{
    storeDatabaseId(other.databaseId());
    m_creationDateTime = other.m_creationDateTime;
    m_updateDateTime = other.m_updateDateTime;
    m_courseList.updateTopicId(other.databaseId());
}

void Topic::clean()
{
    DatabaseObject::clean();
    m_name.clear();
    m_description.clear();
    m_creationDateTime = EntityJson::currentDateTime();
    // -1 stands for no id; a publication state of 1 is the starting value. The fields are set
    // directly, so no change signals are sent.
    m_categoryId = -1;
    m_authorId = -1;
    m_comment.clear();
    m_courseList.clear();
    m_publicationState = 1;
    forgetServiceCourseIds();
}

bool Topic::compare(Topic* other) const
{
    return other && operator==(*other);
}

// Despite the name nothing is combined: the other topic overwrites this one completely.
bool Topic::merge(Topic* other)
{
    if (!other)
        return false;
    operator=(*other);
    return true;
}

bool Topic::addCourse(Course* course)
{
    if (!course)
        return false;
    m_courseList.append(*course);
    return true;
}

bool Topic::updateCourse(int id, Course* course)
{
    if (!course || !m_courseList.exists(id))
        return false;
    m_courseList.update(id, *course);
    return true;
}

// Prepares a course for this topic without adding it; the caller owns it and passes it to
// addCourse if wanted. It gets the lowest free version: with 1, 2 and 4 taken it is 3.
Course* Topic::getNewCourse() const
{
    auto* course = new Course(nullptr);
    course->setTopicId(databaseId());
    // The setter keeps an equal moment, so clear first to hold it as UTC.
    course->setCreationDateTime(QDateTime());
    course->setCreationDateTime(QDateTime::currentDateTimeUtc());
    // Stays at -1 when all versions from 1 to 9 are taken, so a caller must check for it.
    course->setVersion(-1);
    const QList<int> taken = getVersionList();
    for (int version = 1; version <= cst_max_version; ++version) {
        if (!taken.contains(version)) {
            course->setVersion(version);
            break;
        }
    }
    return course;
}

Course* Topic::getCourse(int id) const
{
    // A clone belongs to the caller; changing it does not touch the stored course until
    // updateCourse is called.
    return m_courseList.exists(id) ? m_courseList.get(id).clone() : nullptr;
}

Course* Topic::getCourseVersion(int version) const
{
    return m_courseList.existsVersion(version) ? m_courseList.getVersion(version).clone() : nullptr;
}

bool Topic::existsCourse(int id) const
{
    return m_courseList.exists(id);
}

bool Topic::existsCourseVersion(int version) const
{
    return m_courseList.existsVersion(version);
}

bool Topic::removeCourse(int id)
{
    if (!m_courseList.exists(id))
        return false;
    return m_courseList.remove(id);
}

bool Topic::removeCourseVersion(int version)
{
    return m_courseList.removeVersion(version);
}

int Topic::courseCount() const
{
    return m_courseList.size();
}

// The update date wins whenever it is valid, even over a later creation date. The courses are
// consulted only if the topic has neither date, and then the latest valid date among them counts.
// With no valid date anywhere the result is invalid.
QDateTime Topic::getLastDateTime() const
{
    QDateTime result = m_creationDateTime;
    if (m_updateDateTime.isValid())
        result = m_updateDateTime;
    if (!result.isValid()) {
        for (const Course& course : m_courseList.ref()) {
            for (const QDateTime& date : { course.creationDateTime(), course.updateDateTime() }) {
                // The first valid date is taken without comparison, since result is still invalid
                // at that point.
                if (date.isValid() && (!result.isValid() || result < date))
                    result = date;
            }
        }
    }
    return result;
}

QList<int> Topic::getVersionList() const
{
    return m_courseList.getVersionList();
}

int Topic::getVersionMax() const
{
    return cst_max_version;
}

// Version of the course standing first in the list, which need not be the lowest number; 1 if
// there are no courses.
int Topic::getFirstVersion() const
{
    return m_courseList.isEmpty() ? 1 : m_courseList.first().version();
}

// One entry per course in list order, repeats included, so index i belongs to course i.
QStringList Topic::getPackageList() const
{
    QStringList packages;
    packages.reserve(m_courseList.size());
    for (const Course& course : m_courseList.ref())
        packages.append(course.package());
    return packages;
}

QString Topic::getDescriptionLine() const
{
    QString line = m_description;
    // Each newline becomes one space: "a\n\nb" turns into "a" and "b" with two spaces between.
    line.replace(QStringLiteral("\n"), QStringLiteral(" "), Qt::CaseSensitive);
    return line;
}

// While nothing is known about the service, each id from 0 up counts as known, so absence of a
// record is not mistaken for a new course. Once the list is known, an id must be in it or belong
// to a course held here. Negative ids are never known.
bool Topic::knewServiceCourse(int databaseId) const
{
    return databaseId >= 0
           && (!m_serviceCourseIdsKnown || m_serviceCourseIds.contains(databaseId)
               || m_courseList.existsFromDatabaseId(databaseId));
}

// True only for a course the service was known to have, that is no longer here, and whose date
// there has moved on since. Without a recorded date, or without one on the copy, nothing can be
// proved and the answer is false.
bool Topic::removedHereChangedThere(const Course& serviceCopy) const
{
    const int id = serviceCopy.databaseId();
    if (id < 0 || m_courseList.existsFromDatabaseId(id) || !m_serviceCourseIds.contains(id))
        return false;
    const QDateTime known = m_serviceCourseDates.value(id);
    const QDateTime there = Course::serviceDateOf(serviceCopy);
    // Compared in whole seconds, so a difference in milliseconds is no change: 10:00:05.200
    // against 10:00:05.900 gives false, against 10:00:06.000 true.
    return known.isValid() && there.isValid() && there.toSecsSinceEpoch() > known.toSecsSinceEpoch();
}

bool Topic::removedHereChangedThere(Course* serviceCopy) const
{
    return serviceCopy && removedHereChangedThere(*serviceCopy);
}

// Replaces the earlier record entirely. Dates are kept only if valid and their id is listed: ids 4
// and 7 with dates for 4 and 9 leave a date for 4 alone. An empty id list still counts as known.
void Topic::setServiceCourseIds(const QList<int>& ids, const QHash<int, QDateTime>& dates)
{
    m_serviceCourseIdsKnown = true;
    m_serviceCourseIds = ids;
    m_serviceCourseDates.clear();
    for (auto it = dates.constBegin(); it != dates.constEnd(); ++it) {
        if (it.value().isValid() && ids.contains(it.key()))
            m_serviceCourseDates.insert(it.key(), it.value());
    }
}

// Flag, ids and dates go together: while the flag is false both containers must be empty, because
// removedHereChangedThere looks at the ids without checking the flag.
void Topic::forgetServiceCourseIds()
{
    m_serviceCourseIdsKnown = false;
    m_serviceCourseIds.clear();
    m_serviceCourseDates.clear();
}

QQmlListProperty<Course> Topic::courseQmlList()
{
    // Passes only count and at functions, so QML can read the courses but not append or clear. The
    // property holds a raw pointer to m_courseList and must not outlive this topic.
    return QQmlListProperty<Course>(this, &m_courseList, &Topic::courseCountOf, &Topic::courseAt);
}

int Topic::courseCountOf(QQmlListProperty<Course>* property)
{
    return static_cast<CourseList*>(property->data)->size();
}

Course* Topic::courseAt(QQmlListProperty<Course>* property, int index)
{
    auto* list = static_cast<CourseList*>(property->data);
    if (index < 0 || index >= list->size())
        return nullptr;
    Course* course = &list->at(index);
    // The course lives inside the list; without this the QML engine could take ownership of a
    // parentless object and delete it.
    QQmlEngine::setObjectOwnership(course, QQmlEngine::CppOwnership);
    return course;
}

// Name, description, language, author and comment become empty if their key is missing, while
// category text, dates and publication state keep their present value. Reading into a used topic
// can therefore leave some old values; call clean() first for those it resets.
void Topic::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    m_name = json.value(kTopicName).toString();
    m_description = json.value(kTopicDescription).toString();
    m_categoryId = static_cast<int>(common::JsonUtils::readUID(json.value(kCategoryId)));
    if (json.contains(kCategory))
        m_category = json.value(kCategory).toString();
    m_langId = json.value(kLanguageId).toString();
    const QJsonObject author = json.value(kAuthor).toObject();
    m_authorId = static_cast<int>(common::JsonUtils::readUID(author.value(kAuthorId)));
    m_authorName = author.value(kTopicName).toString();
    m_authorMail = author.value(kMail).toString();
    const EntityJson::ReadClock clock;
    m_courseList.read(json.value(kCourses).toArray());
    // Sorted after loading, so getFirstVersion and the QML list follow the level order and not the
    // order in the file.
    m_courseList.sortByLevel();
    m_comment = json.value(kComment).toString();
    if (json.contains(kTopicCreationDate))
        m_creationDateTime = EntityJson::readDateTime(json.value(kTopicCreationDate));
    if (json.contains(kTopicUpdateDate))
        m_updateDateTime = EntityJson::readDateTime(json.value(kTopicUpdateDate));
    if (json.contains(kTopicPublicationState))
        m_publicationState = EntityJson::readNumber(json.value(kTopicPublicationState));
    // Must come before the entries are appended, or a second read would add to the ids of the
    // first. If the key is missing, the topic is left as not known.
    forgetServiceCourseIds();
    if (json.contains(kServiceCourses)) {
        m_serviceCourseIdsKnown = true;
        // Each an identifier alone (its date not known) or with its date.
        for (const QJsonValue& entry : json.value(kServiceCourses).toArray()) {
            if (!entry.isObject()) {
                m_serviceCourseIds.append(static_cast<int>(common::JsonUtils::readUID(entry)));
                continue;
            }
            const QJsonObject course = entry.toObject();
            const int id = static_cast<int>(common::JsonUtils::readUID(course.value(kServiceCourseId)));
            m_serviceCourseIds.append(id);
            const QDateTime date = EntityJson::readDateTime(course.value(kServiceCourseDate));
            // An unreadable date is dropped but the id stays, which gives the same state as a bare
            // identifier.
            if (date.isValid())
                m_serviceCourseDates.insert(id, date);
        }
    }
}

QJsonObject Topic::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(kTopicName, m_name);
    json.insert(kTopicDescription, m_description);
    json.insert(kCategoryId, common::JsonUtils::writeUID(m_categoryId));
    json.insert(kCategory, m_category);
    json.insert(kLanguageId, m_langId);
    QJsonObject author;
    author.insert(kAuthorId, common::JsonUtils::writeUID(m_authorId));
    author.insert(kTopicName, m_authorName);
    author.insert(kMail, m_authorMail);
    json.insert(kAuthor, author);
    json.insert(kCourses, m_courseList.writeArray());
    json.insert(kComment, m_comment);
    json.insert(kTopicCreationDate, EntityJson::writeDateTime(m_creationDateTime));
    json.insert(kTopicUpdateDate, EntityJson::writeDateTime(m_updateDateTime));
    json.insert(kTopicPublicationState, m_publicationState);
    // Only once known: the files of topics never sent stay as they were.
    if (m_serviceCourseIdsKnown) {
        // A known but empty list is written as an empty array; read then sets the known flag
        // again, which a missing key would not do.
        QJsonArray ids;
        for (int id : m_serviceCourseIds) {
            // An id without an entry yields an invalid date and is written as a bare identifier;
            // one with a date becomes an object holding both, the two forms read accepts.
            const QDateTime date = m_serviceCourseDates.value(id);
            if (!date.isValid()) {
                ids.append(common::JsonUtils::writeUID(id));
                continue;
            }
            QJsonObject course;
            course.insert(kServiceCourseId, common::JsonUtils::writeUID(id));
            course.insert(kServiceCourseDate, EntityJson::writeDateTime(date));
            ids.append(course);
        }
        json.insert(kServiceCourses, ids);
    }
    return json;
}

// Like the other setters that emit, it returns early on an equal value, so a signal means a real
// change and bound properties do not trigger each other endlessly.
void Topic::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Topic::setDescription(QString description)
{
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged(m_description);
}

void Topic::setCreationDateTime(QDateTime creationDateTime)
{
    if (m_creationDateTime == creationDateTime)
        return;
    m_creationDateTime = creationDateTime;
    emit creationDateTimeChanged(m_creationDateTime);
}

void Topic::setUpdateDateTime(QDateTime updateDateTime)
{
    if (m_updateDateTime == updateDateTime)
        return;
    m_updateDateTime = updateDateTime;
    emit updateDateTimeChanged(m_updateDateTime);
}

// Sets the number alone and emits nothing; the category text is separate and needs its own
// setCategory call.
void Topic::setCategoryId(int categoryId)
{
    m_categoryId = categoryId;
}

void Topic::setCategory(QString category)
{
    if (m_category == category)
        return;
    m_category = category;
    emit categoryChanged(m_category);
}

void Topic::setAuthorId(int authorId)
{
    m_authorId = authorId;
}

void Topic::setAuthorName(QString authorName)
{
    if (m_authorName == authorName)
        return;
    m_authorName = authorName;
    emit authorNameChanged(m_authorName);
}

void Topic::setAuthorMail(QString authorMail)
{
    if (m_authorMail == authorMail)
        return;
    m_authorMail = authorMail;
    emit authorMailChanged(m_authorMail);
}

void Topic::setLangId(QString langId)
{
    if (m_langId == langId)
        return;
    m_langId = langId;
    emit langIdChanged(m_langId);
}

// Replaces the whole list, with one signal for it; addCourse, updateCourse and the remove calls do
// not emit courseListChanged themselves.
void Topic::setCourseList(CourseList courseList)
{
    if (m_courseList == courseList)
        return;
    m_courseList = courseList;
    emit courseListChanged(m_courseList);
}

void Topic::setComment(QString comment)
{
    if (m_comment == comment)
        return;
    m_comment = comment;
    emit commentChanged(m_comment);
}

// Takes the number as given, with no range check.
void Topic::setPublicationState(int publicationState)
{
    if (m_publicationState == publicationState)
        return;
    m_publicationState = publicationState;
    emit publicationStateChanged(m_publicationState);
}

} // namespace tesyra::datamodel
