/*
 * Copies channel objects into plain rows on the calling thread, writes the rows and their rights
 * in one job on "base", and sends the outcome back as one event. The job works on the copies
 * alone; the guarded pointers to the caller's channels are followed only when the answer is
 * delivered. Rows and pointers keep the same index throughout, which is how each new ID finds its
 * channel.
 */
#include "database/bvAddChannelJob.h"

#include "base/BvDelivery.h"
#include "database/BvChannelRightTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "model/bvChannelData.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace bvAddChannelJob {

namespace {

// Returning false leaves the inserts made so far in place and some new IDs in `rows`; the caller
// undoes both.
bool insertAll(bvDataBase *db, QVector<bvChannelRow> &rows, const QList<qint64> &users, bool haveUsers)
{
    for (bvChannelRow &row : rows) {
        QVector<bvChannelRow> one{row};
        // Each row goes in by itself because it names its own device and group. An ID of 0 counts
        // as a failure even if the insert reported success.
        if (!bvgroupChTable::addChannelRows(row.DeviceID, row.GroupID, db, one) || one.first().ID == 0)
            return false;
        row = one.first();
    }
    // The rights table reads channel objects: scratch ones of this thread with the new IDs.
    std::vector<std::unique_ptr<bvChannelData>> scratch;
    // Holds bare pointers into `scratch`, which must therefore outlive the rights insert below.
    QList<bvChannelData *> list;
    for (const bvChannelRow &row : rows) {
        scratch.push_back(std::make_unique<bvChannelData>());
        row.applyTo(*scratch.back());
        list.append(scratch.back().get());
    }
    return BvChannelRightTable::InsertForAddChannels(list, db, users, haveUsers);
}

}  // namespace

void addChannelsWithRights(const QList<bvChannelData *> &channels, QObject *receiver)
{
    QVector<bvChannelRow> rows;
    QVector<QPointer<bvChannelData>> objects;
    for (bvChannelData *c : channels) {
        // A null is left out of both lists, so {A, null, B} gives two rows and two pointers, with
        // B at index 1 in each.
        if (!c)
            continue;
        rows.append(bvChannelRow::of(*c));
        objects.append(c);
    }
    bool haveUsers = false;
    const QList<qint64> users = BvChannelRightTable::usersSnapshot(&haveUsers);
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    DataBaseWrap *wrap = DataBaseWrap::getSqlDB(QStringLiteral("base"));
    auto answer = [to, objects](bool ok, const QVector<bvChannelRow> &written) {
        // The answer of the group-channel table's own queued insert: the first channel's group.
        const QString group = written.isEmpty() ? QString() : QString::number(written.first().GroupID);
        auto *event = new QDataBaseEvent(DB_OPERT_CHANNEL, DB_OP_ADD_MANY, ok, group, nullptr);
        event->m_channels = written;
        bvgroupTable::notifyUI(event, to, [objects, written, ok](QObject *) {
            for (int i = 0; ok && i < objects.size() && i < written.size(); ++i)
                if (bvChannelData *c = objects[i].data())
                    c->m_id = written[i].ID;
        });
    };
    if (!wrap) {
        answer(false, rows);
        return;
    }
    wrap->postSqlexec([rows, users, haveUsers, answer](bvDataBase *db) {
        QVector<bvChannelRow> written = rows;
        bool ok = db && db->isOpen() && bvDbJobs::savepoint(db, "bvaddch");
        if (ok) {
            ok = insertAll(db, written, users, haveUsers);
            if (ok) {
                bvDbJobs::releaseSavepoint(db, "bvaddch");
            } else {
                bvDbJobs::rollbackToSavepoint(db, "bvaddch");
                // Drops the IDs handed out before the rollback, since their rows no longer exist.
                written = rows;
            }
        }
        answer(ok, written);
    });
}

}  // namespace bvAddChannelJob
