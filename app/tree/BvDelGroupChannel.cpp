#include "tree/BvDelGroupChannel.h"

#include "shell/DbAnswer.h"

void BvDelGroupChannel::getChannel(QObject *receiver)
{
    DbAnswer::post(receiver, 1052, DbAnswer::kOpDeletedChannels);
}
