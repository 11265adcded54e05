#pragma once

#include <QMetaType>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/category.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/topiclist.h"

namespace tesyra::datamodel {

// The top-level categories of the tree, held by value. Lookups search each
// top-level category's subtree in list order and answer the top-level
// category that holds the match.
class TESYRA_DATAMODEL_EXPORT CategoryList : public common::GenericContainerJson<Category>
{
public:
    CategoryList();
    CategoryList(const CategoryList& other);
    CategoryList& operator=(const CategoryList& other);
    ~CategoryList() override;

    using common::GenericContainerJson<Category>::operator=;

    int add(const Category& category);
    // Exact names.
    bool exists(const QString& name) const;
    bool exists(int id) const;
    bool existsFromDatabaseId(int databaseId) const;
    // Names ignoring case. Preconditions: a match exists.
    Category& get(const QString& name);
    const Category& get(const QString& name) const;
    Category& get(int id);
    const Category& get(int id) const;
    Category& getFromDatabaseId(int databaseId);
    const Category& getFromDatabaseId(int databaseId) const;
    bool update(int id, const Category& category);
    bool remove(int id);
    QStringList nameList() const;
    void removeTopics();
    // Sets the language of the top-level categories; answers false.
    bool updateLanguageId(const QString& languageId);
    bool updateTopicCategories(TopicList& topics);

private:
    template <typename Match>
    int indexOfTree(Match match) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::CategoryList)
Q_DECLARE_METATYPE(tesyra::datamodel::CategoryList*)
