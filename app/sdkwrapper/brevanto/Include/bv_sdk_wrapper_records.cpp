// Record-search entry points of the wrapper: the device and session handles are looked up in
// their tables, never trusted.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/SessionStart.h"

void* bv_search_record_by_month(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device, [&](CBvDevice& d) { return d.search_record_by_month(json, callback, user); });
}

void* bv_search_record_by_day(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device, [&](CBvDevice& d) { return d.search_record_by_day(json, callback, user); });
}

int bv_stop_search_record(void* session)
{
    return StopDeviceSession(session, kSessionSearchRecord,
                             [](CBvDevice& d, base_instance* s) { return d.stop_search_record(s); });
}
