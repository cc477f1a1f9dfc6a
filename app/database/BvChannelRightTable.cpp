#include "database/BvChannelRightTable.h"

#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/records/bvChannelData.h"

#include <QMutex>
#include <QSqlQuery>
#include <QVariant>

namespace {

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

}  // namespace

void BvChannelRightTable::setUsersProvider(UsersProvider p)
{
    QMutexLocker lock(&providerMutex());
    provider() = std::move(p);
}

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

bool BvChannelRightTable::InsertForAddChannels(const QList<bvChannelData *> &channels, bvDataBase *db,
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
    bool ok = true;
    QSqlQuery q(*db->getDB());
    for (qint64 user : users) {
        for (bvChannelData *c : channels) {
            if (!c)
                continue;
            if (!bvDbJobs::execPrepared(
                    q,
                    QStringLiteral("INSERT INTO TChannelRight (UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                                   "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) VALUES "
                                   "(:UserID, :GroupChannelID, 1, 1, 1, 1, 1, 1, 1, 1)"),
                    {{":UserID", user}, {":GroupChannelID", QVariant(qulonglong(c->ID))}}))
                ok = false;
        }
    }
    return ok;
}
