// The wrapper's plain functions of remote and synchronised playback. Device and session handles
// are looked up in their tables, never trusted; nothing escapes to the caller.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

namespace {
template <typename F>
int onSession(void* session, F f)
{
    try {
        base_instance* s = base_instance::lookup(session);
        return s ? f(s) : int(BV_ERR_NO_SESSION);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

// The handle of a new session, or null (the session is then stopped again).
void* handleOfNew(void* session)
{
    if (!session)
        return nullptr;
    void* h = liveSessions().handleOf(static_cast<base_instance*>(session));
    if (!h)
        bv_stop_playback_object(static_cast<base_instance*>(session));
    return h;
}
}  // namespace

int bv_stop_playback_object(base_instance* s)
{
    if (!s->device_)
        return CBvDevice::stop_local_playback(s);
    // A group's member may outlive its device object.
    return liveDevices().handleOf(s->device_) ? s->device_->stop_playback(s) : int(BV_ERR_NO_SESSION);
}

void* bv_start_remote_playback(const remote_playback_param* param)
{
    try {
        CBvDevice* d = param ? CBvDevice::get_device(param->device) : nullptr;
        return handleOfNew(d ? d->start_remote_playback(param) : nullptr);
    } catch (...) {
        return nullptr;
    }
}

void* bv_start_sync_playback(const sync_playback_param* param)
{
    try {
        return handleOfNew(CBvDevice::start_sync_playback(param));
    } catch (...) {
        return nullptr;
    }
}

int bv_sync_playback_add_session(void* group, void* member)
{
    try {
        return CBvDevice::sync_playback_add_session(group, member);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_sync_playback_del_session(void* group, void* member)
{
    try {
        return CBvDevice::sync_playback_del_session(group, member);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_stop_playback(void* session)
{
    return onSession(session, [](base_instance* s) { return bv_stop_playback_object(s); });
}

int bv_seek_by_time(void* session, const char* json)
{
    return onSession(session, [json](base_instance* s) { return s->seek_by_time(json); });
}

int bv_set_play_mode(void* session, const char* json)
{
    return onSession(session, [json](base_instance* s) { return s->set_play_mode(json); });
}

int bv_request_more_frame(void* session)
{
    return onSession(session, [](base_instance* s) { return s->request_more_frame(); });
}
