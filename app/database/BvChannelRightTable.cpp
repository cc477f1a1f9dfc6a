/*
 * Gives users full rights on newly added channels by inserting one TChannelRight row per user and
 * channel. The users come from the caller, from a registered provider, or, when neither is there,
 * from the TUser table. Each user's new grants are then reported to a registered sink. The work
 * runs at once on a database the caller passes in, or else as a queued job on "base". Provider and
 * sink are shared by all threads and guarded by one mutex.
 */
#include "database/BvChannelRightTable.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "model/bvChannelData.h"

#include <QMutex>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A static inside a function is built on first use, so registration works however early it is
// called.
QMutex &providerMutex()
{
    static QMutex m;
    return m;
}

BvChannelRightTable::UsersProvider &provider()
{
    static BvChannelRightTable::UsersProvider p;
    return p;
}

BvChannelRightTable::GrantSink &grantSink()
{
    static BvChannelRightTable::GrantSink s;
    return s;
}

}  // namespace

void BvChannelRightTable::setUsersProvider(UsersProvider p)
{
    QMutexLocker lock(&providerMutex());
    provider() = std::move(p);
}

// The provider is copied under the lock and called after it is released, so a slow provider blocks
// nobody and one that registers another does not deadlock. haveProvider separates "no provider"
// from "a provider that knows no users".
QList<qint64> BvChannelRightTable::usersSnapshot(bool *haveProvider)
{
    UsersProvider p;
    {
        QMutexLocker lock(&providerMutex());
        p = provider();
    }
    if (haveProvider)
        *haveProvider = bool(p);
    return p ? p() : QList<qint64>();
}

void BvChannelRightTable::setGrantSink(GrantSink sink)
{
    QMutexLocker lock(&providerMutex());
    grantSink() = std::move(sink);
}

// With haveUsers true an empty user list means no rows; with false the list is filled from TUser.
bool BvChannelRightTable::insertRows(const QList<quint64> &channelIds, bvDataBase *db,
                                     const QList<qint64> &givenUsers, bool haveUsers)
{
    if (!db || !db->isOpen())
        return false;
    QList<qint64> users = givenUsers;
    if (!haveUsers) {
        QSqlQuery q(*db->getDB());
        if (bvDbJobs::execPrepared(q, QStringLiteral("SELECT ID FROM TUser ORDER BY ID"), {})) {
            while (q.next())
                users.append(q.value(0).toLongLong());
        }
    }
    GrantSink sink;
    {
        QMutexLocker lock(&providerMutex());
        sink = grantSink();
    }
    bool ok = true;
    QSqlQuery q(*db->getDB());
    for (qint64 user : users) {
        QList<quint64> granted;
        for (quint64 id : channelIds) {
            if (!bvDbJobs::execPrepared(
                    q,
                    QStringLiteral("INSERT INTO TChannelRight (UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                                   "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) VALUES "
                                   "(:UserID, :GroupChannelID, 1, 1, 1, 1, 1, 1, 1, 1)"),
                    {{":UserID", user}, {":GroupChannelID", QVariant(qulonglong(id))}})) {
                // Later rows are still written, but only a fresh login then shows them.
                ok = false;
            } else if (ok) {
                // ok never turns true again, so reporting ends at the first failure for all users.
                // With users 1 and 2 and channels 10 and 11, a failure at user 1, channel 11
                // reports just channel 10 for user 1.
                granted.append(id);
            }
        }
        if (sink && !granted.isEmpty())
            sink(user, granted);
    }
    return ok;
}

namespace {

// An ID of 0 marks a channel that is not stored, so no right can refer to it.
QList<quint64> idsOf(const QList<bvChannelData *> &channels)
{
    QList<quint64> ids;
    for (const bvChannelData *c : channels)
        if (c && c->m_id != 0)
            ids.append(c->m_id);
    return ids;
}

}  // namespace

bool BvChannelRightTable::InsertForAddChannels(const QList<bvChannelData *> &channels, bvDataBase *db,
                                               const QList<qint64> &users, bool haveUsers)
{
    return insertRows(idsOf(channels), db, users, haveUsers);
}

bool BvChannelRightTable::InsertForAddChannel(const bvChannelData &channel, bvDataBase *db,
                                              const QList<qint64> &users, bool haveUsers)
{
    return insertRows(channel.m_id != 0 ? QList<quint64>{channel.m_id} : QList<quint64>(), db, users, haveUsers);
}

// With db the rows join whatever transaction the caller has open there. Without it, users and IDs
// are gathered here first, so the job touches no channel object.
void BvChannelRightTable::InsertForAddChannels(const QList<bvChannelData *> &channels, bvDataBase *db)
{
    if (db) {
        insertRows(idsOf(channels), db, {}, false);
        return;
    }
    bool haveUsers = false;
    const QList<qint64> users = usersSnapshot(&haveUsers);
    const QList<quint64> ids = idsOf(channels);
    // An empty user list ends the call only if a provider gave it; without one the job still has
    // to read TUser.
    if (ids.isEmpty() || (haveUsers && users.isEmpty()))
        return;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->postSqlexec([ids, users, haveUsers](bvDataBase *jobDb) {
        if (!jobDb || !jobDb->isOpen())
            return;
        // If no transaction could be started the rows are still inserted, each on its own. The
        // commit keeps the rows that succeeded even when others failed.
        const bool began = jobDb->beginTransaction();
        insertRows(ids, jobDb, users, haveUsers);
        if (began)
            jobDb->commitTransaction();
    });
}
