// Playback thumbnail entry points of the wrapper: the device and session handles are looked up
// in their tables, never trusted.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/SessionStart.h"

namespace {
// The thumbnail session of a handle whose device is still registered, or null.
base_instance* ThumbnailSession(void* session)
{
    base_instance* s = base_instance::lookup(session);
    return s && s->device_ && liveDevices().handleOf(s->device_) ? s : nullptr;
}
}  // namespace

void* bv_start_playback_thumbnails(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device, [&](CBvDevice& d) { return d.start_playback_thumbnails(json, callback, user); });
}

void* bv_start_playback_thumbnails_index(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device,
                              [&](CBvDevice& d) { return d.start_playback_thumbnails_index(json, callback, user); });
}

int bv_delete_playback_thumbnails(void* session, const char* json)
{
    try {
        base_instance* s = ThumbnailSession(session);
        return s ? s->device_->delete_playback_thumbnails(s, json) : BV_ERR_NO_SESSION;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_stop_playback_thumbnails(void* session)
{
    try {
        base_instance* s = ThumbnailSession(session);
        if (!s || s->kind_ != kSessionRemoteThumbnails)
            return BV_ERR_NO_SESSION;
        return s->device_->stop_playback_thumbnails(s);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
