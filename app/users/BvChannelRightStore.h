#pragma once
// The users' channel rights in TChannelRight ("base"): read one user's rights, save edited
// rights, store a new user's rights, delete a user's rows. Called on the GUI thread; the
// statements run as jobs on the "base" thread with every value bound.
#include "users/BvChannelRight.h"

class BvUser;

class BvChannelRightStore
{
public:
    // Blocking. Every row of the user, keyed by channel (a later duplicate wins); empty without
    // a database or on a failed read.
    static BvChannelRightMap getChannelRights(const BvUser *user);
    // Queued, one transaction. Updates the row of each entry and inserts it when the user had
    // no row for that channel yet, so that no edited right is lost.
    static void setChannelRights(const BvChannelRightMap &rights);
    // Queued, one transaction: one new row per entry.
    static void InsertChannelRights(const BvChannelRightMap &rights);
    // Blocking: every row of the user; false when the statement failed or nothing could run.
    static bool deleteUserRights(qint64 userId);
};
