/*
 * Passes copying and assignment of the user list to its base container, and registers the list's
 * pointer type under its full and short names during static initialisation.
 */
#include "datamodel/userlist.h"

namespace tesyra::datamodel {

static void registerUserListTypes()
{
    qRegisterMetaType<UserList*>();
    qRegisterMetaType<UserList*>("UserList*");
}
Q_CONSTRUCTOR_FUNCTION(registerUserListTypes)

UserList::UserList() = default;

UserList::UserList(const UserList& other)
    : common::GenericPtrContainer<User>(other)
{
}

UserList& UserList::operator=(const UserList& other)
{
    common::GenericPtrContainer<User>::operator=(other);
    return *this;
}

UserList::~UserList() = default;

} // namespace tesyra::datamodel
