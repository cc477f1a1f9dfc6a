#include "tree/BvDelGroupChannel.h"

#include "database/DbAnswer.h"

void BvDelGroupChannel::getChannel(QObject *receiver)
{
    DbAnswer::post(receiver, 1052, DbAnswer::kOpDeletedChannels);
}
