#pragma once
#include <QList>

class DeviceIteminfo;
class bvGroupData;
class bvChannelData;

// One device to add with its own group and its channels.
struct bvDeviceInfos
{
    DeviceIteminfo *device = nullptr;
    bvGroupData *group = nullptr;
    QList<bvChannelData *> channels;
};
