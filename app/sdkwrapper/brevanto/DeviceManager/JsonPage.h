#pragma once
// Page 429: JSON parameter texts carried to and from the device unchanged. Its asynchronous
// writes are kept per device (one running write per device): the page is shared by every
// device, and one device's unanswered write must not refuse the writes of all the others. A
// completion reaches its device through the live-device table and is dropped when the device
// is gone.
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"

#include <map>
#include <mutex>

class JsonPage : public CParamBase
{
public:
    std::string QueryAll(std::string condition) override;
    using CParamBase::QueryAll;
    // 1 written, 0 not written, -1 asynchronous write started, -2 it failed to start, -3 another
    // asynchronous write of this device is still running.
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllCondition | kSaveAll; }

private:
    static void asyncSetReply(uint16_t mainType, void* data, uint32_t length, void* user);

    struct AsyncWrite
    {
        uint32_t id = 0;
        bool done = false;  // answered; its registration is taken out at the device's next write
    };
    std::mutex asyncMutex_;
    std::map<void*, AsyncWrite> asyncWrites_;  // by device handle
};
