#pragma once
// The recorder's view of the logged-in devices: looked up by device ID in the application's
// device list (bvNodeEnv), never kept by address.
#include "localrecord/BvLocalRecordOperator.h"

class LocalRecDevices : public LocalRecDeviceSource
{
public:
    devBase *device(quint64 devId) override;
    int chState(quint64 devId, int no) override;
    bool isRelay(quint64 devId) override;
    bool isWireless(quint64 devId) override;
    bool autoConnect(quint64 devId, int no) override;
};
