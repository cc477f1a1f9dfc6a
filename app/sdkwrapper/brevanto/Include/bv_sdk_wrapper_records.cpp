// Record-search entry points of the wrapper: the device and session handles are looked up in
// their tables, never trusted.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

namespace {
using StartFn = void* (CBvDevice::*)(const char*, bv_status_callback, void*);

void* StartSearch(void* device, const char* json, bv_status_callback callback, void* user, StartFn start)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        void* s = d ? (d->*start)(json, callback, user) : nullptr;
        if (!s)
            return nullptr;
        void* h = liveSessions().handleOf(static_cast<base_instance*>(s));
        if (!h)
            d->stop_search_record(s);  // no handle left in the table
        return h;
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

void* bv_search_record_by_month(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartSearch(device, json, callback, user, &CBvDevice::search_record_by_month);
}

void* bv_search_record_by_day(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartSearch(device, json, callback, user, &CBvDevice::search_record_by_day);
}

int bv_stop_search_record(void* session)
{
    try {
        base_instance* s = base_instance::lookup(session);
        if (!s || s->kind_ != kSessionSearchRecord || !s->device_ || !liveDevices().handleOf(s->device_))
            return BV_ERR_NO_SESSION;
        return s->device_->stop_search_record(s);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
