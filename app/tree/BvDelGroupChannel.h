#pragma once
// Channels kept from deleted devices (TDelGroupChannel). The load answers empty until the
// deleted-channel trees are built.
#include <QtGlobal>

class QObject;

class BvDelGroupChannel
{
public:
    // Queues the load of the deleted channels; answers 1052 with operation 5.
    static void getChannel(QObject *receiver);
    // Queued: forgets the kept copy of a channel that is deleted for good.
    static void delChannel(quint64 groupChannelId);
};
