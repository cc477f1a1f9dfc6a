#pragma once
// Copies of device channels put into a group: their TGroupChannel rows and every user's rights
// on them, in one job and one transaction, so that no channel is stored without its rights.
#include <QList>

class QObject;
class bvChannelData;

namespace bvAddChannelJob {

// Queued on "base". The new IDs are written into the channels that still exist, on the GUI
// thread, then the answer 1032/4 (with the rows and their IDs) reaches the receiver. A failure
// rolls everything back and answers with ok false and the IDs left at 0.
void addChannelsWithRights(const QList<bvChannelData *> &channels, QObject *receiver);

}  // namespace bvAddChannelJob
