/*
 * Passes both calls to UserLoginFlow; of its results only LoggedIn becomes LoggedInAsSuperUser,
 * the rest Refused.
 */
#include "userpages/StandInLogin.h"

#include "userpages/UserLoginFlow.h"

namespace StandInLogin {

bool accountStoreHasUsers()
{
    return UserLoginFlow::accountStoreHasUsers();
}

Result login()
{
    return UserLoginFlow::run() == UserLoginFlow::Result::LoggedIn ? Result::LoggedInAsSuperUser : Result::Refused;
}

}  // namespace StandInLogin
