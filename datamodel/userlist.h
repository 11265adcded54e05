#pragma once

#include "common/genericptrcontainer.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/user.h"

namespace tesyra::datamodel {

// Owning list of users; copies are deep.
class TESYRA_DATAMODEL_EXPORT UserList : public common::GenericPtrContainer<User>
{
public:
    UserList();
    UserList(const UserList& other);
    UserList& operator=(const UserList& other);
    ~UserList() override;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::UserList*)
