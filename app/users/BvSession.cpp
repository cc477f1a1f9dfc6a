/*
 * Holds the login state in plain pointers; of these objects, only the rights object is created and
 * deleted here.
 */
#include "users/BvSession.h"

#include "users/BvCurUserRight.h"

namespace BvSession {

int loginType = 0;

namespace {
BvUser *s_curUser = nullptr;
BvCurUserRight *s_curUserRight = nullptr;
bvAccountTableModel *s_users = nullptr;
}  // namespace

BvUser *curUser() { return s_curUser; }
BvCurUserRight *curUserRight() { return s_curUserRight; }

void setCurUser(BvUser *user)
{
    if (!user)
        return;
    s_curUser = user;
    // The rights are rebuilt even for the same user, so pointers from an earlier curUserRight()
    // must not be kept.
    if (s_curUserRight) {
        s_curUserRight->setParent(nullptr);
        delete s_curUserRight;
    }
    s_curUserRight = new BvCurUserRight(user, nullptr);
}

bvAccountTableModel *users() { return s_users; }
void setUsers(bvAccountTableModel *users) { s_users = users; }

}  // namespace BvSession
