#pragma once
#include <QList>

class bvDeviceRecord;
class bvGroupData;
class bvChannelData;

// One device to add with its own group and its channels.
struct bvDeviceInfos
{
    bvDeviceRecord *device = nullptr;
    bvGroupData *group = nullptr;
    QList<bvChannelData *> channels;
};
