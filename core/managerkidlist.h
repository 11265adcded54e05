#pragma once

#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "core/core_global.h"
#include "core/managerkid.h"
#include "core/qmllistview.h"
#include "datamodel/kid.h"
#include "datamodel/kidlist.h"

namespace tesyra::core {

// Fetches the kids of the signed-in user, keeps them sorted and offers
// lookups, local edits, counts and a read-only QML list.
//
// The objects of `kidQmlList` live inside `kidList`: a download, a new list,
// an answer or a local removal destroys them. Before that,
// kidQmlListChanged() is emitted while the QML list reads empty, so that
// views let go of them, and once more after the change.
class TESYRA_CORE_EXPORT ManagerKidList : public ManagerKid
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::KidList kidList READ kidList WRITE set_kidList NOTIFY kidListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Kid> kidQmlList READ kidQmlList NOTIFY kidQmlListChanged)
    Q_PROPERTY(int kidCount READ kidCount NOTIFY kidCountChanged)
public:
    explicit ManagerKidList(QObject* parent = nullptr);
    ~ManagerKidList() override;

    using ManagerKid::download;
    // The signed-in user's kids.
    Q_INVOKABLE bool download();

    // New objects without parent, owned by the caller; null when absent.
    Q_INVOKABLE tesyra::datamodel::Kid* getKid(int id) const;
    Q_INVOKABLE tesyra::datamodel::Kid* getNewKid() const;
    using ManagerKid::getKid;

    Q_INVOKABLE void setKid(int id, tesyra::datamodel::Kid* kid);
    Q_INVOKABLE bool existsKid(const QString& name) const;
    Q_INVOKABLE bool existsKid(int id) const;
    Q_INVOKABLE bool existsKidFromDatabaseId(int databaseId) const;
    Q_INVOKABLE QStringList getKidList() const;
    Q_INVOKABLE int totalKidCount() const;
    // In place, without signal.
    Q_INVOKABLE void sortByName(bool asc = true);
    Q_INVOKABLE void sortByClassroom(bool asc = true);
    // Local edits; `kidCount` keeps the count of the last list answer.
    Q_INVOKABLE void add(tesyra::datamodel::Kid* kid);
    Q_INVOKABLE void remove(int id);
    Q_INVOKABLE void removeFromDatabaseId(int id);

    const datamodel::KidList& kidList() const { return m_kidList; }
    QQmlListProperty<datamodel::Kid> kidQmlList();
    // As set by the last list answer.
    int kidCount() const { return m_kidCount; }

signals:
    void kidListChanged(tesyra::datamodel::KidList kidList);
    void kidListDownloaded();
    void kidCountChanged(int kidCount);
    void kidQmlListChanged();

public slots:
    void set_kidList(const tesyra::datamodel::KidList& kidList);

protected:
    void onFinished() override;

private:
    // Runs a change that may destroy the listed kids, telling the views
    // before and after.
    template <typename Change>
    void changeKidList(Change change);

    datamodel::KidList m_kidList;
    int m_kidCount = 0;
    QmlListView<datamodel::Kid, datamodel::KidList> m_kidQmlList { &m_kidList };
};

} // namespace tesyra::core
