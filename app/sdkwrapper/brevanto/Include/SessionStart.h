#pragma once
// The start of a device session through a wrapper function: the device handle is looked up,
// the session started, and its handle given out; a session that finds no free handle is stopped
// again, so the caller never holds a session it cannot name. The stop looks the session up.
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

// The stop of a device session through a wrapper function: BV_ERR_NO_SESSION unless the handle
// names a live session of `kind` whose device is still there; else `stop(device, session)`.
template <typename Stop>
int StopDeviceSession(void* session, int kind, Stop&& stop)
{
    try {
        base_instance* s = base_instance::lookup(session);
        if (!s || s->kind_ != kind || !s->device_ || !liveDevices().handleOf(s->device_))
            return BV_ERR_NO_SESSION;
        return stop(*s->device_, s);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

// The same for a session of no device (an HTTP client, a P2P tunnel): `start()` gives the new
// session or null; one that finds no free handle is deleted.
template <typename Session, typename Start>
void* StartOwnSession(Start&& start)
{
    try {
        Session* s = start();
        if (!s)
            return nullptr;
        void* h = liveSessions().handleOf(static_cast<base_instance*>(s));
        if (!h)
            delete s;
        return h;
    } catch (...) {
        return nullptr;
    }
}

// Its stop: BV_ERR_NO_SESSION unless the handle names a live session of `kind`; the session is
// stopped and deleted.
inline int StopOwnSession(void* session, int kind)
{
    try {
        base_instance* s = base_instance::lookup(session);
        if (!s || s->kind_ != kind)
            return BV_ERR_NO_SESSION;
        const int r = s->stop();
        delete s;
        return r;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
