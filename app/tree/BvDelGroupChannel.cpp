#include "tree/BvDelGroupChannel.h"

#include "database/BvDelGroupChannelTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupTable.h"
#include "base/BvDelivery.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"

#include <QPointer>
#include <QVariant>

namespace {

DataBaseWrap *dgcBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

}  // namespace

void BvDelGroupChannel::getChannel(QList<bvChannelData *> &list, QObject *receiver, quint64 channelId,
                                   qint64 deviceId)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    auto *listPtr = &list;
    auto answer = [to, listPtr](const QVector<bvDelChannelRow> &rows) {
        // The answer reports success whatever the read did: the start-up goes on with what was read.
        auto *event = new QDataBaseEvent(DB_OPERT_DELETED_CHANNEL, DB_OP_LIST_DONE, true, nullptr);
        bvgroupTable::notifyUI(event, to, [rows, listPtr](QObject *) {
            for (const bvDelChannelRow &r : rows) {
                auto *c = new bvChannelData(nullptr);
                c->setTreeItemType(bvTreeKind::Channel);
                c->m_id = r.GroupChID;
                c->m_itemName = r.Name;
                c->m_groupID = r.GroupID;
                c->m_delGroupID = r.GroupID;
                c->m_deviceID = r.DeviceID;
                c->m_chNo = r.NO;
                c->m_streamType = r.StreamType;
                c->m_iconKind = r.Reserve2;
                c->m_groupName = r.GroupName;
                c->m_deviceName = r.DeviceName;
                listPtr->append(c);
            }
        });
    };
    DataBaseWrap *wrap = dgcBaseDb();
    if (!wrap) {
        answer({});
        return;
    }
    wrap->postSqlexec([=](bvDataBase *db) {
        answer(BvDelGroupChannelTable::readRows(db, channelId, deviceId));
    });
}

bool BvDelGroupChannel::delChannel(quint64 groupChannelId)
{
    bvDbJobs::postPrepared(dgcBaseDb(), QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupChID = :GroupChID"),
                           {{":GroupChID", QVariant(qulonglong(groupChannelId))}});
    return true;
}

bool BvDelGroupChannel::delChByGrpID(quint64 groupId)
{
    bvDbJobs::postPrepared(dgcBaseDb(), QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupID = :GroupID"),
                           {{":GroupID", QVariant(qulonglong(groupId))}});
    return true;
}
