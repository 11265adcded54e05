#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>

#include "common/genericcontainerjson.h"
#include "datamodel/course.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The courses (numbered versions) of one topic, held by value.
class TESYRA_DATAMODEL_EXPORT CourseList : public common::GenericContainerJson<Course>
{
public:
    CourseList();
    CourseList(const CourseList& other);
    CourseList& operator=(const CourseList& other);
    ~CourseList() override;

    using common::GenericContainerJson<Course>::operator=;

    int add(const Course& course);
    bool exists(int id) const;
    bool existsFromDatabaseId(int databaseId) const;
    bool existsVersion(int version) const;
    // Precondition: a match exists (test with exists / existsVersion).
    Course& get(int id);
    const Course& get(int id) const;
    Course& getVersion(int version);
    const Course& getVersion(int version) const;
    QList<int> getVersionList() const;
    // The earliest of the courses' dates (update time, else creation time).
    QDateTime getLatestDateTime() const;
    bool remove(int id);
    bool removeVersion(int version);
    bool update(int id, const Course& course);
    bool updateTopicId(int topicId);
    void sortByLevel();

private:
    int indexOf(int id) const;
    int indexOfVersion(int version) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::CourseList)
Q_DECLARE_METATYPE(tesyra::datamodel::CourseList*)
