// The wrapper's plain functions of local record files. Handles are looked up in the session
// table, never trusted; nothing escapes to the caller.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_local.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

namespace {
// The handle of a new session, or null (the session is then stopped again).
void* localHandleOfNew(void* session, int (*stop)(void*))
{
    if (!session)
        return nullptr;
    void* h = liveSessions().handleOf(static_cast<base_instance*>(session));
    if (!h)
        stop(session);
    return h;
}
}  // namespace

void* bv_start_local_playback(const _local_playback_param_* param)
{
    try {
        return localHandleOfNew(CBvDevice::start_local_playback(param), &CBvDevice::stop_local_playback);
    } catch (...) {
        return nullptr;
    }
}

int bv_seek_by_key_frame_index(void* session, int index)
{
    try {
        base_instance* s = base_instance::lookup(session);
        return s ? s->seek_by_key_frame_index(index) : int(BV_ERR_NO_SESSION);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

void* bv_start_local_playback_thumbnails(const char* json, bv_local_thumbnail_callback callback, void* user)
{
    try {
        return localHandleOfNew(CBvDevice::start_local_playback_thumbnails(json, callback, user),
                                &CBvDevice::stop_local_playback_thumbnails);
    } catch (...) {
        return nullptr;
    }
}

int bv_input_local_playback_time(void* session, unsigned long long seconds)
{
    try {
        base_instance* s = base_instance::lookup(session);
        return s ? CBvDevice::input_local_playback_time(s, seconds) : int(BV_ERR_NO_SESSION);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_stop_local_playback_thumbnails(void* session)
{
    try {
        base_instance* s = base_instance::lookup(session);
        return s ? CBvDevice::stop_local_playback_thumbnails(s) : int(BV_ERR_NO_SESSION);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

void* bv_start_convert_file(const char* json, bv_status_callback callback, void* user)
{
    try {
        return localHandleOfNew(CBvDevice::start_convert_file(json, callback, user), &CBvDevice::stop_convert_file);
    } catch (...) {
        return nullptr;
    }
}

int bv_stop_convert_file(void* session)
{
    try {
        base_instance* s = base_instance::lookup(session);
        return s ? CBvDevice::stop_convert_file(s) : int(BV_ERR_NO_SESSION);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
