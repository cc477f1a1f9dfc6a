#include "tree/BvDelGroupChannel.h"

#include "database/DataBaseWrap.h"
#include "database/DbAnswer.h"
#include "database/bvDbJobs.h"

#include <QVariant>

void BvDelGroupChannel::getChannel(QObject *receiver)
{
    DbAnswer::post(receiver, 1052, DbAnswer::kOpDeletedChannels);
}

void BvDelGroupChannel::delChannel(quint64 groupChannelId)
{
    bvDbJobs::postQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")), [groupChannelId](QSqlQuery &q) {
        return bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupChID = :GroupChID"),
                                      {{":GroupChID", QVariant(qulonglong(groupChannelId))}});
    });
}
