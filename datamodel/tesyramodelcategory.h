#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlListProperty>
#include <QStringList>

#include "datamodel/category.h"
#include "datamodel/categorylist.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The category tree of the root model as QML sees it: the top-level
// categories, each holding its sub-categories.
class TESYRA_DATAMODEL_EXPORT TesyraModelCategory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        tesyra::datamodel::CategoryList categoryList READ categoryList WRITE setCategoryList NOTIFY categoryListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Category> categoryQmlList READ categoryQmlList)
public:
    explicit TesyraModelCategory(QObject* parent = nullptr);
    ~TesyraModelCategory() override;
    void operator=(const TesyraModelCategory& other);

    CategoryList& categoryList() { return m_categoryList; }
    const CategoryList& categoryList() const { return m_categoryList; }
    QQmlListProperty<Category> categoryQmlList();

    void clean();
    void read(const QJsonObject& object);
    QJsonObject write() const;

signals:
    void categoryListChanged(tesyra::datamodel::CategoryList categoryList);

public slots:
    void setCategoryList(tesyra::datamodel::CategoryList categoryList);

public:
    Q_INVOKABLE void clear();
    Q_INVOKABLE QStringList getCategoryList() const;
    Q_INVOKABLE bool addCategory(tesyra::datamodel::Category* category);
    // False for an id below the top level: only top-level categories change.
    Q_INVOKABLE bool updateCategory(int id, tesyra::datamodel::Category* category);
    Q_INVOKABLE tesyra::datamodel::Category* getNewCategory() const;
    Q_INVOKABLE tesyra::datamodel::Category* getCategory(int id) const;
    Q_INVOKABLE bool existsCategory(int id) const;
    Q_INVOKABLE bool existsCategory(QString name) const;
    // False for an id below the top level: only top-level categories go.
    Q_INVOKABLE bool removeCategory(int id);
    Q_INVOKABLE int categoryCount() const;
    Q_INVOKABLE QStringList categoryNameList() const;

private:
    CategoryList m_categoryList;
};

} // namespace tesyra::datamodel
