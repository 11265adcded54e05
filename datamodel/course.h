#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// One numbered version of a topic: the package holding its pages, its
// publication state and its dates.
class TESYRA_DATAMODEL_EXPORT Course : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString package READ package WRITE setPackage NOTIFY packageChanged)
    Q_PROPERTY(int categoryId READ categoryId WRITE setCategoryId)
    Q_PROPERTY(int topicId READ topicId WRITE setTopicId)
    Q_PROPERTY(int userId READ userId WRITE setUserId)
    Q_PROPERTY(
        QDateTime creationDateTime READ creationDateTime WRITE setCreationDateTime NOTIFY creationDateTimeChanged)
    Q_PROPERTY(QDateTime updateDateTime READ updateDateTime WRITE setUpdateDateTime NOTIFY updateDateTimeChanged)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QDateTime serviceDateTime READ serviceDateTime WRITE setServiceDateTime)
    Q_PROPERTY(int publicationState READ publicationState WRITE setPublicationState NOTIFY publicationStateChanged)
public:
    explicit Course(QObject* parent = nullptr);
    Course(int version, QObject* parent);
    Course(const Course& other);
    Course& operator=(const Course& other);
    ~Course() override;

    bool operator==(const Course& other) const;
    bool operator!=(const Course& other) const { return !operator==(other); }

    Course* clone() const;

    int version() const { return m_version; }
    QString package() const { return m_package; }
    int categoryId() const { return m_categoryId; }
    int topicId() const { return m_topicId; }
    int userId() const { return m_userId; }
    QDateTime creationDateTime() const { return m_creationDateTime; }
    QDateTime updateDateTime() const { return m_updateDateTime; }
    QString color() const { return m_color; }
    int publicationState() const { return m_publicationState; }
    // The service's date of the copy this course last came from or went
    // to (its update date, or its creation date when it has none); invalid
    // when not known.
    QDateTime serviceDateTime() const { return m_serviceDateTime; }

    // The date a copy of the service has there: its update date, else its
    // creation date.
    static QDateTime serviceDateOf(const Course& serviceCopy);
    void setServiceDateTime(QDateTime serviceDateTime);

    Q_INVOKABLE void clean() override;
    Q_INVOKABLE void merge(tesyra::datamodel::Course* other);
    // Changed on this computer since it last came from or went to the
    // service; true when never sent or when that is not known.
    Q_INVOKABLE bool changedHere() const;
    // The service's copy changed since this course came from or went to
    // the service.
    bool changedOnService(const Course& serviceCopy) const;
    Q_INVOKABLE bool changedOnService(tesyra::datamodel::Course* serviceCopy) const;

    void read(const QJsonObject& json);
    QJsonObject write() const;

signals:
    void versionChanged(int version);
    void packageChanged(QString package);
    void creationDateTimeChanged(QDateTime creationDateTime);
    void updateDateTimeChanged(QDateTime updateDateTime);
    void colorChanged(QString color);
    void publicationStateChanged(int publicationState);

public slots:
    void setVersion(int version);
    void setPackage(QString package);
    void setCategoryId(int categoryId);
    void setTopicId(int topicId);
    void setUserId(int userId);
    void setCreationDateTime(QDateTime creationDateTime);
    void setUpdateDateTime(QDateTime updateDateTime);
    void setColor(QString color);
    void setPublicationState(int publicationState);

private:
    friend class ModelReader;

    int m_version = 0;
    QString m_package;
    int m_categoryId = -1;
    int m_topicId = -1;
    int m_userId = -1;
    QDateTime m_creationDateTime;
    QDateTime m_updateDateTime;
    QString m_color;
    int m_publicationState = 1;
    QDateTime m_serviceDateTime;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::Course)
Q_DECLARE_METATYPE(tesyra::datamodel::Course*)
