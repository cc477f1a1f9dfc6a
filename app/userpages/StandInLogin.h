#pragma once
// The login step as start-up calls it today; forwards to UserLoginFlow (registration, the
// login dialog or the automatic login). "LoggedInAsSuperUser" means "a local user logged in".
namespace StandInLogin {

enum class Result { LoggedInAsSuperUser, Refused };

bool accountStoreHasUsers();
Result login();

}  // namespace StandInLogin
