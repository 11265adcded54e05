/*
 * Declares the object through which QML and C++ share one list of kids. QML reaches the list by
 * property, by list property or by the invokable calls, while clean, read and write are for C++
 * callers only. All of them work on the same single member.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "datamodel/datamodel_global.h"
#include "datamodel/kid.h"
#include "datamodel/kidlist.h"

namespace tesyra::datamodel {

// The kids of the root model as QML sees them.
class TESYRA_DATAMODEL_EXPORT TesyraModelKid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::KidList kidList READ kidList WRITE setKidList NOTIFY kidListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Kid> kidQmlList READ kidQmlList)
public:
    explicit TesyraModelKid(QObject* parent = nullptr);
    ~TesyraModelKid() override;
    void operator=(const TesyraModelKid& other);

    // Gives C++ code the list itself: a change made through this reference emits no
    // kidListChanged, unlike one made through setKidList.
    KidList& kidList() { return m_kidList; }
    const KidList& kidList() const { return m_kidList; }
    QQmlListProperty<Kid> kidQmlList();

    void clean();
    void read(const QJsonObject& object);
    QJsonObject write() const;

signals:
    void kidListChanged(tesyra::datamodel::KidList kidList);

public slots:
    void setKidList(tesyra::datamodel::KidList kidList);

public:
    Q_INVOKABLE void clear();
    Q_INVOKABLE QStringList getKidList() const;
    Q_INVOKABLE bool addKid(tesyra::datamodel::Kid* kid);
    Q_INVOKABLE bool updateKid(int id, tesyra::datamodel::Kid* kid);
    Q_INVOKABLE bool updateKidFromDatabaseId(int databaseId, tesyra::datamodel::Kid* kid);
    Q_INVOKABLE tesyra::datamodel::Kid* getNewKid() const;
    Q_INVOKABLE tesyra::datamodel::Kid* getKid(int id) const;
    Q_INVOKABLE tesyra::datamodel::Kid* getKidFromDatabaseId(int databaseId) const;
    // QML chooses between the two overloads by argument type: a number asks for an id, a string
    // for a name.
    Q_INVOKABLE bool existsKid(int id) const;
    Q_INVOKABLE bool existsKid(QString name) const;
    Q_INVOKABLE bool existsKidFromDatabaseId(int databaseId) const;
    Q_INVOKABLE bool removeKid(int id);
    Q_INVOKABLE int kidCount() const;
    Q_INVOKABLE QStringList kidNameList() const;
    Q_INVOKABLE void sortByName();
    Q_INVOKABLE void sortByClassroom();

private:
    // kidQmlList passes on the address of this member, so a QML list property must not be used
    // after this object is gone.
    KidList m_kidList;
};

} // namespace tesyra::datamodel
