#pragma once
// Channels kept from deleted devices (TDelGroupChannel): the load for the log and local
// playback pages' trees, and the removals when a channel or a group goes for good.
#include <QList>
#include <QtGlobal>

class QObject;
class bvChannelData;

class BvDelGroupChannel
{
public:
    // Queued load: a non-zero device ID filters by device, else a non-zero channel ID by
    // channel, else every row. The rows are made into channels in the list on the GUI thread
    // right before the answer 1052/5 reaches the receiver (dropped, with the rows, when it is
    // gone); the list must live as long as the receiver. A failed read answers too.
    static void getChannel(QList<bvChannelData *> &list, QObject *receiver, quint64 channelId, qint64 deviceId);
    // Queued: forgets the kept copy of a channel that is deleted for good; true at once.
    static bool delChannel(quint64 groupChannelId);
    // Queued: forgets the kept channels of a group; true at once.
    static bool delChByGrpID(quint64 groupId);
};
