#pragma once

#include <QMetaType>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/topic.h"

namespace tesyra::datamodel {

// A value list of topics.
class TESYRA_DATAMODEL_EXPORT TopicList : public common::GenericContainerJson<Topic>
{
public:
    TopicList();
    TopicList(const TopicList& other);
    TopicList& operator=(const TopicList& other);
    ~TopicList() override;

    using common::GenericContainerJson<Topic>::operator=;

    int add(const Topic& topic);
    bool exists(int id) const;
    bool existsFromDatabaseId(int databaseId) const;
    // Names compare upper-cased.
    bool exists(const QString& name) const;
    // Preconditions: a match exists (test with exists first).
    Topic& get(int id);
    const Topic& get(int id) const;
    Topic& getFromDatabaseId(int databaseId);
    const Topic& getFromDatabaseId(int databaseId) const;
    Topic& get(const QString& name);
    const Topic& get(const QString& name) const;
    bool update(int id, const Topic& topic);
    bool updateFromDatabaseId(int databaseId, const Topic& topic);
    bool remove(int id);
    QStringList nameList() const;
    // By getLastDateTime(): oldest first when asc, newest first otherwise.
    void sortByDate(bool asc);
    // By category text; within a category the newest first in both directions.
    void sortByCategory(bool asc);

private:
    int indexOf(int id) const;
    int indexOfDatabaseId(int databaseId) const;
    int indexOfName(const QString& name) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::TopicList)
Q_DECLARE_METATYPE(tesyra::datamodel::TopicList*)
