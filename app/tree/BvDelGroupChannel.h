#pragma once
// Channels of deleted devices (stand-in: there are none yet).
class QObject;

class BvDelGroupChannel
{
public:
    // Queues the load of the deleted channels; answers 1052 with operation 5.
    static void getChannel(QObject *receiver);
};
