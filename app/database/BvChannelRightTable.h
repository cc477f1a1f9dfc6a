#pragma once
// The least of the TChannelRight table class that adding devices needs: full rights on new
// channels for the users (the users issue grows the rest of the class).
#include <QList>
#include <QObject>

#include <functional>

class bvDataBase;
class bvChannelData;

class BvChannelRightTable : public QObject
{
    Q_OBJECT
public:
    explicit BvChannelRightTable(QObject *parent = nullptr) : QObject(parent) {}

    // The users that get rights on new channels, asked on the caller's (GUI) thread when a job
    // is issued - the database thread never reads the accounts model. Without a provider the
    // job takes every user row of TUser.
    using UsersProvider = std::function<QList<qint64>()>;
    static void setUsersProvider(UsersProvider provider);
    // Null optional state is expressed by ok=false: no provider set.
    static QList<qint64> usersSnapshot(bool *haveProvider);

    // Inside a running job: one row with all eight rights per user and channel. users comes from
    // usersSnapshot(); when haveUsers is false the users are read from TUser in the job.
    static bool InsertForAddChannels(const QList<bvChannelData *> &channels, bvDataBase *db,
                                     const QList<qint64> &users, bool haveUsers);
};
