#pragma once
// Who is logged in, held where the users' services and the pages above them can reach it: the
// login type, the current user with its rights, and the account list. The shell's service
// locator creates the account list and forwards its own getters here.
class BvCurUserRight;
class BvUser;
class bvAccountTableModel;

namespace BvSession {

// 0 normal login, 1 single-device login.
extern int loginType;

BvUser *curUser();
BvCurUserRight *curUserRight();
// Makes the user current and rebuilds its rights; null is ignored. The user stays the caller's.
void setCurUser(BvUser *user);

// The local accounts; null before the locator creates them.
bvAccountTableModel *users();
void setUsers(bvAccountTableModel *users);

}  // namespace BvSession
