#pragma once
// The login step of start-up: with local accounts on, the super-user registration when no
// super user exists; then the automatic login of the remembered user, or the login dialog.
// Also the title bar's switch-user action.
#include <QString>

namespace UserLoginFlow {

enum class Result { LoggedIn, Cancelled };

bool accountStoreHasUsers();
// Local accounts (registration, account login, automatic login) are used when the settings say
// so ("function-customize/complete_version"); otherwise the login is the direct device login.
bool localAccountsOn();

// Runs on the GUI thread before the main window exists.
Result run();

// Steps, public for tests. registerSuperUser: Cancelled when the dialog was left without
// finishing; loggedIn tells whether the new super user was logged in at once.
Result registerSuperUser(bool *loggedIn);
Result loginDialogOrAutoLogin();

// The title bar's switch-user action: the login dialog in switch-user mode, or toast 288 when
// there is no other user.
void switchUser();

}  // namespace UserLoginFlow
