// Playback thumbnail entry points of the wrapper: the device and session handles are looked up
// in their tables, never trusted.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

namespace {
using ThumbnailStart = void* (CBvDevice::*)(const char*, bv_status_callback, void*);

void* StartThumbnails(void* device, const char* json, bv_status_callback callback, void* user, ThumbnailStart start)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        void* s = d ? (d->*start)(json, callback, user) : nullptr;
        if (!s)
            return nullptr;
        void* h = liveSessions().handleOf(static_cast<base_instance*>(s));
        if (!h)
            d->stop_playback_thumbnails(s);  // no handle left in the table
        return h;
    } catch (...) {
        return nullptr;
    }
}

// The thumbnail session of a handle whose device is still registered, or null.
base_instance* ThumbnailSession(void* session)
{
    base_instance* s = base_instance::lookup(session);
    return s && s->device_ && liveDevices().handleOf(s->device_) ? s : nullptr;
}
}  // namespace

void* bv_start_playback_thumbnails(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartThumbnails(device, json, callback, user, &CBvDevice::start_playback_thumbnails);
}

void* bv_start_playback_thumbnails_index(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartThumbnails(device, json, callback, user, &CBvDevice::start_playback_thumbnails_index);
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
