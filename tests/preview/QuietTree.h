#pragma once
// The device objects' view of the tree for live-view tests and benchmarks that have no tree:
// nothing to update.
#include "devices/DeviceTreePort.h"

class QuietTree : public DeviceTreePort
{
public:
    void updateChStates(DeviceIteminfo *, int, bool, int) override {}
    void updateChStatesForRealDev(DeviceIteminfo *, int, bool) override {}
    void updateGrpIconStatusForDev(DeviceIteminfo *) override {}
    void openPreviewForChLogin(DeviceIteminfo *) override {}
    QMap<int, bool> updateChannels(quint64, int) override { return {}; }
    void getChsForDev(quint64, QList<bvChannelData *> &, int, int) override {}
};
