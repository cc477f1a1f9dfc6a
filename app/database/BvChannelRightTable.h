#pragma once
// The TChannelRight rows that adding channels needs: full rights on new channels for the users
// of the account list, and at once for the current user.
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

    // Told, on the database thread, which channels a user got full rights on while no insert
    // of the call had failed; the users side hands the current user's share to his rights
    // object so that he can use new channels at once. It must only copy and post.
    using GrantSink = std::function<void(qint64 userId, const QList<quint64> &channelIds)>;
    static void setGrantSink(GrantSink sink);

    // Inside a running job: one row with all eight rights per user and channel. users comes from
    // usersSnapshot(); when haveUsers is false the users are read from TUser in the job.
    static bool InsertForAddChannels(const QList<bvChannelData *> &channels, bvDataBase *db,
                                     const QList<qint64> &users, bool haveUsers);
    static bool InsertForAddChannel(const bvChannelData &channel, bvDataBase *db, const QList<qint64> &users,
                                    bool haveUsers);
    // With db: at once on that connection, users read from TUser. Without (from the GUI
    // thread): the users and the channels' IDs are taken now, and one job on "base" inserts
    // the rows in a transaction of its own. Call it once the channels are stored (their IDs
    // set); a channel without an ID is skipped.
    static void InsertForAddChannels(const QList<bvChannelData *> &channels, bvDataBase *db);

private:
    static bool insertRows(const QList<quint64> &channelIds, bvDataBase *db, const QList<qint64> &users,
                           bool haveUsers);
};
