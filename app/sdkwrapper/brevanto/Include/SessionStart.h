#pragma once
// The start of a device session through a wrapper function: the device handle is looked up,
// the session started, and its handle given out; a session that finds no free handle is stopped
// again, so the caller never holds a session it cannot name.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

// `start(CBvDevice&)` gives the session registered with the device, or null.
template <typename Start>
void* StartDeviceSession(void* device, Start&& start)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        void* s = d ? start(*d) : nullptr;
        if (!s)
            return nullptr;
        void* h = liveSessions().handleOf(static_cast<base_instance*>(s));
        if (!h)
            d->stop_session(s);
        return h;
    } catch (...) {
        return nullptr;
    }
}
