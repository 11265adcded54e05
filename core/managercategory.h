#pragma once

#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "core/core_global.h"
#include "core/qmllistview.h"
#include "core/webapimanager.h"
#include "datamodel/category.h"
#include "datamodel/categorylist.h"

namespace tesyra::core {

// Fetches the category tree of the content web service, for one language
// or for all, and creates categories on it.
//
// The objects of `categoryQmlList` are the top-level categories inside
// `categoryList`: a download or a new list replaces them. Before that,
// categoryQmlListChanged() is emitted while the QML list reads empty, so
// that views let go of them, and once more after the change.
class TESYRA_CORE_EXPORT ManagerCategory : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::CategoryList categoryList READ categoryList WRITE set_categoryList NOTIFY
                   categoryListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Category> categoryQmlList READ categoryQmlList NOTIFY
                   categoryQmlListChanged)
public:
    explicit ManagerCategory(QObject* parent = nullptr);
    ManagerCategory(const QString& baseUrl, const QString& login, const QString& password, QObject* parent = nullptr);
    ~ManagerCategory() override;

    // Every language.
    Q_INVOKABLE bool download();
    // One language; the top-level categories then carry that language id.
    Q_INVOKABLE bool download(const QString& languageId);
    // The parent id is sent when it is 0 or more. A null category is
    // refused (false).
    Q_INVOKABLE bool addCategory(const QString& languageId, tesyra::datamodel::Category* category);
    // Not offered by the service: nothing is sent.
    Q_INVOKABLE bool updateCategory(const QString& languageId, tesyra::datamodel::Category* category);
    Q_INVOKABLE bool removeCategory(tesyra::datamodel::Category* category);

    Q_INVOKABLE QStringList getCategoryList() const;
    // Name of the category with that local id at any depth, "" when none.
    Q_INVOKABLE QString getCategory(int id) const;
    Q_INVOKABLE bool existsCategory(const QString& name) const;

    const datamodel::CategoryList& categoryList() const { return m_categoryList; }
    QQmlListProperty<datamodel::Category> categoryQmlList();

signals:
    void categoryListChanged(tesyra::datamodel::CategoryList categoryList);
    void categoryDownloaded();
    void categoryAdded();
    void categoryUpdated();
    void categoryRemoved();
    void categoryQmlListChanged();

public slots:
    void set_categoryList(const tesyra::datamodel::CategoryList& categoryList);

protected:
    void applyAnswer(int action, const QJsonValue& data) override;
    void announceAnswer(int action) override;

private:
    bool downloadLanguage(const QString& languageId, const QString& requestLanguage);
    template <typename Change>
    void changeCategoryList(Change change);

    datamodel::CategoryList m_categoryList;
    QString m_requestLanguage;
    QmlListView<datamodel::Category, datamodel::CategoryList> m_categoryQmlList { &m_categoryList };
};

} // namespace tesyra::core
