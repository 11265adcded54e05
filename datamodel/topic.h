#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "datamodel/course.h"
#include "datamodel/courselist.h"
#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// One subject of the catalogue with its numbered versions (courses).
class TESYRA_DATAMODEL_EXPORT Topic : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(
        QDateTime creationDateTime READ creationDateTime WRITE setCreationDateTime NOTIFY creationDateTimeChanged)
    Q_PROPERTY(QDateTime updateDateTime READ updateDateTime WRITE setUpdateDateTime NOTIFY updateDateTimeChanged)
    Q_PROPERTY(int categoryId READ categoryId WRITE setCategoryId)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(int authorId READ authorId WRITE setAuthorId)
    Q_PROPERTY(QString authorName READ authorName WRITE setAuthorName NOTIFY authorNameChanged)
    Q_PROPERTY(QString authorMail READ authorMail WRITE setAuthorMail NOTIFY authorMailChanged)
    Q_PROPERTY(QString langId READ langId WRITE setLangId NOTIFY langIdChanged)
    Q_PROPERTY(tesyra::datamodel::CourseList courseList READ courseList WRITE setCourseList NOTIFY courseListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Course> courseQmlList READ courseQmlList)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    Q_PROPERTY(int publicationState READ publicationState WRITE setPublicationState NOTIFY publicationStateChanged)
public:
    static const int cst_max_version;

    explicit Topic(QObject* parent = nullptr);
    Topic(const Topic& other);
    Topic& operator=(const Topic& other);
    ~Topic() override;

    bool operator==(const Topic& other) const;
    bool operator!=(const Topic& other) const { return !operator==(other); }

    Topic* clone() const;
    // Server identity and dates taken over from other; the courses follow
    // its database identifier.
    void updateData(const Topic& other);

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    QDateTime creationDateTime() const { return m_creationDateTime; }
    QDateTime updateDateTime() const { return m_updateDateTime; }
    int categoryId() const { return m_categoryId; }
    QString category() const { return m_category; }
    int authorId() const { return m_authorId; }
    QString authorName() const { return m_authorName; }
    QString authorMail() const { return m_authorMail; }
    QString langId() const { return m_langId; }
    CourseList& courseList() { return m_courseList; }
    const CourseList& courseList() const { return m_courseList; }
    QQmlListProperty<Course> courseQmlList();
    QString comment() const { return m_comment; }
    int publicationState() const { return m_publicationState; }

    Q_INVOKABLE void clean() override;
    Q_INVOKABLE bool compare(tesyra::datamodel::Topic* other) const;
    Q_INVOKABLE bool merge(tesyra::datamodel::Topic* other);
    Q_INVOKABLE bool addCourse(tesyra::datamodel::Course* course);
    Q_INVOKABLE bool updateCourse(int id, tesyra::datamodel::Course* course);
    Q_INVOKABLE tesyra::datamodel::Course* getNewCourse() const;
    Q_INVOKABLE tesyra::datamodel::Course* getCourse(int id) const;
    Q_INVOKABLE tesyra::datamodel::Course* getCourseVersion(int version) const;
    Q_INVOKABLE bool existsCourse(int id) const;
    Q_INVOKABLE bool existsCourseVersion(int version) const;
    Q_INVOKABLE bool removeCourse(int id);
    Q_INVOKABLE bool removeCourseVersion(int version);
    Q_INVOKABLE int courseCount() const;
    Q_INVOKABLE QDateTime getLastDateTime() const;
    Q_INVOKABLE QList<int> getVersionList() const;
    Q_INVOKABLE int getVersionMax() const;
    Q_INVOKABLE int getFirstVersion() const;
    Q_INVOKABLE QStringList getPackageList() const;
    Q_INVOKABLE QString getDescriptionLine() const;
    // Whether this copy holds the service's course of that database
    // identifier or held it when it last came from or went to the service.
    // Without that record (a file written before it was kept) every course
    // counts as known, as it always did.
    Q_INVOKABLE bool knewServiceCourse(int databaseId) const;

    // Whether the service's copy of a course this copy knew but no longer
    // holds changed there since: its date there is newer than the one this
    // copy knew (false when that date is not known).
    bool removedHereChangedThere(const Course& serviceCopy) const;
    Q_INVOKABLE bool removedHereChangedThere(tesyra::datamodel::Course* serviceCopy) const;

    // The database identifiers of the service's courses this copy held
    // when it last came from or went to the service; empty and not known
    // until then. Each with the service's date it had then, when known.
    bool knowsServiceCourseIds() const { return m_serviceCourseIdsKnown; }
    QList<int> serviceCourseIds() const { return m_serviceCourseIds; }
    QDateTime serviceCourseDate(int databaseId) const { return m_serviceCourseDates.value(databaseId); }
    void setServiceCourseIds(const QList<int>& ids, const QHash<int, QDateTime>& dates = {});
    void forgetServiceCourseIds();

    void read(const QJsonObject& json);
    QJsonObject write() const;

signals:
    void nameChanged(QString name);
    void descriptionChanged(QString description);
    void creationDateTimeChanged(QDateTime creationDateTime);
    void categoryChanged(QString category);
    void authorNameChanged(QString authorName);
    void authorMailChanged(QString authorMail);
    void courseListChanged(tesyra::datamodel::CourseList courseList);
    void langIdChanged(QString langId);
    void commentChanged(QString comment);
    void updateDateTimeChanged(QDateTime updateDateTime);
    void publicationStateChanged(int publicationState);

public slots:
    void setName(QString name);
    void setDescription(QString description);
    void setCreationDateTime(QDateTime creationDateTime);
    void setUpdateDateTime(QDateTime updateDateTime);
    void setCategoryId(int categoryId);
    void setCategory(QString category);
    void setAuthorId(int authorId);
    void setAuthorName(QString authorName);
    void setAuthorMail(QString authorMail);
    void setLangId(QString langId);
    void setCourseList(tesyra::datamodel::CourseList courseList);
    void setComment(QString comment);
    void setPublicationState(int publicationState);

private:
    friend class ModelReader;

    static int courseCountOf(QQmlListProperty<Course>* property);
    static Course* courseAt(QQmlListProperty<Course>* property, int index);

    QString m_name;
    QString m_description;
    QDateTime m_creationDateTime;
    QDateTime m_updateDateTime;
    int m_categoryId = -1;
    QString m_category;
    int m_authorId = -1;
    QString m_authorName;
    QString m_authorMail;
    QString m_langId;
    CourseList m_courseList;
    QString m_comment;
    int m_publicationState = 1;
    bool m_serviceCourseIdsKnown = false;
    QList<int> m_serviceCourseIds;
    QHash<int, QDateTime> m_serviceCourseDates;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::Topic)
Q_DECLARE_METATYPE(tesyra::datamodel::Topic*)
