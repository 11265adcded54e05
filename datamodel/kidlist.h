/*
 * Declares a list of Kid values on top of a shared JSON container, with lookups by two kinds of
 * number and by name. Each kind has an existence test for callers that want to avoid the
 * exception.
 */
#pragma once

#include <QMetaType>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/kid.h"

namespace tesyra::datamodel {

// A value list of kids. Names compare exactly.
class TESYRA_DATAMODEL_EXPORT KidList : public common::GenericContainerJson<Kid>
{
public:
    KidList();
    KidList(const KidList& other);
    KidList& operator=(const KidList& other);
    ~KidList() override;

    using common::GenericContainerJson<Kid>::operator=;

    int add(const Kid& kid);
    bool exists(int id) const;
    bool existsFromDatabaseId(int databaseId) const;
    bool exists(const QString& name) const;
    // Preconditions: a match exists (test with exists first).
    Kid& get(int id);
    const Kid& get(int id) const;
    Kid& getFromDatabaseId(int databaseId);
    const Kid& getFromDatabaseId(int databaseId) const;
    Kid& get(const QString& name);
    const Kid& get(const QString& name) const;
    // Gives false and leaves the list unchanged when nothing matches, so no existence test is
    // needed before.
    bool update(int id, const Kid& kid);
    bool updateFromDatabaseId(int databaseId, const Kid& kid);
    bool remove(int id);
    bool removeFromDatabaseId(int databaseId);
    QStringList nameList() const;
    void sortByName(bool asc);
    // By classroom; within a classroom names descending in both directions.
    void sortByClassroom(bool asc);

private:
    // Both numbers are plain ints, so passing one kind for the other compiles and searches the
    // wrong field.
    int indexOf(int id) const;
    int indexOfDatabaseId(int databaseId) const;
    int indexOfName(const QString& name) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::KidList)
Q_DECLARE_METATYPE(tesyra::datamodel::KidList*)
