/*
 * Holds the versions of one topic and finds them by local id, service id or version number.
 * Lookups by id and version go through indexOf() and indexOfVersion(), which scan from the front
 * and give -1 when nothing matches; the exists, get and update methods build on them. Adding does
 * not check for duplicates, so a caller who needs one course per version tests existsVersion()
 * first. The references that the get methods return point into the list and must not be kept
 * across a change to it.
 */
#include "datamodel/courselist.h"

#include "common/exception.h"
#include "datamodel/listsorter.h"

namespace tesyra::datamodel {

namespace {

// Initialising this constant registers both types with Qt's meta-type system as the module loads;
// the comma expression runs the two calls and yields 0, a value nothing reads.
[[maybe_unused]] const int s_courseListRegistered =
    (qRegisterMetaType<CourseList>(), qRegisterMetaType<CourseList*>(), 0);

} // namespace

CourseList::CourseList() = default;

CourseList::CourseList(const CourseList& other)
    : common::GenericContainerJson<Course>(other)
{
}

CourseList& CourseList::operator=(const CourseList& other)
{
    common::GenericContainerJson<Course>::operator=(other);
    return *this;
}

CourseList::~CourseList() = default;

int CourseList::add(const Course& course)
{
    m_list.append(course);
    return course.id();
}

int CourseList::indexOf(int id) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id() == id)
            return i;
    }
    return -1;
}

int CourseList::indexOfVersion(int version) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).version() == version)
            return i;
    }
    return -1;
}

bool CourseList::exists(int id) const
{
    return indexOf(id) >= 0;
}

// A course without a service id holds -1, so asking for -1 finds any such course.
bool CourseList::existsFromDatabaseId(int databaseId) const
{
    for (const Course& course : m_list) {
        if (course.databaseId() == databaseId)
            return true;
    }
    return false;
}

bool CourseList::existsVersion(int version) const
{
    return indexOfVersion(version) >= 0;
}

Course& CourseList::get(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No course with id %1").arg(id));
    return m_list[index];
}

const Course& CourseList::get(int id) const
{
    const int index = indexOf(id);
    if (index < 0)
        throw common::Exception(QStringLiteral("No course with id %1").arg(id));
    return m_list.at(index);
}

Course& CourseList::getVersion(int version)
{
    const int index = indexOfVersion(version);
    if (index < 0)
        throw common::Exception(QStringLiteral("No course of version %1").arg(version));
    return m_list[index];
}

const Course& CourseList::getVersion(int version) const
{
    const int index = indexOfVersion(version);
    if (index < 0)
        throw common::Exception(QStringLiteral("No course of version %1").arg(version));
    return m_list.at(index);
}

// Follows list order and keeps duplicates.
QList<int> CourseList::getVersionList() const
{
    QList<int> versions;
    versions.reserve(m_list.size());
    for (const Course& course : m_list)
        versions.append(course.version());
    return versions;
}

QDateTime CourseList::getLatestDateTime() const
{
    QDateTime result;
    for (const Course& course : m_list) {
        const QDateTime date = course.updateDateTime().isValid() ? course.updateDateTime() : course.creationDateTime();
        if (!result.isValid() || date < result)
            result = date;
    }
    return result;
}

// Scans from the end and stops at one match: with duplicate ids the last course goes, while get()
// returns the first.
bool CourseList::remove(int id)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).id() == id) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

// With versions 3, 5, 3, removing version 3 drops index 2, and getVersion(3) still finds index 0.
bool CourseList::removeVersion(int version)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).version() == version) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

// An unknown id gives false and adds nothing.
bool CourseList::update(int id, const Course& course)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    m_list[index] = course;
    return true;
}

// The result is true even for an empty list.
bool CourseList::updateTopicId(int topicId)
{
    for (int i = 0; i < m_list.size(); ++i)
        m_list[i].setTopicId(topicId);
    return true;
}

// The level is the version number: the first lambda supplies the key, the second ranks the smaller
// one first.
void CourseList::sortByLevel()
{
    ListSorter::sort(
        m_list, [](const Course& course) { return course.version(); }, [](int a, int b) { return a < b; });
}

} // namespace tesyra::datamodel
