#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QObject>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// Base of every persisted entity: a process-unique local id and the web
// service's id ("id" in documents, -1 while none).
class TESYRA_DATAMODEL_EXPORT DatabaseObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(int databaseId READ databaseId WRITE setDatabaseId NOTIFY databaseIdChanged)
public:
    explicit DatabaseObject(QObject* parent = nullptr);
    DatabaseObject(const DatabaseObject& other);
    DatabaseObject& operator=(const DatabaseObject& other);
    ~DatabaseObject() override;

    bool operator==(const DatabaseObject& other) const;
    bool operator!=(const DatabaseObject& other) const { return !operator==(other); }

    int id() const { return m_id; }
    int databaseId() const { return m_databaseId; }

    Q_INVOKABLE virtual int getNewId();
    Q_INVOKABLE virtual void clean();
    Q_INVOKABLE virtual void resetId();

    void read(const QJsonObject& json);
    QJsonObject write() const;

public slots:
    void setId(int id);
    void setDatabaseId(int databaseId);

signals:
    void idChanged(int id);
    void databaseIdChanged(int databaseId);

protected:
    // Silent stores for readers and clean().
    void storeId(int id) { m_id = id; }
    void storeDatabaseId(int databaseId) { m_databaseId = databaseId; }

private:
    friend class ModelReader;
    friend class PackageTextReader;

    // The database id that an "id" value gives.
    static int readDatabaseId(const QJsonValue& value);

    int m_id = -1;
    int m_databaseId = -1;

    static qint64 cst_id;
    static QMutex _mutex;
};

} // namespace tesyra::datamodel
